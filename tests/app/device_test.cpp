// The window against the simulated unit on a pseudo-terminal mapped as COM5: it finds the
// unit by itself, reads it, programs an edited value and shows the live values. The test
// drives the ticks: one as soon as the link's running job has its answer, else after the
// timer's 55 ms (TickDriver); outcomes are asserted with generous bounds.

#include <QAction>
#include <QStatusTipEvent>
#include <fstream>
#include <QMenu>
#include <atomic>
#include <future>
#include <set>
#include <thread>

#include <QApplication>

#include "app/differencesdialog.h"
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/supportreport.h"
#include "cli/notify_command.h"
#include "link/linktestsupport.h"
#include "curveeditor/widget/tab.h"
#include "sim/simulator.h"
#include "storage/errorlog.h"
#include "storage/readfile.h"
#include "windowfixture.h"

namespace {

using app::TMainForm;
namespace idx = params::idx;

// Sends a port notification from another thread, as another program does, while the
// window takes its events (the sender waits for the window's answer).
bool notifyWindow(const std::filesystem::path& socket, int port, unsigned code, std::string& error)
{
    // sendPortNotification waits for the window's answer, and the window answers only from its
    // event loop on this thread. The send therefore runs on another thread while this one
    // processes events every 2 ms.
    auto sent = std::async(std::launch::async, [&] { return cli::sendPortNotification(socket, port, code, error); });
    while (sent.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        QApplication::processEvents();
    return sent.get();
}

// Each test gets a simulated unit that the port map in the settings folder lists as COM5, and a
// TickDriver that calls the window's timer handler.
class DeviceTest : public WindowTest {
protected:
    // Starts the simulator with memory as its parameter bytes. A positive unsteadyReads makes that
    // many reads disagree, and -1 keeps them disagreeing (see the slow-check test). unplugOn names
    // the moment the unit drops off, as UnplugTrigger::parse reads it, and variant selects a unit
    // of another program version.
    void startUnit(std::array<std::uint8_t, 100> memory, int unsteadyReads = 0, const char* unplugOn = nullptr,
                   int variant = 0)
    {
        sim::SimOptions options;
        if (unplugOn)
            options.unplugOn = sim::UnplugTrigger::parse(unplugOn);
        options.unit.unsteadyReads = unsteadyReads;
        options.unit.variant = variant;
        options.com = 5;
        options.portMap = dir / "settings" / "ports";
        options.parameters = memory;
        unit = std::make_unique<sim::Simulator>(options);
        std::string error;
        // In a void helper an ASSERT returns from the helper only, and the calling test goes on to
        // its next step.
        ASSERT_TRUE(unit->start(&error)) << error;
    }
    // Returns false when done never holds within maxTicks ticks (400 by default).
    bool tickUntil(const std::function<bool()>& done, int maxTicks = 400) { return clock.tickUntil(done, maxTicks); }
    // Ticks until the window has checked a unit, knows its set and waits for a command.
    bool tickUntilCheckedAndIdle(const TMainForm& w)
    {
        // Idle is also needed, so that the next menu command finds no sequence running.
        return tickUntil([&] { return w.state.unitParametersValid && w.workflow->workflowState() == devlink::WorkflowState::Idle; });
    }
    // The label counts only while it is shown, because a hidden label can keep an old text.
    bool resultShows(const char* text) { return !findControl<QLabel>(*window, "LabelResult")->isHidden() && findControl<QLabel>(*window, "LabelResult")->text() == text; }
    // The preset defaults with base advance 25 and hard limiter 140 (14 000 rpm). These differ
    // from the new window's set, so the congruence label starts at "different".
    std::array<std::uint8_t, 100> unitMemory()
    {
        params::ParameterSet set;
        params::applyPresetDefaults(set);
        set[idx::BaseAdvance] = 25;
        set[idx::HardLimiterA] = 140;
        return set.bytes;
    }

    std::unique_ptr<sim::Simulator> unit;
    // The second callback tells the driver when a link job is running, so it ticks as soon as that
    // job has its answer.
    TickDriver clock{[this](int, std::uint32_t) { window->Timer1Timer(); },
                     [this] { return window && window->link->jobStatus() == devlink::JobStatus::Running; }};
};

TEST_F(DeviceTest, ConnectsReadsProgramsAndShowsLiveValues)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    TMainForm& w = open();
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    EXPECT_EQ(findControl<QLabel>(w, "LabelCom")->text(), "COM=5");
    EXPECT_TRUE(findControl<QPushButton>(w, "ButtonRead")->isEnabled());
    EXPECT_NE(statusPanel(w, 4)->text(), "not connected");
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Unit and PC settings are different");
    const auto backups = dir / "state" / "backups";
    ASSERT_TRUE(std::filesystem::exists(backups)) << "the set read at the connection check is kept";
    EXPECT_FALSE(std::filesystem::is_empty(backups));

    findControl<QAction>(w, "MenuRead")->trigger();
    ASSERT_TRUE(tickUntil([&] { return resultShows("Verify: OK"); }));
    EXPECT_EQ(w.state.params[idx::BaseAdvance], 25);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditBaseAdv")->text(), "25");
    EXPECT_FALSE(w.settings.newInstall) << "a read ends the new installation";

    // 13 000 typed is stored as 130, and the simulator must hold 130 after programming.
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "13000");
    findControl<QAction>(w, "MenuProgram")->trigger();
    ASSERT_TRUE(tickUntil([&] { return resultShows("Program device: OK"); }, 600));
    EXPECT_EQ(unit->parameters()[idx::HardLimiterA], 130);
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Unit and PC settings are identical");

