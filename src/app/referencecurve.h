#pragma once
// The curve editor's reference curve: the View menu's "Reference curve" submenu (none,
// the unit's set, the file's set, the other curve, or any parameter file), remembered in
// the settings, and the chosen curve handed to the editor's views on every tick. The
// reference is only shown: it never changes the edited set, the undo history or the
// congruence message.

#include <QObject>
#include <QString>
#include <optional>

#include "curveeditor/views/viewstate.h"
#include "params/parameterset.h"

class QAction;
class QMenu;

namespace app {

class TMainForm;

class ReferenceCurve : public QObject {
    Q_OBJECT
public:
    enum Choice : int { None = 0, Unit = 1, File = 2, OtherCurve = 3, OwnFile = 4 };

    // Adds the submenu to `viewMenu`.
    ReferenceCurve(TMainForm& form, QMenu& viewMenu);

    // Makes `choice` the reference and remembers it.
    void choose(int choice);
    // Reads `path` with the parameter-file reader (not into the editor) and makes it the
    // reference; false (and the reference unchanged) with a message when it cannot be read.
    bool compareWithFile(const QString& path);
    // Asks for a file, then as compareWithFile.
    void askForFile();

    // What the editor is to show now: the chosen curve for the edited one, or none when
    // it is not available.
    curveeditor::views::ReferenceCurveView wanted();
    // Hands it to the editor when it changed (called on every tick).
    void refresh();

    int choice() const;
    QMenu* menu() const { return menu_; }
    // Why a choice cannot be shown now; empty when it can.
    QString unavailableReason(int choice);
    // The submenu's texts in the window's language, each item enabled as it can be shown.
    void refreshMenu();

private:
    bool loadOwnFile(const QString& path, bool tell);

    TMainForm& form_;
    QMenu* menu_ = nullptr;
    QAction* items_[5] = {};
    std::optional<params::ParameterSet> ownSet_;
    QString ownPath_;  // the file ownSet_ was read from
};

}  // namespace app
