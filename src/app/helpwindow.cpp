// The help window: the guide's HTML in a text browser, its chapters and sections as a
// contents tree, and a search field that finds the next place of a word.

#include "app/helpwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <array>

#include "lang/langtext.h"

namespace app {
namespace {

QString text(const char* threeLanguages, int language)
{
    return QString::fromStdString(lang::translated(threeLanguages, language));
}

const char* languageFolder(int language)
{
    static constexpr std::array<const char*, 3> folders{"en", "de", "cs"};
    // Any language outside 0 to 2 falls back to the first folder, so -1 or 5 both give "en".
    return folders[std::size_t(language >= 0 && language < 3 ? language : 0)];
}

// Where the window's parts are explained, by the name of the part (the control itself or
// a group around it).
struct PartChapter {
    const char* part;
    const char* chapter;
};
// guideAnchorsFor compares each name here with the object names on the way up from the focused
// widget, so the closest ancestor listed here gives the chapter.
constexpr std::array<PartChapter, 6> kPartChapters{{
    {"CurveEditor", "curve-editor"},
    {"RadioGroupAB", "curve-editor"},
    {"GroupBoxPlayer", "logs"},
    {"GroupBoxToolBar", "main-window"},
    {"FormDifferences", "differences"},
    {"StatusBar1", "main-window"},
}};

// A heading of the guide: its level (2 chapter, 3 section), title and id.
struct Heading {
    int level;
    QString title;
    QString id;
    // Kept so that currentChapter can measure where the heading lies in the laid-out document.
    QTextBlock block;
};

// Walks the document's blocks in order and keeps only level 2 and 3 headings that carry an anchor
// name; a heading without one is dropped, so it shows neither in the contents tree nor as a place
// to scroll to.
QList<Heading> headings(const QTextDocument& document)
{
    QList<Heading> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 2 || level > 3)
            continue;
        QString id;
        // Stops at the first fragment with an anchor; when a block has several names, the first
        // one becomes the id.
        for (auto it = block.begin(); !it.atEnd() && id.isEmpty(); ++it)
            if (!it.fragment().charFormat().anchorNames().isEmpty())
                id = it.fragment().charFormat().anchorNames().front();
        if (!id.isEmpty())
            found.append({level, block.text().trimmed(), id, block});
    }
    return found;
}

}  // namespace

// A non-empty TAVRIN_GUIDE_DIR comes first, then the three places relative to the program's
// folder; cleanPath folds the "..", so a program in /opt/x/bin gives /opt/x/share/tavrin/guide.
QStringList guideFolders()
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("TAVRIN_GUIDE_DIR");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const char* relative : {"guide", "../share/tavrin/guide", "../../guide"})
        folders << QDir::cleanPath(programFolder.filePath(QString::fromLatin1(relative)));
    return folders;
}

QString guideIndexPath(int language)
{
    // Only the requested language is checked in each folder: a folder holding just "en" does not
    // serve German, and the search goes on to the next folder.
    for (const QString& folder : guideFolders()) {
        const QString index = folder + QLatin1Char('/') + QLatin1String(languageFolder(language)) +
                              QStringLiteral("/index.html");
        if (QFileInfo(index).isFile())
            return index;
    }
    return {};
}

QStringList guideAnchorsFor(const QWidget* focused)
{
    QString setting;  // the first named control on the way up to the window's client
    for (const QWidget* w = focused; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        // A listed part wins at once and gives its chapter alone, even when a named setting was
        // passed on the way up.
        for (const PartChapter& entry : kPartChapters)
            if (name == QLatin1String(entry.part))
                return {QString::fromLatin1(entry.chapter)};
        // Reaching the client area: a setting seen below it, say a control named X, gives
        // {"setting-X", "settings"}; with none, only "settings".
        if (name == QLatin1String("Client"))
            return setting.isEmpty() ? QStringList{QStringLiteral("settings")}
                                     : QStringList{QStringLiteral("setting-") + setting, QStringLiteral("settings")};
        // Names starting with "qt_" are skipped; only the lowest remaining name is kept as the
        // setting.
        if (setting.isEmpty() && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            setting = name;
    }
    return {};
}

// Qt::Window makes the widget a window of its own while `parent` still owns it, which is how
// showHelp finds it again by name.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    resize(980, 720);
    auto* splitter = new QSplitter(this);
    auto* side = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    search_ = new QLineEdit(side);
    search_->setObjectName(QStringLiteral("HelpSearch"));
    search_->setClearButtonEnabled(true);
    searchResult_ = new QLabel(side);
    searchResult_->setObjectName(QStringLiteral("HelpSearchResult"));
    contents_ = new QTreeWidget(side);
    contents_->setObjectName(QStringLiteral("HelpContents"));
    contents_->setHeaderHidden(true);
    sideLayout->addWidget(search_);
    sideLayout->addWidget(searchResult_);
    sideLayout->addWidget(contents_);
    text_ = new QTextBrowser(splitter);
    text_->setObjectName(QStringLiteral("HelpText"));
    text_->setOpenExternalLinks(false);
    splitter->addWidget(side);
    splitter->addWidget(text_);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 720});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // Both activation and a single click scroll to the heading id that fillContents stored in
    // Qt::UserRole.
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        text_->scrollToAnchor(item->data(0, Qt::UserRole).toString());
    });
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        text_->scrollToAnchor(item->data(0, Qt::UserRole).toString());
    });
    // Return searches on from the current selection, so pressing it again steps through the places
    // of the word.
    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(search_->text()); });
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& word) {
        // Typing searches from the beginning, so the first place of the word shows.
        text_->moveCursor(QTextCursor::Start);
        findNext(word);
    });
}

