/*
 * Checks how an update offer is chosen from an XML patch description. chooseUpdate reads only this
 * program's product element and keeps recommendations whose date range covers the build date. It
 * takes the highest update number among them and picks texts by language with English as fallback.
 * shouldOffer, downloadNote and installationInFolder are checked for whether an offer is repeated,
 * which download note is shown and how the installation kind is told apart. Every description
 * built here puts a foreign product first, so reading the wrong element shows up as 99 being
 * chosen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lang/langtext.h"
#include "update/patchdescription.h"

namespace {

// Opening tag of this program's product element, told apart from others by its class and key.
const std::string kProduct = "<product class=\"TAVRIN\" key=\"109\">";

// One recommendation element with the given attributes and inner content; an empty content gives
// an element with no texts.
std::string recommendation(const std::string& attributes, const std::string& content = "")
{
    return "<recommendation " + attributes + ">" + content + "</recommendation>\n";
}

std::string description(const std::string& body)
{
    // The foreign product's recommendation 99 comes first and would outrank every number used here
    // if it leaked in.
    return "<?xml version=\"1.0\"?>\n<patches>\n<product class=\"OTHER\" key=\"109\">" +
           recommendation("update_number=\"99\"", "<english>other</english>") + "</product>\n" + kProduct + "\n" +
           body + "</product>\n</patches>\n";
}

// Gives the chosen update number, or -1 when there is no offer, so -1 stays distinct from the 0
// given for a missing number.
int chosenNumber(const std::string& body, const char* compileDate = "2021_04_18")
{
    const auto offer = update::chooseUpdate(description(body), compileDate, lang::English);
    return offer ? offer->number : -1;
}

TEST(UpdateChoice, PicksTheHighestApplicableRecommendationByBuildDate)
{
    // A recommendation applies when its from-date is at or before the build date and its to-date
    // is after it. A missing or empty date takes a default that covers every build. So a range
    // starting after the build is skipped, letting 3 win over 5. An unreadable or overflowing
    // number counts as 0, and an unclosed element is ignored.
    struct Case {
        const char* name;
        std::string body;
        int expected;  // -1: no offer
    } cases[] = {
        {"later recommendation starts after this build",
         recommendation("update_number=\"3\" from=\"2020_01_01\" to=\"2022_01_01\"") +
             recommendation("update_number=\"5\" from=\"2021_05_01\" to=\"9999_99_99\""),
         3},
        {"no dates applies to every build", recommendation("update_number=\"7\""), 7},
        {"empty dates take the defaults", recommendation("update_number=\"8\" from=\"\" to=\"\""), 8},
        {"to-date is exclusive", recommendation("update_number=\"4\" to=\"2021_04_18\""), -1},
        {"from-date is inclusive", recommendation("update_number=\"4\" from=\"2021_04_18\""), 4},
        {"equal numbers: the first wins (its text)",
         recommendation("update_number=\"6\"", "<english>first</english>") +
             recommendation("update_number=\"6\"", "<english>second</english>"),
         6},
        {"missing number counts as 0", recommendation("from=\"2000_01_01\""), 0},
        {"unreadable or too large number counts as 0",
         recommendation("update_number=\"x1\"") + recommendation("update_number=\"99999999999\""), 0},
        {"unclosed recommendation does not count",
         recommendation("update_number=\"2\"") + "<recommendation update_number=\"9\"><english>x</english>", 2},
        {"nothing applicable", recommendation("update_number=\"2\" from=\"2030_01_01\""), -1},
        {"no recommendation at all", "", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenNumber(c.body), c.expected) << c.name;

    // Case five is the equal-number pair: the first recommendation stays chosen, so a later tie
    // never replaces it.
    const auto offer = update::chooseUpdate(description(cases[5].body), "2021_04_18", lang::English);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->description, "first");
}

// Without this program's product element there is no offer. The same holds when its element has no
// closing tag, even though it contains a recommendation.
TEST(UpdateChoice, OnlyThisProgramsProductElementIsRead)
{
    // The other product's recommendation 99 must not leak in; without our element there is nothing.
    EXPECT_FALSE(update::chooseUpdate("<product class=\"OTHER\" key=\"109\">" + recommendation("update_number=\"1\"") +
                                          "</product>",
                                      "2021_04_18", lang::English));
    EXPECT_FALSE(update::chooseUpdate(kProduct + recommendation("update_number=\"1\""), "2021_04_18", lang::English))
        << "product without its end";
    EXPECT_EQ(chosenNumber(recommendation("update_number=\"1\"")), 1);
}

TEST(UpdateChoice, TextsFollowTheLanguageWithEnglishAsFallback)
{
    // German has no element of its own, so it falls back to English. Czech takes its own text and
    // its own web address, while the download address is shared.
    const std::string both = recommendation(
        "update_number=\"4\"",
        "<english>New version</english><czech>Nová verze</czech><web>https://e.example/en</web>"
        "<web_cz>https://e.example/cz</web_cz><download>https://e.example/setup.exe</download>");
    const auto english = update::chooseUpdate(description(both), "2021_04_18", lang::English);
    const auto german = update::chooseUpdate(description(both), "2021_04_18", lang::German);
    const auto czech = update::chooseUpdate(description(both), "2021_04_18", lang::Czech);
    ASSERT_TRUE(english && german && czech);
    EXPECT_EQ(english->description, "New version");
    EXPECT_EQ(german->description, "New version");
    EXPECT_EQ(czech->description, "Nová verze");
    EXPECT_EQ(english->webAddress, "https://e.example/en");
    EXPECT_EQ(czech->webAddress, "https://e.example/cz");
    EXPECT_EQ(czech->downloadAddress, "https://e.example/setup.exe");

    // For Czech, each missing Czech element falls back to the English one; a missing download
    // stays empty.
    const auto englishOnly = update::chooseUpdate(
        description(recommendation("update_number=\"4\"", "<english>Only English</english><web>w</web>")),
        "2021_04_18", lang::Czech);
    ASSERT_TRUE(englishOnly);
    EXPECT_EQ(englishOnly->description, "Only English");
    EXPECT_EQ(englishOnly->webAddress, "w");
    EXPECT_EQ(englishOnly->downloadAddress, "");

    // A recommendation with no text gets a generated description made from the product class, key
    // and update number, here 12.
    const auto none = update::chooseUpdate(description(recommendation("update_number=\"12\"")), "2021_04_18",
                                           lang::English);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->description, "Korvelan patch TAVRIN Key=109 Ver=12");
    EXPECT_FALSE(none->richText);

    // Text that opens with an RTF header is flagged as rich text.
    const auto rich = update::chooseUpdate(
        description(recommendation("update_number=\"1\"", "<english>{\\rtf1\\ansi hello}</english>")), "2021_04_18",
        lang::English);
    ASSERT_TRUE(rich);
    EXPECT_TRUE(rich->richText);
}

TEST(UpdateChoice, LongAddressesAreCut)
{
    // An address of 418 characters is cut to its first 249.
    const std::string longAddress = "https://e.example/" + std::string(400, 'a');
    const auto offer = update::chooseUpdate(
        description(recommendation("update_number=\"1\"",
                                   "<download>" + longAddress + "</download>")),
        "2021_04_18", lang::English);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->downloadAddress, longAddress.substr(0, 249));
}

TEST(UpdateChoice, DeclinedUpdatesAreNotOfferedAgainButNewerOnesAre)
{
    // An offer is withheld only when its number equals the declined one. With -1 as the declined
    // number, 3 is offered; after 3 is declined, 4 is still offered.
    update::UpdateOffer offer;
    offer.number = 3;
    EXPECT_FALSE(update::shouldOffer(offer, 3));
    EXPECT_TRUE(update::shouldOffer(offer, -1));
    offer.number = 4;
    EXPECT_TRUE(update::shouldOffer(offer, 3));
}

TEST(UpdateChoice, DownloadNoteFollowsTheInstallation)
{
    using update::Installation;
    // A portable program gets the installer note only when the download is an installer; otherwise
    // it is told to put the file in place by hand. An installed program's note ignores the
    // download's file type. The note's pick returns the text for the given language.
    const struct {
        const char* address;
        Installation installation;
        lang::Language language;
        const char* note;
    } cases[] = {
        // The portable program: the installer when the download is one, else the file by hand.
        {"https://e.example/tavrin_setup_110.exe", Installation::Portable, lang::English,
         "After downloading run new installer."},
        {"https://e.example/tavrin_110.zip", Installation::Portable, lang::Czech,
         "Po stažení novou verzi uložte do vhodné lokace namísto stávající verze."},
        // An installed program is never told to put a program file in its place.
        {"https://e.example/tavrin_110.zip", Installation::WindowsInstaller, lang::English,
         "After downloading run new installer."},
        {"https://e.example/tavrin_110.zip", Installation::DebianPackage, lang::English,
         "After downloading install the new package."},
        {"https://e.example/tavrin_setup_110.exe", Installation::DebianPackage, lang::German,
         "Nach dem Herunterladen das neue Paket installieren."},
        {"https://e.example/tavrin_110.deb", Installation::DebianPackage, lang::Czech,
         "Po stažení nainstalujte nový balíček."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update::downloadNote(c.address, c.installation).pick(c.language), c.note) << c.address;
}

TEST(UpdateChoice, TheInstallerIsKnownByTheUninstallerBesideTheProgram)
{
    // The folder is cleared first so a left-over uninstaller cannot decide the result. An empty
    // folder counts as Portable, and an uninstall.exe beside the program counts as
    // WindowsInstaller.
    const auto folder = std::filesystem::path(::testing::TempDir()) / "tavrin-installation";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(update::installationInFolder(folder), update::Installation::Portable);
    std::ofstream(folder / "uninstall.exe") << "MZ";
    EXPECT_EQ(update::installationInFolder(folder), update::Installation::WindowsInstaller);
    std::filesystem::remove_all(folder);
}

}  // namespace
