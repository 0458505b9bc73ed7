#pragma once
// Shared assets: they belong to the application, not to a scene, so a change made in one scene
// (the sky's exposure, the car paint) is still there after the next scene load.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace eng {

struct Material {
    std::string name;
    Color color;
    Color emission{0, 0, 0, 0};
    std::string texture;  // fixed once the material is drawn
    // Shifts the texture's coordinates on what wears this material: materials that show
    // different parts of one picture still share a draw call.
    Vec2 textureOffset{0};
    std::map<std::string, float> floats;  // named properties such as "_Exposure"

    float getFloat(const std::string& property) const;
    void setFloat(const std::string& property, float value) { floats[property] = value; }
};

// One animated property of one object below the animation's owner.
struct AnimationTrack {
    enum class Property { Position, Rotation, Scale, WidgetPosition, Active, Color };
    std::string path;  // relative to the animated object; "" is the object itself
    Property property = Property::Position;
    struct Key {
        float time;
        Vec4 value;
    };
    std::vector<Key> keys;  // sorted by time
    Vec4 sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

class Assets {
public:
    Material* material(const std::string& name);  // nullptr when unknown
    Material& addMaterial(Material m);
    AnimationClip* animation(const std::string& name);
    AnimationClip& addAnimation(AnimationClip clip);
    // Reads materials and animation clips from a JSON file; returns an error text or "".
    std::string loadFile(const std::string& path);

private:
    std::map<std::string, std::unique_ptr<Material>> materials_;
    std::map<std::string, std::unique_ptr<AnimationClip>> animations_;
};

template <>
struct FieldTraits<Material*> {
    static void read(Material*& v, const SceneValue& j, FieldReader& r) { v = r.material(j); }
    static nlohmann::json write(const Material* v) { return v ? nlohmann::json(v->name) : nlohmann::json(); }
};

template <>
struct FieldTraits<AnimationClip*> {
    static void read(AnimationClip*& v, const SceneValue& j, FieldReader& r) { v = r.animation(j); }
    static nlohmann::json write(const AnimationClip* v) { return v ? nlohmann::json(v->name) : nlohmann::json(); }
};

}  // namespace eng
