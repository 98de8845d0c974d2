#pragma once
// Connection: a subscription held as an object. Destroying it, or calling
// disconnect(), ends the subscription, so a listener never outlives what owns
// the connection:
//
//   engine::Connection fire = session.fired.connect([this](Vec2 d) { ShootBall(d); });
//
// A component hands its connections to keepUntilDestroyed(), which ends them
// when the component is destroyed.

#include <functional>
#include <utility>

namespace engine {

class Connection {
  public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            disconnect_ = std::exchange(other.disconnect_, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    // Ends the subscription; later calls do nothing.
    void disconnect() {
        if (auto fn = std::exchange(disconnect_, {})) fn();
    }
    bool connected() const { return static_cast<bool>(disconnect_); }

  private:
    std::function<void()> disconnect_;
};

}  // namespace engine
