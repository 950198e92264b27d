// The player's strip chart: the whole ride drawn with the replay position marked, a
// click seeking through the player, on its own and in the window.

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/stripchart.h"
#include "monitorlog/recorder.h"
#include "windowfixture.h"

namespace {

using app::StripChart;

// Ten monitor blocks 200 ms apart after two initial records, the engine 500 rpm faster each.
monitorlog::LogImage tenBlocks()
{
    monitorlog::Recorder recorder;
    recorder.start({}, 0);
    recorder.add(monitorlog::Status, monitorlog::statusPayload(0, ""), 0);
    recorder.add(monitorlog::Parameters, std::vector<std::uint8_t>(100, 0), 0);
    recorder.markInitialRecords();
    for (int i = 0; i < 10; ++i) {
        std::vector<std::uint8_t> m(50, 0);
        // Runs from 2000 rpm for the first block to 6500 for the tenth, stored low byte first in
        // bytes 1 and 2.
        const int rpm = 2000 + 500 * i;
        m[1] = std::uint8_t(rpm);
        m[2] = std::uint8_t(rpm >> 8);
        // Byte 31 rises by one per block, from 110 to 119, the same 100-based form the advance-map
        // test uses.
        m[31] = std::uint8_t(100 + 10 + i);
        m[42] = 1;
        m[44] = 1;
        // Timestamps 200, 400, … 2000 ms, so the chart's time axis spans 0.2 s to 2.0 s.
        recorder.add(monitorlog::Monitor, m, std::uint32_t(200 * (i + 1)));
    }
    monitorlog::LogImage log;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_EQ(monitorlog::parseLog(recorder.fileBytes(), log), monitorlog::ReadError::None);
    return log;
}

// Columns of `image` that are black from top to bottom inside its frame.
std::vector<int> markColumns(const QImage& image)
{
    std::vector<int> columns;
    // Two columns at each side and three rows at top and bottom are skipped to leave out the
    // frame; a column counts only if every pixel between them has a gray value below 60.
    for (int x = 2; x < image.width() - 2; ++x) {
        bool dark = true;
        for (int y = 3; y < image.height() - 3 && dark; ++y)
            dark = qGray(image.pixel(x, y)) < 60;
        if (dark)
            columns.push_back(x);
    }
    return columns;
}

}  // namespace

TEST(StripChart, DrawsTheRideMarksThePositionAndSeeksWhereClicked)
{
    const monitorlog::LogImage log = tenBlocks();
    StripChart chart;
    // With 362 px the fifth block at 1.0 s lands at (1.0 − 0.2) / 1.8 × 362 ≈ 160.9.
    chart.resize(362, 40);
    chart.follow(nullptr, 0);
    EXPECT_TRUE(chart.isHidden());
    chart.follow(&log, 5);  // record 2 + 5 - 1: the fifth block, 1.0 s in
    EXPECT_FALSE(chart.isHidden());
    // One sample per monitor block; the status and parameter records give none.
    ASSERT_EQ(chart.samples().size(), 10u);
    // The time axis runs from the first block (0.2 s) to the last (2.0 s) over the width.
    EXPECT_NEAR(chart.markX(), (1.0 - 0.2) / 1.8 * 362, 0.01);

    const QImage image = chart.grab().toImage();
    // Only saves a picture when the variable is set; the assertions never depend on it.
    if (const QString shots = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"); !shots.isEmpty())
        image.save(shots + QStringLiteral("/strip-chart.png"));
    const std::vector<int> marks = markColumns(image);
    ASSERT_FALSE(marks.empty());
    // A tolerance of 2 px, since the first dark column is a whole pixel, e.g. 160 against 160.9.
    EXPECT_LE(std::abs(marks.front() - int(chart.markX())), 2);
    int speed = 0, advance = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Bluish pixels count as the engine speed line and strongly red ones as the advance
            // line; each line must cover more than 200 pixels.
            speed += c.blue() > 120 && c.red() < 90;
            advance += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    EXPECT_GT(speed, 200) << "the engine speed line";
    EXPECT_GT(advance, 200) << "the advance line";

    QSignalSpy seeks(&chart, &StripChart::seekRequested);
    const struct {
        int x, position;
    } clicks[] = {{0, 1}, {361, 10}, {int((1.4 - 0.2) / 1.8 * 362), 7}, {int((1.09 - 0.2) / 1.8 * 362), 5}};
    for (const auto& c : clicks) {
        QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(c.x, 20));
        // Asserted first so takeLast is never called on an empty spy.
        ASSERT_FALSE(seeks.isEmpty()) << c.x;
        // takeLast removes the emission, so the spy is empty again before the next click and the
        // right-click check.
        EXPECT_EQ(seeks.takeLast().at(0).toInt(), c.position) << c.x;
    }
    QTest::mouseClick(&chart, Qt::RightButton, {}, QPoint(100, 20));
    EXPECT_TRUE(seeks.isEmpty());
    chart.follow(nullptr, 0);
    EXPECT_TRUE(chart.isHidden());
}

class StripChartWindowTest : public WindowTest {};

