/*
 * Builds the plain-text support report. buildReport gathers titled parts: program facts, the
 * system and serial-port text from the platform file, the port map, the remembered unit, three
 * link logs, the error log, the settings file and the backup list. Titles and texts then have the
 * home folder replaced by ~. compose cuts each part to its own byte limit, keeping the start, or
 * the end for logs. It then cuts the whole so that head plus body stays within kReportLimit. Files
 * of unbounded size are read only from their tail, so a large log never has to be read whole.
 */
#include "report/report.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "link/framecodec.h"
#include "storage/inifile.h"
#include "util/pathtext.h"

namespace report {
namespace {

namespace fs = std::filesystem;

// Limits of the parts; with the titles and the header they stay well inside kReportLimit.
constexpr std::size_t kSmallPart = 4 * 1024;
constexpr std::size_t kPortsPart = 32 * 1024;
constexpr std::size_t kPortMapPart = 16 * 1024;
constexpr std::size_t kLinkLogPart = 40 * 1024;  // each of the three
constexpr std::size_t kErrorLogPart = 32 * 1024;
constexpr std::size_t kSettingsPart = 24 * 1024;
constexpr std::size_t kBackupsPart = 16 * 1024;

// A cut never splits a UTF-8 character.
std::size_t characterStart(const std::string& text, std::size_t at)
{
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the character. An
    // index of 0, or one at or past the end, is returned as it is.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

std::string cut(const std::string& text, std::size_t limit, bool keepEnd)
{
    if (text.size() <= limit)
        return text;
    // The number in the marker is the excess over the limit. Example: a 5000-byte text with limit
    // 4096 gets "[... 904 bytes left out here ...]", and the kept text gets the limit minus the
    // marker's length.
    const std::string marker = "[... " + std::to_string(text.size() - limit) + " bytes left out here ...]\n";
    // With a limit no larger than the marker, room is 0 and the result is the marker alone.
    const std::size_t room = limit > marker.size() ? limit - marker.size() : 0;
    if (keepEnd) {
        // Moving back to a character start keeps up to three extra bytes of the tail. For a kept
        // start, the same move drops up to three bytes instead.
        const std::size_t from = characterStart(text, text.size() - room);
        return marker + text.substr(from);
    }
    return text.substr(0, characterStart(text, room)) + marker;
}

// At most the last `limit` bytes of a file, however large it is.
std::string fileTail(const fs::path& path, std::size_t limit, bool* found)
{
    std::ifstream in(path, std::ios::binary);
    *found = bool(in);
    if (!in)
        return {};
    // Only the last `limit` bytes are read, whatever the size. gcount shrinks the string if fewer
    // bytes arrive.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff from = size > std::streamoff(limit) ? size - std::streamoff(limit) : 0;
    in.seekg(from);
    std::string text(static_cast<std::size_t>(size - from), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // When the start was skipped, the partial first line is dropped as well and counted in the
    // marker. Example: from 1000 with a 40-byte partial line, newline included, reports 1040 bytes
    // left out.
    if (from > 0) {
        // Begin with a whole line, and say that the file is longer.
        const std::size_t newline = text.find('\n');
        text = "[... the first " + std::to_string(from + std::streamoff(newline == std::string::npos ? 0 : newline + 1)) +
               " bytes of the file left out ...]\n" + (newline == std::string::npos ? text : text.substr(newline + 1));
    }
    return text;
}

std::string localTime(std::time_t t)
{
    std::tm local{};
    // The time is formatted in the local time zone as year-month-day hours:minutes:seconds.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::time_t fileTime(const fs::path& path)
{
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return 0;
    // The file clock's epoch is implementation-defined, so the write time is shifted by the gap
    // between the two clocks' current times. An error gives 0, which localTime prints as the
    // epoch.
    return std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            written - fs::file_time_type::clock::now() + std::chrono::system_clock::now()));
}

std::string programText(const Facts& facts)
{
    static const char* const languages[] = {"English", "Deutsch", "Čeština"};
    std::ostringstream out;
    out << "Program: " << facts.program << "\n";
    out << "System: " << systemText() << "\n";
    out << "Toolkit: " << (facts.toolkit.empty() ? "none (command line)" : facts.toolkit) << "\n";
    // A language number outside 0..2 is written as English instead of indexing past the array.
    out << "Language: " << languages[facts.language >= 0 && facts.language <= 2 ? facts.language : 0] << "\n";
    out << "Settings folder: " << util::pathText(facts.settingsFolder) << "\n";
    out << "Port numbers: " << devlink::portSourceText() << "\n";
    return out.str();
}

// The port map's entries, and which of them keep a USB adapter's number.
std::string portMapText(const devlink::DeviceFolders& folders)
{
    std::error_code error;
    // An empty path, or one that is not a folder, is reported in a single line.
    if (folders.portMap.empty() || !fs::is_directory(folders.portMap, error))
        return "no port map (" + util::pathText(folders.portMap) + ")\n";
    std::vector<std::string> lines;
    // An iterator error yields no entries. Each symlink shows its target and whether that target
    // exists, since fs::exists follows the link. A target under serial/by-id or serial/by-path is
    // marked as kept.
    for (const fs::directory_entry& entry : fs::directory_iterator(folders.portMap, error)) {
        const std::string name = util::pathText(entry.path().filename());
        std::string line = name;
        if (entry.is_symlink(error)) {
            const fs::path target = fs::read_symlink(entry.path(), error);
            const std::string targetText = util::pathText(target);
            line += " -> " + targetText;
            line += fs::exists(entry.path(), error) ? "  (present)" : "  (absent)";
            if (targetText.find("/serial/by-id/") != std::string::npos ||
                targetText.find("/serial/by-path/") != std::string::npos)
                line += "  an adapter it keeps";
        } else {
            line += "  (not a link)";
        }
        lines.push_back(line);
    }
    // Sorting makes the output independent of directory order.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text.empty() ? "the port map is empty\n" : text;
}

std::string rememberedUnitText(const fs::path& settingsFolder)
{
    storage::IniFile ini;
    if (!ini.load(settingsFolder / "application.ini"))
        return "no settings file\n";
    // A missing entry reads as 0, and port 0 means no remembered unit.
    const int port = ini.readInteger("LASTUNIT", "Port", 0);
    if (port == 0)
        return "none\n";
    const int protocol = ini.readInteger("LASTUNIT", "Protocol", 0);
    return "COM" + std::to_string(port) + ", protocol " + devlink::protocolName(protocol) + ", " +
           std::to_string(ini.readInteger("LASTUNIT", "Baud", 0)) + " Bd\n";
}

std::string linesText(const std::vector<std::string>& lines, const char* none)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text.empty() ? std::string(none) + "\n" : text;
}

std::string settingsText(const fs::path& settingsFolder)
{
    bool found = false;
    // fileTail keeps up to twice the part's limit from the file's end. compose later cuts that to
    // kSettingsPart, keeping its start.
    std::string text = fileTail(settingsFolder / "application.ini", kSettingsPart * 2, &found);
    return found ? text : "no settings file (" + util::pathText(settingsFolder / "application.ini") + ")\n";
}

std::string backupsText(const fs::path& folder)
{
    std::error_code error;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            names.push_back(util::pathText(entry.path().filename()));
    if (names.empty())
        return "no backups (" + util::pathText(folder) + ")\n";
    std::sort(names.rbegin(), names.rend());  // newest first: the names begin with the date
    std::string text = util::pathText(folder) + ", " + std::to_string(names.size()) + " files, newest first:\n";
    for (const std::string& name : names)
        text += localTime(fileTime(folder / name)) + "  " + name + "\n";
    return text;
}

}  // namespace

std::string compose(const std::vector<Part>& parts, std::size_t limit)
{
    std::string text;
    for (const Part& part : parts) {
        // Each part gets a title line and its text cut to its own limit, ended with a newline,
        // followed by an empty line.
        text += "== " + part.title + " ==\n";
        std::string body = cut(part.text, part.limit, part.keepEnd);
        if (!body.empty() && body.back() != '\n')
            body += '\n';
        text += body + "\n";
    }
    // The joined text is cut keeping its start, so when the whole is too long the later parts lose
    // out first.
    return cut(text, limit, false);
}

std::string homeAsTilde(std::string text, const std::string& home)
{
    std::string folder = home;
    // Trailing separators are removed while more than one character remains, so "/home/u/" is
    // matched as "/home/u".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    if (folder.size() < 2)
        return text;  // "/" or nothing: every path would lose its root
    // The search resumes one past each hit. After a replacement that position is just behind the
    // "~", so nothing is matched twice.
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
        // Only the folder itself, not a longer name that begins like it.
        const std::size_t end = at + folder.size();
        // Example: with home /home/u, "/home/u/x" becomes "~/x", but "/home/user" is kept because
        // an s follows.
        if (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                  text[end] == '-' || text[end] == '.'))
            continue;
        text.replace(at, folder.size(), "~");
    }
    return text;
}

