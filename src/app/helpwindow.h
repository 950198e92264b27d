#pragma once
// The user guide in a window of the program: contents, search and the text, offline, in
// the window's language. The guide is the HTML the build makes from docs/guide.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;

namespace app {

// The folders searched for the guide, first match wins: $TAVRIN_GUIDE_DIR, "guide" beside
// the program (Windows installer and zip), "../share/tavrin/guide" (an installed package)
// and "../../guide" (the build tree, where the programs lie two levels down).
QStringList guideFolders();
// <folder>/<en|de|cs>/index.html of the first folder that has it; empty when none does.
QString guideIndexPath(int language);
// The places of the guide (ids) that explain the control `focused`, the closest first: a
// setting's own section, then its chapter. Empty when nothing fits: the guide then opens
// at its beginning.
QStringList guideAnchorsFor(const QWidget* focused);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads the guide of `language` (unless it is already shown) and scrolls to the first
    // of `anchors` the guide has (ids of chapters or sections; none: the beginning). False
    // when the guide is not found; the window then says where it looked.
    bool showGuide(int language, const QStringList& anchors);
    // The id of the chapter at the top of the text.
    QString currentChapter() const;
    int language() const { return language_; }
    // Finds the next place of `text`, from the beginning again after the last one.
    bool findNext(const QString& text);

private:
    void fillContents();
    void applyLanguage();

    int language_ = -1;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* searchResult_ = nullptr;
    QTextBrowser* text_ = nullptr;
};

// Shows the guide in the help window of `owner` (made on first use) in `language`, at the
// chapter for the focused control.
HelpWindow& showHelp(QWidget& owner, int language, const QWidget* focused);

}  // namespace app