    // Waits for a monitor block to replace the label's initial "RPM = 0 ".
    ASSERT_TRUE(tickUntil([&] { return findControl<QLabel>(w, "LabelRpm")->text() != "RPM = 0 "; }));
    EXPECT_TRUE(findControl<QLabel>(w, "LabelNapeti")->text().startsWith("U = ")) << findControl<QLabel>(w, "LabelNapeti")->text().toStdString();
    EXPECT_NE(findControl<QLabel>(w, "LabelNapeti")->text(), "U = --- V");

    // A saved file names the unit's program.
    const auto saved = dir / "read.ign";
    // The file dialog hook returns the path at once, so Save writes there without a dialog.
    w.hooks.fileDialog = [&](bool, const QString&) { return QString::fromStdString(saved.string()); };
    findControl<QAction>(w, "MenuSave")->trigger();
    std::string text;
    ASSERT_TRUE(storage::readWholeFile(saved, 1 << 20, text));
    const devlink::IdentityTexts& id = w.workflow->identity();
    ASSERT_FALSE(id.firmwareText.empty());
    // The saved file has a CRLF-ended HEX line: the firmware's date, time and text from the
    // identity, separated by tabs.
    EXPECT_NE(text.find("\r\nHEX  " + id.firmwareDate + "\t" + id.firmwareTime + "\t" + id.firmwareText + "\r\n"),
              std::string::npos);
}

// A backup that cannot be written is shown in the status bar (also after a hint came and
// went) and logged in the error log; the next backup written clears it.
TEST_F(DeviceTest, ABackupThatCannotBeWrittenStaysInTheStatusBarUntilOneIs)
{
    const auto errorLogFolder = dir / "xdg-state";
    // errorLogPath then resolves inside the test folder.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(errorLogFolder.string()));
    std::filesystem::create_directories(dir / "settings" / "ports");
    std::filesystem::create_directories(dir / "state");
    // A plain file where the backups folder belongs makes creating the folder fail.
    std::ofstream(dir / "state" / "backups") << "not a folder";
    startUnit(unitMemory());
    TMainForm& w = open();
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    const QString warning =
        QString::fromStdString("The unit's settings cannot be backed up in " + (dir / "state" / "backups").string());
    EXPECT_EQ(statusPanel(w, 0)->text(), warning);
    // A status tip takes panel 0 while it lasts. An empty tip brings back the warning instead of
    // clearing it.
    QStatusTipEvent hint(QStringLiteral("a hint"));
    QApplication::sendEvent(&w, &hint);
    EXPECT_EQ(statusPanel(w, 0)->text(), "a hint");
    QStatusTipEvent noHint{QString()};
    QApplication::sendEvent(&w, &noHint);
    EXPECT_EQ(statusPanel(w, 0)->text(), warning);
    std::string log;
    ASSERT_TRUE(storage::readWholeFile(storage::errorLogPath(), 1 << 20, log)) << storage::errorLogPath();
    EXPECT_NE(log.find("BACKUP cannot create the backup folder " + (dir / "state" / "backups").string()),
              std::string::npos)
        << log;

    // With the file gone, the backups written around the Read and the Program can create the
    // folder.
    std::filesystem::remove(dir / "state" / "backups");
    findControl<QAction>(w, "MenuRead")->trigger();
    ASSERT_TRUE(tickUntil([&] { return resultShows("Verify: OK"); }));
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "13000");
    findControl<QAction>(w, "MenuProgram")->trigger();
    ASSERT_TRUE(tickUntil([&] { return resultShows("Program device: OK"); }, 600));
    EXPECT_NE(statusPanel(w, 0)->text(), warning);
    QApplication::sendEvent(&w, &noHint);
    // An empty tip now leaves the panel empty, so the earlier success cleared the warning for
    // good.
    EXPECT_EQ(statusPanel(w, 0)->text(), "") << "the warning does not come back";
    EXPECT_FALSE(std::filesystem::is_empty(dir / "state" / "backups"));
    qunsetenv("XDG_STATE_HOME");
}

