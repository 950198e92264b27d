/*
 * Runs the device commands read, verify, program and monitor on the command line, without the
 * window. Each command parses its options with parseOptions, installs an InterruptGuard and opens
 * a DeviceSession. The session owns the serial link, the parameter state, a ConsoleView and the
 * workflow, and drives the workflow by sleeping and ticking every 55 ms. waitForUnit ticks until a
 * unit connects, runRequest ticks until a requested sequence ends, and resultCode turns the
 * workflow's outcome into the exit status. ConsoleView prints result messages and stores each
 * settings read as a backup, and monitor hooks every monitor block to print it and feed a
 * recording.
 */
#include "cli/device_commands.h"

#include "params/differences.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>

#include "cli/link_commands.h"
#include "cli/monitor_recording.h"
#include "cli/parameterload.h"
#include "lang/messagebox.h"
#include "link/rememberedunit.h"
#include "link/workflow.h"
#include "storage/backups.h"
#include "storage/parameterfile.h"
#include "storage/settings.h"
#include "util/pathtext.h"

namespace cli {
namespace {

constexpr int kTickMs = 55;
// This bounds runRequest's loop to 120000 / 55 = 2181 ticks, truncated, which is roughly two
// minutes of sleeping.
constexpr double kOperationSeconds = 120;  // a sequence ends by itself well before this

constexpr int kExitFailed = 1;
// Exit code 2 also stands for wrong arguments, as the common help text states, so every parse
// error returns it.
constexpr int kExitNoUnit = 2;
constexpr int kExitNoReading = 3;

// The command line's own failure texts (English; the workflow's results come with
// their own text).
namespace failure {
constexpr const char* kDisconnected = "the unit was disconnected";
constexpr const char* kInterrupted = "interrupted";
constexpr const char* kTooSlow = "the unit did not finish within ";
constexpr const char* kNothingRecorded = "no monitor block arrived; nothing was recorded";
}  // namespace failure

// The exit code of a command that ended with `outcome`.
int exitCode(devlink::WorkflowOutcome outcome)
{
    // Only WorkflowOutcome::Ok maps to 0 and only ReadForbidden gets its own code, 3. Every other
    // outcome, including ones added later, falls to the default of 1.
    switch (outcome) {
    case devlink::WorkflowOutcome::Ok: return 0;
    case devlink::WorkflowOutcome::ReadForbidden: return kExitNoReading;
    default: return kExitFailed;
    }
}

const char* const kCommonHelp =
    "  --port N         search only COM N (default: every port)\n"
    "  --timeout S      give up when no unit answers within S seconds (default 15)\n"
    "  --link-log FILE  log the line to FILE (also: environment variable TAVRIN_LINK_LOG)\n"
    "The unit's settings as read at the connection check (and before programming) are kept\n"
    "in the folder backups/ of the state folder (~/.local/state/Korvelan/Tavrin/109), the\n"
    "newest 200.\n"
    "Exit status: 0 done, 1 failed, 2 no unit found or wrong arguments, 3 the unit forbids\n"
    "reading its settings.\n";

// This flag is set by the signal handler and polled by the tick loops. InterruptGuard clears it at
// the start of each command.
std::atomic<bool> interrupted{false};

int fail(const std::string& command, const std::string& message, int code)
{
    // fail prints the message and hands the code back, so callers can write `return fail(...)`.
    std::fprintf(stderr, "tavrin %s: %s\n", command.c_str(), message.c_str());
    return code;
}

struct DeviceOptions {
    int port = 0;
    double timeout = 15;
    std::string linkLog;
    std::string output;  // read: -o
    long count = 0;      // monitor: 0 until interrupted
    double seconds = 0;  // monitor: 0 until interrupted
    std::string record;  // monitor: the log file
    bool csv = false;
    std::vector<std::string> files;
    bool allowPartial = false;  // program, verify: a file lacking setting lines is taken anyway
};

// Parses the options of the device commands (--count and --csv for the monitor, -o for
// read); false, with the message printed, on a mistake.
bool parseOptions(const std::string& command, std::span<const std::string> args, DeviceOptions& options,
                  bool monitorOptions, bool outputOption)
{
    // The --csv and --allow-partial flags are only recognised for the commands that take them.
    // Elsewhere they fall through to "unknown option". Any other argument not starting with "-" is
    // collected as a file. An option given twice keeps its last value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--csv" && monitorOptions) {
            options.csv = true;
            continue;
        }
        if (a == "--allow-partial" && (command == "program" || command == "verify")) {
            options.allowPartial = true;
            continue;
        }
        const bool takesValue = a == "--port" || a == "--timeout" || a == "--link-log" ||
                                (monitorOptions && (a == "--count" || a == "--seconds" || a == "--record")) || (outputOption && a == "-o");
        if (!takesValue) {
            if (a.starts_with("-")) {
                fail(command, "unknown option " + a + " (see tavrin " + command + " --help)", kExitNoUnit);
                return false;
            }
            options.files.push_back(a);
            continue;
        }
        // A value option always takes the next argument, even one that starts with "-". Running
        // off the end of the list is an error.
        if (i + 1 >= args.size()) {
            fail(command, a + " needs a value", kExitNoUnit);
            return false;
        }
        const std::string& value = args[++i];
        char* end = nullptr;
        if (a == "--port") {
            const long port = std::strtol(value.c_str(), &end, 10);
            // The port must be a whole decimal number from 1 to 255 with nothing after it. For
            // example, "3" gives 3, while "3x" stops at 'x' and is refused, as are "" and "0".
            if (value.empty() || *end || port < 1 || port > 255) {
                fail(command, "--port needs a port number from 1 to 255", kExitNoUnit);
                return false;
            }
            options.port = int(port);
        } else if (a == "--timeout") {
            options.timeout = std::strtod(value.c_str(), &end);
            // `!(x > 0)` rejects zero, negative numbers and NaN alike.
            if (value.empty() || *end || !(options.timeout > 0)) {
                fail(command, "--timeout needs a positive number of seconds", kExitNoUnit);
                return false;
            }
        } else if (a == "--count") {
            options.count = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || options.count < 1) {
                fail(command, "--count needs a positive number", kExitNoUnit);
                return false;
            }
        } else if (a == "--seconds") {
            options.seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end || !(options.seconds > 0)) {
                fail(command, "--seconds needs a positive number of seconds", kExitNoUnit);
                return false;
            }
        } else if (a == "--record") {
            options.record = value;
        } else if (a == "--link-log") {
            options.linkLog = value;
        } else {
            // Only -o reaches this branch, because it is the one remaining option that takesValue
            // admits.
            options.output = value;
        }
    }
    return true;
}

