/*
 * Holds the parts of Component that need its owner, the world or the type registry. Idle passes
 * are recorded both per object and per concrete type, so one component's first default callback
 * also informs later ones through knownIdle.
 */
#include "engine/Component.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"

namespace engine {

namespace {

// Idle passes by component type, learnt from the first component of each type that
// reached a default callback. Keyed by the type record's address (one per type).
std::unordered_map<const std::type_info*, uint8_t>& idleByType() {
    static std::unordered_map<const std::type_info*, uint8_t> table;
    return table;
}

}  // namespace

// typeid(*this) gives the most derived type, so sibling classes keep separate entries. Bits add
// up: update (1) and late update (4) make 5.
void Component::markIdle(uint8_t pass) {
    idle_ |= pass;
    idleByType()[&typeid(*this)] |= pass;
}

// A type not seen yet gives 0, meaning it takes part in every pass.
uint8_t Component::knownIdle() const {
    const auto& table = idleByType();
    const auto it = table.find(&typeid(*this));
    return it == table.end() ? 0 : it->second;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before the component has an owner and has awoken, only the flag changes and the world is not
    // told.
    if (owner_ && awoken_) owner_->world().enableChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::keepUntilDestroyed(Connection connection) {
    if (destroyed_) return;  // dropping it here ends it at once
    connections_.push_back(std::move(connection));
}

std::string_view Component::typeName() const {
    if (const ComponentType* t = ComponentRegistry::global().typeOf(*this)) return t->name;
    return typeid(*this).name();
}

void reportCallbackFailure(Component& c, const char* callback, std::exception_ptr error) noexcept {
    try {
        if (c.failureLogged_) return;
        // Set before the message is built, so a failure while building it is not retried.
        c.failureLogged_ = true;
        std::string what;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "an exception of unknown type";
        }
        // A component without an owner has no path, hence the "?".
        const std::string where = c.ownerOrNull() ? c.gameObject().path() : std::string("?");
        EngineLog::error(std::string(c.typeName()) + "." + callback + " on '" + where +
                         "' failed: " + what +
                         " (later failures of this component are not logged)");
    } catch (...) {
    }
}

}  // namespace engine
