// Feedback for every action, texts in every language, and the list of differences:
// what a user sees after opening a foreign file, in the port menu, with Ctrl+Y, after a
// language switch, and when unit and window disagree.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "app/differencesdialog.h"
#include "params/parameterstate.h"
#include "windowfixture.h"

using app::TMainForm;
namespace idx = params::idx;

namespace {

// The unit holds the window's set with a few settings changed; the congruence runs.
void unitDiffers(TMainForm& w, const std::function<void(params::ParameterSet&)>& change)
{
    // Starting from a copy of the window's set means only the settings the callback touches
    // differ, so each test knows exactly which differences to expect.
    w.state.unitParameters = w.state.params;
    change(w.state.unitParameters);
    // The unit set is marked valid before the comparison runs, so the comparison sees a unit set
    // to compare with.
    w.state.unitParametersValid = true;
    params::compareWithUnitAndFile(w.state, w);
}

// Counts the font changes and resizes a label goes through: what fitting it costs.
struct RefitCounter : QObject {
    // Counts the events seen since the filter was installed; it is never reset, so one counter
    // covers one stretch of calls.
    int refits = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A fit can change the font, the size or both, so either event counts as one refit.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Resize)
            ++refits;
        // Returning false lets the label handle every event as usual; the filter only watches.
        return false;
    }
};

}  // namespace

// The ticks set the port label's text again and again; only a new text fits it anew.
TEST_F(WindowTest, AnUnchangedLabelTextIsNotFittedAgainButADifferentOneIs)
{
    TMainForm& w = open();
    QLabel* labelCom = findControl<QLabel>(w, "LabelCom");
    // The text is too long for the label, so setLabelText cuts it and puts the whole text in the
    // tooltip, as the assertion below confirms.
    const QString tooLong = QStringLiteral("COM=(auto 3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)");
    app::setLabelText(labelCom, tooLong);
    ASSERT_EQ(labelCom->toolTip(), tooLong) << "the text is cut and shown whole in the tooltip";
    // Keeps the cut text the label shows, to check that later calls leave it exactly as it is.
    const QString shown = labelCom->text();
    RefitCounter counter;
    // The filter goes in after the first fit, so only the repeated calls are counted.
    labelCom->installEventFilter(&counter);
    for (int tick = 0; tick < 3; ++tick)
        app::setLabelText(labelCom, tooLong);
    // Zero events means none of the three calls with the same text changed the font or size.
    EXPECT_EQ(counter.refits, 0);
    EXPECT_EQ(labelCom->text(), shown);
    // A text put on the label past setLabelText is replaced all the same.
    labelCom->setText(QStringLiteral("x"));
    labelCom->setToolTip(QString());
    app::setLabelText(labelCom, tooLong);
    EXPECT_EQ(labelCom->text(), shown);
    EXPECT_EQ(labelCom->toolTip(), tooLong);
    // A short text fits whole, so it is shown unchanged and the tooltip is cleared.
    app::setLabelText(labelCom, QStringLiteral("COM=3"));
    EXPECT_EQ(labelCom->text(), QStringLiteral("COM=3"));
    EXPECT_TRUE(labelCom->toolTip().isEmpty());
    // Removes the counter from the label before the counter goes out of scope at the end of the
    // test.
    labelCom->removeEventFilter(&counter);
}

TEST_F(WindowTest, OpeningAFileThatIsNoParameterFileSaysSo)
{
    TMainForm& w = open();
    // The file has a foreign name and plain text content, so it cannot be read as a parameter
    // file.
    const auto path = dir / "notes.txt";
    {
        std::ofstream out(path);
        out << "shopping list\nmilk\n";
    }
    // Snapshot used below to show that the refused file changed no setting.
    const auto before = w.state.params;
    // The hook stands in for the file dialog and returns the text file's path whatever it is
    // asked.
    w.hooks.fileDialog = [&](bool, const QString&) { return QString::fromStdString(path.string()); };
    findControl<QAction>(w, "MenuOpen")->trigger();
    // Exactly one message box must be shown; a second one would mean the error was reported twice.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The file is not a parameter file (*.ign)!");
    EXPECT_EQ(w.state.params, before);
    // The file name stays empty, so the window did not take on the refused file.
    EXPECT_TRUE(w.currentFileName.isEmpty());
}