bool wantsHelp(std::span<const std::string> args, const char* usage)
{
    // Help is found anywhere among the arguments and is checked before any parsing, so "--help"
    // wins over bad options. The command's usage is printed, followed by kCommonHelp, and callers
    // exit 0.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::fputs(kCommonHelp, stdout);
            return true;
        }
    return false;
}

// The workflow's view on a console: result messages as lines, backups of the unit's
// settings; nothing of the user's settings is touched.
class ConsoleView : public devlink::WorkflowView {
public:
    explicit ConsoleView(std::string command) : command_(std::move(command)) {}

    // This is switched off by monitor so that result messages and backup notes don't mix with the
    // monitor lines.
    bool echo = true;              // print the result messages
    // noUnitMessage uses this text to say what answered during the search.
    std::string connectionText;    // the last connection message, English
    std::function<void()> onMonitorBlock;

    void showMessage(int slot, const lang::LangText* text, int, std::uint32_t, std::uint32_t, int) override
    {
        // A null text carries nothing to show and is ignored.
        if (!text)
            return;
        if (slot == lang::kConnectionSlot) {
            connectionText = std::string(text->pick(lang::English));
        } else if (slot == lang::kResultSlot) {
            // A message repeated tick after tick ("Saving:") is printed once.
            if (echo && text != lastResult_)
                std::printf("%s\n", std::string(text->pick()).c_str());
            // Messages are deduplicated by the LangText's address, not by its content. A different
            // object with the same wording is printed again. The last text is recorded even when
            // echo is off.
            std::fflush(stdout);
            lastResult_ = text;
        }
    }
    void monitorBlockArrived() override
    {
        if (onMonitorBlock)
            onMonitorBlock();
    }
    // A unit of another version ends the command with this message.
    void versionMismatch(const std::string& text) override { mismatchText = text; }
    std::string mismatchText;
    void unitParametersRead(const params::ParameterSet& set, const devlink::IdentityTexts& identity) override
    {
        // The backup is stored under the current time together with the unit's label and firmware
        // identity, in the backup folder that unitBackupFolder derives from the settings and state
        // folders.
        const storage::BackupResult backup = storage::saveUnitBackup(
            storage::unitBackupFolder(storage::settingsFolderPath(), storage::stateFolderPath()), set,
            devlink::unitLabel(identity),
            std::time(nullptr), {identity.firmwareDate, identity.firmwareTime, identity.firmwareText});
        if (!backup.ok()) {
            // Once: the check and the Program each keep a backup, and a folder that cannot
            // take the first takes no other.
            if (!backupWarned_)
                std::fprintf(stderr, "tavrin %s: warning: %s\n", command_.c_str(), backup.error.c_str());
            backupWarned_ = true;
        } else if (echo && backup.path != lastBackup_)
            std::printf("Backup of the unit's settings: %s\n", util::pathText(backup.path).c_str());
        lastBackup_ = backup.path;
    }

private:
    std::string command_;
    const lang::LangText* lastResult_ = nullptr;
    std::filesystem::path lastBackup_;
    bool backupWarned_ = false;
};

