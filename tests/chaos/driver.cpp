/*
 * Drives the application through a long run of random steps and stops at the first broken
 * invariant. setUp builds an empty work folder, starts the simulated unit, copies sample parameter
 * files and installs a message-box hook; openWindow then creates the window with hooks in place of
 * every blocking dialog. run fills the weighted action table and, for each step, draws numbers
 * from the seeded generator, picks and runs one action, lets events settle and checks the
 * invariants. note and logLine keep the last 30 lines for a violation report and append every line
 * to steps.log.
 */
#include "driver.h"
#include "link/comcom.h"
#include "link/workflow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <sys/resource.h>

#include "app/controls.h"
#include "app/differencesdialog.h"
#include "app/parameterbinding.h"
#include "curveeditor/widget/tab.h"
#include "lang/langtext.h"
#include "lang/messagebox.h"
#include "link/workflowtexts.h"
#include "monitorlog/logformat.h"
#include "params/parameterstate.h"
#include "storage/parameterfile.h"
#include "storage/readfile.h"

namespace chaos {

namespace fs = std::filesystem;
using params::ParameterSet;

// random_ is seeded from options_.seed, so the same seed produces the same sequence of draws and
// therefore the same steps.
Driver::Driver(RunOptions options) : options_(std::move(options)), random_(options_.seed) {}

// The message-box hook captures this, so it is cleared first. The differences list is closed
// before the window, and the unit is stopped softly.
Driver::~Driver()
{
    lang::setMessageBoxHook({});
    if (window_) {
        if (window_->differencesForm)
            window_->differencesForm->close();
        window_->close();
        window_.reset();
    }
    if (unit_)
        unit_->stop(false);
}

// An explicit baud option takes priority; otherwise IGN300 uses 115200 and every other protocol
// uses 57600. For example, WCOM with baud 0 gives 57600.
UnitConfig Driver::plainUnit() const
{
    UnitConfig config;
    config.protocol = options_.protocol;
    config.baud = options_.baud ? options_.baud : options_.protocol == "IGN300" ? 115200 : 57600;
    return config;
}

// The start is recorded before the attempt, so failed starts also appear in the history, which
// keeps only the last 8 entries. A failure is noted and returned but does not stop the run.
bool Driver::startUnit(const UnitConfig& config)
{
    std::string error;
    startedUnits_.push_back({sim::monotonicSeconds(), config});
    while (startedUnits_.size() > 8)
        startedUnits_.pop_front();
    if (unit_->start(config, &error))
        return true;
    note("the simulated unit did not start: " + error);
    return false;
}

// The work folder is removed first, so every run starts from empty folders. Copy errors go into
// ec, so a missing data file just leaves one fewer file to open.
bool Driver::setUp()
{
    std::error_code ec;
    fs::remove_all(options_.work, ec);
    settingsDir_ = options_.work / "settings";
    portsDir_ = settingsDir_ / "ports";
    stateDir_ = options_.work / "state";
    inDir_ = options_.work / "in";
    outDir_ = options_.work / "out";
    logsDir_ = options_.work / "logs";
    for (const fs::path& p : {portsDir_, stateDir_, inDir_, outDir_, logsDir_, options_.work / "unit"})
        fs::create_directories(p);
    unit_ = std::make_unique<UnitProcess>(options_.simProgram, portsDir_, options_.work / "unit" / "unit.state",
                                          options_.work / "unit" / "unit.log");
    if (!startUnit(plainUnit()))
        return false;

    // Parameter files to open: older generations from the tests' data, the others written
    // by the run as it goes.
    for (const char* name : {"version27.ign", "version67.ign", "version92.ign", "key110.ign", "bike_last.ign",
                             "limiter_missing_value.ign", "tacho_correction_out_of_range.ign"})
        fs::copy_file(options_.sourceDir / "tests" / "storage" / "data" / name, inDir_ / name,
                      fs::copy_options::overwrite_existing, ec);

    // The hook answers every box from answer_, which run draws each step. 0 means yes or ok, 1
    // means no, and 2 means cancel. With yes/no buttons, 2 becomes no.
    lang::setMessageBoxHook([this](std::string_view text, std::string_view, unsigned flags) {
        ++boxes_;
        note("  message box: " + std::string(text.substr(0, 80)));
        checkVersionMismatch(text);
        switch (flags & lang::MbButtonMask) {
        case lang::MbYesNoCancel: return answer_ == 0 ? int(lang::IdYes) : answer_ == 1 ? int(lang::IdNo) : int(lang::IdCancel);
        case lang::MbYesNo: return answer_ == 0 ? int(lang::IdYes) : int(lang::IdNo);
        case lang::MbOkCancel: return answer_ == 0 ? int(lang::IdOk) : int(lang::IdCancel);
        default: return int(lang::IdOk);
        }
    });
    openWindow();
    return true;
}

// The device folders point the window at the work folder's port map. The file dialogs return
// nextFile_, modal dialogs are rejected, and printers and links are refused, so no step ever waits
// for a person.
void Driver::openWindow()
{
    app::StartOptions options;
    options.deviceFolders = std::make_shared<const devlink::DeviceFolders>(
        devlink::DeviceFolders{portsDir_, options_.work / "dev", options_.work / "sys", false});
    options.startTimer = true;
    options.testFlagsPath = QString::fromStdString((options_.work / "test_dorvik.txt").string());
    options.settingsFolder = QString::fromStdString(settingsDir_.string());
    options.stateFolder = QString::fromStdString(stateDir_.string());
    options.availableArea = [] { return QRect(0, 0, 1920, 1200); };
    window_ = std::make_unique<ChaosForm>(options);
    window_->onMessage = [this](int slot, const lang::LangText* text) { onMessage(slot, text); };
    window_->hooks.fileDialog = [this](bool, const QString&) { return nextFile_; };
    window_->hooks.logFileDialog = [this](bool, const QString&) { return nextFile_; };
    window_->hooks.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    window_->hooks.choosePrinter = [](QPrinter&) { return false; };
    window_->hooks.openUrl = [](const QUrl&) { return false; };
    window_->FormCreate();
    window_->show();
}

// A nested event loop runs for ms milliseconds, so timers, serial traffic and queued signals are
// processed in the meantime.
void Driver::settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// done is tested every 20 ms and once more at the end. With ms 8000 that is at most 400 waits
// before the final test.
bool Driver::waitUntil(const std::function<bool()>& done, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        settle(20);
    }
    return done();
}