std::string homeFolder()
{
#ifdef _WIN32
    // An unset variable gives an empty string, which homeAsTilde leaves unapplied.
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return home ? home : "";
}

std::string buildReport(const Facts& facts)
{
    std::ostringstream head;
    head << "Report for support of the TAVRIN-X configuration program, made " << localTime(std::time(nullptr))
         << ".\nThe home folder is written as ~. The report is at most " << kReportLimit / 1024
         << " KiB: each part has a limit of its own and is cut there with a marker \"[... bytes left out ...]\".\n";
    std::vector<Part> parts{
        {"Program and system", programText(facts), kSmallPart},
        {"Serial ports", portsText(facts.folders), kPortsPart},
        {"Port map", portMapText(facts.folders), kPortMapPart},
        {"Remembered unit", rememberedUnitText(facts.settingsFolder), kSmallPart},
        {"Unit of the last connection", facts.unit.empty() ? "no unit connected\n" : facts.unit, kSmallPart},
        {"Link log: the last port search", linesText(facts.linkLines[0], "no search"), kLinkLogPart, true},
        {"Link log: the last job", linesText(facts.linkLines[1], "no job"), kLinkLogPart, true},
        {"Link log: the last monitor exchanges", linesText(facts.linkLines[2], "none"), kLinkLogPart, true},
    };
    bool found = false;
    // The error log keeps its newest lines. An existing but empty file is reported as empty, and a
    // missing one as absent.
    std::string errors = fileTail(facts.errorLog, kErrorLogPart * 2, &found);
    parts.push_back({"Error log (" + util::pathText(facts.errorLog) + ")",
                     found ? (errors.empty() ? "empty\n" : errors) : "no error log\n", kErrorLogPart, true});
    parts.push_back({"Settings file", settingsText(facts.settingsFolder), kSettingsPart});
    parts.push_back({"Backups of units", backupsText(facts.backupFolder), kBackupsPart});
    // A home given in facts takes precedence over the environment.
    const std::string home = facts.home.empty() ? homeFolder() : facts.home;
    for (Part& part : parts) {
        part.title = homeAsTilde(part.title, home);
        part.text = homeAsTilde(part.text, home);
    }
    // The body gets kReportLimit minus the head and the joining newline. The head is measured
    // before the home replacement, which can only shorten it, so the total stays within
    // kReportLimit.
    return homeAsTilde(head.str(), home) + "\n" + compose(parts, kReportLimit - head.str().size() - 1);
}

}  // namespace report
