/*
 * Tests how the main window binds its edit boxes, check boxes, radio groups and arrow controls to
 * the parameter bytes in w.state.params. Each test opens a window from the WindowTest fixture,
 * then types into, clicks or steps a control. It then checks the stored byte, the text the box
 * shows back, and which other controls become enabled, disabled or hidden. A typed value is stored
 * in the set's own units and redisplayed after rounding. An edit is a commit that leaves an undo
 * step, and the boxes fixture stands in for message boxes, answering them as answerWith says.
 */
#include <QAction>
#include <QTest>

#include "params/parameterset.h"
#include "curveeditor/curvesheets.h"
#include "curveeditor/widget/tab.h"
#include "windowfixture.h"

namespace {

using app::TMainForm;
namespace idx = params::idx;

TEST_F(WindowTest, TypedValuesAreConvertedIntoStoredUnits)
{
    TMainForm& w = open();
    // The hard limiter is held in hundreds of rpm: 12 345 is stored as 123 and shown back as 12
    // 300.
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "12 345");
    EXPECT_EQ(w.state.params[idx::HardLimiterA], 123);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "12 300");

    // Each row is the box, the text typed, the parameter index, the byte expected and the box's
    // text afterwards. The rows show the units: clutch 103 becomes 20, read back as 100 (steps of
    // 5). Tacho correction -25 becomes 75 (offset 100). PWM 55 becomes 5, shown as 50 (steps of
    // 10). Test speed 99999 becomes 250, shown as 25 000 (steps of 100).
    struct {
        QLineEdit* edit;
        const char* typed;
        int index;
        int stored;
        const char* shown;
    } cases[] = {
        {findControl<QLineEdit>(w, "EditClutch1"), "103", idx::ClutchTimeA, 20, "100"},
        {findControl<QLineEdit>(w, "EditRpmKorekce"), "-25", idx::TachoCorrection, 75, "-25"},
        {findControl<QLineEdit>(w, "EditPWM"), "55", idx::PilotLightPwm, 5, "50"},
        {findControl<QLineEdit>(w, "EditTestRpm"), "99999", idx::TestSpeed, 250, "25 000"},  // beyond the arrows' range: their maximum
        {findControl<QLineEdit>(w, "EditBaseAdv"), "junk", idx::BaseAdvance, 10, "10"},       // not a number: the value stays
    };
    for (const auto& c : cases) {
        type(c.edit, c.typed);
        // The typed text labels a failing row.
        EXPECT_EQ(w.state.params[c.index], c.stored) << c.typed;
        EXPECT_EQ(c.edit->text(), c.shown) << c.typed;
    }
}

// A value the arrows cannot reach, as a new unit's test speed of 0, stays while the user
// edits elsewhere: only the box that was changed is read.
TEST_F(WindowTest, AnEditElsewhereLeavesAValueBeyondTheArrowsAlone)
{
    TMainForm& w = open();
    // 0 lies below what the arrows reach. fillControls shows it as it stands, and the later edit
    // of base advance must not clamp it.
    w.state.params[idx::TestSpeed] = 0;
    w.binding().fillControls();
    ASSERT_EQ(findControl<QLineEdit>(w, "EditTestRpm")->text(), "0");
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "12");
    EXPECT_EQ(w.state.params[idx::BaseAdvance], 12);
    EXPECT_EQ(w.state.params[idx::TestSpeed], 0);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditTestRpm")->text(), "0");
    // 100 would be 1 in hundreds of rpm, but 2 is stored, so the arrows' lowest test speed is 2
    // (200 rpm).
    type(findControl<QLineEdit>(w, "EditTestRpm"), "100");
    EXPECT_EQ(w.state.params[idx::TestSpeed], 2) << "a typed value is brought into the arrows' range";
}

// A unit read with 187 in a flag: its box shows "yes", and reading the boxes back at an
// edit elsewhere keeps the byte (the congruence label compared it as it stands).
TEST_F(WindowTest, AFlagHeldAsAnyValueOtherThanZeroStaysWhileItsBoxShowsIt)
{
    TMainForm& w = open();
    // 187 stands for any non-zero byte. The box shows it as checked, and a commit must not rewrite
    // it to 1.
    w.state.params[idx::FourStroke] = 187;
    w.binding().fillControls();
    ASSERT_TRUE(findControl<QCheckBox>(w, "CheckBoxFourStrokeIgn")->isChecked());
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "12");
    EXPECT_EQ(w.state.params[idx::BaseAdvance], 12);
    EXPECT_EQ(w.state.params[idx::FourStroke], 187);
    // setChecked alone commits nothing. The next typed edit commits the boxes and stores the
    // unchecked box as 0.
    findControl<QCheckBox>(w, "CheckBoxFourStrokeIgn")->setChecked(false);
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "13");
    EXPECT_EQ(w.state.params[idx::FourStroke], 0);
}

