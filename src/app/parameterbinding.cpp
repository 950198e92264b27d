// The parameter binding: its controls at their design places, filling them from the set,
// reading them back, the commit after every edit, the visibility rules, the change
// handlers and the undo history.

#include "app/parameterbinding.h"

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "app/controls.h"
#include "app/placement.h"
#include "lang/messagebox.h"
#include "lang/uitexts.h"
#include "params/parameterstate.h"
#include "params/presets.h"

namespace app {

using namespace params;

namespace {


// Converts the text that pick() selects from UTF-8 bytes, passing the length explicitly so the
// view needs no terminating zero.
QString qtext(const lang::LangText& text) { return QString::fromUtf8(text.pick().data(), qsizetype(text.pick().size())); }

// One entry per polarity position, in the order of RadioGroupPolarita's items; fillPolarityChoices
// takes only the first polarityChoices of them for a preset.
const std::array<lang::LangText, 3>& polarityTexts()
{
    // A function-local static, built on the first call and shared by every later one.
    static const std::array<lang::LangText, 3> texts{"###Positive##Positiv##Kladná", "###Negative##Negativ##Záporná",
                                                     "###Self search##Selbstsuche##Samohledání"};
    return texts;
}

// Shown in the per-curve value boxes while the current curve cannot be determined; readControls
// skips those boxes then, so the text is never parsed as a value.
const QString kUnknownCurve = QStringLiteral("A/B ?");
// Replaces the number in the pulses box whenever the pulses byte equals kTachoPickup.
const QString kPickup = QStringLiteral("pickup");

// What a multifunction input does: its byte holds the chosen position in its list.
enum InputFunction : std::uint8_t {
    InputOff = 0,
    InputKillSwitch = 1,  // input 2: blocking
    InputClutchMaster = 2,
    InputCurveB = 3,
    // The values equal the item positions set in createSettingColumns, because readControls and
    // RadioGroupInputClick store the radio index itself as the input byte.
    InputStartLimiter = 4,
};

// True when either multifunction input has the function; both inputs may hold the same one.
bool inputIs(const ParameterSet& set, InputFunction function)
{
    return set[idx::Input1] == function || set[idx::Input2] == function;
}

// The edit and label are only disabled, so the value stays readable, while the arrows are hidden
// so it cannot be stepped.
void setEnabledShown(QWidget* edit, QWidget* upDown, QWidget* label, bool on)
{
    edit->setEnabled(on);
    upDown->setVisible(on);
    label->setEnabled(on);
}

// A checked box gets a red background; an unchecked one takes its parent's window colour. The box
// must have a parent widget.
void setCheckColour(QCheckBox* box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, box->isChecked() ? bgrColour(lang::colour::Red)
                                                        : box->parentWidget()->palette().color(QPalette::Window));
    box->setPalette(palette);
}

}  // namespace

// Only references are kept, so the state and texts must outlive the binding; every control stays
// null until the create calls run.
ParameterBinding::ParameterBinding(ParameterState& state, const lang::MessageTexts& texts) : state(state), texts(texts)
{
}

ParameterBinding::~ParameterBinding() = default;

// --- creation ---

void ParameterBinding::createUndoButtons(QWidget* tb)
{
    // Their enabled state is set later from the history by undoButtonsRefresh.
    SpeedButtonZpet = speedButton(tb, "SpeedButtonZpet", 139, 13, 23, 22, "undo", "Undo|Undo");
    SpeedButtonZnovu = speedButton(tb, "SpeedButtonZnovu", 172, 13, 23, 22, "redo", "Redo|Redo");
}

void ParameterBinding::createCurveSwitch(QWidget* c)
{
    LabelAB = label(c, "LabelAB", 468, 6, "A", 32, true, 24, 37);
    // The item index is written to the CurveMode byte in RadioGroupABClick and read back in
    // fillControls, so the item order must follow the mode values, ModeAEqualsB among them.
    RadioGroupAB = place(new RadioGroup(c, 2), "RadioGroupAB", 514, 0, 147, 43);
    RadioGroupAB->setTitle("A/B");
    RadioGroupAB->setItems({"A", "B", "Monitor", "A=B"});
    RadioGroupAB->setItemIndex(0);
}

void ParameterBinding::createUnknownCurveLabel(QWidget* c)
{
    // Hidden until refreshControlStates finds the current curve unknown.
    LabelUnknownAB = label(c, "LabelUnknownAB", 24, 62, "A/B ?", 20, true);
    LabelUnknownAB->hide();
}

