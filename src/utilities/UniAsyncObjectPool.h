/*
 * Idle instances wait in a first-in, first-out queue: RentAsync takes from the front, Return adds
 * at the back, and the hooks run on each instance as it passes. When the queue is empty, rentNew
 * awaits the creation function; PreloadAsync sends new instances through Return, so they are
 * treated like ones handed back. The hooks and coroutines use the pool through its this pointer,
 * so it must outlive its pending tasks. The mutex guards only the creation function, so calls that
 * touch the queue or the flags belong on one thread.
 */
#pragma once
// UniAsyncObjectPool<T>: reusable instances whose creation is asynchronous
// (objects built from loaded assets). Rent awaits a new instance only when none
// is idle; return is immediate. By default a rented instance's object is
// activated and a returned one's deactivated. T is a pointer or Ref to a scene
// object or component, or any other value the creation function yields.
//
//   ETModel::Vornix::UniAsyncObjectPool<engine::GameObject*> pool([&] { return makeBall(); });
//   engine::GameObject* ball = co_await pool.RentAsync();
//   pool.Return(ball);

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Errors.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "engine/async/CompletionSource.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/async/WhenAll.h"
#include "framework/HookList.h"

namespace ETModel::Vornix {

namespace detail {

// The scene object behind an instance, if it has one that still exists.
template <typename T>
engine::GameObject* objectOf(const T& instance) {
    if constexpr (std::is_pointer_v<T>) {
        using U = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (!instance) return nullptr;
        // The destroyed check comes first, so that the hooks leave alone an object that was
        // destroyed while idle or rented. A component stands for its owner, which may be null.
        if constexpr (std::is_base_of_v<engine::GameObject, U>)
            return instance->isDestroyed() ? nullptr
                                           : const_cast<engine::GameObject*>(
                                                 static_cast<const engine::GameObject*>(instance));
        else if constexpr (std::is_base_of_v<engine::Component, U>)
            return instance->isDestroyed() ? nullptr : instance->ownerOrNull();
        else
            return nullptr;
    } else if constexpr (requires { instance.get(); }) {
        // A Ref or smart pointer is unwrapped once and then handled by the pointer branch.
        return objectOf(instance.get());
    } else {
        return nullptr;
    }
}

// Tests for null only. A plain value has no null state, so an int of 0 is an acceptable instance.
template <typename T>
bool isNone(const T& instance) {
    if constexpr (std::is_pointer_v<T>)
        return instance == nullptr;
    else if constexpr (requires { instance.get(); })
        return instance.get() == nullptr;
    else
        return false;
}

}  // namespace detail

template <typename T>
class UniAsyncObjectPool {
  public:
    using Create = std::function<engine::Task<T>()>;
    using Callback = std::function<void(const T&)>;

    // The default steps are lambdas that call virtual methods through this, so an override in a
    // derived class takes effect although the hooks are added here.
    explicit UniAsyncObjectPool(Create createInstanceAsync, bool useDefaultBeforeAction = true,
                                Callback onBeforeRent = nullptr, Callback onBeforeReturn = nullptr)
        : createInstanceAsync_(std::make_shared<Create>(std::move(createInstanceAsync))) {
        // On return the default step runs before the caller's, on rent after it.
        if (useDefaultBeforeAction)
            OnBeforeReturn.add([this](const T& t) { defaultOnBeforeReturn(t); });
        if (onBeforeRent) OnBeforeRent.add(std::move(onBeforeRent));
        if (onBeforeReturn) OnBeforeReturn.add(std::move(onBeforeReturn));
        if (useDefaultBeforeAction)
            OnBeforeRent.add([this](const T& t) { defaultOnBeforeRent(t); });
    }
    // The default hooks capture this, so a copy would act through the original pool. Deleting the
    // copy operations also keeps the pool from being moved.
    UniAsyncObjectPool(const UniAsyncObjectPool&) = delete;
    UniAsyncObjectPool& operator=(const UniAsyncObjectPool&) = delete;
    virtual ~UniAsyncObjectPool() = default;

    Vorn::HandlerList<Callback> OnBeforeRent;
    Vorn::HandlerList<Callback> OnBeforeReturn;

    static constexpr int32_t MaxPoolCount = INT32_MAX;
    int Count() const { return q_ ? static_cast<int>(q_->size()) : 0; }

    // Replaces the creation function (nothing: creation fails from now on).
    void setCreateInstanceAsync(Create create) {
        std::lock_guard lock(createMutex_);
        // Installs a new shared function instead of assigning into the old one: creations still
        // running hold the old one and finish with it.
        createInstanceAsync_ = std::make_shared<Create>(std::move(create));
    }

    engine::Task<T> RentAsync() {
        // Reports disposal through the returned task, whereas Return throws directly.
        if (isDisposed_) return engine::Task<T>::fromException(disposedError());
        if (!q_) q_.emplace();
        if (!q_->empty()) {
            // Taken out of the queue before the hooks run, so a hook that rents again cannot
            // receive this same instance.
            T instance = std::move(q_->front());
            q_->pop_front();
            OnBeforeRent.invoke(instance);
            return engine::Task<T>::fromResult(std::move(instance));
        }
        return rentNew();
    }

