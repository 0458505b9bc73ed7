/*
 * Lets the player pull a traffic car over and then arrest or release its driver. Tutuklanma is the
 * zone that notes which listed car is in reach and shows the prompt. TutuklanmaGenel's KenaraCek
 * takes that car from the zone, stops it, freezes the police car and opens the dialogue with a
 * random row of texts; Arrest or SerbestBirak closes it again. The car being questioned is held in
 * obje2 from the pull-over until one of these two clears it, and both do nothing while it is null.
 */
#include "game/traffic/Tutuklanma.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/Tags.h"
#include "game/flow/Keys.h"
#include "game/traffic/PulloverRows.h"
#include "game/traffic/Waypoints.h"
#include "game/vehicle/PlayerCar.h"

namespace game {

namespace {

constexpr int kEnglish = 2;
constexpr int kTurkish = 1;

void show(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

void play(eng::SoundSource* s) {
    if (s) s->play();
}

void setText(eng::Label* label, const std::string& text) {
    if (label) label->text = text;
}

// A car that was arrested, or switched off meanwhile, is no longer there to inspect.
bool present(const eng::Object* car) { return car && !car->destroyed() && car->activeInHierarchy(); }

}  // namespace

// Pairs the name a contact is matched by with the car's place in the scene tree. The numbers in
// the two do not run alike, as BotCar6 sits under BotAraba7, so a path cannot be worked out from a
// name. The list is built on the first call and shared afterwards.
const std::vector<ArrestableCar>& arrestableCars() {
    static const std::vector<ArrestableCar> cars{
        {"BotCarTaxi", "BotCars/BotAraba1/BotCarTaxi"},
        {"BotCar2", "BotCars/BotAraba2/BotCar2"},
        {"BotCar3", "BotCars/BotAraba3/BotCar3"},
        {"BotCarTruck", "BotCars/BotAraba4/BotCarTruck"},
        {"BotCar4", "BotCars/BotAraba5/BotCar4"},
        {"BotCar6", "BotCars/BotAraba7/BotCar6"},
        {"BotCar7", "BotCars/BotAraba8/BotCar7"},
        {"BotCar8", "BotCars/BotAraba9/BotCar8"},
        {"BotCar9", "BotCars/BotAraba10/BotCar9"},
        {"BotCar10", "BotCars/BotAraba11/BotCar10"},
        {"BotCar11", "BotCars/BotAraba12/BotCar11"},
        {"BotCar12", "BotCars/BotAraba13/BotCar12"},
        {"BotCar13", "BotCars/BotAraba14/BotCar13"},
        {"BotCar14", "BotCars/BotAraba15/BotCar14"},
        {"BotCar15", "BotCars/BotAraba16/BotCar15"},
        {"BotCar16", "BotCars/BotAraba17/BotCar16"},
        {"BotCar17", "BotCars/BotAraba18/BotCar17"},
        {"BotCar18", "BotCars/BotAraba19/BotCar18"},
        {"BotCar19", "BotCars/BotAraba20/BotCar19"},
        {"BotCar20", "BotCars/BotAraba21/BotCar20"},
        {"BotCar21", "BotCars/BotAraba22/BotCar21"},
        {"BotCar22", "BotCars/BotAraba23/BotCar22"},
        {"BotCar23", "BotCars/BotAraba24/BotCar23"},
        {"BotCar24", "BotCars/BotAraba25/BotCar24"},
        {"BotCar25", "BotCars/BotAraba26/BotCar25"},
        {"BotCar26", "BotCars/BotAraba27/BotCar26"},
        {"BotCar27", "BotCars/BotAraba28/BotCar27"},
        {"BotCar28", "BotCars/BotAraba29/BotCar28"},
        {"BotCar29", "BotCars/BotAraba30/BotCar29"},
        {"BotCar30", "BotCars/BotAraba31/BotCar30"},
        {"BotCar31", "BotCars/BotAraba32/BotCar31"},
        {"BotCar32", "BotCars/BotAraba33/BotCar32"},    };
    return cars;
}

void Tutuklanma::bind(eng::Binder<Tutuklanma>& b) {
    b.field("KenaraCek", &Tutuklanma::KenaraCek).field("botAraba", &Tutuklanma::botAraba);
}

// Names are compared first, so the scene is searched only for a listed one. What is kept is the
// object at the listed path, not the contact's own, and a later match replaces it. An unlisted
// name leaves car and prompt as they were.
void Tutuklanma::onTriggerStay(const eng::Contact& contact) {
    if (!contact.other) return;
    const std::string& name = contact.other->name();
    for (const ArrestableCar& car : arrestableCars()) {
        if (name != car.name) continue;
        // A body named like a traffic car but standing elsewhere in the tree is none of them.
        eng::Object* found = scene().find(car.path);
        if (!found) return;
        botAraba = found;
        show(KenaraCek, true);
        return;
    }
}

// Leaving goes by tag, not by the name list, so a car needs both the listed name and the tag to be
// noted and let go again.
void Tutuklanma::onTriggerExit(const eng::Contact& contact) {
    if (!contact.other || !contact.other->compareTag(tags::kTutuklananCar)) return;
    botAraba = nullptr;
    show(KenaraCek, false);
}

void TutuklanmaGenel::bind(eng::Binder<TutuklanmaGenel>& b) {
    DEVRIYE_FIELD(b, ArrestMenu).required();
    DEVRIYE_FIELD(b, Kelepce);
    DEVRIYE_FIELD(b, click);
    DEVRIYE_FIELD(b, Duduk);
    DEVRIYE_FIELD(b, script);
    DEVRIYE_FIELD(b, Car2);
    DEVRIYE_FIELD(b, Car);
    DEVRIYE_FIELD(b, obje2);
    DEVRIYE_FIELD(b, KenaraCekk);
    DEVRIYE_FIELD(b, lisansResim);
    DEVRIYE_FIELD(b, officer);
    DEVRIYE_FIELD(b, man);
    DEVRIYE_FIELD(b, sayi);
    DEVRIYE_FIELD(b, Isim);
    DEVRIYE_FIELD(b, Memleket);
    DEVRIYE_FIELD(b, Yas);
    DEVRIYE_FIELD(b, Gecerlilik);
    DEVRIYE_FIELD(b, isimlerEnglish);
    DEVRIYE_FIELD(b, isimlerTurkce);
    DEVRIYE_HANDLER(b, KenaraCek);
    DEVRIYE_HANDLER(b, Arrest);
    DEVRIYE_HANDLER(b, SerbestBirak);
}

// Points the references at the police car chosen in the preferences.
void TutuklanmaGenel::onStart() {
    // Any other choice is a car without a zone of its own: the scene's references stand.
    const std::string carPath = policeCarPath(keys::get(engine().prefs(), keys::kWhichCar));
    if (carPath.empty()) return;
    eng::Object* car = scene().find(carPath);
    eng::Object* zone = scene().find(carPath + "/Tutuklanma");
    Tutuklanma* zoneScript = zone ? zone->get<Tutuklanma>() : nullptr;
    // All or nothing: both must be found before any reference changes, or the zone of one car
    // could end up paired with the body of another.
    if (!car || !zoneScript) {
        eng::Log::diagnostic(object().path() + ": no police car with an arrest zone at '" + carPath +
                             "'; keeping the scene's references");
        return;
    }
    Car2 = car;
    script = zoneScript;
    Car = car->get<eng::Rigidbody>();
}

void TutuklanmaGenel::freezePoliceCar(bool frozen) {
    // A kinematic body ignores forces and collisions, which holds the car in place during the
    // dialogue.
    if (Car) Car->setKinematic(frozen);
}

void TutuklanmaGenel::KenaraCek() {
    // A second press while the dialogue is open asks the same driver again.
    eng::Object* car = present(obje2) ? obje2 : (script ? script->botAraba : nullptr);
    // The zone may still hold a car that has since been arrested, because Arrest clears obje2 but
    // not botAraba; present() turns it away here.
    if (!present(car)) return;
    obje2 = car;
    if (auto* drive = obje2->get<Waypoints>()) {
        drive->ArabayiDurdur();
        drive->TekeriDurdur();
    }
    play(Duduk);
    show(ArrestMenu, true);
    freezePoliceCar(true);
    // Counted from 1, so showRow reads row sayi - 1. A second press draws again, and the same
    // driver may answer differently.
    sayi = engine().random().range(1, kPulloverRowCount + 1);
    showRow(keys::get(engine().prefs(), keys::kDilSec));
}

// Fills the dialogue from row sayi, which must already be drawn. Any language value but these two
// leaves the texts and the card as they were, though the menu is open by then.
void TutuklanmaGenel::showRow(int language) {
    if (language != kEnglish && language != kTurkish) return;
    const PulloverRow& row = (language == kEnglish ? englishPulloverRows() : turkishPulloverRows())[sayi - 1];
    setText(officer, row.officer);
    setText(man, row.answer);
    show(lisansResim, row.card);
    // Without a card the labels below keep their old text, since they are filled only for a row
    // that shows one.
    if (!row.card) return;
    const std::vector<std::string>& names = language == kEnglish ? isimlerEnglish : isimlerTurkce;
    // The names come from lists bound as fields, which may be shorter than the rows: with 5 names,
    // sayi 5 reads names[4] and sayi 6 gives an empty label.
    setText(Isim, sayi <= static_cast<int>(names.size()) ? names[sayi - 1] : "");
    setText(Memleket, row.homeCity);
    setText(Yas, row.age);
    setText(Gecerlilik, row.validUntil);
}

// Both ways out close the dialogue even if its car has gone meanwhile, so the police car is
// never left frozen; only a car still there is touched.
void TutuklanmaGenel::Arrest() {
    if (!obje2) return;
    play(Kelepce);
    show(ArrestMenu, false);
    freezePoliceCar(false);
    show(KenaraCekk, false);
    if (present(obje2)) scene().destroy(*obje2);
    // Ends the dialogue: a repeated press finds no car and returns at once, and the next pull-over
    // asks the zone again.
    obje2 = nullptr;
}

// Undoes KenaraCek: the menu closes, the police car is freed, and the two stops given to the car's
// drive are matched by two calls to move.
void TutuklanmaGenel::SerbestBirak() {
    if (!obje2) return;
    play(click);
    show(ArrestMenu, false);
    freezePoliceCar(false);
    auto* drive = present(obje2) ? obje2->get<Waypoints>() : nullptr;
    if (drive) {
        drive->ArabaHareketEt();
        drive->TekeriHareketEt();
    }
    obje2 = nullptr;
}

}  // namespace game