// One headless run of the workflow on a 55 ms tick.
class DeviceSession {
public:
    // Members are initialised in declaration order: command_ first, then options_, link, state,
    // view (built from the moved-in command_) and workflow (built from link, state and view).
    // Reordering the members would hand uninitialised objects to view or workflow.
    DeviceSession(std::string command, const DeviceOptions& options)
        : command_(std::move(command)), options_(options), view(command_), workflow(link, state, view),
          remembered_(storage::settingsPaths().applicationIni)
    {
        link.choosePort(options.port);
        remembered_.applyTo(link);  // the window's last unit is probed first, and ours is the window's
        link.setMessageSlots(&view);  // the search's messages name what answered
        // While the session lives, every message box is answered OK straight away and its text is
        // kept in boxText. A box therefore never blocks a console run, and its text can be printed
        // as the failure. The destructor restores the previous hook.
        previousHook_ = lang::setMessageBoxHook([this](std::string_view text, std::string_view, unsigned) {
            boxText = std::string(text);
            return int(lang::IdOk);
        });
    }
    ~DeviceSession()
    {
        link.disconnect();
        lang::setMessageBoxHook(previousHook_);
    }

    // Attaches the link log; false with the message printed when it cannot be.
    bool attachLog()
    {
        std::string error;
        // With no --link-log given there is nothing to attach, and the call succeeds.
        if (!options_.linkLog.empty() && !link.linkLog().attach(options_.linkLog, &error)) {
            fail(command_, error, kExitNoUnit);
            return false;
        }
        return true;
    }

