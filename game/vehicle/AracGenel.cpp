/*
 * Turns button presses on the equipment panel into sounds, light objects and button colours. The
 * signals and hazards share state: each press first clears the others in the group, then flips its
 * own flag, and their Press flags are inverted, true meaning off. The remaining devices are
 * independent and go through toggle, whose flags are true while on. At start the three outside
 * lights are looked up on the player's car.
 */
#include "game/vehicle/AracGenel.h"

#include "engine/core/Object.h"
#include "game/vehicle/PlayerCar.h"

namespace game {

namespace {

// The helpers accept null, so a device with no image, light or sound wired to it still flips its
// flag and drives the parts it has.
void paint(eng::Image* image, bool on) {
    if (image) image->color = on ? kToggleOn : kToggleOff;
}

void show(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

void sound(eng::SoundSource* s, bool playing) {
    if (!s) return;
    if (playing)
        s->play();
    else
        s->stop();
}

// A device toggled by one button: flips its flag and shows the new state.
template <class Switch>
void toggle(bool& on, eng::Image* image, Switch&& apply) {
    // The flag flips first, so the image and apply both get the new state: a press at false paints
    // the button grey and calls apply(true).
    on = !on;
    paint(image, on);
    apply(on);
}

}  // namespace

void AracGenel::bind(eng::Binder<AracGenel>& b) {
    b.field("LambaRed", &AracGenel::LambaRed)
        .field("Lamba2", &AracGenel::Lamba2)
        .field("SinyalSol", &AracGenel::SinyalSol)
        .field("SinyalSag", &AracGenel::SinyalSag)
        .field("buton1Press", &AracGenel::buton1Press)
        .field("buton2Press", &AracGenel::buton2Press)
        .field("sinyalSes", &AracGenel::sinyalSes)
        .field("sinyalSes2", &AracGenel::sinyalSes2)
        .field("siren1Ses", &AracGenel::siren1Ses)
        .field("siren2Ses", &AracGenel::siren2Ses)
        .field("radioSes", &AracGenel::radioSes)
        .field("resim1", &AracGenel::resim1)
        .field("resim2", &AracGenel::resim2)
        .field("Siren1I", &AracGenel::Siren1I)
        .field("Siren2I", &AracGenel::Siren2I)
        .field("radioI", &AracGenel::radioI)
        .field("siren", &AracGenel::siren)
        .field("siren2", &AracGenel::siren2)
        .field("siren3", &AracGenel::siren3)
        .field("radioTelsiz", &AracGenel::radioTelsiz)
        .field("LampI", &AracGenel::LampI)
        .field("LampII", &AracGenel::LampII)
        .field("Buzzer2", &AracGenel::Buzzer2)
        .field("dortluPress", &AracGenel::dortluPress)
        .field("dortlulerResim", &AracGenel::dortlulerResim)
        .field("DortlulerLight", &AracGenel::DortlulerLight)
        .field("lampOK", &AracGenel::lampOK)
        .field("AracIciSinyalSol", &AracGenel::AracIciSinyalSol)
        .field("AracIciSinyalSag", &AracGenel::AracIciSinyalSag)
        .handler("SinyalSolON", &AracGenel::SinyalSolON)
        .handler("SinyalSagON", &AracGenel::SinyalSagON)
        .handler("Dortluler", &AracGenel::Dortluler)
        .handler("Siren1", &AracGenel::Siren1)
        .handler("Siren2", &AracGenel::Siren2)
        .handler("Buzzer1", &AracGenel::Buzzer1)
        .handler("Buzzer2ON", &AracGenel::Buzzer2ON)
        .handler("Buzzer2OFF", &AracGenel::Buzzer2OFF)
        .handler("Lamp", &AracGenel::Lamp)
        .handler("Lamp2", &AracGenel::Lamp2)
        .handler("Radio", &AracGenel::Radio);
}

void AracGenel::onStart() {
    const std::string car = playerCarPath(*this);
    // Without a player car path the three lights keep the objects they already hold. The cabin
    // indicators are not looked up here in either case.
    if (car.empty()) return;
    bindPlayerCarPart(*this, car, "Lights/SinyalSol", SinyalSol);
    bindPlayerCarPart(*this, car, "Lights/SinyalSag", SinyalSag);
    bindPlayerCarPart(*this, car, "Lights/Dortluler", DortlulerLight);
}

// Every signal press starts by switching the hazards off, whether they were on or not.
void AracGenel::cancelHazards() {
    // The left signal ticks through this same source, so this silences it too; SinyalSolON
    // therefore has to call this before it starts its own tick.
    sound(sinyalSes, false);
    dortluPress = true;
    paint(dortlulerResim, false);
    show(DortlulerLight, false);
    show(AracIciSinyalSol, false);
    show(AracIciSinyalSag, false);
}

void AracGenel::SinyalSolON() {
    cancelHazards();
    // Read before the flag is rewritten below. With the left signal off, buton1Press is true, so
    // turnOn is true, the light and tick start, and the flag becomes false; the next press reads
    // false and switches them off.
    const bool turnOn = buton1Press;
    sound(sinyalSes, turnOn);
    paint(resim1, turnOn);
    show(SinyalSol, turnOn);
    show(AracIciSinyalSol, turnOn);
    buton1Press = !turnOn;
    // False means the right signal was on, so it is switched off here. At most one signal is on at
    // a time, so the left one has just been turned on and its cabin indicator stays lit.
    if (!buton2Press) {
        sound(sinyalSes2, false);
        buton2Press = true;
        paint(resim2, false);
        show(SinyalSag, false);
        show(AracIciSinyalSol, true);
        show(AracIciSinyalSag, false);
    }
}

void AracGenel::SinyalSagON() {
    cancelHazards();
    // Mirrors SinyalSolON with the roles swapped. If the left signal is on when this is pressed,
    // buton2Press is true and buton1Press false, so the right one starts and the block below
    // clears the left.
    const bool turnOn = buton2Press;
    sound(sinyalSes2, turnOn);
    paint(resim2, turnOn);
    show(SinyalSag, turnOn);
    show(AracIciSinyalSag, turnOn);
    buton2Press = !turnOn;
    if (!buton1Press) {
        sound(sinyalSes, false);
        buton1Press = true;
        paint(resim1, false);
        show(SinyalSol, false);
        show(AracIciSinyalSag, true);
        show(AracIciSinyalSol, false);
    }
}

void AracGenel::Dortluler() {
    // Both signals are reset whatever their state, so the hazards never run beside one of them.
    // This must come before the hazard tick starts, because that tick uses sinyalSes as well.
    sound(sinyalSes, false);
    buton1Press = true;
    paint(resim1, false);
    show(SinyalSol, false);
    sound(sinyalSes2, false);
    buton2Press = true;
    paint(resim2, false);
    show(SinyalSag, false);
    show(AracIciSinyalSol, false);
    show(AracIciSinyalSag, false);

    // Only dortluPress decides the result, as the signals are already off. Pressed with the left
    // signal on, it is true and the hazards come on; pressed again, it is false and everything
    // goes dark.
    const bool turnOn = dortluPress;
    sound(sinyalSes, turnOn);
    dortluPress = !turnOn;
    paint(dortlulerResim, turnOn);
    show(DortlulerLight, turnOn);
    show(AracIciSinyalSol, turnOn);
    show(AracIciSinyalSag, turnOn);
}

void AracGenel::Siren1() {
    // The flag numbers run one ahead of the devices: siren2 belongs to siren 1, siren3 to siren 2,
    // and siren to the first lamp. Nothing links the two sirens, so both can sound at once.
    toggle(siren2, Siren1I, [this](bool on) { sound(siren1Ses, on); });
}

void AracGenel::Siren2() {
    toggle(siren3, Siren2I, [this](bool on) { sound(siren2Ses, on); });
}

// A second button for siren 2, sharing its state.
void AracGenel::Buzzer1() { Siren2(); }

// Recolours the button only, with no flag or sound, so calling it twice in a row changes nothing
// further.
void AracGenel::Buzzer2ON() { paint(Buzzer2, true); }

void AracGenel::Buzzer2OFF() { paint(Buzzer2, false); }

void AracGenel::Lamp() {
    toggle(siren, LampI, [this](bool on) { show(LambaRed, on); });
}

void AracGenel::Lamp2() {
    toggle(lampOK, LampII, [this](bool on) { show(Lamba2, on); });
}

void AracGenel::Radio() {
    toggle(radioTelsiz, radioI, [this](bool on) { sound(radioSes, on); });
}

}  // namespace game