TEST_F(DeviceTest, AFailedVerifyListsTheDifferingSettings)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    TMainForm& w = open();
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    findControl<QAction>(w, "MenuRead")->trigger();
    ASSERT_TRUE(tickUntil([&] { return resultShows("Verify: OK"); }));
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "27");
    findControl<QAction>(w, "MenuVerify")->trigger();
    ASSERT_TRUE(tickUntil([&] { return resultShows("Verify error !"); }));
    ASSERT_NE(w.differencesForm, nullptr);
    EXPECT_TRUE(w.differencesForm->isVisible());
    const auto& list = w.differencesForm->differences();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Base advance");
    EXPECT_EQ(list[0].windowValue, "27°");
    EXPECT_EQ(list[0].unitValue, "25°");
}

// Program after change writes only the changed settings: a unit that differed from the
// window in others still differs after "Program device: OK", and the congruence label says so.
TEST_F(DeviceTest, ProgramAfterChangeLeavesTheUnitsOtherSettingsDifferent)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    // The unit differs in the first block (written with the change) and in the second (not written).
    auto memory = unitMemory();
    // AdvanceA + 5 lies in the second block, and 33 is not the window's value there.
    memory[idx::AdvanceA + 5] = 33;
    startUnit(memory);
    TMainForm& w = open();
    // Cleared so that Program is not refused as on a new installation.
    w.settings.newInstall = false;
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    const int windowBase = w.state.params[idx::BaseAdvance];
    ASSERT_NE(windowBase, 25);
    ASSERT_NE(w.state.params[idx::AdvanceA + 5], 33);
    // With program after change on, the typed hard limiter starts programming by itself, with no
    // menu command.
    findControl<QCheckBox>(w, "CheckBoxProgHned")->click();
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "12000");
    ASSERT_TRUE(tickUntil([&] { return resultShows("Program device: OK"); }, 600));
    EXPECT_EQ(unit->parameters()[idx::HardLimiterA], 120);
    EXPECT_EQ(unit->parameters()[idx::BaseAdvance], windowBase) << "the block of the change went whole";
    EXPECT_EQ(unit->parameters()[idx::AdvanceA + 5], 33) << "the other block was not written";
    // unitParameters follows what was written, not the window's set, so the congruence label
    // compares the window with the unit as it now stands.
    EXPECT_EQ(w.state.unitParameters[idx::BaseAdvance], windowBase);
    EXPECT_EQ(w.state.unitParameters[idx::AdvanceA + 5], 33);
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Unit and PC settings are different");
}

// A program after change that the unit's loss cut short while it saved: a unit that comes
// back without the change is told apart from one that kept it.
TEST_F(DeviceTest, ProgramAfterChangeCutWhileSavingIsCheckedAgainstWhatWasWritten)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    const auto memory = unitMemory();
    // "saving" drops the simulated unit while it saves the written settings.
    startUnit(memory, 0, "saving");
    TMainForm& w = open();
    w.settings.newInstall = false;
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    findControl<QCheckBox>(w, "CheckBoxProgHned")->click();
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "12000");
    // The loss shows as a lost connection, with the program marked as interrupted.
    ASSERT_TRUE(tickUntil([&] { return !w.workflow->connected(); }, 600));
    ASSERT_TRUE(w.workflow->programInterrupted());
    unit.reset();
    startUnit(memory);  // back, without the change
    // When the unit is back, the window compares it with what was written, reports the result and
    // clears the interrupted mark.
    ASSERT_TRUE(tickUntil([&] { return !w.workflow->programInterrupted() && w.workflow->workflowState() == devlink::WorkflowState::Idle; }, 600));
    EXPECT_TRUE(resultShows("Program device: the unit did not keep the new settings - program it again"))
        << findControl<QLabel>(w, "LabelResult")->text().toStdString();
}

TEST_F(DeviceTest, NewInstallationBlocksProgramUntilARead)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    TMainForm& w = open();
    ASSERT_TRUE(tickUntil([&] { return w.workflow->connected() && w.workflow->workflowState() == devlink::WorkflowState::Idle; }));
    findControl<QAction>(w, "MenuProgram")->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Attention");
    EXPECT_TRUE(boxes.boxes[0].text.starts_with("This is a new installation"));
    // A predicate that is always false simply runs 20 ticks.
    tickUntil([] { return false; }, 20);
    using devlink::WorkflowState;
    for (const WorkflowState s : {WorkflowState::ProgramIdentity, WorkflowState::ProgramIdentityAgain,
                                  WorkflowState::ProgramWrite, WorkflowState::ProgramVerify})
        EXPECT_NE(w.workflow->workflowState(), s) << "no program sequence started";
    EXPECT_EQ(unit->parameters()[idx::BaseAdvance], 25);
}