    void tick()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
        ++ticks_;
        // The workflow advances by one tick per sleep. After each tick the remembered unit is
        // updated from what the link now knows.
        workflow.tick(ticks_, std::uint32_t(ticks_) * 50);
        remembered_.learnFrom(link);
    }

    // Ticks until a unit is connected; the exit code and message when none is.
    std::optional<int> waitForUnit()
    {
        // The default 15 s gives 15000 / 55 = 272, plus 1, for 273 ticks. The +1 guarantees at
        // least one tick even for a very small timeout, such as 0.01 s.
        const int limit = int(options_.timeout * 1000 / kTickMs) + 1;
        for (int i = 0; i < limit && !workflow.connected() && !interrupted; ++i)
            tick();
        // Whatever ended the loop, whether the time limit or an interrupt, a missing connection
        // reports "no unit" with exit code 2.
        if (workflow.connected())
            return std::nullopt;
        return fail(command_, noUnitMessage(link, options_.port, options_.timeout, view.connectionText), kExitNoUnit);
    }

    // Ticks until the requested sequence has ended (including the unit's saving after a
    // program); the exit code and message when the run failed on the way.
    std::optional<int> runRequest()
    {
        if (auto code = waitForUnit())
            return code;
        const int limit = int(kOperationSeconds * 1000 / kTickMs);
        for (int i = 0; i < limit; ++i) {
            tick();
            // The checks run in a set order. A version mismatch comes first, then a lost
            // connection, then an interrupt, and only then the end of the sequence. A sequence
            // that ends by dropping the unit is therefore still reported as a failure.
            if (!view.mismatchText.empty())
                return fail(command_, oneLine(view.mismatchText), kExitFailed);
            if (!workflow.connected())
                return fail(command_,
                            workflow.outcome() == devlink::WorkflowOutcome::UnitLost ? resultText()
                                                                                     : failure::kDisconnected,
                            kExitFailed);
            if (interrupted)
                return fail(command_, failure::kInterrupted, kExitFailed);
            if (!workflow.busy())
                return std::nullopt;
        }
        return fail(command_, failure::kTooSlow + std::to_string(int(kOperationSeconds)) + " s", kExitFailed);
    }

    // The exit code of the sequence that has ended, with its result printed when it failed.
    int resultCode()
    {
        const int code = exitCode(workflow.outcome());
        // A failing outcome prints the workflow's English result text before its exit code is
        // returned.
        return code == 0 ? 0 : fail(command_, resultText(), code);
    }

    // The workflow's last result message, English.
    std::string resultText() const { return std::string(workflow.resultText().pick(lang::English)); }

    std::string command_;
    DeviceOptions options_;
    devlink::CCOMCOM link;
    params::ParameterState state;
    ConsoleView view;
    devlink::Workflow workflow;
    // The hook installed in the constructor fills this field.
    std::string boxText;  // a message box shown during the run (a recording that failed)

private:
    int ticks_ = 0;
    devlink::RememberedUnit remembered_;
    lang::MessageBoxHook previousHook_;
};

// The parameter file as the window's Open loads it (see loadOverDefaults). A file that
// lacks setting lines of its format would program defaults in their place: refused unless
// `allowPartial`.
bool loadFile(const std::string& command, const std::string& path, params::ParameterSet& set, bool allowPartial)
{
    const LoadedFile loaded = loadOverDefaults(path);
    // The set is assigned even when loading fails, but callers only use it when this function
    // returns true.
    set = loaded.set;
    const storage::ReadResult& read = loaded.result;
    if (read.accepted()) {
        // Missing setting lines are refused unless allowPartial is set. The message differs for
        // program and verify because defaults would be written to the unit in one case and
        // compared in the other.
        if (read.missingSettings.empty() || allowPartial)
            return true;
        fail(command,
             path + ": the file lacks the settings " + storage::missingSettingsList(read) +
                 (command == "program" ? "; the unit would get default values for them (--allow-partial programs it anyway)"
                                       : "; default values would stand in for them (--allow-partial compares it anyway)"),
             kExitFailed);
        return false;
    }
    // An unreadable file gets the detailed notReadText. Any other refusal gets the generic English
    // message for its outcome, flattened to one line.
    const std::string why(read.outcome == storage::ReadOutcome::Unreadable
                              ? notReadText(read)
                              : storage::readOutcomeMessage(read.outcome, lang::English));
    fail(command, path + ": " + oneLine(why), kExitFailed);
    return false;
}

void onInterrupt(int) { interrupted = true; }

