// The actions of a step: what a user does in the window and what the world does to the
// unit, the line and the disk.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>

#include <sys/resource.h>

#include "app/controls.h"
#include "app/differencesdialog.h"
#include "app/parameterbinding.h"
#include "curveeditor/widget/tab.h"
#include "driver.h"
#include "link/comcom.h"
#include "link/workflow.h"
#include "storage/parameterfile.h"

namespace chaos {

namespace fs = std::filesystem;

namespace {

// Returns "(unnamed)" for an object without a name, so step reports never show an empty name.
QString name(const QObject* object) { return object->objectName().isEmpty() ? QStringLiteral("(unnamed)") : object->objectName(); }
std::string words(const QString& text) { return text.toStdString(); }

// Looks up a child of the window by its exact object name. The result is null when there is none,
// and every caller tests for that before using it.
template <typename T>
T* find(const QObject& window, const char* objectName)
{
    return window.findChild<T*>(QString::fromLatin1(objectName));
}

// A file-size limit for this process while it lives: writes beyond it fail as on a full disk.
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard limit is copied unchanged from the limit that was
    // in force before.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The saved limit is restored, so the cap lasts only for the scope of the object, for example
    // a single save command.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    // The limit in force before construction, restored by the destructor.
    rlimit old_{};
};

}  // namespace

// Collects the visible, enabled widgets of type T under the client area, leaving out anything
// inside the curve editor, which has its own actions. The order is findChildren's order, so a
// drawn index selects the same widget for the same seed and window.
template <typename T>
std::vector<T*> Driver::usable()
{
    std::vector<T*> found;
    for (T* w : window_->client->findChildren<T*>())
        if (w->isVisible() && w->isEnabled() && !(window_->curveEditor && window_->curveEditor->isAncestorOf(w)))
            found.push_back(w);
    return found;
}

// The weights add up to 119, so "edit a number" and "device command" each run in about 14 of 119
// steps.
void Driver::addActions()
{
    // Binds a member function to this. disturbsLink marks the actions that touch the port or the
    // unit; run stamps lastDisturbance_ around each of them.
    auto add = [this](const char* name, int weight, std::string (Driver::*act)(Draw&), bool disturbsLink = false) {
        actions_.push_back({name, weight, disturbsLink, [this, act](Draw& d) { return (this->*act)(d); }});
    };
    add("edit a number", 14, &Driver::editNumber);
    add("up/down", 8, &Driver::stepUpDown);
    add("choose in a list", 5, &Driver::chooseList);
    add("radio group", 5, &Driver::clickRadio);
    add("check box", 5, &Driver::clickCheckBox);
    add("curve editor: type", 6, &Driver::curveType);
    add("curve editor: drag", 4, &Driver::curveDrag);
    add("curve editor: paste", 3, &Driver::curvePaste);
    add("undo", 4, &Driver::undoRun);
    add("redo", 3, &Driver::redoRun);
    add("undo then redo", 3, &Driver::undoRedoCheck);
    add("device command", 14, &Driver::deviceCommand);
    add("wait for the workflow", 6, &Driver::waitIdle);
    add("open a file", 4, &Driver::openFile);
    add("save a file", 4, &Driver::saveFile);
    add("new set", 1, &Driver::newSet);
    add("monitor log", 4, &Driver::monitorLog);
    add("language", 2, &Driver::language);
    add("zoom", 1, &Driver::zoom);
    add("differences", 3, &Driver::differences);
    add("port menu", 1, &Driver::portMenu, true);
    add("unplug", 3, &Driver::unplug, true);
    add("plug in", 4, &Driver::plug, true);
    add("port map entry", 1, &Driver::removePortEntry, true);
    add("another unit", 2, &Driver::swapUnit, true);
    add("faulty line", 3, &Driver::faultyUnit, true);
    add("unit of another kind", 1, &Driver::otherUnit, true);
    add("settings cannot be written", 1, &Driver::unwritableSettings);
    add("wait", 4, &Driver::wait);
}

// --- user ---

