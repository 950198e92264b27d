// The monitor player on the window: record monitor blocks and edits, stop, play them
// back on the monitor panel with the recorded timing, jump with the scroll bar, and get
// the user's own settings back when the replay stops.

#include <QAction>
#include <QScrollBar>
#include <QToolButton>
#include <thread>

#include "link/linktestsupport.h"
#include "monitorlog/logformat.h"
#include "sim/simulator.h"
#include "storage/atomicfile.h"
#include "storage/readfile.h"
#include "windowfixture.h"

namespace {

using app::TMainForm;
namespace idx = params::idx;

class MonitorPlayerTest : public WindowTest {
protected:
    TMainForm& openPlayer()
    {
        TMainForm& w = open({}, true);
        // The log-file dialog hook answers with the fixture's path without showing a dialog, so
        // both record and play use ride.ignlog.
        w.hooks.logFileDialog = [this](bool, const QString&) { return QString::fromStdString(logFile.string()); };
        return w;
    }
    // Buttons are picked by their index in the player: these tests press 0 to record, 1 to play
    // and 3 to stop.
    void press(int button) { playButton(*window, std::size_t(button))->click(); }
    // The unit's monitor block as the workflow hands it over: the engine at `rpm`, 12.5 V.
    void monitorBlock(int rpm, bool curveA = false)
    {
        // The bytes are zeroed first, so every field this helper does not set reads as zero in the
        // block.
        auto& b = window->monitorRecord.bytes;
        b = {};
        // The speed is stored little-endian in bytes 1 and 2: 3000 gives 0xB8 in byte 1 and 0x0B
        // in byte 2.
        b[1] = std::uint8_t(rpm);
        b[2] = std::uint8_t(rpm >> 8);
        b[3] = std::uint8_t(12500 & 0xFF);
        b[4] = std::uint8_t(12500 >> 8);
        b[31] = 100 + 18;  // M[30]: 18 degrees advance
        b[32] = 30;        // M[31]: at most 30
        b[34] = 1;         // M[33]: the polarity fits
        b[42] = 1;         // M[41]: the engine turns
        b[44] = curveA;    // M[43]: the unit runs curve A
        // The block goes to the recorder first, then the panel shows it, in the same order as a
        // received block.
        window->recordMonitor();
        window->showMonitor();
    }
    QScrollBar* scrollBar() { return qobject_cast<QScrollBar*>(findControl<QScrollBar>(*window, "ScrollBarPlay")); }
    std::filesystem::path logFile = dir / "ride.ignlog";
};

TEST_F(MonitorPlayerTest, RecordedBlocksReplayOnThePanel)
{
    TMainForm& w = openPlayer();
    EXPECT_TRUE(playButton(w, 0)->isEnabled());
    EXPECT_FALSE(playButton(w, 3)->isEnabled());
    press(0);
    ASSERT_EQ(w.monitorLog.mode(), monitorlog::Recording);
    EXPECT_TRUE(findControl<QLabel>(w, "LabelPlayPos")->isVisibleTo(findControl<QGroupBox>(w, "GroupBoxPlayer")));
    EXPECT_EQ(findControl<QLabel>(w, "LabelPlayFile")->text().toStdString(), logFile.string());
    // Each block follows seven ticks, so the five blocks carry 3000, 3100, 3200, 3300 and 3400
    // rpm.
    for (int i = 0; i < 5; ++i) {
        ticks(7);
        monitorBlock(3000 + 100 * i);
    }
    // Thirty-five ticks have passed, which the label shows as whole seconds.
    EXPECT_EQ(findControl<QLabel>(w, "LabelPlayPos")->text(), "Recording (8) 1 seconds");
    press(3);
    EXPECT_EQ(w.monitorLog.mode(), monitorlog::Stopped);

    // With the bytes cleared and no unit, the panel must show placeholders, so any value seen
    // later comes from the replay.
    w.monitorRecord.bytes = {};
    w.showMonitor();
    EXPECT_EQ(findControl<QLabel>(w, "LabelNapeti")->text(), "U = --- V") << "no unit, no replay: nothing live";

    press(1);
    ASSERT_EQ(w.monitorLog.mode(), monitorlog::Playing);
    EXPECT_TRUE(w.monitorLive());
    EXPECT_TRUE(scrollBar()->isVisibleTo(findControl<QGroupBox>(w, "GroupBoxPlayer")));
    // The scroll bar's range ends at the number of recorded blocks, here five.
    EXPECT_EQ(scrollBar()->maximum(), 5);
    // Replay keeps the recorded timing. After six ticks the first block, recorded at tick seven,
    // is not due yet.
    ticks(6);
    EXPECT_EQ(findControl<QLabel>(w, "LabelRpm")->text(), "RPM = 0 ") << "the first block is 7 ticks in";
    ticks(1);
    EXPECT_EQ(findControl<QLabel>(w, "LabelRpm")->text(), "RPM = 3000 ");
    EXPECT_EQ(findControl<QLabel>(w, "LabelNapeti")->text(), "U = 12.5 V");
    EXPECT_TRUE(findControl<QLabel>(w, "LabelPlayPos")->text().startsWith("Play (1) ")) << findControl<QLabel>(w, "LabelPlayPos")->text().toStdString();
    // Four more blocks at seven ticks each bring the last one, 3400 rpm, and playback then pauses
    // there instead of stopping.
    ticks(7 * 4);
    EXPECT_EQ(findControl<QLabel>(w, "LabelRpm")->text(), "RPM = 3400 ");
    EXPECT_EQ(w.monitorLog.mode(), monitorlog::PlayingPaused) << "paused at the end";
    EXPECT_TRUE(findControl<QLabel>(w, "LabelReplay")->isVisibleTo(w.client)) << "the panel says its values are replayed";
    EXPECT_TRUE(playButton(w, 1)->isEnabled());
    EXPECT_TRUE(findControl<QLabel>(w, "LabelPlayPos")->text().startsWith("Play (5) - pause ")) << findControl<QLabel>(w, "LabelPlayPos")->text().toStdString();

    // Scroll position n shows the n-th block, counted from 1: position 2 is the second block, 3000
    // + 100 × 1 = 3100 rpm.
    scrollBar()->setValue(2);  // as the user drags it
    EXPECT_EQ(findControl<QLabel>(w, "LabelRpm")->text(), "RPM = 3100 ");
    EXPECT_TRUE(findControl<QLabel>(w, "LabelPlayPos")->text().startsWith("Play (2) - pause "));
    // A screenshot is written only when the environment variable names a directory.
    if (const QString shots = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"); !shots.isEmpty()) {
        w.show();
        w.client->grab().save(shots + QStringLiteral("/monitor-player.png"));  // the whole design area
    }

    // Stopping ends the replay: the replay label and the scroll bar go, and with no unit the panel
    // goes back to placeholders.
    press(3);
    EXPECT_FALSE(findControl<QLabel>(w, "LabelReplay")->isVisibleTo(w.client));
    EXPECT_FALSE(w.monitorLive());
    EXPECT_EQ(findControl<QLabel>(w, "LabelNapeti")->text(), "U = --- V");
    EXPECT_FALSE(scrollBar()->isVisibleTo(findControl<QGroupBox>(w, "GroupBoxPlayer")));
}

TEST_F(MonitorPlayerTest, ReplayShowsRecordedEditsAndGivesTheUsersSetBack)
{
    TMainForm& w = openPlayer();
    // This value is the set in force when recording starts. The later edit to 13 000 is recorded
    // three ticks in.
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "12 000");
    press(0);
    ticks(3);
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "13 000");
    ticks(3);
    press(3);

    // The user's own set is changed after the recording, so the test can show that playback
    // replaces it and stopping brings it back.
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "9 000");
    press(1);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "12 000") << "the set at the start of the recording";
    ticks(3);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "13 000") << "the edit, at its time";
    press(3);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "9 000");
    // The restored set also reaches the parameters: 9 000 rpm is stored as 90 in HardLimiterA.
    EXPECT_EQ(w.state.params[idx::HardLimiterA], 90);
}

