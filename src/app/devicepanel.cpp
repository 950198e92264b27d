// The device part of the main window: its controls at their design places, the message
// slots, the port menu and the monitor panel.

#include "app/devicepanel.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include "app/placement.h"
#include "lang/messageslots.h"
#include "link/monitor.h"
#include "link/workflow.h"

namespace app {
namespace {

// The design's client width, used for the right-edge limits. For example, LabelCom's limit is 1119
// − 987 − 4 = 128 and LabelResult's is 1119 − 746 − 4 = 369.
constexpr int kClientWidth = 1119;

QString fromStd(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Shows one monitor value. A neutral background takes the neutral palette's Window colour with no
// fill; any other value is a 0x00BBGGRR colour, filled behind the text.
void showLabel(QLabel* label, const devlink::LabelView& view, const QPalette& neutral)
{
    setLabelText(label, QString::fromStdString(view.text));
    const QColor back = view.back == devlink::kNeutral ? neutral.color(QPalette::Window) : bgrColour(view.back);
    // Each monitor block shows the same colours again and again; setting an unchanged
    // palette still resolves it against the parent's and schedules a repaint.
    if (label->palette().color(QPalette::Window) != back) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, back);
        label->setPalette(palette);
    }
    label->setAutoFillBackground(view.back != devlink::kNeutral);
    label->setEnabled(view.enabled);
}

}  // namespace

// Keeps a reference to the window, so the window must outlive the panel. The status bar and port
// group are parented to it.
DevicePanel::DevicePanel(QMainWindow& window) : window_(window) {}

DevicePanel::~DevicePanel() = default;

void DevicePanel::createToolButtons(QWidget* tb)
{
    ButtonRead = button(tb, "ButtonRead", 206, 13, 57, 23, "&Read", "Read|Reading parametrs from ignition");
    ButtonVerify =
        button(tb, "ButtonVerify", 273, 13, 65, 23, "Verify", "Verify|Compare set parametrs  with parametrs of ignition");
    ButtonProgram = button(tb, "ButtonProgram", 347, 13, 81, 23, "Program",
                           "Programing|Programing  set parametrs to ignition");
}

void DevicePanel::createMessageLabels(QWidget* c)
{
    LabelConnection = label(c, "LabelConnection", 673, 2, "No Connection", 23, true, 174, 29);
    setBackground(LabelConnection, lang::colour::Red);
    LabelCongruence = label(c, "LabelCongruence", 673, 25, "Ign settings are identical", 15, true, 170, 16);
    setBackground(LabelCongruence, lang::colour::Red);
    LabelCom = label(c, "LabelCom", 987, 12, "COM = --", 16, false, 69, 20);
    // The message labels grow with their text up to their neighbour on the right (the
    // port label, the window's edge), so that no message runs into another.
    for (QLabel* l : {LabelConnection, LabelCongruence, LabelCom})
        l->setProperty("autoSize", true);
    // 987 − 673 − 4 = 310: from the labels' left edge to 4 px before LabelCom, their right-hand
    // neighbour.
    LabelConnection->setProperty("designWidthLimit", 987 - 673 - 4);
    LabelCongruence->setProperty("designWidthLimit", 987 - 673 - 4);
    // 128 px: from LabelCom to 4 px before the window's right edge.
    LabelCom->setProperty("designWidthLimit", kClientWidth - 987 - 4);
}

void DevicePanel::createMonitorFirstColumn(QWidget* c)
{
    LabelNapeti = label(c, "LabelNapeti", 529, 448, "U = --- [V]", 11, true, -1, 16);
    LabelMonInput1In = label(c, "LabelMonInput1In", 529, 474, "Vstup 1:", 11, false, -1, 16);
    LabelMonInput2In = label(c, "LabelMonInput2In", 530, 497, "Vstup 2:", 11, false, -1, 16);
    LabelKillSwitch = label(c, "LabelKillSwitch", 530, 523, "Kill switch = ---", 11, false, -1, 16);
    LabelBlocking = label(c, "LabelBlocking", 530, 550, "Blocking = --", 11, false, -1, 16);
    LabelMonCurve = label(c, "LabelMonCurve", 530, 575, "Curve = --", 11, false, -1, 16);
    LabelClutchMon = label(c, "LabelClutchMon", 530, 596, "Clutch = --", 11, false, -1, 16);
    LabelMonStartLimiterOut = label(c, "LabelMonStartLimiterOut", 530, 619, "Limiter 1 = --", 11, false, -1, 16);
    LabelMonHardLimiter = label(c, "LabelMonHardLimiter", 530, 641, "Limiter:--", 11, false, -1, 16);
    LabelMonLedRazeni = label(c, "LabelMonLedRazeni", 529, 666, "Pilot light:---", 11, false, -1, 16);
}