void ParameterBinding::createSettingColumns(QWidget* c)
{
    // Left column.
    EditBaseAdv = edit(c, "EditBaseAdv", 12, 450, 26, "40");
    // Each arrow range also bounds what readControls stores: a typed value is clamped into it
    // before being divided into a byte.
    UpDownBaseAdv = upDown(c, "UpDownBaseAdv", EditBaseAdv, 38, 450, 0, 40);
    LabelBaseAdv = label(c, "LabelBaseAdv", 60, 453, "Base advance [°]");
    RadioGroupPolarita = place(new RadioGroup(c, 3), "RadioGroupPolarita", 8, 475, 321, 35);
    RadioGroupPolarita->setTitle("Polarita pulzů");
    // These items are replaced by fillPolarityChoices with the preset's texts.
    RadioGroupPolarita->setItems({"Kladná", "Záporná", "Samohledání"});

    GroupBox2 = group(c, "GroupBox2", 8, 509, 321, 124);
    QWidget* g2 = GroupBox2;
    ComboBoxBike = place(new QComboBox(g2), "ComboBoxBike", 10, 12, 181, 21);
    ComboBoxSynchPos = place(new QComboBox(g2), "ComboBoxSynchPos", 194, 12, 120, 21);
    ComboBoxSynchPos->setFont(pixelFont(12));
    ComboBoxPocPalcu = place(new QComboBox(g2), "ComboBoxPocPalcu", 10, 36, 304, 21);
    ComboBoxPocPalcu->setFont(pixelFont(12));
    CheckBoxPredPalec = check(g2, "CheckBoxPredPalec", 10, 59, 230, 17, "Zápal i před palcem");
    EditSpecStartPerc = edit(g2, "EditSpecStartPerc", 10, 80, 42, "0");
    // 0 to 250 with factor 1 fits a byte as it stands.
    UpDownSpecStartPerc = upDown(g2, "UpDownSpecStartPerc", EditSpecStartPerc, 52, 80, 0, 250);
    LabelSpecStartPerc = label(g2, "LabelSpecStartPerc", 74, 83, "Zpožděný zápal při staru [%]");
    CheckBoxFourStrokeIgn =
        check(g2, "CheckBoxFourStrokeIgn", 10, 105, 306, 17, "Ignition every other revolutions (4 cycle)");

    GroupBoxLimiters = group(c, "GroupBoxLimiters", 8, 633, 321, 90);
    QWidget* gl = GroupBoxLimiters;
    EditOmez1 = edit(gl, "EditOmez1", 16, 12, 42, "");
    // With factor 100 the byte is value/100: 25000 gives 250 and 999 gives 9, so the whole range
    // fits a byte.
    UpDownOmez1 = upDown(gl, "UpDownOmez1", EditOmez1, 58, 12, 999, 25000, 100);
    LabelOmez1 = label(gl, "LabelOmez1", 82, 15, "Start Limiter [rpm]");
    EditSoftLimiter = edit(gl, "EditSoftLimiter", 16, 36, 42, "");
    UpDownSoftLimiter = upDown(gl, "UpDownSoftLimiter", EditSoftLimiter, 58, 36, 900, 25000, 100);
    LabelSoftLimiter = label(gl, "LabelSoftLimiter", 82, 39, "Soft Limiter  [rpm]");
    EditHardLimiter = edit(gl, "EditHardLimiter", 16, 60, 42, "");
    UpDownHardLimiter = upDown(gl, "UpDownHardLimiter", EditHardLimiter, 58, 60, 900, 25000, 100);
    LabelHardLimiter = label(gl, "LabelHardLimiter", 82, 63, "Hard limiter  [rpm]");

    GroupBoxClutch = group(c, "GroupBoxClutch", 8, 723, 321, 66);
    QWidget* gc = GroupBoxClutch;
    EditClutch1 = edit(gc, "EditClutch1", 16, 12, 42, "");
    // Factor 5 in the binding table: 1250 ms is stored as 250.
    UpDownClutch1 = upDown(gc, "UpDownClutch1", EditClutch1, 58, 12, 0, 1250, 5);
    LabelClutch1 = label(gc, "LabelClutch1", 82, 15, "Clutch master time [ms]");
    EditClutch2 = edit(gc, "EditClutch2", 16, 37, 42, "");
    UpDownClutch2 = upDown(gc, "UpDownClutch2", EditClutch2, 58, 37, 0, 10000, 100);
    LabelClutch2 = label(gc, "LabelClutch2", 82, 40, "Clutch master pause [ms]");

    // Middle column.
    RadioGroupInput1 = place(new RadioGroup(c, 1), "RadioGroupInput1", 334, 450, 180, 124);
    RadioGroupInput1->setTitle("Multifunkční vstup 1 - zelený");
    RadioGroupInput1->setItems({"Vypnut", "Kill switch", "Clutch master", "Retard", "Start Limiter"});
    RadioGroupInput2 = place(new RadioGroup(c, 1), "RadioGroupInput2", 334, 580, 180, 124);
    RadioGroupInput2->setTitle("Multifunkční vstup 2 - černý");
    RadioGroupInput2->setItems({"Vypnut", "Blocking", "Clutch master", "Retard", "Start Limiter"});
    GroupBoxRpm = group(c, "GroupBoxRpm", 334, 710, 180, 82, "RPM");
    QWidget* gr = GroupBoxRpm;
    EditRpmPulsu = edit(gr, "EditRpmPulsu", 16, 20, 30, "");
    // allowPickupPulses later lowers the minimum to -1 for a pickup.
    UpDownRpmPulsu = upDown(gr, "UpDownRpmPulsu", EditRpmPulsu, 46, 20, 1, 6);
    EditRpmKorekce = edit(gr, "EditRpmKorekce", 16, 47, 30, "");
    // With offset -100 the byte is value + 100, so -60 is stored as 40 and 60 as 160.
    UpDownRpmKorekce = upDown(gr, "UpDownRpmKorekce", EditRpmKorekce, 46, 47, -60, 60);
    LabelRpmPulsu = label(gr, "LabelRpmPulsu", 68, 23, "Pulses");
    LabelRpmKorekce = label(gr, "LabelRpmKorekce", 68, 50, "Correction");
}

