// std::atomic<std::shared_ptr<T>>, for a standard library that lacks it; the
// build includes this ahead of every source file. The browser build runs on one
// thread, so plain operations on the pointer are atomic there.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#if defined(__EMSCRIPTEN_PTHREADS__) || defined(_REENTRANT)
#error "this std::atomic<std::shared_ptr> is for builds without threads"
#endif

namespace std {

template <typename T>
struct atomic<shared_ptr<T>> {
    using value_type = shared_ptr<T>;
    static constexpr bool is_always_lock_free = false;

    constexpr atomic() noexcept = default;
    atomic(shared_ptr<T> desired) noexcept : p_(std::move(desired)) {}
    atomic(const atomic&) = delete;
    void operator=(const atomic&) = delete;

    bool is_lock_free() const noexcept { return false; }
    shared_ptr<T> load(memory_order = memory_order_seq_cst) const noexcept { return p_; }
    operator shared_ptr<T>() const noexcept { return p_; }
    void store(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        p_.swap(desired);
    }
    void operator=(shared_ptr<T> desired) noexcept { store(std::move(desired)); }
    shared_ptr<T> exchange(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        p_.swap(desired);
        return desired;
    }
    // Equal when they hold the same pointer and share its ownership.
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired,
                                 memory_order = memory_order_seq_cst,
                                 memory_order = memory_order_seq_cst) noexcept {
        if (p_ == expected && !p_.owner_before(expected) && !expected.owner_before(p_)) {
            p_.swap(desired);
            return true;
        }
        expected = p_;
        return false;
    }
    bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired,
                               memory_order success = memory_order_seq_cst,
                               memory_order failure = memory_order_seq_cst) noexcept {
        return compare_exchange_strong(expected, std::move(desired), success, failure);
    }

  private:
    shared_ptr<T> p_;
};

}  // namespace std
