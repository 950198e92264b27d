// The device side of the window: the workflow's view (labels, gauge, status texts), the
// Device menu and buttons, the port menu and the port notification from other programs.

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <QMenu>
#include <QPushButton>

#include "app/devicepanel.h"
#include "app/mainform.h"
#include "app/parameterbinding.h"
#include "app/portmessagefilter.h"
#include "link/workflow.h"
#include "app/notifylistener.h"
#include "app/workflowview.h"
#include "lang/messagebox.h"
#include "link/portmessage.h"

namespace app {
namespace {

// Converts with the view's explicit size, so a view that is not null-terminated converts
// correctly.
QString fromStd(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Appended to the window title while the bootloader holds the port; returned by
// bootloaderTitleText.
const lang::LangText kBootloader{
    "###(Disconnected by bootloader)##(Von Bootloader getrennt)##(Dočasně odpojeno bootloaderem)"};

}  // namespace

// Folder choice, in order of precedence: explicit device folders from the options, else a "ports"
// folder under the settings folder as the port map, else the defaults. The link is built before
// the view and the workflow, which takes references to the link, state and view.
void TMainForm::createDeviceLink()
{
    devlink::DeviceFolders folders = devlink::defaultDeviceFolders();
    if (options_.deviceFolders)
        folders = *options_.deviceFolders;
    else if (!options_.settingsFolder.isEmpty())
        folders.portMap = std::filesystem::path(options_.settingsFolder.toStdString()) / "ports";
    link = std::make_unique<devlink::CCOMCOM>(folders);
    // An explicit log path wins; otherwise the environment decides whether the link log is
    // attached.
    if (!options_.linkLogPath.isEmpty())
        link->linkLog().attach(options_.linkLogPath.toStdString());
    else
        devlink::attachLogFromEnvironment(link->linkLog());
    // The report for support shows the last search, job and monitor exchanges.
    link->linkLog().keepRecent(true);
    link->setMessageSlots(this);
    workflowView_ = std::make_unique<WindowWorkflowView>(*this);
    workflow = std::make_unique<devlink::Workflow>(*link, state, *workflowView_);
}

// The workflow is destroyed first because it holds a reference to *link. Resetting link first
// would leave it pointing at a destroyed object.
void TMainForm::destroyDeviceLink()
{
    workflow.reset();
    link.reset();  // ends the job and port threads
}

void TMainForm::connectDeviceCommands()
{
    // Routes each device-panel command (menu item or button) to the same handler the menu uses.
    device_->connectCommands({
        .read = [this] { MenuReadClick(); },
        .verify = [this] { MenuVerifyClick(); },
        .program = [this] { MenuProgramClick(); },
        .reset = [this] { MenuResetClick(); },
        .choosePort = [this](int portSetting) { MenuCom1Click(portSetting); },
    });
}

// False before createDeviceLink or after destroyDeviceLink, when workflow is null.
bool TMainForm::unitConnected() const { return workflow && workflow->connected(); }

void TMainForm::MenuReadClick() { workflow->requestRead(); }

// Reads the controls into the parameters, normalises them and writes them back, so the controls
// show exactly the values sent for comparison.
void TMainForm::MenuVerifyClick()
{
    binding_->readControls();
    params::normalize(state.params);
    binding_->fillControls();
    workflow->requestVerify();
}

void TMainForm::MenuProgramClick()
{
    // Programming is ignored without a connected unit, and refused with an error box on a new
    // installation. Verify has neither guard.
    if (!unitConnected())
        return;
    if (settings.newInstall) {
        lang::showMessageBox(texts[lang::Msg::NewInstallation], texts[lang::Msg::Attention],
                             lang::MbOk | lang::MbIconError);
        return;
    }
    // Same read–normalise–refill round trip as Verify, so the programmed bytes match what the
    // controls show.
    binding_->readControls();
    params::normalize(state.params);
    binding_->fillControls();
    workflow->requestProgram();
}

void TMainForm::MenuResetClick() { workflow->requestReset(); }

// --- port menu ---

void TMainForm::portMenuRefresh()
{
    // The port setting is −1 for offline, 0 for automatic, or a specific port number, as the
    // checks below show.
    const int setting = link->portChoice();
    const int connectedPort = int(link->connectedPort());
    std::vector<int> listed;
    // Lists every port whose channel exists, plus the specifically chosen port even when it does
    // not exist.
    for (int port = 0; port < devlink::kPortCount; ++port)
        if (link->channel(port).exists.load(std::memory_order_acquire) || (setting > 0 && port == setting))
            listed.push_back(port);
    PortMenuContents menu;
    menu.offlineText = fromStd(texts[lang::Msg::ComOffline]);
    menu.offlineChecked = setting == -1;
    menu.automaticText = fromStd(texts[lang::Msg::ComAuto]);
    menu.automaticChecked = setting == 0;
    menu.exclusive = setting == 0;
    // In automatic mode the check mark goes on the port actually connected; otherwise it goes on
    // the chosen one.
    const int chosen = setting == 0 ? connectedPort : setting;
    // At most kPortMenuPlaces ports are shown; ports beyond that are dropped.
    const int shown = std::min(int(listed.size()), kPortMenuPlaces);
    for (int i = 0; i < shown; ++i) {
        int port = listed[std::size_t(i)];
        // The chosen port takes the last place when the list goes past it.
        if (i == shown - 1 && chosen > port)
            port = chosen;
        // An entry is enabled only when its channel exists, so a chosen port that is absent shows
        // checked but disabled.
        menu.ports.push_back({port, port == chosen, link->channel(port).exists.load(std::memory_order_acquire) != 0});
    }
    device_->showPortMenu(menu);
}

// When searching is off, choosing a port first asks the workflow to reconnect. A specific choice
// that differs from the connected port then disconnects. The menu is rebuilt and the choice is
// saved to the settings.
void TMainForm::MenuCom1Click(int portSetting)
{
    link->choosePort(portSetting);
    if (!workflow->searchEnabled())
        workflow->userReconnect();
    const int connectedPort = int(link->connectedPort());
    if (connectedPort != 0 && portSetting != 0 && portSetting != connectedPort)
        workflow->workflowDisconnect();
    portMenuRefresh();
    settings.comPort = portSetting;
    saveSettings();
}

// --- port notification ---

void TMainForm::listenForPortNotifications()
{
    // The window message of other programs (Windows): the filter takes it, the window's
    // property tells the sender which window is ours.
    portMessageFilter_ = std::make_unique<PortMessageFilter>(
        [this](int port, std::uint32_t code) { onPortNotification(port, code); });
    // The native filter is installed on every platform. Only on Windows is the window id
    // registered to receive port messages.
    QCoreApplication::instance()->installNativeEventFilter(portMessageFilter_.get());
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        devlink::acceptPortMessages(reinterpret_cast<void*>(winId()));

    // The socket listener is optional and only starts when a socket path was given.
    if (options_.notifySocketPath.isEmpty())
        return;
    notifyListener_ = new NotifyListener([this](int port, std::uint32_t code) { onPortNotification(port, code); }, this);
    std::string error;
    // On failure the listener is deleted and set to null; the window runs on, with the reason
    // printed to stderr.
    if (!notifyListener_->listen(QFile::encodeName(options_.notifySocketPath).toStdString(), error)) {
        std::fprintf(stderr, "tavrin: %s; this window runs without port notifications\n", error.c_str());
        delete notifyListener_;
        notifyListener_ = nullptr;
    }
}

void TMainForm::onPortNotification(int port, std::uint32_t code)
{
    // Texts are reapplied only when the notification switches searching on or off, because the
    // title's bootloader text depends on that state.
    const bool wasEnabled = workflow->searchEnabled();
    workflow->onPortNotification(port, code);
    if (wasEnabled != workflow->searchEnabled())
        applyLanguageTexts();
}

QString TMainForm::bootloaderTitleText() const
{
    // No title text without a workflow or while searching is enabled.
    if (!workflow || workflow->searchEnabled())
        return {};
    return fromStd(kBootloader.pick());
}

}  // namespace app
