// The control frame: creation, the paint pass, the tick, the key entry and the routing
// of pointer events to the views.

#include "curveeditor/widget/tab.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "curveeditor/curvesheets.h"
#include "curveeditor/views/checkgrid.h"
#include "curveeditor/views/frame.h"
#include "curveeditor/views/graph2d.h"
#include "curveeditor/views/graph3d.h"
#include "curveeditor/views/primitives.h"
#include "curveeditor/views/reference.h"
#include "curveeditor/views/table.h"
#include "lang/langtext.h"

namespace curveeditor {
namespace {

// KeyInsert has the same form that HandleKey gives every navigation key, the code shifted left by
// 8. For example, 0x2D << 8 = 0x2D00, so it can never equal a typed character below 256.
constexpr int KeyTab = 9, KeyEnter = 13, KeyInsert = 0x2D << 8;

// Windows-style navigation codes of Qt keys, 0 for keys that are not navigation.
int navigationCode(int qtKey)
{
    // The codes returned are 0x21 to 0x28, 0x2D and 0x2E, which are exactly the ranges HandleKey
    // accepts and shifts. Any other key gives 0, and keyPressEvent then tries its later branches.
    switch (qtKey) {
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
    }
}

}  // namespace

// The model is built from `options` before the body runs. The sizes are settled first because
// setGeometry and the back image both read view.width and view.height; a zero or negative size
// falls back to 500 x 200.
TTab::TTab(QWidget* parent, int width, int height, int options) : QWidget(parent), model(options)
{
    view.width = width > 0 ? width : 500;
    view.height = height > 0 ? height : 200;
    view.pixelsPerInch = 96;  // layout is designed in 96 dpi pixels
    view.colours.control = 0xF0F0F0;
    setGeometry(0, 0, view.width, view.height);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent covers the whole widget with the back image, so Qt does not need to clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The back image starts at design size, matching zoom 1; SetZoom replaces it with one of the
    // shown size.
    backBitmap_ = QImage(view.width, view.height, QImage::Format_RGB32);
    backBitmap_.fill(views::colour(view.colours.control));
    // The model measures text in the same font, at the given size, that the views paint it with.
    model.measureText = [](std::string_view text, int size) {
        return QFontMetrics(views::viewFont(size)).horizontalAdvance(views::qtext(text));
    };
    // The lambda reads onChanged only when it is called, so an owner that sets onChanged after
    // construction still hears every model change.
    model.onChanged = [this](TabModel&) { NotifyOwner(); };
    // Tick compares against this value to notice a language switch and rebuild the frame.
    lastLanguage_ = lang::currentLanguage();
    clipboardCommand = [](TTab& tab, int command) { tab.RunClipboardCommand(command); };
    contextMenu = [](TTab& tab, QPoint at) { tab.ShowMenu(at); };
    menu_ = new QMenu(this);
    // Copies made in this program update the clipboard state at once; Tick also polls it every 16
    // ticks.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { RefreshClipboardState(); });
    clipboardState_ = ClipboardState();
}

TTab::~TTab() = default;

void TTab::NotifyOwner()
{
    if (onChanged)
        onChanged(*this);
}

// The frame is built first, then the button states from it. Relayout then runs ApplyView, which
// leaves a relayout and a repaint pending for the next Render.
void TTab::BuildFrame()
{
    views::BuildFrame(model, view);
    views::UpdateButtonStates(model, view, ClipboardForButtons());
    // DirtyFrame is cleared before the replayed pointer move below calls Refresh, so Refresh does
    // not build the frame a second time.
    model.dirty &= ~DirtyFrame;
    Relayout();
    // pointerX is -1 while the pointer is outside, set so by leaveEvent. Otherwise the last
    // position is replayed so that hover follows the buttons and tabs to their new places.
    if (pointerX >= 0)
        PointerMove(pointerX, pointerY);
}

void TTab::Relayout()
{
    // The model's geometry comes first because the table layout and ApplyView read it.
    model.Relayout();
    views::LayoutTable(model, view);
    ApplyView(0);
}

void TTab::ApplyView(int viewBits)
{
    // Nothing is painted here: the relayout and repaint bits make the next Render or Refresh do
    // that work.
    views::ApplyView(model, view, viewBits);
    model.dirty &= ~DirtyView;
    model.dirty |= DirtyRelayout | DirtyRepaint;
}

void TTab::LayoutGraph()
{
    model.ComputeAxisRanges();
    views::LayoutGraph2D(model, view);
}

void TTab::Render()
{
    // painting_ makes any call made during the paint pass return at once; paintEvent also skips
    // drawing while it is set.
    if (painting_)
        return;
    // Owners render straight after switching sheets or reloading them: a pending frame
    // (button states, margins) and view change must be done first, not dropped below.
    if (model.dirty & DirtyFrame)
        BuildFrame();
    if (model.dirty & DirtyView)
        ApplyView(0);
    // painting_ is set only after the pending frame and view work, because that work can itself
    // lead to Refresh and Render.
    painting_ = 1;
    // The table layout and the view are redone without TTab::ApplyView, whose bookkeeping would
    // touch the dirty bits. DirtyRelayout therefore stays set for the graph layouts below.
    if (model.dirty & DirtyRelayout) {
        views::LayoutTable(model, view);
        views::ApplyView(model, view, 0);
    }
    // The whole back image is cleared on every pass, so the place of a view that is not shown, and
    // the views of a disabled or hidden sheet, show plain control colour.
    backBitmap_.fill(views::colour(view.colours.control));
    {
        QPainter p(&backBitmap_);
        p.scale(paintScale_, paintScale_);  // the views paint in design pixels
        const CSheet* s = model.sheet;
        if (s && s->enabled && !s->hidden) {
            // The relayout decision is taken once, before any view runs, and applies to every view
            // painted in this pass.
            const bool relayout = model.dirty & DirtyRelayout;
            if (model.viewBits & ViewTable)
                views::PaintTable(p, backBitmap_, model, view);
            // The axis ranges are computed once for all graph-like views, before any of their
            // layouts use them.
            if (relayout && (model.viewBits & (ViewGraph2D | ViewGraph3D | ViewCheckGrid)))
                model.ComputeAxisRanges();
            if (model.viewBits & ViewGraph2D) {
                if (relayout)
                    views::LayoutGraph2D(model, view);
                views::PaintGraph2D(p, model, view);
            }
            if (model.viewBits & ViewGraph3D) {
                if (relayout)
                    views::LayoutGraph3D(model, view);
                views::PaintGraph3D(p, model, view);
            }
            if (model.viewBits & ViewCheckGrid) {
                if (relayout)
                    views::LayoutCheckGrid(model, view);
                views::PaintCheckGrid(p, model, view);
            }
        }
        // The frame is painted last, over the views, and also when the sheet is disabled or
        // hidden.
        views::PaintFrame(p, model, view);
    }
    painting_ = 0;
    // Every dirty bit is cleared here, including any bit set during the pass itself.
    model.dirty = 0;
    ShowChanges();
}

void TTab::ShowChanges()
{
    // While the engine runs, a new picture differs from the last by a line and a cell or
    // two; copying only those to the screen saves most of the paint. Every picture is
    // signed, as the next one is compared with the picture on the screen.
    const QRect changed = shownPicture_.Update(backBitmap_);
    // The caret is drawn over the picture on the screen only: while editing, all goes.
    if (model.edit.editing) {
        // The whole widget is repainted so that paintEvent draws the caret again.
        update();
        return;
    }
    // An unchanged picture causes no update at all.
    if (changed.isEmpty())
        return;
    // The back image has device pixels, while update() takes widget coordinates. For example, at
    // ratio 2 a changed area of (10, 20, 6, 4) becomes (5, 10, 3, 2); it is aligned outward and
    // grown by one pixel on each side to cover rounding.
    const double ratio = devicePixelRatioF();
    update(QRectF(changed.x() / ratio, changed.y() / ratio, changed.width() / ratio, changed.height() / ratio)
               .toAlignedRect()
               .adjusted(-1, -1, 1, 1));
}

// The order is frame, then view, then button states. Rendering happens only when a bit asks for
// it.
void TTab::Refresh()
{
    if (model.dirty & DirtyFrame)
        BuildFrame();
    if (model.dirty & DirtyView)
        ApplyView(0);
    // A repaint is requested only when UpdateButtonStates reports that some button state changed.
    if (views::UpdateButtonStates(model, view, ClipboardForButtons()))
        model.dirty |= DirtyRepaint;
    // While the engine runs the speed changes at every monitor block, mostly by less than
    // a pixel column of the graph: the same picture is not painted again.
    if ((model.dirty & DirtyLiveSpeed) && views::LiveSpeedX(model, view.graph) != view.graph.liveX)
        model.dirty |= DirtyRepaint;
    // DirtyLiveSpeed is cleared on every call, so a speed change that stays within the same pixel
    // column is dropped.
    model.dirty &= ~DirtyLiveSpeed;
    // DirtyRenderNow forces a pass even when nothing needs a relayout or repaint.
    if (model.dirty & (DirtyRepaint | DirtyRelayout | DirtyRenderNow))
        Render();
}

void TTab::SetZoom(double factor)
{
    // A zero or negative factor falls back to 1. For example, a 500 x 200 design at factor 1.5 and
    // ratio 2 gives a 750 x 300 widget, paintScale_ 3 and a 1500 x 600 back image.
    zoom_ = factor > 0 ? factor : 1.0;
    resize(int(std::lround(view.width * zoom_)), int(std::lround(view.height * zoom_)));
    // The back image has the shown size in device pixels.
    // The painter's scale, not the image's pixel ratio (which a painter ignores below 1).
    paintScale_ = zoom_ * devicePixelRatioF();
    // The new image starts with undefined pixels; the Render below fills it before anything is
    // painted.
    backBitmap_ = QImage(int(std::lround(view.width * paintScale_)), int(std::lround(view.height * paintScale_)),
                         QImage::Format_RGB32);
    model.dirty |= DirtyRepaint;
    Render();
}

void TTab::paintEvent(QPaintEvent*)
{
    if (painting_)
        return;
    QPainter p(this);
    // The device-sized back image is drawn into the shown size, so at ratio 2 it lands one to one
    // on the device pixels.
    p.drawImage(QRectF(0, 0, view.width * zoom_, view.height * zoom_), backBitmap_, QRectF(backBitmap_.rect()));
    // After this scale the caret is placed in design pixels, like the table state it reads.
    p.scale(zoom_, zoom_);
    const InPlaceEdit& e = model.edit;
    // Tick steps caretPhase through 0 to 15, so the caret shows for 8 ticks and hides for 8. It is
    // never drawn while printing or without focus.
    if (hasFocus() && e.editing && caretPhase < 8 && !view.printing) {
        const views::TableState& t = view.tableState;
        // The caret index is clamped into charX, so a caret past the measured characters sits at
        // the last position.
        const int x = t.charX[std::size_t(std::clamp(e.caret, 0, int(t.charX.size()) - 1))];
        p.fillRect(x, t.editTextTop, 2, t.editTextHeight, Qt::black);
    }
}

void TTab::Tick()
{
    // Without a sheet, or while input is off, only the tick counter advances.
    if (!model.sheet || !inputOn) {
        ++model.tick;
        return;
    }
    // The modifiers are polled so that Shift and Ctrl take effect even when no key or mouse event
    // carried them.
    SetModifiers(QGuiApplication::keyboardModifiers());
    model.Tick();  // tick counter, active cell, deferred announcement
    SpinTick();
    if (model.edit.editing) {
        // Repaints happen only at phases 0 and 8, the two moments when the caret appears or
        // disappears.
        if (caretPhase == 0 || caretPhase == 8)
            update();
        caretPhase = (caretPhase + 1) % 16;
    }
    // The poll happens once every 16 ticks, when the low four bits of the counter equal 8.
    if ((model.tick & 15) == 8)  // other programs change the clipboard too
        clipboardState_ = ClipboardState();
    if (lang::currentLanguage() != lastLanguage_) {
        lastLanguage_ = lang::currentLanguage();
        // A language switch rebuilds the frame, whose texts and margins depend on the language.
        model.dirty |= DirtyFrame | DirtyRepaint;
    }
    Refresh();
}

// A held spin button starts repeating after 16 ticks and then steps by 1 on each tick. From tick
// 37 on, an axis with its fast flag set instead steps by 10 on every even tick. For example, ticks
// 17 to 36 give twenty steps of 1, and ticks 38, 40 and so on give steps of 10.
void TTab::SpinTick()
{
    SpinState& spin = model.spin;
    if (!spin.shown || !(spin.upPressed || spin.downPressed))
        return;
    views::TableState& t = view.tableState;
    const int held = ++t.spinTicks;
    if (held <= 16)
        return;
    t.spinRepeated = 1;
    const int sign = spin.upPressed ? 1 : -1;
    // A spin with row -1 belongs to the X axis and one with col -1 to the Y axis; any other spin
    // uses the Z flag.
    const unsigned fastBit = spin.row == -1 ? SheetSpinFastX : spin.col == -1 ? SheetSpinFastY : SheetSpinFastZ;
    const bool fast = model.sheet->flags & fastBit;
    if (!fast || held - 16 <= 20)
        model.SpinStep(sign);
    else if (held % 2 == 0)
        model.SpinStep(10 * sign);
}

void TTab::NextSheet(int direction)
{
    const int n = model.sheetCount;
    int index = model.current;
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the remainder non-negative for direction -1. For example, with n = 3 and
        // current 0, this gives (0 - 1 + 3) % 3 = 2.
        index = (index + direction + n) % n;
        if (!model.sheets[std::size_t(index)].hidden)
            break;
    }
    // When every other sheet is hidden, the loop comes back round to the current sheet after n
    // steps, and nothing is selected or announced.
    if (index != model.current) {
        model.SelectSheet(index);
        NotifyOwner();
    }
}