void DevicePanel::createMonitorSecondColumn(QWidget* c)
{
    LabelMon_Advance = label(c, "LabelMon_Advance", 746, 453, "ADVANCE= --- [°]", 16, true);
    LabelRpm = label(c, "LabelRpm", 746, 475, "RPM = ---", 16, true);
    // The RPM bar takes Gauge's 0–100 range; showMonitor clamps its percentage into it.
    CGaugeRpm = place(new Gauge(c), "CGaugeRpm", 753, 497, 303, 16);
    CGaugeRpm->setBarColour(QColor(Qt::magenta));
    LabelSnimac = label(c, "LabelSnimac", 753, 515, "Geber = --- ", 16);
    LabelPolaritaMer = label(c, "LabelPolaritaMer", 753, 537, "Polarity = --", 16);
    LabelEeDataErr = label(c, "LabelEeDataErr", 746, 563, "Programmed data error", 19, true, 217, 24);
    setBackground(LabelEeDataErr, lang::colour::Red);
    // Hidden until a monitor view sets dataErrorVisible; hideDataError hides it again.
    LabelEeDataErr->hide();
    LabelResult = label(c, "LabelResult", 746, 591, "Programming:", 15, true);
    LabelResult->setProperty("designWidthLimit", kClientWidth - 746 - 4);
    LabelResult->hide();
    // Shown and hidden together with LabelResult through the result message slot and setGauge.
    CGaugeProgram = place(new Gauge(c), "CGaugeProgram", 748, 614, 301, 16);
    CGaugeProgram->setBarColour(QColor(Qt::cyan));
    CGaugeProgram->hide();
    LabelPocetProgramovani = label(c, "LabelPocetProgramovani", 748, 636, "Number of Programing: -----");
    LabelHourMeter = label(c, "LabelHourMeter", 748, 661, "", 16);
    // While the monitor player holds the panel its values are recorded ones, not the unit's.
    LabelReplay = label(c, "LabelReplay", 950, 478, "Replay", 11, true, 160, 16);
    LabelReplay->setAlignment(Qt::AlignCenter);
    setBackground(LabelReplay, lang::colour::Yellow);
    LabelReplay->hide();
}

void DevicePanel::setReplayMarked(bool marked) { LabelReplay->setVisible(marked); }

void DevicePanel::createTestLabels(QWidget* c)
{
    // Left edges of the eight test labels, all on the row at y = 835.
    const int testLeft[8] = {12, 124, 247, 366, 483, 609, 726, 844};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "LabelTest" + QByteArray::number(i + 1);
        LabelTest[std::size_t(i)] =
            label(c, name.constData(), testLeft[i], 835, QStringLiteral("Test%1 = ---").arg(i + 1), 15, true, 71, 16);
        LabelTest[std::size_t(i)]->setProperty("autoSize", true);  // five-digit values need more than 71
        LabelTest[std::size_t(i)]->hide();
    }
}

void DevicePanel::createStatusBar()
{
    // The window takes ownership of the bar through setStatusBar; the height is fixed at 18 px.
    auto* bar = new QStatusBar(&window_);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(18);
    // Panel widths also serve as stretch factors, so when the bar is narrower than 1040 px (their
    // sum) the panels shrink in that ratio.
    const int widths[5] = {400, 30, 280, 30, 300};
    const char* texts[5] = {"", "EXE", "exe", "HEX", "hex"};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(QString::fromLatin1(texts[i]), bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Each panel at its width as far as the window allows, all narrower in proportion
        // where it does not; the last takes the rest of the bar, as the status texts it
        // shows are the longest.
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (i < 4)
            panel->setMaximumWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // Panels 1 and 3, the "EXE" and "HEX" panels, are right-aligned.
        if (i == 1 || i == 3)
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bar->addWidget(panel, widths[i]);
        statusPanels[std::size_t(i)] = panel;
    }
    window_.setStatusBar(bar);
}