TEST_F(DeviceTest, PortMenuListsThePortsPresent)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    TMainForm& w = open();
    tickUntil([&] { return w.workflow->connected(); });
    EXPECT_EQ(portItem(w, 0)->text(), "COM &offline");
    EXPECT_TRUE(portItem(w, 1)->isChecked()) << "automatic search";
    EXPECT_TRUE(portItem(w, 2)->isSeparator());
    EXPECT_EQ(portItem(w, 3)->text(), "COM&5");
    EXPECT_TRUE(portItem(w, 3)->isChecked()) << "the connected port";
    EXPECT_FALSE(portItem(w, 4)->isVisible());

    // Offline sets both the link's choice and the stored setting to -1 and drops the connection.
    portItem(w, 0)->trigger();  // offline
    EXPECT_EQ(w.link->portChoice(), -1);
    EXPECT_FALSE(w.workflow->connected());
    EXPECT_EQ(w.settings.comPort, -1);
}

TEST_F(DeviceTest, AnotherProgramBorrowsAndReturnsThePort)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    const auto socket = dir / "notify.sock";
    TMainForm& w = open({}, false, QString::fromStdString(socket.string()));
    ASSERT_TRUE(tickUntil([&] { return w.workflow->connected(); }));

    std::string error;
    ASSERT_TRUE(notifyWindow(socket, 5, 0x7FFFFFA1, error)) << error;
    // processEvents inside the predicate lets the window take the notification between ticks.
    ASSERT_TRUE(tickUntil([&] {
        QApplication::processEvents();
        return !w.workflow->searchEnabled();
    }));
    // One more tick acts on the stopped search and drops the connection.
    w.Timer1Timer();
    EXPECT_FALSE(w.workflow->connected());
    EXPECT_TRUE(w.windowTitle().endsWith("(Disconnected by bootloader)"));
    EXPECT_EQ(findControl<QLabel>(w, "LabelCom")->text(), "COM=5 (DISCONECTED)");

    ASSERT_TRUE(notifyWindow(socket, 4, 0x7FFFFFA4, error));  // another port: ignored
    ASSERT_TRUE(notifyWindow(socket, 5, 0x7FFFFFA4, error));
    ASSERT_TRUE(tickUntil([&] {
        QApplication::processEvents();
        return w.workflow->connected();
    }));
    EXPECT_FALSE(w.windowTitle().contains("bootloader"));
}

// Two parameter reads of the connection check that disagree fall back to the slow check,
// a quarter at a time with monitor polls between; a unit that keeps disagreeing ends in
// the checking error.
TEST_F(DeviceTest, DisagreeingReadsFallBackToTheSlowCheck)
{
    // unsteadyReads 1: one pair of reads disagrees and the slow check then succeeds. -1: the reads
    // keep disagreeing and the check ends in its error.
    struct Case {
        int unsteadyReads;
        const char* result;
    };
    for (const Case c : {Case{1, "Checking: OK"}, Case{-1, "Checking error !"}}) {
        SCOPED_TRACE(c.unsteadyReads);
        std::filesystem::create_directories(dir / "settings" / "ports");
        startUnit(unitMemory(), c.unsteadyReads);
        TMainForm& w = open();
        using devlink::WorkflowState;
        std::set<std::pair<WorkflowState, int>> states;  // with the slow check's quarter
        ASSERT_TRUE(tickUntil([&] {
            // Every state and quarter seen on the way is collected, so the checks below can ask
            // which states the slow check passed through.
            states.insert({w.workflow->workflowState(), w.workflow->slowCheckQuarter()});
            // SlowMonitor at quarter 0 shows the slow check began, and Idle shows that it ended.
            return states.count({WorkflowState::SlowMonitor, 0}) && w.workflow->workflowState() == WorkflowState::Idle;
        })) << "the slow check ran and ended";
        EXPECT_TRUE(resultShows(c.result)) << findControl<QLabel>(w, "LabelResult")->text().toStdString();
        if (c.unsteadyReads > 0) {
            EXPECT_TRUE(states.count({WorkflowState::SlowReread, 3})) << "every quarter read twice";
            EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Unit and PC settings are different");
            EXPECT_EQ(w.state.unitParameters[idx::BaseAdvance], 25) << "the unit's set as the quarters read it";
        }
        // Both are dropped, so the next case starts with a new window and a new simulator.
        window.reset();
        unit.reset();
    }
}

