#pragma once
// Saved state kept only in memory: for tests, and for a run whose save file cannot be used.
#include <map>

#include "engine/save/PrefStore.h"

namespace eng {

class MemoryPrefStore final : public PrefStore {
public:
    void setInt(const std::string& key, std::int32_t value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    void flush() override {}

    std::optional<PrefValue> get(const std::string& key) const override;
    std::vector<std::pair<std::string, PrefValue>> all() const override;

private:
    std::map<std::string, PrefValue> values_;
};

}  // namespace eng
