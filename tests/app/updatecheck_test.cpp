// The update check of the window against a description served from 127.0.0.1.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <string>

#include "localhttpserver.h"
#include "update/formpatch.h"
#include "update/patchdescription.h"
#include "windowfixture.h"
#include "update/downloader.h"

namespace {

// Wraps the recommendations in the product element this program reads; the "another program" case
// uses key 108 without this wrapper.
QByteArray description(const QByteArray& recommendations)
{
    return "<?xml version=\"1.0\"?>\n<patches>\n<product class=\"TAVRIN\" key=\"109\">\n" + recommendations +
           "</product>\n</patches>\n";
}

// With the build date 2021_04_18, update 3 (2020_01_01 to 2022_01_01) applies and update 5 (from
// 2021_05_01) does not, so 3 is the one offered.
const QByteArray kTwoRecommendations = description(
    "<recommendation update_number=\"3\" from=\"2020_01_01\" to=\"2022_01_01\">"
    "<english>{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\b New version\\b0\\par Faster reading.}</english>"
    "<web>https://korvelan.example/en/tavrin</web>"
    "<download>https://korvelan.example/old/tavrin_setup_110.exe</download></recommendation>\n"
    "<recommendation update_number=\"5\" from=\"2021_05_01\" to=\"9999_99_99\">"
    "<english>Later build</english></recommendation>\n");

// What the dialog showed, captured by the runModal hook because the dialog never really runs.
struct ShownDialog {
    QString title, text;
    bool downloadVisible = false, webVisible = false;
    QString downloadCaption, cancelCaption;
};

class UpdateCheckTest : public WindowTest {
protected:
    // Opens the window against `server`, with the build date of 18 April 2021, and runs
    // the ticks until the description was processed. The dialog answers `answer`.
    void runCheck(LocalHttpServer& server, int answer = update::TFormPatch::RemindLater, QStringList arguments = {})
    {
        // Overrides the closed local port set in SetUp with the test server's address.
        qputenv("TAVRIN_UPDATE_BASE", server.base().toLatin1());
        open(arguments);
        window->show();
        // Set after open but before any tick, since the check only starts on a later tick.
        window->compileDate = "2021_04_18";
        window->hooks.openUrl = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        // Instead of running the dialog modally, the hook records its contents and returns
        // `answer` as its result.
        window->hooks.runModal = [this, answer](QDialog& dialog) {
            auto& patch = dynamic_cast<update::TFormPatch&>(dialog);
            shown = ShownDialog{patch.windowTitle(), patch.RichEditPatch->toPlainText(),
                                !patch.ButtonPatchDownload->isHidden(), !patch.ButtonPatchWWW->isHidden(),
                                patch.ButtonPatchDownload->text(), patch.ButtonPatchCancel->text()};
            return answer;
        };
        // 40 ticks of 50 ms are two seconds; the check starts on the 41st.
        ticks(40);
        EXPECT_EQ(window->updateDownloader().state.load(), update::Idle) << "nothing before two seconds";
        ticks(1);
        // With nopatchcheck nothing is started, so there is nothing to wait for; the test asserts
        // that itself.
        if (arguments.contains(QStringLiteral("nopatchcheck")))
            return;
        EXPECT_EQ(statusPanel(*window, 0)->text(), lang::currentLanguage() == lang::Czech ? "Zjišťuji aktualizace..."
                                                                                           : "Trying updates...");
        // The download is real network traffic on 127.0.0.1: a generous bound, outcome asserted.
        QElapsedTimer clock;
        clock.start();
        // Waits up to 30 s, handling events, until the downloader reports Finished.
        while (window->updateDownloader().state.load() != update::Finished && clock.elapsed() < 30000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_EQ(window->updateDownloader().state.load(), update::Finished);
        // One more tick handles the finished description, which is when the dialog and the status
        // texts appear.
        ticks(1);
    }

    std::optional<ShownDialog> shown;
    QStringList opened;
};

TEST_F(UpdateCheckTest, OffersTheRecommendationForThisBuildAndRemembersADeclinedOne)
{
    LocalHttpServer server(kTwoRecommendations);
    runCheck(server, update::TFormPatch::DoNotRemind);
    ASSERT_EQ(server.requests.size(), 1);
    // A single request, for /old/patch.xml under the served base address.
    EXPECT_EQ(server.requests[0], "GET /old/patch.xml HTTP/1.1");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Update");
    EXPECT_TRUE(shown->text.contains("New version")) << shown->text.toStdString();
    EXPECT_TRUE(shown->text.contains("Faster reading."));
    EXPECT_FALSE(shown->text.contains("rtf")) << "the rich text is read, not shown as code";
    EXPECT_TRUE(shown->downloadVisible);
    EXPECT_TRUE(shown->webVisible);
    // DoNotRemind stores the declined number 3 in the settings.
    EXPECT_EQ(window->settings.updateNumber, 3);
    EXPECT_EQ(statusPanel(*window, 0)->text(), "");
    EXPECT_TRUE(statusPanel(*window, 2)->text().endsWith("NEW=3")) << statusPanel(*window, 2)->text().toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->updateDownloader().state.load(), update::Processed);