bool TTab::HandleKey(int virtualKey, int character)
{
    if (!model.sheet)
        return false;
    // A typed character wins. Otherwise Tab, Enter and Space pass as themselves, navigation codes
    // are shifted left by 8, and any other key is refused.
    int key = character;
    if (!key) {
        if (virtualKey == KeyTab || virtualKey == KeyEnter || virtualKey == ' ')
            key = virtualKey;
        else if ((virtualKey >= 0x21 && virtualKey <= 0x28) || virtualKey == 0x2D || virtualKey == 0x2E)
            key = virtualKey << 8;
        else
            return false;
    }
    const bool tableEditing = model.edit.editing && (model.viewBits & ViewTable);
    bool used = false;
    // Plus and minus step the value unless text is being edited in the table, where they are typed
    // instead.
    if ((key == '+' || key == '-') && !tableEditing) {
        model.Increment(key == '+' ? 1 : -1);
        used = true;
    } else if ((ctrlDown && key == KeyInsert) || key == 3) {
        if (clipboardCommand)
            clipboardCommand(*this, 0);
        used = true;
    } else if ((shiftDown && key == KeyInsert) || key == 22) {
        if (clipboardCommand)
            clipboardCommand(*this, 2);
        used = true;
    } else if (key == KeyTab && model.sheetCount >= 2) {
        if (ctrlDown) {
            const int back = model.previous;
            // Ctrl+Tab returns to the previously shown sheet only if that index is in range, the
            // sheet is visible and it is not the current one.
            if (back >= 0 && back < model.sheetCount && !model.sheets[std::size_t(back)].hidden && back != model.current) {
                model.SelectSheet(back);
                NotifyOwner();
            }
        } else {
            NextSheet(shiftDown ? -1 : 1);
        }
        used = true;
    } else if (model.viewBits & ViewTable) {
        used = TableKey(key);
    }
    // A key the table did not use is offered to the 3D graph.
    if (!used && (model.viewBits & ViewGraph3D))
        used = Graph3DKey(key);
    // Refresh runs even for an unused key, since the handlers above may still have set dirty bits.
    Refresh();
    return used;
}

