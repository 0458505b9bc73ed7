#pragma once
// The persistent key-value store of saved state: 32-bit integers, 32-bit floats and strings
// under case-sensitive keys. A missing key reads 0, 0.0 or "". A key holds one value of one
// type; writing it with another type replaces it, and reading it as another type reads missing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

using PrefValue = std::variant<std::int32_t, float, std::string>;

class PrefStore {
public:
    virtual ~PrefStore() = default;

    std::int32_t getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    std::string getString(const std::string& key) const;

    virtual void setInt(const std::string& key, std::int32_t value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void flush() = 0;

    // The stored value, if any; used by tests, `expect missing` and `dump`.
    virtual std::optional<PrefValue> get(const std::string& key) const = 0;
    // Every key with its value, sorted by key.
    virtual std::vector<std::pair<std::string, PrefValue>> all() const = 0;
};

}  // namespace eng
