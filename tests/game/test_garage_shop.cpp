// The garage shop on the real "Garage" scene, played through its buttons: the buying steps every
// category shares, then what each category shows on the car, the camber sliders and the camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderComponents.h"
#include "game/garage/ShopPictures.h"
#include "game/garage/TorvikColor.h"
#include "tests/game/game_content.h"

namespace {

const std::string kShop = "Canvas/GarageView/Shop/";
const std::string kCar = "GarageRoom/Car/";

// One purchasable item with everything the shared buying steps need: where its buttons are, its
// price, and two stored keys. The flag records ownership of this item, while the choice holds the
// number of the item worn in the whole category.
struct Category {
    const char* tab;
    const char* panel;
    const char* menu;  // the one holding the item
    const char* question;
    int item;
    int price;
    std::string flag, choice;
    // Menu and question names repeat between panels, for instance WheelMenu under both Stickers
    // and Wheels, so each path has to go through the panel.
    std::string path(const std::string& child) const { return kShop + panel + "/" + child; }
    std::string itemButton() const { return path(std::string(menu) + "/Item" + std::to_string(item)); }
    // For the first row this gives Canvas/GarageView/Shop/Paint/ColorsMenu/Item4/Locked.
    std::string lock() const { return itemButton() + "/Locked"; }
};

// The two paint rows cover both colour menus; they share the question and the ArabaRenk choice.
// Other tests pick rows by index, so keep the order when adding one.
const std::vector<Category> kCategories = {
    {"PaintTab", "Paint", "ColorsMenu", "DoYouWant", 4, 5000, "ColorN4", "ArabaRenk"},
    {"PaintTab", "Paint", "ColorsMenu2", "DoYouWant", 13, 5000, "ColorN13", "ArabaRenk"},
    {"WindowTab", "Window", "WindowMenu", "DoYouWantWindow", 4, 2000, "WindowN4", "ArabaCam"},
    {"SpoilersTab", "Spoilers", "SpoilerMenu", "DoYouWantSpoiler", 4, 5000, "SpoilerN4", "Spoiler"},
    {"StickersTab", "Stickers", "WheelMenu", "DoYouWantWheel", 11, 7000, "StickerN11", "Stickers"},
    {"WheelsTab", "Wheels", "WheelMenu", "DoYouWantWheel", 13, 30000, "WheelN13", "Wheels"},
    {"LightsTab", "Lights", "SpoilerMenu", "DoYouWantSpoiler", 3, 10000, "LightColorsN3", "LightColors"},
};

// In open, the extra script runs after the old flag and choice are deleted and before the scene
// loads, so set-up sees its values. It must end with a newline, since the load command follows
// directly. Only this category's flag and choice are deleted; other keys set earlier in the same
// test remain.
class GarageShop : public testkit::GameFixture {
protected:
    // The garage with this balance and the category's panel open.
    void open(const Category& c, int coins, const std::string& before = "") {
        // The store outlives a case: what an earlier case bought or chose goes first.
        play("delete " + c.flag + "\ndelete " + c.choice + "\nset int ilkDefaCoin 1\nset int coin " +
             std::to_string(coins) + "\n" + before + "load Garage\n" +
             "press Canvas/MainMenu/GarageButton\nseconds 1\npress Canvas/GarageView/ShopTabs/" + c.tab);
    }
    // Reads the shared material asset, which is what painting the car changes, and not a colour
    // held by one of its meshes.
    eng::Color material(const char* name) { return engine_.assets().material(name)->color; }
    float roll(const std::string& path) { return object(path).localEulerAngles().z; }
};

void expectColor(eng::Color expected, eng::Color actual) {
    EXPECT_NEAR(expected.r, actual.r, 1e-4f);
    EXPECT_NEAR(expected.g, actual.g, 1e-4f);
    EXPECT_NEAR(expected.b, actual.b, 1e-4f);
    EXPECT_NEAR(expected.a, actual.a, 1e-4f);
}

// Only builds a script line; nothing is checked until the text is passed to play. The trailing
// newline lets calls be chained.
std::string expectShown(const std::string& path, bool shown) {
    return "expect active " + path + (shown ? " true\n" : " false\n");
}

// The balance equals the price, so this is the edge where a purchase must still succeed and leave
// 0.
TEST_F(GarageShop, ExactlyThePriceBuysTheItemAndLeavesNothing) {
    for (const Category& c : kCategories) {
        SCOPED_TRACE(c.flag);
        open(c, c.price);
        // The choice must still be missing while the question is open: pressing a locked item only
        // previews it, and YesButton is what stores the flag and the choice and takes the coins.
        play("press " + c.itemButton() + "\n" + expectShown(c.path(c.question), true) +
             expectShown(c.path(c.menu), false) + "expect missing " + c.choice + "\n" + "press " +
             c.path(c.question) + "/YesButton\n" + "expect int coin 0\nexpect int " + c.flag + " 1\nexpect int " +
             c.choice + " " + std::to_string(c.item) + "\n" + expectShown(c.lock(), false) +
             expectShown(c.path(c.question), false) + expectShown(c.path(c.menu), true) +
             "expect text Canvas/CoinBar/CoinText 0\nexpect playing " + kCar + "ShopSounds/Cash true\n");
        // A reload keeps the item unlocked.
        play("load Garage\n" + expectShown(c.lock(), false));
    }
}

// The other side of the same edge: one coin less must leave balance, flag, choice and lock as they
// were.
TEST_F(GarageShop, OneCoinShortShowsTheNotEnoughPanelAndSavesNothing) {
    for (const Category& c : kCategories) {
        SCOPED_TRACE(c.flag);
        open(c, c.price - 1);
        // The coin bar groups thousands with a comma, so 4999 reads 4,999. The fixed ",999" is
        // right only while each price is a whole number of thousands; a price such as 2500 would
        // need another expected text.
        play("press " + c.itemButton() + "\npress " + c.path(c.question) + "/YesButton\n" + "expect int coin " +
             std::to_string(c.price - 1) + "\nexpect missing " + c.flag + "\nexpect missing " + c.choice + "\n" +
             expectShown(kShop + "NotEnough", true) + expectShown(c.path(c.question), false) +
             expectShown(c.path(c.menu), true) + expectShown(c.lock(), true) + "expect playing " + kCar +
             "ShopSounds/NotEnough true\n" + "expect text Canvas/CoinBar/CoinText " +
             (c.price - 1 >= 1000 ? std::to_string((c.price - 1) / 1000) + ",999" : std::to_string(c.price - 1)) +
             "\n" + "press " + kShop + "NotEnough/Box/CloseButton\n" + expectShown(kShop + "NotEnough", false));
    }
}

TEST_F(GarageShop, AnOwnedItemIsChosenAtOnceWhateverItsFlagSaysBeyondZero) {
    // Any flag but 0 lets the item be picked; only 1 takes its lock away.
    for (int flag : {1, 2}) {
        for (const Category& c : kCategories) {
            SCOPED_TRACE(c.flag + " = " + std::to_string(flag));
            // 100 coins is below every price in the table, so an unchanged balance together with a
            // saved choice proves that nothing was bought again.
            open(c, 100, "set int " + c.flag + " " + std::to_string(flag) + "\n");
            // With flag 2 the lock is still drawn, yet the press chooses the item without asking.
            play(expectShown(c.lock(), flag != 1) + "press " + c.itemButton() + "\n" +
                 expectShown(c.path(c.question), false) + "expect int " + c.choice + " " + std::to_string(c.item) +
                 "\nexpect int coin 100\n");
        }
    }
}

// Declining stores 0, the default, and does not go back to the earlier choice of 2.
TEST_F(GarageShop, DecliningAfterAPreviewFallsBackToTheDefaultLook) {
    for (const Category& c : kCategories) {
        SCOPED_TRACE(c.flag);
        // 50000 covers the dearest item, so the refusal comes from NoButton and not from a lack of
        // coins.
        open(c, 50000, "set int " + c.choice + " 2\n");
        play("press " + c.itemButton() + "\npress " + c.path(c.question) + "/NoButton\n" + "expect int " + c.choice +
             " 0\nexpect int coin 50000\nexpect missing " + c.flag + "\n" + expectShown(c.path(c.question), false) +
             expectShown(c.path(c.menu), true));
    }
}

TEST_F(GarageShop, DefaultButtonsSaveTheDefaultExceptTheStickers) {
    for (const Category& c : kCategories) {
        SCOPED_TRACE(c.flag);
        open(c, 0, "set int " + c.choice + " 3\n");
        // The sticker button changes the car but leaves the stored 3 alone; the other categories
        // write 0.
        const bool saves = c.choice != "Stickers";
        // Both paint rows use the Default button in ColorsMenu. The std::string matters: menu is a
        // const char*, and comparing two of those would compare addresses.
        play("press " + c.path(std::string(c.menu == std::string("ColorsMenu2") ? "ColorsMenu" : c.menu) + "/Default") +
             "\nexpect int " + c.choice + (saves ? " 0" : " 3") + "\n");
    }
}

// The same stored value gives two greys: 0.7 right after picking item 2 and 0.9 when set-up
// applies it on the next load. Sharing one colour table between both paths would break this.
TEST_F(GarageShop, WhiteIsPickedDarkerThanItIsRestored) {
    // The item is already owned, so a balance of 0 is enough to pick it.
    open(kCategories[0], 0, "set int ColorN2 1\n");
    play("press " + kShop + "Paint/ColorsMenu/Item2\nexpect int ArabaRenk 2");
    expectColor({0.7f, 0.7f, 0.7f, 1}, material("police_paint"));
    play("load Garage");
    expectColor({0.9f, 0.9f, 0.9f, 1}, material("police_paint"));
}

TEST_F(GarageShop, AFailedPaintOrTintPurchasePutsBothSavedColoursBack) {
    for (const char* tab : {"PaintTab", "WindowTab"}) {
        SCOPED_TRACE(tab);
        const Category& c = tab == std::string("PaintTab") ? kCategories[0] : kCategories[2];
        // 10 coins make the purchase fail, and both choices are stored before the load so that
        // there is something to go back to.
        open(c, 10, "set int ArabaRenk 3\nset int ArabaCam 8\n");
        // Preview the other category's colours by hand, as if they had been tried on.
        engine_.assets().material("police_paint")->color = {1, 0, 1, 1};
        // Both materials are overwritten, although the purchase below concerns one of them, to
        // show that a failure in either category restores paint and glass together.
        engine_.assets().material("police_glass")->color = {1, 0, 1, 1};
        play("press " + c.itemButton() + "\npress " + c.path(c.question) + "/YesButton");
        // The expected colours are looked up by the stored choices, 3 and 8. Paint has to come
        // from the restored table, since a freshly picked colour can differ from it, as white
        // does.
        expectColor(game::TorvikColor::kPaintRestored[3], material("police_paint"));
        expectColor(game::TorvikColor::kTints[8], material("police_glass"));
    }
}

// Unlike a failed purchase, which brings the saved colour back, declining drops the saved 5 and
// paints the default.
TEST_F(GarageShop, DecliningPaintPaintsTheCarRedWhateverWasChosenBefore) {
    open(kCategories[0], 0, "set int ArabaRenk 5\n");
    play("press " + kCategories[0].itemButton() + "\npress " + kShop + "Paint/DoYouWant/NoButton\nexpect int ArabaRenk 0");
    expectColor({0.6f, 0, 0, 1}, material("police_paint"));
}

// A failed spoiler purchase does not undo its preview: the car wears spoiler 4 while the stored
// choice is still 3. Only the next load, which dresses the car from the stored value, brings
// spoiler 3 back.
TEST_F(GarageShop, AShortPreviewStaysOnTheCarUntilTheNextSetUp) {
    const Category& spoilers = kCategories[3];
    open(spoilers, 0, "set int Spoiler 3\nset int SpoilerN3 1\n");
    play("press " + spoilers.itemButton() + "\npress " + spoilers.path(spoilers.question) + "/YesButton\n" +
         expectShown(kCar + "Spoilers/Spoiler4", true) + expectShown(kCar + "Spoilers/Spoiler3", false) +
         "expect int Spoiler 3\nload Garage\n" + expectShown(kCar + "Spoilers/Spoiler3", true) +
         expectShown(kCar + "Spoilers/Spoiler4", false));
}

// The button takes sticker 6 off the car without touching the stored choice, so the load puts it
// on again.
TEST_F(GarageShop, TheStickerDefaultButtonLastsUntilTheNextSetUp) {
    open(kCategories[4], 0, "set int Stickers 6\n");
    play(expectShown(kCar + "Stickers/Sticker6", true) + "press " + kShop + "Stickers/WheelMenu/Default\n" +
         expectShown(kCar + "Stickers/Sticker6", false) + "load Garage\n" + expectShown(kCar + "Stickers/Sticker6", true));
}

TEST_F(GarageShop, LightColoursReachBothLightsAndBothFlares) {
    // Item 4 is marked as owned, so pressing it applies the colour at once without a question.
    open(kCategories[6], 0, "set int LightColorsN4 1\n");
    play("press " + kShop + "Lights/SpoilerMenu/Item4");
    // Each lamp has a light and a flare with separate colours, so all four must be set for the
    // lightbar to match.
    for (const char* lamp : {"Lamp4", "Lamp5"}) {
        const eng::Object& glow = object(kCar + "Lights/Lightbar/" + lamp + "/Glow");
        expectColor({0, 0, 1, 1}, glow.get<eng::Light>()->color);
        expectColor({0, 0, 1, 1}, glow.get<eng::LensFlare>()->color);
    }
    play("press " + kShop + "Lights/SpoilerMenu/Default\nexpect int LightColors 0");
    expectColor({1, 1, 1, 1}, object(kCar + "Lights/Lightbar/Lamp4/Glow").get<eng::Light>()->color);
}

// The stored number selects the mesh by name: 7 gives wheel_7 on each rim, and the default is
// wheel_0, a mesh of its own and not an empty one.
TEST_F(GarageShop, TheWheelsOfASetAreWornByAllFourRims) {
    open(kCategories[5], 0, "set int Wheels 7\n");
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        EXPECT_EQ("wheel_7", object(kCar + "Wheels/" + wheel + "/Rim").get<eng::MeshRenderer>()->mesh());
    play("press " + kShop + "Wheels/WheelMenu/Default\nexpect int Wheels 0");
    EXPECT_EQ("wheel_0", object(kCar + "Wheels/WheelFL/Rim").get<eng::MeshRenderer>()->mesh());
}

TEST_F(GarageShop, TheFrontSliderTurnsTheTaggedWheelByTheChange) {
    open(kCategories[5], 0);
    // The roll starts at zero, so the later angles come from the slider alone.
    EXPECT_NEAR(0, roll(kCar + "Wheels/WheelFL/Rim"), 1e-3);
    const std::string slider = kShop + "Wheels/Camber/Front";
    play("expect missing CamberNew\npress " + kShop + "Wheels/CamberButton\nslider " + slider +
         " 10\nexpect float CamberNew 10");
    // The roll has the opposite sign to the stored value: a slider at 10 gives -10.
    EXPECT_NEAR(-10, roll(kCar + "Wheels/WheelFL/Rim"), 1e-3);
    // The second move checks that only the difference is applied. Going from 10 to 4 turns the rim
    // by 6, from -10 to -4; adding the full new value again would end at -14.
    play("slider " + slider + " 4\nexpect float CamberNew 4");
    EXPECT_NEAR(-4, roll(kCar + "Wheels/WheelFL/Rim"), 1e-3);
    // The front slider must not reach the rear wheels.
    EXPECT_NEAR(0, roll(kCar + "Wheels/WheelRR/Rim"), 1e-3);
}

// The stored -5 shows as a roll of 5, with the sign turned as for the front. Applying it must not
// write a different value back, or the angle would drift from one visit to the next.
TEST_F(GarageShop, ASavedRearCamberIsPutBackWhenTheGarageOpens) {
    open(kCategories[5], 0, "set float CamberNew2 -5\n");
    EXPECT_NEAR(5, roll(kCar + "Wheels/WheelRR/Rim"), 1e-3);
    play("expect float CamberNew2 -5");
}

// The preview alone resets and stores both cambers: no purchase takes place, and the Wheels choice
// is still missing afterwards.
TEST_F(GarageShop, PreviewingAnyWheelSetPutsBothCambersBackToZero) {
    open(kCategories[5], 0, "set float CamberNew 8\nset float CamberNew2 -3\n");
    play("press " + kCategories[5].itemButton() + "\n" + expectShown(kShop + "Wheels/DoYouWantWheel", true) +
         "expect float CamberNew 0\nexpect float CamberNew2 0\nexpect missing Wheels");
    EXPECT_NEAR(0, roll(kCar + "Wheels/WheelFL/Rim"), 1e-3);
    EXPECT_NEAR(0, roll(kCar + "Wheels/WheelRR/Rim"), 1e-3);
}

// The value of ok before and after a single frame with the camera at local x.
struct SwayCase {
    float x;
    bool okBefore, okAfter;
};

// Inside the band ok keeps whatever value it had, which is why 4.0 appears with both. At 3.7 it
// becomes true and at 4.3 false, so the sway reverses at the ends without flickering in between.
TEST_F(GarageShop, TheIdleSwayTurnsOnlyOutsideItsBand) {
    const std::vector<SwayCase> cases = {
        {4.0f, false, false}, {4.0f, true, true}, {3.7f, false, true}, {4.3f, true, false}};
    play("set int ilkDefaCoin 1\nload Garage");
    auto* torvik = engine_.scene()->findComponent(*engine_.types().find("TorvikColor"));
    // The cast is unchecked; it holds because the component was looked up by this type's
    // registered name.
    auto& colour = static_cast<game::TorvikColor&>(*torvik);
    for (const SwayCase& c : cases) {
        SCOPED_TRACE(c.x);
        // Both the flag and the camera are set by hand for each case, so no case depends on the
        // one before.
        colour.ok = c.okBefore;
        colour.camera->setLocalPosition({c.x, 1.8f, 6});
        play("frames 1");
        EXPECT_EQ(c.okAfter, colour.ok);
    }
}

TEST_F(GarageShop, AViewSendsTheCameraTowardsItsSpotFacingTheLookPoint) {
    // The wait gives the camera time to travel, as it moves towards the spot over many frames and
    // does not jump there.
    play("set int ilkDefaCoin 1\nload Garage\npress Canvas/MainMenu/GarageButton\nseconds 1\n"
         "press Canvas/GarageView/ShopTabs/WheelsTab\nexpect field TorvikColor.genelOk true\nseconds 8");
    const eng::Object& camera = object("Main Camera");
    const eng::Vec3 git = object("ShopCamera/git").position();
    EXPECT_LT(glm::distance(camera.position(), git), 0.05f);
    const eng::Vec3 look = glm::normalize(object("ShopCamera/burayaBak").position() - camera.position());
    EXPECT_GT(glm::dot(camera.forward(), look), 0.999f);
    // The room's own animation has to be off while a view is open; closing the view with OkButton
    // clears genelOk again.
    EXPECT_FALSE(object("GarageRoom").get<eng::Animation>()->enabled());
    play("press " + kShop + "Wheels/OkButton\nexpect field TorvikColor.genelOk false");
}

}  // namespace