// Only the last 30 lines are kept, and these are what a violation report prints.
void Driver::note(const std::string& words)
{
    recent_.push_back(words);
    while (recent_.size() > 30)
        recent_.pop_front();
    logLine(words);
}

void Driver::logLine(const std::string& words)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.3f ", sim::monotonicSeconds());
    std::ofstream(options_.work / "steps.log", std::ios::app) << time << words << "\n";
}

// Only the first violation is reported, because run's loop stops on failed_. The repeat command
// carries the step reached and the plain unit's baud.
void Driver::violation(const std::string& invariant, const std::string& what)
{
    if (failed_)
        return;
    failed_ = true;
    std::fprintf(stderr, "\nchaos: VIOLATION of %s at step %ld (seed %llu, protocol %s)\n  %s\n", invariant.c_str(),
                 step_, static_cast<unsigned long long>(options_.seed), options_.protocol.c_str(), what.c_str());
    std::fprintf(stderr, "the last steps:\n");
    for (const std::string& s : recent_)
        std::fprintf(stderr, "  %s\n", s.c_str());
    std::fprintf(stderr, "repeat: scripts/chaos --seed %llu --steps %ld --protocol %s --baud %d\n",
                 static_cast<unsigned long long>(options_.seed), step_, options_.protocol.c_str(), plainUnit().baud);
    std::fflush(stderr);
}

// Returns 2 if setup fails, 1 on a violation and 0 otherwise.
int Driver::run()
{
    if (!setUp())
        return 2;
    addActions();
    // The weights are summed so that one draw below the total selects an action in proportion to
    // its weight.
    int total = 0;
    for (const Action& a : actions_)
        total += a.weight;
    baselineThreads_ = threadCount();
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(options_.minutes * 60.0);
    std::printf("chaos: seed %llu, protocol %s, work folder %s\n", static_cast<unsigned long long>(options_.seed),
                options_.protocol.c_str(), options_.work.c_str());
    std::fflush(stdout);
    // The window finds the unit and checks it before the first step.
    waitUntil([&] { return window_->unitConnected() && !window_->workflow->busy(); }, 8000);
    while (!failed_) {
        if (options_.steps > 0 && step_ >= options_.steps)
            break;
        if (options_.minutes > 0 && std::chrono::steady_clock::now() >= deadline)
            break;
        // With neither a step count nor a time limit set, no steps run at all.
        if (options_.steps <= 0 && options_.minutes <= 0)
            break;
        ++step_;
        Draw d;
        for (std::uint64_t& n : d.n)
            n = random_();
        // The draw is walked down the table. For example, with weights 14 and 8, a pick of 17
        // passes the first action, leaving 3, and selects the second.
        int pick = d.below(total);
        const Action* chosen = &actions_.front();
        for (const Action& a : actions_) {
            if (pick < a.weight) {
                chosen = &a;
                break;
            }
            pick -= a.weight;
        }
        answer_ = d.below(3);
        note("step " + std::to_string(step_) + ": " + chosen->name);
        // Link-disturbing actions stamp lastDisturbance_ both before and after they run, so the
        // time covers the whole action.
        if (chosen->disturbsLink)
            lastDisturbance_ = sim::monotonicSeconds();
        const std::string words = chosen->act(d);
        if (chosen->disturbsLink)
            lastDisturbance_ = sim::monotonicSeconds();
        recent_.back() += ": " + words;
        logLine("   " + words);
        // Between 30 and 700 ms of events run before the invariants are checked, which gives the
        // window time to react.
        settle(d.between(30, 700));
        checkInvariants();
        // A progress line is printed every 100 steps.
        if (step_ % 100 == 0) {
            std::printf("chaos: step %ld, %.1f min\n", step_,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0);
            std::fflush(stdout);
        }
    }
    if (!failed_) {
        // The last step's consequences: wait for the workflow to come to rest, check once more.
        waitUntil([&] { return !window_->workflow->busy(); }, 8000);
        checkInvariants();
    }
    std::printf("chaos: %s after %ld steps (seed %llu, protocol %s, %.1f min); message boxes answered: %d\n",
                failed_ ? "VIOLATION" : "no violation", step_, static_cast<unsigned long long>(options_.seed),
                options_.protocol.c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0, boxes_);
    std::printf("chaos: invariants checked:");
    for (const auto& [name, count] : checked_)
        std::printf(" %s %ld,", name.c_str(), count);
    std::printf("\n");
    std::fflush(stdout);
    return failed_ ? 1 : 0;
}

}  // namespace chaos