struct InterruptGuard {
    // A guard is declared before its DeviceSession, so the session, and with it the disconnect, is
    // torn down while the handlers are still installed. The default handlers are restored
    // afterwards.
    InterruptGuard()
    {
        interrupted = false;
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
    }
    ~InterruptGuard()
    {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
};

std::string onOff(int byte) { return byte ? "1" : "0"; }

void printMonitorCsvHeader()
{
    std::printf("time_ms,rpm,voltage_mv,advance,max_advance,basic_advance,pickup,polarity_negative,polarity_ok,"
                "limiter,start_limiter,input1,input2,kill_switch,blocking,clutch,pilot_light,curve,hour_meter_min,"
                "programming_count,saving,data_error\n");
}

void printMonitorCsv(const devlink::MonitorRecord& m, std::uint32_t msClock)
{
    // The fields are printed in the order of printMonitorCsvHeader's 22 columns, and both must
    // change together. Flags print as 1 or 0, and the curve prints as A or B.
    std::printf("%u,%d,%d,%d,%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%c,%d,%d,%d,%s\n", unsigned(msClock),
                m.engineSpeed(), m.voltageMv(), m.m(30) - 100, int(m.m(31)), onOff(m.m(42)).c_str(),
                onOff(m.m(41)).c_str(), onOff(m.m(32)).c_str(), onOff(m.m(33)).c_str(), onOff(m.m(35)).c_str(),
                onOff(m.m(34)).c_str(), onOff(m.m(28)).c_str(), onOff(m.m(29)).c_str(), onOff(m.m(37)).c_str(),
                onOff(m.m(36)).c_str(), onOff(m.m(40)).c_str(), onOff(m.m(38)).c_str(), m.m(43) ? 'A' : 'B',
                m.hourMeterMinutes(), m.programmingCount(), m.savingProgress(), onOff(m.m(48)).c_str());
}

// The monitor panel's texts on one line; labels that do not apply to the unit's input
// settings are left out.
void printMonitorLine(const devlink::MonitorView& v)
{
    std::string line = v.rpm;
    // Trailing spaces of the speed text are trimmed so that the separator follows the number
    // directly.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    for (const devlink::LabelView* label : {&v.voltage, &v.advance, &v.pickup, &v.polarity, &v.limiter,
                                            &v.startLimiter, &v.input1, &v.input2, &v.killSwitch, &v.blocking,
                                            &v.curve, &v.clutch, &v.pilotLight})
        if (label->enabled)
            line += " | " + label->text;
    // The programming count and the hour meter are always shown, because they have no enabled
    // flag.
    line += " | " + v.programmingCount + " | " + v.hourMeter;
    if (v.dataErrorVisible)
        line += " | Programmed data error";
    std::printf("%s\n", line.c_str());
}

constexpr const char* kReadHelp =
    "Usage: tavrin read -o FILE.ign [--port N] [--timeout S] [--link-log FILE]\n"
    "Connects to the unit, checks it, reads its settings (twice, the reads must agree) and\n"
    "writes them to FILE.ign.\n";
constexpr const char* kVerifyHelp =
    "Usage: tavrin verify FILE.ign [--allow-partial] [--port N] [--timeout S] [--link-log FILE]\n"
    "Compares the unit's settings with FILE.ign; prints \"Verify: OK\", or the settings that\n"
    "differ with both values (file and unit) and then the indices that differ (exit 1).\n"
    "A file that lacks setting lines of its format is refused, as default values would be\n"
    "compared in their place, unless --allow-partial is given.\n";
constexpr const char* kProgramHelp =
    "Usage: tavrin program FILE.ign [--allow-partial] [--port N] [--timeout S] [--link-log FILE]\n"
    "Programs the settings of FILE.ign into the unit: identity check, write, verify, then\n"
    "waits until the unit has saved them (\"Program device: OK\"). A file that lacks setting\n"
    "lines of its format is refused, as the unit would get default values for them, unless\n"
    "--allow-partial is given.\n";
constexpr const char* kMonitorHelp =
    "Usage: tavrin monitor [--record FILE.ignlog] [--count K | --seconds S] [--csv] [--port N]\n"
    "                      [--timeout S] [--link-log FILE]\n"
    "Prints the unit's live values of every monitor poll (about every 0.4 s), one line each,\n"
    "until K polls were printed, S seconds have passed or it is interrupted. --csv prints\n"
    "comma-separated numbers under a header line instead. --record also records the polls\n"
    "to a monitor log as the window's player records them (written every few seconds and at\n"
    "the end, never half-written); see tavrin log --help for what to do with it.\n";

}  // namespace

