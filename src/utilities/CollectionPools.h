/*
 * Each pool class is a thin static front over a LendingPool, which owns the instances and hands
 * out references; the pool class passes itself as the tag, which keeps its stock and lock
 * separate. Emptying happens in Free, so an idle instance can be lent without further work.
 * ToListPooled and its siblings borrow from these pools, copy a range in through fillOrGiveBack
 * and deduce the element type from the range. A reference must not be used after Free, since a
 * later New may lend the same instance to another borrower.
 */
#pragma once
// Process-wide pools of temporary lists, hash sets, queues, stacks and maps, and the
// operations that fill a pooled collection from any sequence. Borrow with New(),
// give back with Free(); the same instance comes back emptied on a later New().

#include <queue>
#include <ranges>
#include <stack>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "utilities/LendingPool.h"

namespace Vorn::Core {

namespace detail {

// The factory runs only when nothing is idle. The prepare step does nothing, because whatever is
// in stock was emptied by its Free or has just been built.
template <typename C, typename Tag>
C& lendEmpty() {
    return LendingPool<C, Tag>::instance().lend([] { return std::make_unique<C>(); }, [](C&) {});
}

// For std::queue and std::stack, which have no clear(): assigning a fresh C drops the contents.
// The pool looks c up before it runs this step, so a refused collection keeps its elements.
template <typename C, typename Tag>
void giveBackEmptied(C& c, const char* message, const char* paramName) {
    LendingPool<C, Tag>::instance().giveBack(
        c, [](C& x) { x = C(); }, message, paramName);
}

}  // namespace detail

template <typename T>
class ListPool {
  public:
    static std::vector<T>& New() { return detail::lendEmpty<std::vector<T>, ListPool>(); }
    static void Free(std::vector<T>& list) {
        // clear() keeps the vector's capacity: a list that grew to 1000 elements can be lent again
        // and refilled to that size without reallocating.
        detail::LendingPool<std::vector<T>, ListPool>::instance().giveBack(
            list, [](std::vector<T>& l) { l.clear(); },
            "The list to free is not in use by the pool.", "list");
    }
};

template <typename T>
class HashSetPool {
  public:
    static std::unordered_set<T>& New() {
        return detail::lendEmpty<std::unordered_set<T>, HashSetPool>();
    }
    // The lookup goes by address, not by contents, so an equal set that the pool did not lend
    // raises PoolArgumentError and is left untouched.
    static void Free(std::unordered_set<T>& hashSet) {
        detail::LendingPool<std::unordered_set<T>, HashSetPool>::instance().giveBack(
            hashSet, [](std::unordered_set<T>& s) { s.clear(); },
            "The hash set to free is not in use by the pool.", "hashSet");
    }
};

template <typename T>
class QueuePool {
  public:
    static std::queue<T>& New() { return detail::lendEmpty<std::queue<T>, QueuePool>(); }
    static void Free(std::queue<T>& queue) {
        detail::giveBackEmptied<std::queue<T>, QueuePool>(
            queue, "The queue to free is not in use by the pool.", "queue");
    }
};

template <typename T>
class StackPool {
  public:
    static std::stack<T>& New() { return detail::lendEmpty<std::stack<T>, StackPool>(); }
    static void Free(std::stack<T>& stack) {
        detail::giveBackEmptied<std::stack<T>, StackPool>(
            stack, "The stack to free is not in use by the pool.", "stack");
    }
};

template <typename TKey, typename TValue>
class DictionaryPool {
  public:
    using Map = std::unordered_map<TKey, TValue>;
    static Map& New() { return detail::lendEmpty<Map, DictionaryPool>(); }
    // Lent already holding every pair of source.
    static Map& New(const Map& source) {
        Map& map = New();
        // If the copy throws, the half-filled map goes back through Free and the exception carries
        // on. Otherwise it would stay recorded as lent, with no reference left to free it by.
        return detail::fillOrGiveBack(
            map, [&](Map& m) { m.insert(source.begin(), source.end()); }, [](Map& m) { Free(m); });
    }
    static void Free(Map& dictionary) {
        detail::LendingPool<Map, DictionaryPool>::instance().giveBack(
            dictionary, [](Map& m) { m.clear(); },
            "The dictionary to free is not in use by the pool.", "dictionary");
    }
};

// Filling a borrowed collection happens outside the pool's lock; it is the
// borrower's collection by then.
struct XListPool {
    // Walks source once from start to end, so a single-pass range is enough. The caller must hand
    // the returned list back with Free.
    template <std::ranges::input_range R>
    static auto& ToListPooled(R&& source) {
        using T = std::ranges::range_value_t<R>;
        return detail::fillOrGiveBack(
            ListPool<T>::New(),
            [&](std::vector<T>& l) {
                // x is a named variable and so an lvalue: elements are copied in, even from a
                // temporary source, and T has to be copyable.
                for (auto&& x : source) l.push_back(x);
            },
            [](std::vector<T>& l) { ListPool<T>::Free(l); });
    }
    template <typename T>
    static void Free(std::vector<T>& list) {
        ListPool<T>::Free(list);
    }
};

struct XHashSetPool {
    template <std::ranges::input_range R>
    static auto& ToHashSetPooled(R&& source) {
        using T = std::ranges::range_value_t<R>;
        return detail::fillOrGiveBack(
            HashSetPool<T>::New(),
            [&](std::unordered_set<T>& s) {
                // Duplicates collapse: 3, 1, 3 gives a set of two, the second 3 being ignored by
                // insert.
                for (auto&& x : source) s.insert(x);
            },
            [](std::unordered_set<T>& s) { HashSetPool<T>::Free(s); });
    }
    template <typename T>
    static void Free(std::unordered_set<T>& hashSet) {
        HashSetPool<T>::Free(hashSet);
    }
};

struct XQueuePool {
    template <std::ranges::input_range R>
    static auto& ToQueuePooled(R&& source) {
        using T = std::ranges::range_value_t<R>;
        return detail::fillOrGiveBack(
            QueuePool<T>::New(),
            [&](std::queue<T>& q) {
                // Keeps the order of the source: after 1, 2, 3 the front of the queue is 1.
                for (auto&& x : source) q.push(x);
            },
            [](std::queue<T>& q) { QueuePool<T>::Free(q); });
    }
    template <typename T>
    static void Free(std::queue<T>& queue) {
        QueuePool<T>::Free(queue);
    }
};

struct XStackPool {
    // Pushed in order, so they pop in reverse.
    template <std::ranges::input_range R>
    static auto& ToStackPooled(R&& source) {
        using T = std::ranges::range_value_t<R>;
        return detail::fillOrGiveBack(
            StackPool<T>::New(),
            [&](std::stack<T>& s) {
                for (auto&& x : source) s.push(x);
            },
            [](std::stack<T>& s) { StackPool<T>::Free(s); });
    }
    template <typename T>
    static void Free(std::stack<T>& stack) {
        StackPool<T>::Free(stack);
    }
};

// Has no filling function of its own; a filled map comes from DictionaryPool::New(source).
struct XDictionaryPool {
    template <typename TKey, typename TValue>
    static void Free(std::unordered_map<TKey, TValue>& dictionary) {
        DictionaryPool<TKey, TValue>::Free(dictionary);
    }
};

}  // namespace Vorn::Core
