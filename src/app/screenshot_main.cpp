// tavrin-screenshot FILE.png [--lang 0|1|2] [--about] [--widget NAME]: renders the main
// window as it opens (or its About window, or one of its parts by name) to a PNG.

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "app/about.h"
#include "app/mainform.h"
#include "app/runwindow.h"
#include "lang/langtext.h"

// Builds the main window without its timer, optionally switches the language, shows it, and
// processes events so layout is done before the grab.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    // The file name must come first; a missing or option-like first argument is a usage error,
    // with exit code 2.
    if (args.isEmpty() || args.front().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: tavrin-screenshot FILE.png [--lang 0|1|2] [--about] [--widget NAME]\n");
        return 2;
    }
    app::StartOptions options;
    options.startTimer = false;
    const int langAt = int(args.indexOf(QStringLiteral("--lang")));
    app::TMainForm window(options);
    window.FormCreate();
    // --lang without a following value is ignored; a non-numeric value reads as 0.
    if (langAt >= 0 && langAt + 1 < args.size())
        window.setLanguage(args[langAt + 1].toInt());
    window.show();
    QApplication::processEvents();
    app::TFormAbout about(&window);
    about.FormCreate();
    const bool showAbout = args.contains(QStringLiteral("--about"));
    if (showAbout) {
        about.show();
        QApplication::processEvents();
    }
    QWidget* shown = showAbout ? static_cast<QWidget*>(&about) : &window;
    const int widgetAt = int(args.indexOf(QStringLiteral("--widget")));
    if (widgetAt >= 0) {
        // --widget searches the main window's parts by object name, even when --about is given,
        // and takes precedence over the About window.
        shown = widgetAt + 1 < args.size() ? window.findChild<QWidget*>(args[widgetAt + 1]) : nullptr;
        if (!shown) {
            std::fprintf(stderr, "tavrin-screenshot: the window has no part named %s\n",
                         widgetAt + 1 < args.size() ? qPrintable(args[widgetAt + 1]) : "");
            return 2;
        }
    }
    const QPixmap image = shown->grab();
    // Exit codes are 0 when the file is written, 1 when it cannot be written, and 2 for bad
    // arguments or an unknown part.
    if (!image.save(args.front())) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", qPrintable(args.front()));
        return 1;
    }
    return 0;
}