// Spark before lobe and four-stroke take effect when clicked, as the other flags do: an
// undo step and a fresh congruence verdict, not a change the next command takes silently.
TEST_F(WindowTest, TheIgnitionFlagsTakeEffectWhenClicked)
{
    TMainForm& w = open();
    // One flag at a time: a click turns the byte from non-zero to 0 or from 0 to 1, leaves an undo
    // step, and undo restores both the byte and the box.
    for (const auto& [name, index] : {std::pair{"CheckBoxPredPalec", idx::SparkBeforeLobe},
                                      std::pair{"CheckBoxFourStrokeIgn", idx::FourStroke}}) {
        QCheckBox* box = findControl<QCheckBox>(w, name);
        const std::uint8_t before = w.state.params[index];
        box->click();
        EXPECT_EQ(w.state.params[index], before ? 0 : 1) << name;
        ASSERT_TRUE(w.binding().canUndo()) << name;
        w.binding().undo();
        EXPECT_EQ(w.state.params[index], before) << name;
        EXPECT_EQ(box->isChecked(), before != 0) << name;
    }
}

TEST_F(WindowTest, MinusOnePulseIsPickupAndHidesTheCorrection)
{
    TMainForm& w = open();
    // -1 selects a pickup: it is stored as 255, the box shows the word pickup, and the
    // correction's box and arrows are hidden.
    type(findControl<QLineEdit>(w, "EditRpmPulsu"), "-1");
    EXPECT_EQ(w.state.params[idx::TachoPulses], 255);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditRpmPulsu")->text(), "pickup");
    EXPECT_TRUE(findControl<QLineEdit>(w, "EditRpmKorekce")->isHidden());
    EXPECT_TRUE(findControl<app::UpDown>(w, "UpDownRpmKorekce")->isHidden());
    // One step up from the pickup value gives 0 pulses and shows the correction again.
    findControl<app::UpDown>(w, "UpDownRpmPulsu")->stepBy(+1);
    EXPECT_EQ(w.state.params[idx::TachoPulses], 0);
    EXPECT_FALSE(findControl<QLineEdit>(w, "EditRpmKorekce")->isHidden());
}

TEST_F(WindowTest, InputsDecideWhichControlsAreLive)
{
    TMainForm& w = open();
    // With no input set to clutch master, the clutch boxes are disabled and their arrows hidden.
    // Button 2 of an input group selects clutch master.
    EXPECT_FALSE(findControl<QLineEdit>(w, "EditClutch1")->isEnabled());
    EXPECT_TRUE(findControl<app::UpDown>(w, "UpDownClutch1")->isHidden());
    findControl<app::RadioGroup>(w, "RadioGroupInput1")->button(2)->click();  // clutch master
    EXPECT_EQ(w.state.params[idx::Input1], 2);
    EXPECT_TRUE(findControl<QLineEdit>(w, "EditClutch1")->isEnabled());
    // Clutch master on input 1 also shows the arrows of the second clutch box.
    EXPECT_FALSE(findControl<app::UpDown>(w, "UpDownClutch2")->isHidden());
    findControl<app::RadioGroup>(w, "RadioGroupInput1")->button(0)->click();
    EXPECT_FALSE(findControl<QLineEdit>(w, "EditClutch1")->isEnabled()) << "input 2 was never clutch master";
    EXPECT_FALSE(findControl<QLineEdit>(w, "EditOmez1")->isEnabled());
    // Counts the curve sheets A and B whose flags carry the start-limiter marker. Button 4 of an
    // input group selects the start limiter, after which both sheets must carry it.
    const auto startLimiterBands = [&] {
        int n = 0;
        for (const int sheet : {curveeditor::CurveSheetA, curveeditor::CurveSheetB})
            n += (w.curveEditor->model.sheets[std::size_t(sheet)].flags & curveeditor::SheetStartLimiterMarker) != 0;
        return n;
    };
    EXPECT_EQ(startLimiterBands(), 0);
    findControl<app::RadioGroup>(w, "RadioGroupInput2")->button(4)->click();  // start limiter
    EXPECT_TRUE(findControl<QLineEdit>(w, "EditOmez1")->isEnabled());
    EXPECT_TRUE(findControl<QLabel>(w, "LabelOmez1")->isEnabled());
    EXPECT_EQ(startLimiterBands(), 2) << "both curves show the start limiter";
}

