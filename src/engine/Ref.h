#pragma once
// Ref<T>: a weak handle to a scene object or component. It compares equal to
// null once its target has been destroyed, so code that keeps references to
// pooled balls, windows or looked-up objects can ask "does it still exist".
// Refs belong to the main thread: asking one for its target reads whether the
// target is still owned (one atomic load) and keeps no ownership, so the answer
// holds until the scene next frees something.

#include <cstddef>
#include <memory>

namespace engine {

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, like a pointer
    Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}  // NOLINT
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(other.raw_) {}  // NOLINT
    // From a raw pointer to a live object owned by the scene.
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(U* raw) {  // NOLINT
        if (raw) {
            ptr_ = std::static_pointer_cast<T>(std::shared_ptr<U>(raw->shared_from_this(), raw));
            raw_ = raw;
        }
    }

    // The target, or nullptr when it never was or has been destroyed.
    T* get() const {
        if (!raw_ || ptr_.expired() || raw_->isDestroyed()) return nullptr;
        return raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const {
        return !ptr_.owner_before(o.ptr_) && !o.ptr_.owner_before(ptr_) && rawEq(o);
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* raw) const { return get() == raw; }

    template <typename U>
    Ref<U> as() const {
        auto s = ptr_.lock();
        return Ref<U>(std::dynamic_pointer_cast<U>(s));
    }
    const std::weak_ptr<T>& weak() const { return ptr_; }
    std::shared_ptr<T> lock() const { return get() ? ptr_.lock() : nullptr; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

  private:
    template <typename>
    friend class Ref;
    bool rawEq(const Ref& o) const { return ptr_.lock().get() == o.ptr_.lock().get(); }
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;  // what ptr_ points at; only handed out while ptr_ still owns it
};

}  // namespace engine
