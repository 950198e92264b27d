/*
 * Tests the main window's file commands: Save, New, Open, the recent-file history, dropped files,
 * settings kept across a restart, and the refusal of odd input. Each test opens a window through
 * the WindowTest fixture and points the window's file-dialog hook at a scripted answer. It then
 * triggers menu actions by object name and checks the parameter set, the title, the history items
 * and the message boxes the fixture records. The dialogs vector collects every dialog request, so
 * a test can count them and check where each one started. answerDialog has to be called before the
 * action that opens the dialog.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QUrl>
#include <fstream>

#include "storage/parameterfile.h"
#include "support/fifo.h"
#include "windowfixture.h"

namespace {

using app::TMainForm;
namespace idx = params::idx;

class FileCommandsTest : public WindowTest {
protected:
    // Builds a path inside the fixture's temporary folder dir and returns it as a QString.
    QString path(const std::string& name) { return QString::fromStdString((dir / name).string()); }
    // The next file dialog answers `answer` and records where it started.
    void answerDialog(const QString& answer)
    {
        // The hook stands in for the whole dialog, so no native window appears. Each call records
        // one request and returns the same answer until answerDialog is called again. An empty
        // answer acts as a cancelled dialog, as the program-folder test relies on.
        window->hooks.fileDialog = [this, answer](bool save, const QString& start) {
            dialogs.push_back({save, start});
            return answer;
        };
    }
    // One recorded request: whether it was a save dialog and the path it started at.
    struct Dialog {
        bool save;
        QString start;
    };
    std::vector<Dialog> dialogs;
};

TEST_F(FileCommandsTest, SaveNewOpenRoundTripWithTitleAndHistory)
{
    TMainForm& w = open();
    type(findControl<QLineEdit>(w, "EditHardLimiter"), "13000");
    answerDialog(path("bike.ign"));
    findControl<QAction>(w, "MenuSave")->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_TRUE(w.windowTitle().endsWith(path("bike.ign")));
    // After the save the set equals the file, which is the condition for the title naming it.
    EXPECT_TRUE(w.state.sameAsFile);

    // The box stub answers Yes to whatever question New asks. The defaults then come back, with
    // HardLimiterA at 150, and the title loses the file name.
    boxes.answerWith(lang::IdYes);
    findControl<QAction>(w, "MenuNew")->trigger();
    EXPECT_EQ(w.state.params[idx::HardLimiterA], 150);
    EXPECT_EQ(w.windowTitle(), "  Tavrin (v109)       ");
    EXPECT_TRUE(historyItem(w, 0)->isVisible()) << "the previous file is offered after New";
    // A history item shows its number and the file's base name without the extension, so bike.ign
    // becomes "1 bike".
    EXPECT_EQ(historyItem(w, 0)->text(), "1 bike");

    answerDialog(path("bike.ign"));
    findControl<QAction>(w, "MenuOpen")->trigger();
    // The typed 13000 is stored as 130 and shown again with a space between the thousands, as "13
    // 000".
    EXPECT_EQ(w.state.params[idx::HardLimiterA], 130);
    EXPECT_EQ(findControl<QLineEdit>(w, "EditHardLimiter")->text(), "13 000");
    EXPECT_TRUE(w.windowTitle().endsWith(path("bike.ign")));
    EXPECT_FALSE(w.settings.newInstall);

    type(findControl<QLineEdit>(w, "EditHardLimiter"), "12000");
    EXPECT_EQ(w.windowTitle(), "  Tavrin (v109)       ") << "a change removes the file name";
    // Undo restores the set read from the file, so sameAsFile holds again and the title names the
    // file once more.
    findControl<QAction>(w, "MenuZpet")->trigger();
    EXPECT_TRUE(w.windowTitle().endsWith(path("bike.ign"))) << "undo brings it back";
}

TEST_F(FileCommandsTest, ProgramFolderVariantsStartAtTheDefaultFile)
{
    TMainForm& w = open();
    // Both program-folder commands start their dialog at a file named data.ign. The empty answer
    // cancels each one, so nothing is read or written and no box appears.
    answerDialog(QString());
    findControl<QAction>(w, "MenuOpenExeDir")->trigger();
    findControl<QAction>(w, "MenuSaveExeDir")->trigger();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].start.endsWith("/data.ign"));
    EXPECT_TRUE(dialogs[1].start.endsWith("/data.ign"));
    EXPECT_TRUE(boxes.boxes.empty()) << "cancelled dialogs do nothing";
}

TEST_F(FileCommandsTest, MissingHistoryFileShowsErrorAndLeavesTheHistory)
{
    TMainForm& w = open();
    // Opening one.ign and then two.ign puts one.ign at history position 0, while two.ign is the
    // current file.
    for (const char* name : {"one.ign", "two.ign"}) {
        ASSERT_TRUE(storage::writeParameterFile(dir / name, w.state.params));
        answerDialog(path(name));
        findControl<QAction>(w, "MenuOpen")->trigger();
    }
    ASSERT_TRUE(historyItem(w, 0)->isVisible());
    EXPECT_EQ(historyItem(w, 0)->text(), "1 one");
    // Removing one.ign leaves its history entry pointing at nothing. Triggering that entry must
    // show the open error and drop it, so item 0 is hidden afterwards.
    std::filesystem::remove(dir / "one.ign");
    historyItem(w, 0)->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Open file error!");
    EXPECT_FALSE(historyItem(w, 0)->isVisible());
}

TEST_F(FileCommandsTest, DroppedIgnFileIsLoaded)
{
    TMainForm& w = open();
    // The copy differs from the window's set only in BaseAdvance, so a successful read shows up as
    // 33.
    params::ParameterSet other = w.state.params;
    other[idx::BaseAdvance] = 33;
    ASSERT_TRUE(storage::writeParameterFile(dir / "OTHER.IGN", other));
    std::ofstream(dir / "notes.txt") << "hello";
    // A drop holding only a text file is refused. In the mixed drop the text file is passed over
    // and OTHER.IGN is loaded, so an upper-case extension is accepted.
    EXPECT_FALSE(w.loadDroppedFiles({QUrl::fromLocalFile(path("notes.txt"))}));
    EXPECT_TRUE(w.loadDroppedFiles({QUrl::fromLocalFile(path("notes.txt")), QUrl::fromLocalFile(path("OTHER.IGN"))}));
    EXPECT_EQ(w.state.params[idx::BaseAdvance], 33);
    EXPECT_EQ(w.currentFileName, path("OTHER.IGN"));
}

TEST_F(FileCommandsTest, SettingsAndTheLastSetSurviveARestart)
{
    TMainForm& first = open();
    type(findControl<QLineEdit>(first, "EditBaseAdv"), "17");
    findControl<QAction>(first, "MenuGerman")->trigger();
    // The window and the current language are both reset here, so the second window can only get
    // 17 and German from what the first one stored.
    first.FormClose();
    window.reset();
    lang::setCurrentLanguage(0);

    TMainForm& second = open();
    EXPECT_EQ(second.state.params[idx::BaseAdvance], 17);
    EXPECT_EQ(findControl<QLineEdit>(second, "EditBaseAdv")->text(), "17");
    EXPECT_EQ(findControl<QMenu>(second, "MenuFile")->title(), "&Datei");
    // The restored set is the first undo step, so there is nothing older to return to and the undo
    // button is disabled.
    EXPECT_FALSE(findControl<QToolButton>(second, "SpeedButtonZpet")->isEnabled()) << "the restored set is the only undo step";
}

// --- odd local input ---

TEST_F(FileCommandsTest, OpenRefusesAPipeWithAClearError)
{
    TMainForm& w = open();
    // A named pipe chosen in the dialog must be refused by its file type. The error names the
    // kinds of file that are refused, and no current file name is taken.
    Fifo fifo(dir / "pipe.ign");
    answerDialog(QString::fromStdString(fifo.string()));
    findControl<QAction>(w, "MenuOpen")->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Open file error!\nIt is not a regular file (a pipe, a device or a folder).");
    EXPECT_TRUE(w.currentFileName.isEmpty());
}

TEST_F(FileCommandsTest, OpeningAFileThatLacksSettingsWarnsAndStillReadsIt)
{
    TMainForm& w = open();
    // The file sets only a few settings. The warning lists the missing names and leaves out
    // BASE_ADV, because the file sets it to 17.
    std::ofstream(dir / "partial.ign", std::ios::binary)
        << "KORVELAN_KEY     109 TAVRIN/Tavrin\r\n               \r\nBIKE               0 \r\nBASE_ADV          17 "
           "\r\nLIMITER        10000 15000 10000 15000 \r\n";
    answerDialog(path("partial.ign"));
    findControl<QAction>(w, "MenuOpen")->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Warning");
    EXPECT_TRUE(boxes.boxes[0].text.starts_with(
        "The file lacks these settings; they keep their previous values:\nAB, POCET_BODU, RPM_ADV_A, "))
        << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].text.find("BASE_ADV"), std::string::npos);
    EXPECT_EQ(w.state.params[idx::BaseAdvance], 17) << "the file is still read";
    EXPECT_EQ(w.currentFileName, path("partial.ign"));
}

TEST_F(FileCommandsTest, SettingsThatCannotBeSavedSaySoOnce)
{
    TMainForm& w = open();
    // A folder where the settings file belongs: no write can replace it.
    std::filesystem::remove(dir / "settings" / "application.ini");
    // A folder under the settings file's name makes every save fail. Two saves must print a single
    // line to stderr, so a repeated failure is reported once, and the status panel shows the same
    // message.
    std::filesystem::create_directories(dir / "settings" / "application.ini");
    testing::internal::CaptureStderr();
    w.saveSettings();
    w.saveSettings();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string message = "The settings cannot be saved in " + (dir / "settings").string();
    EXPECT_EQ(err, "tavrin: " + message + "\n");
    EXPECT_EQ(statusPanel(w, 0)->text().toStdString(), message);
}

}  // namespace

// Ctrl+O and Ctrl+S beside F3 and F2; the dialogs open at the last file, else in the
// user's documents, never in the folder the program was started from.
TEST_F(WindowTest, FileDialogsOpenAtTheLastFileOrInTheDocumentsAndTakeTheCommonKeys)
{
    TMainForm& w = open();
    EXPECT_TRUE(findControl<QAction>(w, "MenuOpen")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_O)));
    EXPECT_TRUE(findControl<QAction>(w, "MenuSave")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    QStringList starts;
    const QString saved = QString::fromStdString((dir / "bike.ign").string());
    // The hook answers bike.ign to saves and cancels opens. The first Open, with no file yet,
    // starts in the Documents folder; the second starts at the file just saved.
    w.hooks.fileDialog = [&](bool save, const QString& start) {
        starts << start;
        return save ? saved : QString();
    };
    findControl<QAction>(w, "MenuOpen")->trigger();
    findControl<QAction>(w, "MenuSave")->trigger();
    findControl<QAction>(w, "MenuOpen")->trigger();
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0], QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(starts[2], saved);
}
