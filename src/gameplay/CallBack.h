#pragma once
// Listener values of the message center. A CallBack names a target object and
// one of its member operations; two values are equal when they name the same
// target and the same operation, so a listener is removed with a freshly made
// value for the same pair:
//
//   EventCenter::AddListener(MessageType::UpdateProgress, CallBack<int32_t>(this,
//   &Hud::OnProgress)); EventCenter::RemoveListener(MessageType::UpdateProgress,
//   CallBack<int32_t>(this, &Hud::OnProgress));
//
// A free function is equal to itself. Any other callable is equal only to copies
// of the value made from it, unless it is given an identity key
// (CallBack<>::keyed(owner, lambda)), in which case values with the same key are equal.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/TypeName.h"

template <typename... A>
class CallBack {
  public:
    CallBack() = default;
    template <typename C, typename Cls>
    requires std::is_base_of_v<Cls, C> CallBack(C* target, void (Cls::*method)(A...))
        : impl_(std::make_shared<Member<Cls, void (Cls::*)(A...)>>(target, method)) {}
    template <typename C, typename Cls>
    requires std::is_base_of_v<Cls, C> CallBack(const C* target, void (Cls::*method)(A...) const)
        : impl_(std::make_shared<Member<const Cls, void (Cls::*)(A...) const>>(target, method)) {}
    CallBack(void (*fn)(A...)) : impl_(std::make_shared<Free>(fn)) {}  // NOLINT: like a pointer
    template <typename F>
    requires(std::is_invocable_v<F&, A...> && !std::is_same_v<std::decay_t<F>, CallBack> &&
             !std::is_convertible_v<F, void (*)(A...)>) CallBack(F fn)  // NOLINT
        : impl_(std::make_shared<Callable<F>>(std::move(fn))) {}

    // A callable whose identity is the key: values made with one key are equal.
    template <typename F>
    static CallBack keyed(const void* key, F fn) {
        CallBack cb;
        cb.impl_ = std::make_shared<Keyed<F>>(key, std::move(fn));
        return cb;
    }

    void operator()(A... args) const {
        if (impl_) impl_->call(args...);
    }
    explicit operator bool() const { return impl_ != nullptr; }
    bool operator==(const CallBack& o) const {
        if (!impl_ || !o.impl_) return impl_ == o.impl_;
        return impl_ == o.impl_ || impl_->equals(*o.impl_);
    }

    // "CallBack<Int32>": the listener type shown in the message center's errors.
    static std::string typeName() {
        std::string name = "CallBack";
        if constexpr (sizeof...(A) > 0) {
            name += '<';
            bool first = true;
            ((name += (first ? "" : ","), name += argName<A>(), first = false), ...);
            name += '>';
        }
        return name;
    }

  private:
    template <typename T>
    static std::string argName() {
        using D = std::decay_t<T>;
        if constexpr (Vorn::HasTypeName<D>::value) {
            return std::string(Vorn::TypeName<D>::shortName());
        } else {
            return typeid(D).name();
        }
    }

    struct Impl {
        virtual ~Impl() = default;
        virtual void call(A... args) const = 0;
        virtual bool equals(const Impl& other) const = 0;
    };
    template <typename C, typename M>
    struct Member final : Impl {
        Member(C* t, M m) : target(t), method(m) {}
        void call(A... args) const override { (target->*method)(args...); }
        bool equals(const Impl& other) const override {
            auto* o = dynamic_cast<const Member*>(&other);
            return o && o->target == target && o->method == method;
        }
        C* target;
        M method;
    };
    struct Free final : Impl {
        explicit Free(void (*f)(A...)) : fn(f) {}
        void call(A... args) const override { fn(args...); }
        bool equals(const Impl& other) const override {
            auto* o = dynamic_cast<const Free*>(&other);
            return o && o->fn == fn;
        }
        void (*fn)(A...);
    };
    template <typename F>
    struct Callable final : Impl {
        explicit Callable(F f) : fn(std::move(f)) {}
        void call(A... args) const override { fn(args...); }
        bool equals(const Impl& other) const override { return &other == this; }
        mutable F fn;
    };
    struct KeyedBase : Impl {
        explicit KeyedBase(const void* k) : key(k) {}
        bool equals(const Impl& other) const override {
            auto* o = dynamic_cast<const KeyedBase*>(&other);
            return o && o->key == key;
        }
        const void* key;
    };
    template <typename F>
    struct Keyed final : KeyedBase {
        Keyed(const void* k, F f) : KeyedBase(k), fn(std::move(f)) {}
        void call(A... args) const override { fn(args...); }
        mutable F fn;
    };

    std::shared_ptr<const Impl> impl_;
};