void TTab::SetModifiers(Qt::KeyboardModifiers modifiers)
{
    // The modifiers are copied into view.graph so that the graph painting sees them. A repaint is
    // requested only when a modifier changed while the 2D graph is shown.
    const int shift = (modifiers & Qt::ShiftModifier) ? 1 : 0, ctrl = (modifiers & Qt::ControlModifier) ? 1 : 0;
    // The graph's hover mark shows which points Shift and Ctrl would drag along; the
    // graph below the table counts as well as the requested graph view.
    if ((shift != shiftDown || ctrl != ctrlDown) && (model.viewBits & ViewGraph2D))
        model.dirty |= DirtyRepaint;
    shiftDown = view.graph.shiftDown = shift;
    ctrlDown = view.graph.ctrlDown = ctrl;
}

bool TTab::event(QEvent* event)
{
    // Tab and Shift+Tab switch sheets instead of moving the focus; with one sheet they
    // move the focus as anywhere else.
    if (event->type() == QEvent::KeyPress) {
        // Tab is taken here, before QWidget::event can move the focus. The event is accepted first
        // so that a Tab this control uses comes back still accepted.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            key->accept();
            keyPressEvent(key);
            // A Tab this control did not use comes back ignored, and QWidget::event below then
            // moves the focus as usual.
            if (key->isAccepted())
                return true;
            // Accepted, so that the parents do not move the focus a second time.
            key->accept();
        }
    }
    return QWidget::event(event);
}