TEST_F(DeviceTest, ResetReachesTheUnitAndTheBootloaderResetLetsThePortGo)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    const auto socket = dir / "notify.sock";
    TMainForm& w = open({}, false, QString::fromStdString(socket.string()));
    ASSERT_TRUE(tickUntil([&] { return w.workflow->connected() && w.workflow->workflowState() == devlink::WorkflowState::Idle; }));

    // A plain Reset reaches the unit (resets() becomes 1) and keeps the connection.
    findControl<QAction>(w, "MenuReset")->trigger();
    ASSERT_TRUE(tickUntil([&] { return unit->resets() == 1 && w.workflow->workflowState() == devlink::WorkflowState::Idle; }));
    EXPECT_TRUE(resultShows("Reset: OK")) << "the reset is reported in the result slot";
    EXPECT_TRUE(w.workflow->connected()) << "a plain reset keeps the connection";

    std::string error;
    // 0x7FFFFFA2 resets the unit again. The window then lets the port go and stops its search.
    ASSERT_TRUE(notifyWindow(socket, 5, 0x7FFFFFA2, error)) << error;
    ASSERT_TRUE(tickUntil([&] {
        QApplication::processEvents();
        return unit->resets() == 2 && !w.workflow->connected();
    }));
    EXPECT_FALSE(w.workflow->searchEnabled());
    EXPECT_TRUE(w.windowTitle().endsWith("(Disconnected by bootloader)"));
}

// --- a unit lost: nothing live stays on the panel ---

bool panelShowsNothingLive(TMainForm& w)
{
    // All must hold together: voltage, rpm text and gauge, pickup, limiter, shift light, advance
    // and programming count show their empty texts, and bit 0 of the curve editor's liveOff is
    // set.
    return findControl<QLabel>(w, "LabelNapeti")->text() == "U = --- V" && findControl<QLabel>(w, "LabelRpm")->text().isEmpty() && findControl<app::Gauge>(w, "CGaugeRpm")->value() == 0 &&
           findControl<QLabel>(w, "LabelSnimac")->text() == "Pick-up (CPS) = --- " && findControl<QLabel>(w, "LabelMonHardLimiter")->text() == "Limiter = ---" &&
           findControl<QLabel>(w, "LabelMonLedRazeni")->text() == "Gear shift light = ---" &&
           findControl<QLabel>(w, "LabelMon_Advance")->text() == "Advance = ---  °" &&
           findControl<QLabel>(w, "LabelPocetProgramovani")->text() == "Number of Programing= ---" &&
           (w.curveEditor->model.liveOff & 1) != 0;
}

TEST_F(DeviceTest, EveryLiveValueIsNotAvailableAtOnceWhenTheUnitIsLost)
{
    struct Case {
        const char* name;
        std::function<void(TMainForm&)> lose;
    };
    const Case cases[] = {
        {"unplugged", [this](TMainForm&) { unit->stop(); }},
        {"three failed polls", [this](TMainForm&) { unit->setSilent(true); }},
        {"bootloader", [](TMainForm& w) { w.onPortNotification(5, devlink::kNotifyDisconnect); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(dir / "settings" / "ports");
        startUnit(unitMemory());
        TMainForm& w = open();
        // Waits for a real rpm value, so that there are live values to clear.
        ASSERT_TRUE(tickUntil([&] { return findControl<QLabel>(w, "LabelRpm")->text().startsWith("RPM = ") && findControl<QLabel>(w, "LabelRpm")->text() != "RPM = 0 "; }));
        ASSERT_NE(findControl<QLabel>(w, "LabelNapeti")->text(), "U = --- V");
        c.lose(w);
        // The tick that finds the unit gone leaves nothing of its last block on the panel.
        ASSERT_TRUE(tickUntil([&] { return !w.workflow->connected(); }, 200));
        EXPECT_TRUE(panelShowsNothingLive(w)) << findControl<QLabel>(w, "LabelNapeti")->text().toStdString() << " | "
                                              << findControl<QLabel>(w, "LabelRpm")->text().toStdString() << " | "
                                              << findControl<QLabel>(w, "LabelSnimac")->text().toStdString();
        window.reset();
        unit.reset();
    }
}

TEST_F(DeviceTest, AProgramCutWhileSavingSaysSoInTheUsersLanguageAndTheReturnTellsWhetherItWasKept)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory(), 0, "saving");
    // The German start word makes the window speak German, so each text checked is the German one.
    TMainForm& w = open({"DEUTSCH"});
    w.settings.newInstall = false;
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "13000");
    findControl<QAction>(w, "MenuProgram")->trigger();
    ASSERT_TRUE(tickUntil([&] { return !w.workflow->connected(); }, 600));
    EXPECT_TRUE(resultShows("Programmieren: abgebrochen - die Zündung wurde beim Speichern getrennt"))
        << findControl<QLabel>(w, "LabelResult")->text().toStdString();
    // The status bar points to the report for support, in the user's language.
    EXPECT_TRUE(statusPanel(w, 0)->text().startsWith("Hilfe > Bericht für den Support speichern..."))
        << statusPanel(w, 0)->text().toStdString();
    tickUntil([] { return false; }, 60);  // the failure stays until the unit is back
    EXPECT_TRUE(resultShows("Programmieren: abgebrochen - die Zündung wurde beim Speichern getrennt"))
        << findControl<QLabel>(w, "LabelResult")->text().toStdString();

    // The unit comes back with the memory it kept. The window's check on return compares it with
    // what was written and finds 130 kept.
    const auto memory = unit->parameters();
    unit.reset();
    startUnit(memory);  // plugged in again
    ASSERT_TRUE(tickUntil([&] {
        return resultShows("Programmieren: die Zündung hat die neuen Einstellungen behalten");
    })) << findControl<QLabel>(w, "LabelResult")->text().toStdString();
    EXPECT_EQ(unit->parameters()[idx::HardLimiterA], 130);
}

