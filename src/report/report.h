#pragma once
// The report for support: one plain UTF-8 text a user can send to the maker's support,
// telling what the program, the system, the serial ports, the port map, the remembered
// unit, the last connection and the program's own files looked like. The user's home
// folder is written as "~". The whole report stays within kReportLimit: every part has
// a limit of its own and is cut there with a marker.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "link/portmap.h"

namespace report {

constexpr std::size_t kReportLimit = 256 * 1024;

// One part of the report; a longer text is cut at `limit` bytes (its start kept, or
// its end for the logs, whose newest lines count).
struct Part {
    std::string title;
    std::string text;
    std::size_t limit;
    bool keepEnd = false;
};

// The parts under their titles, each within its limit, the whole within `limit`.
std::string compose(const std::vector<Part>& parts, std::size_t limit = kReportLimit);
// `text` with every occurrence of the folder `home` written as "~".
std::string homeAsTilde(std::string text, const std::string& home);
// The user's home folder as the system names it; empty when unknown.
std::string homeFolder();

// What the caller knows that no file tells.
struct Facts {
    std::string program;   // version and build
    std::string toolkit;   // "Qt 6.4.2"; empty: none
    int language = 0;      // 0 English, 1 German, 2 Czech
    devlink::DeviceFolders folders;
    std::filesystem::path settingsFolder;  // application.ini and the port map
    std::filesystem::path backupFolder;    // the backups of units
    std::filesystem::path errorLog;
    std::string unit;  // the unit of the last connection (identity and version); empty: none
    // The link log's recent lines: the last port search, the last job, the last monitor exchanges.
    std::array<std::vector<std::string>, 3> linkLines;
    std::string home;  // written as "~"; empty: homeFolder()
};

// Gathers the rest (ports, files) and writes the report. Reads the system's device
// folders: run it off the window's thread.
std::string buildReport(const Facts& facts);

// The system seam (report_posix.cpp / report_win.cpp).
std::string systemText();  // the operating system, its version and the machine
// Every serial port with its device, driver, USB adapter and the user's access to it,
// then the user's groups where they decide the access.
std::string portsText(const devlink::DeviceFolders& folders);

}  // namespace report
