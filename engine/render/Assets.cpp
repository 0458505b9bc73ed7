/*
 * Keeps materials and animation clips by name, fills them from a JSON file and samples animation
 * tracks over time. loadFile reads the document and turns its entries into a Material or
 * AnimationClip, which addMaterial and addAnimation store under their names. The readers report
 * bad data by throwing, and loadFile turns the exception into the text it returns. Sampling
 * depends on readClip having sorted the keys.
 */
#include "engine/render/Assets.h"

#include <algorithm>
#include <optional>

#include "engine/core/JsonFile.h"

namespace eng {

// An absent property reads as 0, so a caller that needs another default has to look in floats
// first, as gatherScene does for "_Exposure".
float Material::getFloat(const std::string& property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.f : it->second;
}

Vec4 AnimationTrack::sample(float t) const {
    if (keys.empty()) return Vec4(0);
    // Times outside the track hold the end values. Past these two tests t lies strictly between
    // the first and last key, so the search below can return neither begin() nor end(), and next -
    // 1 is valid.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    auto prev = next - 1;
    if (property == Property::Active) return prev->value;  // steps, no blending
    const float span = next->time - prev->time;
    // Keys at 1 and 3 sampled at 1.5 give 0.5 / 2 = 0.25, a quarter of the way to the next value.
    const float f = span > 0 ? (t - prev->time) / span : 1.f;
    return glm::mix(prev->value, next->value, f);
}

Material* Assets::material(const std::string& name) {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

Material& Assets::addMaterial(Material m) {
    // The slot is found before the move, which may empty m.name. Adding a name again replaces the
    // object, so pointers to the earlier one end here.
    auto& slot = materials_[m.name];
    slot = std::make_unique<Material>(std::move(m));
    return *slot;
}

AnimationClip* Assets::animation(const std::string& name) {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

AnimationClip& Assets::addAnimation(AnimationClip clip) {
    auto& slot = animations_[clip.name];
    slot = std::make_unique<AnimationClip>(std::move(clip));
    return *slot;
}

namespace {

Color readColor(const nlohmann::json& j) {
    Color c;
    if (!j.is_array() || j.size() < 3 || j.size() > 4) throw std::runtime_error("a colour is a list of 3 or 4 numbers");
    c.r = j[0].get<float>();
    c.g = j[1].get<float>();
    c.b = j[2].get<float>();
    c.a = j.size() == 4 ? j[3].get<float>() : 1.f;
    return c;
}

AnimationTrack::Property readProperty(const std::string& s) {
    using P = AnimationTrack::Property;
    static const std::pair<const char*, P> names[] = {{"position", P::Position}, {"rotation", P::Rotation},
                                                      {"scale", P::Scale},       {"widgetPosition", P::WidgetPosition},
                                                      {"active", P::Active},     {"color", P::Color}};
    for (const auto& [n, p] : names)
        if (s == n) return p;
    throw std::runtime_error("unknown animated property '" + s + "'");
}

// "tracks", "property" and "keys" are required, and at() throws without them; "loop" and "path"
// have defaults.
AnimationClip readClip(const std::string& name, const nlohmann::json& j) {
    AnimationClip clip;
    clip.name = name;
    clip.loop = j.value("loop", false);
    for (const auto& t : j.at("tracks")) {
        AnimationTrack track;
        track.path = t.value("path", "");
        track.property = readProperty(t.at("property").get<std::string>());
        for (const auto& k : t.at("keys")) {
            if (!k.is_array() || k.size() < 2 || k.size() > 5)
                throw std::runtime_error("a key is [time, value...] with 1 to 4 values");
            AnimationTrack::Key key{k[0].get<float>(), Vec4(0)};
            // Components not given stay 0: [0.5, 1, 2] becomes time 0.5 and value (1, 2, 0, 0).
            for (std::size_t i = 1; i < k.size(); ++i) key.value[static_cast<int>(i - 1)] = k[i].get<float>();
            track.keys.push_back(key);
        }
        // Keys may stand in any order in the file; sample's binary search and the length taken
        // from back() need them sorted.
        std::sort(track.keys.begin(), track.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
        if (!track.keys.empty()) clip.length = std::max(clip.length, track.keys.back().time);
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

}  // namespace

std::string Assets::loadFile(const std::string& path) {
    std::string error;
    const std::optional<nlohmann::json> read = readJsonFile(path, error);
    if (!read) return error;
    // Names the entry being read, for the error text. It is still empty if the top-level lookups
    // throw.
    std::string where;
    try {
        const nlohmann::json& doc = *read;
        const nlohmann::json materials = doc.value("materials", nlohmann::json::object());
        const nlohmann::json animations = doc.value("animations", nlohmann::json::object());
        for (const auto& [name, m] : materials.items()) {
            where = "material '" + name + "'";
            Material mat;
            mat.name = name;
            if (m.contains("color")) mat.color = readColor(m["color"]);
            if (m.contains("emission")) mat.emission = readColor(m["emission"]);
            mat.texture = m.value("texture", "");
            const nlohmann::json floats = m.value("floats", nlohmann::json::object());
            for (const auto& [k, v] : floats.items()) mat.floats[k] = v.get<float>();
            // Stored at once, so entries read before a failing one stay loaded.
            addMaterial(std::move(mat));
        }
        for (const auto& [name, a] : animations.items()) {
            where = "animation '" + name + "'";
            addAnimation(readClip(name, a));
        }
    } catch (const std::exception& e) {
        return path + (where.empty() ? "" : ": " + where) + ": " + e.what();
    }
    return "";
}

}  // namespace eng