void ParameterBinding::createPowerOut(QWidget* c)
{
    GroupBox1 = group(c, "GroupBox1", 521, 691, 219, 101, "Power out");
    QWidget* g1 = GroupBox1;
    EditLedRazeni = edit(g1, "EditLedRazeni", 7, 19, 42, "");
    // Factor 100 stores 100 to 25000 rpm as 1 to 250.
    UpDownLedRazeni = upDown(g1, "UpDownLedRazeni", EditLedRazeni, 49, 19, 100, 25000, 100);
    EditPWM = edit(g1, "EditPWM", 7, 46, 42, "");
    // Factor 10 stores 10 to 100 % as 1 to 10.
    UpDownPWM = upDown(g1, "UpDownPWM", EditPWM, 49, 46, 10, 100, 10);
    LabelLedRazeni = label(g1, "LabelLedRazeni", 68, 22, "Pilot light [rpm]");
    LabelPWM = label(g1, "LabelPWM", 68, 49, "PWM [%]");
    CheckBoxRevOutLedRazeni = check(g1, "CheckBoxRevOutLedRazeni", 7, 76, 205, 17, "reverse");
}

void ParameterBinding::createTestGroup(QWidget* c)
{
    GroupBoxTestIgn = group(c, "GroupBoxTestIgn", 746, 691, 310, 80, "Test");
    GroupBoxTestIgn->setFont(pixelFont(15));
    QWidget* gt = GroupBoxTestIgn;
    ButtonTestIgn1 = button(gt, "ButtonTestIgn1", 15, 20, 76, 25, "Ignition");
    ButtonTestPilotLight = button(gt, "ButtonTestPilotLight", 100, 20, 76, 25, "Pilot light");
    ButtonTestRpm = button(gt, "ButtonTestRpm", 191, 20, 76, 25, "Rpm");
    EditTestRpm = edit(gt, "EditTestRpm", 199, 49, 40, "");
    UpDownTestRpm = upDown(gt, "UpDownTestRpm", EditTestRpm, 239, 49, 200, 25000, 100);
    // Runs after the group's children exist, so only widgets created above get the smaller font.
    for (QWidget* w : gt->findChildren<QWidget*>())
        w->setFont(pixelFont(11));
    // These two boxes go on the client, not the test group, so the font loop above does not reach
    // them.
    CheckBoxZakazCteni = check(c, "CheckBoxZakazCteni", 752, 773, 112, 17, "Zákaz čtení");
    CheckBoxProgHned = check(c, "CheckBoxProgHned", 867, 773, 186, 16, "Program. po změně");
}

