/*
 * Keeps pools and their names in two parallel lists, where the same position in both describes one
 * pool. Adding and removing therefore change both lists together, and a lookup by name finds the
 * position in one and reads the other.
 */
#include "gameplay/DictionaryObjectPool.h"

#include <algorithm>

#include "engine/Errors.h"

ObjectPool* DictionaryObjectPool::operator[](std::string_view name) const {
    auto it = std::find(_lookupString.begin(), _lookupString.end(), name);
    return it == _lookupString.end() ? nullptr : _objectPools[it - _lookupString.begin()].get();
}

ObjectPool& DictionaryObjectPool::operator[](int index) const {
    if (index < 0 || index >= size())
        throw engine::InvalidArgument("no object pool at position " + std::to_string(index) +
                                      " of " + std::to_string(size()));
    return *_objectPools[index];
}

void DictionaryObjectPool::AddObjectPool(std::string name, std::shared_ptr<ObjectPool> pool) {
    // Refusing null before either list grows keeps them equally long and lets the lookups
    // dereference any entry.
    if (!pool) throw engine::NullReference("object pool '" + name + "' is null");
    // Duplicate names are accepted; the later pool can be reached by position, or by name once the
    // earlier one is removed.
    _lookupString.push_back(std::move(name));
    _objectPools.push_back(std::move(pool));
}

ObjectPool& DictionaryObjectPool::AddObjectPool(std::string name, PoolTemplate Template,
                                                engine::GameObject* Parent, int preallocateAmount) {
    auto pool = std::make_shared<ObjectPool>(std::move(Template), Parent, preallocateAmount);
    // Taken before the pointer is moved away; the pool itself stays where it is on the heap.
    ObjectPool& ref = *pool;
    AddObjectPool(std::move(name), std::move(pool));
    return ref;
}

bool DictionaryObjectPool::RemoveObjectPool(int index, bool destroyObject) {
    if (index < 0 || index >= size()) return false;
    if (destroyObject) _objectPools[index]->DespawnAllActiveObjects(true);
    // Later pools move down one position, so positions held by callers go stale.
    _lookupString.erase(_lookupString.begin() + index);
    _objectPools.erase(_objectPools.begin() + index);
    return true;
}

bool DictionaryObjectPool::RemoveObjectPool(std::string_view name, bool destroyObject) {
    auto it = std::find(_lookupString.begin(), _lookupString.end(), name);
    if (it == _lookupString.end()) return false;
    return RemoveObjectPool(static_cast<int>(it - _lookupString.begin()), destroyObject);
}