std::string Driver::editNumber(Draw& d)
{
    // Only boxes that the binding treats as value edits and that are not read-only can be chosen.
    std::vector<QLineEdit*> edits;
    for (QLineEdit* e : usable<QLineEdit>())
        if (window_->binding().isValueEdit(e) && !e->isReadOnly())
            edits.push_back(e);
    if (edits.empty())
        return "no edit box to type in";
    QLineEdit* edit = edits[std::size_t(d.below(int(edits.size())))];
    QString text;
    // There are six kinds of text: small, large, grouped, wide-signed, fixed malformed strings
    // (empty, letters, exponent, overflow, padded, comma, hex) and the current value nudged by -3
    // to 3.
    switch (d.below(6)) {
    case 0: text = QString::number(d.between(-50, 300)); break;
    case 1: text = QString::number(d.between(0, 20000)); break;
    case 2: text = app::groupedNumber(d.between(500, 16000)); break;
    case 3: text = QString::number(d.between(-100000, 100000)); break;
    case 4: text = QStringList{"", "abc", "-", "1e3", "99999999999", " 12 ", "1,5", "0x10"}[d.below(8)]; break;
    // A box that does not hold an integer reads as 0 here, so "abc" is replaced by something
    // between -3 and 3.
    default: text = QString::number(edit->text().toInt() + d.between(-3, 3)); break;
    }
    // Focus, text, then both signals, as when Enter is pressed and the box is then left. The
    // report shows what the box holds afterwards, which can differ from the typed text.
    edit->setFocus();
    edit->setText(text);
    Q_EMIT edit->returnPressed();
    Q_EMIT edit->editingFinished();
    return words(name(edit)) + " := \"" + words(text) + "\" (shows \"" + words(edit->text()) + "\")";
}

std::string Driver::stepUpDown(Draw& d)
{
    const std::vector<app::UpDown*> arrows = usable<app::UpDown>();
    if (arrows.empty())
        return "no arrows";
    app::UpDown* arrow = arrows[std::size_t(d.below(int(arrows.size())))];
    // The direction is chosen with even odds and applies to every click; there are 1 to 6 clicks
    // in one direction.
    const int direction = d.chance(50) ? 1 : -1;
    const int clicks = d.between(1, 6);
    for (int i = 0; i < clicks; ++i)
        arrow->stepBy(direction);
    return words(name(arrow)) + (direction > 0 ? " up " : " down ") + std::to_string(clicks) + " times";
}

std::string Driver::chooseList(Draw& d)
{
    const std::vector<QComboBox*> lists = usable<QComboBox>();
    if (lists.empty())
        return "no list";
    QComboBox* list = lists[std::size_t(d.below(int(lists.size())))];
    // An empty list is reported and left untouched, because below(0) has no index to give.
    if (list->count() == 0)
        return words(name(list)) + " is empty";
    const int index = d.below(list->count());
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and activated
    // is the signal that marks a user's choice.
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
    return words(name(list)) + " := " + std::to_string(index);
}

std::string Driver::clickRadio(Draw& d)
{
    const std::vector<app::RadioGroup*> groups = usable<app::RadioGroup>();
    if (groups.empty())
        return "no radio group";
    app::RadioGroup* group = groups[std::size_t(d.below(int(groups.size())))];
    if (group->count() == 0)
        return words(name(group)) + " is empty";
    const int index = d.below(group->count());
    // The button at a drawn index below the group's count is clicked, as a user would click it.
    group->button(index)->click();
    return words(name(group)) + " := " + std::to_string(index);
}

std::string Driver::clickCheckBox(Draw& d)
{
    const std::vector<QCheckBox*> boxes = usable<QCheckBox>();
    if (boxes.empty())
        return "no check box";
    // Program after change is clicked more often than the others: it sets off the quick programming.
    QCheckBox* box = d.chance(30) ? find<QCheckBox>(*window_, "CheckBoxProgHned") : nullptr;
    if (!box || !box->isEnabled())
        box = boxes[std::size_t(d.below(int(boxes.size())))];
    box->click();
    // The report gives the state after the click.
    return words(name(box)) + (box->isChecked() ? " on" : " off");
}

