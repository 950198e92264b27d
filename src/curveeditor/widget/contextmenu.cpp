// The popup menu of a right click: rebuilt every time from the sheet, the selection, the
// clipboard, the view and the element under the pointer. Items run numbered commands,
// structural edits or set a view option.

#include <QAction>
#include <QWhatsThis>

#include "curveeditor/clipboardtext.h"
#include "curveeditor/views/frame.h"
#include "curveeditor/views/primitives.h"
#include "curveeditor/widget/tab.h"
#include "lang/langtext.h"

namespace curveeditor {
namespace {

// Turns a "###...##...##..." caption into the current language with lang::translated, then into a
// QString with views::qtext.
QString text(std::string_view langText) { return views::qtext(lang::translated(langText)); }

// Puts one space between translated pieces, and only once out already holds text, so the caption
// never starts with a space. For example, {UseOnly, s.x.title} gives the translated "Use only", a
// space, then the translated x title.
QString joined(std::initializer_list<std::string_view> langTexts)
{
    QString out;
    for (std::string_view part : langTexts) {
        if (!out.isEmpty())
            out += ' ';
        out += text(part);
    }
    return out;
}

// Connects triggered to run with the menu as context object, so the connection ends when the menu
// is destroyed. The returned action lets callers such as tick() add a check mark.
QAction* addItem(QMenu& menu, const QString& caption, std::function<void()> run)
{
    QAction* action = menu.addAction(caption);
    QObject::connect(action, &QAction::triggered, &menu, std::move(run));
    return action;
}

// Makes the item checkable, so its check mark shows which option of a group is current.
void tick(QAction* action, bool on)
{
    action->setCheckable(true);
    action->setChecked(on);
}

// Tells whether the whole column (column true) or the whole row at index is selected. It walks the
// other axis and requires MarkSelected on every cell. On a sliced other axis only the slice cell
// is tested. If no cell was tested, as with a count of zero, the result is false.
bool axisElementSelected(const CSheet& s, bool column, int index)
{
    const CAxe& across = column ? s.y : s.x;
    bool any = false;
    for (int k = 0; k < across.count; ++k) {
        if (across.sliced && k != across.sliceIndex)
            continue;
        any = true;
        const int mark = column ? s.sel.MarkAt(index, k) : s.sel.MarkAt(k, index);
        if (!(mark & MarkSelected))
            return false;
    }
    return any;
}

// A sliced axis shows one element only, so it reports zero full columns or rows.
int fullySelected(const CSheet& s, bool columns)
{
    const CAxe& along = columns ? s.x : s.y;
    if (along.sliced)
        return 0;
    int n = 0;
    for (int i = 0; i < along.count; ++i)
        n += axisElementSelected(s, columns, i) ? 1 : 0;
    return n;
}

// Counts the allowed views among table, 2D graph and 3D graph. AddViewItems offers the view switch
// only when this is above one.
int allowedViewCount(int options)
{
    int n = 0;
    for (int option : {OptionTableView, OptionGraph2DView, OptionGraph3DView})
        n += (options & option) ? 1 : 0;
    return n;
}

}  // namespace

// Stores x and y in menuX_ and menuY_ because the insert lambdas read them later, when the item is
// triggered.
QMenu* TTab::BuildMenu(int x, int y)
{
    menu_->clear();
    menuX_ = x;
    menuY_ = y;
    // With no sheet the menu stays empty. ShowMenu may still add its help item.
    if (!model.sheet)
        return menu_;
    QMenu& menu = *menu_;
    const CSheet& s = *model.sheet;
    const bool enabled = s.enabled != 0;
    const bool onTab = views::TabAt(model, x, y) != 0;
    const bool editableSelection = views::SelectionHasEditable(s);
    const bool anyEditable = s.x.editable || s.y.editable || s.z.editable;
    const int clip = ClipboardState();
    const bool sheetHeld = clip & ClipboardSheet;
    const bool inTableHere = !onTab && TableContains(x, y);
    const bool inGraphHere = !onTab && GraphContains(x, y);

    // While a cell editor is open, Copy depends on text selected in the editor; otherwise it
    // depends on selected cells.
    bool copy = model.edit.editing ? model.edit.hasSelection() : s.sel.count > 0;
    // A whole sheet on the clipboard can be pasted wherever any axis is editable. Plain text also
    // needs an editable cell in the selection.
    bool paste = sheetHeld ? anyEditable : (clip & ClipboardText) && editableSelection;
    bool copyTable = copy || inGraphHere;
    // Over a tab, only the whole table can be copied, and only a held sheet can be pasted.
    if (onTab) {
        copy = false;
        copyTable = true;
        paste = sheetHeld && anyEditable;
    }
    const bool copyGraph = inGraphHere;
    // A tab limits only the copy, paste, insert and delete items; a block of the sheet
    // can still be interpolated from there.
    const bool interpolate = editableSelection && s.sel.blockValid;

    // Switchable sheets get an Enable or Disable item first. Its caption is the verb followed by
    // the translated sheet title.
    if (s.flags & SheetSwitchable) {
        const char* verb = enabled ? "###Disable ##Deaktivieren ##Zakázat " : "###Enable ##Aktivieren ##Povolit ";
        addItem(menu, text(verb) + ' ' + text(s.title), [this] { RunCommand(CmdSwitchSheet); });
        menu.addSeparator();
    }
    if (enabled) {
        if (copy)
            addItem(menu, text("###Copy##Kopieren##Kopírovat"), [this] { RunCommand(CmdCopy); });
        if (copyTable)
            addItem(menu, text("###Copy the entire table##Tabelle kopieren##Kopírovat celou tabulku"), [this] { RunCommand(CmdCopyTable); });
        if (copyGraph)
            addItem(menu, text("###Copy graph##Chart kopieren##Kopírovat graf"), [this] { RunCommand(CmdCopyGraph); });
        if (paste)
            addItem(menu, sheetHeld ? text("###Paste table##Tabelle einfügen##Vložit tabulku") : text("###Paste##Einfügen##Vložit"),
                    [this] { RunCommand(CmdPaste); });
        // One separator closes the clipboard group, and only when at least one of its items was
        // added.
        if (copy || copyTable || copyGraph || paste)
            menu.addSeparator();
        if (interpolate) {
            addItem(menu, text("###Interpolate##Interpolieren##Interpolovat"), [this] { RunCommand(CmdInterpolate); });
            menu.addSeparator();
        }
        // Insert and delete items are offered only when the table view is requested and the
        // pointer is not on a tab.
        if (!onTab && (model.requestedView & ViewTable))
            AddInsertDeleteItems(menu, x, y);
    }
    // The autoscroll pair appears only when some axis that is not sliced holds more elements than
    // the table shows. The two items act as a radio pair that writes 1 or 0.
    const bool moreThanShown = (!s.x.sliced && s.x.count > model.shownCols()) || (!s.y.sliced && s.y.count > model.shownRows());
    if (model.autoscroll && inTableHere && (model.options & OptionButtonBar) && moreThanShown) {
        menu.addSeparator();
        // The lambdas capture this pointer by value, so they still write the model's flag after
        // BuildMenu returns.
        int* flag = model.autoscroll;
        tick(addItem(menu, text("###Autoscroll actual position##Autoscroll aktuelle Position##Automaticky posunovat na aktuální polohu"),
                     [flag] { *flag = 1; }),
             *flag != 0);
        tick(addItem(menu, text("###Disable autoscroll##Deaktivieren Autoscroll##Zakázat automatické posunování"), [flag] { *flag = 0; }),
             *flag == 0);
    }
    // 3D items need the 3D view bit and the pointer over the graph.
    if ((model.viewBits & ViewGraph3D) && inGraphHere)
        AddGraph3DItems(menu);
    // The view items always come last, even on a disabled sheet.
    AddViewItems(menu);
    return menu_;
}

void TTab::AddInsertDeleteItems(QMenu& menu, int x, int y)
{
    const CSheet& s = *model.sheet;
    int col = -2, row = -2;
    // HitSections reports which parts of the visible table contain x,y and sets col and row. With
    // no hit, no item is added.
    const int bits = HitSections(view.table.visible, x, y, col, row);
    if (!bits)
        return;
    bool insertColumn = false, insertRow = false;
    // On a cell, insert is offered for its column or row only when that whole column or row is
    // selected.
    if (bits & HitCell) {
        insertColumn = !s.x.sliced && axisElementSelected(s, true, col);
        insertRow = !s.y.sliced && axisElementSelected(s, false, row);
    }
    // A strip under the pointer, or a selection of kind 2 (columns) or kind 4 (rows), also allows
    // inserting. Kind 1 counts fully selected columns and rows for deletion. Kinds 2 and 4 take
    // sel.count.
    insertColumn = insertColumn || (bits & HitColStrip) || s.sel.kind == 2;
    insertRow = insertRow || (bits & HitRowStrip) || s.sel.kind == 4;
    int columns = s.sel.kind == 1 ? fullySelected(s, true) : s.sel.kind == 2 ? s.sel.count : 0;
    int rows = s.sel.kind == 1 ? fullySelected(s, false) : s.sel.kind == 4 ? s.sel.count : 0;
    // On the column strip only columns can be deleted; on the row strip only rows.
    if (bits & HitColStrip)
        rows = 0;
    if (bits & HitRowStrip)
        columns = 0;
    // For example, with 8 of 8 columns selected, no delete-column item is added.
    if (columns == s.x.count)  // all cannot go
        columns = 0;
    if (rows == s.y.count)
        rows = 0;
    // An axis that is not resizable gets neither insert nor delete items.
    if (!s.x.resizable)
        insertColumn = false, columns = 0;
    if (!s.y.resizable)
        insertRow = false, rows = 0;

    // The border nearest the pointer when the menu opened; nothing on a sliced axis.
    const auto insertAt = [this](bool atColumns) {
        CSheet& sheet = *model.sheet;
        const CAxe& axis = atColumns ? sheet.x : sheet.y;
        int c = -2, r = -2;
        if (axis.sliced || !HitSections(view.table.visible, menuX_, menuY_, c, r))
            return;
        const views::TableGeometry& g = view.table;
        const double size = atColumns ? g.cellWidth : g.cellHeight;
        const int offset = atColumns ? menuX_ - g.cellsLeft : menuY_ - g.cellsTop;
        // The half cell rounds to the nearer border. For example, with cellWidth 40, an offset of
        // 70 gives (70+20)/40 = 2.25, so 2; with scrollPos 3 the column goes in at 5.
        const int position = int((offset + size / 2) / size) + axis.scrollPos;
        model.InsertAt(atColumns, position);
        model.dirty |= DirtyFrame | DirtyRepaint;
        Refresh();
    };
    // Deletes the selected columns or rows through the model, then marks the frame and repaint
    // dirty so Refresh redraws them.
    const auto remove = [this](bool atColumns) {
        model.DeleteSelected(atColumns);
        model.dirty |= DirtyFrame | DirtyRepaint;
        Refresh();
    };
    if (insertRow)
        addItem(menu, text("###Insert row here##Einfügen einer Zeile##Vložit řádek (zde)"), [insertAt] { insertAt(false); });
    if (insertColumn)
        addItem(menu, text("###Insert column here##Einfügen hier Spalte##Vložit sloupec (zde)"), [insertAt] { insertAt(true); });
    // With more than one row the caption carries the count, for example "Delete rows (3)".
    if (rows > 0)
        addItem(menu,
                rows == 1 ? text("###Delete row##Klare Zeile##Vymazat řádek")
                          : QStringLiteral("%1 (%2)").arg(text("###Delete rows##Klare Linien##Vymazat řádky")).arg(rows),
                [remove] { remove(false); });
    if (columns > 0)
        addItem(menu,
                columns == 1 ? text("###Delete column##Spalte löschen##Vymazat sloupec")
                             : QStringLiteral("%1 (%2)").arg(text("###Delete columns##Löschen von Spalten##Vymazat sloupce")).arg(columns),
                [remove] { remove(true); });
}

void TTab::AddGraph3DItems(QMenu& menu)
{
    static constexpr const char* presets[] = {"###Top view##Aufsicht##Pohled seshora", "###ISO1 view##ISO1 Ansicht##Pohled ISO1",
                                              "###ISO2 view##ISO2 Ansicht##Pohled ISO2"};
    static constexpr const char* colourModes[] = {
        "###Wire model##Draht-Modell##Drátěný model", "###One color graph##Ein Farb-Kurve##Jednobarevný graf",
        "###Height colors (grain 0)##Höhe Farben (Korn 0)##Výškové barvy (zrno 0)",
        "###Height colors (grain 1)##Höhe Farben (Korn 1)##Výškové barvy (zrno 1)",
        "###Height colors (grain 2)##Höhe Farben (Korn 2)##Výškové barvy (zrno 2)",
        "###Height colors (grain 3)##Höhe Farben (Korn 3)##Výškové barvy (zrno 3)"};
    static constexpr const char* labelModes[] = {"###No values##Keinen Wert##Žádné hodnoty",
                                                 "###Only active value##Nur aktiven Wert##Jen aktivní honota",
                                                 "###Only interresting values##Nur interresanten Werte##Jen zajímavé honoty",
                                                 "###All values##Alle Werte##Všechny honoty"};
    TTabGraph& g = model.graph;
    menu.addSeparator();
    // PresetOf names the preset matching the current angles. If none of the three matches, no
    // preset is checked. The k-th item runs command CmdPresetTop + k.
    const int preset = PresetOf(g.angles);
    for (int k = 0; k < 3; ++k)
        tick(addItem(menu, text(presets[k]), [this, k] { RunCommand(CmdPresetTop + k, 1); }), preset == k);
    // mode is captured by reference to a member of model.graph, so the item writes the live
    // setting. The item's position becomes the mode, and the counts 6 and 4 match the caption
    // arrays.
    const auto modeItems = [&](int& mode, const char* const* captions, int count) {
        menu.addSeparator();
        for (int k = 0; k < count; ++k)
            tick(addItem(menu, text(captions[k]),
                         [this, &mode, k] {
                             mode = k;
                             model.dirty |= DirtyRepaint;
                             Refresh();
                         }),
                 mode == k);
    };
    modeItems(g.colourMode, colourModes, 6);
    modeItems(g.labelMode, labelModes, 4);
}

void TTab::AddViewItems(QMenu& menu)
{
    const CSheet& s = *model.sheet;
    if (allowedViewCount(model.options) > 1) {
        menu.addSeparator();
        // Adds an item only for views the options allow. It is checked when its bits equal
        // requestedView.
        const auto addView = [&](int option, int bits, const char* caption) {
            if (!(model.options & option))
                return;
            QAction* item = addItem(menu, text(caption), [this, bits] {
                ApplyView(bits);
                Refresh();
            });
            tick(item, model.requestedView == bits);
        };
        addView(OptionTableView, ViewTable, "###View as table##Als Tabelle anzeigen##Zbrazit jako tabulku");
        addView(OptionGraph2DView, ViewGraph2D, "###View as graph 2D##Als 2D-Graph anzeigen##Zobrazit jako 2D graf");
        addView(OptionGraph3DView, ViewGraph3D, "###View as graph 3D##Als 3D-Graph anzeigen##Zobrazit jako 3D graf");
    }
    const bool xChoice = s.x.sliceMode == SliceMode::UserChoice, yChoice = s.y.sliceMode == SliceMode::UserChoice;
    // Slice choices appear only on an enabled sheet where no axis is forced to slice and at least
    // one axis offers the choice. Once they appear, the "use both" item is always added.
    if (!s.enabled || s.x.sliceMode == SliceMode::Always || s.y.sliceMode == SliceMode::Always || (!xChoice && !yChoice))
        return;
    menu.addSeparator();
    constexpr const char* UseOnly = "###Use only##Nur##Použij jen";
    // "Use only x" slices y, so it is checked when y is sliced and x is not.
    if (yChoice)
        tick(addItem(menu, joined({UseOnly, s.x.title}), [this] { RunCommand(CmdOnlyX); }), s.y.sliced && !s.x.sliced);
    if (xChoice)
        tick(addItem(menu, joined({UseOnly, s.y.title}), [this] { RunCommand(CmdOnlyY); }), s.x.sliced && !s.y.sliced);
    tick(addItem(menu, joined({"###Use##Verwenden##Použij", s.x.title, "###and##und##a", s.y.title}), [this] { RunCommand(CmdBoth); }),
         !s.x.sliced && !s.y.sliced);
}

void TTab::ShowMenu(QPoint at)
{
    // at is in unzoomed widget units. Multiplying by zoom_ gives widget pixels, so at (100,50)
    // with zoom 1.5 maps from (150,75).
    BuildMenu(at.x(), at.y());
    // The owner's help on the control, as the other controls of its window offer it.
    if (!whatsThis().isEmpty()) {
        if (!menu_->isEmpty())
            menu_->addSeparator();
        const QPoint global = mapToGlobal((QPointF(at) * zoom_).toPoint());
        addItem(*menu_, text("###What's This?##Direkthilfe##Co je toto?"),
                [this, global] { QWhatsThis::showText(global, whatsThis(), this); });
    }
    // An empty menu is never popped up.
    if (!menu_->isEmpty())
        menu_->popup(mapToGlobal((QPointF(at) * zoom_).toPoint()));
}

}  // namespace curveeditor
