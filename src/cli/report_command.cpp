/*
 * Builds the support report. It parses -o, --port and --timeout, collects the program, language,
 * folder and log facts, then runs one port search through a short-lived link and workflow, with
 * message boxes answered automatically. The search's link-log lines and, when a unit connected,
 * its identity join the facts, and the text goes to standard output or replaces the file
 * atomically.
 */
#include "cli/report_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if __has_include(<QtCore/qglobal.h>)
#include <QtCore/qglobal.h>
// Defined only when the Qt headers can be found, and it adds the toolkit version to the report.
#define TAVRIN_REPORT_TOOLKIT 1
#endif

#include "cli/commands.h"
#include "lang/langtext.h"
#include "lang/messagebox.h"
#include "link/rememberedunit.h"
#include "link/workflow.h"
#include "report/report.h"
#include "storage/atomicfile.h"
#include "storage/backups.h"
#include "storage/errorlog.h"
#include "storage/settings.h"
#include "util/pathtext.h"

namespace cli {
namespace {

// Each loop round sleeps this long, so the timeout is turned into a count of ticks.
constexpr int kTickMs = 55;

// By default, failures here are argument errors with status 2.
int fail(const std::string& message, int code = 2)
{
    std::fprintf(stderr, "tavrin report: %s\n", message.c_str());
    return code;
}

// The search needs a view; the report shows the link log instead of its messages.
struct QuietView : devlink::WorkflowView {
    // Every workflow message is dropped; the link log is read instead.
    void showMessage(int, const lang::LangText*, int, std::uint32_t, std::uint32_t, int) override {}
};

std::string unitText(const devlink::CCOMCOM& link, const devlink::IdentityTexts& id)
{
    const devlink::SearchSlot& unit = link.connectedUnit();
    // The probe row gives the baud rate at which the connected unit answered.
    const auto& row = link.probeTable()[static_cast<std::size_t>(unit.probeIndex)];
    return std::string(unit.deviceName) + " on COM" + std::to_string(unit.port) + ", protocol " +
           devlink::protocolName(unit.codec.protocol) + ", " + std::to_string(row.baud) + " Bd\n" +
           "firmware: " + id.firmwareText + " " + id.firmwareDate + " " + id.firmwareTime + "\n" +
           "production: " + id.productionText + "\nserial: " + id.serialText + "\nlast update: " + id.lastUpdateText +
           "\n";
}

}  // namespace

int runReport(std::span<const std::string> args)
{
    std::string out;
    long port = 0;
    double timeout = 10;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every other argument takes a value, so help is only seen where an option is expected; as
        // the value of -o it would become the file name.
        if (a == "--help" || a == "-h") {
            std::printf(
                "Usage: tavrin report [-o FILE] [--port N] [--timeout S]\n"
                "Writes a report for the maker's support: the program and the system, the serial ports with\n"
                "their drivers, USB adapters and your access to them, the port map and the adapters it keeps,\n"
                "the remembered unit, one port search of its own (and the unit that answered, with its\n"
                "identity and version) as link-log lines, the last entries of the error log, the settings\n"
                "file and the list of backups. The home folder is written as ~; the report is at most %zu KiB.\n"
                "  -o FILE      write it to FILE (replaced as a whole), else to standard output\n"
                "  --port N     search only COM N (default: every port)\n"
                "  --timeout S  search for at most S seconds (default 10; 0: no search)\n"
                "Exit status: 0 written (also when no unit answered), 1 the file could not be written,\n"
                "2 wrong arguments.\n",
                report::kReportLimit / 1024);
            return 0;
        }
        // Any option left without a following value fails; for example, a trailing "--port" gives
        // "--port needs a value".
        if (i + 1 >= args.size())
            return fail(a.starts_with("-") ? a + " needs a value" : "unknown argument " + a);
        const std::string& value = args[++i];
        char* end = nullptr;
        if (a == "-o" || a == "--output") {
            out = value;
        } else if (a == "--port") {
            port = std::strtol(value.c_str(), &end, 10);
            // Trailing characters fail the check; for example, "3x" leaves end on 'x' and is
            // refused, as is 0.
            if (value.empty() || *end || port < 1 || port > 255)
                return fail("--port needs a port number from 1 to 255");
        } else if (a == "--timeout") {
            timeout = std::strtod(value.c_str(), &end);
            // The negated comparison also refuses NaN, for which every comparison is false.
            if (value.empty() || *end || !(timeout >= 0))
                return fail("--timeout needs a number of seconds");
        } else {
            return fail("unknown argument " + a + " (see tavrin report --help)");
        }
    }