    // The next run remembers the declined number and does not show it again.
    window->FormClose();
    window.reset();
    shown.reset();
    LocalHttpServer again(kTwoRecommendations);
    // RemindLater is the default answer, but no dialog should be shown at all.
    runCheck(again);
    EXPECT_EQ(window->settings.updateNumber, 3);
    EXPECT_FALSE(shown) << "update 3 was declined";
}

TEST_F(UpdateCheckTest, ANewerUpdateThanTheDeclinedOneIsShown)
{
    std::filesystem::create_directories(dir / "settings");
    // The settings already hold 3 as declined, so update 4 counts as newer.
    std::ofstream(dir / "settings" / "application.ini") << "[BASIC]\r\nUpdateNumber=3\r\n";
    // A recommendation without from and to dates is offered for this build too.
    LocalHttpServer server(description("<recommendation update_number=\"4\"><english>Four</english>"
                                       "</recommendation>"));
    runCheck(server);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "Four");
    EXPECT_FALSE(shown->downloadVisible) << "no download address";
    EXPECT_FALSE(shown->webVisible) << "no web address";
    EXPECT_EQ(window->settings.updateNumber, 3) << "remind later keeps the number";
}

TEST_F(UpdateCheckTest, CzechShowsTheEnglishTextWhenThereIsNoCzechOne)
{
    LocalHttpServer server(kTwoRecommendations);
    // CESKY on the command line selects Czech; the description has only an English text, which is
    // shown.
    runCheck(server, update::TFormPatch::RemindLater, {QStringLiteral("CESKY")});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Aktualizace");
    EXPECT_EQ(shown->downloadCaption, "Stáhni aktualizaci");
    EXPECT_EQ(shown->cancelCaption, "Zpět (připomeň příště)");
    EXPECT_TRUE(shown->text.contains("New version"));
}

TEST_F(UpdateCheckTest, DownloadOpensTheAddressTellsHowToInstallAndClosesTheWindow)
{
    LocalHttpServer server(kTwoRecommendations);
    runCheck(server, update::TFormPatch::Download);
    ASSERT_TRUE(shown);
    // The download address goes to the openUrl hook; no browser is started.
    EXPECT_EQ(opened, QStringList{"https://korvelan.example/old/tavrin_setup_110.exe"});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Downloading");
    // The package's own build advises installing the package; the others the installer
    // this address names.
    const bool packaged = update::installationOf(QCoreApplication::applicationDirPath().toStdU16String()) ==
                          update::Installation::DebianPackage;
    EXPECT_EQ(boxes.boxes[0].text,
              packaged ? "After downloading install the new package." : "After downloading run new installer.");
    EXPECT_FALSE(window->isVisible());
    // Choosing Download does not store the number as declined.
    EXPECT_TRUE(window->settings.updateNumber < 3);
}

TEST_F(UpdateCheckTest, ADownloadThatIsNoWebAddressIsRefusedAndTheWindowStays)
{
    // A file: address in the download element; no address is opened and the message names it.
    LocalHttpServer server(description("<recommendation update_number=\"2\"><english>x</english>"
                                       "<download>file:///tmp/setup.sh</download></recommendation>"));
    runCheck(server, update::TFormPatch::Download);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("file:///tmp/setup.sh"), std::string::npos);
    EXPECT_TRUE(window->isVisible()) << "the program stays when the download was not started";
}

TEST_F(UpdateCheckTest, EveryCheckEndsWithAResultThatClears)
{
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        const char* result;
    } cases[] = {
        {"not found", kTwoRecommendations, 404, "Update server not reachable"},
        {"another program's description",
         "<product class=\"TAVRIN\" key=\"108\"><recommendation update_number=\"9\"></recommendation></product>", 200,
         "No update available"},
        {"nothing for this build",
         description("<recommendation update_number=\"9\" from=\"2030_01_01\"></recommendation>"), 200,
         "No update available"},
    };
    for (const Case& c : cases) {
        shown.reset();
        boxes.boxes.clear();
        // The first case answers with status 404, the others with 200.
        LocalHttpServer server(c.body, c.status);
        runCheck(server);
        EXPECT_FALSE(shown) << c.name;
        EXPECT_TRUE(boxes.boxes.empty()) << c.name;
        EXPECT_EQ(statusPanel(*window, 0)->text(), c.result) << c.name;
        // 100 ticks (5 s) later the result is still shown; after 30 more (6.5 s in all) it is
        // gone.
        ticks(100);
        EXPECT_EQ(statusPanel(*window, 0)->text(), c.result) << c.name << ": shown for a while";
        ticks(30);
        EXPECT_EQ(statusPanel(*window, 0)->text(), "") << c.name << ": then cleared";
        // Each case opens its own window in runCheck, so the previous one is closed and destroyed
        // first.
        window->FormClose();
        window.reset();
    }
    // No server at all (a closed port) is not reachable either.
    open();
    ticks(41);
    QElapsedTimer clock;
    clock.start();
    while (window->updateDownloader().state.load() != update::Finished && clock.elapsed() < 30000)
        QThread::msleep(5);
    ticks(1);
    EXPECT_EQ(statusPanel(*window, 0)->text(), "Update server not reachable");
}