std::string Driver::curveType(Draw& d)
{
    curveeditor::TTab* editor = window_->curveEditor;
    if (!editor || !editor->isVisible())
        return "the curve editor is hidden";
    const auto& g = editor->view.table;
    const int col = d.below(15);
    // Picks the centre of a cell: x = cellsLeft + (col + 0.5) * cellWidth, and likewise for row 0
    // or 1. For example, col 2 with cellsLeft 40 and width 30 gives x 115.
    const QPoint cell(int(g.cellsLeft + (col + 0.5) * g.cellWidth), int(g.cellsTop + (d.below(2) + 0.5) * g.cellHeight));
    // The pointer hovers one pixel below the cell before clicking.
    QTest::mouseMove(editor, cell + QPoint(0, 1));
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, cell);
    const QString text = QString::number(d.between(-10, 90));
    QTest::keyClicks(editor, text);
    // The value is confirmed with Return in 80% of cases; Escape throws it away in the rest.
    QTest::keyClick(editor, d.chance(80) ? Qt::Key_Return : Qt::Key_Escape);
    return "cell " + std::to_string(col) + " := " + words(text);
}

std::string Driver::curveDrag(Draw& d)
{
    curveeditor::TTab* editor = window_->curveEditor;
    if (!editor || !editor->isVisible())
        return "the curve editor is hidden";
    const QPoint from(d.below(editor->width()), d.below(editor->height()));
    QPoint to(d.below(editor->width()), d.below(editor->height()));
    QTest::mouseMove(editor, from);
    QTest::mousePress(editor, Qt::LeftButton, Qt::NoModifier, from);
    // Four moves at quarter steps lead to the end point. For example, from (0,0) to (100,40) the
    // moves are (25,10), (50,20), (75,30) and (100,40).
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(editor, from + (to - from) * i / 4);
    QTest::mouseRelease(editor, Qt::LeftButton, Qt::NoModifier, to);
    return "from (" + std::to_string(from.x()) + "," + std::to_string(from.y()) + ") to (" + std::to_string(to.x()) +
           "," + std::to_string(to.y()) + ")";
}

std::string Driver::curvePaste(Draw& d)
{
    curveeditor::TTab* editor = window_->curveEditor;
    if (!editor || !editor->isVisible())
        return "the curve editor is hidden";
    QString table;
    const int rows = d.between(1, 3), cols = d.between(1, 16);
    // A separate generator seeded from the draw, so the same seed gives the same table.
    std::mt19937_64 cells(d.raw());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // One cell in ten is the non-numeric "x", one in ten is in -10000 to 9999, and the
            // rest are in 0 to 19999. A number uses a second value from the generator.
            const int kind = int(cells() % 10);
            table += kind == 0 ? QStringLiteral("x") : QString::number(int(cells() % 20000) - (kind == 1 ? 10000 : 0));
            table += c + 1 < cols ? QStringLiteral("\t") : QString();
        }
        table += QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(table);
    const auto& g = editor->view.table;
    // The paste always lands in the first row, at a random column.
    const QPoint cell(int(g.cellsLeft + (d.below(15) + 0.5) * g.cellWidth), int(g.cellsTop + 0.5 * g.cellHeight));
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, cell);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    return std::to_string(rows) + " x " + std::to_string(cols) + " table";
}

std::string Driver::undoRun(Draw& d)
{
    // One run in ten asks for 150 to 260 undos, enough to reach the oldest step.
    const int count = d.chance(10) ? d.between(150, 260) : d.between(1, 8);
    int done = 0;
    for (int i = 0; i < count; ++i) {
        const bool could = window_->binding().canUndo();
        const params::ParameterSet before = window_->state.params;
        window_->binding().undo();
        ++checked_["4 undo stops at the oldest step"];
        // An undo when canUndo was false must leave the set's bytes as they were.
        if (!could && window_->state.params.bytes != before.bytes)
            violation("4 undo stops at the oldest step", "an undo past the oldest step changed the set");
        done += could;
    }
    // More than 199 successful undos in one run is counted as the same violation.
    if (done > 199)
        violation("4 undo stops at the oldest step", std::to_string(done) + " undos in a row");
    return std::to_string(count) + " times, " + std::to_string(done) + " possible";
}

std::string Driver::redoRun(Draw& d)
{
    const int count = d.between(1, 8);
    int done = 0;
    for (int i = 0; i < count; ++i) {
        // Counts how many redos were possible; redo is called even when it was not.
        done += window_->binding().canRedo();
        window_->binding().redo();
    }
    return std::to_string(count) + " times, " + std::to_string(done) + " possible";
}