    report::Facts facts;
    facts.program = versionText();
#ifdef TAVRIN_REPORT_TOOLKIT
    facts.toolkit = std::string("Qt ") + qVersion();
#endif
    facts.language = lang::currentLanguage();
    facts.folders = devlink::defaultDeviceFolders();
    facts.settingsFolder = storage::settingsFolderPath();
    facts.backupFolder = storage::unitBackupFolder(facts.settingsFolder, storage::stateFolderPath());
    facts.errorLog = storage::errorLogPath();
    {
        // One search as the window makes it, the remembered unit first; a unit that
        // answers is checked (identity and settings read), which is the last job.
        devlink::CCOMCOM link(facts.folders);
        // Recent lines are kept so that recentLines can be read once the search ends.
        link.linkLog().keepRecent(true);
        // Port 0, the default, stands for every port, as the help says.
        link.choosePort(static_cast<std::int32_t>(port));
        devlink::RememberedUnit remembered(storage::settingsPaths().applicationIni);
        // The remembered unit is applied before the search so that it is tried first.
        remembered.applyTo(link);
        params::ParameterState state;
        QuietView view;
        devlink::Workflow workflow(link, state, view);
        // While the search runs, every message box is answered with OK so that nothing waits for a
        // user; the previous hook is put back afterwards.
        const auto previousHook = lang::setMessageBoxHook([](std::string_view, std::string_view, unsigned) {
            return int(lang::IdOk);
        });
        // The timeout becomes whole ticks; for example, 10 s gives 10000 / 55 = 181 ticks, and 0
        // gives none, so no search is made.
        const int ticks = static_cast<int>(timeout * 1000 / kTickMs);
        for (int i = 1; i <= ticks; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            // The workflow is told 50 ms per tick as its clock, while the loop sleeps 55 ms.
            workflow.tick(i, std::uint32_t(i) * 50);
            // The remembered unit learns from the link on every tick, not only at the end.
            remembered.learnFrom(link);
            // The loop stops early once a unit is connected and the workflow is idle, which means
            // its identity and settings have been read.
            if (workflow.connected() && !workflow.busy())
                break;
        }
        // The unit text is added only when a unit is still connected after the loop; otherwise
        // facts.unit is left as it was.
        if (workflow.connected())
            facts.unit = unitText(link, workflow.identity());
        lang::setMessageBoxHook(previousHook);
        // The link disconnects before its log is read and before it is destroyed at the end of the
        // block.
        link.disconnect();
        using Trace = devlink::LinkLog::Trace;
        // The report gets the search, job and monitor traces in that order.
        facts.linkLines = {link.linkLog().recentLines(Trace::Search), link.linkLog().recentLines(Trace::Job),
                           link.linkLog().recentLines(Trace::Monitor)};
    }
    const std::string text = report::buildReport(facts);
    if (out.empty()) {
        // Written to standard output, the command always exits 0.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    // writeFileAtomically replaces the file as a whole; on failure the exit status is 1.
    if (!storage::writeFileAtomically(util::pathFromText(out), text))
        return fail("cannot write " + out, 1);
    std::printf("Report for support written to %s (%zu bytes).\n", out.c_str(), text.size());
    return 0;
}

}  // namespace cli
