#include "app/mainform.h"
#include "app/referencecurve.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextStream>

#include "app/desktop.h"
#include "app/devicepanel.h"
#include "app/filepanel.h"
#include "app/playerpanel.h"
#include "app/parameterbinding.h"
#include "app/settinghelpview.h"
#include "app/differencesdialog.h"
#include "app/workflowview.h"
#include "app/zoom.h"
#include "app/controls.h"
#include "app/portmessagefilter.h"
#include "app/printing.h"
#include "link/comcom.h"
#include "link/identity.h"
#include "link/rememberedunit.h"
#include "link/workflow.h"
#include "update/downloader.h"
#include "lang/langtext.h"
#include "params/presets.h"
#include "util/buildstamp.h"

namespace app {
namespace {

int g_msClock = 0;
constexpr int kTimerIntervalMs = 55;
constexpr int kProgramVersion = 109;

}  // namespace

QString defaultTestFlagsPath()
{
    return QString::fromStdU16String(storage::testFlagsFilePath().u16string());
}

int TMainForm::msClock() { return g_msClock; }

TMainForm::TMainForm(StartOptions options, QWidget* parent) : QMainWindow(parent), updateDownloader_(std::make_unique<update::UpdateDownloader>()), options_(std::move(options))
{
    setObjectName(QStringLiteral("MainForm"));
    hooks.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    device_ = std::make_unique<DevicePanel>(*this);
    file_ = std::make_unique<FilePanel>();
    binding_ = std::make_unique<ParameterBinding>(state, texts);
    // The window shows the program's icon; decoding its files again costs start-up time.
    if (QGuiApplication::windowIcon().isNull())
        setWindowIcon(programIcon());
    createDeviceLink();
    setWindowTitle(QStringLiteral("Programming of \"TAVRIN-X\" unit"));
    createControls();
    createMenus();
    connectBinding();
    connectFileCommands();
    connectDeviceCommands();
    connectMonitorLog();
    connectDifferences();
    createViewMenu();
    resize(designedSize());
    move(323, 203);
    // Construction: no unit values yet, the active curve of the unit unknown.
    state.unitActiveCurve = -1;
    state.unitParametersValid = false;
    noUpdateCheck = false;
    timer_.setInterval(kTimerIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TMainForm::Timer1Timer);
}

// What an edit in the parameter binding sets off in the rest of the window.
void TMainForm::connectBinding()
{
    binding_->connectHooks({
        .curvesFilled = [this] { loadCurveEditor(); },
        .curveStateShown =
            [this](bool curveKnown, bool startLimiter) {
                curveEditorBand->setVisible(curveKnown);
                showStartLimiterMarker(startLimiter);
            },
        .statesShown =
            [this](int presetCode, bool presetChanged) {
                device_->setMeasuredPolarityShown(params::presetShowsMeasuredPolarity(presetCode));
                if (presetChanged)
                    applyLanguageTexts();
                showMonitor();
            },
        .stepStored =
            [this] {
                params::compareWithUnitAndFile(state, *this);
                saveSettings();
                recordParameters(false);
            },
        .stepRestored =
            [this] {
                params::compareWithUnitAndFile(state, *this);
                // A running recording gets the restored set too: without it a replay would
                // go on showing the set from before the undo.
                recordParameters(false);
            },
        .historyReset = [this] { saveSettings(); },
        .programNow = [this] { workflow->requestQuickProgram(); },
        .testButton = [this](int bit) { workflow->testCommand |= 1 << bit; },
        .focusNext = [this] { focusNextChild(); },
    });
}

// The design's outer size less the frame and caption the window manager adds.
QSize TMainForm::designedSize() const { return {1127, 1020 - 31}; }

TMainForm::~TMainForm()
{
    // The widgets are taken down after the window's own members; an edit box losing the
    // focus on the way must not commit into them.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->removeEventFilter(this);
        edit->removeEventFilter(binding_.get());
        disconnect(edit, nullptr, this, nullptr);
        disconnect(edit, nullptr, binding_.get(), nullptr);
    }
    destroyDeviceLink();
}