// A replayed log holds the panel, the curve editor's marker and the controls: the live
// blocks of a connected unit reach none of them until the replay stops.
TEST_F(DeviceTest, AReplayIsNotMixedWithTheLiveBlocks)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    const auto log = dir / "ride.ignlog";
    TMainForm& w = open({}, true);
    // A clock of 50 ms per tick gives the recording times that follow the ticks.
    w.hooks.processClock = [&w] { return std::uint32_t(w.tickCount) * 50; };
    w.hooks.logFileDialog = [&](bool, const QString&) { return QString::fromStdString(log.string()); };
    playButton(w, 0)->click();  // record a ride at 4995 rpm, 12.5 V, on curve B
    // Twelve blocks seven ticks apart. Bytes 1-2 hold rpm and bytes 3-4 the voltage in mV, low
    // byte first: 4995 rpm, and 12 500 shown as 12.5 V.
    for (int i = 0; i < 12; ++i) {
        ticks(7);
        auto& b = w.monitorRecord.bytes;
        b = {};
        b[1] = std::uint8_t(4995 & 0xFF);
        b[2] = std::uint8_t(4995 >> 8);
        b[3] = std::uint8_t(12500 & 0xFF);
        b[4] = std::uint8_t(12500 >> 8);
        b[42] = 1;  // M[41]: the engine turns
        b[44] = 0;  // M[43]: curve B
        w.recordMonitor();
    }
    playButton(w, 3)->click();

    startUnit(unitMemory());  // the unit runs curve A at about 13.6 V
    ASSERT_TRUE(tickUntil([&] { return findControl<QLabel>(w, "LabelNapeti")->text().startsWith("U = 13"); }));
    ASSERT_EQ(w.state.unitActiveCurve, 0);
    playButton(w, 1)->click();
    ASSERT_TRUE(w.monitorLog.replaying());
    int replayedBlocks = 0;
    // At most 80 ticks while the log plays. No tick may show the live 13 V, and the curve marker
    // is either none or the replayed 4995.
    for (int i = 0; i < 80 && w.monitorLog.mode() == monitorlog::Playing; ++i) {
        clock.tick();
        EXPECT_FALSE(findControl<QLabel>(w, "LabelNapeti")->text().startsWith("U = 13")) << "a live block on the panel at tick " << i;
        const int marker = w.curveEditor->model.live.rpm;
        EXPECT_TRUE(marker == 0 || marker == 4995) << "the live speed " << marker << " marked at tick " << i;
        if (findControl<QLabel>(w, "LabelNapeti")->text() == "U = 12.5 V") {
            // Ticks that show the replayed voltage. More than 20 of them show that the replay
            // drove the panel.
            ++replayedBlocks;
            EXPECT_EQ(w.state.unitActiveCurve, 1) << "the replay's curve, not the unit's, at tick " << i;
        }
    }
    EXPECT_GT(replayedBlocks, 20);
    // The link stays connected through the replay; only its blocks are kept off the panel.
    EXPECT_TRUE(w.workflow->connected());
    playButton(w, 3)->click();
    ASSERT_TRUE(tickUntil([&] { return findControl<QLabel>(w, "LabelNapeti")->text().startsWith("U = 13"); }, 40)) << "live again";
    EXPECT_EQ(w.state.unitActiveCurve, 0);
}

