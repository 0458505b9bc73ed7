#pragma once
// The driver character: picked with two arrows in the garage, worn by the driver in the car.
#include <array>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

inline constexpr int kCharacterCount = 4;
inline constexpr eng::Color kCharacterUnchosen{223 / 255.f, 223 / 255.f, 223 / 255.f, 84 / 255.f};
inline constexpr eng::Color kCharacterChosen{241 / 255.f, 1, 0, 1};

// The garage side. Each visit starts from the scene's `sayi` and saves it at once, so the saved
// choice is always what the garage last showed.
class CharacterSelect : public eng::Component {
public:
    static void bind(eng::Binder<CharacterSelect>& b);
    int sayi = 0;
    eng::Object* karakter1 = nullptr;
    eng::Object* karakter2 = nullptr;
    eng::Object* karakter3 = nullptr;
    eng::Object* karakter4 = nullptr;
    eng::Image* gosterge1 = nullptr;
    eng::Image* gosterge2 = nullptr;
    eng::Image* gosterge3 = nullptr;
    eng::Image* gosterge4 = nullptr;

    void onStart() override { refresh(); }
    void GoRight();
    void GoLeft();

private:
    void refresh();
};

// The gameplay side, on the driver: shows the saved character and gives the animator its avatar.
class CharacterSelect2 : public eng::Component {
public:
    static void bind(eng::Binder<CharacterSelect2>& b);
    eng::Object* karakter1 = nullptr;
    eng::Object* karakter2 = nullptr;
    eng::Object* karakter3 = nullptr;
    eng::Object* karakter4 = nullptr;
    eng::Animator* characterAnim = nullptr;
    std::string Avatar1, Avatar2, Avatar3, Avatar4;

    void onStart() override;
};

}  // namespace game
