#pragma once
// Pull-over and arrest. `Tutuklanma` is the arrest zone in front of a police car: it records the
// traffic car inside it and shows the pull-over button. `TutuklanmaGenel` runs the licence check
// for the police car in use: it stops the recorded car, freezes the police car, shows the
// dialogue, and then arrests the driver (the car leaves the city) or lets the car go slowly.
#include <string>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Widgets.h"

namespace game {

struct ArrestableCar {
    const char* name;  // of the object whose body touches the zone
    const char* path;  // of the object that is pulled over
};

// Every traffic car of the city that can be pulled over, in the order they are tested.
const std::vector<ArrestableCar>& arrestableCars();

class Tutuklanma : public eng::Component {
public:
    static void bind(eng::Binder<Tutuklanma>& b);

    eng::Object* KenaraCek = nullptr;  // the pull-over button
    eng::Object* botAraba = nullptr;   // the traffic car in the zone

    void onTriggerStay(const eng::Contact& contact) override;
    void onTriggerExit(const eng::Contact& contact) override;
};

class TutuklanmaGenel : public eng::Component {
public:
    static void bind(eng::Binder<TutuklanmaGenel>& b);

    eng::Object* ArrestMenu = nullptr;
    eng::SoundSource* Kelepce = nullptr;
    eng::SoundSource* click = nullptr;
    eng::SoundSource* Duduk = nullptr;
    Tutuklanma* script = nullptr;
    eng::Object* Car2 = nullptr;
    eng::Rigidbody* Car = nullptr;
    eng::Object* obje2 = nullptr;  // the car under inspection while the dialogue is open
    eng::Object* KenaraCekk = nullptr;
    eng::Object* lisansResim = nullptr;
    eng::Label* officer = nullptr;
    eng::Label* man = nullptr;
    int sayi = 0;
    eng::Label* Isim = nullptr;
    eng::Label* Memleket = nullptr;
    eng::Label* Yas = nullptr;
    eng::Label* Gecerlilik = nullptr;
    // The drivers' names on the cards, one per row (row 1 first); rows without a card keep "".
    std::vector<std::string> isimlerEnglish;
    std::vector<std::string> isimlerTurkce;

    void onStart() override;

    void KenaraCek();
    void Arrest();
    void SerbestBirak();

private:
    void showRow(int language);
    void freezePoliceCar(bool frozen);
};

}  // namespace game
