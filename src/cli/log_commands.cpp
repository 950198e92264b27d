// The log commands; see log_commands.h.

#include "cli/log_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "cli/log_plot.h"
#include "monitorlog/logtable.h"
#include "monitorlog/soundpart.h"
#include "params/parameterset.h"
#include "storage/atomicfile.h"
#include "storage/readfile.h"

namespace cli {
namespace {

// Exit codes shared by parse, load and runLog; they match the Exit status lines of the help text.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDamaged = 3;

constexpr const char* kHelp =
    "Usage: tavrin log show FILE.ignlog\n"
    "       tavrin log csv FILE.ignlog [-o FILE.csv]\n"
    "       tavrin log plot FILE.ignlog -o FILE.png|FILE.svg|FILE.pdf [--size WIDTHxHEIGHT]\n"
    "                       [--advance-map]\n"
    "A monitor log recorded by the window's player or by tavrin monitor --record:\n"
    "  show  the recording's date, unit, program version, duration and record counts\n"
    "  csv   one row per monitor record under a header row: time in seconds, rpm, advance,\n"
    "        highest advance allowed, basic advance, voltage, pick-up, inputs, kill switch,\n"
    "        blocking, clutch master, start limiter, limiter, gear-shift light and the curve\n"
    "        in use; '.' as the decimal point; to standard output without -o\n"
    "  plot  engine speed and advance over time on two aligned axes, the supply voltage\n"
    "        below, curve B and the limiters shaded (default size 1200x800 pixels);\n"
    "        with --advance-map the measured advance against the measured engine speed\n"
    "        as points (curve A and curve B in their own colours) over the curves the\n"
    "        unit was programmed with, from the log's parameter record\n"
    "A damaged log is read as far as it is sound; where it stops is told on standard error\n"
    "and the log itself is never written to.\n"
    "Exit status: 0 done, 1 the log or the output cannot be read or written, 2 wrong\n"
    "arguments, 3 the log is damaged and only its sound part was used.\n";

// Prints "tavrin log: message" on standard error and returns code unchanged.
int fail(const std::string& message, int code)
{
    std::fprintf(stderr, "tavrin log: %s\n", message.c_str());
    return code;
}

// The parsed command line; width and height keep the plot size defaults until --size replaces
// them.
struct LogArgs {
    std::string action, file, output;
    int width = 1200, height = 800;
    bool advanceMap = false;
};

// code is set to usage before any check, so every false return leaves 2 for runLog to return. -o
// counts as an option only for csv and plot, and --size and --advance-map only for plot; elsewhere
// they fall through to the unknown-option branch. A lone "-" counts as the file name.
bool parse(std::span<const std::string> args, LogArgs& out, int& code)
{
    code = kExitUsage;
    if (args.empty()) {
        fail("needs show, csv or plot and a FILE.ignlog (see tavrin log --help)", kExitUsage);
        return false;
    }
    out.action = args[0];
    if (out.action != "show" && out.action != "csv" && out.action != "plot") {
        fail("unknown action " + out.action + " (show, csv or plot; see tavrin log --help)", kExitUsage);
        return false;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool output = a == "-o" && out.action != "show";
        const bool size = a == "--size" && out.action == "plot";
        if (a == "--advance-map" && out.action == "plot") {
            out.advanceMap = true;
        } else if (output || size) {
            if (i + 1 >= args.size()) {
                fail(a + " needs a value", kExitUsage);
                return false;
            }
            const std::string& value = args[++i];
            if (output) {
                out.output = value;
                // continue skips the size parsing below, which applies only to --size.
                continue;
            }
            if (!parsePictureSize(value, out.width, out.height)) {
                fail(kPictureSizeError, kExitUsage);
                return false;
            }
        } else if (a.starts_with("-") && a != "-") {
            fail("unknown option " + a + " (see tavrin log --help)", kExitUsage);
            return false;
        } else if (out.file.empty()) {
            out.file = a;
        } else {
            fail("one FILE.ignlog only (see tavrin log --help)", kExitUsage);
            return false;
        }
    }
    if (out.file.empty()) {
        fail("needs a FILE.ignlog (see tavrin log --help)", kExitUsage);
        return false;
    }
    // csv may go to standard output without -o, but plot needs a file whose extension picks the
    // format.
    if (out.action == "plot" && out.output.empty()) {
        fail("plot needs -o FILE.png, FILE.svg or FILE.pdf", kExitUsage);
        return false;
    }
    return true;
}

// Reads the sound part of the log; the exit code when nothing of it can be used.
std::optional<int> load(const std::string& path, monitorlog::LogImage& log, monitorlog::SoundPart& part)
{
    std::string bytes;
    if (!storage::readWholeFile(path, monitorlog::kMaxFileBytes + 1, bytes))
        return fail(path + ": cannot be read", kExitFailed);
    part = monitorlog::readSoundPart(bytes, log);
    // A wrong device key is told apart from other damage and shows the key read from the log.
    if (part.error == monitorlog::ReadError::WrongKey)
        return fail(path + ": RS keys are not equal (" + std::to_string(log.info.deviceKey) + "!=109): " + part.why,
                    kExitFailed);
    // Refused when the part is not usable, or when it holds no record and the log is not complete;
    // a complete log with no records still passes.
    if (!part.usable() || (log.recordCount() == 0 && !part.complete()))
        return fail(path + ": not a readable monitor log: " + part.why, kExitFailed);
    // A damaged but usable log only gets a warning here; runLog turns this into exit 3 once its
    // work is done.
    if (!part.complete())
        std::fprintf(stderr, "tavrin log: warning: %s: %s\n", path.c_str(),
                     monitorlog::describeDamage(part, log.recordCount()).c_str());
    return std::nullopt;
}

// Formats with one decimal and turns any comma into a point, so 12.34 gives "12.3" whatever
// decimal mark the locale prints.
std::string fixed1(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    for (char& c : buffer)
        if (c == ',')
            c = '.';
    return buffer;
}

// Whether the log's first record of `type` holds a parameter set: a unit never holds
// 100 zero bytes (no preset, no curve points), which is what a log without one carries.
const char* settingsState(const monitorlog::LogImage& log, int type)
{
    // Only the first record of the type is judged; later ones are never looked at. A payload that
    // is not the size of a ParameterSet's bytes counts as damaged before any zero test.
    for (int k = 0; k < log.recordCount(); ++k) {
        const monitorlog::RecordView record = log.record(k);
        if (record.type != type)
            continue;
        if (record.payload.size() != params::ParameterSet{}.bytes.size())
            return "damaged";
        const bool zeros = std::all_of(record.payload.begin(), record.payload.end(), [](auto b) { return b == 0; });
        return zeros ? "not a valid set (all zero)" : "valid";
    }
    return "none";
}

void show(const std::string& path, const monitorlog::LogImage& log, const monitorlog::SoundPart& part)
{
    const monitorlog::LogSummary s = monitorlog::summarize(log);
    std::printf("file: %s\n", path.c_str());
    std::printf("date: %s\n", monitorlog::dateText(s.startTime).c_str());
    std::printf("unit: %s\n", s.unit.empty() ? "unknown" : s.unit.c_str());
    // A port of 0 prints none; the temporary string lives until the printf returns.
    std::printf("port: %s\n", s.port ? ("COM" + std::to_string(s.port)).c_str() : "none");
    std::printf("program: %s\n", s.programInfo.c_str());
    std::printf("duration: %s s\n", fixed1(s.durationSeconds).c_str());
    std::printf("records: %d (initial %d; monitor %d, parameters %d, unit parameters %d, status %d, view state %d)\n",
                s.records, s.initialRecords, s.monitor, s.parameters, s.unitParameters, s.status, s.viewState);
    // A damaged log shows the same damage text that load printed as its warning.
    std::printf("state: %s\n",
                part.complete() ? "complete" : monitorlog::describeDamage(part, log.recordCount()).c_str());
    std::printf("settings: %s\n", settingsState(log, monitorlog::Parameters));
    std::printf("unit settings: %s\n", settingsState(log, monitorlog::UnitParameters));
}

std::string plotTitle(const std::string& path, const monitorlog::LogImage& log)
{
    const monitorlog::LogSummary s = monitorlog::summarize(log);
    // The title joins the file name without its folders, the start date and the unit if known,
    // three spaces apart.
    std::string title = std::filesystem::path(path).filename().string() + "   " + monitorlog::dateText(s.startTime);
    if (!s.unit.empty())
        title += "   " + s.unit;
    return title;
}

}  // namespace

int runLog(std::span<const std::string> args)
{
    // --help anywhere in the arguments wins over every other argument, even a wrong one.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    LogArgs options;
    int code = 0;
    if (!parse(args, options, code))
        return code;
    monitorlog::LogImage log;
    monitorlog::SoundPart part;
    if (auto failed = load(options.file, log, part))
        return *failed;
    // Fixed before the action runs, so show, csv and plot all finish with 3 for a damaged log even
    // when their own output succeeded.
    const int done = part.complete() ? 0 : kExitDamaged;
    std::error_code ignored;
    // The plain comparison catches the same spelling, and equivalent catches another path to the
    // same file. Its error, as for an output that does not exist yet, counts as not the same file.
    if (options.output == options.file ||
        (!options.output.empty() && std::filesystem::equivalent(options.output, options.file, ignored)))
        return fail(options.output + ": is the log itself; it is never written to", kExitUsage);

    if (options.action == "show") {
        show(options.file, log, part);
        return done;
    }
    const auto samples = monitorlog::monitorSamples(log);
    if (options.action == "csv") {
        const std::string text = monitorlog::csvText(samples);
        // No -o or "-" sends the text to standard output; a named file goes through
        // writeFileAtomically, so a failure leaves it unchanged.
        if (options.output.empty() || options.output == "-") {
            std::fwrite(text.data(), 1, text.size(), stdout);
            return done;
        }
        if (!storage::writeFileAtomically(options.output, text))
            return fail(options.output + ": cannot be written; nothing was changed", kExitFailed);
        return done;
    }
    std::string error;
    // --advance-map selects the map writer, which also reads the log for the programmed curves;
    // either writer reports failure through error, which becomes exit 1.
    const bool written =
        options.advanceMap
            ? writeAdvanceMap(log, samples, plotTitle(options.file, log), options.output, options.width, options.height,
                              error)
            : writeLogPlot(samples, plotTitle(options.file, log), options.output, options.width, options.height, error);
    if (!written)
        return fail(error, kExitFailed);
    return done;
}

}  // namespace cli