void TMainForm::FormCreate()
{
    // Where the settings and the unit's backups lie.
    settingsPaths = options_.settingsFolder.isEmpty()
                        ? storage::settingsPaths()
                        : storage::settingsPathsIn(options_.settingsFolder.toStdString());
    // Backups kept in the settings folder by earlier versions move to the state folder.
    backupFolder = storage::unitBackupFolder(
        settingsPaths.folder, options_.stateFolder.isEmpty() ? storage::stateFolderPath()
                                                             : std::filesystem::path(options_.stateFolder.toStdString()));
    // No message yet; the port menu; the pulses edit takes -1 for "pickup".
    device_->hideMessages();
    params::normalize(state.params);
    portMenuReady_ = true;
    portMenuRefresh();
    binding_->allowPickupPulses();
    // The preset defaults, for a first run without settings.
    state.params[params::idx::Bike] = 0;
    params::applyPresetDefaults(state.params);
    // Centred on the screen (the settings may place it elsewhere).
    const QRect area = availableScreenArea();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), area));
    // The file of the "exe dir" commands.
    defaultFilePath = QString::fromStdU16String(
        (storage::exeDirFolder(QCoreApplication::applicationDirPath().toStdU16String(), storage::userDataFolderPath()) /
         "data.ign")
            .u16string());
    // The settings and the parameter set of the last run; the remembered port and unit.
    loadStartupSettings();
    link->choosePort(settings.comPort);
    rememberedUnit = std::make_unique<devlink::RememberedUnit>(settingsPaths.applicationIni);
    rememberedUnit->applyTo(*link);
    // The zoom of the settings, else the one that fits the screen; the window grows to it.
    setZoom(settings.zoom);
    settingsReady_ = true;
    // The start words; the choice lists then take the language of the settings or the
    // command line.
    applyCommandLine();
    binding_->fillChoiceLists();
    // The window's texts and the set in the controls (with their enabled and shown
    // states); the set is the first undo step.
    params::normalize(state.params);
    applyLanguageTexts();
    historyMenuRefresh();
    binding_->resetHistory();
    binding_->fillControls();
    // The status texts; no data error, no version label.
    resetStatusTexts();
    device_->hideDataError();
    LabelVersion->hide();
    // The test flags show the test labels and the monitor player.
    readTestFlags();
    workflow->testEnabled = testEnabled;
    device_->setTestLabelsVisible(testEnabled);
    player_->setShown(testEnabled);
    // The program's build and version in the status bar, the monitor, the title.
    device_->setStatusText(2, QString::fromStdString(devlink::buildProgramInfoText(compileDate, newVersionText)));
    showMonitor();
    refreshTitle();
    // Dropped files and other programs' port notices are taken from now on.
    setAcceptDrops(true);
    listenForPortNotifications();
    startUpdateThread();
    created = true;
    if (options_.startTimer)
        timer_.start();
}

void TMainForm::resetStatusTexts()
{
    newVersionText.clear();
    compileDate = devlink::compileDateFrom(util::buildDate());
}

void TMainForm::applyCommandLine()
{
    // Every start word counts, in any order and beside the files to open; of two
    // languages the last.
    for (const QString& word : options_.arguments) {
        if (word == QLatin1String("ENGLISH"))
            lang::setCurrentLanguage(lang::English);
        else if (word == QLatin1String("DEUTSCH"))
            lang::setCurrentLanguage(lang::German);
        else if (word == QLatin1String("CESKY"))
            lang::setCurrentLanguage(lang::Czech);
        else if (word == QLatin1String("nopatchcheck"))
            noUpdateCheck = true;
    }
    if (options_.language)
        lang::setCurrentLanguage(*options_.language);
}

void TMainForm::readTestFlags()
{
    testEnabled = false;
    QFile file(options_.testFlagsPath);
    if (options_.testFlagsPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString word;
        in >> word;
        if (word == QLatin1String("TEST_ENABLE"))
            testEnabled = true;
    }
}

void TMainForm::Timer1Timer()
{
    ++tickCount;
    g_msClock = tickCount * 50;
    if (!created)
        return;
    if (firstCreatedTick_) {
        firstCreatedTick_ = false;
        binding_->focusStart();
    }
    workflow->tick(tickCount, std::uint32_t(g_msClock));
    rememberedUnit->learnFrom(*link);
    if (link->takePortListChange())
        portMenuRefresh();
    curveEditorTick();
    expireMessages();
    updateTick();
    device_->setCommandsEnabled(unitConnected());
    binding_->takeTypedPickup();
    device_->setStatusText(4, QString::fromStdString(workflow->statusText()));
    playTick();
    explainPortPermission();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TMainForm::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    timer_.stop();
    stopLog();  // a recording is written, a replay gives the user's set back before it is saved
    stopUpdateThread();
    link->requestCloseAll();
    link->managePorts();
    binding_->readControls();
    params::normalize(state.params);
    saveSettings();
    device_->clearMessages();
}