// The replayed set is no step of the user's history: undo and redo wait until the
// replay lets go, and an edit made meanwhile stays reachable by undo afterwards.
TEST_F(MonitorPlayerTest, UndoAndRedoWaitForTheReplayAndKeepWhatWasEditedMeanwhile)
{
    TMainForm& w = openPlayer();
    QLineEdit* limiter = findControl<QLineEdit>(w, "EditHardLimiter");
    type(limiter, "12 000");
    press(0);
    ticks(3);
    press(3);
    type(limiter, "9 000");
    type(limiter, "9 500");

    press(1);
    ASSERT_EQ(limiter->text(), "12 000");
    // While the replay holds the window, the undo button and its menu item are both disabled.
    EXPECT_FALSE(findControl<QToolButton>(w, "SpeedButtonZpet")->isEnabled());
    EXPECT_FALSE(findControl<QAction>(w, "MenuZpet")->isEnabled());
    // Called directly as well, undo and redo must not touch the replayed set.
    w.binding().undo();
    w.binding().redo();
    EXPECT_EQ(limiter->text(), "12 000") << "undo and redo leave the replayed set alone";
    // An edit made during the replay goes into the user's history, not into the replayed set.
    type(limiter, "11 000");
    press(3);

    // The history now runs 9 000, 9 500, 11 000, 9 500, with the restored 9 500 as the current
    // step.
    EXPECT_EQ(limiter->text(), "9 500") << "the user's set comes back";
    ASSERT_TRUE(findControl<QToolButton>(w, "SpeedButtonZpet")->isEnabled());
    w.binding().undo();
    w.binding().redo();
    EXPECT_EQ(limiter->text(), "9 500") << "the set shown is the current step";
    // From the restored 9 500, one undo reaches the 11 000 edit and two more pass 9 500 to reach 9
    // 000.
    w.binding().undo();
    EXPECT_EQ(limiter->text(), "11 000") << "the edit made during the replay";
    w.binding().undo();
    w.binding().undo();
    EXPECT_EQ(limiter->text(), "9 000");
}

