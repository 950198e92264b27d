// The About window from the Help menu.
#include <QAction>
#include <QRegularExpression>
#include <QtTest/QTest>

#include "app/about.h"
#include "windowfixture.h"

namespace {

using AboutTest = WindowTest;

// Opens the About window once for each language. The runModal hook stands in for the modal loop:
// it checks the dialog it receives and returns 0 at once instead of waiting for a click.
TEST_F(AboutTest, CaptionFollowsTheLanguageAndTheBuildIsShown)
{
    auto& w = open();
    const struct {
        int language;
        const char* caption;
        const char* date;  // the build date in the language's words
    } cases[] = {{lang::English, "About TAVRIN-X", "^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$"},
                 {lang::German, "Über Programm TAVRIN-X", "^[0-3][0-9]\\.[01][0-9]\\.[0-9]{4}$"},
                 {lang::Czech, "O programu TAVRIN-X", "^[1-3]?[0-9]\\. 1?[0-9]\\. [0-9]{4}$"}};
    for (const auto& c : cases) {
        w.setLanguage(c.language);
        int shown = 0;
        w.hooks.runModal = [&](QDialog& dialog) {
            auto& about = dynamic_cast<app::TFormAbout&>(dialog);
            ++shown;
            EXPECT_EQ(about.windowTitle(), c.caption);
            EXPECT_EQ(about.size(), QSize(342, 420));
            EXPECT_TRUE(QRegularExpression(c.date).match(about.LabelDate->text()).hasMatch())
                << about.LabelDate->text().toStdString();
            EXPECT_TRUE(QRegularExpression("^[0-2][0-9]:[0-5][0-9]:[0-6][0-9]$").match(about.LabelTime->text()).hasMatch());
            // The same number as update::kProgramKey.
            EXPECT_EQ(about.LabelRsKey->text(), "Version - 109");
            EXPECT_EQ(about.LabelExit->text(), "OK");
            EXPECT_EQ(about.LabelExit->geometry(), QRect(272, 368, 35, 29));
            return 0;
        };
        findControl<QAction>(w, "MenuAbout")->trigger();
        // Exactly one dialog for each menu trigger: a second runModal call, or none, changes the
        // count.
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(AboutTest, TheBuildDateIsTheOneOfTheStatusBar)
{
    auto& w = open();
    // compileDateFrom must turn the About window's date text into the window's compileDate, so the
    // status bar and the About window show one stamp.
    EXPECT_EQ(w.compileDate, devlink::compileDateFrom(app::buildDateText()));
}

TEST_F(AboutTest, ClickingOkClosesTheWindow)
{
    app::TFormAbout about;
    about.show();
    // A click on the OK label closes the dialog with Accepted, so the label acts as the dialog's
    // button.
    QTest::mouseClick(about.LabelExit, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