bool TMainForm::event(QEvent* event)
{
    // Hints go to the first panel only; the status bar's own message would hide all five.
    // Without a hint the panel shows a standing warning, if any.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        device_->setStatusText(0, tip.isEmpty() ? standingStatus_ : tip);
        return true;
    }
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)
        watchWindowFrame(event->type());
    return handled;
}

// --- message slots ---

void TMainForm::showMessage(int slot, const lang::LangText* text, int durationMs, std::uint32_t fontColour,
                            std::uint32_t backColour, int priority)
{
    device_->showMessage(slot, text, durationMs, fontColour, backColour, priority, tickCount, client->palette());
}

void TMainForm::expireMessages() { device_->expireMessages(tickCount); }

QString TMainForm::windowTitleText() const
{
    QString title = QStringLiteral("  Tavrin (v%1)       ").arg(kProgramVersion);
    if (state.sameAsFile)
        title += currentFileName;
    if (const QString bootloader = bootloaderTitleText(); !bootloader.isEmpty())
        title += (state.sameAsFile && !currentFileName.isEmpty() ? QStringLiteral("   ") : QString()) + bootloader;
    return title;
}

void TMainForm::refreshTitle()
{
    setWindowTitle(windowTitleText());
    // The congruence comparison ends here: an open list of differences follows it.
    if (differencesForm && differencesForm->isVisible())
        differencesForm->refresh();
}

// --- language ---

void TMainForm::applyLanguageTexts()
{
    const int language = lang::currentLanguage();
    texts.apply(language);
    useQtTranslations(language);
    auto text = [language](const lang::TextRow& row) { return QString::fromUtf8(row.pick(language).data(), qsizetype(row.pick(language).size())); };
    for (const lang::TextRow& row : lang::ownCaptionTable()) {
        const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        if (auto* menu = findChild<QMenu*>(name))
            menu->setTitle(text(row));
        else if (auto* group = findChild<QGroupBox*>(name))
            group->setTitle(text(row));
        else if (auto* button = findChild<QAbstractButton*>(name))
            button->setText(text(row));
        else if (auto* label = findChild<QLabel*>(name))
            setLabelText(label, text(row));
        else if (auto* action = findChild<QAction*>(name))
            action->setText(text(row));
    }
    for (const lang::TextRow& row : lang::controlCaptionTable()) {
        const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        if (name.endsWith(QLatin1String(".items"))) {
            if (auto* group = findChild<RadioGroup*>(name.section(QLatin1Char('.'), 0, 0)))
                group->setItems(text(row).split(QLatin1Char('\n')));
        } else if (auto* group = findChild<QGroupBox*>(name)) {
            group->setTitle(text(row));
        } else if (auto* button = findChild<QAbstractButton*>(name)) {
            button->setText(text(row));
        } else if (auto* label = findChild<QLabel*>(name)) {
            setLabelText(label, text(row));
        } else if (auto* action = findChild<QAction*>(name)) {
            action->setText(text(row));
        }
    }
    if (referenceCurve)
        referenceCurve->refreshMenu();
    for (const lang::TextRow& row : lang::menuCaptionTable()) {
        const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        if (auto* menu = findChild<QMenu*>(name))
            menu->setTitle(text(row));
        else if (auto* action = findChild<QAction*>(name))
            action->setText(text(row));
    }
    if (differencesForm)
        differencesForm->refresh();
    MenuEnglish->setChecked(language == lang::English);
    MenuGerman->setChecked(language == lang::German);
    MenuCzech->setChecked(language == lang::Czech);
    device_->retranslate();
    if (portMenuReady_)
        portMenuRefresh();
    for (const auto* table : {&lang::ownHintTable(), &lang::hintTable()})
        for (const lang::TextRow& row : *table) {
            const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
            const QString hint = text(row);
            const QString tip = hint.section(QLatin1Char('|'), 0, 0), status = hint.section(QLatin1Char('|'), -1);
            if (auto* menu = findChild<QMenu*>(name)) {
                // A menu-bar title shows the status tip of the menu's action.
                menu->menuAction()->setStatusTip(status);
                menu->setToolTip(tip);
            } else if (auto* widget = findChild<QWidget*>(name)) {
                widget->setToolTip(tip);
                widget->setStatusTip(status);
            } else if (auto* action = findChild<QAction*>(name)) {
                action->setToolTip(tip);
                action->setStatusTip(status);
            }
        }
    applySettingHelp(*this, language);
}

}  // namespace app