TEST_F(WindowTest, MonitorModeWithoutUnitHidesPerCurveValues)
{
    TMainForm& w = open();
    // Button 2 of the A/B group is monitor mode. With no unit the current curve is unknown (-1),
    // so each per-curve box shows "A/B ?" and is disabled.
    findControl<app::RadioGroup>(w, "RadioGroupAB")->button(2)->click();
    EXPECT_EQ(w.state.params[idx::CurveMode], params::ModeMonitor);
    EXPECT_EQ(w.state.currentCurve, -1);
    for (QLineEdit* e : {findControl<QLineEdit>(w, "EditHardLimiter"), findControl<QLineEdit>(w, "EditOmez1"), findControl<QLineEdit>(w, "EditLedRazeni"), findControl<QLineEdit>(w, "EditClutch1"), findControl<QLineEdit>(w, "EditClutch2")}) {
        EXPECT_EQ(e->text(), "A/B ?") << e->objectName().toStdString();
        EXPECT_FALSE(e->isEnabled());
    }
    EXPECT_FALSE(findControl<QLineEdit>(w, "EditSoftLimiter")->isEnabled());
    EXPECT_TRUE(w.curveEditorBand->isHidden());
    EXPECT_FALSE(findControl<QLabel>(w, "LabelUnknownAB")->isHidden());
    EXPECT_EQ(findControl<QLabel>(w, "LabelAB")->text(), "?");
    // A copy of the set, so the commit caused by typing in another box can be shown to leave the
    // per-curve values unread.
    const auto before = w.state.params;
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "12");
    EXPECT_EQ(w.state.params[idx::HardLimiterA], before[idx::HardLimiterA]) << "unknown curve values are not read";
    EXPECT_FALSE(findControl<QLabel>(w, "LabelOmez1")->isEnabled());
    // The labels still follow the inputs, but the box stays disabled while the curve is unknown.
    findControl<app::RadioGroup>(w, "RadioGroupInput1")->button(4)->click();  // start limiter
    EXPECT_TRUE(findControl<QLabel>(w, "LabelOmez1")->isEnabled()) << "the inputs still decide the labels";
    EXPECT_FALSE(findControl<QLineEdit>(w, "EditOmez1")->isEnabled());

    // Choosing B (button 1) shows B's values again: its hard limiter shows as 15 000.
    findControl<app::RadioGroup>(w, "RadioGroupAB")->button(1)->click();
    EXPECT_EQ(findControl<QLabel>(w, "LabelAB")->text(), "B");
    EXPECT_EQ(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "15 000");
}

TEST_F(WindowTest, AEqualsBAsksAndCopiesOnlyOnYes)
{
    TMainForm& w = open();
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "14000");
    boxes.answerWith(lang::IdNo);
    findControl<app::RadioGroup>(w, "RadioGroupAB")->button(3)->click();
    EXPECT_EQ(w.state.params[idx::CurveMode], params::ModeA);
    EXPECT_EQ(findControl<app::RadioGroup>(w, "RadioGroupAB")->itemIndex(), 0) << "the choice is redrawn";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Do you want copy A settings to B ?");

    boxes.answerWith(lang::IdYes);
    findControl<app::RadioGroup>(w, "RadioGroupAB")->button(3)->click();
    EXPECT_EQ(w.state.params[idx::CurveMode], params::ModeAEqualsB);
    EXPECT_EQ(w.state.params[idx::HardLimiterB], 140);
    EXPECT_EQ(findControl<QLabel>(w, "LabelAB")->text(), "=");
}