// This method translates Qt keys into the form HandleKey takes. Backspace and Escape go as the
// characters 8 and 27.
void TTab::keyPressEvent(QKeyEvent* event)
{
    SetModifiers(event->modifiers());
    const int qtKey = event->key();
    bool used = false;
    if (qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab) {
        // Backtab counts as Shift+Tab, so HandleKey goes back one sheet.
        if (qtKey == Qt::Key_Backtab)
            shiftDown = 1;
        used = HandleKey(KeyTab, 0);
    } else if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        used = HandleKey(KeyEnter, 0);
    } else if (qtKey == Qt::Key_Backspace) {
        used = HandleKey(0, 8);
    } else if (qtKey == Qt::Key_Escape) {
        used = HandleKey(0, 27);
    } else if (const int code = navigationCode(qtKey)) {
        used = HandleKey(code, 0);
    } else if (ctrlDown && (qtKey == Qt::Key_C || qtKey == Qt::Key_V)) {
        used = HandleKey(0, qtKey == Qt::Key_C ? 3 : 22);
    } else if (!event->text().isEmpty() && event->text().at(0).unicode() >= 32 && event->text().at(0).unicode() < 127) {
        used = HandleKey(0, event->text().at(0).unicode());
    }
    // An unused key goes to QWidget, so the parent widgets can still receive it.
    if (!used)
        QWidget::keyPressEvent(event);
}