    // The pool keeps no record of what it has rented out, so the caller must return each instance
    // once per rent and stop using it afterwards.
    void Return(T instance) {
        if (isDisposed_) std::rethrow_exception(disposedError());
        if (detail::isNone(instance))
            throw engine::InvalidArgument("instance: a pool takes back no null instance");
        if (!q_) q_.emplace();
        // Refuses the return that would bring the count to MaxPoolCount, so the queue holds at
        // most one less than that.
        if (Count() + 1 == MaxPoolCount) throw engine::InvalidOperation("Reached Max PoolSize");
        OnBeforeReturn.invoke(instance);
        q_->push_back(std::move(instance));
    }

    // Creates instances one after another, in batches of at most `threshold`,
    // until `preloadCount` are idle. A failed creation ends the preload quietly;
    // a newer preload cancels this one before its next batch.
    engine::Task<> PreloadAsync(int preloadCount, int threshold) {
        if (!q_) q_.emplace();
        // Sets the flag that the previous preload still holds, then gives the new run a flag of
        // its own, so cancelling one never touches the other.
        if (cts_) *cts_ = true;
        cts_ = std::make_shared<bool>(false);
        return preloadCore(preloadCount, threshold, cts_);
    }

    void Shrink(float instanceCountRatio, int minSize, bool callOnBeforeRent) {
        if (!q_) return;
        float ratio = std::clamp(instanceCountRatio, 0.0f, 1.0f);
        // The share is cut to a whole number and minSize wins if larger: with 10 idle, a ratio of
        // 0.25 gives 2, and a minSize of 3 raises that to 3, so 7 are cleared, longest idle first.
        int keep =
            std::max(minSize, static_cast<int>(std::trunc(static_cast<float>(Count()) * ratio)));
        while (Count() > keep) {
            T instance = std::move(q_->front());
            q_->pop_front();
            if (callOnBeforeRent) OnBeforeRent.invoke(instance);
            OnClear(instance);
        }
    }
    void Clear(bool callOnBeforeRent) { Shrink(0, 0, callOnBeforeRent); }

    virtual void Dispose() { Dispose(true); }

  protected:
    virtual void defaultOnBeforeRent(const T& instance) {
        if (engine::GameObject* o = detail::objectOf(instance)) o->setActive(true);
    }
    virtual void defaultOnBeforeReturn(const T& instance) {
        if (engine::GameObject* o = detail::objectOf(instance)) o->setActive(false);
    }
    // Runs for each instance that Shrink removes. Override it when T holds something other than a
    // scene object, for which this default does nothing.
    virtual void OnClear(const T& instance) {
        if (engine::GameObject* o = detail::objectOf(instance)) o->world().destroy(o);
    }
    // Clears before setting the flag, and a second call does nothing. The destructor does not call
    // this, so idle scene objects are destroyed only if Dispose or Clear has run.
    virtual void Dispose(bool disposing) {
        if (isDisposed_) return;
        if (disposing) Clear(false);
        isDisposed_ = true;
    }

  private:
    static std::exception_ptr disposedError() {
        return std::make_exception_ptr(engine::ObjectDisposed("ObjectPool was already disposed."));
    }
    // The lock covers just the copying of the pointer; the creation itself runs outside it.
    std::shared_ptr<Create> creator() {
        std::lock_guard lock(createMutex_);
        return createInstanceAsync_;
    }
    engine::Task<T> createOne() {
        // This local copy keeps the function alive across the await, even if
        // setCreateInstanceAsync replaces it meanwhile; a lambda coroutine still needs its
        // captures then.
        auto create = creator();
        if (!create || !*create) throw engine::InvalidOperation("createInstanceAsync != null");
        co_return co_await (*create)();
    }
    // The new instance goes straight to the renter without entering the queue, so only the rent
    // hooks see it.
    engine::Task<T> rentNew() {
        T instance = co_await createOne();
        OnBeforeRent.invoke(instance);
        co_return instance;
    }
    // Completes when `t` has, whatever its outcome.
    static engine::Task<> settled(const engine::Task<>& t) {
        engine::CompletionSource<> done;
        t.onComplete([done](const engine::Task<>&) mutable { done.trySetResult(); });
        return done.task();
    }
    // Going through Return runs the return hooks, so by default a preloaded object is inactive
    // until rented. A pool disposed during the creation makes Return throw, which ends the
    // preload.
    engine::Task<> returnNew() {
        T instance = co_await createOne();
        Return(std::move(instance));
    }
    engine::Task<> preloadCore(int preloadCount, int threshold, std::shared_ptr<bool> cancelled) {
        // Count() is read anew for each batch, so rents in between are made up for. With 2 idle, a
        // preloadCount of 10 and a threshold of 3, the batches are 3, 3 and 2.
        while (Count() < preloadCount && !*cancelled) {
            int n = std::min(preloadCount - Count(), threshold);
            // A threshold of 0 or less ends the preload here; without this the loop would spin
            // without creating anything.
            if (n <= 0) break;
            std::vector<engine::Task<>> batch;
            bool failed = false;
            for (int i = 0; i < n && !failed; ++i) {
                auto item = returnNew();
                // Waits for this creation before starting the next, then reads its exception, so a
                // failure stops the rest of the batch.
                co_await settled(item);
                failed = item.exception() != nullptr;
                batch.push_back(std::move(item));
            }
            auto all = engine::whenAll(std::move(batch));
            while (!all.isDone()) co_await engine::nextFrame();
            if (failed || all.exception()) co_return;
        }
    }

    bool isDisposed_ = false;
    std::optional<std::deque<T>> q_;
    std::mutex createMutex_;
    std::shared_ptr<Create> createInstanceAsync_;
    std::shared_ptr<bool> cts_;
};

}  // namespace ETModel::Vornix