TEST_F(WindowTest, ComMenuSeparatorIsAPlainLineAndCtrlYRedoes)
{
    TMainForm& w = open();
    EXPECT_TRUE(portItem(w, 2)->isSeparator());
    EXPECT_TRUE(portItem(w, 2)->text().isEmpty()) << "a separator with a text shows it as a heading";
    // MenuZnovu keeps Ctrl+Alt+Z among its shortcuts; Ctrl+Y is checked with a real key press
    // below.
    EXPECT_TRUE(findControl<QAction>(w, "MenuZnovu")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)));

    w.show();
    w.activateWindow();
    // Key clicks reach shortcuts only in an active window, so the test stops here if it never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "12");
    findControl<QAction>(w, "MenuZpet")->trigger();
    // Undo brings BaseAdvance back to 10, the value the window opens with.
    ASSERT_EQ(w.state.params[idx::BaseAdvance], 10);
    // Focus sits in an edit box, the place where an edit box could take Ctrl+Y for itself.
    findControl<QLineEdit>(w, "EditHardLimiter")->setFocus();
    // The key goes to the window handle, so it passes through the normal shortcut dispatch.
    QTest::keyClick(w.windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.state.params[idx::BaseAdvance], 12) << "Ctrl+Y redoes, also from an edit box";
}

TEST_F(WindowTest, AEqualsBQuestionAnsweredNoOrCancelKeepsTheMode)
{
    // Yes copies A to B and switches; any other answer leaves the mode as it was (and in
    // mode A=B curve B always follows A, so a switch without the copy cannot exist).
    TMainForm& w = open();
    // Both answers run on the same window; each pass takes its own snapshot before asking.
    for (int answer : {lang::IdNo, lang::IdCancel}) {
        const auto before = w.state.params;
        // Queues the answer the fixture gives to the next question box.
        boxes.answerWith(answer);
        findControl<app::RadioGroup>(w, "RadioGroupAB")->button(3)->click();
        EXPECT_EQ(w.state.params, before) << answer;
        // Index 0 is the mode the window opened with, so the mode did not change.
        EXPECT_EQ(findControl<app::RadioGroup>(w, "RadioGroupAB")->itemIndex(), 0) << answer;
    }
}

TEST_F(WindowTest, StartedInGermanOrCzechTheChoiceListsAndOwnCaptionsFollow)
{
    struct Case {
        const char* argument;
        const char* syncPolarity;
        const char* ignitions;
        const char* polarity;
        const char* clutch;
        const char* powerOut;
    } cases[] = {
        {"DEUTSCH", "Gebrauch: beide Polaritäten", "1 Zündung pro Umdrehung", "Selbstsuche", "Schaltautomat Zeit [ms]",
         "Leistungsausgang"},
        {"CESKY", "užívá: obě poolarity", "1 zápal za otáčku", "Samohledání", "Řadicí automat doba [ms]",
         "Výkonový výstup"},
    };
    for (const Case& c : cases) {
        // The command-line argument picks the language the window starts in.
        TMainForm& w = open({QString::fromLatin1(c.argument)});
        EXPECT_EQ(findControl<QComboBox>(w, "ComboBoxSynchPos")->itemText(0), QString::fromUtf8(c.syncPolarity));
        EXPECT_EQ(findControl<QComboBox>(w, "ComboBoxPocPalcu")->itemText(0), QString::fromUtf8(c.ignitions));
        // value(2) gives an empty string if the group has fewer than three items, so a missing
        // item fails the comparison.
        EXPECT_EQ(findControl<app::RadioGroup>(w, "RadioGroupPolarita")->items().value(2), QString::fromUtf8(c.polarity));
        EXPECT_EQ(findControl<QLabel>(w, "LabelClutch1")->text(), QString::fromUtf8(c.clutch));
        EXPECT_EQ(findControl<QGroupBox>(w, "GroupBox1")->title(), QString::fromUtf8(c.powerOut));
        // Destroys the window and sets English again, so the next case and later tests start in
        // English.
        window.reset();
        lang::setCurrentLanguage(lang::English);
    }
}

TEST_F(WindowTest, CongruenceLabelFollowsALanguageSwitch)
{
    TMainForm& w = open();
    // BaseAdvance alone differs: 20 in the unit against the window's value.
    unitDiffers(w, [](params::ParameterSet& s) { s[idx::BaseAdvance] = 20; });
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Unit and PC settings are different");
    // The language changes after the comparison, so the label must be translated again without a
    // new comparison.
    findControl<QAction>(w, "MenuGerman")->trigger();
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Einrichten der Einheit und der PC sind anders");
    findControl<QAction>(w, "MenuCzech")->trigger();
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), QString::fromUtf8("Nastavení v jednotce a PC se liší"));
}