bool HelpWindow::showGuide(int language, const QStringList& anchors)
{
    // Compared before language_ is overwritten; applyLanguage reads language_, so the assignment
    // has to come first.
    const bool changed = language != language_;
    language_ = language;
    applyLanguage();
    const QString index = guideIndexPath(language);
    if (index.isEmpty()) {
        contents_->clear();
        QString folders;
        for (const QString& folder : guideFolders())
            folders += QStringLiteral("<li>%1</li>").arg(QDir::toNativeSeparators(folder).toHtmlEscaped());
        text_->setHtml(QStringLiteral("<p>%1</p><ul>%2</ul>")
                           .arg(text("###The user guide was not found. It was looked for in these folders:"
                                     "##Das Benutzerhandbuch wurde nicht gefunden. Gesucht wurde in diesen Ordnern:"
                                     "##Uživatelská příručka nebyla nalezena. Hledala se v těchto složkách:",
                                     language),
                                folders));
        language_ = -1;  // looked for again next time
        return false;
    }
    const QUrl source = QUrl::fromLocalFile(index);
    // The document and the contents tree are rebuilt only for a new language or a different
    // source, so a repeated call keeps the loaded guide.
    if (changed || text_->source() != source) {
        text_->setSource(source);
        fillContents();
    }
    // The anchors are tried in their order. For {"setting-X", "settings"} in a guide without a
    // "setting-X" heading, the window scrolls to "settings".
    const QList<Heading> known = headings(*text_->document());
    for (const QString& anchor : anchors)
        for (const Heading& heading : known)
            if (heading.id == anchor) {
                text_->scrollToAnchor(anchor);
                return true;
            }
    // None of the anchors is a known heading, or there were none: the text starts at its top.
    text_->verticalScrollBar()->setValue(0);
    return true;
}

void HelpWindow::applyLanguage()
{
    setWindowTitle(text("###Tavrin - User guide##Tavrin - Benutzerhandbuch##Tavrin - Uživatelská příručka", language_));
    search_->setPlaceholderText(text("###Search##Suchen##Hledat", language_));
    // Clears the old "Not found" text, which was in the previous language.
    searchResult_->clear();
}

void HelpWindow::fillContents()
{
    contents_->clear();
    QTreeWidgetItem* chapter = nullptr;
    for (const Heading& heading : headings(*text_->document())) {
        QTreeWidgetItem* item = nullptr;
        // A section that comes before any chapter goes to the top level, because it has no chapter
        // to hang under.
        if (heading.level == 2 || !chapter) {
            item = new QTreeWidgetItem(contents_, {heading.title});
            chapter = item;
        } else {
            item = new QTreeWidgetItem(chapter, {heading.title});
        }
        item->setData(0, Qt::UserRole, heading.id);
    }
}

QString HelpWindow::currentChapter() const
{
    // The last chapter whose heading starts at or above the top of the visible text.
    const int top = text_->verticalScrollBar()->value();
    QString current;
    for (const Heading& heading : headings(*text_->document())) {
        if (heading.level != 2)
            continue;
        const QRectF place = text_->document()->documentLayout()->blockBoundingRect(heading.block);
        // headings() returns the blocks in document order, so their tops only grow and the loop
        // can stop at the first one below the view.
        if (place.top() > top + 2)
            break;
        current = heading.id;
    }
    return current;
}

bool HelpWindow::findNext(const QString& word)
{
    if (word.isEmpty()) {
        searchResult_->clear();
        return false;
    }
    bool found = text_->find(word);
    // A failed search from the cursor starts once more from the beginning; only when that fails
    // too is "Not found" shown.
    if (!found) {
        text_->moveCursor(QTextCursor::Start);
        found = text_->find(word);
    }
    searchResult_->setText(found ? QString() : text("###Not found##Nicht gefunden##Nenalezeno", language_));
    return found;
}

HelpWindow& showHelp(QWidget& owner, int language, const QWidget* focused)
{
    // Only a direct child with this object name is reused, so each owner has at most one help
    // window, made on first use.
    auto* window = owner.findChild<HelpWindow*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new HelpWindow(&owner);
    const QStringList anchors = guideAnchorsFor(focused);
    window->show();
    window->raise();
    window->activateWindow();
    // Shown first, so the text has its size and the chapter lands at the top.
    window->showGuide(language, anchors);
    return *window;
}

}  // namespace app
