/*
 * Tests the main window's fixed layout and scrolling, the language switch, status hints,
 * command-line words, the test-flag controls, the message slots, the title and the manuals link.
 * Each test opens a window through the WindowTest fixture and finds controls by object name. The
 * message-slot test moves time forward with the fixture's ticks. The link test replaces the
 * window's openUrl hook, so no browser starts and a failure can be forced. Errors reach message
 * boxes recorded by the fixture instead of real dialogs.
 */
#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include "windowfixture.h"

namespace {

using app::TMainForm;

TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThem)
{
    TMainForm& w = open();
    struct {
        QWidget* control;
        QRect geometry;
    } cases[] = {
        {findControl<QGroupBox>(w, "GroupBoxToolBar"), {4, 0, 437, 43}},
        {findControl<QPushButton>(w, "ButtonProgram"), {347, 13, 81, 23}},
        {findControl<app::RadioGroup>(w, "RadioGroupAB"), {514, 0, 147, 43}},
        {findControl<QLabel>(w, "LabelConnection"), {673, 2, 174, 29}},
        {w.curveEditorBand, {5, 48, 1109, 403}},
        {findControl<QLineEdit>(w, "EditBaseAdv"), {12, 450, 26, 21}},
        {findControl<app::UpDown>(w, "UpDownBaseAdv"), {38, 450, 16, 21}},
        {findControl<QGroupBox>(w, "GroupBox2"), {8, 509, 321, 124}},
        {findControl<QLineEdit>(w, "EditHardLimiter"), {16, 60, 42, 21}},
        {findControl<app::RadioGroup>(w, "RadioGroupInput2"), {334, 580, 180, 124}},
        {findControl<app::Gauge>(w, "CGaugeRpm"), {753, 497, 303, 16}},
        {findControl<QLabel>(w, "LabelEeDataErr"), {746, 563, 217, 24}},
        {findControl<QCheckBox>(w, "CheckBoxProgHned"), {867, 773, 186, 16}},
        {findControl<QGroupBox>(w, "GroupBoxPlayer"), {11, 851, 990, 87}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->objectName().toStdString();
    EXPECT_EQ(findControl<QLabel>(w, "LabelAB")->font().pixelSize(), 32);
    EXPECT_TRUE(findControl<QLabel>(w, "LabelAB")->font().bold());
    EXPECT_EQ(findControl<QLabel>(w, "LabelCom")->text(), "COM = --");
    // Each of these controls must be hidden straight after the window opens.
    for (QWidget* hidden : std::initializer_list<QWidget*>{findControl<QLabel>(w, "LabelEeDataErr"), findControl<QLabel>(w, "LabelResult"), findControl<app::Gauge>(w, "CGaugeProgram"),
                                                           findControl<QLabel>(w, "LabelConnection"), findControl<QLabel>(w, "LabelVerze1"), findControl<QLabel>(w, "LabelVersion")})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    for (QWidget* panel : std::initializer_list<QWidget*>{findControl<QLabel>(w, "LabelNapeti"), findControl<QLabel>(w, "LabelMon_Advance"), findControl<QGroupBox>(w, "GroupBox1")})
        EXPECT_GE(panel->x(), 520);
    // The status panels at their widths on a window of the design's size; the last takes the rest.
    w.show();
    QApplication::processEvents();
    // The first four panels keep fixed widths. The fifth takes whatever the window leaves, so it
    // is only required to be at least 300 wide.
    const int widths[5] = {400, 30, 280, 30, 300};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(statusPanel(w, std::size_t(i))->width(), widths[i]);
    EXPECT_GE(statusPanel(w, 4)->width(), widths[4]);
    EXPECT_EQ(statusPanel(w, 1)->text(), "EXE");
}

TEST_F(WindowTest, SmallerWindowScrollsAndKeepsControlsInPlace)
{
    TMainForm& w = open();
    w.show();
    // At designedSize both scroll bars have a maximum of 0, so the whole layout fits. At 600 by
    // 400 both gain a range while EditBaseAdv stays at 12,450, so the controls scroll instead of
    // moving.
    w.resize(w.designedSize());
    QApplication::processEvents();
    EXPECT_EQ(w.scrollArea->horizontalScrollBar()->maximum(), 0) << "the designed size shows everything";
    EXPECT_EQ(w.scrollArea->verticalScrollBar()->maximum(), 0);
    w.resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(findControl<QLineEdit>(w, "EditBaseAdv")->pos(), QPoint(12, 450));
    EXPECT_TRUE(w.scrollArea->horizontalScrollBar()->maximum() > 0);
    EXPECT_TRUE(w.scrollArea->verticalScrollBar()->maximum() > 0);
}

TEST_F(WindowTest, LanguageSwitchChangesCaptionsHintsAndMenus)
{
    TMainForm& w = open();
    // One switch to German changes menu titles, status tips, button captions with their
    // accelerators, radio items, tool tips, list items and message texts together. Checking the
    // German item also unchecks the English one.
    findControl<QAction>(w, "MenuGerman")->trigger();
    EXPECT_EQ(findControl<QMenu>(w, "MenuDevice")->title(), "&Zündung");
    EXPECT_EQ(findControl<QAction>(w, "MenuOpen")->statusTip(), "Kenndatendatei öffnen");
    EXPECT_FALSE(findControl<QMenu>(w, "MenuCom")->menuAction()->statusTip().isEmpty()) << "menu titles show their hints too";
    EXPECT_EQ(findControl<QMenu>(w, "MenuCom")->menuAction()->statusTip(), findControl<QMenu>(w, "MenuCom")->toolTip());
    EXPECT_TRUE(findControl<QAction>(w, "MenuGerman")->isChecked());
    EXPECT_FALSE(findControl<QAction>(w, "MenuEnglish")->isChecked());
    EXPECT_EQ(findControl<QPushButton>(w, "ButtonRead")->text(), "&Lesen");
    EXPECT_EQ(findControl<QLabel>(w, "LabelBaseAdv")->text(), "Basis Vorzündung [°]");
    EXPECT_EQ(findControl<app::RadioGroup>(w, "RadioGroupInput1")->items().at(1), "Not Aus");
    EXPECT_EQ(findControl<QToolButton>(w, "SpeedButtonOpen")->toolTip(), "Kenndatendatei öffnen");
    EXPECT_EQ(findControl<QComboBox>(w, "ComboBoxBike")->itemText(3), "Kawasaki KLR 600 älteres Modell");
    EXPECT_EQ(w.texts[lang::Msg::NewInstallation].substr(0, 19), "Dies ist eine neue ");

    findControl<QAction>(w, "MenuCzech")->trigger();
    // MenuZpet has a text in both the menu table and the control table, and the menu table's text
    // is the one shown.
    EXPECT_EQ(findControl<QAction>(w, "MenuZpet")->text(), "Zpet") << "the menu table wins over the control table";
    EXPECT_EQ(findControl<QCheckBox>(w, "CheckBoxZakazCteni")->text(), "Zákaz čtení");
    EXPECT_EQ(w.texts[lang::Msg::Warning], "Varování");
}

TEST_F(WindowTest, HintsKeepThePanelsAndWindowShortcutsWinOverEditBoxes)
{
    TMainForm& w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // The status-tip event is sent to an edit box. Its text must land in panel 0, leaving the
    // status bar's temporary message empty, so the other panels are not covered.
    QStatusTipEvent tip(QStringLiteral("Open parameter file"));
    QApplication::sendEvent(findControl<QLineEdit>(w, "EditHardLimiter"), &tip);
    EXPECT_EQ(statusPanel(w, 0)->text(), "Open parameter file");
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(statusPanel(w, 3)->isVisible()) << "the other panels stay";

    const int before = w.state.params[params::idx::HardLimiterA];
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "13 000");
    ASSERT_NE(w.state.params[params::idx::HardLimiterA], before);
    findControl<QLineEdit>(w, "EditHardLimiter")->setFocus();
    // Ctrl+Z is pressed while the edit box has focus. The window's undo must take it instead of
    // the line edit's own text undo, so the whole set returns to its value before typing.
    QTest::keyClick(w.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.state.params[params::idx::HardLimiterA], before) << "Ctrl+Z in an edit box undoes the set";
    EXPECT_NE(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "13 000") << "the box shows the restored value";
}

TEST_F(WindowTest, CommandLineLanguageWordIsCaseSensitive)
{
    // Only the upper-case word switches to Czech; the lower-case one leaves the English titles.
    // forgetSettings runs between the opens so that each title depends on the start words.
    EXPECT_EQ(findControl<QMenu>(open({"CESKY"}), "MenuFile")->title(), "&Soubor");
    forgetSettings();
    EXPECT_EQ(findControl<QMenu>(open({"cesky"}), "MenuFile")->title(), "&File");
    forgetSettings();
    TMainForm& w = open({"nopatchcheck", "DEUTSCH"});
    EXPECT_TRUE(w.noUpdateCheck);
    EXPECT_EQ(findControl<QMenu>(w, "MenuFile")->title(), "&Datei") << "every start word counts";
}

TEST_F(WindowTest, TestFlagsFileShowsTestLabelsAndPlayer)
{
    TMainForm& plain = open();
    EXPECT_FALSE(plain.testEnabled);
    EXPECT_TRUE(testLabel(plain, 0)->isHidden());
    EXPECT_TRUE(findControl<QGroupBox>(plain, "GroupBoxPlayer")->isHidden());
    // The second argument asks the fixture for the test-flags file. testEnabled is then set and
    // the test labels and the player group are shown.
    TMainForm& test = open({}, /*testFlags=*/true);
    EXPECT_TRUE(test.testEnabled);
    EXPECT_FALSE(testLabel(test, 7)->isHidden());
    EXPECT_FALSE(findControl<QGroupBox>(test, "GroupBoxPlayer")->isHidden());
}

TEST_F(WindowTest, MessageSlotPrioritiesAndExpiry)
{
    TMainForm& w = open();
    // The English part of this ###-prefixed text, with ## between the languages, is the one the
    // label shows.
    const lang::LangText important("###Important##Wichtig##Důležité");
    const lang::LangText minor("minor");
    ticks(10);
    w.showMessage(4, &important, 4000, lang::kColourUnchanged, lang::colour::Green, 10);
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Important");
    // Priority 5 is below the 10 on show, so this call changes nothing.
    w.showMessage(4, &minor, 4000, lang::kColourUnchanged, lang::kColourUnchanged, 5);
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Important") << "a lower priority is ignored";
    // Duration 4000 expires 80 ticks after showing, so a tick counts for 50 of the duration here.
    // The label is still there after 80 ticks and gone after the 81st.
    ticks(80);  // expiry is 80 ticks after showing; removed once the count exceeds it
    EXPECT_FALSE(findControl<QLabel>(w, "LabelCongruence")->isHidden());
    ticks(1);
    EXPECT_TRUE(findControl<QLabel>(w, "LabelCongruence")->isHidden());

    w.showMessage(4, &minor, 0, lang::kColourUnchanged, lang::kColourUnchanged, 5);
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "minor") << "a hidden label counts as empty";
    w.showMessage(4, &important, -1, lang::kColourUnchanged, lang::kColourUnchanged, 10);
    // A negative priority replaces even priority 10, and the 500 ticks below check that the
    // negative duration never expires.
    w.showMessage(4, &minor, -1, lang::kColourUnchanged, lang::kColourUnchanged, -1);
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "minor") << "a negative priority always wins";
    ticks(500);
    EXPECT_FALSE(findControl<QLabel>(w, "LabelCongruence")->isHidden()) << "a negative duration never expires";

    w.showMessage(2, &important, 1000, lang::kColourUnchanged, lang::kColourUnchanged, 1);
    findControl<app::Gauge>(w, "CGaugeProgram")->show();
    // A null text in slot 2 hides LabelResult together with the program gauge that was shown just
    // before.
    w.showMessage(2, nullptr, 0, lang::kColourUnchanged, lang::kColourUnchanged, 1);
    EXPECT_TRUE(findControl<QLabel>(w, "LabelResult")->isHidden());
    EXPECT_TRUE(findControl<app::Gauge>(w, "CGaugeProgram")->isHidden()) << "slot 2 hides the progress bar with its label";
    // Slot 3 has no label, so this call must do nothing. Slot 7 is called the same way, and both
    // calls are only required to return normally.
    w.showMessage(3, &important, 1000, 0, 0, 1);  // no label: ignored
    w.showMessage(7, &important, 1000, 0, 0, 1);
}

