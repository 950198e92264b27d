/*
 * Builds the report for support in two stages: windowReportFacts copies what the window already
 * holds on the window's thread, and a detached worker thread builds the report from that copy and
 * writes it to a file. saveSupportReport asks for the path and hands it to saveSupportReportTo.
 * The worker touches no window state, and a QPointer guard lets the queued outcome message be
 * dropped if the window has gone.
 */
#include "app/supportreport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <thread>

#include "app/mainform.h"
#include "lang/langtext.h"
#include "lang/messagebox.h"
#include "link/workflow.h"
#include "storage/atomicfile.h"
#include "storage/errorlog.h"
#include "util/buildstamp.h"

namespace app {
namespace {

// Picks the current language's part of a three-language text.
QString text(std::string_view langText) { return QString::fromStdString(lang::translated(langText)); }

}  // namespace

report::Facts windowReportFacts(const TMainForm& window)
{
    report::Facts facts;
    facts.program = std::string("Tavrin 109 (built ") + util::buildDate() + " " + util::buildTime() + ")";
    facts.toolkit = std::string("Qt ") + qVersion();
    facts.language = lang::currentLanguage();
    facts.settingsFolder = window.settingsLocation().folder;
    facts.backupFolder = window.backupFolder;
    facts.errorLog = storage::errorLogPath();
    // The link's folders and the recent lines of its three traces are included only when a link
    // exists.
    if (window.link) {
        facts.folders = window.link->deviceFolders();
        using Trace = devlink::LinkLog::Trace;
        devlink::LinkLog& log = window.link->linkLog();
        facts.linkLines = {log.recentLines(Trace::Search), log.recentLines(Trace::Job), log.recentLines(Trace::Monitor)};
    }
    // The unit section appears only once an identity with a firmware text has been read, and it
    // says whether the unit is still connected.
    if (window.workflow && !window.workflow->identity().firmwareText.empty()) {
        const devlink::IdentityTexts& id = window.workflow->identity();
        facts.unit = std::string(window.workflow->connected() ? "connected now" : "not connected now") +
                     "\nfirmware: " + id.firmwareText + " " + id.firmwareDate + " " + id.firmwareTime +
                     "\nproduction: " + id.productionText + "\nserial: " + id.serialText +
                     "\nlast update: " + id.lastUpdateText + "\n";
        // When a port is known, the device name and port go in front, e.g. port 3 gives "<device>
        // on COM3, connected now…".
        if (window.link && window.link->connectedUnit().port)
            facts.unit = std::string(window.link->connectedUnit().deviceName) + " on COM" +
                         std::to_string(window.link->connectedUnit().port) + ", " + facts.unit;
    }
    return facts;
}

void saveSupportReport(TMainForm& window)
{
    // Proposes a file in the home folder named with today's date in ISO form.
    const QString start = QDir::home().filePath(
        QStringLiteral("tavrin-report-%1.txt").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString path = QFileDialog::getSaveFileName(
        &window, text("###Save a report for support##Bericht für den Support speichern##Uložit zprávu pro podporu"),
        start, text("###Text files (*.txt)##Textdateien (*.txt)##Textové soubory (*.txt)"));
    // A cancelled dialog returns an empty path, and nothing is written.
    if (!path.isEmpty())
        saveSupportReportTo(window, path);
}

void saveSupportReportTo(TMainForm& window, const QString& path)
{
    // Gathered here, before the thread starts; the worker then owns a moved copy and reads nothing
    // from the window.
    report::Facts facts = windowReportFacts(window);
    QPointer<TMainForm> guard(&window);
    // Detached and never joined, so the window never waits for the report to be built or written.
    std::thread([facts = std::move(facts), path, guard] {
        const std::string report = report::buildReport(facts);
        const bool written = storage::writeFileAtomically(path.toStdU16String(), report);
        const qsizetype size = qsizetype(report.size());
        // The outcome is told on the window's thread, if the program still runs.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, [guard, path, written, size] {
                // If the window was closed while the report was being written, no message is
                // shown.
                if (!guard)
                    return;
                const QString shown = QDir::toNativeSeparators(path);
                // The size is rounded up to whole KiB, e.g. 1025 bytes gives (1025 + 1023) / 1024
                // = 2.
                const QString message =
                    written ? text("###The report for support was saved to\n%1\n(%2 KiB). Please send this file to "
                                   "the maker's support.##Der Bericht für den Support wurde gespeichert unter\n%1\n"
                                   "(%2 KiB). Bitte senden Sie diese Datei an den Support des Herstellers.##Zpráva "
                                   "pro podporu byla uložena do\n%1\n(%2 KiB). Pošlete prosím tento soubor podpoře "
                                   "výrobce.")
                                  .arg(shown)
                                  .arg((size + 1023) / 1024)
                            : text("###The report could not be written to\n%1##Der Bericht konnte nicht "
                                   "geschrieben werden nach\n%1##Zprávu nelze zapsat do\n%1")
                                  .arg(shown);
                const QByteArray utf8 = message.toUtf8();
                // Success gives an information box; failure goes through showError.
                if (written)
                    lang::showMessageBox(utf8.toStdString(), "Tavrin", lang::MbOk | lang::MbIconInformation);
                else
                    lang::showError(utf8.toStdString());
            }, Qt::QueuedConnection);
    }).detach();
}

}  // namespace app
