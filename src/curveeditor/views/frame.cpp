// Frame layout: margins, buttons and the view switch.

#include "curveeditor/views/frame.h"

#include <algorithm>
#include <cstdio>

#include "curveeditor/views/table.h"
#include "lang/langtext.h"

namespace curveeditor::views {
namespace {

// The slicing-button captions are built from these two texts: one is put before a single axis
// title, and the other joins the x and y titles. Both go through pick, like the axis titles.
constexpr const char* OnlyText = "###Only##Nur##Jen";
constexpr const char* AndText = "###and##und##a";

// Both overloads copy the result of lang::translated into a std::string, so captions can be joined
// with + and spaces.
std::string pick(const char* text) { return std::string(lang::translated(text)); }
std::string pick(const std::string& text) { return std::string(lang::translated(text)); }

// Sets a button's rectangle in view pixels. The painting code skips any button whose right edge is
// not past its left, so an unplaced slot stays invisible.
void place(TButton& b, int left, int top, int right, int bottom)
{
    b.left = left;
    b.top = top;
    b.right = right;
    b.bottom = bottom;
}

// The button bar from its right end leftwards: the view buttons, the slicing buttons, and
// the clipboard and step buttons (copy, copy table, paste 30 apart, then + and - at 100).
constexpr int BarRightMargin = 27;
// Each view button is 58 pixels wide and sits 5 from the next; the pitch is that sum.
constexpr int ViewButtonPitch = 63;      // 58 wide, 5 apart
constexpr int SliceButtonPitch = 75;     // 70 wide, 5 apart
// This is the width reserved for copy, copy table, paste and the stacked + and - buttons. The step
// column ends 112 pixels past the start of the group.
constexpr int ClipboardAndStepWidth = 123;
// The gap follows the clipboard group before the first slicing button. It is also subtracted from
// each pitch to give a button's width.
constexpr int ButtonGap = 5;

// Counts how many of the three view options are set, but returns 0 when exactly one is set, so the
// result is 0, 2 or 3. For example, table plus 3D gives 2, and table alone gives 0. BuildFrame
// reserves no width and builds no view switch for a single view.
int allowedViews(const TabModel& m)
{
    int a = 0;
    for (int option : {OptionTableView, OptionGraph2DView, OptionGraph3DView})
        a += (m.options & option) ? 1 : 0;
    return a == 1 ? 0 : a;
}

// For each sheet, counts the slicing buttons it would need and returns the largest count. This
// lets the reserved width fit whichever sheet is current.
int slicingButtons(const TabModel& m)
{
    int u = 0;
    for (int i = 0; i < m.sheetCount; ++i) {
        const CSheet& s = m.sheets[std::size_t(i)];
        int n = 0;
        // If either axis is always sliced, the sheet gets no slicing buttons. For example, x and y
        // both UserChoice gives 2 + 1 = 3, and only x UserChoice gives 1 + 1 = 2.
        if (s.x.sliceMode != SliceMode::Always && s.y.sliceMode != SliceMode::Always) {
            // "only X" and "only Y" where the user may choose, and "both" beside them.
            n = (s.x.sliceMode == SliceMode::UserChoice ? 1 : 0) + (s.y.sliceMode == SliceMode::UserChoice ? 1 : 0);
            // The "both" button is counted only when at least one "only" button exists.
            n += n != 0 ? 1 : 0;
        }
        u = std::max(u, n);
    }
    return u;
}

}  // namespace

// Returns true as soon as any selected item can be edited: a column header on an editable x axis,
// a row header on an editable y axis, or any cell while z is editable. An empty selection returns
// false at once.
bool SelectionHasEditable(const CSheet& s)
{
    const TSel& sel = s.sel;
    if (sel.count == 0)
        return false;
    // Because editable sits in the loop condition, a non-editable axis makes its loop run zero
    // times.
    for (int c = 0; c < s.x.count && s.x.editable; ++c)
        if (sel.colMarks[std::size_t(c)] & MarkSelected)
            return true;
    for (int r = 0; r < s.y.count && s.y.editable; ++r)
        if (sel.rowMarks[std::size_t(r)] & MarkSelected)
            return true;
    if (s.z.editable)
        for (int r = 0; r < s.y.count; ++r)
            for (int c = 0; c < s.x.count; ++c)
                if (sel.cellMarks[std::size_t(cellIndex(c, r))] & MarkSelected)
                    return true;
    return false;
}

// Lays out the whole frame from the model: margins, the button row height, the table, then every
// button slot. d is the left edge of the clipboard group. For example, with width 800, a = 2 and u
// = 3, reserved is 225 + 126 + 123 = 474, so d = 800 - 474 - 27 = 299.
void BuildFrame(const TabModel& m, TabView& v)
{
    // The buttons are built only when drawing is not suppressed. The width is still reserved
    // whenever OptionButtonBar is set.
    const bool buttonBar = (m.options & OptionButtonBar) && !(m.options & OptionNoButtonBarDrawing);
    const int a = allowedViews(m);
    const int u = slicingButtons(m);
    const int reserved =
        (m.options & OptionButtonBar) ? u * SliceButtonPitch + a * ViewButtonPitch + ClipboardAndStepWidth : 0;
    const int d = v.width - reserved - BarRightMargin;
    v.leftMargin = 10;
    v.rightMargin = BarRightMargin;
    v.bottomMargin = 27;
    int b = 5;
    // With two or more sheets, the visible tabs share the top strip with the bar. If their total
    // width plus 2 exceeds d - 10, the button row drops to y 25 below the tabs. For example, tabs
    // totalling 350 with d = 299 give 352 > 289, so b = 25.
    if (m.sheetCount >= 2) {
        int tabs = 0;
        for (int i = 0; i < m.sheetCount; ++i)
            tabs += m.sheets[std::size_t(i)].hidden ? 0 : m.sheets[std::size_t(i)].tabWidth;
        b = tabs + 2 > d - 10 ? 25 : 5;
    }
    v.buttonRow = b;
    // The bar takes 31 pixels below the button row, and tabs or a single caption take 20. With
    // neither, the top margin is 10.
    if (m.options & OptionButtonBar)
        v.topMargin = b + 31;
    else if (m.sheetCount >= 2 || (m.sheetCount == 1 && (m.options & OptionSingleCaption)))
        v.topMargin = b + 20;
    else
        v.topMargin = 10;
    // The table is laid out only after the margins are set. The add and remove column buttons
    // below read v.table, and so does ApplyView.
    LayoutTable(m, v);

    // Every slot is reset and given the control colour, so a button from an earlier layout does
    // not linger after its option is cleared.
    for (TButton& button : v.buttons) {
        button = TButton{};
        button.backColor = v.colours.control;
    }
    // buttonCount stays 0 unless one of the three groups below is built; each group sets it to
    // ButtonSlots.
    v.buttonCount = 0;
    if (buttonBar && m.sheet) {
        const CSheet& s = *m.sheet;
        v.buttonCount = ButtonSlots;
        auto& bt = v.buttons;
        // The clipboard buttons are 24 pixels square at 30-pixel steps from d. The + and - buttons
        // share a 12-pixel column at d + 100: + takes the top half and - starts at b + 13.
        place(bt[CmdCopy], d, b, d + 24, b + 24);
        bt[CmdCopy].icon = "CLBRD_COPY";
        bt[CmdCopy].hint = "###Copy##Kopieren##Kopírovat";
        place(bt[CmdCopyTable], d + 30, b, d + 54, b + 24);
        bt[CmdCopyTable].icon = "CLBRD_COPYSHEET";
        bt[CmdCopyTable].hint = "###Copy table##Tabelle kopieren##Kopírovat tabulku";
        place(bt[CmdPaste], d + 60, b, d + 84, b + 24);
        bt[CmdPaste].icon = "CLBRD_PAST";
        bt[CmdPaste].hint = "###Paste##Einfügen##Vložit";
        place(bt[CmdIncrement], d + 100, b, d + 112, b + 12);
        bt[CmdIncrement].caption = "+";
        bt[CmdIncrement].hint = "###Increment selection or actual value##Auswahl oder Istwert erhöhen##Zvětšit hodnotu "
                                   "vybraných buňek nebo aktuální hodnotu";
        place(bt[CmdDecrement], d + 100, b + 13, d + 112, b + 24);
        bt[CmdDecrement].caption = "-";
        bt[CmdDecrement].hint = "###Decrement selection or actual value##Auswahl oder Istwert verringern##Zmenšit hodnotu "
                                   "vybraných buňek nebo aktuální hodnotu";
        // The loop covers every command index from CmdCopy to CmdDecrement. ButtonDrawDisabled
        // makes painting draw them even when their state would hide them; UpdateButtonStates sets
        // those states later.
        for (int i = CmdCopy; i <= CmdDecrement; ++i)
            bt[std::size_t(i)].flags = ButtonDrawDisabled;
        if (u > 0) {
            // The slicing buttons start just after the clipboard group. They are 70 by 18 pixels,
            // lower than the 24-pixel buttons by 6.
            int slot = d + ClipboardAndStepWidth + ButtonGap;
            const std::string xTitle = pick(s.x.title), yTitle = pick(s.y.title);
            // The lambda advances slot by reference. Buttons therefore pack left to right in call
            // order, and an absent "only" button leaves no hole.
            const auto slicing = [&](int index, std::string caption, const char* hint) {
                TButton& button = bt[std::size_t(index)];
                place(button, slot, b + 6, slot + SliceButtonPitch - ButtonGap, b + 24);
                button.caption = std::move(caption);
                button.hint = hint;
                button.flags = ButtonToggle;
                button.state = ButtonShown;
                slot += SliceButtonPitch;
            };
            const char* onlyHint = "###Use only this parameter for table definition##Verwenden Sie nur diese Parameter für "
                                   "Tabellendefinition##Použít pouze tento parametr pro definici tabluky";
            // The only-X button is added when the y axis offers the user a choice. It shows
            // pressed when y is sliced and x is not.
            if (s.y.sliceMode == SliceMode::UserChoice)
                slicing(CmdOnlyX, pick(OnlyText) + " " + xTitle, onlyHint);
            if (s.x.sliceMode == SliceMode::UserChoice)
                slicing(CmdOnlyY, pick(OnlyText) + " " + yTitle, onlyHint);
            // The both button is added whenever any sheet needs slicing buttons. It shows pressed
            // when neither axis is sliced.
            slicing(CmdBoth, xTitle + " " + pick(AndText) + " " + yTitle,
                    "###Use both dimensions for table definition##Benutzen Sie beide Dimensionen für die "
                    "Tabellendefinition##Použít oba rozměry pro definici tabluky");
            bt[CmdOnlyX].down = s.y.sliced && !s.x.sliced;
            bt[CmdOnlyY].down = s.x.sliced && !s.y.sliced;
            bt[CmdBoth].down = !s.x.sliced && !s.y.sliced;
        }
        // The view switch is built only for two or three allowed views. The start x puts the last
        // button's right edge on width - 27. For example, width 800 and a = 2 give x = 652, with
        // buttons at 652–710 and 715–773.
        if (a > 1) {
            const char* icons[] = {"BTTAB", "BT2D", "BT3D"};
            const char* hints[] = {"###View as table##Als Tabelle anzeigen##Zobrazit jako tabulku",
                                   "###View as graph 2D##Als 2D Graph anzeigen##Zobrazit jako 2D graf",
                                   "###View as graph 3D##Als 3D Graph anzeigen##Zobrazit jako 3D graf"};
            int x = v.width - BarRightMargin - a * ViewButtonPitch + ButtonGap;
            for (int k = 0; k < 3; ++k) {
                // The option for view k is the table option bit shifted by k, and the view value
                // is 1 << k. Skipped views leave no gap.
                if (!(m.options & (OptionTableView << k)))
                    continue;
                TButton& button = bt[std::size_t(CmdViewTable + k)];
                place(button, x, b, x + ViewButtonPitch - ButtonGap, b + 24);
                button.icon = icons[k];
                button.hint = hints[k];
                button.flags = ButtonToggle;
                button.state = ButtonShown;
                button.down = m.requestedView == (1 << k);
                x += ViewButtonPitch;
            }
        }
    }
    // The 3D presets, shown only while the 3D graph is requested; ApplyView places them.
    if (m.sheet && (m.options & OptionGraph3DView)) {
        // Only the first caption goes through pick; the two ISO captions are shown as they stand.
        const char* captions[] = {"###TOP##TOP##Seshora", "ISO1", "ISO2"};
        const char* hints[] = {"###View graph form top##Ein Blick auf die Tabelle oben##Pohled na graf seshora",
                               "###View graph as ISO1##Ein Blick auf die Tabelle isometrisch##Pohled na graf izometricky",
                               "###View graph as ISO2##Ein Blick auf die Tabelle isometrisch##Pohled na graf izometricky"};
        for (int k = 0; k < 3; ++k) {
            TButton& button = v.buttons[std::size_t(CmdPresetTop + k)];
            button.caption = k == 0 ? pick(captions[k]) : captions[k];
            button.hint = hints[k];
            button.flags = ButtonToggle;
            // The presets get no rectangle here, because ApplyView places them against the graph
            // area. Their state shows them only in the 3D view.
            button.state = ButtonOnlyIn(ViewGraph3D);
        }
        // This also makes the presets paintable when the button bar itself is not built.
        v.buttonCount = ButtonSlots;
    }
    // Add and remove column beside the table.
    if (m.sheet && (m.options & OptionTableView) && m.sheet->x.resizable && !m.sheet->x.sliced) {
        const CSheet& s = *m.sheet;
        const TableGeometry& g = v.table;
        // The add and remove buttons sit 5 pixels right of the visible cells and 8 below the
        // header, 15 pixels square, with remove 20 pixels lower.
        const int x = int(g.cellsLeft + m.visibleCols * g.cellWidth) + 5;
        const int y = g.gridTop + g.headerHeight + 8;
        TButton& add = v.buttons[CmdAddColumn];
        place(add, x, y, x + 15, y + 15);
        add.caption = "+";
        add.hint = "###Add column##Spalte hinzufügen##Přidat sloupec";
        // Add becomes unclickable at maxCount and remove at minCount, so the column count stays
        // within the axis limits.
        add.state = ButtonTableOnly | (s.x.count >= s.x.maxCount ? ButtonUnclickable : 0);
        TButton& remove = v.buttons[CmdRemoveColumn];
        place(remove, x, y + 20, x + 15, y + 35);
        remove.caption = "-";
        remove.hint = "###Remove column##Spalte entfernen##Odstranit sloupec";
        remove.state = ButtonTableOnly | (s.x.count <= s.x.minCount ? ButtonUnclickable : 0);
        v.buttonCount = ButtonSlots;
    }
}

// A requested value of 0 keeps the earlier request and only recomputes the layout. Otherwise the
// request is stored before it is resolved.
void ApplyView(TabModel& m, TabView& v, int requested)
{
    if (requested)
        m.requestedView = requested;
    // This resolves to the first allowed view, trying table, then 2D, then 3D. Past 3D it wraps
    // through the check-grid value to table or 2D, or to 0 when neither is allowed. For example,
    // table requested with only 3D allowed resolves to 3D, and 3D requested with only table
    // allowed resolves to table.
    int bits = m.requestedView;
    if (bits == ViewTable && !(m.options & OptionTableView))
        bits = ViewGraph2D;
    if (bits == ViewGraph2D && !(m.options & OptionGraph2DView))
        bits = ViewGraph3D;
    if (bits == ViewGraph3D && !(m.options & OptionGraph3DView))
        bits = ViewCheckGrid;
    if (bits == ViewCheckGrid)
        bits = (m.options & OptionTableView) ? ViewTable : (m.options & OptionGraph2DView) ? ViewGraph2D : 0;
    // The view buttons follow the requested view, not the resolved bits.
    for (int k = 0; k < 3; ++k)
        v.buttons[std::size_t(CmdViewTable + k)].down = m.requestedView == (1 << k);
    Graph2DState& g = v.graph;
    // By default the graph area fills the control inside the frame margins.
    g.areaLeft = v.leftMargin;
    g.areaTop = v.topMargin;
    g.areaRightMargin = v.rightMargin;
    g.areaBottomMargin = v.bottomMargin;
    if ((m.options & OptionCheckGrid) && (bits == ViewTable || bits == 0) && m.sheet) {
        // With the table, the check grid lies over the cells: from where they start before
        // their half-cell shift, one area wider and higher than the shown cells, with room
        // for its labels. Without it, it fills the control inside the margins.
        if (bits == ViewTable) {
            const TableGeometry& t = v.table;
            // A sliced axis counts as zero shown cells, so the area covers one cell in that
            // direction.
            const int cols = m.sheet->x.sliced ? 0 : t.shownCols, rows = m.sheet->y.sliced ? 0 : t.shownRows;
            g.areaLeft = t.gridLeft + t.rowHeaderWidth + t.gap;
            g.areaTop = t.gridTop + t.headerHeight + t.gap;
            // For example, with width 800, areaLeft 60, 5 columns and cellWidth 50, the right
            // margin is 800 - 60 - 30 - 300 = 410.
            g.areaRightMargin = v.width - g.areaLeft - 30 - int((cols + 1) * t.cellWidth);
            g.areaBottomMargin = v.height - g.areaTop - 18 - int((rows + 1) * t.cellHeight);
        }
        bits |= ViewCheckGrid;
    } else if (bits == ViewTable && m.sheet) {
        // Table view alone: this checks whether a 2D graph fits below or beside the table, and
        // adds it to the bits if so. right and bottom are the cell block's edges plus 5, and each
        // grows by 15 when not all rows or columns are visible.
        const CSheet& s = *m.sheet;
        const TableGeometry& t = v.table;
        const int xCount = s.x.sliced ? 1 : s.x.count, yCount = s.y.sliced ? 1 : s.y.count;
        int right = int(t.cellWidth * xCount + t.cellsLeft + 5);
        if (!s.y.sliced && s.y.count > m.visibleRows)
            right += 15;
        int bottom = int(yCount * t.cellHeight + t.cellsTop + 5);
        if (!s.x.sliced && s.x.count > m.visibleCols)
            bottom += 15;
        const int freeWidth = v.width - right - 27, freeHeight = v.height - bottom - 27;
        // perColumn is the free width per column. perRow is the free height divided by two thirds
        // of the row count, or 1.5 times the free height when y is sliced.
        const int perColumn = s.x.sliced ? freeWidth : freeWidth / std::max(s.x.count, 1);
        const int perRow = s.y.sliced ? int(freeHeight * 1.5) : int(freeHeight / (s.y.count * 2.0 / 3.0));
        // Below the table is tried first. For example, with free height 300 and 6 rows, 300 / 4 =
        // 75, so the graph is not placed below. With free width 700 and 5 columns, 140 > 100, so
        // the graph goes to the right, starting at the top margin.
        if (perRow > 100) {
            g.areaLeft = 10;
            g.areaTop = bottom;
            bits |= ViewGraph2D;
        } else if (perColumn > 100) {
            g.areaLeft = right;
            g.areaTop = v.topMargin;
            bits |= ViewGraph2D;
        }
    }
    // The presets are placed on every call so they follow the graph area. They sit 25 to 41 pixels
    // below its top, with left offsets of 10, 60 and 100.
    constexpr int presetLeft[] = {10, 60, 100}, presetRight[] = {55, 95, 135};
    for (int k = 0; k < 3; ++k)
        place(v.buttons[std::size_t(CmdPresetTop + k)], g.areaLeft + presetLeft[k], g.areaTop + 25,
              g.areaLeft + presetRight[k], g.areaTop + 41);
    // viewBits keeps the resolved view together with any check-grid or 2D overlay bit. The dirty
    // flags are set only when a new view was asked for.
    m.viewBits = bits;
    if (requested)
        m.dirty |= DirtyRelayout | DirtyRepaint;
}

// Recomputes the enabled state of the step, clipboard and preset buttons. Returns true only if any
// button's state, icon or down flag differs from the snapshot taken first. It returns false with
// no sheet or no built buttons.
bool UpdateButtonStates(const TabModel& m, TabView& v, int clipboard)
{
    if (!m.sheet || v.buttonCount == 0)
        return false;
    const CSheet& s = *m.sheet;
    const auto before = v.buttons;
    const bool editable = SelectionHasEditable(s);
    v.selectionHasEditable = editable;
    // The step buttons are enabled for an editable selection, or for a live cell when the sheet
    // has that flag and an active kind above 0.
    const bool live = (s.flags & SheetLiveCell) && s.activeKind > 0;
    const int stepState = editable || live ? ButtonShown : 0;
    v.buttons[CmdIncrement].state = v.buttons[CmdDecrement].state = stepState;
    // The copy and paste buttons wait for a clipboard handler.
    const bool handler = clipboard >= 0;
    // While a cell is being edited, copy depends on the editor's own selection; otherwise it needs
    // at least one selected item.
    const bool copyable = m.edit.editing ? m.edit.hasSelection() : s.sel.count > 0;
    // A clipboard value below 0 disables all three clipboard buttons. Bit 1 allows paste into an
    // editable selection. Bit 2 allows paste whenever any axis is editable, and also switches the
    // paste icon.
    const bool sheetHeld = handler && (clipboard & 2);
    const bool anyEditable = s.x.editable || s.y.editable || s.z.editable;
    v.buttons[CmdCopy].state = handler && copyable ? ButtonShown : 0;
    v.buttons[CmdCopyTable].state = handler ? ButtonShown : 0;
    v.buttons[CmdPaste].state = (handler && (clipboard & 1) && editable) || (sheetHeld && anyEditable) ? ButtonShown : 0;
    v.buttons[CmdPaste].icon = sheetHeld ? "CLBRD_PASTSHEET" : "CLBRD_PAST";
    // A preset shows pressed exactly while the angles equal it.
    const int preset = PresetOf(m.graph.angles);
    for (int k = 0; k < 3; ++k)
        v.buttons[std::size_t(CmdPresetTop + k)].down = preset == k;
    // The comparison covers every slot, not only the ones built this time.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i].state != v.buttons[i].state || before[i].icon != v.buttons[i].icon || before[i].down != v.buttons[i].down)
            return true;
    return false;
}

// Returns the 1-based index of the sheet whose tab is under (x, y), or 0 when there is none. Tabs
// exist only with two or more sheets and only for y from 0 to 19.
int TabAt(const TabModel& m, int x, int y)
{
    if (m.sheetCount < 2 || y < 0 || y > 19)
        return 0;
    // This walks the tabs as tabs() paints them: from x 2, each tab's width plus a 1-pixel gap,
    // with the current tab reaching 2 further right. For example, with widths 60 and 80 and the
    // second tab current, x = 100 gives 62, then 143 + 2 = 145 > 100, so the result is 2.
    int left = 2;
    for (int i = 0; i < m.sheetCount; ++i) {
        const CSheet& s = m.sheets[std::size_t(i)];
        // Hidden sheets are skipped but keep their index, so the result is a sheet index, not a
        // tab position.
        if (s.hidden)
            continue;
        left += s.tabWidth;
        if (left + (i == m.current ? 2 : 0) > x)
            return i + 1;
        left += 1;
    }
    return 0;
}

}  // namespace curveeditor::views
