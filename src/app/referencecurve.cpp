// The reference curve of the curve editor; see referencecurve.h.

#include "app/referencecurve.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

#include "app/mainform.h"
#include "curveeditor/widget/tab.h"
#include "lang/langtext.h"
#include "lang/messagebox.h"
#include "storage/parameterfile.h"
#include "util/pathtext.h"

namespace app {
namespace {

const lang::LangText kMenuTitle = "###&Reference curve##&Referenzkurve##&Referenční křivka";
const lang::LangText kItems[5] = {
    "###&None##&Keine##Ž&ádná",
    "###&Unit (last read from the unit)##&Einheit (zuletzt aus der Einheit gelesen)##&Jednotka (naposledy přečtená z jednotky)",
    "###&File (last loaded or saved)##&Datei (zuletzt geladen oder gespeichert)##&Soubor (naposledy načtený nebo uložený)",
    "###&Other curve (B while A is edited)##&Andere Kurve (B, während A bearbeitet wird)##&Druhá křivka (B při úpravě A)",
    "###&Compare with file...##Mit Datei &vergleichen...##&Porovnat se souborem...",
};
const lang::LangText kNoUnit = "###no settings read from the unit yet##noch keine Einstellungen aus der Einheit "
                               "gelesen##z jednotky zatím nebylo nic přečteno";
const lang::LangText kNoFile = "###no file loaded or saved yet##noch keine Datei geladen oder gespeichert##zatím "
                               "nebyl načten ani uložen žádný soubor";
const lang::LangText kNoCurve = "###the edited curve is not known##die bearbeitete Kurve ist nicht bekannt"
                                "##upravovaná křivka není známa";
const lang::LangText kUnreadable = "###cannot be read##kann nicht gelesen werden##nelze přečíst";
const lang::LangText kUnitName = "###Unit##Einheit##Jednotka";
const lang::LangText kCurveName = "###Curve##Kurve##Křivka";
const lang::LangText kNotReadMessage = "###The file cannot be read as a parameter file; the reference curve stays "
                                       "as it was:##Die Datei kann nicht als Parameterdatei gelesen werden; die "
                                       "Referenzkurve bleibt, wie sie war:##Soubor nelze přečíst jako soubor "
                                       "parametrů; referenční křivka zůstává beze změny:";

QString text(const lang::LangText& t)
{
    // pick() gives the text for the current language as a UTF-8 view. Its size is passed because a
    // string_view need not end in a terminator.
    const std::string_view picked = t.pick();
    return QString::fromUtf8(picked.data(), qsizetype(picked.size()));
}

}  // namespace

ReferenceCurve::ReferenceCurve(TMainForm& form, QMenu& viewMenu) : QObject(&form), form_(form)
{
    viewMenu.addSeparator();
    menu_ = viewMenu.addMenu(text(kMenuTitle));
    menu_->setObjectName(QStringLiteral("MenuReferenceCurve"));
    menu_->setToolTipsVisible(true);
    auto* group = new QActionGroup(this);
    // Item i stands for Choice i, so items_ is indexed by the Choice values None to OwnFile.
    for (int i = 0; i < 5; ++i) {
        items_[i] = menu_->addAction(QString());
        items_[i]->setObjectName(QStringLiteral("MenuReferenceCurve%1").arg(i));
        items_[i]->setCheckable(true);
        group->addAction(items_[i]);
        // The file item opens a file dialog instead of choosing directly. The group checks it when
        // triggered, and refreshMenu puts the check back if no file is taken.
        if (i == OwnFile)
            connect(items_[i], &QAction::triggered, this, &ReferenceCurve::askForFile);
        else
            connect(items_[i], &QAction::triggered, this, [this, i] { choose(i); });
    }
    // Texts in the language of the moment, availability as it is now.
    connect(&viewMenu, &QMenu::aboutToShow, this, &ReferenceCurve::refreshMenu);
    connect(menu_, &QMenu::aboutToShow, this, &ReferenceCurve::refreshMenu);
    refreshMenu();
}

int ReferenceCurve::choice() const
{
    // A stored value outside 0..4 counts as None; for example, 7 gives None.
    const int c = form_.settings.referenceCurve;
    return c >= None && c <= OwnFile ? c : None;
}

void ReferenceCurve::choose(int choice)
{
    // The choice is stored and saved first, so the menu and the editor, refreshed next, both read
    // the new choice.
    form_.settings.referenceCurve = choice;
    form_.saveSettings();
    refreshMenu();
    refresh();
}

bool ReferenceCurve::loadOwnFile(const QString& path, bool tell)
{
    params::ParameterSet set;
    params::applyPresetDefaults(set);  // a set of its own: over the defaults, as the command line loads
    const storage::ReadResult read = storage::loadParameterSet(util::pathFromText(path.toStdString()), set, false);
    // On failure, ownSet_ and ownPath_ keep their previous file; only a message, shown when tell
    // is set, reports it.
    if (!read.accepted()) {
        if (tell)
            lang::showError(text(kNotReadMessage).toStdString() + "\n" + path.toStdString());
        return false;
    }
    ownSet_ = set;
    ownPath_ = path;
    return true;
}

bool ReferenceCurve::compareWithFile(const QString& path)
{
    // An empty path or an unreadable file changes nothing but the menu, whose checks go back to
    // the stored choice.
    if (path.isEmpty() || !loadOwnFile(path, true)) {
        refreshMenu();
        return false;
    }
    // The path is stored before choose, which saves the settings, so it is remembered together
    // with the choice.
    form_.settings.referenceFile = path.toStdString();
    choose(OwnFile);
    return true;
}

void ReferenceCurve::askForFile()
{
    const QString start = form_.settings.referenceFile.empty() ? form_.dialogStart()
                                                               : QString::fromStdString(form_.settings.referenceFile);
    // Without a fileDialog hook, the path is empty and this behaves as a cancel.
    const QString path = form_.hooks.fileDialog ? form_.hooks.fileDialog(false, start) : QString();
    if (path.isEmpty())
        refreshMenu();  // cancelled: the check goes back where it was
    else
        compareWithFile(path);
}

QString ReferenceCurve::unavailableReason(int which)
{
    // With no edited curve (currentCurve below 0), every choice is unavailable.
    if (form_.state.currentCurve < 0)
        return text(kNoCurve);
    if (which == Unit && !form_.state.unitParametersValid)
        return text(kNoUnit);
    if (which == File && form_.currentFileName.isEmpty())
        return text(kNoFile);
    if (which == OwnFile) {
        const QString path = QString::fromStdString(form_.settings.referenceFile);
        if (path.isEmpty())
            return choice() == OwnFile ? text(kNoFile) : QString();  // the item asks for one
        // The file is read lazily and cached: it is read only when nothing is loaded or the stored
        // path differs from ownPath_. It is read quietly here, so refreshing the menu never shows
        // an error message.
        if ((!ownSet_ || ownPath_ != path) && !loadOwnFile(path, false))
            return QFileInfo(path).fileName() + ": " + text(kUnreadable);
    }
    return {};
}

curveeditor::views::ReferenceCurveView ReferenceCurve::wanted()
{
    curveeditor::views::ReferenceCurveView view;
    const int which = choice();
    const int curve = form_.state.currentCurve;
    // Any non-empty reason leaves the view empty. For OwnFile, an empty reason means ownSet_ holds
    // the stored file, which the default case below relies on.
    if (which == None || !unavailableReason(which).isEmpty())
        return view;
    const params::ParameterSet* set = nullptr;
    int shownCurve = curve;
    switch (which) {
    case Unit:
        set = &form_.state.unitParameters;
        view.name = text(kUnitName).toStdString();
        break;
    case File:
        set = &form_.state.fileParameters;
        view.name = QFileInfo(form_.currentFileName).fileName().toStdString();
        break;
    case OtherCurve:
        set = &form_.state.params;
        // Curves are numbered 0 and 1: while 0 is edited, 1 is shown and named B; while 1 is
        // edited, 0 is shown and named A.
        shownCurve = 1 - curve;
        view.name = text(kCurveName).toStdString() + (shownCurve == 1 ? " B" : " A");
        break;
    default:
        set = &*ownSet_;
        view.name = QFileInfo(ownPath_).fileName().toStdString();
        break;
    }
    // The edited curve's index is read from the chosen set; only OtherCurve reads the other index.
    view.points = curveeditor::CurveOf(*set, shownCurve);
    return view;
}

void ReferenceCurve::refresh()
{
    curveeditor::TTab* editor = form_.curveEditor;
    if (!editor)
        return;
    curveeditor::views::ReferenceCurveView next = wanted();
    // Only the curve sheets compare with a curve.
    if (editor->model.current != form_.state.currentCurve)
        next = {};
    // An empty view clears whatever reference the editor showed before.
    editor->SetReference(std::move(next));
}

void ReferenceCurve::refreshMenu()
{
    menu_->setTitle(text(kMenuTitle));
    const int chosen = choice();
    for (int i = 0; i < 5; ++i) {
        QString label = text(kItems[i]);
        // None is never unavailable. Every other item is checked, and may read its file, each time
        // the menu is refreshed.
        const QString reason = i == None ? QString() : unavailableReason(i);
        // The file name is added only when the stored file can be read.
        if (i == OwnFile && !form_.settings.referenceFile.empty() && reason.isEmpty())
            label += QStringLiteral("  [") + QFileInfo(QString::fromStdString(form_.settings.referenceFile)).fileName() +
                     QStringLiteral("]");
        // "Compare with file..." always opens its dialog; the others say why they cannot be shown.
        const bool usable = reason.isEmpty() || i == OwnFile;
        if (!reason.isEmpty())
            label += QStringLiteral(" (") + reason + QStringLiteral(")");
        items_[i]->setText(label);
        items_[i]->setToolTip(reason);
        // The chosen item stays enabled even when it is unavailable, so its check and reason still
        // show. For example, Unit chosen before anything was read from the unit stays enabled,
        // with its reason.
        items_[i]->setEnabled(usable || i == chosen);
        items_[i]->setChecked(i == chosen);
    }
}

}  // namespace app