int runRead(std::span<const std::string> args)
{
    if (wantsHelp(args, kReadHelp))
        return 0;
    DeviceOptions options;
    if (!parseOptions("read", args, options, false, true))
        return kExitNoUnit;
    // read takes -o and no positional file at all. Anything else is an argument error with exit
    // code 2.
    if (options.output.empty() || !options.files.empty())
        return fail("read", "needs -o FILE.ign and nothing else (see tavrin read --help)", kExitNoUnit);
    InterruptGuard guard;
    DeviceSession session("read", options);
    if (!session.attachLog())
        return kExitNoUnit;
    // The read is only queued here. runRequest first waits for the unit and then ticks until the
    // whole sequence ends.
    session.workflow.requestRead();  // runs after the connection check
    if (auto code = session.runRequest())
        return *code;
    if (const int code = session.resultCode())
        return code;
    const devlink::IdentityTexts& id = session.workflow.identity();
    // The session's parameter set is written together with the unit's firmware identity. Nothing
    // is written when the sequence failed, because the function has returned by then.
    if (!storage::writeParameterFile(util::pathFromText(options.output), session.state.params,
                                     {id.firmwareDate, id.firmwareTime, id.firmwareText}))
        return fail("read", options.output + ": cannot be written; nothing was changed", kExitFailed);
    std::printf("Wrote %s\n", options.output.c_str());
    return 0;
}

namespace {

// Verify and program: the one parameter file, loaded as the window's Open does, becomes
// the edited set of a session that `body` runs.
int runWithFile(const std::string& command, std::span<const std::string> args, const char* help,
                const std::function<int(DeviceSession&)>& body)
{
    if (wantsHelp(args, help))
        return 0;
    DeviceOptions options;
    if (!parseOptions(command, args, options, false, false))
        return kExitNoUnit;
    // Exactly one file is accepted. None or several is an argument error with exit code 2.
    if (options.files.size() != 1)
        return fail(command, "needs one FILE.ign (see tavrin " + command + " --help)", kExitNoUnit);
    params::ParameterSet set;
    // The file is loaded before any port is opened, so a bad file fails with exit code 1 without
    // touching the unit.
    if (!loadFile(command, options.files[0], set, options.allowPartial))
        return kExitFailed;
    InterruptGuard guard;
    DeviceSession session(command, options);
    if (!session.attachLog())
        return kExitNoUnit;
    // The loaded set becomes the session's edited set, and verify or program then compares it with
    // the unit or writes it to the unit.
    session.state.params = set;
    return body(session);
}

}  // namespace

int runVerify(std::span<const std::string> args)
{
    return runWithFile("verify", args, kVerifyHelp, [](DeviceSession& session) {
        session.workflow.requestVerify();
        if (auto code = session.runRequest())
            return *code;
        // An Ok outcome, or a failure without a list of differences, goes through resultCode. Only
        // a verify that found differences prints them.
        if (session.workflow.outcome() == devlink::WorkflowOutcome::Ok || session.workflow.verifyDifferences().empty())
            return session.resultCode();
        // The settings that differ, as the window's list of differences shows them.
        const auto differences = params::listDifferences(session.state.params, &session.workflow.verifyRead(), nullptr,
                                                         {params::idx::NoReading});
        for (const std::string& line : params::formatDifferences(differences))
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        std::string list;
        // The differing indices are joined with single spaces, for example "3 17 42", after the
        // workflow's result text.
        for (const int i : session.workflow.verifyDifferences())
            list += (list.empty() ? "" : " ") + std::to_string(i);
        return fail("verify", session.resultText() + " differing indices: " + list, kExitFailed);
    });
}

int runProgram(std::span<const std::string> args)
{
    return runWithFile("program", args, kProgramHelp, [](DeviceSession& session) {
        // program waits for the unit itself before requesting the sequence, so runRequest's own
        // wait returns at once.
        if (auto code = session.waitForUnit())
            return *code;
        session.workflow.requestProgram();  // Program needs a unit; it runs after the connection check
        if (auto code = session.runRequest())
            return *code;
        return session.resultCode();
    });
}

