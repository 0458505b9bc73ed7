/*
 * Keeps saved values in one sorted map, where a write of any type replaces what its key held
 * before, and a removed key reads as missing again.
 */
#include "engine/save/MemoryPrefStore.h"

namespace eng {

void MemoryPrefStore::setInt(const std::string& key, std::int32_t value) { values_[key] = value; }

void MemoryPrefStore::setFloat(const std::string& key, float value) { values_[key] = value; }

void MemoryPrefStore::setString(const std::string& key, const std::string& value) { values_[key] = value; }

void MemoryPrefStore::remove(const std::string& key) { values_.erase(key); }

std::optional<PrefValue> MemoryPrefStore::get(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::pair<std::string, PrefValue>> MemoryPrefStore::all() const {
    // The map iterates in key order, so the copied list comes out sorted.
    return {values_.begin(), values_.end()};
}

}  // namespace eng