TEST_F(WindowTest, MessageLabelsNeverRunIntoTheirNeighbours)
{
    // Each message holds its three language versions in one string; pick selects one of them.
    const lang::LangText messages[] = {
        "###No connection with PC...##Keine Verbindung zum PC...##Není spojení s PC...",
        "###Unit and PC settings are different##Einrichten der Einheit und der PC sind anders##Nastavení v jednotce a PC "
        "se liší",
        "###Unit and PC settings are identical##Einrichten des Einheit und der PC ist die gleichen##Nastavení v jednotce "
        "a PC je shodné",
        "###Checking error !##Geräteprüfung Fehler !##Chyba kontroly jednotky !",
        "###Program device: OK##Programmieren: OK##Programování: OK",
        "###Unmatched version of PC and Ignition programs!##Programm der Zündung ist nicht kompatibel mit dem Programm "
        "am PC!##Neshodné verze proramu v PC a zapalování!",
    };
    TMainForm& w = open();
    w.show();
    QLabel* const labels[] = {findControl<QLabel>(w, "LabelConnection"), findControl<QLabel>(w, "LabelResult"), findControl<QLabel>(w, "LabelCongruence")};
    // Every zoom, language and message is checked in turn, because a text that fits at one zoom or
    // in one language can overflow in another.
    for (int zoom : {75, 100, 125, 150}) {
        w.setZoom(zoom);
        for (int language : {lang::English, lang::German, lang::Czech}) {
            w.setLanguage(language);
            for (const lang::LangText& message : messages) {
                // The same message goes into slots 1, 2 and 4 at once, so neighbouring labels are
                // all filled together.
                for (int slot : {1, 2, 4})
                    w.showMessage(slot, &message, -1, lang::colour::Black, lang::colour::Yellow, -1);
                // LabelCom gets a long port text too, so its cut width is checked with the others.
                app::setLabelText(findControl<QLabel>(w, "LabelCom"), QStringLiteral("COM=(auto 3,4,5,6)"));
                for (QLabel* label : {labels[0], labels[1], labels[2], findControl<QLabel>(w, "LabelCom")}) {
                    // Names the label, zoom, language and English message, so a failure says which
                    // combination broke.
                    const std::string where = label->objectName().toStdString() + " at " + std::to_string(zoom) +
                                              " %, language " + std::to_string(language) + ": " +
                                              std::string(message.pick(lang::English));
                    EXPECT_TRUE(w.client->rect().contains(label->geometry())) << where;
                    // Only direct children of the client area are compared, the widgets laid out
                    // beside the labels.
                    for (QWidget* other : w.client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                        // The connection and congruence labels are stacked by the design.
                        const bool stacked = (label == findControl<QLabel>(w, "LabelConnection") && other == findControl<QLabel>(w, "LabelCongruence")) ||
                                             (label == findControl<QLabel>(w, "LabelCongruence") && other == findControl<QLabel>(w, "LabelConnection"));
                        // Hidden widgets cannot visibly overlap, so they are skipped along with
                        // the label itself and its stacked partner.
                        if (other == label || stacked || !other->isVisibleTo(w.client))
                            continue;
                        EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                            << where << " runs into " << other->objectName().toStdString();
                    }
                }
            }
        }
    }
}

TEST_F(WindowTest, ClickingTheCongruenceLabelListsTheDifferencesAndTakesTheUnitsValues)
{
    TMainForm& w = open();
    // Two differences: one plain setting and one point of curve A.
    unitDiffers(w, [](params::ParameterSet& s) {
        s[idx::HardLimiterA] = 120;
        s[idx::AdvanceA + 4] = 22;
    });
    QTest::mouseClick(findControl<QLabel>(w, "LabelCongruence"), Qt::LeftButton);
    ASSERT_NE(w.differencesForm, nullptr);
    EXPECT_TRUE(w.differencesForm->isVisible());
    QTreeWidget& tree = *w.differencesForm->tree();
    // Two top-level items, one per setting; the curve point is a child of Advance A, not an item
    // of its own.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Limiter A");
    // Column 1 holds the window's value and column 2 the unit's: the unit's 120 shows as 12 000
    // rpm.
    EXPECT_EQ(tree.topLevelItem(0)->text(1), "15 000 rpm");
    EXPECT_EQ(tree.topLevelItem(0)->text(2), "12 000 rpm");
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "Advance A");
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 1);
    // AdvanceA + 4 is the fifth point, so it is shown as Point 5, at 5 000 rpm with the unit's
    // 22°.
    EXPECT_EQ(tree.topLevelItem(1)->child(0)->text(0), "Point 5");
    EXPECT_EQ(tree.topLevelItem(1)->child(0)->text(2), QString::fromUtf8("5 000 rpm, 22°"));

    // In the user's language, as the window speaks it.
    findControl<QAction>(w, "MenuGerman")->trigger();
    // The open list is translated along with the window, without being opened again.
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Begrenzer A");
    findControl<QAction>(w, "MenuEnglish")->trigger();

    // One setting, then the rest.
    tree.topLevelItem(0)->setSelected(true);
    // Takes only the selected setting; the advance point is left in the list.
    QTest::mouseClick(w.differencesForm->takeOneButton(), Qt::LeftButton);
    EXPECT_EQ(w.state.params[idx::HardLimiterA], 120);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "12 000");
    // The taken setting leaves the list, so one item remains.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTest::mouseClick(w.differencesForm->takeAllButton(), Qt::LeftButton);
    EXPECT_EQ(w.state.params[idx::AdvanceA + 4], 22);
    // With every value taken, unit and window agree and the label says so.
    EXPECT_EQ(findControl<QLabel>(w, "LabelCongruence")->text(), "Unit and PC settings are identical");
    // Taking values goes through the undo history, so the user can undo them.
    EXPECT_TRUE(w.binding().history().canUndo());
}