void ParameterBinding::createUndoMenuItems(QMenu* tools)
{
    MenuZpet = item(tools, "MenuZpet", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Its shortcuts are replaced just below by a list that keeps this one.
    MenuZnovu = item(tools, "MenuZnovu", "Redo", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    // Ctrl+Y, the usual redo key on both desktops, beside the window's own.
    MenuZnovu->setShortcuts({QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
}

// Needs every create call done first, since connectControls copies the control pointers into
// numeric_ and connects them.
void ParameterBinding::connectHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    connectControls();
}

void ParameterBinding::connectControls()
{
    // Fields in order: edit, arrows, curve-A byte index, per curve, factor, offset, signed byte.
    // The pulses byte is signed so that 255 shows as -1.
    numeric_ = {
        {EditBaseAdv, UpDownBaseAdv, idx::BaseAdvance, false, 1, 0, false},
        {EditHardLimiter, UpDownHardLimiter, idx::HardLimiterA, true, 100, 0, false},
        {EditSoftLimiter, UpDownSoftLimiter, idx::SoftLimiterA, true, 100, 0, false},
        {EditOmez1, UpDownOmez1, idx::StartLimiterA, true, 100, 0, false},
        {EditLedRazeni, UpDownLedRazeni, idx::PilotLightA, true, 100, 0, false},
        {EditClutch1, UpDownClutch1, idx::ClutchTimeA, true, 5, 0, false},
        {EditClutch2, UpDownClutch2, idx::ClutchPauseA, true, 100, 0, false},
        {EditPWM, UpDownPWM, idx::PilotLightPwm, false, 10, 0, false},
        {EditSpecStartPerc, UpDownSpecStartPerc, idx::StartAdvancePercent, false, 1, 0, false},
        {EditRpmPulsu, UpDownRpmPulsu, idx::TachoPulses, false, 1, 0, true},
        {EditRpmKorekce, UpDownRpmKorekce, idx::TachoCorrection, false, 1, -100, false},
        {EditTestRpm, UpDownTestRpm, idx::TestSpeed, false, 100, 0, false},
    };
    // The guards make signals raised while fillControls or setNumeric write a control count as no
    // edit.
    for (const NumericBinding& b : numeric_) {
        connect(b.upDown, &UpDown::clicked, this, [this] {
            if (!fillingControls_ && !settingControl_)
                commitEdit();
        });
        connect(b.edit, &QLineEdit::editingFinished, this, [this] {
            if (!fillingControls_ && !settingControl_)
                commitEdit();
        });
        // Return also finishes editing, so the value is committed as the focus moves on.
        connect(b.edit, &QLineEdit::returnPressed, this, [this] { hooks_.focusNext(); });
    }
    for (QComboBox* list : {ComboBoxPocPalcu, ComboBoxSynchPos})
        connect(list, &QComboBox::activated, this, [this] {
            if (!fillingControls_ && !settingControl_)
                commitEdit();
        });
    // The commit takes every check box, including "program after change", which has no byte of its
    // own; readControls and the state refresh first update the red background at once.
    for (QCheckBox* box :
         {CheckBoxProgHned, CheckBoxZakazCteni, CheckBoxRevOutLedRazeni, CheckBoxPredPalec, CheckBoxFourStrokeIgn})
        connect(box, &QCheckBox::clicked, this, [this] {
            if (fillingControls_ || settingControl_)
                return;
            readControls();
            refreshControlStates();
            commitEdit();
        });
    // The bike list is not a plain commit: it asks whether to load the preset's defaults.
    connect(ComboBoxBike, &QComboBox::activated, this, [this] { ComboBoxBikeChange(); });
    connect(RadioGroupAB, &RadioGroup::clicked, this, [this] { RadioGroupABClick(); });
    connect(RadioGroupPolarita, &RadioGroup::clicked, this, [this] { RadioGroupPolaritaClick(); });
    connect(RadioGroupInput1, &RadioGroup::clicked, this,
            [this] { RadioGroupInputClick(RadioGroupInput1, idx::Input1); });
    connect(RadioGroupInput2, &RadioGroup::clicked, this,
            [this] { RadioGroupInputClick(RadioGroupInput2, idx::Input2); });
    // The number passed is the test's bit: 0 ignition, 1 pilot light, 2 rpm.
    connect(ButtonTestIgn1, &QPushButton::clicked, this, [this] { hooks_.testButton(0); });
    connect(ButtonTestPilotLight, &QPushButton::clicked, this, [this] { hooks_.testButton(1); });
    connect(ButtonTestRpm, &QPushButton::clicked, this, [this] { hooks_.testButton(2); });
    // Undo and redo each have a button and a menu item reaching the same method.
    connect(SpeedButtonZpet, &QToolButton::clicked, this, [this] { undo(); });
    connect(SpeedButtonZnovu, &QToolButton::clicked, this, [this] { redo(); });
    connect(MenuZpet, &QAction::triggered, this, [this] { undo(); });
    connect(MenuZnovu, &QAction::triggered, this, [this] { redo(); });
    // Leaving a value box commits it (see eventFilter).
    for (const NumericBinding& b : numeric_)
        b.edit->installEventFilter(this);
}

void ParameterBinding::fillChoiceLists()
{
    // Every item carries its code as data, so selectCode and selectedCode work on codes, not on
    // positions.
    ComboBoxBike->clear();
    for (const PresetListEntry& entry : presetList())
        ComboBoxBike->addItem(qtext(entry.text), entry.code);
    ComboBoxPocPalcu->clear();
    for (const CodedChoice& choice : ignitionsPerRevChoices())
        ComboBoxPocPalcu->addItem(qtext(choice.text), choice.code);
    ComboBoxSynchPos->clear();
    for (const CodedChoice& choice : syncPolarityChoices())
        ComboBoxSynchPos->addItem(qtext(choice.text), choice.code);
    // The lists open wide enough for their longest item, however narrow the box.
    for (QComboBox* list : {ComboBoxBike, ComboBoxPocPalcu, ComboBoxSynchPos}) {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, list->view()->fontMetrics().horizontalAdvance(list->itemText(i)));
        // Example: a widest item of 200 px with a 1 px frame gives a popup at least 200 + 2 + 16 =
        // 218 px wide.
        list->view()->setMinimumWidth(widest + 2 * list->view()->frameWidth() + 16);  // and the item's margins
    }
    fillPolarityChoices();
}

// Positive and negative, plus self-search for the presets that search by themselves.
void ParameterBinding::fillPolarityChoices()
{
    // An unknown preset code finds no preset, and then all three polarity choices are offered.
    const Preset* preset = presetForCode(currentPresetCode());
    const int choices = preset ? preset->polarityChoices : 3;
    QStringList items;
    for (int i = 0; i < choices; ++i)
        items << qtext(polarityTexts()[std::size_t(i)]);
    RadioGroupPolarita->setItems(items);
    // A polarity byte beyond the offered choices selects nothing; readControls then leaves that
    // byte alone, since the index is -1.
    RadioGroupPolarita->setItemIndex(state.params[idx::Polarity] < choices ? state.params[idx::Polarity] : -1);
}

int ParameterBinding::selectedCode(const QComboBox* combo) const
{
    // -1 when the list has no selection, otherwise the code stored as the item's data.
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
}

// A code missing from the list gives index -1, which clears the selection.
void ParameterBinding::selectCode(QComboBox* combo, int code) { combo->setCurrentIndex(combo->findData(code)); }

int ParameterBinding::shownValue(const NumericBinding& binding, int byteValue)
{
    // Byte times factor plus offset: a correction byte of 100 shows 100 × 1 − 100 = 0, and a
    // signed pulses byte of 255 shows −1.
    return (binding.signedByte ? int(std::int8_t(byteValue)) : byteValue) * binding.factor + binding.offset;
}

void ParameterBinding::setNumeric(const NumericBinding& binding, int byteValue)
{
    const int value = shownValue(binding, byteValue);
    // Keeps the arrows' and edit's own signals from committing while the value is written.
    settingControl_ = true;
    binding.upDown->setPosition(value);
    binding.edit->setText(groupedNumber(value));
    settingControl_ = false;
}

void ParameterBinding::fillControls()
{
    // The curve is derived first because the per-curve bindings below read the byte of that curve.
    state.currentCurve = deriveCurrentCurve(state.params, state.unitActiveCurve);
    fillingControls_ = true;
    const int curve = state.currentCurve;
    for (const NumericBinding& b : numeric_) {
        if (b.perCurve && curve < 0)
            continue;  // shown as "A/B ?" by the state refresh
        // For a per-curve binding on curve B, forCurve maps the curve-A index to the curve-B byte.
        setNumeric(b, state.params[b.perCurve ? ParameterSet::forCurve(b.indexA, curve) : b.indexA]);
    }
    // Overrides the number setNumeric just wrote for the pulses box.
    if (state.params[idx::TachoPulses] == kTachoPickup)
        EditRpmPulsu->setText(kPickup);
    selectCode(ComboBoxBike, state.params[idx::Bike]);
    selectCode(ComboBoxPocPalcu, state.params[idx::IgnitionsPerRev]);
    selectCode(ComboBoxSynchPos, state.params[idx::SyncPolarity]);
    // Same rule as in fillPolarityChoices: a byte past the items offered selects nothing.
    RadioGroupPolarita->setItemIndex(state.params[idx::Polarity] < RadioGroupPolarita->count()
                                         ? state.params[idx::Polarity]
                                         : -1);
    RadioGroupInput1->setItemIndex(state.params[idx::Input1]);
    RadioGroupInput2->setItemIndex(state.params[idx::Input2]);
    CheckBoxRevOutLedRazeni->setChecked(state.params[idx::PilotLightReversed]);
    CheckBoxPredPalec->setChecked(state.params[idx::SparkBeforeLobe]);
    CheckBoxFourStrokeIgn->setChecked(state.params[idx::FourStroke]);
    CheckBoxZakazCteni->setChecked(state.params[idx::NoReading]);
    // Called while fillingControls_ is still true, so filling() reports true inside the hook.
    hooks_.curvesFilled();
    showCurveIndicator();
    // The A/B group is set after the indicator; its click handler ignores this because
    // fillingControls_ is set.
    RadioGroupAB->setItemIndex(state.params[idx::CurveMode]);
    refreshControlStates();
    fillingControls_ = false;
}

void ParameterBinding::showCurveIndicator()
{
    QString text = QStringLiteral("?");
    std::uint32_t colour = lang::colour::Grey;
    if (state.currentCurve == 0) {
        const bool same = state.params[idx::CurveMode] == ModeAEqualsB;
        text = same ? QStringLiteral("=") : QStringLiteral("A");
        colour = same ? lang::colour::Black : lang::colour::Red;
    } else if (state.currentCurve == 1) {
        text = QStringLiteral("B");
        colour = lang::colour::Blue;
    }
    LabelAB->setText(text);
    QPalette palette = LabelAB->palette();
    palette.setColor(QPalette::WindowText, bgrColour(colour));
    LabelAB->setPalette(palette);
}

void ParameterBinding::readControls()
{
    // During a fill the controls show a half-written set, which must not be read back.
    if (fillingControls_)
        return;
    const int curve = state.currentCurve;
    for (const NumericBinding& b : numeric_) {
        if (b.perCurve && curve < 0)
            continue;
        const int index = b.perCurve ? ParameterSet::forCurve(b.indexA, curve) : b.indexA;
        const std::optional<int> typed = parseNumber(b.edit->text());
        // A box still showing its byte's value keeps the byte, also one beyond the arrows'
        // range (a test speed of 0 read from a new unit): an edit elsewhere changes nothing here.
        if (typed && *typed == shownValue(b, state.params[index]))
            continue;
        // A typed value outside the arrows' range is brought into it, so that no value
        // wraps around when stored in its byte.
        const int value = std::clamp(typed.value_or(b.upDown->position()), b.upDown->minimum(), b.upDown->maximum());
        // Example: 6550 typed in the start limiter box stays inside 999 to 25000, and the byte
        // becomes 6550 / 100 = 65, shown back as 6500. Unreadable text falls back to the arrows'
        // position.
        state.params[index] = std::uint8_t(value / b.factor - b.offset);
    }
    // A flag keeps its byte while its box shows it: a unit may hold any value other than
    // 0 for "yes" in the flags that normalisation leaves alone.
    const auto readFlag = [this](int index, const QCheckBox* box) {
        if (box->isChecked() != (state.params[index] != 0))
            state.params[index] = box->isChecked();
    };
    readFlag(idx::PilotLightReversed, CheckBoxRevOutLedRazeni);
    readFlag(idx::SparkBeforeLobe, CheckBoxPredPalec);
    readFlag(idx::FourStroke, CheckBoxFourStrokeIgn);
    readFlag(idx::NoReading, CheckBoxZakazCteni);
    // An input group with no selection leaves its byte unchanged.
    if (RadioGroupInput1->itemIndex() >= 0)
        state.params[idx::Input1] = std::uint8_t(RadioGroupInput1->itemIndex());
    if (RadioGroupInput2->itemIndex() >= 0)
        state.params[idx::Input2] = std::uint8_t(RadioGroupInput2->itemIndex());
    if (selectedCode(ComboBoxSynchPos) >= 0)
        state.params[idx::SyncPolarity] = std::uint8_t(selectedCode(ComboBoxSynchPos));
    const Preset* preset = presetForCode(currentPresetCode());
    // A preset that forces one ignition overrides the list: the byte becomes 1 and the list is set
    // to code 1 under settingControl_, so that no edit is raised.
    if (preset && preset->forcesOneIgnition) {
        state.params[idx::IgnitionsPerRev] = 1;
        settingControl_ = true;
        selectCode(ComboBoxPocPalcu, 1);
        settingControl_ = false;
    } else if (selectedCode(ComboBoxPocPalcu) >= 0) {
        state.params[idx::IgnitionsPerRev] = std::uint8_t(selectedCode(ComboBoxPocPalcu));
    }
    if (RadioGroupPolarita->itemIndex() >= 0)
        state.params[idx::Polarity] = std::uint8_t(RadioGroupPolarita->itemIndex());
}

// The order matters: normalisation runs on the set just read, the fill shows the normalised
// values, and only then is that set stored as the undo step.
void ParameterBinding::commitEdit()
{
    readControls();
    normalize(state.params);
    fillControls();
    storeStepAndProgram();
}

bool ParameterBinding::storeStepAndProgram()
{
    // Programs only when a step was stored, so a commit that left the set unchanged does not
    // program the unit again.
    const bool stored = storeStep();
    programIfChecked(stored);
    return stored;
}

void ParameterBinding::refreshControlStates()
{
    const ParameterSet& p = state.params;
    // A negative current curve means neither A nor B could be determined.
    const bool known = state.currentCurve >= 0;
    const bool startLimiter = inputIs(p, InputStartLimiter);
    hooks_.curveStateShown(known, startLimiter);
    LabelUnknownAB->setVisible(!known);
    for (const NumericBinding& b : numeric_) {
        if (!b.perCurve)
            continue;
        b.edit->setEnabled(known);
        b.upDown->setEnabled(known);
        // The soft limiter box keeps its text while the other per-curve boxes show "A/B ?".
        if (!known && b.edit != EditSoftLimiter)
            b.edit->setText(kUnknownCurve);
    }
    const bool clutch = inputIs(p, InputClutchMaster);
    // With a known curve the start limiter and clutch boxes follow their input functions;
    // otherwise the edits stay disabled from the loop above and only the arrows and labels follow.
    if (known) {
        setEnabledShown(EditOmez1, UpDownOmez1, LabelOmez1, startLimiter);
        setEnabledShown(EditClutch1, UpDownClutch1, LabelClutch1, clutch);
        setEnabledShown(EditClutch2, UpDownClutch2, LabelClutch2, clutch);
    } else {
        UpDownOmez1->setVisible(startLimiter);
        UpDownClutch1->setVisible(clutch);
        UpDownClutch2->setVisible(clutch);
        LabelOmez1->setEnabled(startLimiter);
        LabelClutch1->setEnabled(clutch);
        LabelClutch2->setEnabled(clutch);
    }
    setCheckColour(CheckBoxProgHned);
    setCheckColour(CheckBoxZakazCteni);
    const int code = currentPresetCode();
    const Preset* preset = presetForCode(code);
    // Without a preset every optional control is shown.
    const bool polarityShown = !preset || preset->polarityVisible;
    RadioGroupPolarita->setVisible(polarityShown);
    RadioGroupPolarita->setEnabled(polarityShown);
    ComboBoxSynchPos->setVisible(!preset || preset->syncPolarityVisible);
    const bool startAndFourStroke = !preset || preset->startAndFourStrokeVisible;
    for (QWidget* w : std::initializer_list<QWidget*>{EditSpecStartPerc, UpDownSpecStartPerc, LabelSpecStartPerc,
                                                      CheckBoxFourStrokeIgn})
        w->setVisible(startAndFourStroke);
    // A pulses byte of 240 or more hides the correction controls.
    const bool correction = p[idx::TachoPulses] < 240;
    for (QWidget* w : std::initializer_list<QWidget*>{EditRpmKorekce, UpDownRpmKorekce, LabelRpmKorekce})
        w->setVisible(correction);
    ComboBoxPocPalcu->setEnabled(true);
    // The preset's texts follow a change of preset, not the first showing.
    const bool presetChanged = code != lastRefreshPreset_ && lastRefreshPreset_ >= 0;
    lastRefreshPreset_ = code;
    hooks_.statesShown(code, presetChanged);
}

// --- handlers ---

void ParameterBinding::ComboBoxBikeChange()
{
    if (fillingControls_ || settingControl_)
        return;
    // Stored before the question because presetForCode and the fills below read the preset from
    // this byte.
    state.params[idx::Bike] = std::uint8_t(selectedCode(ComboBoxBike));
    const int answer =
        lang::showMessageBox(texts[lang::Msg::DefaultSettingQuestion], "", lang::MbYesNoCancel | lang::MbIconQuestion);
    // Only Yes loads the preset's defaults; No and Cancel both apply just the fixups.
    if (answer == lang::IdYes)
        applyPresetDefaults(state.params);
    else
        applyPresetFixups(state.params);
    // Rebuilt before the fill, so the polarity check in fillControls counts the new preset's
    // choices.
    fillPolarityChoices();
    fillControls();
    commitEdit();
    readControls();
}

void ParameterBinding::RadioGroupABClick()
{
    if (fillingControls_ || settingControl_)
        return;
    const int mode = RadioGroupAB->itemIndex();
    // No selection, or a click on the mode already set, changes nothing.
    if (mode < 0 || mode == state.params[idx::CurveMode])
        return;
    if (mode == ModeAEqualsB) {
        const int answer =
            lang::showMessageBox(texts[lang::Msg::CopyAToBQuestion], "", lang::MbYesNoCancel | lang::MbIconQuestion);
        // Anything but Yes puts the radio group back on the mode still stored.
        if (answer != lang::IdYes) {
            RadioGroupAB->setItemIndex(state.params[idx::CurveMode]);
            return;
        }
        // The boxes are read first, so the copy takes curve A as currently shown, including any
        // edit not yet committed.
        readControls();
        copyCurveAToB(state.params);
    } else {
        readControls();
    }
    // The mode is written after the copy and before normalisation, which then sees the new mode.
    state.params[idx::CurveMode] = std::uint8_t(mode);
    normalize(state.params);
    fillControls();
    storeStepAndProgram();
}

void ParameterBinding::RadioGroupPolaritaClick()
{
    if (fillingControls_ || settingControl_ || RadioGroupPolarita->itemIndex() < 0)
        return;
    // Stored directly without reading the other controls, then a step is stored and the visibility
    // rules are refreshed.
    state.params[idx::Polarity] = std::uint8_t(RadioGroupPolarita->itemIndex());
    storeStepAndProgram();
    refreshControlStates();
}

void ParameterBinding::RadioGroupInputClick(RadioGroup* group, int index)
{
    if (fillingControls_ || settingControl_ || group->itemIndex() < 0)
        return;
    // Writes the input byte directly; the refresh then shows or hides the start limiter and clutch
    // controls for the new function.
    state.params[index] = std::uint8_t(group->itemIndex());
    storeStepAndProgram();
    refreshControlStates();
}

// --- undo ---

void ParameterBinding::resetHistory()
{
    // The history restarts with the current set and its change flags as the only step.
    undoRing_.reset(state.params, state.changedFlags);
    hooks_.historyReset();
    undoButtonsRefresh();
}

bool ParameterBinding::storeStep()
{
    // A false result leaves the buttons and the hook untouched.
    if (!undoRing_.snapshot(state.params, state.changedFlags))
        return false;
    undoButtonsRefresh();
    hooks_.stepStored();
    return true;
}

void ParameterBinding::undo()
{
    // canUndo is false while the history is paused, so undo and redo do nothing during a replay.
    if (canUndo())
        showRestoredStep(undoRing_.undo(state.params, state.changedFlags));
}

void ParameterBinding::redo()
{
    if (canRedo())
        showRestoredStep(undoRing_.redo(state.params, state.changedFlags));
}

void ParameterBinding::pauseHistory(bool paused)
{
    historyPaused_ = paused;
    // Resuming stores the set shown, so edits made while paused stay reachable.
    if (!paused)
        storeStep();
    undoButtonsRefresh();
}

// After undo or redo: the restored set is shown, and programmed at once when asked to.
void ParameterBinding::showRestoredStep(bool changed)
{
    // The restored set is shown without reading the controls back, since they still show the
    // previous step.
    fillControls();
    undoButtonsRefresh();
    programIfChecked(changed);
    hooks_.stepRestored();
    // Moves the focus away from the value boxes.
    CheckBoxProgHned->setFocus();
}

void ParameterBinding::undoButtonsRefresh()
{
    // Buttons and menu items follow the same tests, so both turn disabled while the history is
    // paused.
    SpeedButtonZpet->setEnabled(canUndo());
    MenuZpet->setEnabled(canUndo());
    SpeedButtonZnovu->setEnabled(canRedo());
    MenuZnovu->setEnabled(canRedo());
}

void ParameterBinding::programIfChecked(bool changed)
{
    // Programs only when the set changed and "program after change" is checked.
    if (changed && CheckBoxProgHned->isChecked())
        hooks_.programNow();
}

bool ParameterBinding::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a value box commits it even when its text is unchanged: the commit also
    // takes the check boxes that have no handler of their own. Focus lost to another
    // window or a menu is not leaving the box.
    if (event->type() == QEvent::FocusOut) {
        // Window activation and popup menus are excluded, so switching windows or opening a menu
        // does not commit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isValueEdit(watched) &&
            !fillingControls_ && !settingControl_)
            commitEdit();
    }
    // The base result is returned, so the box still receives its focus-out.
    return QObject::eventFilter(watched, event);
}

