// Help on the settings: every setting control of the window carries its help text in the
// window's language, with the unit and range the normalisation uses, and its caption in
// the help is the one the window shows.

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStatusTipEvent>

#include "app/controls.h"
#include "curveeditor/widget/tab.h"
#include "help/settinghelp.h"
#include "windowfixture.h"

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// Controls of the window that take input but set nothing: the player's controls and the like.
const QStringList kNotSettings{};

bool isSettingControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const app::RadioGroup*>(w) ||
           qobject_cast<const curveeditor::TTab*>(w);
}

// The controls a user sets, found by walking the window as a user sees it.
QStringList settingControls(const QWidget& window)
{
    QStringList names;
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (isSettingControl(w) && !w->objectName().isEmpty() && !kNotSettings.contains(w->objectName()) &&
            !qobject_cast<const QComboBox*>(w->parentWidget()))
            names << w->objectName();
    return names;
}

QString shownCaption(const QWidget& window, const QString& name)
{
    const QWidget* w = window.findChild<QWidget*>(name);
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->property("fullText").isValid() ? label->property("fullText").toString() : label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return QStringLiteral("(no control %1)").arg(name);
}

std::string grouped(int value) { return app::groupedNumber(value).toStdString(); }

}  // namespace

TEST_F(WindowTest, EverySettingControlHasItsHelpInEachLanguage)
{
    app::TMainForm& w = open();
    const char* const items[] = {"MenuEnglish", "MenuGerman", "MenuCzech"};
    const QStringList controls = settingControls(w);
    ASSERT_GE(controls.size(), 20) << controls.join(QLatin1Char(' ')).toStdString();
    for (int language = 0; language < 3; ++language) {
        findControl<QAction>(w, items[language])->trigger();
        for (const QString& name : controls) {
            SCOPED_TRACE(name.toStdString() + " in language " + std::to_string(language));
            const help::SettingHelp* row = help::findSettingHelp(name.toStdString());
            ASSERT_NE(row, nullptr) << "no help for this setting control";
            const QWidget* control = findControl<QWidget>(w, name);
            EXPECT_EQ(control->whatsThis(), qtext(help::helpText(*row, language)));
            EXPECT_FALSE(control->whatsThis().isEmpty());
            if (row->range) {
                const std::string text = control->whatsThis().toStdString();
                EXPECT_NE(text.find(grouped(row->range->shownLow())), std::string::npos) << text;
                EXPECT_NE(text.find(grouped(row->range->shownHigh())), std::string::npos) << text;
                EXPECT_NE(text.find(std::string(row->range->unit)), std::string::npos) << text;
            }
            if (!row->captionControl.empty()) {
                EXPECT_EQ(shownCaption(w, QString::fromStdString(std::string(row->captionControl))),
                          qtext(help::captionText(*row, language)));
            }
        }
    }
}

TEST_F(WindowTest, SettingHelpReachesArrowsStatusPanelAndContextMenu)
{
    app::TMainForm& w = open();
    findControl<QAction>(w, "MenuGerman")->trigger();
    const help::SettingHelp& row = *help::findSettingHelp("EditHardLimiter");
    EXPECT_EQ(findControl<QWidget>(w, "UpDownHardLimiter")->whatsThis(), qtext(help::helpText(row, lang::German)));
    EXPECT_EQ(findControl<QLabel>(w, "LabelHardLimiter")->whatsThis(), qtext(help::helpText(row, lang::German)));

    // Hovering a setting shows its first sentence in status panel 0, as the hints do.
    QLineEdit* edit = findControl<QLineEdit>(w, "EditHardLimiter");
    QStatusTipEvent tip(edit->statusTip());
    QApplication::sendEvent(edit, &tip);
    EXPECT_EQ(statusPanel(w, 0)->text(), qtext(help::summaryText(row, lang::German)));
    EXPECT_FALSE(statusPanel(w, 0)->text().isEmpty());
    // A control with a hint of its own keeps it.
    EXPECT_EQ(findControl<QCheckBox>(w, "CheckBoxProgHned")->statusTip(),
              QStringLiteral("Programmmieren sofort nach dem änderung"));

    // The edit box's context menu offers "What's This?" below its own items.
    Q_EMIT edit->customContextMenuRequested(QPoint(2, 2));
    QMenu* menu = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible() && m->findChild<QAction*>("WhatsThisItem"))
            menu = m;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QAction*>("WhatsThisItem")->text(), QStringLiteral("Direkthilfe"));
    EXPECT_GT(menu->actions().size(), 3);  // the box's own editing items stay
    menu->close();

    // Shift+F1 is the window's "What's This?" key.
    EXPECT_EQ(findControl<QAction>(w, "MenuWhatsThis")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
}