TEST_F(MonitorPlayerTest, ReplayedBlocksSwitchTheCurveWhereTheUnitDid)
{
    TMainForm& w = openPlayer();
    // Monitor curve mode makes the edited curve follow the curve the unit reports.
    w.state.params[idx::CurveMode] = params::ModeMonitor;
    w.binding().fillControls();
    press(0);
    ticks(2);
    // Blocks two ticks apart: the first reports curve A, the second does not.
    monitorBlock(3000, true);
    ticks(2);
    monitorBlock(3000, false);
    press(3);
    EXPECT_EQ(w.state.unitActiveCurve, -1) << "no unit: recording alone follows nothing";

    press(1);
    // A block with the curve flag set gives curve 0, and one without it gives curve 1; the edited
    // curve follows in both cases.
    ticks(2);
    EXPECT_EQ(w.state.unitActiveCurve, 0);
    EXPECT_EQ(w.state.currentCurve, 0);
    ticks(2);
    EXPECT_EQ(w.state.unitActiveCurve, 1);
    EXPECT_EQ(w.state.currentCurve, 1) << "the monitor curve mode follows the replayed unit";
}

TEST_F(MonitorPlayerTest, ClosingTheWindowWritesARunningRecording)
{
    TMainForm& w = openPlayer();
    press(0);
    ticks(7);
    monitorBlock(2500);
    // Closing while recording must flush the log, since stop is never pressed.
    w.FormClose();
    std::string bytes;
    // The file is read with the log format's size limit.
    ASSERT_TRUE(storage::readWholeFile(logFile, monitorlog::kMaxFileBytes, bytes));
    monitorlog::LogImage log;
    ASSERT_EQ(monitorlog::parseLog(bytes, log), monitorlog::ReadError::None);
    // Exactly one record follows the initial ones: the single block sent.
    ASSERT_EQ(log.recordCount(), log.initialRecords + 1);
    const monitorlog::RecordView block = log.record(log.initialRecords);
    EXPECT_EQ(block.type, monitorlog::Monitor);
    // Seven ticks before the block give 350 ms, so each fixture tick counts 50 ms here.
    EXPECT_EQ(block.timeMs, 350u);
    // The payload keeps the block's byte layout, so the speed is rebuilt little-endian from bytes
    // 1 and 2.
    EXPECT_EQ(block.payload[1] | block.payload[2] << 8, 2500);
}