void TTab::focusInEvent(QFocusEvent* event)
{
    // The focus flag is read when the frame is painted, so the change is repainted at once.
    view.focused = 1;
    model.dirty |= DirtyRepaint;
    Refresh();
    QWidget::focusInEvent(event);
}

void TTab::focusOutEvent(QFocusEvent* event)
{
    view.focused = 0;
    // The context menu takes the focus only while it is open; typing goes on after it.
    if (event->reason() != Qt::PopupFocusReason) {
        // A pending edit is committed, and the tab stop is set again for the current selection.
        model.CommitEdit();
        UpdateTabStop();
    }
    model.dirty |= DirtyRepaint;
    Refresh();
    QWidget::focusOutEvent(event);
}

void TTab::UpdateTabStop()
{
    const bool tabStop = model.sheet && model.sheet->sel.count > 0 && (model.requestedView & ViewTable);
    // ClickFocus keeps Tab from reaching the control, while a click still focuses it.
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// The pointer left the control: hover marks, spin buttons, the preview and the hint go,
// unless a gesture runs (it keeps the pointer until the button is released).
void TTab::leaveEvent(QEvent* event)
{
    // Any running press, table, 2D, check-grid or 3D gesture keeps its pointer. Otherwise the
    // position -1, -1 clears all hover.
    const bool gesture = pressedButton_ >= 0 || TableGestureRunning() || view.graph.dragging || view.graph.banding ||
                         CheckGridGestureRunning() || view.graph3D.rotating;
    if (!gesture)
        PointerMove(-1, -1);
    QWidget::leaveEvent(event);
}

void TTab::mouseMoveEvent(QMouseEvent* event) { TrackPointer(event); }

// Every mouse event first brings the modifiers and the pointer position up to date.
QPoint TTab::TrackPointer(const QMouseEvent* event)
{
    SetModifiers(event->modifiers());
    // Widget positions are divided by the zoom to get design pixels. For example, at zoom 1.5 the
    // point (150, 60) becomes (100, 40).
    const QPoint at = (event->position() / zoom_).toPoint();
    PointerMove(at.x(), at.y());
    return at;
}

void TTab::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = TrackPointer(event);
    if (event->button() == Qt::LeftButton) {
        // The focus is taken before the press is handled, so later keys go to the control that was
        // clicked.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        LeftDown(at.x(), at.y());
    } else if (event->button() == Qt::RightButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        RightDown(at.x(), at.y());
    }
}

void TTab::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = TrackPointer(event);
    // Only the left button has a release handler.
    if (event->button() == Qt::LeftButton)
        LeftUp(at.x(), at.y());
}

void TTab::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = TrackPointer(event);
    if (event->button() == Qt::LeftButton)
        DoubleClick(at.x(), at.y());
}

void TTab::wheelEvent(QWheelEvent* event)
{
    SetModifiers(event->modifiers());
    // The wheel event is always accepted, so it never scrolls a parent widget.
    event->accept();
    // Turning the wheel while a button is held would fight the running gesture.
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton))
        return;
    const int delta = event->angleDelta().y();
    // Only the direction counts: 120 gives 1 and -240 gives -1, one step per event.
    if (delta != 0)
        Wheel(delta <= 0 ? -1 : 1);
}

