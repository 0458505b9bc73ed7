/*
 * Exercises the lookup of web links by a "group.name" setting in links.json, and the opening of
 * what it finds. The lookup cases write a file to a temporary directory and compare both the
 * returned link and the logged diagnostic. The opening test gives the engine an opener that only
 * records links, so no browser is involved. The last test takes the setting names from
 * default-constructed menu objects and looks them up in the shipped file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "game/flow/Garage.h"
#include "game/flow/Genel.h"
#include "game/flow/Links.h"
#include "tests/engine/EngineTestKit.h"

namespace {

// The temporary stream closes at the end of the statement, so the text is written out before a
// lookup reads it.
void writeLinks(const testkit::TempDir& dir, const std::string& text) { std::ofstream(dir.file("links.json")) << text; }

struct LookupCase {
    const char* what;
    std::optional<std::string> file;  // nullopt: no links.json at all
    const char* setting;
    const char* url;                  // "" when nothing may be opened
    const char* diagnostic;           // a fragment of the expected diagnostic, or ""
};

TEST(LinkSettings, FindsTheEntryOrExplainsWhyNot) {
    const std::string good = R"({"menu": {"rate": "https://devriye.example/rate"}, "game": {"rate": 5}})";
    // 1e400 is beyond the largest double, about 1.8e308, and the 300000 nested lists must end in a
    // diagnostic at the depth limit. Both files also hold or ask for menu.rate, and the result
    // must be empty: one bad value rejects the file.
    const std::vector<LookupCase> cases = {
        {"an entry", good, "menu.rate", "https://devriye.example/rate", ""},
        {"no file", std::nullopt, "menu.rate", "", "cannot be read"},
        {"broken JSON", "{\"menu\": {", "menu.rate", "", "not valid JSON"},
        {"a number beyond a double", R"({"menu": {"rate": "https://devriye.example/rate", "x": 1e400}})", "menu.rate",
         "", "1e400"},
        {"lists nested thousands deep", R"({"menu": {"rate": )" + std::string(300000, '[') + std::string(300000, ']') + "}}",
         "menu.rate", "", "deeper than 256"},
        {"a list instead of groups", "[1, 2]", "menu.rate", "", "no group 'menu'"},
        {"unknown group", good, "shop.rate", "", "no group 'shop'"},
        {"unknown entry", good, "menu.social", "", "no such entry"},
        {"not a text", good, "game.rate", "", "not a text"},
        {"empty text", R"({"menu": {"rate": ""}})", "menu.rate", "", "empty"},
        {"no group in the name", good, "rate", "", "group.name"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        if (c.file) writeLinks(dir, *c.file);
        // A fresh capture for each case keeps one case's diagnostics out of the next.
        eng::LogCapture log;
        EXPECT_EQ(game::linkSetting(dir.path(), c.setting), c.url);
        // An empty fragment means the lookup must succeed silently, so any logged line fails the
        // case.
        if (*c.diagnostic) EXPECT_TRUE(log.contains(c.diagnostic)) << (log.lines().empty() ? "" : log.lines()[0]);
        else EXPECT_TRUE(log.lines().empty());
    }
}

TEST(LinkSettings, OpensOnlyWebLinks) {
    testkit::TempDir dir;
    writeLinks(dir, R"({"menu": {"rate": "https://devriye.example/rate", "store": "file:///etc/passwd"}})");
    eng::TypeRegistry types;
    eng::Engine engine(types, std::make_unique<eng::MemoryPrefStore>(), dir.path());
    std::vector<std::string> opened;
    engine.setLinkOpener([&](const std::string& url) { opened.push_back(url); });
    eng::LogCapture log;

    // The first entry exists but is a file link, the second does not exist; neither may reach the
    // opener.
    game::openLinkSetting(engine, "menu.store");
    game::openLinkSetting(engine, "menu.missing");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.contains("not http or https"));

    game::openLinkSetting(engine, "menu.rate");
    EXPECT_EQ(opened, std::vector<std::string>{"https://devriye.example/rate"});
}

// The shipped settings: every link a button names exists, and the pairs the game's buttons share
// or keep apart are as the menus expect.
TEST(LinkSettings, ShippedFileServesEveryButton) {
    const game::Garage menu;
    const game::Genel gameplay;
    const std::string dir = DEVRIYE_CONTENT_DIR;
    eng::LogCapture log;
    // rfind from position 0 can match only at the very start, so a result of 0 means the link
    // begins with https; an empty link fails.
    for (const std::string& setting : {menu.storeLink, menu.rateLink, menu.promotedLink, menu.socialLink,
                                       gameplay.storeLink, gameplay.rateLink, gameplay.promotedLink})
        EXPECT_EQ(game::linkSetting(dir, setting).rfind("https://", 0), 0u) << setting;
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(game::linkSetting(dir, menu.promotedLink), game::linkSetting(dir, gameplay.promotedLink));
    EXPECT_EQ(game::linkSetting(dir, menu.storeLink), game::linkSetting(dir, gameplay.storeLink));
    EXPECT_NE(game::linkSetting(dir, menu.rateLink), game::linkSetting(dir, gameplay.rateLink));
}

}  // namespace
