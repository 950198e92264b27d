// tavrin-chaos: the randomized whole-program run (see driver.h). scripts/chaos builds and
// runs it.

#include <QApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "driver.h"

namespace {

const char* const kHelp =
    "Usage: tavrin-chaos [--seed N] [--steps N | --minutes M] [--protocol P] [--baud B] [--work DIR]\n"
    "Drives the window offscreen with random user and world actions against the simulated\n"
    "unit and checks the invariants after every step. The same seed gives the same actions.\n";

}  // namespace

int main(int argc, char** argv)
{
    // Keeps any platform the caller set, and otherwise runs offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The update check never leaves this machine.
    qputenv("TAVRIN_UPDATE_BASE", "http://127.0.0.1:9");
    std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the file-size limit fails instead
    chaos::RunOptions options;
    // The default seed is taken from the clock, kept below a million.
    options.seed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000;
    options.simProgram = TAVRIN_SIM_PROGRAM;
    options.sourceDir = TAVRIN_SOURCE_DIR;
    // Each process gets its own work folder, named after its process id.
    options.work = "/tmp/tavrin-chaos-" + std::to_string(::getpid());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option except the help takes a value, which is the next argument, or null when the
        // option comes last.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!v) {
            std::fprintf(stderr, "tavrin-chaos: %s needs a value\n", a.c_str());
            // A missing value or an unknown option exits with 2, the code for a run that could not
            // start.
            return 2;
        }
        ++i;
        if (a == "--seed")
            options.seed = std::strtoull(v, nullptr, 10);
        else if (a == "--steps")
            options.steps = std::atol(v);
        else if (a == "--minutes")
            options.minutes = std::atof(v);
        else if (a == "--protocol")
            options.protocol = v;
        else if (a == "--baud")
            options.baud = std::atoi(v);
        else if (a == "--work")
            options.work = v;
        else if (a == "--sim")
            options.simProgram = v;
        else {
            std::fprintf(stderr, "tavrin-chaos: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (options.steps <= 0 && options.minutes <= 0)
        options.steps = 200;
    // Created after the environment is set, so the platform choice and the update address are
    // already in place.
    QApplication application(argc, argv);
    chaos::Driver driver(options);
    return driver.run();
}
