// Builds without the Qt parts (the sanitizer variants) have no painter for plots.

#include "cli/log_plot.h"

namespace cli {

// Every plot writer here fails the same way: error is set and false returned, which runLog reports
// as exit 1.
bool writeLogPlot(const std::vector<monitorlog::MonitorSample>&, const std::string&, const std::string&, int, int,
                  std::string& error)
{
    error = "this build has no plotting (built without the Qt parts)";
    return false;
}

// Same result as writeLogPlot; the log and samples are not read.
bool writeAdvanceMap(const monitorlog::LogImage&, const std::vector<monitorlog::MonitorSample>&, const std::string&,
                     const std::string&, int, int, std::string& error)
{
    error = "this build has no plotting (built without the Qt parts)";
    return false;
}

// Fails alike whichever curves are asked for.
bool writeCurvePlot(const std::vector<PlotFile>&, PlotCurves, const std::string&, const std::string&, int, int,
                    std::string& error)
{
    error = "this build has no plotting (built without the Qt parts)";
    return false;
}

}  // namespace cli
