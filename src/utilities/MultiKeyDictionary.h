#pragma once
// A map from T1 to maps from T2 to T3. Indexing by the first key yields its inner map,
// creating an empty one on first use; ContainsKey of both keys never creates one.

#include <unordered_map>

namespace Vorn::Core {

template <typename T1, typename T2, typename T3>
class MultiKeyDictionary : public std::unordered_map<T1, std::unordered_map<T2, T3>> {
  public:
    using Outer = std::unordered_map<T1, std::unordered_map<T2, T3>>;
    using Outer::Outer;
    using Outer::operator[];

    bool ContainsKey(const T1& key1, const T2& key2) const {
        auto it = this->find(key1);
        return it != this->end() && it->second.contains(key2);
    }
};

}  // namespace Vorn::Core