bool TTab::TableContains(int x, int y) const
{
    const views::TableGeometry& g = view.table;
    // In check-grid mode the cell area belongs to the check grid drawn over it.
    if ((model.options & OptionCheckGrid) && y > g.gridTop + g.headerHeight && x > g.cellsLeft - int(g.cellWidth / 2))
        return false;
    // The table area reaches 15 pixels past the last shown column and row. For example, cellsLeft
    // 100, cellWidth 40 and 8 columns put the right edge at 100 + 320 + 15 = 435.
    return (model.viewBits & ViewTable) && x >= g.gridLeft && x <= int(g.cellsLeft + g.shownCols * g.cellWidth + 15) &&
           y >= g.gridTop && y <= int(g.cellsTop + g.shownRows * g.cellHeight + 15);
}

bool TTab::GraphContains(int x, int y) const
{
    // Any of the three graph-like views counts.
    return (model.viewBits & (ViewGraph2D | ViewGraph3D | ViewCheckGrid)) && view.graph.areaContains(x, y, view.width, view.height);
}

bool TTab::ButtonVisible(const views::TButton& b) const
{
    return b.shownIn(model.requestedView);
}

void TTab::PointerMove(int x, int y)
{
    if (!inputOn || !model.sheet)
        return;
    // The pointer is recorded even as -1, -1, so that BuildFrame knows the pointer is outside.
    pointerX = x;
    pointerY = y;
    const int oldTab = view.hoverTab;
    view.hoverTab = 0;
    hoverText.clear();
    inTable = TableContains(x, y);
    inGraph = GraphContains(x, y);
    // On a disabled sheet only the tabs and buttons react to hover.
    if (model.sheet->enabled) {
        const bool checkGrid = model.viewBits & ViewCheckGrid;
        // A running gesture gets every move, in this order: table, 2D drag or band, check grid,
        // then 3D rotation or 3D hover. Only when none runs does hover go to each view that is
        // shown.
        if (TableGestureRunning())
            TableMouseMove(x, y);
        else if (view.graph.dragging || view.graph.banding)
            GraphMouseMove(x, y);
        else if (CheckGridGestureRunning())
            CheckGridMouseMove(x, y);
        else if (view.graph3D.rotating || ((model.viewBits & ViewGraph3D) && inGraph))
            Graph3DMouseMove(x, y);
        else {
            // Over the check grid the cells under it take no hover.
            if ((model.viewBits & ViewTable) && (inTable || !checkGrid))
                TableMouseMove(x, y);
            else if (model.spin.shown && checkGrid) {
                // Over the check grid and outside the table, the table's spin buttons are hidden.
                model.spin.shown = 0;
                model.dirty |= DirtyRepaint;
            }
            if (model.viewBits & ViewGraph2D)
                GraphMouseMove(x, y);
            if (checkGrid)
                CheckGridMouseMove(x, y);
        }
    }
    // hoverTab 0 means no tab; any other value is the sheet index plus 1, as LeftDown uses it.
    view.hoverTab = views::TabAt(model, x, y);
    if (view.hoverTab != oldTab)
        model.dirty |= DirtyRepaint;
    int hovered = -1;
    // The first visible, clickable button under the pointer wins, so at most one button hovers.
    for (int k = 0; k < view.buttonCount && hovered < 0; ++k) {
        const views::TButton& c = view.buttons[std::size_t(k)];
        if (c.clickable() && ButtonVisible(c) && c.contains(x, y))
            hovered = k;
    }
    for (int i = 0; i < view.buttonCount; ++i) {
        views::TButton& b = view.buttons[std::size_t(i)];
        const int hover = i == hovered ? 1 : 0;
        if (b.hover != hover) {
            b.hover = hover;
            model.dirty |= DirtyRepaint;
        }
        // A pressed button left by the pointer is released without running its command.
        if (!hover && i == pressedButton_ && !(b.flags & views::ButtonToggle)) {
            b.down = 0;
            pressedButton_ = -1;
        }
    }
    // The hint and cursor are updated first; Refresh then renders any hover change made above.
    UpdateHint();
    Refresh();
}

