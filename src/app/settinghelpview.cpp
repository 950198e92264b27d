/*
 * Attaches per-setting help from the help table to a window's widgets, which are found by object
 * name. The long text becomes What's This help and the summary becomes the status tip. Both go on
 * the widget, all its descendants, its UpDown arrows and its caption control. Edit boxes also get
 * a context menu with a What's This item, and createWhatsThisAction adds a Shift+F1 action that
 * shows the focused widget's help. applySettingHelp can run again for another language: the
 * helpStatus and whatsThisMenu properties let a rerun replace its own tips and skip menus that are
 * already connected.
 */
#include "app/settinghelpview.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWhatsThis>
#include <QWidget>

#include "help/settinghelp.h"
#include "lang/langtext.h"

namespace app {
namespace {

QString qtext(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString whatsThisCaption() { return qtext(lang::translated("###What's This?##Direkthilfe##Co je toto?")); }

// The status panel shows a control's hint; a control with a hint of its own keeps it.
void setStatusHelp(QWidget* widget, const QString& summary)
{
    // A tip equal to the stored helpStatus was set here before and is replaced. Any other
    // non-empty tip came from elsewhere and stays.
    if (!widget->statusTip().isEmpty() && widget->statusTip() != widget->property("helpStatus").toString())
        return;
    widget->setStatusTip(summary);
    widget->setProperty("helpStatus", summary);
}

void setHelp(QWidget* widget, const QString& text, const QString& summary)
{
    widget->setWhatsThis(text);
    setStatusHelp(widget, summary);
    for (QWidget* part : widget->findChildren<QWidget*>()) {
        part->setWhatsThis(text);
        setStatusHelp(part, summary);
    }
}

// An edit box's own context menu, with "What's This?" below its editing items.
void addWhatsThisToMenu(QLineEdit* edit)
{
    // Guards against a second connection, which would open two menus, when help is applied again.
    if (edit->property("whatsThisMenu").toBool())
        return;
    edit->setProperty("whatsThisMenu", true);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    // The global position is taken when the menu opens, so the help appears where it was asked
    // for; the menu deletes itself once it is closed.
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint& at) {
        QMenu* menu = edit->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        const QPoint global = edit->mapToGlobal(at);
        QAction* item = menu->addAction(whatsThisCaption());
        item->setObjectName(QStringLiteral("WhatsThisItem"));
        QObject::connect(item, &QAction::triggered, edit,
                         [edit, global] { QWhatsThis::showText(global, edit->whatsThis(), edit); });
        menu->popup(global);
    });
}

}  // namespace

void applySettingHelp(QWidget& window, int language)
{
    if (auto* action = window.findChild<QAction*>(QStringLiteral("MenuWhatsThis")))
        action->setText(whatsThisCaption());
    for (const help::SettingHelp& row : help::settingHelpTable()) {
        const QString name = QString::fromLatin1(row.control.data(), qsizetype(row.control.size()));
        QWidget* control = window.findChild<QWidget*>(name);
        if (!control)
            continue;
        const QString text = qtext(help::helpText(row, language));
        const QString summary = qtext(help::summaryText(row, language));
        setHelp(control, text, summary);
        // An edit's arrows are named after it: EditX pairs with UpDownX, because mid(4) drops the
        // Edit prefix.
        if (name.startsWith(QLatin1String("Edit")))
            if (QWidget* arrows = window.findChild<QWidget*>(QStringLiteral("UpDown") + name.mid(4)))
                setHelp(arrows, text, summary);
        if (!row.captionControl.empty() && row.captionControl != row.control)
            if (QWidget* caption = window.findChild<QWidget*>(
                    QString::fromLatin1(row.captionControl.data(), qsizetype(row.captionControl.size()))))
                setHelp(caption, text, summary);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            addWhatsThisToMenu(edit);
    }
}

QAction* createWhatsThisAction(QWidget& window)
{
    auto* action = new QAction(&window);
    action->setObjectName(QStringLiteral("MenuWhatsThis"));
    action->setText(whatsThisCaption());
    action->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        QWidget* focus = QApplication::focusWidget();
        // Help shows at the focused widget's bottom-left corner. When no widget in this window
        // with help has the focus, the pointer switches to What's This mode instead.
        if (focus && window.isAncestorOf(focus) && !focus->whatsThis().isEmpty())
            QWhatsThis::showText(focus->mapToGlobal(QPoint(0, focus->height())), focus->whatsThis(), focus);
        else
            QWhatsThis::enterWhatsThisMode();
    });
    return action;
}

}  // namespace app
