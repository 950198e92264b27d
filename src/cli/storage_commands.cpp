/*
 * Runs the show, convert and diff commands over parameter files. Each command loads its files with
 * loadOverDefaults, then judges whether the ReadResult was accepted and whether setting lines were
 * missing. show prints the described settings or a JSON form, convert writes the set to a checked
 * target in the current format, and diff compares the described values position by position. Usage
 * errors exit 2, and each command's other statuses are given in its help text.
 */
#include "cli/storage_commands.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/parameterlisting.h"
#include "cli/parameterload.h"
#include "params/parameterset.h"
#include "storage/atomicfile.h"
#include "storage/parameterfile.h"
#include "util/pathtext.h"

namespace cli {
namespace {

constexpr std::string_view kShowHelp =
    "Usage: tavrin show [--json] FILE.ign\n"
    "Prints the settings the program holds after opening FILE.ign (read, converted from an\n"
    "older version, then brought into range), one setting a line in display units.\n"
    "--json prints {\"fileVersion\": N, \"message\": \"none\" | \"older\" | \"version92\" |\n"
    "\"unmatched\" | \"unreadable\", \"bytes\": [100 integers]} instead.\n"
    "Setting lines that the file's format has but the file lacks are named on\n"
    "standard error (their settings keep the values shown).\n"
    "Exit status: 0 when the file was accepted, 1 when not.\n";
constexpr std::string_view kConvertHelp =
    "Usage: tavrin convert [--allow-partial] IN.ign OUT.ign\n"
    "Opens IN.ign as the program does and writes the settings to OUT.ign in the current\n"
    "file format (version 109). A file that lacks setting lines of its format is refused\n"
    "(OUT.ign would hold default values for them) unless --allow-partial is given.\n"
    "A symlink OUT.ign is written through to its file; links that loop, and a file with\n"
    "other names (hard links), are refused and left as they are.\n"
    "Exit status: 0 when written, 1 otherwise.\n";
constexpr std::string_view kDiffHelp =
    "Usage: tavrin diff [--allow-partial] A.ign B.ign\n"
    "Opens both files as the program does and prints the settings that differ, one a line,\n"
    "with the value of A and the value of B. A file that lacks setting lines of its format\n"
    "is not compared (default values would stand in for them) unless --allow-partial is\n"
    "given. Exit status: 0 when identical, 1 when different, 2 when a file is not accepted.\n";

// Help anywhere among the arguments prints the given text and ends the command with status 0.
bool wantsHelp(std::span<const std::string> args, std::string_view help)
{
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fwrite(help.data(), 1, help.size(), stdout);
            return true;
        }
    return false;
}

// Names the command twice, once as the prefix and once in the help hint, and always returns 2.
int usageError(std::string_view command, std::string_view what)
{
    std::fprintf(stderr, "tavrin %.*s: %.*s (see tavrin %.*s --help)\n", int(command.size()), command.data(),
                 int(what.size()), what.data(), int(command.size()), command.data());
    return 2;
}

// The program's message for the outcome on one line, or why nothing was read.
void reportOutcome(const std::string& path, const storage::ReadResult& result)
{
    // The program's message for the outcome is used, except that an unreadable file gets
    // notReadText instead; an empty message prints nothing.
    std::string text(storage::readOutcomeMessage(result.outcome));
    if (result.outcome == storage::ReadOutcome::Unreadable)
        text = notReadText(result);
    if (text.empty())
        return;
    text = oneLine(text);
    // Each pass replaces the first double blank, so runs shrink step by step; for example, "a   b"
    // becomes "a  b" and then "a b".
    while (text.find("  ") != std::string::npos)
        text.replace(text.find("  "), 2, " ");
    std::fprintf(stderr, "%s: %s\n", path.c_str(), text.c_str());
}

void printJson(const LoadedFile& loaded)
{
    // The message field is the outcome's name, and it is printed even for a file that was not
    // accepted.
    std::printf("{\"fileVersion\": %d, \"message\": \"%.*s\", \"bytes\": [", loaded.result.fileVersion,
                int(storage::readOutcomeName(loaded.result.outcome).size()),
                storage::readOutcomeName(loaded.result.outcome).data());
    // Prints kParameterCount values, each cast to int, with a comma before every value but the
    // first.
    for (int i = 0; i < params::kParameterCount; ++i)
        std::printf(i ? ", %d" : "%d", int(loaded.set[i]));
    std::printf("]}\n");
}

// The file arguments and --allow-partial; false with the usage error printed.
bool parseFiles(std::string_view command, std::span<const std::string> args, std::vector<std::string>& files,
                bool& allowPartial)
{
    // Options and files may come in any order, a repeated --allow-partial does no harm, and "-"
    // counts as a file.
    for (const std::string& arg : args) {
        if (arg == "--allow-partial")
            allowPartial = true;
        else if (arg.starts_with("-") && arg != "-") {
            usageError(command, "unknown option " + arg);
            return false;
        } else
            files.push_back(arg);
    }
    return true;
}

// A file lacking setting lines of its format would bring default values in their place:
// refused (named on standard error) unless allowed.
bool refusedAsPartial(const std::string& path, const storage::ReadResult& result, bool allowPartial,
                      const char* consequence)
{
    // Only an accepted file with missing settings can be refused; a file that was not accepted is
    // reported elsewhere.
    if (allowPartial || !result.accepted() || result.missingSettings.empty())
        return false;
    std::fprintf(stderr, "%s: the file lacks the settings %s; %s (--allow-partial takes it anyway)\n", path.c_str(),
                 storage::missingSettingsList(result).c_str(), consequence);
    return true;
}

// A file that lacks some of its format's setting lines: those settings show values the
// file did not give.
void reportMissing(const std::string& path, const storage::ReadResult& result)
{
    // The warning is printed only for accepted files that lack settings.
    if (result.accepted() && !result.missingSettings.empty())
        std::fprintf(stderr, "%s: the file lacks the settings %s (shown with the values they had before)\n",
                     path.c_str(), storage::missingSettingsList(result).c_str());
}

}  // namespace