// A log recorded with a unit that forbade reading: replayed beside a unit that allows
// it, a Read reads the connected unit, and its set stays the window's record of the unit
// when the replay stops.
TEST_F(DeviceTest, AReplayedUnitStandsNeverForTheConnectedOne)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    const auto log = dir / "protected.ignlog";
    TMainForm& w = open({}, true);
    w.workflow->testEnabled = false;  // the player stays; the unit's read-out protection counts
    w.hooks.processClock = [&w] { return std::uint32_t(w.tickCount) * 50; };
    w.hooks.logFileDialog = [&](bool, const QString&) { return QString::fromStdString(log.string()); };
    // Stands for a protected unit, so the recording takes in a set with NoReading 1.
    w.state.unitParameters = w.state.params;
    w.state.unitParameters[idx::NoReading] = 1;
    w.state.unitParametersValid = true;
    playButton(w, 0)->click();
    ticks(7);
    playButton(w, 3)->click();
    // Marked invalid again, so the set must come from the connected unit's check.
    w.state.unitParametersValid = false;

    startUnit(unitMemory());
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    playButton(w, 1)->click();
    ASSERT_TRUE(w.monitorLog.replaying());
    EXPECT_EQ(w.state.unitParameters[idx::NoReading], 0) << "the connected unit's set, not the recorded one";
    auto changed = unitMemory();
    changed[idx::BaseAdvance] = 30;
    // The unit changes its base advance to 30 behind the window, so only a real Read can show 30.
    unit->setParameters(changed);

    std::fprintf(stderr, "DEBUG before read %d mode %d\n", w.state.unitParameters[idx::NoReading], int(w.monitorLog.mode()));
    findControl<QAction>(w, "MenuRead")->trigger();
    // Either result ends the wait, and the next check says which one was wanted.
    ASSERT_TRUE(tickUntil([&] { return resultShows("Verify: OK") || resultShows("No reading !"); }));
    std::fprintf(stderr, "DEBUG after read %d mode %d\n", w.state.unitParameters[idx::NoReading], int(w.monitorLog.mode()));
    EXPECT_TRUE(resultShows("Verify: OK")) << findControl<QLabel>(w, "LabelResult")->text().toStdString();
    playButton(w, 3)->click();
    ASSERT_FALSE(w.monitorLog.replaying());
    EXPECT_TRUE(w.state.unitParametersValid);
    EXPECT_EQ(w.state.unitParameters[idx::BaseAdvance], 30) << "what was read during the replay";
    EXPECT_EQ(w.state.unitParameters[idx::NoReading], 0);
}

// A unit whose set forbids reading goes; a unit of another program version comes, whose
// set is never read. A Read of it is not refused for the set of the unit that went.
TEST_F(DeviceTest, TheReadProtectionOfAUnitThatWentStaysWithIt)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    auto protectedMemory = unitMemory();
    // NoReading 1 forbids reading this unit's set.
    protectedMemory[idx::NoReading] = 1;
    startUnit(protectedMemory);
    TMainForm& w = open();
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    ASSERT_EQ(w.state.unitParameters[idx::NoReading], 1);
    unit.reset();
    ASSERT_TRUE(tickUntil([&] { return !w.workflow->connected(); }));

    // variant 1 is a unit of another program version, and its arrival shows a message box.
    startUnit(unitMemory(), 0, nullptr, 1);
    ASSERT_TRUE(tickUntil([&] { return !boxes.boxes.empty(); })) << "the other version is told";
    ASSERT_TRUE(tickUntil([&] { return w.workflow->workflowState() == devlink::WorkflowState::Idle; }));
    findControl<QAction>(w, "MenuRead")->trigger();
    ASSERT_TRUE(tickUntil([&] { return resultShows("Verify: OK") || resultShows("No reading !"); }));
    EXPECT_TRUE(resultShows("Verify: OK")) << findControl<QLabel>(w, "LabelResult")->text().toStdString();
}

// --- the notification socket under a misbehaving local client ---

// A connected client socket of this process; -1 when none can be made.
int connectTo(const std::filesystem::path& socket)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf keeps the copy within sun_path and ends it with a terminator.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    // Non-blocking, so a connect against a full backlog fails at once instead of holding the test.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Counts the entries of /proc/self/fd, the descriptors this process has open.
int openDescriptors() { return int(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {})); }

TEST_F(DeviceTest, TheNotificationSocketStaysWithTheFirstWindowWhateverClientsDo)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    const auto socket = dir / "notify.sock";
    TMainForm& w = open({}, false, QString::fromStdString(socket.string()));
    ASSERT_TRUE(tickUntil([&] { return w.workflow->connected(); }));
    // Processes events for about 200 ms, so the window accepts and reads whatever the clients
    // sent.
    auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };

    // A second window on the same settings folder leaves the socket to the first.
    app::StartOptions options;
    // Same socket path and settings folder, but its own ports folder.
    options.notifySocketPath = QString::fromStdString(socket.string());
    options.deviceFolders = std::make_shared<const devlink::DeviceFolders>(devlink::DeviceFolders{dir / "second" / "ports", dir / "dev", dir / "sys", false});
    options.startTimer = false;
    options.settingsFolder = QString::fromStdString((dir / "settings").string());
    app::TMainForm second(options);
    // The second window gives up the socket only with a line on stderr, captured here.
    testing::internal::CaptureStderr();
    second.FormCreate();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("another window already listens on " + socket.string() +
                        "; this window runs without port notifications"),
              std::string::npos)
        << said;

    // Many idle clients, then a line longer than any notification that ends like one.
    std::vector<int> clients;
    // 300 connections, with events processed after every ten so the window accepts them as they
    // come. At least 290 must succeed.
    for (int i = 0; i < 300; ++i) {
        if (const int fd = connectTo(socket); fd >= 0)
            clients.push_back(fd);
        if (i % 10 == 9)
            QApplication::processEvents();
    }
    settle();
    ASSERT_GE(clients.size(), 290u);
    // 63 'x' followed by a line shaped like a notification. A reader that took the line in pieces
    // would act on its tail.
    const std::string longLine = std::string(63, 'x') + "5 0x7FFFFFA1\n";
    ASSERT_EQ(::send(clients.back(), longLine.data(), longLine.size(), MSG_NOSIGNAL), ssize_t(longLine.size()));
    settle();
    w.Timer1Timer();
    EXPECT_TRUE(w.workflow->searchEnabled()) << "a long line is dropped whole, not read in pieces";

    // The window runs out of descriptors while clients keep coming: its accept fails.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit tight = limit;
    // Leaves eight free descriptors. The clients in this process use them too, so the loop ends
    // when socket or connect fails, while the window's accept fails along the way.
    tight.rlim_cur = rlim_t(openDescriptors() + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (int fd; (fd = connectTo(socket)) >= 0;)
        clients.push_back(fd);
    settle();
    for (const int fd : clients)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    settle();

    // The socket file must still be there once every client has closed and the limit is restored.
    EXPECT_TRUE(std::filesystem::exists(socket)) << "the socket is never given up";
    std::string error;
    // The first window must still act on a disconnect afterwards.
    ASSERT_TRUE(notifyWindow(socket, 5, devlink::kNotifyDisconnect, error)) << error;
    EXPECT_TRUE(tickUntil([&] {
        QApplication::processEvents();
        return !w.workflow->searchEnabled();
    })) << "the first window still takes notifications";
}