// Every text of the list is in the window's language, the same at every opening.
TEST_F(WindowTest, TheDifferencesListSpeaksTheWindowsLanguage)
{
    struct Case {
        int language;
        const char *title, *setting, *unit, *takeOne, *close, *none;
    } cases[] = {
        {lang::English, "Differences", "Setting", "Unit", "Take the unit's value", "Close", "No differences"},
        {lang::German, "Unterschiede", "Einstellung", "Einheit", "Wert der Einheit übernehmen", "Schließen",
         "Keine Unterschiede"},
        {lang::Czech, "Rozdíly", "Nastavení", "Jednotka", "Převzít hodnotu z jednotky", "Zavřít", "Žádné rozdíly"},
    };
    TMainForm& w = open();
    // Each language is opened twice, so the second opening must speak it as well as the first.
    for (const Case& c : cases)
        for (int opening = 0; opening < 2; ++opening) {
            w.setLanguage(c.language);
            // The unit was not made to differ here, so the list holds a single item telling there
            // are no differences.
            findControl<QAction>(w, "MenuDifferences")->trigger();
            ASSERT_NE(w.differencesForm, nullptr);
            app::TFormDifferences& list = *w.differencesForm;
            const QTreeWidgetItem* header = list.tree()->headerItem();
            EXPECT_EQ(list.windowTitle(), QString::fromUtf8(c.title)) << c.language;
            EXPECT_EQ(header->text(0), QString::fromUtf8(c.setting)) << c.language;
            EXPECT_EQ(header->text(2), QString::fromUtf8(c.unit)) << c.language;
            EXPECT_EQ(list.takeOneButton()->text(), QString::fromUtf8(c.takeOne)) << c.language;
            // The third push button found in the list is taken as its close button.
            EXPECT_EQ(list.findChildren<QPushButton*>().value(2)->text(), QString::fromUtf8(c.close)) << c.language;
            ASSERT_EQ(list.tree()->topLevelItemCount(), 1);
            EXPECT_EQ(list.tree()->topLevelItem(0)->text(0), QString::fromUtf8(c.none)) << c.language;
            // Closing before the next pass means every opening starts from a closed list.
            list.close();
        }
}

TEST_F(WindowTest, DeviceMenuShowsTheDifferencesWithTheOpenFile)
{
    TMainForm& w = open();
    const auto path = dir / "a.ign";
    w.hooks.fileDialog = [&](bool, const QString&) { return QString::fromStdString(path.string()); };
    // Saving gives the window an open file holding BaseAdvance 10.
    findControl<QAction>(w, "MenuSave")->trigger();
    type(findControl<QLineEdit>(w, "EditBaseAdv"), "14");
    // Window 14, unit 12 and file 10 give three different values for one setting.
    unitDiffers(w, [](params::ParameterSet& s) { s[idx::BaseAdvance] = 12; });
    findControl<QAction>(w, "MenuDifferences")->trigger();
    ASSERT_NE(w.differencesForm, nullptr);
    const auto& list = w.differencesForm->differences();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Base advance");
    EXPECT_EQ(list[0].windowValue, "14°");
    EXPECT_EQ(list[0].unitValue, "12°");
    EXPECT_EQ(list[0].fileValue, "10°");
    // Column 3 holds the file's value and must be shown while a file is open.
    EXPECT_FALSE(w.differencesForm->tree()->isColumnHidden(3));
}