int runShow(std::span<const std::string> args)
{
    if (wantsHelp(args, kShowHelp))
        return 0;
    bool json = false;
    std::string path;
    // The first non-option argument is the file; a second one is a usage error.
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg.starts_with("-") && arg != "-")
            return usageError("show", "unknown option " + arg);
        else if (path.empty())
            path = arg;
        else
            return usageError("show", "more than one file given");
    }
    if (path.empty())
        return usageError("show", "no file given");
    const LoadedFile loaded = loadOverDefaults(path);
    // The missing-settings warning goes to standard error in both plain and JSON mode.
    reportMissing(path, loaded.result);
    if (json) {
        // JSON mode skips reportOutcome; the outcome appears only as the message field.
        printJson(loaded);
    } else {
        reportOutcome(path, loaded.result);
        // A file that was not read has no settings to show: its error alone.
        if (loaded.result.accepted())
            for (const SettingLine& line : describeSettings(loaded.set))
                std::printf("%s: %s\n", line.name.c_str(), line.value.c_str());
    }
    // The exit status follows acceptance alone; missing settings do not change it.
    return loaded.result.accepted() ? 0 : 1;
}

int runConvert(std::span<const std::string> args)
{
    if (wantsHelp(args, kConvertHelp))
        return 0;
    std::vector<std::string> files;
    bool allowPartial = false;
    if (!parseFiles("convert", args, files, allowPartial))
        return 2;
    if (files.size() != 2)
        return usageError("convert", "needs IN.ign and OUT.ign");
    const LoadedFile loaded = loadOverDefaults(files[0]);
    // An unaccepted input is reported and nothing is written.
    if (!loaded.result.accepted()) {
        reportOutcome(files[0], loaded.result);
        return 1;
    }
    if (refusedAsPartial(files[0], loaded.result, allowPartial,
                         "the new file would hold default values for them; nothing was written"))
        return 1;
    const std::filesystem::path out = util::pathFromText(files[1]);
    // The target is checked before writing, so a looping link or a file with other hard links is
    // refused untouched.
    if (const auto problem = storage::targetProblem(out); problem != storage::TargetProblem::None) {
        const std::string_view why = storage::targetProblemText(problem);
        std::fprintf(stderr, "%s: %.*s; nothing was changed\n", files[1].c_str(), int(why.size()), why.data());
        return 1;
    }
    // The set is written in the current file format.
    if (!storage::writeParameterFile(out, loaded.set)) {
        std::fprintf(stderr, "%s: cannot be written; nothing was changed\n", files[1].c_str());
        return 1;
    }
    return 0;
}

int runDiff(std::span<const std::string> args)
{
    if (wantsHelp(args, kDiffHelp))
        return 0;
    std::vector<std::string> files;
    bool allowPartial = false;
    if (!parseFiles("diff", args, files, allowPartial))
        return 2;
    if (files.size() != 2)
        return usageError("diff", "needs two files");
    const LoadedFile a = loadOverDefaults(files[0]);
    const LoadedFile b = loadOverDefaults(files[1]);
    // Both files are reported, so each one's reason appears; an accepted file may still print its
    // own outcome message here.
    if (!a.result.accepted() || !b.result.accepted()) {
        reportOutcome(files[0], a.result);
        reportOutcome(files[1], b.result);
        return 2;
    }
    constexpr const char* kStandIn = "default values would be compared in their place";
    // Both refusal checks run, with refusedA taken first and B's call placed before the ||, so
    // both files are named before the command returns.
    const bool refusedA = refusedAsPartial(files[0], a.result, allowPartial, kStandIn);
    if (refusedAsPartial(files[1], b.result, allowPartial, kStandIn) || refusedA)
        return 2;
    const auto linesA = describeSettings(a.set);
    const auto linesB = describeSettings(b.set);
    bool different = false;
    // Lines are compared by position and by display value, so raw differences that display the
    // same are not reported.
    for (std::size_t i = 0; i < linesA.size(); ++i)
        if (linesA[i].value != linesB[i].value) {
            different = true;
            std::printf("%s: %s vs %s\n", linesA[i].name.c_str(), linesA[i].value.c_str(), linesB[i].value.c_str());
        }
    // Status 1 means at least one line differed; identical settings give 0.
    return different ? 1 : 0;
}

}  // namespace cli
