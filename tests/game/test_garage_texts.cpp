// The car texts: markup and cleaning of world labels, fitting a line onto a plate, and the
// plate and second-text components with the paid apply button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/render/TextureLibrary.h"
#include "game/garage/Plate.h"
#include "packages/richtext/RichTextLabel.h"
#include "tests/game/vehicle_world.h"

namespace {

using TextRun = richtext::Run;

// The base colour handed to the label functions. Text outside a colour tag must come back in
// exactly this colour.
const eng::Color kInk{0, 0, 0, 1};
const eng::Color kRed{1, 0, 0, 1};

// Joins the runs in order and drops their style, so a test can compare the letters without caring
// where the markup split the line.
std::string joinedText(const std::vector<TextRun>& runs) {
    std::string all;
    for (const TextRun& r : runs) all += r.text;
    return all;
}

TEST(RichTextMarkup, ScenesStyleRunsAndLeaveAnythingElseAsText) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // A closing tag returns to the style around it: in the nested case B stays bold but goes back
    // to ink once the colour closes. An unclosed colour runs to the end of the text. Eight hex
    // digits carry alpha last, so 80 is 128 and gives 128 / 255.
    const Case cases[] = {
        {"34 ABC 12", {{"34 ABC 12", false, kInk}}},
        {"a<b>b</b>c", {{"a", false, kInk}, {"b", true, kInk}, {"c", false, kInk}}},
        {"<color=#ff0000>R</color>x", {{"R", false, kRed}, {"x", false, kInk}}},
        {"<color=#FF000080>R", {{"R", false, {1, 0, 0, 128 / 255.f}}}},
        {"<b><color=#ff0000>BR</color>B</b>", {{"BR", true, kRed}, {"B", true, kInk}}},
        // Not ours, malformed, or closing what was never opened: letters on the label.
        {"<i>x</i>", {{"<i>x</i>", false, kInk}}},
        {"<color=red>x", {{"<color=red>x", false, kInk}}},
        {"<color=#12345>x", {{"<color=#12345>x", false, kInk}}},
        {"</b>x</color>", {{"</b>x</color>", false, kInk}}},
        {"a < b > c <b", {{"a < b > c <b", false, kInk}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(richtext::markupRuns(c.text, kInk), c.runs) << c.text;
}

TEST(RichTextMarkup, PlayersTextsAreNeverStyled) {
    const auto runs = richtext::plainRuns("<b>06</b> <color=#ff0000>X", kInk);
    // Asserted before runs[0] is read, since indexing an empty vector is undefined.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>06</b> <color=#ff0000>X");
    EXPECT_FALSE(runs[0].bold);
}

TEST(RichTextLine, StrangeInputBecomesOneSafeLine) {
    struct Case {
        // Strings rather than char pointers, because one case holds a zero byte; its explicit
        // length of 5 keeps the x behind that byte.
        std::string text, line;
    };
    // Each control character turns into one space, so the two after "bell" leave two spaces. Bytes
    // that form no valid UTF-8 vanish without a space, and a stray lead byte does not swallow the
    // letter after it: "utf" survives whole.
    const Case cases[] = {
        {"İSTANBUL çğıöşü", "İSTANBUL çğıöşü"},
        {"two\nlines\ttab\r", "two lines tab "},
        {std::string("nul\0x", 5), "nul x"},
        {"bell\x07\x7f", "bell  "},
        {"c1\xC2\x85z", "c1 z"},  // a next-line character from the upper control block
        {"bad\xff\xfe\xC3utf", "badutf"},
        {"\xE2\x82", ""},  // a character cut short
    };
    for (const Case& c : cases) EXPECT_EQ(richtext::singleLine(c.text), c.line) << c.text;

    // About a million letters, which must come back as just the first kMaxCharacters.
    const std::string huge(1 << 20, 'W');
    EXPECT_EQ(richtext::singleLine(huge), std::string(richtext::kMaxCharacters, 'W'));
    // Cutting never splits a character.
    std::string turkish;
    for (int i = 0; i < 100; ++i) turkish += "ş";
    // The letter takes two bytes in UTF-8, so the limit counts characters and the size in bytes is
    // twice that. The 100 letters above must not be fewer than kMaxCharacters, or nothing would be
    // cut and this would fail.
    EXPECT_EQ(richtext::singleLine(turkish).size(), richtext::kMaxCharacters * 2);
}

TEST(RichTextLine, FitsOnThePlateShrinkingThenCutting) {
    const float width = 516, height = 120;  // a plate at the labels' resolution
    const richtext::FittedLine shortText = richtext::fitLine(richtext::plainRuns("34 AB", kInk), width, height);
    // Text that fits is set at 0.8 of the plate's height, here 96 for a height of 120.
    EXPECT_FLOAT_EQ(shortText.em, 0.8f * height);
    EXPECT_FALSE(shortText.cut);

    const richtext::FittedLine longer = richtext::fitLine(richtext::plainRuns("34 ABC 1234", kInk), width, height);
    // Too wide at 96, so the size goes down, but not below kMinEmShare of 96. Within that range no
    // letter may be lost.
    EXPECT_LT(longer.em, 0.8f * height);
    EXPECT_GE(longer.em, richtext::kMinEmShare * 0.8f * height);
    EXPECT_LE(longer.width, width);
    EXPECT_EQ(joinedText(longer.runs), "34 ABC 1234");

    // Passed through singleLine first, as the length limit alone does not make a text fit: this
    // many M's must still overflow at the smallest size and force a cut.
    const std::string tooLong = richtext::singleLine(std::string(200, 'M'));
    const richtext::FittedLine cut = richtext::fitLine(richtext::markupRuns("<b>" + tooLong, kInk), width, height);
    EXPECT_TRUE(cut.cut);
    EXPECT_LE(cut.width, width);
    const std::string shown = joinedText(cut.runs);
    // The ellipsis is one character but three bytes, hence the last three bytes. The next check
    // asks for more than three, so at least one letter is left in front of it.
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    EXPECT_GT(shown.size(), 3u);

    // No letters, or a plate without width, gives an empty result rather than a lone ellipsis.
    EXPECT_TRUE(richtext::fitLine(richtext::plainRuns("", kInk), width, height).runs.empty());
    EXPECT_TRUE(richtext::fitLine(richtext::plainRuns("x", kInk), 0, height).runs.empty());
}

// A car with its three labels and the two components that fill them: plate writes to front and
// rear, second to boot. Nothing has started after construction, so a test can still seed the store
// before it calls w.start().
struct Plates {
    // Must stay the first member: members are initialised in declaration order, and the references
    // below are taken from it.
    vehicle_test::World w;
    eng::Object& car = w.at("Car");
    richtext::RichTextLabel& front = w.at("Car/Plates/Front").add<richtext::RichTextLabel>();
    richtext::RichTextLabel& rear = w.at("Car/Plates/Rear").add<richtext::RichTextLabel>();
    richtext::RichTextLabel& boot = w.at("Car/CarText").add<richtext::RichTextLabel>();
    game::SaveField& plate = w.at("Car/Plates").add<game::SaveField>();
    game::SaveField2& second = w.at("Car/CarText").add<game::SaveField2>();
    // Null unless the scene has fields, so tests that type something must construct with true.
    eng::InputField* plateField = nullptr;
    eng::InputField* textField = nullptr;

    // Fields only where the scene has them: the garage.
    explicit Plates(bool withFields) {
        plate.protext = &front;
        plate.protext2 = &rear;
        second.protext = &boot;
        if (withFields) {
            plateField = &w.at("Ui/Plate").add<eng::InputField>();
            textField = &w.at("Ui/Text").add<eng::InputField>();
            plate.inputText = plateField;
            second.inputText = textField;
        }
    }
    eng::PrefStore& prefs() { return w.engine().prefs(); }
};

TEST(CarTexts, LabelsShowTheSavedTextsAndTheFieldIsLeftAloneOutsideTheGarage) {
    Plates p(true);
    // Seeded before start(), which is when the labels pick up the saved texts. The tags check that
    // a player's own text is shown letter by letter and not made bold.
    p.prefs().setString("tutorialTextKeyName", "<b>06 XY 1</b>");
    p.prefs().setString("tutorialTextKeyName2", "Ekip 7");
    p.plateField->text = "typed before";
    p.w.start();
    EXPECT_EQ(p.plate.tutorialText, "<b>06 XY 1</b>");
    for (auto* label : {&p.front, &p.rear}) {
        EXPECT_EQ(joinedText(label->shown().runs), "<b>06 XY 1</b>");
        EXPECT_FALSE(label->shown().runs[0].bold);
    }
    EXPECT_EQ(joinedText(p.boot.shown().runs), "Ekip 7");
    EXPECT_EQ(p.plateField->text, "typed before");  // this scene is not the garage
}

// With nothing stored, the labels must cope with an empty text and with components that have no
// input field.
TEST(CarTexts, AFreshStoreShowsEmptyLabels) {
    Plates p(false);
    p.w.start();
    EXPECT_TRUE(p.front.shown().runs.empty());
    EXPECT_TRUE(p.boot.shown().runs.empty());
    // The labels still get their pictures, so a later text shows without a new set-up.
    EXPECT_NE(p.w.engine().textures().find(p.front.pictureName()), nullptr);
}

TEST(CarTexts, TheSecondTextIsStoredExactlyAsTypedAndFree) {
    Plates p(true);
    p.prefs().setInt("coin", 700);
    p.w.start();
    // Leading spaces, an open tag, a tab and an invalid byte. The store must keep all of it, while
    // the label shows the singleLine form: the tab becomes a space and the bad byte goes, leaving
    // two spaces after the name.
    const std::string typed = "  <color=#ff0000>Şef\t\xff ";
    p.textField->text = typed;
    p.second.SaveThis();
    EXPECT_EQ(p.prefs().getString("tutorialTextKeyName2"), typed);
    EXPECT_EQ(p.second.tutorialText, typed);
    EXPECT_EQ(joinedText(p.boot.shown().runs), richtext::singleLine(typed));
    EXPECT_EQ(p.prefs().getInt("coin"), 700);
}

TEST(CarTexts, AnOverLongPlateStaysWithinItsPicture) {
    Plates p(true);
    p.w.start();
    p.plateField->text = std::string(5000, 'W');
    // Called directly and not through plakaDegis, so no coins are needed.
    p.plate.SaveThis();
    const eng::TextureData* picture = p.w.engine().textures().find(p.front.pictureName());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(p.front.shown().cut);
    // The fitted width is in the picture's pixels, so it can be compared with the picture's width.
    EXPECT_LE(p.front.shown().width, float(picture->width));
    EXPECT_EQ(p.prefs().getString("tutorialTextKeyName").size(), 5000u);  // stored as typed
}

// Adds what the paid button touches. The Plates base is built first, so w is ready for the
// initialisers here.
struct PaidPlate : Plates {
    eng::Object& notEnough = w.hidden("Ui/NotEnough");
    eng::SoundSource& click = w.sound("Ui/Click");
    eng::SoundSource& buzzer = w.sound("Ui/Buzzer");
    eng::Label& coins = w.at("Ui/Coins").add<eng::Label>();
    int coinScore = 0;

    PaidPlate() : Plates(true) {}
    // One press of the button. The balance lives in the store; coinScore and the coins label are
    // copies that plakaDegis must keep in step with it.
    void apply() { game::plakaDegis(prefs(), {&plate, &click, &notEnough, &buzzer, &coinScore, &coins}); }
};

TEST(CarTexts, ThePlateCostsFiveHundredOnEveryPress) {
    struct Case {
        int balance, presses, left;
        bool applied;
        const char* label;
    };
    // A balance of exactly 500 is enough. With 1200 the presses leave 700, then 200, and the third
    // is refused, yet applied is true because the first press already stored the text.
    const Case cases[] = {
        {499, 1, 499, false, "499"},
        {500, 1, 0, true, "0"},
        {1000, 2, 0, true, "0"},        // the same text twice costs twice
        {1200, 3, 200, true, "200"},    // the third press is short
        {123456, 1, 122956, true, "122,956"},
    };
    // A new world for each case, so no sound, panel or balance carries over from the one before.
    for (const Case& c : cases) {
        PaidPlate p;
        p.prefs().setString("tutorialTextKeyName", "OLD");
        p.prefs().setInt("coin", c.balance);
        p.w.start();
        p.plateField->text = "34 NEW 1";
        for (int i = 0; i < c.presses; ++i) p.apply();
        SCOPED_TRACE(c.balance);
        EXPECT_EQ(p.prefs().getInt("coin"), c.left);
        EXPECT_EQ(p.coinScore, c.left);
        EXPECT_EQ(p.coins.text, c.label);
        EXPECT_EQ(p.prefs().getString("tutorialTextKeyName"), c.applied ? "34 NEW 1" : "OLD");
        EXPECT_EQ(joinedText(p.front.shown().runs), c.applied ? "34 NEW 1" : "OLD");
        EXPECT_EQ(joinedText(p.rear.shown().runs), c.applied ? "34 NEW 1" : "OLD");
        // True when some press could not be paid: 1200 - 1500 is -300. In that case the click of
        // the paid presses and the buzzer of the refused one are both playing at the end.
        const bool wasShort = c.balance - 500 * c.presses < 0;
        EXPECT_EQ(p.notEnough.activeSelf(), wasShort);
        EXPECT_EQ(p.buzzer.isPlaying(), wasShort);
        EXPECT_EQ(p.click.isPlaying(), c.applied);
    }
}

}  // namespace
