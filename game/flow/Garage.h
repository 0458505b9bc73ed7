#pragma once
// The menu scene's controller: display and sky set-up, the first-run coins, the coin label, the
// menu transitions, the Turkish notice, mode launch into the gameplay scene and the menu's links.
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/anim/Animation.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"

namespace game {

class Garage : public eng::Component {
public:
    static void bind(eng::Binder<Garage>& b);

    eng::Object* loading = nullptr;
    eng::SoundSource* click = nullptr;
    int coinScore = 0;
    eng::Label* coinText = nullptr;
    eng::Animation* garageAnim = nullptr;
    eng::Animation* menuAnim = nullptr;
    eng::Object* ParkingLevels = nullptr;
    eng::Object* CheckpointLevels = nullptr;
    eng::Object* TurkceBildiri = nullptr;
    // Link settings in content/links.json.
    std::string storeLink = "menu.store";
    std::string rateLink = "menu.rate";
    std::string promotedLink = "menu.promoted";
    std::string socialLink = "menu.social";

    void onStart() override { setUp(); }

    void GarageON();
    void MenuBack();
    void ExitGame();
    void BaslatOyunu();
    void StartCheckpoint();
    void FreeDriveDaytime() { launchFreeDrive(0); }
    void FreeDriveNight() { launchFreeDrive(1); }
    void FreeDriveRainy() { launchFreeDrive(2); }
    void APlay();
    void Next();
    void Back();
    void MoreGames();
    void RateGame();
    void ReklamAds();
    void Instagram();

private:
    void setUp();
    void playClick();
    void launchFreeDrive(int weather);
    void loadGameplay();
    void openLink(const std::string& setting);
};

}  // namespace game
