// The plot command; see plot_command.h.

#include "cli/plot_command.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli/log_plot.h"
#include "cli/parameterload.h"
#include "storage/parameterfile.h"
#include "util/pathtext.h"

namespace cli {
namespace {

// Exit status 1 is for an unreadable input or an unwritable picture, and 2 is for argument errors,
// including an output that is also an input.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "Usage: tavrin plot FILE.ign [FILE.ign ...] -o OUT.png|OUT.svg|OUT.pdf [--curve A|B|both]\n"
    "                   [--size WIDTHxHEIGHT]\n"
    "Draws the advance curves of the parameter files on one graph, engine speed against\n"
    "advance, each file in its own colour and named in the legend, its limiter (filled\n"
    "mark) and start limiter (hollow mark) under the speed axis. Each file is opened as the\n"
    "window opens it (converted from older versions, brought into range).\n"
    "  --curve  which curve of each file: A (default), B, or both (B dashed)\n"
    "  --size   the picture's size in pixels (default 1200x800)\n"
    "Exit status: 0 done, 1 a file cannot be read or the picture cannot be written,\n"
    "2 wrong arguments.\n";

// Prints the message and returns the code, so a caller can write return fail(...).
int fail(const std::string& message, int code)
{
    std::fprintf(stderr, "tavrin plot: %s\n", message.c_str());
    return code;
}

// The defaults match the help text: curve A and 1200 by 800 pixels.
struct PlotArgs {
    std::vector<std::string> files;
    std::string output;
    PlotCurves curves = PlotCurves::A;
    int width = 1200, height = 800;
};

// False with the usage error printed.
bool parse(std::span<const std::string> args, PlotArgs& out)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each of these options takes the next argument as its value even when that starts with
        // '-'; for example, "-o --size" sets the output to "--size".
        if (a == "-o" || a == "--curve" || a == "--size") {
            if (i + 1 >= args.size())
                return fail(a + " needs a value (see tavrin plot --help)", kExitUsage), false;
            const std::string& value = args[++i];
            if (a == "-o") {
                out.output = value;
            } else if (a == "--curve") {
                if (value == "A" || value == "a")
                    out.curves = PlotCurves::A;
                else if (value == "B" || value == "b")
                    out.curves = PlotCurves::B;
                else if (value == "both")
                    out.curves = PlotCurves::Both;
                else
                    return fail("--curve takes A, B or both", kExitUsage), false;
            } else {
                // parsePictureSize fills width and height only when it accepts the value, so a
                // refused size leaves the usage error path taken.
                if (!parsePictureSize(value, out.width, out.height))
                    return fail(kPictureSizeError, kExitUsage), false;
            }
        } else if (a.starts_with("-") && a != "-") {
            return fail("unknown option " + a + " (see tavrin plot --help)", kExitUsage), false;
        } else {
            // Files keep their command-line order, which is the order of the legend and the title.
            out.files.push_back(a);
        }
    }
    if (out.files.empty())
        return fail("needs at least one FILE.ign (see tavrin plot --help)", kExitUsage), false;
    // A repeated -o keeps only its last value.
    if (out.output.empty())
        return fail("needs -o FILE.png, FILE.svg or FILE.pdf", kExitUsage), false;
    return true;
}

}  // namespace

int runPlot(std::span<const std::string> args)
{
    // Help anywhere among the arguments wins before any parsing, even after an invalid option.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    PlotArgs options;
    // parse has already printed the reason.
    if (!parse(args, options))
        return kExitUsage;
    std::vector<PlotFile> files;
    std::error_code ignored;
    for (const std::string& path : options.files) {
        // equivalent fails into ignored and returns false when the output does not exist yet, so a
        // new output passes. The check runs per file before that file is loaded, so an earlier
        // unreadable file stops the run first.
        if (std::filesystem::equivalent(util::pathFromText(options.output), util::pathFromText(path), ignored))
            return fail(options.output + ": is one of the parameter files; it is never written to", kExitUsage);
        PlotFile file;
        // The legend name is the bare file name, so two inputs from different folders with the
        // same name share it.
        file.name = util::pathFromText(path).filename().string();
        const LoadedFile loaded = loadOverDefaults(path);
        file.set = loaded.set;
        const storage::ReadResult& read = loaded.result;
        // The first file that is not accepted ends the whole command; nothing is drawn for the
        // files before it.
        if (!read.accepted())
            return fail(path + (read.notRegularFile ? ": is not a regular file; nothing was read"
                                                    : ": cannot be read as a parameter file"),
                        kExitFailed);
        // Missing settings only warn; the file is still drawn with the preset defaults in their
        // place.
        if (!read.missingSettings.empty())
            std::fprintf(stderr, "tavrin plot: warning: %s: the file lacks the settings %s (drawn with default values)\n",
                         path.c_str(), storage::missingSettingsList(read).c_str());
        files.push_back(std::move(file));
    }
    std::string title;
    for (const PlotFile& f : files)
        title += (title.empty() ? "" : "  |  ") + f.name;
    std::string error;
    // writeCurvePlot reports its own failure text, which is printed as given with status 1.
    if (!writeCurvePlot(files, options.curves, title, options.output, options.width, options.height, error))
        return fail(error, kExitFailed);
    return 0;
}

}  // namespace cli