void DevicePanel::createPortMenu(QMenuBar* bar)
{
    MenuCom = menu(bar, "MenuCom", "&Com");
    // Thirty hidden items are made once. showPortMenu uses item 0 for offline, item 1 for
    // automatic, item 2 as a separator and items 3 to 29 for ports, so at most 27 ports fit.
    for (int i = 0; i < 30; ++i) {
        const QByteArray name = "MenuCom" + QByteArray::number(i + 1);
        portItems[std::size_t(i)] = item(MenuCom, name.constData(), QStringLiteral("COM%1").arg(i + 1));
        portItems[std::size_t(i)]->setVisible(false);
    }
    // Created once and attached to port items only when the menu is exclusive.
    portGroup_ = new QActionGroup(&window_);
}

void DevicePanel::createDeviceMenu(QMenuBar* bar)
{
    MenuDevice = menu(bar, "MenuDevice", "&Device");
    // F7, F8 and F9 trigger read, verify and program from anywhere in the window.
    MenuRead = item(MenuDevice, "MenuRead", "&Read", QKeySequence(Qt::Key_F7));
    MenuVerify = item(MenuDevice, "MenuVerify", "&Verify", QKeySequence(Qt::Key_F8));
    MenuProgram = item(MenuDevice, "MenuProgram", "&Program", QKeySequence(Qt::Key_F9));
    MenuReset = item(MenuDevice, "MenuReset", "&Reset");
}

void DevicePanel::connectCommands(Commands commands)
{
    // Wraps a copy of the command in a lambda with no parameters. The bool of triggered and
    // clicked is then dropped, and the Commands argument need not outlive the connections.
    auto run = [](const std::function<void()>& command) { return [command] { command(); }; };
    connect(MenuRead, &QAction::triggered, this, run(commands.read));
    connect(ButtonRead, &QPushButton::clicked, this, run(commands.read));
    connect(MenuVerify, &QAction::triggered, this, run(commands.verify));
    connect(ButtonVerify, &QPushButton::clicked, this, run(commands.verify));
    connect(MenuProgram, &QAction::triggered, this, run(commands.program));
    connect(ButtonProgram, &QPushButton::clicked, this, run(commands.program));
    connect(MenuReset, &QAction::triggered, this, run(commands.reset));
    // i is captured by value. Item 0 sends −1 (offline), item 1 sends 0 (automatic), item 2 is the
    // separator and does nothing, and later items send the port number that showPortMenu stored in
    // their data.
    for (std::size_t i = 0; i < portItems.size(); ++i)
        connect(portItems[i], &QAction::triggered, this, [this, i, choose = commands.choosePort] {
            if (i == 2)
                return;  // the line
            choose(i == 0 ? -1 : i == 1 ? 0 : portItems[i]->data().toInt());
        });
}

// --- message slots ---

