/*
 * Holds two fixed tables of ten pull-over dialogues, one English and one Turkish, and hands them
 * out by reference. The tables are constants that last as long as the program, so callers may keep
 * the reference.
 */
#include "game/traffic/PulloverRows.h"

namespace game {

namespace {

// Lines used by several rows are named once, so an edit here changes all of those rows.
constexpr const char* kHelloEn = "Hello, I'm officer. Please show your driving licence.";
constexpr const char* kShowDocumentsEn = "Hi, show your documents!";
constexpr const char* kShowLicenceEn = "Show your driving licence please.";
constexpr const char* kSureEn = "Sure officer";

// Rows 1, 5 and 10 show no card and leave its three texts empty.
constexpr PulloverRows kEnglish{{
    {kHelloEn, "I forgot to take my documents. Forgive me.", false, "", "", ""},
    {kShowDocumentsEn, kSureEn, true, "New York", "26", "15.09.2025"},
    {kShowLicenceEn, kSureEn, true, "Arizona", "35", "08.02.2021"},
    {kHelloEn, kSureEn, true, "Chicago", "45", "11.07.2022"},
    {"Show your documents please.", "My dad is very rich man. You don't want to lose your job right?", false, "", "",
     ""},
    {kShowDocumentsEn, kSureEn, true, "Teksas", "39", "25.02.2012"},
    {kShowLicenceEn, kSureEn, true, "Alabama", "19", "10.10.2022"},
    {kShowLicenceEn, kSureEn, true, "Washington", "30", "02.12.2026"},
    {kShowDocumentsEn, kSureEn, true, "Utah", "28", "24.05.2027"},
    {kHelloEn, "Get the f*** out!", false, "", "", ""},
}};

constexpr const char* kEhliyetRuhsat = "Ehliyet ruhsat lütfen!";
constexpr const char* kIyiGunler = "İyi günler, ehliyetinizi görebilir miyim?";
constexpr const char* kBuyrun = "Tabi ki buyrun";

// Not a row-by-row translation of the English table: row 3 has a card there and none here. The
// officer's line, the answer and the card must therefore come from the same table.
constexpr PulloverRows kTurkish{{
    {kEhliyetRuhsat, "Ehliyetimi almayı unutmuşum. Bu seferlik affedin memurum.", false, "", "", ""},
    {"Merhaba, sürücü belgenizi görebilir miyim?", kBuyrun, true, "İstanbul", "34", "15.09.2020"},
    {"İyi yolculuklar, ehliyetinizi görebilir miyim lütfen?",
     "Benim babam holding sahibi. İşini kaybetmek istemezsin değil mi?", false, "", "", ""},
    {kEhliyetRuhsat, kBuyrun, true, "Ankara", "21", "30.03.2022"},
    {kEhliyetRuhsat, kBuyrun, true, "Samsun", "29", "05.02.2023"},
    {kIyiGunler, kBuyrun, true, "İzmir", "25", "15.09.2026"},
    {kIyiGunler, kBuyrun, true, "Konya", "47", "12.12.2020"},
    {"İyi yolculuklar, ehliyetinizi görebilir miyim?", kBuyrun, true, "İstanbul", "32", "03.01.2024"},
    {"İyi günler, ehliyetinizi görebilir miyim lütfen?", "Göremezsin!", false, "", "", ""},
    {kEhliyetRuhsat, kBuyrun, true, "Antalya", "56", "25.10.2016"},
}};

}  // namespace

// Row 1 is at index 0, and index 9 is the last valid one.
const PulloverRows& englishPulloverRows() { return kEnglish; }
const PulloverRows& turkishPulloverRows() { return kTurkish; }

}  // namespace game
