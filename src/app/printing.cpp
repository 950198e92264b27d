// Printing of the settings: the window is put into a print look (operating elements
// hidden, grey backgrounds white, labels transparent, curve editors in print rendering),
// rendered scaled to the page, and every change is undone from `printChanges`.

#include "app/printing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include "app/controls.h"
#include "app/mainform.h"
#include "app/parameterbinding.h"
#include "curveeditor/widget/tab.h"
#include "util/resourcebitmap.h"

namespace app {
namespace {

QColor windowColour(const QWidget* w) { return w->palette().color(QPalette::Window); }

// Palettes are changed on a copy and set back whole; restorePrint also puts recorded colours back
// through this function.
void setWindowColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
}

// The int flag view.printing is 1 for print rendering and 0 for screen rendering. The tab is
// rendered again and repainted so the change shows at once. restorePrint calls this with false for
// every recorded tab.
void setPrintRendering(curveeditor::TTab* tab, bool on)
{
    tab->view.printing = on ? 1 : 0;
    tab->Render();
    tab->update();
}

void record(TMainForm& form, int kind, int action, QColor oldColour, QWidget* control)
{
    // Every change goes into printChanges in the order it was made, and restorePrint walks that
    // list.
    form.printChanges.push_back({kind, action, oldColour, control});
}

void hideForPrint(TMainForm& form, int kind, QWidget* control, const QColor& face)
{
    // A control that is already hidden is left off the list, so restorePrint does not show a
    // control that was hidden before printing.
    if (control->isHidden())
        return;
    control->hide();
    record(form, kind, Hidden, face, control);
}

void whiten(TMainForm& form, int kind, QWidget* control)
{
    // The colour before whitening is stored, so restorePrint can give a box back the colour it
    // had, not just the face colour.
    const QColor old = windowColour(control);
    setWindowColour(control, Qt::white);
    record(form, kind, ColourChanged, old, control);
}

void prepareChildren(TMainForm& form, QWidget* container, const QColor& face);

void prepareControl(TMainForm& form, QWidget* w, const QColor& face)
{
    // Kinds with no case here, such as radio buttons, combo boxes, edits and status bars, are left
    // as they are, and their children are not visited.
    const int kind = printKind(w);
    switch (kind) {
    case PrintLabel:
        // A label is opaque when it fills its background; only grey ones become transparent.
        if (w->autoFillBackground() && windowColour(w) == face) {
            w->setAutoFillBackground(false);
            record(form, kind, MadeTransparent, face, w);
        }
        break;
    case PrintUpDown:
    case PrintButton:
    case PrintGauge:
    case PrintBitBtn:
        hideForPrint(form, kind, w, face);
        break;
    case PrintRadioGroup:
    case PrintCheckBox:
        // Only boxes painted in the face grey are whitened; a box with a colour of its own keeps
        // it.
        if (windowColour(w) == face)
            whiten(form, kind, w);
        break;
    case PrintGroupBox:
        // Children come first, then the box itself. A box that is already white is not recorded,
        // so nothing is restored for it.
        prepareChildren(form, w, face);
        if (windowColour(w) != QColor(Qt::white))
            whiten(form, kind, w);
        break;
    case PrintTab:
        if (!w->isHidden()) {
            setPrintRendering(static_cast<curveeditor::TTab*>(w), true);
            record(form, kind, PrintRendering, face, w);
        }
        break;
    case PrintPageControl:
    case PrintTabSheet:
        prepareChildren(form, w, face);
        break;
    default:
        // Plain container widgets (the curve editor's band) only place their children.
        if (const QByteArray name = util::className(w); name == "QWidget" || name == "QFrame")
            prepareChildren(form, w, face);
        break;
    }
}

void prepareChildren(TMainForm& form, QWidget* container, const QColor& face)
{
    // Only widget children are visited; deeper nesting is followed through prepareControl's
    // container cases.
    for (QObject* child : container->children())
        if (child->isWidgetType())
            prepareControl(form, static_cast<QWidget*>(child), face);
}

// This is the application palette's window colour. restorePrint gives the client and the status
// bar this colour, not the one they had before.
QColor buttonFace() { return QApplication::palette().color(QPalette::Window); }

// The window's settings area and its status bar, scaled to fit the page.
void renderToPage(TMainForm& form, QPrinter& printer)
{
    QPainter painter;
    // If the printer cannot be opened, nothing is drawn; printSettings still restores the window
    // afterwards.
    if (!painter.begin(&printer))
        return;
    QWidget* bar = form.statusBar();
    // The bar sits under the client, so the area takes the wider of the two and adds their
    // heights: a client of 800x600 and a bar of 800x20 give 800x620.
    const QSize area(std::max(form.client->width(), bar->width()), form.client->height() + bar->height());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The smaller ratio keeps the aspect and fits both sides: a 4000x3000 page over 800x620 gives
    // min(5.0, 4.84) = 4.84.
    const double scale = std::min(double(page.width()) / area.width(), double(page.height()) / area.height());
    painter.scale(scale, scale);
    form.client->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The bar is offset by the client's height, in the same scaled coordinates, so it prints
    // directly below the client.
    bar->render(&painter, QPoint(0, form.client->height()), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
}

}  // namespace

int printKind(const QWidget* w)
{
    // The first matching cast wins, so a widget that passes several checks gets the kind listed
    // earliest. Widgets that pass none are PrintOther.
    if (qobject_cast<const curveeditor::TTab*>(w))
        return PrintTab;
    if (qobject_cast<const Gauge*>(w))
        return PrintGauge;
    if (qobject_cast<const UpDown*>(w))
        return PrintUpDown;
    if (qobject_cast<const RadioGroup*>(w))
        return PrintRadioGroup;
    if (qobject_cast<const QGroupBox*>(w))
        return PrintGroupBox;
    if (qobject_cast<const QTabWidget*>(w))
        return PrintPageControl;
    if (qobject_cast<const QLabel*>(w))
        return PrintLabel;
    if (qobject_cast<const QRadioButton*>(w))
        return PrintRadioButton;
    if (qobject_cast<const QCheckBox*>(w))
        return PrintCheckBox;
    if (qobject_cast<const QComboBox*>(w))
        return PrintComboBox;
    if (qobject_cast<const QPushButton*>(w))
        return PrintButton;
    if (qobject_cast<const QToolButton*>(w))
        return PrintSpeedButton;
    if (qobject_cast<const QLineEdit*>(w))
        return PrintEdit;
    if (qobject_cast<const QStatusBar*>(w))
        return PrintStatusBar;
    if (qobject_cast<const QTextEdit*>(w))
        return PrintMemo;
    return PrintOther;
}

void TMainForm::preparePrint(QWidget* container)
{
    const QColor face = buttonFace();
    // The window and the status bar are whitened, and the named controls hidden, only when the
    // whole client is prepared. Those controls are searched for recursively under client.
    if (container == client) {
        setWindowColour(client, Qt::white);
        setWindowColour(statusBar(), Qt::white);
        // Controls of no use on paper, found by their names in whichever part owns them.
        for (const char* name : {"LabelPocetProgramovani", "GroupBoxToolBar", "CheckBoxProgHned", "LabelConnection",
                                 "LabelCongruence"})
            hideForPrint(*this, PrintFixed, client->findChild<QWidget*>(QLatin1String(name)), face);
    }
    prepareChildren(*this, container, face);
}

void TMainForm::restorePrint()
{
    // Both get the application face colour back, whatever they had before preparePrint.
    setWindowColour(client, buttonFace());
    setWindowColour(statusBar(), buttonFace());
    // The stored kind alone picks the undo step; the action field is not read. Kinds with no case,
    // such as PrintOther, are skipped.
    for (const CPrintObj& change : printChanges) {
        const CPrintObj* entry = &change;
        switch (entry->kind) {
        case PrintFixed:
        case PrintUpDown:
        case PrintButton:
        case PrintGauge:
        case PrintBitBtn:
            entry->control->show();
            break;
        case PrintLabel:
            // Only labels that filled their background were recorded, so turning filling back on
            // restores exactly those labels.
            entry->control->setAutoFillBackground(true);
            break;
        case PrintRadioGroup:
        case PrintCheckBox:
        case PrintGroupBox:
            setWindowColour(entry->control, entry->oldColor);
            break;
        case PrintTab:
            setPrintRendering(static_cast<curveeditor::TTab*>(entry->control), false);
            break;
        default:
            break;
        }
    }
    printChanges.clear();
}

void TMainForm::printSettings()
{
    QPrinter printer(QPrinter::HighResolution);
    // The window is wider than tall: landscape uses more of the page.
    printer.setPageOrientation(client->width() > client->height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A choosePrinter hook, when set, replaces the print dialog. Either way, a refusal ends
    // printing with the window untouched.
    const bool chosen = hooks.choosePrinter ? hooks.choosePrinter(printer) : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!chosen)
        return;
    binding_->focusRest();
    // The order is prepare, render, restore, so the window is in its print look only between these
    // calls.
    preparePrint(client);
    renderToPage(*this, printer);
    restorePrint();
}

}  // namespace app