void DevicePanel::showMessage(int slotIndex, const lang::LangText* text, int durationMs, std::uint32_t fontColour,
                              std::uint32_t backColour, int priority, int tickCount, const QPalette& normal)
{
    // Only slots from the connection slot to the congruence slot are handled; other indices are
    // ignored.
    if (slotIndex < lang::kConnectionSlot || slotIndex > lang::kCongruenceSlot)
        return;
    Slot& slot = slots_[std::size_t(slotIndex)];
    // Labels are bound to slots by hideMessages; before that every message is dropped here.
    if (!slot.label)
        return;
    // An empty or hidden slot forgets its priority, so any new message may take it.
    if (!slot.text || slot.label->isHidden())
        slot.priority = -1;
    // A negative priority always replaces the current message. A non-negative one replaces it only
    // if not lower: over priority 5, priority 3 is dropped, while 5, 7 or −1 are shown.
    if (priority >= 0 && priority < slot.priority)
        return;
    slot.priority = priority;
    slot.text.reset();
    // A null text clears the slot. For the result slot the program gauge is hidden with it.
    if (!text) {
        slot.label->hide();
        if (slotIndex == lang::kResultSlot)
            CGaugeProgram->hide();
        return;
    }
    // A copy is kept so that retranslate can pick the text again in a new language.
    slot.text = std::make_unique<lang::LangText>(*text);
    setLabelText(slot.label, fromStd(slot.text->pick()));
    slot.label->show();
    QPalette palette = slot.label->palette();
    if (fontColour != lang::kColourUnchanged)
        palette.setColor(QPalette::WindowText, bgrColour(fontColour));
    // kBackNormal returns to the unfilled normal background; kColourUnchanged leaves the
    // background as it is.
    if (backColour == devlink::kBackNormal) {
        slot.label->setAutoFillBackground(false);
        palette.setColor(QPalette::Window, normal.color(QPalette::Window));
    } else if (backColour != lang::kColourUnchanged) {
        slot.label->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, bgrColour(backColour));
    }
    slot.label->setPalette(palette);
    // Counts 50 ms per tick: 2000 ms given at tick 100 expires at tick 140. A negative duration
    // sets −1, which never expires; zero keeps the previous expiry.
    if (durationMs > 0)
        slot.expiry = durationMs / 50 + tickCount;
    else if (durationMs < 0)
        slot.expiry = -1;
}

// Hides messages whose expiry tick has passed. The comparison is strict, so expiry 140 is hidden
// at tick 141. The loop starts at index 1.
void DevicePanel::expireMessages(int tickCount)
{
    for (std::size_t i = 1; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.label && slot.expiry > 0 && slot.expiry < tickCount) {
            slot.expiry = 0;
            slot.label->hide();
            // Slot index 2 also hides the program gauge.
            if (i == 2)
                CGaugeProgram->hide();
        }
    }
}

// Binds the three labels to their slots; showMessage and expireMessages act only on bound slots.
// All messages are then hidden and reset.
void DevicePanel::hideMessages()
{
    slots_[lang::kConnectionSlot].label = LabelConnection;
    slots_[lang::kResultSlot].label = LabelResult;
    slots_[lang::kCongruenceSlot].label = LabelCongruence;
    for (Slot& slot : slots_)
        if (slot.label) {
            slot.label->hide();
            slot.priority = -1;
            slot.expiry = 0;
        }
    CGaugeProgram->hide();
}

// Only the stored texts are dropped; labels stay as shown, but retranslate no longer rewrites
// them.
void DevicePanel::clearMessages()
{
    for (Slot& slot : slots_)
        slot.text.reset();
}

// The buttons copy the menu items' texts, so the menus must be translated before this runs.
void DevicePanel::retranslate()
{
    ButtonRead->setText(MenuRead->text());
    ButtonVerify->setText(MenuVerify->text());
    ButtonProgram->setText(MenuProgram->text());
    // The shown messages follow the language too (they keep all three texts).
    for (Slot& slot : slots_)
        if (slot.label && slot.text)
            setLabelText(slot.label, fromStd(slot.text->pick()));
}

// --- what the workflow shows ---

void DevicePanel::setGauge(int percent, std::uint32_t colour, bool visible)
{
    // The gauge is shown only while LabelResult is visible, whatever visible says.
    CGaugeProgram->setValue(percent);
    if (colour != lang::kColourUnchanged)
        CGaugeProgram->setBarColour(bgrColour(colour));
    CGaugeProgram->setVisible(visible && !LabelResult->isHidden());
}

void DevicePanel::setPortLabel(const QString& text) { setLabelText(LabelCom, text); }

void DevicePanel::setCommandsEnabled(bool connected)
{
    for (QWidget* button : std::initializer_list<QWidget*>{ButtonRead, ButtonVerify, ButtonProgram})
        button->setEnabled(connected);
    for (QAction* action : {MenuRead, MenuVerify, MenuProgram, MenuReset})
        action->setEnabled(connected);
}

