// The SVG plot through QSvgGenerator: the same painting as the PNG and PDF forms.

#include "cli/log_plot_svg.h"

#include <QPainter>
#include <QSvgGenerator>

namespace cli {

bool paintSvgPlot(QIODevice& into, const PaintPlot& paint, const QString& heading, int width, int height,
                  std::string&)
{
    const QRectF area(0, 0, width, height);
    QSvgGenerator svg;
    svg.setOutputDevice(&into);
    svg.setSize(QSize(width, height));
    svg.setViewBox(area);
    svg.setResolution(96);
    svg.setTitle(heading);
    QPainter painter(&svg);
    paint(painter, area);
    return true;
}

}  // namespace cli