TEST_F(WindowTest, PresetChangeAnsweredNoKeepsValuesButFixesPolarityAndIgnitions)
{
    TMainForm& w = open();
    w.state.params[idx::AdvanceA + 3] = 25;
    w.state.params[idx::IgnitionsPerRev] = 2;
    w.state.params[idx::Polarity] = 1;
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "14000");
    w.binding().fillControls();
    boxes.answerWith(lang::IdNo);
    choose(findControl<QComboBox>(w, "ComboBoxBike"), findControl<QComboBox>(w, "ComboBoxBike")->findText("2T SEM"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Do you want default setting?");
    const auto& p = w.state.params;
    EXPECT_EQ(p[idx::Bike], 7);
    EXPECT_EQ(p[idx::Polarity], 0);
    EXPECT_EQ(p[idx::IgnitionsPerRev], 1);
    EXPECT_EQ(p[idx::HardLimiterA], 140);
    // The advance of 25 set above is cut to the base advance of 10 when the preset is committed.
    EXPECT_EQ(p[idx::AdvanceA + 3], 10) << "the commit caps each advance at the base advance";
    EXPECT_EQ(findControl<app::RadioGroup>(w, "RadioGroupPolarita")->count(), 2);
    EXPECT_TRUE(findControl<app::RadioGroup>(w, "RadioGroupPolarita")->isHidden());
    EXPECT_TRUE(findControl<QComboBox>(w, "ComboBoxSynchPos")->isHidden());

    // With Yes, the defaults of preset 8 replace the values: base advance 22 and hard limiter 150.
    // The four-stroke box is hidden and the polarity choice is shown.
    boxes.answerWith(lang::IdYes);
    choose(findControl<QComboBox>(w, "ComboBoxBike"), findControl<QComboBox>(w, "ComboBoxBike")->findData(8));
    EXPECT_EQ(p[idx::BaseAdvance], 22);
    EXPECT_EQ(p[idx::HardLimiterA], 150);
    EXPECT_TRUE(findControl<QCheckBox>(w, "CheckBoxFourStrokeIgn")->isHidden());
    EXPECT_FALSE(findControl<app::RadioGroup>(w, "RadioGroupPolarita")->isHidden());
}

TEST_F(WindowTest, TestButtonsSetCommandBits)
{
    TMainForm& w = open();
    findControl<QPushButton>(w, "ButtonTestIgn1")->click();
    findControl<QPushButton>(w, "ButtonTestRpm")->click();
    EXPECT_EQ(w.workflow->testCommand, 0b101);
    findControl<QPushButton>(w, "ButtonTestPilotLight")->click();
    EXPECT_EQ(w.workflow->testCommand, 0b111);
}

TEST_F(WindowTest, UndoAndRedoThroughTheWindow)
{
    TMainForm& w = open();
    EXPECT_FALSE(findControl<QToolButton>(w, "SpeedButtonZpet")->isEnabled());
    EXPECT_FALSE(findControl<QAction>(w, "MenuZnovu")->isEnabled());
    findControl<app::UpDown>(w, "UpDownBaseAdv")->stepBy(+1);
    findControl<app::UpDown>(w, "UpDownBaseAdv")->stepBy(-1);
    EXPECT_TRUE(findControl<QAction>(w, "MenuZpet")->isEnabled());
    findControl<QToolButton>(w, "SpeedButtonZpet")->click();
    EXPECT_EQ(findControl<QLineEdit>(w, "EditBaseAdv")->text(), "11");
    EXPECT_EQ(w.state.changedFlags[idx::BaseAdvance], 1);
    findControl<QAction>(w, "MenuZpet")->trigger();
    EXPECT_EQ(w.state.params[idx::BaseAdvance], 10);
    EXPECT_FALSE(findControl<QToolButton>(w, "SpeedButtonZpet")->isEnabled());
    EXPECT_TRUE(findControl<QToolButton>(w, "SpeedButtonZnovu")->isEnabled());

    findControl<app::UpDown>(w, "UpDownBaseAdv")->stepBy(-1);  // 9: a new change drops the redo step
    EXPECT_FALSE(findControl<QToolButton>(w, "SpeedButtonZnovu")->isEnabled());
    findControl<QAction>(w, "MenuZpet")->trigger();
    EXPECT_TRUE(findControl<QAction>(w, "MenuZnovu")->isEnabled());

    // At the arrows' limit a click changes nothing: no step, redo kept.
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "0");
    // Typing 0 is a step of its own, and undoing it leaves a redo.
    findControl<QAction>(w, "MenuZpet")->trigger();
    EXPECT_TRUE(findControl<QAction>(w, "MenuZnovu")->isEnabled());
    // 100 puts PWM at the top of its arrows, so the step up that follows changes nothing.
    type(findControl<QLineEdit>(w, "EditPWM"), "100");
    findControl<app::UpDown>(w, "UpDownPWM")->stepBy(+1);
    EXPECT_TRUE(findControl<QAction>(w, "MenuZnovu")->isEnabled());
}

TEST_F(WindowTest, After250ChangesOnly199Undos)
{
    TMainForm& w = open();
    for (int i = 0; i < 250; ++i)
        findControl<app::UpDown>(w, "UpDownBaseAdv")->stepBy(i % 2 ? -1 : +1);
    int undos = 0;
    while (findControl<QToolButton>(w, "SpeedButtonZpet")->isEnabled() && undos < 300) {
        findControl<QToolButton>(w, "SpeedButtonZpet")->click();
        ++undos;
    }
    EXPECT_EQ(undos, 199);
}

TEST_F(WindowTest, LeavingAnUnchangedBoxCommitsTheCheckBoxesWithoutHandlers)
{
    TMainForm& w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const int before = w.state.params[idx::SparkBeforeLobe];
    findControl<QCheckBox>(w, "CheckBoxPredPalec")->setChecked(!before);
    EXPECT_EQ(w.state.params[idx::SparkBeforeLobe], before) << "taken at the next commit";
    findControl<QLineEdit>(w, "EditBaseAdv")->setFocus();
    findControl<QLineEdit>(w, "EditHardLimiter")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.state.params[idx::SparkBeforeLobe], !before);
    EXPECT_TRUE(findControl<QToolButton>(w, "SpeedButtonZpet")->isEnabled()) << "an undo step";
}

}  // namespace