std::string Driver::undoRedoCheck(Draw&)
{
    if (!window_->binding().canUndo())
        return "nothing to undo";
    // Only runs when there is something to undo. The whole set is compared after an undo followed
    // by a redo.
    const params::ParameterSet before = window_->state.params;
    window_->binding().undo();
    window_->binding().redo();
    ++checked_["4 undo then redo gives the set back"];
    const std::string diff = differing(before, window_->state.params.bytes, allBut({}), "after", "before");
    if (!diff.empty())
        violation("4 undo then redo gives the set back", "the set after undo and redo differs from the one before: " + diff);
    return "done";
}

std::string Driver::deviceCommand(Draw& d)
{
    // MenuProgram appears twice, so it is drawn 2 times in 8.
    static const char* const kCommands[] = {"MenuRead", "MenuVerify", "MenuProgram", "MenuProgram", "MenuReset",
                                            "ButtonRead", "ButtonVerify", "ButtonProgram"};
    const char* command = kCommands[d.below(8)];
    if (std::string_view(command) == "MenuReset")
        lastDisturbance_ = sim::monotonicSeconds();  // the unit starts again
    // A QAction with the name is tried first, then a push button with the same name.
    if (QAction* action = find<QAction>(*window_, command)) {
        if (!action->isEnabled())
            return std::string(command) + " (disabled)";
        action->trigger();
    } else if (QPushButton* button = find<QPushButton>(*window_, command)) {
        if (!button->isEnabled())
            return std::string(command) + " (disabled)";
        button->click();
    } else {
        return std::string(command) + " not found";
    }
    return command;
}

std::string Driver::waitIdle(Draw&)
{
    // Polls every 20 ms for up to 8 s.
    const bool rested = waitUntil([&] { return !window_->workflow->busy(); }, 8000);
    return rested ? "the workflow is idle" : "still busy after 8 s";
}

std::string Driver::openFile(Draw& d)
{
    fs::path file;
    std::string kind;
    // Five sources, each drawn one time in five.
    switch (d.below(5)) {
    case 0: {  // one the run wrote
        std::vector<fs::path> saved;
        for (const auto& entry : fs::directory_iterator(outDir_))
            if (entry.path().extension() == ".ign")
                saved.push_back(entry.path());
        // Sorted so the pick depends on the seed rather than on directory order.
        std::sort(saved.begin(), saved.end());
        if (saved.empty())
            return "no saved file yet";
        file = saved[std::size_t(d.below(int(saved.size())))];
        kind = "saved";
        break;
    }
    case 1: {  // older generations and the odd ones of the tests
        std::vector<fs::path> given;
        for (const auto& entry : fs::directory_iterator(inDir_))
            if (entry.path().filename().string().rfind("damaged", 0) != 0 && entry.path().filename().string().rfind("random", 0) != 0)
                given.push_back(entry.path());
        std::sort(given.begin(), given.end());
        if (given.empty())
            return "no file";
        file = given[std::size_t(d.below(int(given.size())))];
        kind = "given";
        break;
    }
    case 2: {  // a valid file of a random set
        params::ParameterSet set;
        std::mt19937_64 bytes(d.raw());
        for (auto& b : set.bytes)
            b = std::uint8_t(bytes() % 256);
        // Random bytes, normalised so that the file is valid.
        params::normalize(set);
        file = inDir_ / "random.ign";
        storage::writeParameterFile(file, set);
        kind = "random valid";
        break;
    }
    case 3: {  // a damaged copy of a valid file: cut short, bytes changed or garbage
        params::ParameterSet set;
        params::applyPresetDefaults(set);
        std::string text = storage::formatParameterFile(set);
        std::mt19937_64 bytes(d.raw());
        switch (bytes() % 3) {
        // Truncated to a random shorter length, possibly zero.
        case 0: text.resize(bytes() % text.size()); break;
        case 1:
            for (int i = 0; i < 20; ++i)
                text[bytes() % text.size()] = char(bytes() % 256);
            break;
        default:
            // Replaced by 0 to 2999 random bytes, which can mean an empty file.
            text.assign(bytes() % 3000, '\0');
            for (char& c : text)
                c = char(bytes() % 256);
        }
        file = inDir_ / "damaged.ign";
        std::ofstream(file, std::ios::binary) << text;
        kind = "damaged";
        break;
    }
    default:
        // missing.ign is never written, so opening it has to fail.
        file = inDir_ / "missing.ign";
        kind = "missing";
    }
    // The file-dialog hook returns nextFile_, so MenuOpen opens this path.
    nextFile_ = QString::fromStdString(file.string());
    if (QAction* open = find<QAction>(*window_, "MenuOpen"))
        open->trigger();
    return kind + " " + file.filename().string();
}