bool ParameterBinding::isValueEdit(const QObject* object) const
{
    // A linear search over the twelve bindings of the table.
    return std::any_of(numeric_.begin(), numeric_.end(), [&](const NumericBinding& b) { return b.edit == object; });
}

// The preset is identified by the code stored in the bike byte.
int ParameterBinding::currentPresetCode() const { return state.params[idx::Bike]; }

// --- single controls ---

void ParameterBinding::allowPickupPulses() { UpDownRpmPulsu->setRange(-1, UpDownRpmPulsu->maximum()); }

void ParameterBinding::takeTypedPickup()
{
    // Only the exact text "-1" counts; it sets the arrows to -1, shows "pickup" and stores
    // kTachoPickup in the pulses byte.
    if (EditRpmPulsu->text() == QLatin1String("-1")) {
        UpDownRpmPulsu->setPosition(-1);
        EditRpmPulsu->setText(kPickup);
        state.params[idx::TachoPulses] = kTachoPickup;
    }
}

// The control the focus starts on.
void ParameterBinding::focusStart() { CheckBoxZakazCteni->setFocus(); }

void ParameterBinding::focusRest() { CheckBoxProgHned->setFocus(); }

// The x position of the "no reading" box.
int ParameterBinding::layoutMarker() const { return CheckBoxZakazCteni->x(); }

}  // namespace app
