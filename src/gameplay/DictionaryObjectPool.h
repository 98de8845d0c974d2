#pragma once
// A small named collection of object pools, looked up by name (first match) or
// by position.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/ObjectPool.h"

class DictionaryObjectPool {
  public:
    // The first pool of that name, or nullptr.
    ObjectPool* operator[](std::string_view name) const;
    // The pool at that position; throws engine::InvalidArgument outside the list.
    ObjectPool& operator[](int index) const;

    void AddObjectPool(std::string name, std::shared_ptr<ObjectPool> pool);
    ObjectPool& AddObjectPool(std::string name, PoolTemplate Template,
                              engine::GameObject* Parent = nullptr, int preallocateAmount = 0);
    ObjectPool& AddObjectPool(std::string name, PoolTemplate Template, int preallocateAmount) {
        return AddObjectPool(std::move(name), std::move(Template), nullptr, preallocateAmount);
    }

    // False for a position outside the list or an absent name. With destroyObject
    // the members in use are destroyed first.
    bool RemoveObjectPool(int index, bool destroyObject = false);
    bool RemoveObjectPool(std::string_view name, bool destroyObject = false);

    int size() const { return static_cast<int>(_objectPools.size()); }

  private:
    std::vector<std::shared_ptr<ObjectPool>> _objectPools;
    std::vector<std::string> _lookupString;
};