void TTab::UpdateHint()
{
    std::string hint;
    // The hint is taken from the first source that gives one: a hovered button, the table corner,
    // the style box, the reference and finally hoverText.
    for (int i = 0; i < view.buttonCount && hint.empty(); ++i)
        if (view.buttons[std::size_t(i)].hover)
            hint = lang::translated(view.buttons[std::size_t(i)].hint);
    if (hint.empty() && view.tableState.cornerHover)
        hint = lang::translated("###Interpolation####Interpolace");
    if (hint.empty() && (model.options & OptionCheckGrid) && OverStyleBox(pointerX, pointerY))
        hint = lang::translated("###Proporcional / nonproporcional view####Proporcionální / neproporcionální zobrazení");
    if (hint.empty())
        hint = ReferenceHint();
    if (hint.empty())
        hint = hoverText;
    const QString text = views::qtext(hint);
    // The tooltip is set only when the text differs.
    if (toolTip() != text)
        setToolTip(text);
    // Pointer shape: text over the edited text, move over a block edge, cross on the fill handle.
    const views::TableState& t = view.tableState;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The I-beam area runs from 4 pixels before the first character to 4 pixels past the character
    // at the text length, capped at index 16.
    if (model.edit.editing && inTable && pointerY >= t.editTextTop && pointerY <= t.editTextTop + t.editTextHeight &&
        pointerX >= t.charX[0] - 4 && pointerX <= t.charX[std::min<std::size_t>(model.edit.text.size(), 16)] + 4)
        shape = Qt::IBeamCursor;
    else if (t.blockEdge || t.dragMode == 2 || view.graph.dragging || view.graph.hovered != views::GraphNothing ||
             view.checkGrid.dragging || ((model.viewBits & ViewCheckGrid) && view.checkGrid.hovered != views::CheckGridNothing))
        shape = Qt::SizeAllCursor;
    else if (t.fillHandle || t.dragMode == 1)
        shape = Qt::CrossCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TTab::SetReference(views::ReferenceCurveView reference)
{
    // An equal reference changes nothing and causes no render.
    if (reference == view.reference)
        return;
    view.reference = std::move(reference);
    const std::vector<int>& values = view.reference.points.advances;
    const bool shown = view.reference.shown();
    // The reference's advances bound the value axis. The relayout bit makes Render recompute the
    // axis ranges before painting.
    model.referenceMin = shown ? *std::min_element(values.begin(), values.end()) : 1;
    model.referenceMax = shown ? *std::max_element(values.begin(), values.end()) : 0;
    model.dirty |= DirtyRelayout | DirtyRepaint;
    Render();
}

std::string TTab::ReferenceHint() const
{
    if (!view.reference.shown())
        return {};
    // Both start at -2, so a failed hit test leaves them outside every valid range.
    int col = -2, row = -2;
    // Only cells of row 0 with a column index compare with the reference. In the graph, only
    // hovered points below MaxCols, which belong to curve 0, compare.
    const bool overCell = inTable && HitTest(view.table.visible, pointerX, pointerY, col, row) && row == 0 && col >= 0;
    const bool overPoint = inGraph && view.graph.hovered >= 0 && view.graph.hovered < MaxCols;  // curve 0
    if (!overCell && !overPoint)
        return {};
    if (!overCell)
        col = view.graph.hovered;
    const std::vector<PointComparison> points = views::CompareWithReference(model, view);
    // A column beyond the compared points gives no tip.
    if (col >= int(points.size()))
        return {};
    const std::string tip = ComparisonTip(points[std::size_t(col)], view.reference.name);
    // Over the graph the tip follows the item's own status text.
    return inGraph && !hoverText.empty() ? hoverText + "\n" + tip : tip;
}

// The button's down state is passed as the argument: the new state of a toggle, or 0 for a push
// button, which LeftUp releases first.
void TTab::RunButton(int index) { RunCommand(index, view.buttons[std::size_t(index)].down); }

void TTab::RunCommand(int command, int argument)
{
    // The Copy to Paste commands and CmdCopyGraph go only through the hook, and do nothing without
    // one.
    if ((command >= CmdCopy && command <= CmdPaste) || command == CmdCopyGraph) {
        if (clipboardCommand)
            clipboardCommand(*this, command);
    } else {
        model.RunCommand(command, argument);
    }
    Refresh();
}

void TTab::LeftDown(int x, int y)
{
    if (!model.sheet)
        return;
    // A sheet tab is served first, even when the sheet is disabled.
    if (view.hoverTab) {
        model.SelectSheet(view.hoverTab - 1);
        NotifyOwner();
        Refresh();
        return;
    }
    if (!model.sheet->enabled)
        return;
    for (int i = 0; i < view.buttonCount; ++i) {
        views::TButton& b = view.buttons[std::size_t(i)];
        if (!b.hover)
            continue;
        // A toggle flips and runs at the press. A push button only goes down here; it runs at
        // LeftUp if it is still pressed, because PointerMove releases it when the pointer leaves.
        if (b.flags & views::ButtonToggle) {
            b.down = !b.down;
            RunButton(i);
        } else {
            b.down = 1;
            pressedButton_ = i;
            model.dirty |= DirtyRepaint;
            Refresh();
        }
        return;
    }
    // The style box flips between proportional and non-proportional view and needs a new layout.
    if ((model.options & OptionCheckGrid) && OverStyleBox(x, y)) {
        model.graph.proportional = !model.graph.proportional;
        model.dirty |= DirtyRelayout | DirtyRepaint;
        Refresh();
        return;
    }
    bool taken = false;
    // A running table gesture gets the press even outside the table.
    if (TableGestureRunning() || inTable)
        taken = TableLeftDown(x, y);
    if (!taken && (model.viewBits & ViewGraph2D) && (inGraph || view.graph.dragging))
        taken = GraphLeftDown(x, y);
    if (!taken && (model.viewBits & ViewGraph3D) && inGraph)
        taken = Graph3DLeftDown(x, y);
    if (!taken && (model.viewBits & ViewCheckGrid) && (inGraph || CheckGridGestureRunning()))
        taken = CheckGridLeftDown(x, y);
    // A press that no view took clears the selection.
    if (!taken && model.sheet->sel.count > 0) {
        model.sheet->sel.Clear();
        model.dirty |= DirtyRepaint;
    }
    Refresh();
}

void TTab::LeftUp(int x, int y)
{
    if (!model.sheet)
        return;
    // A pressed button is released and its command run; no view sees this release.
    if (pressedButton_ >= 0) {
        const int index = pressedButton_;
        pressedButton_ = -1;
        view.buttons[std::size_t(index)].down = 0;
        model.dirty |= DirtyRepaint;
        RunButton(index);
        return;
    }
    // The table always gets the release first, so gestures that began inside it can end.
    bool taken = TableLeftUp(x, y);
    if (!taken && (model.viewBits & ViewGraph2D))
        taken = GraphLeftUp(x, y);
    if (!taken && (model.viewBits & ViewGraph3D))
        taken = Graph3DLeftUp();
    if (!taken && (model.viewBits & ViewCheckGrid))
        CheckGridLeftUp();
    Refresh();
}

void TTab::DoubleClick(int x, int y)
{
    // Over a button, a double click acts as one more press.
    for (int i = 0; i < view.buttonCount; ++i)
        if (view.buttons[std::size_t(i)].hover)
            return LeftDown(x, y);
    if (inTable && model.sheet && model.sheet->enabled)
        TableDoubleClick(x, y);
    Refresh();
}

void TTab::RightDown(int x, int y)
{
    if (!model.sheet)
        return;
    // Selecting a tab and every other right press still open the context menu below.
    if (view.hoverTab) {
        model.SelectSheet(view.hoverTab - 1);
        NotifyOwner();
        Refresh();
    } else if (model.sheet->enabled) {
        // The graph views get the press only if the table did not take it.
        if (!(inTable && TableRightDown(x, y)) && inGraph) {
            if (model.viewBits & ViewGraph2D)
                GraphRightDown(x, y);
            else if (model.viewBits & ViewCheckGrid)
                CheckGridRightDown();
        }
        Refresh();
    }
    if (contextMenu)
        contextMenu(*this, QPoint(x, y));
}

void TTab::Wheel(int delta)
{
    if (!inputOn || !model.sheet || !model.sheet->enabled)
        return;
    if (inTable)
        TableWheel(delta);
    else if (inGraph && (model.viewBits & ViewGraph2D))
        GraphWheel(delta);
    else if (inGraph && (model.viewBits & ViewGraph3D))
        Graph3DWheel(delta);
    else if (inGraph && (model.viewBits & ViewCheckGrid))
        CheckGridWheel(delta);
    else if (model.viewBits & ViewTable) {
        // Outside the views, the wheel scrolls rows when there are more rows than visible, and
        // otherwise columns; positive delta moves toward the start.
        if (!model.sheet->y.sliced && model.sheet->y.count > model.visibleRows)
            model.ScrollBy(0, -delta);
        else if (!model.sheet->x.sliced && model.sheet->x.count > model.visibleCols)
            model.ScrollBy(-delta, 0);
    }
    Refresh();
}

TTab* createCurveEditor(QWidget* band)
{
    auto* tab = new TTab(band, band->width(), band->height(), OptionButtonBar | OptionTableView);
    tab->setObjectName(QStringLiteral("CurveEditorControl"));
    // One autoscroll choice for every editor of the main window.
    static int autoscroll = 0;
    tab->model.autoscroll = &autoscroll;
    tab->model.graph.colourMode = 4;  // should the 3D graph ever be allowed, a lighter grain
    // The sheets are set up before the frame is built and the first render is done, so the control
    // has a picture before its first paintEvent.
    SetupCurveSheets(tab->model);
    tab->BuildFrame();
    tab->Render();
    return tab;
}

}  // namespace curveeditor