std::string Driver::saveFile(Draw& d)
{
    // Four fixed names, so saves overwrite each other and openFile's saved case finds them.
    const fs::path file = outDir_ / ("saved" + std::to_string(d.below(4)) + ".ign");
    nextFile_ = QString::fromStdString(file.string());
    QAction* save = find<QAction>(*window_, "MenuSave");
    if (!save)
        return "no save command";
    if (d.chance(20)) {
        // A full disk: writes beyond 200 bytes fail while the command runs.
        FileSizeLimit full(200);
        save->trigger();
        return file.filename().string() + " on a full disk";
    }
    save->trigger();
    return file.filename().string();
}

std::string Driver::newSet(Draw&)
{
    if (QAction* action = find<QAction>(*window_, "MenuNew"))
        action->trigger();
    // The reply to the defaults question comes from answer_, drawn in run.
    return answer_ == 0 ? "(defaults: yes)" : "(defaults: no/cancel)";
}

std::string Driver::monitorLog(Draw& d)
{
    // Index 0 to 3 selects SpeedButtonPlay1 to SpeedButtonPlay4.
    const int button = d.below(4);  // record, play, pause, stop
    QToolButton* tool = find<QToolButton>(*window_, ("SpeedButtonPlay" + std::to_string(button + 1)).c_str());
    if (!tool)
        return "no player button";
    fs::path file = logsDir_ / ("log" + std::to_string(d.below(3)) + ".tlg");
    // Play chooses an existing .tlg if there is one; otherwise it keeps the log0 to log2 name.
    if (button == 1) {
        std::vector<fs::path> logs;
        for (const auto& entry : fs::directory_iterator(logsDir_))
            if (entry.path().extension() == ".tlg")
                logs.push_back(entry.path());
        std::sort(logs.begin(), logs.end());
        if (!logs.empty())
            file = logs[std::size_t(d.below(int(logs.size())))];
    }
    // Set before the click, because the log-file dialog hook returns it.
    nextFile_ = QString::fromStdString(file.string());
    static const char* const kNames[] = {"record", "play", "pause", "stop"};
    if (!tool->isEnabled())
        return std::string(kNames[button]) + " (disabled)";
    tool->click();
    return std::string(kNames[button]) + (button <= 1 ? " " + file.filename().string() : std::string());
}

std::string Driver::language(Draw& d)
{
    static const char* const kItems[] = {"MenuEnglish", "MenuGerman", "MenuCzech"};
    const char* item = kItems[d.below(3)];
    if (QAction* action = find<QAction>(*window_, item))
        action->trigger();
    return item;
}

std::string Driver::zoom(Draw& d)
{
    // Includes 0 as well as the usual percentages.
    static const int kZoom[] = {0, 75, 100, 125, 150};
    const int percent = kZoom[d.below(5)];
    window_->setZoom(percent);
    return std::to_string(percent) + " %";
}

std::string Driver::differences(Draw& d)
{
    app::TFormDifferences* form = window_->differencesForm;
    // Draws 0 to open, 1 to close, and 2 or 3 to take values, so taking happens half the time.
    switch (d.below(4)) {
    case 0:
        if (QAction* action = find<QAction>(*window_, "MenuDifferences"))
            action->trigger();
        return "open the list";
    case 1:
        if (form && form->isVisible()) {
            form->close();
            return "close the list";
        }
        return "the list is not open";
    default: {
        if (!form || !form->isVisible())
            return "the list is not open";
        QTreeWidget* tree = form->tree();
        // Half the time, when rows exist, one row is taken; otherwise all rows are taken.
        if (d.chance(50) && tree->topLevelItemCount() > 0) {
            QTreeWidgetItem* item = tree->topLevelItem(d.below(tree->topLevelItemCount()));
            tree->setCurrentItem(item);
            // Taking rebuilds the list: the item is gone after the click.
            const std::string setting = words(item->text(0));
            if (form->takeOneButton()->isEnabled()) {
                form->takeOneButton()->click();
                return "take the unit's value of " + setting;
            }
            return "take one (disabled)";
        }
        if (form->takeAllButton()->isEnabled()) {
            form->takeAllButton()->click();
            return "take all the unit's values";
        }
        return "take all (disabled)";
    }
    }
}