void DevicePanel::showPortMenu(const PortMenuContents& contents)
{
    // Three fixed items plus one per port, capped at 30: four ports make 7 visible items.
    const int visible = std::min(int(contents.ports.size()) + 3, int(portItems.size()));
    for (int i = 0; i < int(portItems.size()); ++i) {
        QAction* action = portItems[std::size_t(i)];
        action->setVisible(i < visible);
        action->setSeparator(i == 2);
        if (i == 2)
            action->setText(QString());  // a plain line: a separator with a text shows it as a heading
        action->setCheckable(i != 2);
        // Every action leaves the group first, so in non-exclusive mode several ports can stay
        // checked independently.
        action->setActionGroup(nullptr);
    }
    portItems[0]->setText(contents.offlineText);
    portItems[0]->setChecked(contents.offlineChecked);
    portItems[0]->setEnabled(true);
    portItems[1]->setText(contents.automaticText);
    portItems[1]->setChecked(contents.automaticChecked);
    portItems[1]->setEnabled(true);
    for (int i = 3; i < visible; ++i) {
        const PortMenuEntry& entry = contents.ports[std::size_t(i - 3)];
        QAction* action = portItems[std::size_t(i)];
        // The "&" makes the port number the item's keyboard mnemonic.
        action->setText(QStringLiteral("COM&%1").arg(entry.port));
        // connectCommands reads this number back when the item is triggered.
        action->setData(entry.port);
        action->setActionGroup(contents.exclusive ? portGroup_ : nullptr);
        action->setChecked(entry.checked);
        action->setEnabled(entry.enabled);
    }
}

// Pairs each monitor label with its field in the view; all thirteen go through showLabel.
void DevicePanel::showMonitor(const devlink::MonitorView& v, const QPalette& neutral)
{
    const std::pair<QLabel*, const devlink::LabelView*> labels[] = {
        {LabelNapeti, &v.voltage},         {LabelMonInput1In, &v.input1},
        {LabelMonInput2In, &v.input2},     {LabelKillSwitch, &v.killSwitch},
        {LabelBlocking, &v.blocking},      {LabelMonCurve, &v.curve},
        {LabelClutchMon, &v.clutch},       {LabelMonStartLimiterOut, &v.startLimiter},
        {LabelMonHardLimiter, &v.limiter}, {LabelMonLedRazeni, &v.pilotLight},
        {LabelSnimac, &v.pickup},          {LabelPolaritaMer, &v.polarity},
        {LabelMon_Advance, &v.advance},
    };
    for (const auto& [label, view] : labels)
        showLabel(label, *view, neutral);
    setLabelText(LabelRpm, QString::fromStdString(v.rpm));
    // Clamped to 0–100, the range Gauge's constructor sets.
    CGaugeRpm->setValue(std::clamp(v.rpmBarPercent, 0, 100));
    setLabelText(LabelPocetProgramovani, QString::fromStdString(v.programmingCount));
    setLabelText(LabelHourMeter, QString::fromStdString(v.hourMeter));
    LabelEeDataErr->setVisible(v.dataErrorVisible);
    for (std::size_t i = 0; i < LabelTest.size(); ++i)
        setLabelText(LabelTest[i], QString::fromStdString(v.tests[i]));
}

void DevicePanel::setTestLabelsVisible(bool visible)
{
    for (QLabel* l : LabelTest)
        l->setVisible(visible);
}

void DevicePanel::hideDataError()
{
    LabelEeDataErr->hide();
    CGaugeProgram->hide();
    // Restores the maximum of 100 that Gauge's constructor set.
    CGaugeProgram->setMaximum(100);
}

void DevicePanel::setMeasuredPolarityShown(bool shown) { LabelPolaritaMer->setVisible(shown); }

// The panel index is not checked; it must lie in 0–4.
void DevicePanel::setStatusText(int panel, const QString& text) { statusPanels[std::size_t(panel)]->setText(text); }

QString DevicePanel::statusText(int panel) const { return statusPanels[std::size_t(panel)]->text(); }

}  // namespace app