int runMonitor(std::span<const std::string> args)
{
    if (wantsHelp(args, kMonitorHelp))
        return 0;
    DeviceOptions options;
    if (!parseOptions("monitor", args, options, true, false))
        return kExitNoUnit;
    if (!options.files.empty())
        return fail("monitor", "unknown argument " + options.files[0] + " (see tavrin monitor --help)", kExitNoUnit);
    // A run ends on either a count or a duration, never both. With neither, it runs until
    // interrupted or disconnected.
    if (options.count > 0 && options.seconds > 0)
        return fail("monitor", "--count and --seconds exclude each other", kExitNoUnit);
    InterruptGuard guard;
    DeviceSession session("monitor", options);
    if (!session.attachLog())
        return kExitNoUnit;
    // Result messages stay quiet so that only monitor lines or CSV rows reach stdout.
    session.view.echo = false;
    long printed = 0;
    const lang::MessageTexts texts;
    std::optional<MonitorRecording> recording;
    bool recordingFailed = false;
    std::chrono::steady_clock::time_point started;
    bool settingsRead = false;
    session.view.onMonitorBlock = [&] {
        if (!options.record.empty() && !settingsRead)
            return;  // a recording's blocks start after the settings, as its records do
        // The duration for --seconds is measured from the first printed block, not from the
        // connection.
        if (printed == 0)
            started = std::chrono::steady_clock::now();
        // The recording starts with the first block after the unit's settings are read, so
        // they are among the initial records.
        if (!options.record.empty() && !recording && !recordingFailed) {
            // The recording is created lazily on the first block it may take. A failed start sets
            // recordingFailed, which ends the main loop, and boxText then carries the reason.
            recording.emplace(options.record, session.link, session.state, session.workflow);
            recordingFailed = !recording->start();
        }
        if (recording && !recordingFailed)
            recording->addMonitorBlock();
        // The unit's own settings are used once they are valid; until then the defaults set up
        // below stand in.
        const params::ParameterSet& set =
            session.state.unitParametersValid ? session.state.unitParameters : session.state.params;
        if (options.csv)
            printMonitorCsv(session.workflow.monitor(), session.link.msClock());
        else
            printMonitorLine(devlink::buildMonitorView(session.workflow.monitor(), set, true, texts));
        std::fflush(stdout);
        ++printed;
    };
    // Preset defaults and normalisation give the fallback set complete values before any block
    // arrives.
    params::applyPresetDefaults(session.state.params);
    params::normalize(session.state.params);
    if (options.csv)
        printMonitorCsvHeader();
    if (auto code = session.waitForUnit())
        return *code;
    // A log holds the unit's settings as the window's does. The older units' connection
    // check takes the unit for known without reading them, so they are read first.
    if (!options.record.empty()) {
        session.workflow.requestRead();
        if (auto code = session.runRequest())
            return *code;
        if (const int code = session.resultCode())
            return code;
        settingsRead = true;
    }
    auto done = [&] {
        if (options.count > 0)
            return printed >= options.count;
        // With --seconds, the run keeps going until the first block has been printed, because
        // until then there is no start time to measure from.
        return options.seconds > 0 && printed > 0 &&
               std::chrono::steady_clock::now() - started >= std::chrono::duration<double>(options.seconds);
    };
    int code = 0;
    // An interrupt ends the loop with exit code 0, which is the normal way to stop an open-ended
    // run. A disconnect ends it with exit code 1.
    while (!interrupted && !done() && !recordingFailed) {
        session.tick();
        if (!session.workflow.connected()) {
            code = fail("monitor", failure::kDisconnected, kExitFailed);
            break;
        }
    }
    if (recordingFailed)
        return fail("monitor", oneLine(session.boxText), kExitFailed);
    if (recording) {
        // boxText is cleared first, so that only a message shown while stopping becomes the
        // failure text.
        session.boxText.clear();
        if (!recording->stop())
            return fail("monitor", oneLine(session.boxText), kExitFailed);
        // After a disconnect, the recording is still closed and reported, and the disconnect's
        // exit code is then returned.
        std::fprintf(stderr, "Recorded %d monitor records to %s\n", recording->monitorRecords(), options.record.c_str());
    } else if (!options.record.empty() && code == 0) {
        return fail("monitor", failure::kNothingRecorded, kExitFailed);
    }
    return code;
}

}  // namespace cli
