// The plot files, painted with QPainter on the offscreen platform: PNG through QImage,
// PDF through QPdfWriter, SVG through log_plot_svg, each into memory and then written in
// one piece.

#include "cli/log_plot.h"
#include "cli/log_plot_svg.h"

#include <cstdlib>
#include <memory>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "monitorplot/curveplot.h"
#include "monitorplot/monitorplot.h"
#include "storage/atomicfile.h"

namespace cli {
namespace {

// Takes everything after the last dot, lower-cased: "Ride.PNG" gives "png", and a name without a
// dot gives "", which writePicture refuses.
std::string lowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Fonts and painting need a GUI application; the offscreen platform needs no display.
std::unique_ptr<QGuiApplication> guiApplication()
{
    // When an application already exists nothing is created and null is returned, so the caller's
    // pointer owns only an application made here.
    if (QGuiApplication::instance())
        return nullptr;
    // Set before construction, since the platform is chosen when the application is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QGuiApplication keeps referring to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "tavrin";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Paints into the file's format in memory, then writes the file in one piece.
bool writePicture(const PaintPlot& paint, const std::string& title, const std::string& output, int width, int height,
                  std::string& error)
{
    // The extension is checked before any application or painter is made, so a wrong name fails
    // early.
    const std::string ext = lowerExtension(output);
    if (ext != "png" && ext != "svg" && ext != "pdf") {
        error = output + ": the plot is written as .png, .svg or .pdf";
        return false;
    }
    // Held to the end of the function, so an application made here lives through the painting and
    // is destroyed after the file is written.
    const auto app = guiApplication();
    const QString heading = QString::fromStdString(title);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (ext == "png") {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paint(painter, QRectF(0, 0, width, height));
        }
        image.save(&buffer, "PNG");
    } else if (ext == "pdf") {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        // At the 96 dpi set above a pixel is 0.75 point, so 1200x800 pixels become a 900x600 point
        // page, and pdf.width() gives back about 1200 pixels to paint.
        pdf.setPageSize(QPageSize(QSizeF(width * 0.75, height * 0.75), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(heading);
        // The painter ends with this branch, which finishes the PDF into the buffer before the
        // buffer is closed.
        QPainter painter(&pdf);
        paint(painter, QRectF(0, 0, pdf.width(), pdf.height()));
    } else if (!paintSvgPlot(buffer, paint, heading, width, height, error)) {
        error = output + ": " + error;
        return false;
    }
    buffer.close();
    // An empty buffer means nothing was painted, so no file is made.
    if (bytes.isEmpty()) {
        error = output + ": the plot could not be painted";
        return false;
    }
    // The file is written only after the whole picture exists in memory.
    if (!storage::writeFileAtomically(output, std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        error = output + ": cannot be written; nothing was changed";
        return false;
    }
    return true;
}

}  // namespace

bool writeLogPlot(const std::vector<monitorlog::MonitorSample>& samples, const std::string& title,
                  const std::string& output, int width, int height, std::string& error)
{
    const QString heading = QString::fromStdString(title);
    return writePicture([&](QPainter& p, const QRectF& area) { monitorplot::paintLogPlot(p, area, samples, heading); },
                        title, output, width, height, error);
}

bool writeAdvanceMap(const monitorlog::LogImage& log, const std::vector<monitorlog::MonitorSample>& samples,
                     const std::string& title, const std::string& output, int width, int height, std::string& error)
{
    const QString heading = QString::fromStdString(title);
    // The programmed curves are built once before painting; the lambda uses them by reference
    // while writePicture runs.
    const std::vector<monitorplot::SpeedCurve> programmed = monitorplot::programmedCurves(log, samples);
    return writePicture(
        [&](QPainter& p, const QRectF& area) { monitorplot::paintAdvanceMap(p, area, samples, programmed, heading); },
        title, output, width, height, error);
}

bool writeCurvePlot(const std::vector<PlotFile>& files, PlotCurves which, const std::string& title,
                    const std::string& output, int width, int height, std::string& error)
{
    std::vector<monitorplot::SpeedCurve> curves;
    // Curve 0 is A and 1 is B. With Both each file gives two curves labelled "name A" and "name
    // B", so two files give four in the order f0 A, f0 B, f1 A, f1 B, each marked with its file
    // index.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString name = QString::fromStdString(files[i].name);
        for (const int curve : {0, 1}) {
            if ((curve == 0 && which == PlotCurves::B) || (curve == 1 && which == PlotCurves::A))
                continue;
            const QString label = which == PlotCurves::Both ? name + (curve ? QStringLiteral(" B") : QStringLiteral(" A"))
                                                            : name;
            curves.push_back(monitorplot::curveOfSet(files[i].set, curve, label));
            curves.back().file = int(i);
        }
    }
    const QString heading = QString::fromStdString(title);
    return writePicture([&](QPainter& p, const QRectF& area) { monitorplot::paintCurvePlot(p, area, curves, heading); },
                        title, output, width, height, error);
}

}  // namespace cli
