/*
 * Checks the storage layer through its public functions: the profile-file reader and writer, the
 * escaping of paths into plain ASCII, the recent-file history, the numeric default.ini layout,
 * loading and saving settings under a redirected configuration folder, and fitting a saved window
 * onto the current screens. The SettingsStore fixture points XDG_CONFIG_HOME at a temporary folder
 * for each test. Afterwards it puts the old value and the program-wide language back, so tests
 * that write application.ini or switch the language do not leak into one another. The XDG and
 * exe-folder tests set environment variables through a scoped helper in the same way.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lang/langtext.h"
#include "params/parameterset.h"
#include "storage/filehistory.h"
#include "storage/inifile.h"
#include "storage/pathcodec.h"
#include "storage/settings.h"
#include "storage/windowfit.h"
#include "support/filebytes.h"
#include "support/tempdir.h"

namespace {

using storage::FileHistory;
using storage::IniFile;
using storage::ScreenRect;

// Restores the program-wide language after a test changed it.
class LanguageGuard {
public:
    // Captures the language at construction so the destructor can restore it even when an
    // assertion ends the test early.
    LanguageGuard() : saved_(lang::currentLanguage()) {}
    ~LanguageGuard() { lang::setCurrentLanguage(saved_); }

private:
    int saved_;
};

// ---- profile files ----

TEST(IniFile, ProfileSemantics)
{
    IniFile ini;
    // CRLF text with a comment, a blank line, a line without '=', a key repeated within [basic]
    // and a second section spelled [BASIC]. The reads below show that lookups ignore case and that
    // the first match wins.
    ini.parse("; comment\r\n[Other]\r\nLeft=5\r\n\r\n[basic]\r\n  left = 12 \r\nQUOTED=\"  x  \"\r\n"
              "left=99\r\nnoequals\r\n[BASIC]\r\nTop=7\r\n");
    EXPECT_EQ(ini.readInteger("BASIC", "Left", -1), 12);       // section and key in any case, first wins
    EXPECT_EQ(ini.readString("BASIC", "quoted", ""), "  x  ");  // one pair of quotes goes
    EXPECT_EQ(ini.readInteger("Other", "left", -1), 5);
    EXPECT_EQ(ini.readInteger("BASIC", "Missing", 42), 42);

    // Rewriting an existing key changes only the first matching line. It keeps that line's leading
    // spaces and key spelling but drops the space after '=', as the expected text shows.
    ini.writeInteger("BASIC", "LEFT", 13);
    // A key missing from an existing section is appended after that section's last line (after
    // noequals here), not at the end of the file.
    ini.writeInteger("BASIC", "Width", 800);
    // A new section is added at the end after a blank line, and the line break inside the value
    // becomes a space so the pair stays on one line.
    ini.writeString("New", "File", "a\nb");
    EXPECT_EQ(ini.text(),
              "; comment\r\n[Other]\r\nLeft=5\r\n\r\n[basic]\r\n  left =13\r\nQUOTED=\"  x  \"\r\n"
              "left=99\r\nnoequals\r\nWidth=800\r\n[BASIC]\r\nTop=7\r\n\r\n[New]\r\nFile=a b\r\n");
    // The section and key are given in a different case than in the file, so removal matches
    // without regard to case, like the readers.
    ini.removeKey("basic", "QUOTED");
    EXPECT_FALSE(ini.value("BASIC", "Quoted"));
}

TEST(IniFile, Integers)
{
    // Each text is read with the fallback 7, so 7 on the right means the text was refused: empty,
    // trailing junk, a lone or doubled sign, inner spaces, or a decimal value past the 32-bit
    // signed range. Hexadecimal is accepted after '$' or '0x' and a leading zero still means
    // decimal. 0xFFFFFFFF wraps to -1, while decimal 2147483648 is refused.
    const std::pair<const char*, int> cases[] = {
        {"17", 17},   {"-1", -1},     {"+3", 3},       {"$1F", 31},         {"0x10", 16},
        {"010", 10},  {"", 7},        {"12abc", 7},    {"abc", 7},          {"-", 7},
        {"--1", 7},   {"2147483647", 2147483647},      {"2147483648", 7},   {"0xFFFFFFFF", -1},
        {"1 2", 7},   {"99999999999999999999999", 7},
    };
    for (const auto& [text, expected] : cases) {
        IniFile ini;
        // Each case gets a fresh IniFile so no key from an earlier case can answer.
        ini.parse(std::string("[BASIC]\nKey=") + text + "\n");
        EXPECT_EQ(ini.readInteger("BASIC", "Key", 7), expected) << text;
    }
}

// ---- path encoding ----

TEST(PathCodec, Encoding)
{
    // Characters outside ASCII become \x and four uppercase hex digits of their UTF-16 code. Each
    // backslash of the path is doubled, so a literal \x in a name cannot be taken for an escape.
    EXPECT_EQ(storage::encodePath("/home/jan/zapalování/č.ign"), "/home/jan/zapalov\\x00E1n\\x00ED/\\x010D.ign");
    EXPECT_EQ(storage::encodePath("C:\\motor\\a.ign"), "C:\\\\motor\\\\a.ign");
    // Decoding also accepts lowercase hex digits.
    EXPECT_EQ(storage::decodePath("/home/jan/\\x010d.ign"), "/home/jan/č.ign");
}

TEST(PathCodec, EveryPathComesBackUnchanged)
{
    // The paths stress the escaping with several awkward forms. They include an empty path,
    // control characters, backslash runs, quotes and edge spaces that the profile file would trim
    // or strip, bytes that are not valid UTF-8, and plain paths that could be misread as already
    // encoded.
    const std::string paths[] = {
        "",
        "/home/jan/č.ign",
        "C:\\Users\\Jan\\bike.ign",
        "\\\\server\\share\\bike.ign",
        "/tmp/a\\b\\\\c",
        "/tmp/line\nbreak.ign",
        " leading and trailing ",
        "\"quoted\"",
        "/tmp/🏍.ign",            // outside the basic plane: a surrogate pair
        "/tmp/\xff\xfe-not-utf8",  // Linux paths need not be UTF-8
        "/tmp/\xc3",
        "\\folder\\bike.ign",      // would look like "\\\\server" once doubled
        "\\\\\\x",
        "C:č.ign",                // would look like "C:\\x010D"
        "C:\\\\x",
        "🏍",
    };
    for (const std::string& path : paths) {
        const std::string stored = storage::encodePath(path);
        // Encoded text must hold only printable ASCII, so it fits on one line of the profile file
        // whatever the code page.
        for (unsigned char c : stored)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not plain ASCII: " << stored;
        EXPECT_EQ(storage::decodePath(stored), path) << stored;

        // Also through the profile file, which trims values and drops quotes.
        IniFile ini;
        // The round trip through IniFile text shows that encoding protects leading and trailing
        // spaces and quotes from the trimming and unquoting done on reading.
        ini.writeString("BASIC", "File", stored);
        IniFile reread;
        reread.parse(ini.text());
        EXPECT_EQ(storage::decodePath(reread.readString("BASIC", "File", "")), path) << stored;
    }
}

TEST(PathCodec, HandWrittenPlainPathsAreTakenLiterally)
{
    // Text written without encoding must still come back. Drive and share paths with single
    // backslashes, including one followed by x and digits, are returned as written, while doubled
    // backslashes and escapes in text read as encoded are decoded. The last two rows accept an
    // escape with fewer than four digits and drop a lone trailing backslash.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Users\\jan\\bike.ign", "C:\\Users\\jan\\bike.ign"},
        {"d:\\x0041", "d:\\x0041"},
        {"\\\\server\\share\\a.ign", "\\\\server\\share\\a.ign"},
        {"C:\\Motor\\\xe8.ign", "C:\\Motor\\è.ign"},    // a Latin-1 byte of an older file
        {"C:\\\\Motor", "C:\\Motor"},                   // encoded: the doubled backslash
        {"\\\\\\\\server", "\\\\server"},
        {"\\x0041\\x00e9", "Aé"},
        {"\\x41", "A"},                                 // fewer than four digits
        {"tail\\", "tail"},
    };
    for (const auto& [stored, path] : cases)
        EXPECT_EQ(storage::decodePath(stored), path) << stored;
}

// ---- file history ----

std::vector<std::string> entriesOf(const FileHistory& history) { return history.entries(); }

TEST(FileHistory, OrderAndLimit)
{
    FileHistory history;
    history.add("/a/one.ign");
    history.add("/a/two.ign");
    // Adding a path already present moves it to the front instead of storing it twice.
    history.add("/a/one.ign");
    EXPECT_EQ(entriesOf(history), (std::vector<std::string>{"/a/one.ign", "/a/two.ign"}));

    // Eleven more adds push the list past its limit of ten: the newest becomes entry 0 and the
    // oldest fall off the end.
    for (int i = 0; i < 11; ++i)
        history.add("/f/" + std::to_string(i) + ".ign");
    ASSERT_EQ(history.count(), 10);
    EXPECT_EQ(history.entry(0), "/f/10.ign");
    EXPECT_EQ(history.entry(9), "/f/1.ign");  // 0 and the older ones fell off

    // Menu item n shows entry n, starting from entry 1, with the number n and the file name
    // without folder or extension. Entry n here is file 10 - n, so item 1 reads "1 9".
    const auto items = history.menuItems();
    for (int n = 1; n <= 9; ++n) {
        EXPECT_TRUE(items[std::size_t(n - 1)].visible);
        EXPECT_EQ(items[std::size_t(n - 1)].caption, std::to_string(n) + " " + std::to_string(10 - n));
    }
    EXPECT_TRUE(history.separatorVisible());

    // Removing an entry closes the gap, so /f/4.ign moves up to index 5. With nine entries left
    // the ninth menu item has no entry to show and is hidden.
    history.remove("/f/5.ign");
    EXPECT_EQ(history.count(), 9);
    EXPECT_EQ(history.entry(5), "/f/4.ign");
    EXPECT_FALSE(history.menuItems()[8].visible);
}

TEST(FileHistory, NewFileAndEmptyEntries)
{
    FileHistory history;
    // A single empty entry stands for an unsaved new file, and with nothing behind it no separator
    // is shown.
    history.assign({""});
    EXPECT_FALSE(history.separatorVisible());
    history.add("/a/one.ign");  // the empty entry 0 goes
    EXPECT_EQ(entriesOf(history), (std::vector<std::string>{"/a/one.ign"}));
    history.add("");  // New: the previous file becomes entry 1
    // A second empty add leaves the list unchanged, so an empty entry 0 is not duplicated either.
    history.add("");
    EXPECT_EQ(entriesOf(history), (std::vector<std::string>{"", "/a/one.ign"}));
    EXPECT_TRUE(history.separatorVisible());
    // The first menu item shows entry 1 with the number 1, so entry 0 does not appear in the menu.
    EXPECT_EQ(history.menuItems()[0].caption, "1 one");
}

TEST(FileHistory, Captions)
{
    FileHistory history;
    // Captions handle several name shapes. They drop the folder for either slash style, remove
    // only the last extension, keep a name whole when it has no extension or a dot only in its
    // folder, and cut the name to 126 characters after the index prefix.
    history.assign({"C:\\bikes\\ktm.v2.ign", "/home/jan/yamaha.ign", "plain", "/dir.x/noext",
                     "/" + std::string(200, 'z') + ".ign"});
    EXPECT_EQ(history.caption(0), "0 ktm.v2");
    EXPECT_EQ(history.caption(1), "1 yamaha");
    EXPECT_EQ(history.caption(2), "2 plain");
    EXPECT_EQ(history.caption(3), "3 noext");
    EXPECT_EQ(history.caption(4), "4 " + std::string(126, 'z'));
}

// ---- default.ini ----

TEST(DefaultIni, LayoutAndPartialFiles)
{
    params::ParameterSet set;
    // Fills every parameter with i * 3 cut to a byte, so the values run 0, 3, 6 and wrap past 255
    // in the later fields.
    for (int i = 0; i < params::kParameterCount; ++i)
        set[i] = std::uint8_t(i * 3);
    const std::string text = storage::formatDefaultIni(set);
    // Each value is right-aligned in a five-wide field followed by a space, ten to a CRLF line,
    // and the text ends with an empty line.
    EXPECT_TRUE(text.starts_with("    0     3     6     9    12    15    18    21    24    27 \r\n   30 "));
    EXPECT_TRUE(text.ends_with("  297 \r\n\r\n") || text.ends_with("   41 \r\n\r\n"));
    params::ParameterSet read;
    // parseDefaultIni returns how many numbers it read, here all 100, and reading back gives the
    // same set.
    EXPECT_EQ(storage::parseDefaultIni(text, read), 100);
    EXPECT_EQ(read, set);

    std::string thirty;
    // Thirty numbers, 200 to 229, ten to a line, make a file shorter than the parameter set.
    for (int i = 0; i < 30; ++i)
        thirty += std::to_string(200 + i) + (i % 10 == 9 ? "\n" : " ");
    params::ParameterSet partial;
    // Parameters the file does not reach must keep their previous value, so they are prefilled
    // with 9 to show it.
    partial.bytes.fill(9);
    EXPECT_EQ(storage::parseDefaultIni(thirty, partial), 30);
    for (int i = 0; i < params::kParameterCount; ++i)
        EXPECT_EQ(partial[i], i < 30 ? 200 + i : 9) << i;

    params::ParameterSet odd;
    // Tabs and spaces both separate, and a leading sign is allowed. 300 keeps its low byte 44 (300
    // - 256) and -1 becomes 255. "8x" still yields 8 and counts toward the 4, after which nothing
    // more is read.
    EXPECT_EQ(storage::parseDefaultIni("  300\t-1 +7 8x 9", odd), 4);
    EXPECT_EQ(odd[0], 44);   // low 8 bits
    EXPECT_EQ(odd[1], 255);
    EXPECT_EQ(odd[2], 7);
    EXPECT_EQ(odd[3], 8);
    EXPECT_EQ(odd[4], 0);    // "x" ended the reading
}

// ---- the store ----

class SettingsStore : public ::testing::Test {
protected:
    // Saves any existing XDG_CONFIG_HOME before pointing it at the temporary folder, so TearDown
    // can restore it or remove it.
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        savedConfig_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    }
    void TearDown() override
    {
        if (savedConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // Members are built before SetUp and destroyed after TearDown, so the temporary configuration
    // folder exists for the whole test.
    TempDir dir_;
    LanguageGuard language_;
    std::optional<std::string> savedConfig_;
};

TEST_F(SettingsStore, FolderIsCreatedAndDefaultsApplyWithoutFiles)
{
    // settingsPaths both names the folder below the configuration home and creates it.
    const storage::SettingsPaths paths = storage::settingsPaths();
    EXPECT_EQ(paths.folder, dir_.path() / "config" / "Korvelan" / "Tavrin" / "109");
    EXPECT_TRUE(std::filesystem::is_directory(paths.folder));
    EXPECT_EQ(paths.applicationIni, paths.folder / "application.ini");

    // Without application.ini, loadSettings must leave the window, the language and the parameter
    // set as they were and give the other fields their defaults. German is set first so that any
    // change of language would show.
    lang::setCurrentLanguage(lang::German);
    storage::Settings settings;
    settings.window = {10, 20, 1127, 1020};
    params::ParameterSet set;
    // Bike is set to 0 before the presets are applied, and the result is kept as what loading
    // without default.ini must leave.
    set[params::idx::Bike] = 0;
    params::applyPresetDefaults(set);
    const params::ParameterSet defaults = set;
    storage::loadSettings(paths, settings, set, {});
    EXPECT_EQ(settings.window, (ScreenRect{10, 20, 1127, 1020}));
    EXPECT_EQ(settings.comPort, 0);
    EXPECT_EQ(settings.updateNumber, -1);
    EXPECT_TRUE(settings.newInstall);
    EXPECT_FALSE(settings.monitorPlayer);
    // An absent history loads as a single empty entry, the unsaved new file.
    EXPECT_EQ(settings.history.entries(), std::vector<std::string>{""});
    EXPECT_EQ(lang::currentLanguage(), lang::German);
    EXPECT_EQ(set, defaults);
}

TEST_F(SettingsStore, TestFlagsFileLiesInTheConfigurationFolder)
{
    // The test-flags file sits directly in the configuration home, one level above the settings
    // folder.
    EXPECT_EQ(storage::testFlagsFilePath(), dir_.path() / "config" / "test_dorvik.txt");
}

TEST_F(SettingsStore, SaveAndLoadKeepOtherSectionsAndForgetRemovedEntries)
{
    const storage::SettingsPaths paths = storage::settingsPaths();
    // The old file has another section, an unknown key and a history key beyond the saved history.
    // Saving must keep the first two and drop the stale entry.
    std::ofstream(paths.applicationIni) << "[Link]\nBaud=57600\n[BASIC]\nmenuhistory05=/stale.ign\nOwn=1\n";

    lang::setCurrentLanguage(lang::Czech);
    storage::Settings saved;
    // The window lies left of the only screen passed on loading, so loading has to move it back.
    saved.window = {-1800, 40, 1000, 700};
    saved.comPort = 5;
    saved.comPortAuto = 3;
    saved.updateNumber = 12;
    saved.file = "/home/jan/č/ktm.ign";
    saved.iniFileDir = "/home/jan/č";
    saved.newInstall = false;
    saved.monitorPlayer = true;
    saved.history.assign({"/home/jan/č/ktm.ign", "/b.ign", "/c.ign"});
    params::ParameterSet set;
    params::applyPresetDefaults(set);
    set[params::idx::BaseAdvance] = 33;
    ASSERT_TRUE(storage::saveSettings(paths, saved, set).ok());

    const std::string text = fileBytes(paths.applicationIni);
    EXPECT_NE(text.find("[Link]\r\nBaud=57600\r\n"), std::string::npos);
    EXPECT_NE(text.find("Own=1\r\n"), std::string::npos);
    // Czech is stored under the language code 3.
    EXPECT_NE(text.find("Language=3\r\n"), std::string::npos);
    // The file name is stored through encodePath, so its non-ASCII character appears as an escape.
    EXPECT_NE(text.find("File=/home/jan/\\x010D/ktm.ign\r\n"), std::string::npos);
    EXPECT_EQ(text.find("stale"), std::string::npos);

    lang::setCurrentLanguage(lang::English);
    storage::Settings loaded;
    params::ParameterSet loadedSet;
    // loadSettings takes the current screens so the saved window can be fitted onto them.
    const ScreenRect screens[] = {{0, 0, 1920, 1080}};
    storage::loadSettings(paths, loaded, loadedSet, screens);
    EXPECT_EQ(lang::currentLanguage(), lang::Czech);
    EXPECT_EQ(loaded.window, (ScreenRect{0, 40, 1000, 700}));  // its monitor on the left is gone
    EXPECT_EQ(loaded.comPort, 5);
    EXPECT_EQ(loaded.comPortAuto, 3);
    EXPECT_EQ(loaded.updateNumber, 12);
    EXPECT_EQ(loaded.file, saved.file);
    EXPECT_EQ(loaded.iniFileDir, saved.iniFileDir);
    EXPECT_FALSE(loaded.newInstall);
    EXPECT_TRUE(loaded.monitorPlayer);
    EXPECT_EQ(loaded.history.entries(), saved.history.entries());
    EXPECT_EQ(loadedSet[params::idx::BaseAdvance], 33);

    // Fewer entries later: the keys of the removed ones go too.
    saved.history.remove("/c.ign");
    // Saving a shorter history must delete the keys of the entries beyond it; otherwise loading
    // would bring the third entry back.
    ASSERT_TRUE(storage::saveSettings(paths, saved, set).ok());
    storage::loadSettings(paths, loaded, loadedSet, {});
    EXPECT_EQ(loaded.history.count(), 2);
}

TEST_F(SettingsStore, LanguageCodes)
{
    const storage::SettingsPaths paths = storage::settingsPaths();
    // stored is the Language value in the file, before the language set first and after the one
    // expected after loading. 0 and 1 select English and German, 3 selects Czech, and 2 or -1
    // leave the current language unchanged.
    const struct {
        int stored;
        int before;
        int after;
    } cases[] = {
        {0, lang::German, lang::English}, {1, lang::English, lang::German}, {3, lang::English, lang::Czech},
        {2, lang::German, lang::German},  {2, lang::Czech, lang::Czech},    {-1, lang::German, lang::German},
    };
    for (const auto& c : cases) {
        // Each case overwrites application.ini with only a Language key.
        std::ofstream(paths.applicationIni) << "[BASIC]\nLanguage=" << c.stored << "\n";
        lang::setCurrentLanguage(c.before);
        storage::Settings settings;
        params::ParameterSet set;
        storage::loadSettings(paths, settings, set, {});
        EXPECT_EQ(lang::currentLanguage(), c.after) << "stored " << c.stored;
    }
    EXPECT_EQ(storage::languageCode(lang::Czech), 3);
}

TEST_F(SettingsStore, HistoryStopsAtTheFirstEmptyEntryAfterTheFirst)
{
    const storage::SettingsPaths paths = storage::settingsPaths();
    // MenuHistory00 is empty, 01 and 02 are set, 03 is missing and 04 is set. The empty entry 0 is
    // kept, reading stops at the missing 03, so /e.ign is not loaded, and File holds a plain
    // Windows path that is read literally.
    std::ofstream(paths.applicationIni) << "[BASIC]\nFile=C:\\Motor\\a.ign\nMenuHistory00=\nMenuHistory01=/b.ign\n"
                                           "MenuHistory02=C:\\Motor\\c.ign\nMenuHistory04=/e.ign\n";
    storage::Settings settings;
    params::ParameterSet set;
    storage::loadSettings(paths, settings, set, {});
    EXPECT_EQ(settings.history.entries(), (std::vector<std::string>{"", "/b.ign", "C:\\Motor\\c.ign"}));
    EXPECT_EQ(settings.file, "C:\\Motor\\a.ign");
    EXPECT_EQ(settings.iniFileDir, "C:\\Motor\\a.ign");  // defaults to "File"
}

TEST_F(SettingsStore, DefaultIniWithThirtyNumbersIsNormalised)
{
    const storage::SettingsPaths paths = storage::settingsPaths();
    std::string thirty;
    // Thirty values of 1 in the five-wide layout, fewer than the full set.
    for (int i = 0; i < 30; ++i)
        thirty += "    1 ";
    std::ofstream(paths.defaultIni) << thirty;
    params::ParameterSet set;
    // The presets are applied first so the parameters beyond the thirtieth have known values that
    // must stay.
    params::applyPresetDefaults(set);
    storage::Settings settings;
    storage::loadSettings(paths, settings, set, {});
    EXPECT_EQ(set[params::idx::BaseAdvance], 1);
    EXPECT_EQ(set[params::idx::HardLimiterA], 10);   // raised to its range
    EXPECT_EQ(set[params::idx::SyncPolarity], 1);
    EXPECT_EQ(set[params::idx::SpeedA], 10);         // beyond the 30th: the defaults stay
    EXPECT_EQ(set[params::idx::TestSpeed], 50);
}

// ---- window fitting ----

TEST(WindowFit, OntoTheScreensThatExist)
{
    const ScreenRect twoScreens[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const ScreenRect leftOnly[] = {{0, 0, 1920, 1080}};
    // A window no screen contains moves onto the screen it overflows least, keeping its size
    // unless that exceeds the screen. At 1800 with width 400 it overflows the first screen by 280
    // and the second by 120, so it moves to 1920. At 1720 both overflows are 200 and the first
    // screen wins: 1920 - 400 = 1520. The bottom case gives 1080 - 600 = 480, and the huge left
    // still lands at 1920 - 1000 = 920.
    const struct {
        ScreenRect window;
        std::span<const ScreenRect> screens;
        ScreenRect expected;
    } cases[] = {
        {{100, 100, 800, 600}, twoScreens, {100, 100, 800, 600}},       // inside: unchanged
        {{2000, 100, 800, 600}, twoScreens, {2000, 100, 800, 600}},     // on the second screen
        {{2000, 100, 800, 600}, leftOnly, {1120, 100, 800, 600}},       // that screen is gone
        {{1800, 100, 400, 300}, twoScreens, {1920, 100, 400, 300}},     // straddling: the lesser overflow
        {{1720, 100, 400, 300}, twoScreens, {1520, 100, 400, 300}},     // the first of equals
        {{-50, -20, 2500, 1200}, leftOnly, {0, 0, 1920, 1080}},         // too large: cut to the screen
        {{100, 1000, 800, 600}, leftOnly, {100, 480, 800, 600}},
        {{-300, -200, 800, 600}, leftOnly, {0, 0, 800, 600}},
        {{2147483000, 0, 1000, 100}, leftOnly, {920, 0, 1000, 100}},    // absurd values from a hand-edited file
        {{100, 100, 800, 600}, {}, {100, 100, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storage::fitWindowOntoScreens(c.window, c.screens), c.expected)
            << c.window.left << "," << c.window.top;
}

}  // namespace

namespace {

// Sets (or with nullptr removes) an environment variable for one scope.
class EnvironmentVariable {
public:
    // Saves the current value if any, then sets the new one or, for nullptr, removes the variable.
    EnvironmentVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restores the saved value, or removes the variable if it was not set before.
    ~EnvironmentVariable()
    {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

}  // namespace

TEST(XdgFolders, StateFolderAndNotificationSocket)
{
    {
        // When XDG_STATE_HOME is set, it is the base of the state folder.
        const EnvironmentVariable state("XDG_STATE_HOME", "/somewhere/state");
        EXPECT_EQ(storage::stateFolderPath(), std::filesystem::path("/somewhere/state/Korvelan/Tavrin/109"));
    }
    {
        // Without it the state folder falls back to .local/state under HOME.
        const EnvironmentVariable state("XDG_STATE_HOME", nullptr);
        const EnvironmentVariable home("HOME", "/home/rider");
        EXPECT_EQ(storage::stateFolderPath(), std::filesystem::path("/home/rider/.local/state/Korvelan/Tavrin/109"));
    }
    {
        const EnvironmentVariable runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        // The notification socket goes in XDG_RUNTIME_DIR when that is set, and otherwise in the
        // folder passed in, under a different file name.
        EXPECT_EQ(storage::notifySocketPath("/cfg"), std::filesystem::path("/run/user/1000/tavrin-109.sock"));
    }
    {
        const EnvironmentVariable runtime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(storage::notifySocketPath("/cfg"), std::filesystem::path("/cfg/notify-109.sock"));
    }
}

// "Open from exe dir" and "Save to exe dir": a portable copy's own folder, else the user's
// data folder, made when it is missing. An installed program never writes its system
// folder, not even as root.
TEST(ExeDirFolder, APortableCopyKeepsItsFolderAnInstalledProgramUsesTheUsersFolder)
{
    TempDir dir;
    const std::filesystem::path portable = dir / "portable";
    std::filesystem::create_directories(portable);
    // A plain file, later used as a parent folder, so nothing can be created below it.
    std::ofstream(dir / "a-file") << "x";
    const std::filesystem::path data = dir / "data" / "Korvelan" / "Tavrin" / "109";
    struct Case {
        std::filesystem::path program;
        bool ownFolder;
    } cases[] = {
        {portable, true},
        {"/usr/bin", false},
        {"/opt/tavrin/bin", false},
        {dir / "a-file" / "bin", false},  // no folder there: nothing can be written
        {"", false},
    };
    for (const Case& c : cases) {
        // The data folder is removed before each case, so the existence check afterwards shows
        // that exeDirFolder created it.
        std::filesystem::remove_all(dir / "data");
        const std::filesystem::path chosen = storage::exeDirFolder(c.program, data);
        // Only the portable folder is returned as it is. Every other program folder, including
        // system folders, one that cannot exist and an empty path, leads to the data folder.
        EXPECT_EQ(chosen, c.ownFolder ? c.program : data) << c.program;
        EXPECT_TRUE(std::filesystem::is_directory(chosen)) << c.program;
        // No write-probe file may be left in the program folder after the choice.
        EXPECT_FALSE(std::filesystem::exists(c.program / ".tavrin-write-probe")) << c.program;
    }
}
