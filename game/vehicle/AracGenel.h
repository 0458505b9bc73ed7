#pragma once
// The police car's equipment panel: turn signals, hazard lights, two sirens, the buzzer button,
// two lamps and the police radio. Each button toggles a device: a sound started or stopped and
// light objects shown or hidden, with the button image grey while the device is on. The two
// signals and the hazards form one group, of which at most one member is on.
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

inline constexpr eng::Color kToggleOn{0.5f, 0.5f, 0.5f, 1};
inline constexpr eng::Color kToggleOff{1, 1, 1, 1};

class AracGenel : public eng::Component {
public:
    static void bind(eng::Binder<AracGenel>& b);

    eng::Object* LambaRed = nullptr;
    eng::Object* Lamba2 = nullptr;
    eng::Object* SinyalSol = nullptr;
    eng::Object* SinyalSag = nullptr;
    bool buton1Press = true;  // true while the left signal is off
    bool buton2Press = true;  // true while the right signal is off
    eng::SoundSource* sinyalSes = nullptr;  // left tick, and the hazard tick
    eng::SoundSource* sinyalSes2 = nullptr;
    eng::SoundSource* siren1Ses = nullptr;
    eng::SoundSource* siren2Ses = nullptr;
    eng::SoundSource* radioSes = nullptr;
    eng::Image* resim1 = nullptr;
    eng::Image* resim2 = nullptr;
    eng::Image* Siren1I = nullptr;
    eng::Image* Siren2I = nullptr;
    eng::Image* radioI = nullptr;
    bool siren = false;   // lamp 1 on
    bool siren2 = false;  // siren 1 on
    bool siren3 = false;  // siren 2 on
    bool radioTelsiz = false;
    eng::Image* LampI = nullptr;
    eng::Image* LampII = nullptr;
    eng::Image* Buzzer2 = nullptr;
    bool dortluPress = true;  // true while the hazards are off
    eng::Image* dortlulerResim = nullptr;
    eng::Object* DortlulerLight = nullptr;
    bool lampOK = false;  // lamp 2 on
    eng::Object* AracIciSinyalSol = nullptr;
    eng::Object* AracIciSinyalSag = nullptr;

    void onStart() override;

    void SinyalSolON();
    void SinyalSagON();
    void Dortluler();
    void Siren1();
    void Siren2();
    void Buzzer1();
    void Buzzer2ON();
    void Buzzer2OFF();
    void Lamp();
    void Lamp2();
    void Radio();

private:
    void cancelHazards();
};

}  // namespace game
