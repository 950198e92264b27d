#pragma once
// Plots as files: PNG, SVG or PDF by the file's extension, painted offscreen (no
// display needed): a recorded ride, its advance map, and the curves of parameter files.
// Builds without the Qt parts say so instead.

#include <cstdio>
#include <string>
#include <vector>

#include "monitorlog/logformat.h"
#include "monitorlog/logtable.h"
#include "params/parameterset.h"

namespace cli {

// A picture size given as WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000 (--size).
inline const char* const kPictureSizeError = "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000";
inline bool parsePictureSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 200 || h < 150 || w > 8000 || h > 8000)
        return false;
    width = w;
    height = h;
    return true;
}

// Writes the plot to `output` (never half-written); false with `error` set otherwise.
bool writeLogPlot(const std::vector<monitorlog::MonitorSample>& samples, const std::string& title,
                  const std::string& output, int width, int height, std::string& error);

// The measured advance of the ride over the curves it was programmed with.
bool writeAdvanceMap(const monitorlog::LogImage& log, const std::vector<monitorlog::MonitorSample>& samples,
                     const std::string& title, const std::string& output, int width, int height, std::string& error);

// A parameter file to plot: the name its legend shows and its (normalised) set.
struct PlotFile {
    std::string name;
    params::ParameterSet set;
};
enum class PlotCurves { A, B, Both };

// The advance curves of the files on one graph.
bool writeCurvePlot(const std::vector<PlotFile>& files, PlotCurves curves, const std::string& title,
                    const std::string& output, int width, int height, std::string& error);

}  // namespace cli