namespace {

// With a renderer, an item picture is drawn when it is first shown (the garage loads without
// drawing any) and kept for every later visit.
TEST_F(GarageShop, ItemPicturesAreDrawnWhenFirstShownOnceForTheWholeRun) {
    int drawn = 0;
    // The counter goes up once for each real drawing, so it tells a kept picture from one drawn
    // again.
    engine_.setPictureRenderer([&drawn](const eng::RenderFrame& frame, int w, int h) {
        ++drawn;
        EXPECT_FALSE(frame.draws.empty());
        // Four bytes for each pixel. The sizes are widened before multiplying, so the product is
        // not computed in int.
        return std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 200);
    });
    play("set int ilkDefaCoin 1\nload Garage");
    EXPECT_EQ(0, drawn);
    // Looking a picture up by name is what triggers its drawing; three different names give three
    // drawings.
    for (const std::string& name : {game::spoilerPicture(1), game::stickerPicture(13), game::wheelPicture(0)})
        EXPECT_EQ(game::kShopPictureSize, engine_.textures().find(name)->width) << name;
    EXPECT_EQ(3, drawn);
    play("load OyunYedek\nload Garage\nload Garage");
    // Asking again for a picture already drawn must return the kept one, even after several scene
    // loads, so the count stays at 3.
    engine_.textures().find(game::spoilerPicture(1));
    EXPECT_EQ(3, drawn);
}

// No renderer, or one that cannot draw the picture (a window smaller than it): a plain stand-in.
TEST_F(GarageShop, ItemPicturesFallBackToAStandIn) {
    using Renderer = eng::Engine::PictureRenderer;
    // An empty pixel buffer is how a renderer reports that it could not draw.
    const Renderer refusing = [](const eng::RenderFrame&, int, int) { return std::vector<std::uint8_t>{}; };
    for (const Renderer& renderer : {Renderer{}, refusing}) {
        // A new engine for each renderer, because a picture found once is kept and the second case
        // would otherwise get the first one's result.
        eng::Engine engine(types_, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR);
        engine.setPictureRenderer(renderer);
        game::registerShopPictures(engine);
        const eng::TextureData* picture = engine.textures().find(game::wheelPicture(3));
        // This must be an ASSERT, since the lines below read through the pointer.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(1, picture->width);
        EXPECT_EQ(1, picture->height);
    }
}

}  // namespace
