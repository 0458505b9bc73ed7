/*
 * Builds the three typed reads on the virtual get, so a store supplies one lookup and shares the
 * same defaults.
 */
#include "engine/save/PrefStore.h"

namespace eng {

namespace {

template <typename T>
T getAs(const PrefStore& store, const std::string& key) {
    const std::optional<PrefValue> value = store.get(key);
    if (value) {
        // get_if gives null when the key holds another type, so control falls through to T{}.
        if (const T* typed = std::get_if<T>(&*value)) return *typed;
    }
    return T{};
}

}  // namespace

std::int32_t PrefStore::getInt(const std::string& key) const { return getAs<std::int32_t>(*this, key); }

float PrefStore::getFloat(const std::string& key) const { return getAs<float>(*this, key); }

std::string PrefStore::getString(const std::string& key) const { return getAs<std::string>(*this, key); }

}  // namespace eng
