#pragma once
// The gameplay scene's flow controller: display set-up, the mode handed over by the menu, pause,
// the ways out of the scene, the sound and music switches, the in-game links, leaving the car
// and the black-screen fade.
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/anim/Animation.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"

namespace game {

class Genel : public eng::Component {
public:
    static void bind(eng::Binder<Genel>& b);

    eng::Object* Loading = nullptr;
    eng::SoundSource* tick = nullptr;
    eng::SoundSource* muzikSes = nullptr;
    eng::Label* butontext1 = nullptr;
    eng::Label* butontext2 = nullptr;
    bool ses = false;     // all sound switched off
    bool musicc = false;  // music switched off
    eng::Animation* siyahEkran = nullptr;
    eng::Object* pauseEkran = nullptr;
    eng::Object* Levels = nullptr;
    eng::Object* DistancePanel = nullptr;
    eng::Object* HavaDurumuNew = nullptr;
    eng::SoundSource* click = nullptr;
    eng::Rigidbody* car = nullptr;  // frozen while the rate prompt is open
    eng::Object* karakter = nullptr;
    eng::Object* yer = nullptr;
    // Link settings in content/links.json.
    std::string rateLink = "game.rate";
    std::string storeLink = "game.store";
    std::string promotedLink = "game.promoted";

    void onCreate() override;
    void onStart() override;

    void Pause();
    void Devam();
    void Retry() { leaveTo(kGameplay); }
    void Garage() { leaveTo(kMenu); }
    void Continue();
    void ContinueCheckpoint() { leaveTo(kGameplay); }
    void Sound();
    void Music();
    void RateGame();
    void RateDevam();
    void MoreGames();
    void Reklam();
    void ArabadanIn();
    void SiyahEkranOynat();

private:
    enum Destination { kGameplay, kMenu };
    // Time and volume belong to the whole application: a frozen, muted pause must not follow
    // the player into the next scene.
    void leaveTo(Destination where);
    void playClick();
    void unfreezeCar();
};

}  // namespace game