TEST_F(WindowTest, TitleNamesTheFileOnlyWhileTheSetEqualsIt)
{
    TMainForm& w = open();
    w.currentFileName = "bike.ign";
    w.state.sameAsFile = true;
    // refreshTitle has to be called after either field changes. The title is the fixed prefix
    // followed by the file name only while sameAsFile holds.
    w.refreshTitle();
    EXPECT_EQ(w.windowTitle(), "  Tavrin (v109)       bike.ign");
    w.state.sameAsFile = false;
    w.refreshTitle();
    EXPECT_EQ(w.windowTitle(), "  Tavrin (v109)       ");
}

}  // namespace

namespace {

TEST_F(WindowTest, ManualsItemOpensTheManualsPageOfTheLanguage)
{
    TMainForm& w = open();
    QUrl opened;
    // The hook records the address and reports success. The link ends in a language folder, en
    // before the switch and cz after it.
    w.hooks.openUrl = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    findControl<QAction>(w, "MenuManualsWeb")->trigger();
    EXPECT_TRUE(opened.toString().endsWith("/en/stahnout/manuals"));
    findControl<QAction>(w, "MenuCzech")->trigger();
    findControl<QAction>(w, "MenuManualsWeb")->trigger();
    EXPECT_TRUE(opened.toString().endsWith("/cz/stahnout/manuals"));
    EXPECT_TRUE(boxes.boxes.empty());

    // A failed open shows one box in the current language, Czech. Its text names the address and
    // ends with " !".
    w.hooks.openUrl = [](const QUrl&) { return false; };
    findControl<QAction>(w, "MenuManualsWeb")->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.starts_with("Chyba při otevírání www odkazu https://"));
    EXPECT_TRUE(boxes.boxes[0].text.ends_with("/cz/stahnout/manuals !"));
}

}  // namespace
