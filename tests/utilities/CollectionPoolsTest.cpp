/*
 * Runs the same lending and refusal tests over six kinds of pooled collection, then checks what is
 * particular to arrays, dictionaries, converted sequences, single items and threads. A traits
 * struct per collection hides how it is filled and recognised as empty, and the typed suite runs
 * each of its tests once per struct. The pools are reached through static functions, so their
 * stock lasts from test to test: an instance not given back with Free stays in use for the tests
 * that follow.
 */
#include "utilities/CollectionPools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ranges>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "utilities/ArrayPool.h"
#include "utilities/GenericPool.h"

using namespace Vorn::Core;

namespace {

// One row per collection pool: how to put something in and how to tell it is empty.
struct Lists {
    using C = std::vector<int>;
    // Makes an instance the pool has never seen, for the test of foreign returns.
    static C Fresh() { return C{}; }
    static bool Empty(const C& c) { return c.empty(); }
    static C& New() { return ListPool<int>::New(); }
    static void Free(C& c) { ListPool<int>::Free(c); }
    static void Put(C& c, int v) { c.push_back(v); }
    // Compared word for word by expectRefused, as is the parameter name below, so both must follow
    // any change in the pool.
    static constexpr const char* kMessage = "The list to free is not in use by the pool.";
    static constexpr const char* kParam = "list";
};
struct HashSets {
    using C = std::unordered_set<int>;
    static C Fresh() { return C{}; }
    static bool Empty(const C& c) { return c.empty(); }
    static C& New() { return HashSetPool<int>::New(); }
    static void Free(C& c) { HashSetPool<int>::Free(c); }
    static void Put(C& c, int v) { c.insert(v); }
    static constexpr const char* kMessage = "The hash set to free is not in use by the pool.";
    static constexpr const char* kParam = "hashSet";
};
struct Queues {
    using C = std::queue<int>;
    static C Fresh() { return C{}; }
    static bool Empty(const C& c) { return c.empty(); }
    static C& New() { return QueuePool<int>::New(); }
    static void Free(C& c) { QueuePool<int>::Free(c); }
    static void Put(C& c, int v) { c.push(v); }
    static constexpr const char* kMessage = "The queue to free is not in use by the pool.";
    static constexpr const char* kParam = "queue";
};
struct Stacks {
    using C = std::stack<int>;
    static C Fresh() { return C{}; }
    static bool Empty(const C& c) { return c.empty(); }
    static C& New() { return StackPool<int>::New(); }
    static void Free(C& c) { StackPool<int>::Free(c); }
    static void Put(C& c, int v) { c.push(v); }
    static constexpr const char* kMessage = "The stack to free is not in use by the pool.";
    static constexpr const char* kParam = "stack";
};
struct Dictionaries {
    using C = std::unordered_map<int, int>;
    static C Fresh() { return C{}; }
    static bool Empty(const C& c) { return c.empty(); }
    static C& New() { return DictionaryPool<int, int>::New(); }
    static void Free(C& c) { DictionaryPool<int, int>::Free(c); }
    // The number serves as key and value, so Put takes one argument here as in the other rows.
    static void Put(C& c, int v) { c[v] = v; }
    static constexpr const char* kMessage = "The dictionary to free is not in use by the pool.";
    static constexpr const char* kParam = "dictionary";
};
struct Arrays {
    using C = std::vector<int>;
    // A pooled array keeps its length, so here empty means that both elements are zero. Fresh,
    // Empty and New all assume length 2 and must change together.
    static C Fresh() { return C{0, 0}; }
    static bool Empty(const C& c) { return c == C{0, 0}; }
    static C& New() { return ArrayPool<int>::New(2); }
    static void Free(C& c) { ArrayPool<int>::Free(c); }
    // Only a non-zero v makes the array count as filled: Put(c, 7) gives {7, 0}, while Put(c, 0)
    // would leave it looking empty.
    static void Put(C& c, int v) { c[0] = v; }
    static constexpr const char* kMessage = "The array to free is not in use by the pool.";
    static constexpr const char* kParam = "array";
};

template <typename P>
class PoolTest : public testing::Test {};
using Pools = testing::Types<Lists, HashSets, Queues, Stacks, Dictionaries, Arrays>;
// To cover another collection, write a traits struct with the same members and add it to Pools.
TYPED_TEST_SUITE(PoolTest, Pools);

template <typename P>
void expectRefused(typename P::C& c) {
    // Only a PoolArgumentError is caught; another exception type escapes and fails the calling
    // test, and a return without an error reaches ADD_FAILURE.
    try {
        P::Free(c);
        ADD_FAILURE() << "not refused";
    } catch (const PoolArgumentError& e) {
        EXPECT_STREQ(e.what(), P::kMessage);
        EXPECT_EQ(e.paramName(), P::kParam);
    }
}

TYPED_TEST(PoolTest, LendsDistinctInstancesAndReusesTheReturnedOneCleared) {
    using P = TypeParam;
    auto& first = P::New();
    auto& second = P::New();
    EXPECT_NE(&first, &second);
    // Leaves a 7 in the instance, so the emptiness check further down shows that the pool cleared
    // it and did not merely hand it back.
    P::Put(first, 7);
    P::Free(first);
    // second is still lent out, so it cannot be the answer. Should the stock hold other instances,
    // the address check relies on the one returned last being lent first.
    auto& again = P::New();
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(P::Empty(again));
    P::Free(again);
    P::Free(second);
}

TYPED_TEST(PoolTest, RefusesForeignAndTwiceReturnedInstancesWithoutTouchingThem) {
    using P = TypeParam;
    typename P::C foreign = P::Fresh();  // made without the pool
    P::Put(foreign, 5);
    // Copied after Put, so a pool that cleared the instance before refusing it would be noticed.
    const typename P::C before = foreign;
    expectRefused<P>(foreign);
    EXPECT_EQ(foreign, before);

    auto& lent = P::New();
    P::Free(lent);
    // The reference is still valid, since the pool keeps returned instances, but this one now lies
    // in the stock and no longer counts as in use.
    expectRefused<P>(lent);
    // Refused returns did not put anything in the stock twice: two lendings still differ.
    auto& a = P::New();
    auto& b = P::New();
    EXPECT_NE(&a, &b);
    P::Free(a);
    P::Free(b);
}

TEST(ArrayPoolTest, KeepsArraysApartByLengthAndResetsTheirElements) {
    auto& used = ArrayPool<int>::New(3);
    EXPECT_EQ(used, (std::vector<int>{0, 0, 0}));
    // The assignment keeps the length at 3, so the array still belongs with those of length 3 when
    // it goes back.
    used = {4, 5, 6};
    ArrayPool<int>::Free(used);
    // Asked for while the array of length 3 is in stock; a pool that ignored lengths could hand
    // that one out here.
    auto& four = ArrayPool<int>::New(4);
    EXPECT_EQ(four.size(), 4u);
    EXPECT_NE(&four, &used);
    auto& three = ArrayPool<int>::New(3);
    EXPECT_EQ(&three, &used);
    EXPECT_EQ(three, (std::vector<int>{0, 0, 0}));
    ArrayPool<int>::Free(three);
    ArrayPool<int>::Free(four);
    // A negative length is refused with an exception, while 0 is valid and gives an empty array.
    EXPECT_THROW(ArrayPool<int>::New(-1), engine::InvalidArgument);
    EXPECT_TRUE(ArrayPool<std::string>::New(0).empty());
}

TEST(DictionaryPoolTest, LendsACopyOfTheSource) {
    using Pool = DictionaryPool<std::string, int>;
    const std::unordered_map<std::string, int> source{{"a", 1}, {"b", 2}};
    auto& map = Pool::New(source);
    EXPECT_EQ(map, source);
    // Returned through the helper and borrowed again from the pool itself: the equal address shows
    // that both work on one stock.
    XDictionaryPool::Free(map);
    auto& again = Pool::New();
    EXPECT_EQ(&again, &map);
    EXPECT_TRUE(again.empty());
    Pool::Free(again);
}

TEST(PooledSequencesTest, KeepTheSourceOrderOfEachCollection) {
    const std::vector<int> source{1, 2, 3};
    auto& list = XListPool::ToListPooled(source);
    EXPECT_EQ(list, source);
    auto& stack = XStackPool::ToStackPooled(source);
    std::vector<int> popped;
    for (; !stack.empty(); stack.pop()) popped.push_back(stack.top());
    // Pushed in source order, the last element lies on top, so popping gives the source backwards.
    EXPECT_EQ(popped, (std::vector<int>{3, 2, 1}));
    auto& queue = XQueuePool::ToQueuePooled(source);
    EXPECT_EQ(queue.front(), 1);
    EXPECT_EQ(queue.back(), 3);
    auto& set = XHashSetPool::ToHashSetPooled(std::vector<int>{2, 2, 5});
    EXPECT_EQ(set, (std::unordered_set<int>{2, 5}));
    // Arrays are sized from the sequence, also one that can be walked only once.
    auto& odd = XArrayPool::ToArrayPooled(source | std::views::filter([](int x) { return x % 2; }));
    // The filter keeps 1 and 3, so the array must have length 2, not the 3 of the source; a
    // filtered view does not know its size in advance.
    EXPECT_EQ(odd, (std::vector<int>{1, 3}));
    std::istringstream words("x y z");
    // Reading this view consumes the stream, so a first pass just to count the words would leave
    // nothing to copy.
    auto& once = XArrayPool::ToArrayPooled(std::views::istream<std::string>(words));
    EXPECT_EQ(once, (std::vector<std::string>{"x", "y", "z"}));
    XListPool::Free(list);
    XStackPool::Free(stack);
    XQueuePool::Free(queue);
    XHashSetPool::Free(set);
    XArrayPool::Free(odd);
    XArrayPool::Free(once);
}

struct Counted : IPoolable {
    int lent = 0, returned = 0;
    void New() override { ++lent; }
    void Free() override { ++returned; }
};
// Has the same methods as Counted but does not implement IPoolable, so its counters show whether
// ManualPool calls them anyway.
struct Plain {
    int lent = 0, returned = 0;
    void New() { ++lent; }
    void Free() { ++returned; }
};

TEST(ItemPoolTest, GenericPoolTellsItsItemsAndManualPoolDoesNot) {
    int made = 0;
    // Counts how often the pool really needs a new item; the second lending below must leave made
    // at 1.
    auto make = [&] {
        ++made;
        return std::make_unique<Counted>();
    };
    Counted& c = GenericPool<Counted>::New(make);
    GenericPool<Counted>::Free(c);
    Counted& again = GenericPool<Counted>::New(make);
    EXPECT_EQ(&again, &c);
    EXPECT_EQ(made, 1);
    // Each lending is announced, the one that created the item included, which makes 2. Only one
    // return has happened by now.
    EXPECT_EQ(again.lent, 2);
    EXPECT_EQ(again.returned, 1);
    GenericPool<Counted>::Free(again);

    Plain& p = ManualPool<Plain>::New([] { return std::make_unique<Plain>(); });
    ManualPool<Plain>::Free(p);
    // The lending inside the check takes the item out of the stock again, hence the second Free
    // below.
    EXPECT_EQ(&ManualPool<Plain>::New([] { return std::make_unique<Plain>(); }), &p);
    // Neither counter ever goes down, so a sum of 0 proves that both are 0.
    EXPECT_EQ(p.lent + p.returned, 0);
    ManualPool<Plain>::Free(p);

    Counted stranger;
    try {
        GenericPool<Counted>::Free(stranger);
        ADD_FAILURE() << "not refused";
    } catch (const PoolArgumentError& e) {
        EXPECT_STREQ(e.what(), "The item to free is not in use by the pool.");
        EXPECT_EQ(e.paramName(), "item");
    }
    // The refusal must come before the item is told of its return.
    EXPECT_EQ(stranger.returned, 0);
}

struct Fussy : IPoolable {
    static inline bool failNext = false;
    void New() override {
        // The exchange resets the flag while reading it, so exactly one lending fails and the next
        // succeeds.
        if (std::exchange(failNext, false)) throw std::runtime_error("not ready");
    }
    void Free() override {}
};

TEST(ItemPoolTest, ErrorsWhileLendingReachTheCallerAndReleaseTheLock) {
    auto make = [] { return std::make_unique<Fussy>(); };
    // Here the factory fails before an item exists; the case after it fails later, in the New of
    // an item already made.
    EXPECT_THROW(GenericPool<Fussy>::New(
                     []() -> std::unique_ptr<Fussy> { throw std::runtime_error("no memory"); }),
                 std::runtime_error);
    Fussy::failNext = true;
    EXPECT_THROW(GenericPool<Fussy>::New(make), std::runtime_error);
    // Had the lock stayed taken this would hang; the failed item is not lent again.
    Fussy& ok = GenericPool<Fussy>::New(make);
    GenericPool<Fussy>::Free(ok);
}

TEST(PoolConcurrencyTest, NoInstanceIsLentToTwoThreadsAtOnce) {
    // A local type gives this test a pool of its own, so no list used by another test can be in
    // the stock.
    struct Tag {};
    std::vector<std::thread> threads;
    std::atomic<int> clashes = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &clashes] {
            for (int i = 0; i < 2000; ++i) {
                auto& list = ListPool<Tag*>::New();
                if (!list.empty()) ++clashes;
                list.push_back(reinterpret_cast<Tag*>(static_cast<std::intptr_t>(t + 1)));
                // Gives other threads a chance to run while the list is lent out. If one of them
                // held the same list, its tag would make the size 2, or it would find the list not
                // empty.
                std::this_thread::yield();
                if (list.size() != 1) ++clashes;
                ListPool<Tag*>::Free(list);
            }
        });
    }
    // The threads refer to clashes on this stack, so they must end before it is read and goes out
    // of scope.
    for (auto& th : threads) th.join();
    EXPECT_EQ(clashes, 0);
}

}  // namespace
