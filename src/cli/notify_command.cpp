/*
 * Parses the notify-port arguments, checks the port and code, and passes them to
 * sendPortNotification, which lives in the socket under the settings folder; the exit status is 0
 * when the window takes the notification, 1 when it does not, and 2 for wrong arguments.
 */
#include "cli/notify_command.h"

#include <cstdio>
#include <cstdlib>

#include "storage/settings.h"

namespace cli {

int runNotifyPort(std::span<const std::string> args)
{
    // Help is recognised only as the first argument; after a valid PORT, "-h" counts as the CODE
    // and fails to parse.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::puts("Usage: tavrin notify-port PORT CODE\n"
                  "Tells the running window about port PORT: CODE 0x7FFFFFA1 borrows the port (the window\n"
                  "disconnects), 0x7FFFFFA2 resets the unit and then borrows it, 0x7FFFFFA4 gives it back.\n"
                  "Exit status 0 once the window has taken the notification (it answers so), 1 when no\n"
                  "window runs or it did not take it.");
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "tavrin notify-port: expects PORT and CODE (see --help)\n");
        return 2;
    }
    char* end = nullptr;
    // The port is read in decimal only, so "0x10" fails the end check while "010" is port 10.
    const long port = std::strtol(args[0].c_str(), &end, 10);
    const bool portOk = *end == '\0' && port >= 0 && port <= 255;
    // Base 0 accepts 0x hex, a leading-0 octal or decimal, so "0x7FFFFFA1" parses; the same end
    // pointer is reused after the port has already been judged.
    const unsigned long code = std::strtoul(args[1].c_str(), &end, 0);
    // The empty check is needed because strtoul on "" leaves end at the terminator and returns 0.
    if (!portOk || *end != '\0' || args[1].empty()) {
        std::fprintf(stderr, "tavrin notify-port: PORT is 0 to 255 and CODE a number such as 0x7FFFFFA1\n");
        return 2;
    }
    std::string error;
    if (!sendPortNotification(storage::notifySocketPath(storage::settingsPaths().folder), int(port), unsigned(code),
                              error)) {
        std::fprintf(stderr, "tavrin notify-port: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace cli