TEST_F(UpdateCheckTest, NoPatchCheckOnTheCommandLineSuppressesTheCheck)
{
    LocalHttpServer server(kTwoRecommendations);
    runCheck(server, update::TFormPatch::RemindLater, {QStringLiteral("nopatchcheck")});
    EXPECT_TRUE(window->noUpdateCheck);
    // Even 40 more ticks, 81 in all, start nothing and send no request.
    ticks(40);
    EXPECT_EQ(window->updateDownloader().state.load(), update::Idle);
    EXPECT_EQ(statusPanel(*window, 0)->text(), "");
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(UpdateCheckTest, TheServerComesFromTheSettingsWithoutTheEnvironmentVariable)
{
    LocalHttpServer server(kTwoRecommendations);
    std::filesystem::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "application.ini")
        << "[BASIC]\r\nUpdateServer=" << server.base().toStdString() << "\r\n";
    // Without the variable, the base address must come from UpdateServer in the settings file.
    qunsetenv("TAVRIN_UPDATE_BASE");
    open();
    window->compileDate = "2021_04_18";
    // Only records that a dialog was shown.
    window->hooks.runModal = [this](QDialog&) {
        shown = ShownDialog{};
        return int(update::TFormPatch::RemindLater);
    };
    ticks(41);
    QElapsedTimer clock;
    clock.start();
    while (window->updateDownloader().state.load() != update::Finished && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ticks(1);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(shown);
}

TEST(UpdateDialog, WebButtonOpensTheAddressAndKeepsTheDialogOpen)
{
    update::UpdateOffer offer;
    offer.number = 1;
    offer.description = "Nov\xE1 verze";  // code page 1250 plain text
    offer.webAddress = "https://korvelan.example/cz";
    QStringList opened;
    // The callback collects each web address the dialog asks to open.
    update::TFormPatch dialog(offer, lang::Czech, [&opened](const QString& web) { opened << web; });
    EXPECT_EQ(dialog.size(), QSize(667, 475));
    EXPECT_EQ(dialog.RichEditPatch->toPlainText(), "Nová verze");
    EXPECT_TRUE(dialog.RichEditPatch->isReadOnly());
    EXPECT_TRUE(dialog.ButtonPatchDownload->isHidden());
    dialog.show();
    // The web button calls the callback and leaves the dialog open.
    dialog.ButtonPatchWWW->click();
    EXPECT_EQ(opened, QStringList{"https://korvelan.example/cz"});
    EXPECT_TRUE(dialog.isVisible());
    // This cancel button closes the dialog with DoNotRemind as its result.
    dialog.ButtonPatchCancel1->click();
    EXPECT_EQ(dialog.result(), update::TFormPatch::DoNotRemind);
    EXPECT_FALSE(dialog.isVisible());
}

// Whether a TLS plugin of Qt is mapped into this process.
bool tlsPluginLoaded()
{
    // /proc/self/maps lists every file mapped into the process; a line under a Qt plugins/tls
    // folder means a TLS plugin is loaded.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/plugins/tls/") != std::string::npos)
            return true;
    return false;
}

// Under wine, a library with thread-local data that loads while the serial layer starts
// and ends its wait threads brings the program down; the TLS plugin of the check must
// therefore be in place once the window is created, before the first tick opens a port.
// Each case runs in a fresh process, where no earlier test has loaded the plugin.
TEST_F(UpdateCheckTest, TheTlsPluginIsLoadedBeforeTheFirstTickOnlyWhenTheCheckRuns)
{
    // The threadsafe style re-executes the test binary for each death test, so the child starts
    // with no plugin loaded by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit ends the child immediately, without destructors or atexit handlers, so the exit
    // code carries only the plugin check.
    EXPECT_EXIT(
        {
            open();
            std::_Exit(tlsPluginLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "the check's TLS plugin loads with the window";
    // The exit codes are swapped: here a loaded plugin fails the case.
    EXPECT_EXIT(
        {
            open({QStringLiteral("nopatchcheck")});
            std::_Exit(tlsPluginLoaded() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "without the check nothing loads it";
}

}  // namespace