TEST_F(StripChartWindowTest, ClickingTheChartSeeksThePlayer)
{
    // true writes the test-flags file before the window is created.
    app::TMainForm& w = open({}, true);
    const std::filesystem::path logFile = dir / "ride.ignlog";
    // The recording goes to ride.ignlog in the temporary folder without showing a file dialog.
    w.hooks.logFileDialog = [&](bool, const QString&) { return QString::fromStdString(logFile.string()); };
    // The chart has no object name, so it is found as the StripChart child of the player group
    // box.
    auto* strip = findControl<QGroupBox>(w, "GroupBoxPlayer")->findChild<StripChart*>();
    ASSERT_NE(strip, nullptr);
    // Button 1 starts the recording that the loop fills; buttons 4 and 2 later end it and replay
    // it, as the visibility checks show.
    playButton(w, 0)->click();
    for (int i = 0; i < 6; ++i) {
        // Seven ticks of 50 ms each put 350 ms of log time between blocks.
        ticks(7);
        auto& b = w.monitorRecord.bytes;
        b = {};
        // From 3000 rpm up to 8000 for the sixth block, which the label shows after the right-edge
        // click.
        const int rpm = 3000 + 1000 * i;
        b[1] = std::uint8_t(rpm);
        b[2] = std::uint8_t(rpm >> 8);
        b[31] = 100 + 15;
        b[42] = 1;
        w.recordMonitor();
    }
    // isVisibleTo is checked against the group box because the window itself is never shown here.
    EXPECT_FALSE(strip->isVisibleTo(findControl<QGroupBox>(w, "GroupBoxPlayer"))) << "only while replaying";
    playButton(w, 3)->click();
    playButton(w, 1)->click();
    ASSERT_TRUE(w.monitorLog.replaying());
    ASSERT_TRUE(strip->isVisibleTo(findControl<QGroupBox>(w, "GroupBoxPlayer")));
    EXPECT_EQ(strip->samples().size(), 6u);

    // The right edge seeks to the last block, position 6, and the label, scroll bar and mark all
    // follow.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() - 1, 10));
    EXPECT_EQ(w.monitorLog.position(), 6);
    EXPECT_EQ(findControl<QLabel>(w, "LabelRpm")->text(), "RPM = 8000 ");
    EXPECT_EQ(qobject_cast<QScrollBar*>(findControl<QScrollBar>(w, "ScrollBarPlay"))->value(), 6) << "the scroll bar follows";
    EXPECT_NEAR(strip->markX(), strip->width(), 1);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(0, 10));
    EXPECT_EQ(w.monitorLog.position(), 1);
    EXPECT_EQ(findControl<QLabel>(w, "LabelRpm")->text(), "RPM = 3000 ");
    if (const QString shots = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"); !shots.isEmpty()) {
        w.show();
        findControl<QGroupBox>(w, "GroupBoxPlayer")->grab().save(shots + QStringLiteral("/player-strip-chart.png"));
    }
    playButton(w, 3)->click();
    EXPECT_FALSE(strip->isVisibleTo(findControl<QGroupBox>(w, "GroupBoxPlayer")));
}

// The advance map of the replayed log: its context-menu item in the language of the
// moment, the window with the programmed curve from the log's parameter record.
TEST(StripChart, OffersTheAdvanceMapOfTheLog)
{
    monitorlog::Recorder recorder;
    recorder.start({}, 0);
    recorder.add(monitorlog::Status, monitorlog::statusPayload(0, ""), 0);
    // Starts from the preset defaults and changes only entry 3 of AdvanceA, which programmedCurves
    // must report as 25.
    params::ParameterSet set;
    params::applyPresetDefaults(set);
    set[params::idx::AdvanceA + 3] = 25;
    recorder.add(monitorlog::Parameters, std::vector<std::uint8_t>(set.bytes.begin(), set.bytes.end()), 0);
    recorder.markInitialRecords();
    std::vector<std::uint8_t> m(50, 0);
    m[1] = std::uint8_t(4000 & 0xFF);
    m[2] = std::uint8_t(4000 >> 8);
    m[31] = 100 + 25;
    m[42] = 1;
    m[44] = 1;
    recorder.add(monitorlog::Monitor, m, 200);
    monitorlog::LogImage log;
    ASSERT_EQ(monitorlog::parseLog(recorder.fileBytes(), log), monitorlog::ReadError::None);

    QWidget owner;
    StripChart chart(&owner);
    // The language changes before each follow, and the action's text is read after it; the English
    // text appears only after the second follow.
    lang::setCurrentLanguage(lang::German);
    chart.follow(&log, 1);
    // With ActionsContextMenu the widget's own actions form its context menu, so the item must be
    // among them.
    ASSERT_TRUE(chart.contextMenuPolicy() == Qt::ActionsContextMenu && chart.actions().contains(chart.advanceMapAction()));
    EXPECT_EQ(chart.advanceMapAction()->text(), QString::fromUtf8("Vorzündungskennfeld..."));
    lang::setCurrentLanguage(lang::English);
    chart.follow(&log, 1);
    EXPECT_EQ(chart.advanceMapAction()->text(), "Advance map...");
    ASSERT_EQ(chart.programmedCurves().size(), 1u);
    EXPECT_EQ(chart.programmedCurves()[0].advance[3], 25);
    EXPECT_EQ(chart.programmedCurves()[0].rpm[3], 4000);

    chart.advanceMapAction()->trigger();
    ASSERT_NE(chart.advanceMapWindow(), nullptr);
    EXPECT_TRUE(chart.advanceMapWindow()->isVisible());
    const QImage image = chart.advanceMapWindow()->grab().toImage();
    if (const QString shots = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"); !shots.isEmpty())
        image.save(shots + QStringLiteral("/advance-map-window.png"));
    int curveA = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts pixels that are clearly red, more red than blue and green, as curve A.
            curveA += c.red() > c.blue() + 80 && c.red() > c.green() + 40;
        }
    EXPECT_GT(curveA, 300) << "the programmed line and the measured point of curve A";
    chart.follow(nullptr, 0);
    // The window is removed through a deferred delete, which only happens once such posted events
    // are processed; the null check comes after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chart.advanceMapWindow(), nullptr) << "closed with the log";
}
