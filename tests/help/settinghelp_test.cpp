// The settings chapter of the user guide comes from the help table: every control's
// caption heads a section in each language, with its text and its range.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "help/settinghelp.h"
#include "support/tempdir.h"

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(SettingsChapter, GeneratorWritesASectionForEveryControlInEachLanguage)
{
    TempDir dir;
    const char* const codes[] = {"en", "de", "cs"};
    for (int language = 0; language < 3; ++language) {
        const auto out = dir / (std::string(codes[language]) + ".md");
        const std::string command =
            std::string(TAVRIN_SETTINGS_CHAPTER) + " " + codes[language] + " '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string chapter = readAll(out);
        EXPECT_EQ(chapter, help::settingsChapter(language));
        for (const help::SettingHelp& row : help::settingHelpTable()) {
            const std::string caption = help::captionText(row, language);
            ASSERT_FALSE(caption.empty()) << row.control;
            EXPECT_NE(chapter.find("### " + caption + "\n\n" + help::helpText(row, language)), std::string::npos)
                << row.control << " in " << codes[language];
        }
    }
    EXPECT_NE(std::system((std::string(TAVRIN_SETTINGS_CHAPTER) + " xx out.md 2>/dev/null").c_str()), 0);
}

TEST(SettingsChapter, RangesAndDefaultsComeFromTheNormalisationRanges)
{
    // Shown values: stored x factor + offset, grouped as the edit boxes group them.
    EXPECT_EQ(help::rangeText(params::range::StartLimiter, 0), "Range: 900 to 25 000 rpm. Default: 10 000 rpm.");
    EXPECT_EQ(help::rangeText(params::range::TachoCorrection, 1), "Bereich: -60 bis 60 %. Standard: 0 %.");
    EXPECT_EQ(help::rangeText(params::range::BaseAdvance, 2), "Rozsah: 0 až 40°. Výchozí: 10°.");
    const help::SettingHelp* limiter = help::findSettingHelp("EditHardLimiter");
    ASSERT_NE(limiter, nullptr);
    EXPECT_NE(help::helpText(*limiter, 0).find("1 000 to 25 000 rpm"), std::string::npos);
    EXPECT_EQ(help::findSettingHelp("NoSuchControl"), nullptr);
}
