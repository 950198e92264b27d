/*
 * Keeps the program's remembered settings and its last parameter set in two files. readSettings
 * and writeSettings map a Settings onto keys of section "BASIC" of an IniFile. formatDefaultIni
 * and parseDefaultIni turn the parameter bytes into the text of "default.ini" and back.
 * loadSettings reads both files at start-up and normalises the set. saveSettings reloads
 * "application.ini" before writing over it, so keys it does not own survive, and replaces
 * "default.ini" atomically. Stored paths pass through encodePath on writing and decodePath on
 * reading.
 */
#include "storage/settings.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lang/langtext.h"
#include "storage/atomicfile.h"
#include "storage/pathcodec.h"
#include "storage/readfile.h"

namespace storage {
namespace {

// Used here only in the notification socket's file name, giving "tavrin-109.sock" or
// "notify-109.sock".
constexpr int kProgramVersion = 109;
// The size limit handed to readWholeFile for "default.ini": 1 << 20, that is 1048576 bytes.
constexpr std::size_t kMaxDefaultIniBytes = 1 << 20;

// Zero-padded to two digits: n = 3 gives "MenuHistory03", n = 12 gives "MenuHistory12".
std::string historyKey(int n)
{
    char key[24];
    std::snprintf(key, sizeof key, "MenuHistory%02i", n);
    return key;
}

// The fallback also passes through decodePath, so it must be given in its stored, encoded form.
std::string readPath(const IniFile& ini, std::string_view key, std::string_view fallback)
{
    return decodePath(ini.readString(kSettingsSection, key, fallback));
}

}  // namespace

SettingsPaths settingsPathsIn(const std::filesystem::path& folder)
{
    return {folder, folder / "application.ini", folder / "default.ini"};
}

// A folder that cannot be created is ignored here. An empty folder skips creation, and the paths
// become bare file names in the current directory.
SettingsPaths settingsPaths()
{
    const std::filesystem::path folder = settingsFolderPath();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    return settingsPathsIn(folder);
}

// Only Czech is remapped, to 3; every other index is stored as it is, and languageFromCode accepts
// back only 0, 1 and 3.
int languageCode(int languageIndex) { return languageIndex == lang::Czech ? 3 : languageIndex; }

int languageFromCode(int code)
{
    switch (code) {
    case 0:
        return lang::English;
    case 1:
        return lang::German;
    case 3:
        return lang::Czech;
    default:
        return -1;
    }
}

// Returns the old flag and clears it, so only the first call after a new installation returns
// true.
bool endNewInstallation(Settings& settings)
{
    const bool wasNew = settings.newInstall;
    settings.newInstall = false;
    return wasNew;
}

void readSettings(const IniFile& ini, Settings& settings, std::span<const ScreenRect> screens)
{
    const auto section = kSettingsSection;
    ScreenRect& window = settings.window;
    window.left = ini.readInteger(section, "Left", window.left);
    window.top = ini.readInteger(section, "Top", window.top);
    window.height = ini.readInteger(section, "Height", window.height);
    window.width = ini.readInteger(section, "Width", window.width);
    // The four values are read over the current placement and only then fitted, so a missing key
    // keeps the current value.
    window = fitWindowOntoScreens(window, screens);

    // A missing key gives 0 (automatic search), not what settings held before.
    settings.comPort = ini.readInteger(section, "ComPort", 0);
    settings.comPortAuto = ini.readInteger(section, "ComPortAuto", 0);
    // A missing key defaults to the current language's code, and an unknown code such as 2 maps to
    // -1; in both cases the language stays unchanged.
    const int language = languageFromCode(ini.readInteger(section, "Language", languageCode(lang::currentLanguage())));
    if (language >= 0)
        lang::setCurrentLanguage(language);
    settings.updateNumber = ini.readInteger(section, "UpdateNumber", -1);

    // Kept in its stored form because it also serves as the encoded fallback for "IniFileDir".
    const std::string file = ini.readString(section, "File", "");
    settings.file = decodePath(file);
    settings.iniFileDir = readPath(ini, "IniFileDir", file);
    // A file without this key counts as a new installation.
    settings.newInstall = ini.readInteger(section, "NEWINSTAL", 1) != 0;
    settings.monitorPlayer = ini.readInteger(section, "MONITORPLAYER", 0) != 0;
    settings.zoom = ini.readInteger(section, "Zoom", 0);
    settings.referenceCurve = ini.readInteger(section, "ReferenceCurve", 0);
    settings.referenceFile = readPath(ini, "ReferenceFile", "");

    // Entry 0 is kept even when empty; reading stops at the first empty key after it. For example
    // "a", "b" and a missing key 02 give two entries.
    std::vector<std::string> entries;
    for (int n = 0; n < FileHistory::kMaxEntries; ++n) {
        std::string entry = readPath(ini, historyKey(n), "");
        if (entry.empty() && n > 0)
            break;
        entries.push_back(std::move(entry));
    }
    settings.history.assign(std::move(entries));
}

void writeSettings(IniFile& ini, const Settings& settings)
{
    const auto section = kSettingsSection;
    ini.writeInteger(section, "Left", settings.window.left);
    ini.writeInteger(section, "Top", settings.window.top);
    ini.writeInteger(section, "Height", settings.window.height);
    ini.writeInteger(section, "Width", settings.window.width);
    ini.writeInteger(section, "ComPort", settings.comPort);
    ini.writeInteger(section, "ComPortAuto", settings.comPortAuto);
    ini.writeInteger(section, "Language", languageCode(lang::currentLanguage()));
    ini.writeInteger(section, "UpdateNumber", settings.updateNumber);
    ini.writeString(section, "File", encodePath(settings.file));
    ini.writeString(section, "IniFileDir", encodePath(settings.iniFileDir));
    ini.writeInteger(section, "NEWINSTAL", settings.newInstall ? 1 : 0);
    ini.writeInteger(section, "MONITORPLAYER", settings.monitorPlayer ? 1 : 0);
    ini.writeInteger(section, "Zoom", settings.zoom);
    ini.writeInteger(section, "ReferenceCurve", settings.referenceCurve);
    ini.writeString(section, "ReferenceFile", encodePath(settings.referenceFile));
    const int count = settings.history.count();
    for (int n = 0; n < FileHistory::kMaxEntries; ++n) {
        // Keys beyond the count go, or a removed entry would come back at the next start.
        if (n < count)
            ini.writeString(section, historyKey(n), encodePath(settings.history.entry(n)));
        else
            ini.removeKey(section, historyKey(n));
    }
}

// Each byte takes at least five columns plus a space (7 becomes "    7 "). CR LF follows every
// tenth byte, and one more is added, so a count that is a multiple of ten ends in two line breaks.
std::string formatDefaultIni(const params::ParameterSet& set)
{
    std::string out;
    for (int i = 0; i < params::kParameterCount; ++i) {
        char value[16];
        std::snprintf(value, sizeof value, "%5u ", unsigned(set[i]));
        out += value;
        if (i % 10 == 9)
            out += "\r\n";
    }
    out += "\r\n";
    return out;
}

int parseDefaultIni(std::string_view text, params::ParameterSet& set)
{
    // As scanf's "%u": white space, an optional sign, decimal digits; the byte takes the
    // low 8 bits, so only the value modulo 256 matters.
    std::size_t pos = 0;
    int count = 0;
    for (; count < params::kParameterCount; ++count) {
        while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
            ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            negative = text[pos++] == '-';
        // A sign without a digit after it also ends the reading, with the sign already consumed.
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            break;
        unsigned value = 0;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
            value = (value * 10 + unsigned(text[pos] - '0')) % 256;
        // A negative number wraps: "-1" gives 255, and "-0" gives 0 through the final modulo.
        set[count] = std::uint8_t(negative ? (256 - value) % 256 : value);
    }
    return count;
}

// A missing "application.ini" leaves settings as they were, apart from the fixed key defaults.
// "default.ini" is applied only when it could be read. The set is normalised in every case.
void loadSettings(const SettingsPaths& paths, Settings& settings, params::ParameterSet& set,
                  std::span<const ScreenRect> screens)
{
    IniFile ini;
    ini.load(paths.applicationIni);
    readSettings(ini, settings, screens);
    std::string text;
    if (readWholeFile(paths.defaultIni, kMaxDefaultIniBytes, text))
        parseDefaultIni(text, set);
    params::normalize(set);
}

SaveResult saveSettings(const SettingsPaths& paths, const Settings& settings, const params::ParameterSet& set)
{
    // The file is read again first, so keys that others wrote since survive.
    // A file that exists but cannot be read is not replaced, so nothing of it is lost.
    IniFile ini;
    std::error_code ignored;
    const bool readable = ini.load(paths.applicationIni) || !std::filesystem::exists(paths.applicationIni, ignored);
    writeSettings(ini, settings);
    SaveResult result;
    // The two files are written independently, so "default.ini" is still rewritten when
    // "application.ini" is left alone.
    result.applicationIni = readable && ini.save(paths.applicationIni);
    result.defaultIni = writeFileAtomically(paths.defaultIni, formatDefaultIni(set));
    return result;
}

std::filesystem::path notifySocketPath(const std::filesystem::path& settingsFolder)
{
    // An empty XDG_RUNTIME_DIR counts as unset and falls back to the settings folder.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::filesystem::path(runtime) / ("tavrin-" + std::to_string(kProgramVersion) + ".sock");
    return settingsFolder / ("notify-" + std::to_string(kProgramVersion) + ".sock");
}

}  // namespace storage