TEST_F(MonitorPlayerTest, LogOfAnotherUnitIsRefused)
{
    TMainForm& w = openPlayer();
    // Recording and stopping at once writes a log with only its initial records, which is enough
    // to test the key check.
    press(0);
    press(3);
    std::string bytes;
    ASSERT_TRUE(storage::readWholeFile(logFile, monitorlog::kMaxFileBytes, bytes));
    // Only the device-key byte is changed, and the file is then rewritten in full.
    bytes[monitorlog::kOffDeviceKey] = char(108);
    ASSERT_TRUE(storage::writeFileAtomically(logFile, bytes));
    // Play refuses the log, stays stopped and reports both keys in one error box.
    press(1);
    EXPECT_EQ(w.monitorLog.mode(), monitorlog::Stopped);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "RS keys are not equal (108!=109)");
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
}

// Against the simulated unit on a pseudo-terminal mapped as COM5: the blocks the workflow
// receives reach the recorder. Ticks come every 55 ms; bounds are generous.
TEST_F(MonitorPlayerTest, RecordsTheBlocksOfAConnectedUnit)
{
    // The simulator publishes its pseudo-terminal under this port-map directory, mapped to the COM
    // number set below.
    std::filesystem::create_directories(dir / "settings" / "ports");
    sim::SimOptions options;
    options.com = 5;
    options.portMap = dir / "settings" / "ports";
    params::ParameterSet memory;
    // The simulated unit starts with the preset defaults as its parameter memory.
    params::applyPresetDefaults(memory);
    options.parameters = memory.bytes;
    sim::Simulator unit(options);
    std::string error;
    ASSERT_TRUE(unit.start(&error)) << error;
    TMainForm& w = openPlayer();
    // Each driver tick runs the window's timer handler. The second callback reports whether a link
    // job is still running.
    TickDriver clock{[&w](int, std::uint32_t) { w.Timer1Timer(); },
                     [&w] { return w.link->jobStatus() == devlink::JobStatus::Running; }};
    auto tickUntil = [&](const std::function<bool()>& done) {
        return clock.tickUntil(done, 400);
    };
    // Recording starts only once the unit's parameters are read and the workflow is idle, so the
    // log's initial records include them.
    ASSERT_TRUE(tickUntil([&] { return w.state.unitParametersValid && w.workflow->workflowState() == devlink::WorkflowState::Idle; }));
    press(0);
    // Waits until the recorder holds the four initial records plus at least three more.
    ASSERT_TRUE(tickUntil([&] { return w.monitorLog.position() >= 4 + 3; }));
    press(3);

    std::string bytes;
    ASSERT_TRUE(storage::readWholeFile(logFile, monitorlog::kMaxFileBytes, bytes));
    monitorlog::LogImage log;
    ASSERT_EQ(monitorlog::parseLog(bytes, log), monitorlog::ReadError::None);
    ASSERT_EQ(log.initialRecords, 4) << "with the unit's parameters";
    // The first record carries the port number, 5, as set in the options.
    EXPECT_EQ(log.record(0).payload[0], 5) << "the port";
    EXPECT_EQ(log.record(2).type, monitorlog::UnitParameters);
    int blocks = 0;
    for (int k = log.initialRecords; k < log.recordCount(); ++k) {
        const monitorlog::RecordView r = log.record(k);
        if (r.type != monitorlog::Monitor)
            continue;
        ++blocks;
        // Supply voltage sits little-endian in payload bytes 3 and 4, as in the test helper above;
        // a live unit must report a nonzero value.
        EXPECT_GT(r.payload[3] | r.payload[4] << 8, 0) << "the unit's supply voltage";
    }
    EXPECT_GE(blocks, 3);
}

}  // namespace
