#pragma once
// The main window: owns the parameter set and its companions and composes the window's
// parts (device, file, player, parameter binding); a 55 ms timer drives it. The device
// link, the workflow and the update download are held through pointers and declared
// here only by name, so that a change in their headers rebuilds only the files that use
// them.

#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lang/uitexts.h"
#include "link/monitor.h"
#include "monitorlog/logsession.h"
#include "params/parameterstate.h"
#include "storage/settings.h"

class QAction;
class QDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;

namespace curveeditor {
class TTab;
}

namespace devlink {
class CCOMCOM;
struct DeviceFolders;
class RememberedUnit;
class Workflow;
}  // namespace devlink

namespace params {
struct SettingDifference;
}

namespace storage {
struct BackupResult;
}

namespace update {
class UpdateDownloader;
}

namespace app {

struct CPrintObj;

// The manuals page of the maker's web server for `language` (the server's address comes
// from TAVRIN_WEB_BASE).
QUrl manualsUrl(int language);

// How the window starts: the arguments after the program name and where the
// test-flags file lies.
struct StartOptions {
    QStringList arguments;
    QString testFlagsPath;
    bool startTimer = true;  // tests drive the ticks by hand
    QString settingsFolder;  // empty: the user's settings folder
    QString stateFolder;     // backups and the like; empty: the user's state folder
    std::optional<int> language;  // --lang: wins over the settings and the start words
    QString linkLogPath;      // empty: TAVRIN_LINK_LOG, if set
    QString notifySocketPath;  // where other programs notify about the port; empty: not listened for
    std::shared_ptr<const devlink::DeviceFolders> deviceFolders;  // where ports are found (tests); null: the system's
    std::function<QRect()> availableArea;  // the screen's area for the window; empty: the window's screen
};

// Milliseconds of a steady clock, wrapping at 32 bits.
std::uint32_t steadyMilliseconds();

// What the window asks of the desktop and the clock; tests replace them.
struct WindowHooks {
    // The open (save = false) or save dialog of parameter files starting at `start`; an
    // empty result means cancelled.
    std::function<QString(bool save, const QString& start)> fileDialog;
    // The same for monitor logs.
    std::function<QString(bool save, const QString& start)> logFileDialog;
    // Opens a web page in the desktop's browser.
    std::function<bool(const QUrl&)> openUrl;
    // Shows a modal dialog and returns its result; empty: the dialog's own loop.
    std::function<int(QDialog&)> runModal;
    // Chooses the printer (paper or PDF file); false cancels; empty: the print dialog.
    std::function<bool(QPrinter&)> choosePrinter;
    // The process clock of the monitor log in ms.
    std::function<std::uint32_t()> processClock = steadyMilliseconds;
};

class DevicePanel;
class FilePanel;
class ParameterBinding;
class PlayerPanel;
class ReferenceCurve;
class PortMessageFilter;
class WindowWorkflowView;
class NotifyListener;
class TFormDifferences;
class ZoomController;

// The test-flags file: "<config folder>/test_dorvik.txt".
QString defaultTestFlagsPath();

class TMainForm : public QMainWindow, public params::CongruenceView, public monitorlog::LogHost {
    Q_OBJECT
public:
    explicit TMainForm(StartOptions options, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- state (read by tests and the window's parts) ---
    params::ParameterState state;
    int tickCount = 0;
    bool testEnabled = false;
    bool noUpdateCheck = false;
    QString currentFileName;
    std::filesystem::path backupFolder;  // where the unit's sets are kept before they are overwritten
    storage::Settings settings;
    lang::MessageTexts texts;
    devlink::MonitorRecord monitorRecord;
    std::string compileDate;
    std::string newVersionText;  // set by the update check
    WindowHooks hooks;
    // Where the file dialogs open.
    QString dialogStart() const;
    // The settings folder and its files.
    const storage::SettingsPaths& settingsLocation() const { return settingsPaths; }
    // Whether the device link reports a connected unit.
    bool unitConnected() const;
    // The port menu's choice: -1 offline, 0 automatic, else a port's number.
    void MenuCom1Click(int portSetting);

    // --- the window's parts ---
    // The device part: buttons, gauge, port menu, message labels, monitor panel, status bar.
    DevicePanel& device() { return *device_; }
    // The parameter binding: edit boxes, choices, undo history.
    ParameterBinding& binding() { return *binding_; }
    std::unique_ptr<devlink::CCOMCOM> link;
    std::unique_ptr<devlink::Workflow> workflow;
    monitorlog::LogSession monitorLog{*this};
    update::UpdateDownloader& updateDownloader() { return *updateDownloader_; }
    TFormDifferences* differencesForm = nullptr;  // the list of differences, once opened

    // --- start-up, tick, shutdown ---
    void FormCreate();
    // Opens what the command line named: the first parameter file through the load
    // procedure, the first monitor log in the player.
    void openStartFiles(const QStringList& files);
    void Timer1Timer();
    void FormClose();
    // A port notification of another program (the port's number and the notice's code).
    void onPortNotification(int port, std::uint32_t code);

    // --- message slots, title, monitor ---
    void showMessage(int slot, const lang::LangText* text, int durationMs, std::uint32_t fontColour,
                     std::uint32_t backColour, int priority) override;
    void refreshTitle() override;
    void showMonitor();
    bool monitorLive() const;
    void recordMonitor();
    void showLiveMarker();  // the live engine speed (or none) on the curve editor

    // --- language, files and settings ---
    void setLanguage(int language);
    QString dialogFileName;  // the file dialogs' file name (remembered folder)
    void historyMenuRefresh();
    // Loads the first dropped file whose name ends in ".ign"; false when there is none.
    bool loadDroppedFiles(const QList<QUrl>& urls);
    void saveSettings();
    // A backup of the unit's set was written or not: a failure stays in the status bar
    // (and goes to the error log) until a backup is written again.
    void backupWritten(const storage::BackupResult& result);

    ReferenceCurve* referenceCurve = nullptr;  // the View menu's reference curve of the editor

    // --- the list of differences ---
    // Opens (or refreshes) the list against the unit's values: those of the last
    // connection check or Read, or `verifyRead` after a failed Verify.
    void showDifferences(const params::ParameterSet* verifyRead = nullptr);

    // --- zoom ---
    // The design scaled by `percent` (0: the zoom that fits the screen); remembered.
    void setZoom(int percent);
    double zoom() const;
    // The frame the window manager draws around the window (assumed until it is shown).
    QMargins windowFrame() const;

    // --- printing ---
    void preparePrint(QWidget* container);
    void restorePrint();
    std::vector<CPrintObj> printChanges;  // what printing changed, undone after it; empty outside printing

    // --- the window's frame (the parts place their controls in it) ---
    QWidget* client = nullptr;  // the design-size area inside the scroll area
    QScrollArea* scrollArea = nullptr;
    QWidget* curveEditorBand = nullptr;  // the curve editor's place
    curveeditor::TTab* curveEditor = nullptr;  // fills the band (the curve editor part)

    // The window's size at start: the whole design area between menu bar and status bar.
    QSize designedSize() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- the form's own controls and menus, named as in the window definition; tests
    // find them by these names ---
    QGroupBox* GroupBoxToolBar = nullptr;
    QLabel *LabelVerze1 = nullptr, *LabelVerze2 = nullptr, *LabelVerze3 = nullptr, *LabelVersion = nullptr;

    QMenu *MenuTools = nullptr, *MenuLanguage = nullptr, *MenuHelp = nullptr;
    QAction *MenuAdvanceMinus = nullptr, *MenuAdvancePlus = nullptr, *MenuEnglish = nullptr, *MenuGerman = nullptr,
            *MenuCzech = nullptr, *MenuContens = nullptr, *MenuAbout = nullptr;
    QAction* MenuDifferences = nullptr;
    QMenu* MenuView = nullptr;

    // --- start-up ---
    void createControls();
    void createMenus();
    void createViewMenu();
    void connectBinding();
    void connectFileCommands();
    void connectDeviceCommands();
    void connectMonitorLog();
    void connectDifferences();
    void loadStartupSettings();
    void readTestFlags();
    void applyCommandLine();
    void resetStatusTexts();

    // --- device link and workflow ---
    void createDeviceLink();
    void destroyDeviceLink();
    void listenForPortNotifications();
    void MenuReadClick();
    void MenuVerifyClick();
    void MenuProgramClick();
    void MenuResetClick();
    void portMenuRefresh();
    QString bootloaderTitleText() const;
    // The first port that cannot be opened for lack of permission (once a run): a box
    // explains the dialout group.
    void explainPortPermission();

    // --- message slots and title ---
    // The window clock in ms: 50 a tick.
    static int msClock();
    void expireMessages();
    QString windowTitleText() const;

    // --- the monitor log: recorder and player ---
    std::uint32_t processClock() override;
    std::filesystem::path chooseLogFile(bool save) override;
    monitorlog::LogInfo recordingInfo() override;
    void writeInitialRecords() override;
    void applyRecord(const monitorlog::RecordView& record) override;
    void refreshLogControls() override;
    void recordStatus();
    void recordParameters(bool unit);
    void recordView();
    void playTick();
    // Plays the monitor log `path` as the Play button would after its dialog.
    void playLogFile(const QString& path);
    void logButton(int index);  // record, play, pause, stop
    void stopLog() { logButton(3); }
    PlayerPanel& player() { return *player_; }
    std::optional<params::ParameterState> stateBeforeReplay_;  // given back when a replay stops

    // --- language, help ---
    void applyLanguageTexts();
    void MenuContensClick();
    void MenuAboutClick();

    // --- files and settings ---
    void MenuNewClick();
    void openCommand(bool fromProgramFolder);
    void saveCommand(bool toProgramFolder);
    bool loadFile(const QString& path);

    // --- curve editor ---
    void createCurveEditorControl();
    void loadCurveEditor();
    void writeCurveEditorMarkers();
    void showStartLimiterMarker(bool shown);
    void onCurveEditorChanged(curveeditor::TTab& editor);
    void curveEditorTick();
    void MenuAdvanceClick(int delta);  // Advance + (+1) and Advance - (-1)

    // --- the list of differences ---
    void takeUnitValues(const std::vector<params::SettingDifference>& chosen);
    std::optional<params::ParameterSet> differencesUnit_;
    std::vector<int> differencesIgnored_;

    // --- zoom and screens ---
    QRect availableScreenArea() const;
    // Where windows may lie: each screen's area less panels and task bars.
    std::vector<QRect> availableScreenAreas() const;
    void watchWindowFrame(QEvent::Type type);
    bool frameKnown_ = false;
    bool screenWatched_ = false;
    std::unique_ptr<ZoomController> zoom_;

    // --- update check and printing ---
    void startUpdateThread();
    void updateTick();
    void stopUpdateThread();
    void printSettings();
    std::unique_ptr<update::UpdateDownloader> updateDownloader_;
    QString updateResultText;     // how the update check ended, while status panel 0 shows it
    int updateResultExpiry = 0;   // tick after which that text is cleared; 0 none

    StartOptions options_;
    QTimer timer_;
    bool created = false;
    bool firstCreatedTick_ = true;
    bool closed_ = false;
    QString defaultFilePath;  // the file of the "exe dir" commands
    storage::SettingsPaths settingsPaths;
    bool settingsReady_ = false;  // no save before the settings were read
    bool settingsSaveFailureShown_ = false;  // a failed save of the settings is said once
    QString standingStatus_;  // a warning the first status panel shows when no hint does
    bool permissionExplained_ = false;
    bool portMenuReady_ = false;  // the port menu follows the language once it was first filled
    std::unique_ptr<devlink::RememberedUnit> rememberedUnit;  // the last unit's row, probed first
    std::unique_ptr<DevicePanel> device_;
    std::unique_ptr<FilePanel> file_;
    std::unique_ptr<ParameterBinding> binding_;
    std::unique_ptr<PlayerPanel> player_;
    std::unique_ptr<WindowWorkflowView> workflowView_;
    NotifyListener* notifyListener_ = nullptr;
    std::unique_ptr<PortMessageFilter> portMessageFilter_;  // window message 0x8309 (Windows)
};

}  // namespace app
