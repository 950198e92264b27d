// The File menu: new, open, save, the file history and dropped files; the settings
// store's load at start-up and its save points.

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <cstdio>

#include "app/devicepanel.h"
#include "app/filepanel.h"
#include "app/playerpanel.h"
#include "link/workflow.h"
#include "app/mainform.h"
#include "app/parameterbinding.h"
#include "app/workflowview.h"
#include "lang/langtext.h"
#include "lang/messagebox.h"
#include "storage/errorlog.h"
#include "storage/fileprocedures.h"

namespace app {
namespace {

constexpr const char* kParameterFilter = "###Ignition Parametrs (*.ign)##Zündungsparameter (*.ign)##Parametry zapalování (*.ign)";
constexpr const char* kAllFilesFilter = "###All Files (*.*)##Alle Dateien (*.*)##Všechny soubory (*.*)";
// saveSettings replaces the first "%s" with the settings folder.
const lang::LangText kSettingsNotSaved{
    "###The settings cannot be saved in %s##Die Einstellungen können nicht in %s gespeichert werden##Nastavení nelze "
    "uložit do %s"};
// backupWritten replaces the first "%s" with the backup folder.
const lang::LangText kBackupNotWritten{
    "###The unit's settings cannot be backed up in %s##Die Einstellungen der Einheit können nicht in %s gesichert "
    "werden##Nastavení jednotky nelze zálohovat do %s"};

// What the load and save procedures ask of the window.
class FileWindow : public storage::ParameterFileWindow {
public:
    explicit FileWindow(TMainForm& form) : form_(form) {}
    void commitEdit() override { form_.binding().commitEdit(); }
    void readControls() override { form_.binding().readControls(); }
    // The flag is ignored: the controls are always filled in full.
    void refreshControls(bool) override { form_.binding().fillControls(); }
    void storeUndoStep() override { form_.binding().storeStep(); }
    // Both the current file and the file dialog's starting point follow the new path. The title
    // and the history menu are redrawn with it.
    void currentFileChanged(const std::string& path) override
    {
        form_.currentFileName = QString::fromStdString(path);
        form_.dialogFileName = form_.currentFileName;
        form_.refreshTitle();
        form_.historyMenuRefresh();
    }
    void showMessage(int slot, const lang::LangText* text, int durationMs, std::uint32_t fontColour,
                     std::uint32_t backColour, int priority) override
    {
        form_.showMessage(slot, text, durationMs, fontColour, backColour, priority);
    }

private:
    TMainForm& form_;
};

// A save dialog offers only the parameter filter. An open dialog adds the all-files filter, joined
// with ";;" as Qt separates filters.
QString defaultDialog(QWidget* parent, bool save, const QString& start)
{
    const QString parameters = QString::fromStdString(lang::translated(kParameterFilter));
    if (save)
        return QFileDialog::getSaveFileName(parent, QString(), start, parameters);
    return QFileDialog::getOpenFileName(parent, QString(), start,
                                        parameters + QStringLiteral(";;") + QString::fromStdString(lang::translated(kAllFilesFilter)));
}

}  // namespace

void TMainForm::connectFileCommands()
{
    // An empty path means the dialog was cancelled. ".ign" is added only when the chosen name has
    // no suffix at all: "setup" becomes "setup.ign", while "setup.txt" is kept.
    hooks.fileDialog = [this](bool save, const QString& start) {
        QString path = defaultDialog(this, save, start);
        if (save && !path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".ign");  // the default extension
        return path;
    };
    // openRecent receives the history entry number, counted from 1 by FilePanel, and loads that
    // entry's path.
    file_->connectCommands({
        .newSet = [this] { MenuNewClick(); },
        .print = [this] { printSettings(); },
        .exit = [this] { close(); },
        .open = [this](bool programFolder) { openCommand(programFolder); },
        .save = [this](bool programFolder) { saveCommand(programFolder); },
        .openRecent = [this](int entry) { loadFile(QString::fromStdString(settings.history.entry(entry))); },
    });
}

void TMainForm::loadStartupSettings()
{
    // The current geometry is stored first so that it serves as the window's place when
    // loadSettings leaves settings.window unchanged.
    const QRect placed = geometry();
    settings.window = {placed.x(), placed.y(), placed.width(), placed.height()};
    // A restored window is fitted with its frame: the screens' areas less the frame.
    std::vector<storage::ScreenRect> screens;
    for (const QRect& area : availableScreenAreas()) {
        const QRect r = area.marginsRemoved(windowFrame());
        screens.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    // The window, current file, dialog folder and player visibility are applied only after this
    // load, from what it left in settings.
    storage::loadSettings(settingsPaths, settings, state.params, screens);
    setGeometry(settings.window.left, settings.window.top, settings.window.width, settings.window.height);
    currentFileName = QString::fromStdString(settings.file);
    dialogFileName = QString::fromStdString(settings.iniFileDir);
    player_->setShown(settings.monitorPlayer);
}

void TMainForm::saveSettings()
{
    // Does nothing until settingsReady_ is set, so calls made before start-up has finished write
    // nothing.
    if (!settingsReady_)
        return;
    const QRect g = geometry();
    settings.window = {g.x(), g.y(), g.width(), g.height()};
    settings.file = currentFileName.toStdString();
    settings.iniFileDir = dialogFileName.toStdString();
    settings.monitorPlayer = player_->shown();
    const storage::SaveResult saved = storage::saveSettings(settingsPaths, settings, state.params);
    // Once a failure has been reported, later failures return here silently for the rest of the
    // run.
    if (saved.ok() || settingsSaveFailureShown_)
        return;
    // Said once: the settings are saved at every edit, and a read-only folder stays so.
    settingsSaveFailureShown_ = true;
    const std::string folder = settingsPaths.folder.string();
    std::string text(kSettingsNotSaved.pick());
    // Only the first "%s" is replaced; the folder goes both to stderr and to status panel 0.
    text.replace(text.find("%s"), 2, folder);
    std::fprintf(stderr, "tavrin: %s\n", text.c_str());
    device_->setStatusText(0, QString::fromStdString(text));
}

// standingStatus_ holds the backup failure text while backups keep failing. A success clears
// status panel 0 only if it still shows that text, so a different note shown since is kept.
void TMainForm::backupWritten(const storage::BackupResult& result)
{
    if (result.ok()) {
        if (!standingStatus_.isEmpty() && device_->statusText(0) == standingStatus_)
            device_->setStatusText(0, QString());
        standingStatus_.clear();
        return;
    }
    if (!standingStatus_.isEmpty())
        return;  // said when the backups began to fail
    std::string text(kBackupNotWritten.pick());
    text.replace(text.find("%s"), 2, backupFolder.string());
    // Logging happens only on the first failure of a run of failures, because later ones return
    // above.
    storage::logError("BACKUP " + result.error);
    standingStatus_ = QString::fromStdString(text);
    device_->setStatusText(0, standingStatus_);
}

void TMainForm::historyMenuRefresh()
{
    // One HistoryItem per menu item the history reports, with its caption and whether it is shown.
    std::vector<HistoryItem> items;
    for (const auto& entry : settings.history.menuItems())
        items.push_back({QString::fromStdString(entry.caption), entry.visible});
    file_->showHistory(items, settings.history.separatorVisible());
}

void TMainForm::MenuNewClick()
{
    // Only Yes goes on; No and Cancel leave everything as it was.
    const int answer = lang::showMessageBox(texts[lang::Msg::DefaultSettingQuestion], "",
                                            lang::MbYesNoCancel | lang::MbIconQuestion);
    if (answer != lang::IdYes)
        return;
    // Defaults are applied to the parameters, then the controls are filled from them and the edit
    // is committed. Committing before filling would commit the old control values.
    params::applyPresetDefaults(state.params);
    binding_->fillControls();
    binding_->commitEdit();
    // A null text empties the result slot.
    showMessage(lang::kResultSlot, nullptr, 0, lang::kColourUnchanged, lang::kColourUnchanged, -1);
    // The new set has no file: an empty name goes into the history, and the title and history menu
    // are redrawn without a file.
    settings.history.add(std::string());
    settings.file.clear();
    currentFileName.clear();
    historyMenuRefresh();
    refreshTitle();
}

void TMainForm::openCommand(bool fromProgramFolder)
{
    // The program folder is set before the dialog opens and stays as the dialog's start even if
    // the dialog is cancelled.
    if (fromProgramFolder)
        dialogFileName = defaultFilePath;
    const QString path = hooks.fileDialog(false, dialogStart());
    if (path.isEmpty())
        return;
    // Settings are saved first only when endNewInstallation reports a change.
    if (storage::endNewInstallation(settings))
        saveSettings();
    loadFile(path);
}

void TMainForm::saveCommand(bool toProgramFolder)
{
    // Does nothing while the binding is filling the controls.
    if (binding_->filling())
        return;
    if (toProgramFolder)
        dialogFileName = defaultFilePath;
    const QString path = hooks.fileDialog(true, dialogStart());
    if (path.isEmpty())
        return;
    FileWindow window(*this);
    // The "HEX" line names the program of the unit read last (empty when none was read).
    storage::saveParameterFileAs(path.toStdString(), state, settings, window, unitProgramTexts(workflow->identity()));
}

QString TMainForm::dialogStart() const
{
    // The last file opened or saved, where its folder is still there; else the user's documents.
    if (!dialogFileName.isEmpty() && QFileInfo(dialogFileName).absoluteDir().exists())
        return dialogFileName;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The history menu is redrawn whether the file was accepted or not.
bool TMainForm::loadFile(const QString& path)
{
    FileWindow window(*this);
    const bool accepted = storage::loadParameterFile(path.toStdString(), state, settings, window);
    historyMenuRefresh();
    return accepted;
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying URLs is accepted here; the choice of file is made only at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    if (loadDroppedFiles(event->mimeData()->urls()))
        event->acceptProposedAction();
}

bool TMainForm::loadDroppedFiles(const QList<QUrl>& urls)
{
    // URLs that are not local files are dropped. firstDroppedParameterFile picks one of the
    // remaining names, and returns nothing when none qualifies.
    std::vector<std::string> names;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdString());
    const auto chosen = storage::firstDroppedParameterFile(names);
    if (!chosen)
        return false;
    // The dropped file also becomes the dialogs' starting point. True is returned once a file is
    // chosen, even if loading it fails.
    dialogFileName = QString::fromStdString(*chosen);
    loadFile(dialogFileName);
    return true;
}

}  // namespace app
