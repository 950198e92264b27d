// F1 opens the user guide in the program's own help window, in the window's language, at
// the chapter of the control that has the focus.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWindow>

#include "app/helpwindow.h"
#include "curveeditor/widget/tab.h"
#include "windowfixture.h"

namespace {

using app::HelpWindow;

class HelpWindowTest : public WindowTest {
protected:
    // Shows the window with `control` focused and presses F1 as a user does.
    HelpWindow& pressF1(app::TMainForm& w, QWidget* control)
    {
        w.show();
        w.activateWindow();
        // The offscreen platform does not give the activation back on its own after the
        // help window had it.
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        if (control) {
            control->setFocus();
            EXPECT_TRUE(control->hasFocus());
        }
        QTest::keyClick(w.windowHandle(), Qt::Key_F1);
        auto* help = w.findChild<HelpWindow*>(QStringLiteral("HelpWindow"));
        if (!help)
            throw std::runtime_error("F1 opened no help window");
        return *help;
    }
};

struct FocusCase {
    const char* control;  // the focused control's name; empty: the curve editor
    int language;
    const char* title;    // of the help window
    const char* heading;  // the guide's title in that language
    const char* chapter;
};

TEST_F(HelpWindowTest, F1OpensTheGuideInTheLanguageAtTheFocusedControlsChapter)
{
    const FocusCase cases[] = {
        {"", lang::English, "Tavrin - User guide", "Tavrin user guide", "curve-editor"},
        {"CheckBoxProgHned", lang::English, "Tavrin - User guide", "Tavrin user guide", "settings"},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.chapter);
        app::TMainForm& w = open();
        w.setLanguage(c.language);
        QWidget* control = *c.control ? findControl<QWidget>(w, QString::fromLatin1(c.control))
                                      : static_cast<QWidget*>(w.curveEditor);
        HelpWindow& help = pressF1(w, control);
        EXPECT_EQ(help.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(help.language(), c.language);
        auto* text = findControl<QTextBrowser>(help, QStringLiteral("HelpText"));
        EXPECT_EQ(text->documentTitle(), QString::fromUtf8(c.heading));
        EXPECT_EQ(help.currentChapter(), QString::fromLatin1(c.chapter));
        // The contents list the same chapters in every language.
        EXPECT_GE(findControl<QTreeWidget>(help, QStringLiteral("HelpContents"))->topLevelItemCount(), 12);
        window.reset();
    }
}

TEST_F(HelpWindowTest, ASecondF1ShowsTheNewPlaceInTheSameWindow)
{
    app::TMainForm& w = open();
    HelpWindow& first = pressF1(w, nullptr);
    EXPECT_EQ(first.currentChapter(), QString());  // no control: the beginning
    first.hide();  // the user goes back to the main window
    HelpWindow& second = pressF1(w, findControl<QWidget>(w, QStringLiteral("EditHardLimiter")));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.currentChapter(), QStringLiteral("settings"));
}

TEST_F(HelpWindowTest, SearchFindsTheNextPlaceAndStartsOverAfterTheLast)
{
    app::TMainForm& w = open();
    HelpWindow& help = pressF1(w, nullptr);
    auto* text = findControl<QTextBrowser>(help, QStringLiteral("HelpText"));
    ASSERT_TRUE(help.findNext(QStringLiteral("dialout")));
    const int first = text->textCursor().position();
    int position = first;
    for (int i = 0; i < 100 && help.findNext(QStringLiteral("dialout")); ++i) {
        position = text->textCursor().position();
        if (position == first)
            break;  // came round to the first place again
    }
    EXPECT_EQ(position, first);
    EXPECT_FALSE(help.findNext(QStringLiteral("no-such-word-in-the-guide")));
    EXPECT_FALSE(findControl<QLabel>(help, QStringLiteral("HelpSearchResult"))->text().isEmpty());
}

TEST(GuideAnchors, FollowTheControlsAndTheirGroups)
{
    QWidget client;
    client.setObjectName(QStringLiteral("Client"));
    auto* edit = new QLineEdit(&client);
    edit->setObjectName(QStringLiteral("EditOmez1"));
    auto* band = new QWidget(&client);
    band->setObjectName(QStringLiteral("CurveEditor"));
    auto* inBand = new QWidget(band);
    auto* player = new QWidget(&client);
    player->setObjectName(QStringLiteral("GroupBoxPlayer"));
    auto* playerButton = new QWidget(player);
    auto* unnamed = new QWidget(&client);
    QWidget elsewhere;

    EXPECT_EQ(app::guideAnchorsFor(edit), (QStringList{"setting-EditOmez1", "settings"}));
    EXPECT_EQ(app::guideAnchorsFor(inBand), QStringList{"curve-editor"});
    EXPECT_EQ(app::guideAnchorsFor(playerButton), QStringList{"logs"});
    EXPECT_EQ(app::guideAnchorsFor(unnamed), QStringList{"settings"});
    EXPECT_EQ(app::guideAnchorsFor(&elsewhere), QStringList{});
    EXPECT_EQ(app::guideAnchorsFor(nullptr), QStringList{});
}

}  // namespace