std::string Driver::portMenu(Draw& d)
{
    // Off, automatic or COM5 (the unit's port).
    const int choice = d.below(4);
    // Draw 0 gives -1 (off), 1 gives 5, and 2 or 3 give 0 (automatic), so automatic comes up half
    // the time.
    const int setting = choice == 0 ? -1 : choice == 1 ? 5 : 0;
    window_->MenuCom1Click(setting);
    return setting < 0 ? "off" : setting == 0 ? "automatic" : "COM5";
}

// --- world ---

std::string Driver::unplug(Draw& d)
{
    // A hard stop is drawn in 40% of cases.
    const bool hard = d.chance(40);
    if (!unit_->running())
        return "no unit plugged in";
    unit_->stop(hard);
    return hard ? "pulled (the port entry dangles)" : "unplugged";
}

std::string Driver::plug(Draw& d)
{
    // With a unit running, half the time nothing happens; otherwise the unit is started again with
    // the plain settings.
    if (unit_->running() && d.chance(50))
        return "already plugged in";
    UnitConfig config = plainUnit();
    startUnit(config);
    return config.words();
}

std::string Driver::removePortEntry(Draw&)
{
    std::error_code ec;
    const fs::path entry = unit_->portEntry();
    // Only a symbolic link is removed and then recreated with its old target after 400 ms of
    // events. Errors go into ec and do not end the step.
    if (fs::is_symlink(entry, ec)) {
        const fs::path target = fs::read_symlink(entry, ec);
        fs::remove(entry, ec);
        settle(400);
        fs::create_symlink(target, entry, ec);
        return "COM5 left the port map for 0.4 s";
    }
    return "no COM5 entry";
}

std::string Driver::swapUnit(Draw& d)
{
    // Another unit with its own settings in its memory.
    unit_->stop(false);
    // The state is read after the soft stop. If there is none, the unit simply starts again.
    std::optional<sim::UnitState> state = unit_->state();
    if (state) {
        params::ParameterSet set;
        std::mt19937_64 bytes(d.raw());
        for (auto& b : set.bytes)
            b = std::uint8_t(bytes() % 256);
        params::normalize(set);
        // NoReading is cleared so the new unit can still be read.
        set[params::idx::NoReading] = 0;
        state->memory = set.bytes;
        sim::writeUnitState(unit_->stateFile(), *state);
    }
    startUnit(plainUnit());
    return "a unit with other settings";
}

std::string Driver::faultyUnit(Draw& d)
{
    UnitConfig config = plainUnit();
    // Only one of six faults is set per start.
    switch (d.below(6)) {
    case 0: config.dropEvery = d.between(2, 9); break;
    case 1: config.corruptEvery = d.between(2, 9); break;
    case 2: config.corruptRequests = d.between(2, 9); break;
    case 3: config.delayMs = d.between(100, 600); break;
    case 4: config.latencyMs = d.between(1, 40); break;
    default: config.garbage = true;
    }
    startUnit(config);
    return config.words();
}

std::string Driver::otherUnit(Draw& d)
{
    UnitConfig config = plainUnit();
    switch (d.below(4)) {
    case 0: {
        static const char* const kProtocols[] = {"WCOM", "WCOMS", "IGN50", "IGN100", "IGN150", "IGN300"};
        config.protocol = kProtocols[d.below(6)];
        // IGN300 always uses 115200; the others use 57600 or 115200 with even odds.
        config.baud = config.protocol == "IGN300" ? 115200 : d.chance(50) ? 57600 : 115200;
        break;
    }
    case 1: config.identity = 108; break;
    case 2: config.variant = 1; break;
    default: config.noRead = true;
    }
    startUnit(config);
    return config.words();
}

std::string Driver::unwritableSettings(Draw& d)
{
    // As root a folder's permissions stop nothing: a file-size limit of 0 makes every
    // write of the program fail while an edit and its settings save run.
    FileSizeLimit none(0);
    return "while an edit: " + editNumber(d);
}

std::string Driver::wait(Draw& d)
{
    // Events run for 100 to 3000 ms without any action.
    const int ms = d.between(100, 3000);
    settle(ms);
    return std::to_string(ms) + " ms";
}

}  // namespace chaos