// Another local process opens and closes connections to the socket in a loop: every
// borrow and return is still taken, and the window follows each.
TEST_F(DeviceTest, NotificationsAreTakenUnderAConnectionFlood)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    const auto socket = dir / "notify.sock";
    TMainForm& w = open({}, false, QString::fromStdString(socket.string()));
    ASSERT_TRUE(tickUntil([&] { return w.workflow->connected(); }));
    std::atomic<bool> stop{false};
    // Connects and closes at full speed until stop is set.
    std::thread flood([&] {
        while (!stop)
            if (const int fd = connectTo(socket); fd >= 0)
                ::close(fd);
    });
    std::string error;
    // Ten rounds of disconnect and reconnect.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(notifyWindow(socket, 5, devlink::kNotifyDisconnect, error)) << error;
        EXPECT_TRUE(tickUntil([&] {
            QApplication::processEvents();
            return !w.workflow->searchEnabled();
        }, 40)) << "the window lets go of the port";
        EXPECT_TRUE(notifyWindow(socket, 5, devlink::kNotifyReconnect, error)) << error;
        EXPECT_TRUE(tickUntil([&] {
            QApplication::processEvents();
            return w.workflow->connected();
        })) << "the window takes the port back";
        // Breaks at the first failure, so one fault does not repeat its waits in every later
        // round.
        if (HasFailure())
            break;
    }
    stop = true;
    flood.join();
}

}  // namespace

// Help > "Save a report for support..." writes the report off the window's thread: the
// connected unit, its port-map entry, the remembered unit and the link log's lines of the
// search and the check.
TEST_F(DeviceTest, TheSupportReportTellsTheConnectionTheWindowSaw)
{
    std::filesystem::create_directories(dir / "settings" / "ports");
    startUnit(unitMemory());
    TMainForm& w = open();
    ASSERT_TRUE(tickUntilCheckedAndIdle(w));
    ASSERT_NE(findControl<QAction>(w, "MenuSupportReport"), nullptr);
    const auto file = dir / "report.txt";
    // The report is written off this thread. The loop processes events, up to 1000 times at 5 ms,
    // until the message box naming the file appears.
    app::saveSupportReportTo(w, QString::fromStdString(file.string()));
    for (int i = 0; i < 1000 && boxes.boxes.empty(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("report.txt"), std::string::npos) << boxes.boxes[0].text;
    std::string text;
    ASSERT_TRUE(storage::readWholeFile(file, 1 << 20, text));
    // The report never exceeds kReportLimit bytes.
    EXPECT_LE(text.size(), report::kReportLimit);
    EXPECT_NE(text.find("Toolkit: Qt 6"), std::string::npos);
    EXPECT_NE(text.find("TAVRIN-X v109 on COM5, connected now"), std::string::npos) << text;
    EXPECT_NE(text.find("COM5 -> "), std::string::npos) << text;
    EXPECT_NE(text.find("== Remembered unit ==\nCOM5, protocol"), std::string::npos) << text;
    // Each section's lines are searched only from its heading on, so a match in another section
    // does not count.
    const std::size_t search = text.find("== Link log: the last port search ==");
    ASSERT_NE(search, std::string::npos);
    EXPECT_NE(text.find("Open Port COM5", search), std::string::npos) << text;
    const std::size_t job = text.find("== Link log: the last job ==");
    ASSERT_NE(job, std::string::npos);
    EXPECT_NE(text.find("]TX ", job), std::string::npos) << text;
}
