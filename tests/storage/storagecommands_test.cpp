/*
 * Drives the show, convert and diff command functions directly with argument vectors and checks
 * their exit codes, the text they print and the files they leave. Inputs are either sample files
 * from the test data folder or files written into a temporary folder, and results are read back
 * with the storage reader or compared as raw bytes. Across these tests, 0 means success or no
 * difference, 1 means a refused input or a difference found, and 2 means bad usage or a diff
 * operand that could not be taken. Every call goes through run, so each test sees only its own
 * output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/storage_commands.h"
#include "storage/parameterfile.h"
#include "support/fifo.h"
#include "support/filebytes.h"
#include "support/tempdir.h"

namespace {

// Folder of sample parameter files; data() joins a file name onto it.
const std::filesystem::path kData = TAVRIN_STORAGE_TEST_DATA;

// Result of one command call: its return value and everything written to each stream during that
// call.
struct CommandRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs a command with its standard output and error captured.
CommandRun run(int (*command)(std::span<const std::string>), std::vector<std::string> args)
{
    // Capture starts before the call, and both C streams are flushed before collecting, so text
    // still buffered in stdio lands in this result instead of being lost or leaking into a later
    // test.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = command(args);
    std::fflush(stdout);
    std::fflush(stderr);
    // Stdout's capture is ended and collected first, then stderr's; each Get call ends its own
    // capture.
    CommandRun result{code, testing::internal::GetCapturedStdout(), {}};
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

// Gives a sample file's full path in the string form the commands take; a name that does not exist
// still yields a path, which the missing-file cases rely on.
std::string data(const char* name) { return (kData / name).string(); }

// Show prints one "name: value unit" line per setting, with the bike preset first. Each searched
// line includes the newline before it, so a match cannot be the tail of a longer line. A file
// whose key line does not match gives 1, no arguments give 2, and --help gives 0.
TEST(ShowCommand, OneSettingALineInDisplayUnits)
{
    const CommandRun show = run(cli::runShow, {data("version92.ign")});
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_NE(show.out.find("\nHard limiter A: 14000 rpm\n"), std::string::npos);
    EXPECT_NE(show.out.find("\nSoft limiter B: 13500 rpm\n"), std::string::npos);
    EXPECT_NE(show.out.find("\nClutch master cut time A: 80 ms\n"), std::string::npos);
    EXPECT_NE(show.out.find("\nTachometer correction: +10 %\n"), std::string::npos);
    EXPECT_NE(show.out.find("\nCurve A point 15 speed: 11000 rpm\n"), std::string::npos);
    EXPECT_TRUE(show.out.starts_with("Bike preset: Honda CBF250 (4)\n"));

    EXPECT_EQ(run(cli::runShow, {data("key110.ign")}).exitCode, 1);
    EXPECT_EQ(run(cli::runShow, {}).exitCode, 2);
    EXPECT_EQ(run(cli::runShow, {"--help"}).exitCode, 0);
}

// With --json the output is one object holding the file version, a message naming how the file was
// read, and the raw byte array.
TEST(ShowCommand, Json)
{
    const CommandRun accepted = run(cli::runShow, {"--json", data("bike_last.ign")});
    EXPECT_EQ(accepted.exitCode, 0);
    EXPECT_TRUE(accepted.out.starts_with("{\"fileVersion\": 109, \"message\": \"none\", \"bytes\": [8, 15, 15, 22, "))
        << accepted.out;
    EXPECT_TRUE(accepted.out.ends_with(", 50, 0, 0, 0, 0, 0, 0, 0, 0, 0]}\n"));

    // For each kind of input, the message and version that start the output; the version is 0 when
    // no key matched or the file could not be read.
    const std::pair<const char*, const char*> outcomes[] = {
        {"version92.ign", "{\"fileVersion\": 92, \"message\": \"version92\""},
        {"version27.ign", "{\"fileVersion\": 27, \"message\": \"older\""},
        {"key110.ign", "{\"fileVersion\": 0, \"message\": \"unmatched\""},
        {"no-such-file.ign", "{\"fileVersion\": 0, \"message\": \"unreadable\""},
    };
    // The flag is put after the path here, so --json is accepted in either position.
    for (const auto& [file, start] : outcomes)
        EXPECT_TRUE(run(cli::runShow, {data(file), "--json"}).out.starts_with(start)) << file;
}

// An older-format file is converted to the current format, read back as version 109, with AdvanceB
// carried over as 6.
TEST(ConvertCommand, WritesTheCurrentFormat)
{
    TempDir dir;
    const std::string out = (dir / "new.ign").string();
    EXPECT_EQ(run(cli::runConvert, {data("version67.ign"), out}).exitCode, 0);
    params::ParameterSet set;
    EXPECT_EQ(storage::readParameterFile(out, set, false).fileVersion, 109);
    EXPECT_EQ(set[params::idx::AdvanceB], 6);

    // A refused input leaves no output file behind; an output inside a folder that does not exist
    // fails with 1; a missing output argument is a usage error (2).
    EXPECT_EQ(run(cli::runConvert, {data("key110.ign"), (dir / "refused.ign").string()}).exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "refused.ign"));
    EXPECT_EQ(run(cli::runConvert, {data("version67.ign"), (dir / "no" / "x.ign").string()}).exitCode, 1);
    EXPECT_EQ(run(cli::runConvert, {data("version67.ign")}).exitCode, 2);
}

// Diff of one file with itself prints nothing and returns 0. When the files differ it returns 1
// and prints one "name: left vs right" line per differing setting, in display units and in file
// order.
TEST(DiffCommand, ListsBothValues)
{
    const CommandRun same = run(cli::runDiff, {data("current_defaults.ign"), data("current_defaults.ign")});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "");

    // bike_last.ign holds only some settings: taken as it is only when asked to.
    EXPECT_EQ(run(cli::runDiff, {data("current_defaults.ign"), data("bike_last.ign")}).exitCode, 2);
    const CommandRun different =
        run(cli::runDiff, {"--allow-partial", data("current_defaults.ign"), data("bike_last.ign")});
    EXPECT_EQ(different.exitCode, 1);
    EXPECT_EQ(different.out,
              "Bike preset: Standard (0) vs Start of lobe (8)\n"
              "Base advance: 10 deg vs 22 deg\n"
              "Pick-up polarity: self-search vs negative\n");
    // An input with an unmatched key makes diff return 2, not 1, so a refused file is never
    // reported as a difference.
    EXPECT_EQ(run(cli::runDiff, {data("current_defaults.ign"), data("key110.ign")}).exitCode, 2);
}

// --- odd local input ---

TEST(FileCommands, APipeOrAFolderIsRefusedAsNotARegularFile)
{
    // A pipe and a folder are both refused before anything is read. The error line says so and
    // stdout stays empty. Show and convert exit with 1, while diff reports the refused operand
    // with 2, as it does for its other unusable inputs.
    TempDir dir;
    Fifo fifo(dir / "pipe.ign");
    std::filesystem::create_directories(dir / "folder.ign");
    const std::string folder = (dir / "folder.ign").string();
    struct Case {
        const char* name;
        int (*command)(std::span<const std::string>);
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {"show pipe", cli::runShow, {fifo.string()}, 1},
        {"show folder", cli::runShow, {folder}, 1},
        {"convert pipe", cli::runConvert, {fifo.string(), (dir / "out.ign").string()}, 1},
        {"diff pipe", cli::runDiff, {data("version92.ign"), fifo.string()}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun r = run(c.command, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(": is not a regular file (a pipe, a device or a folder); nothing was read\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A refused convert must not create its output file.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.ign"));
}

TEST(ShowCommand, AMissingFilePrintsOnlyItsError)
{
    // A missing file gives exit 1, no settings on stdout, and a single error line prefixed with
    // the path as given.
    const CommandRun r = run(cli::runShow, {data("no-such-file.ign")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "") << "no settings of a file that was not read";
    EXPECT_EQ(r.err, data("no-such-file.ign") + ": cannot be read as a parameter file\n");
}

TEST(ShowCommand, NamesTheSettingsAFileLacks)
{
    // Each case writes a full defaults file cut at a different point. Show still exits 0 and
    // prints the settings, but on stderr it names every setting line the file lacks, in file
    // order.
    TempDir dir;
    const std::string whole = fileBytes(kData / "current_defaults.ign");
    // LIMITER's offset anchors the second cut. The expected list shows that a LIMITER line cut
    // short counts as lacking, not as read.
    const std::size_t limiter = whole.find("LIMITER");
    ASSERT_NE(limiter, std::string::npos);
    struct Case {
        const char* name;
        std::string text;
        std::string missing;  // "" when the file is whole
    };
    const Case cases[] = {
        {"key line only", "KORVELAN_KEY     109 TAVRIN/Tavrin\r\n               ",
         "BIKE, AB, POCET_BODU, RPM_ADV_A, ADVANCE_A, RPM_ADV_B, ADVANCE_B, BASE_ADV, LIMITER, SOFT_LIMITER, "
         "POLARITA, GEBER_NR, PILOT_LIGHT, PILOT_LIGHT_PWM, REV_OUT_PILOT_LIGHT, CLUTCH, SPARK_BEFORE_LOBE, "
         "SPECIAL_START_PERC, FOUR_STROKE, SYNC_POLARITY, NO_READING, RPM, INPUT, TEST"},
        {"cut in the limiter line", whole.substr(0, limiter + 24),
         "LIMITER, SOFT_LIMITER, POLARITA, GEBER_NR, PILOT_LIGHT, PILOT_LIGHT_PWM, REV_OUT_PILOT_LIGHT, CLUTCH, "
         "SPARK_BEFORE_LOBE, SPECIAL_START_PERC, FOUR_STROKE, SYNC_POLARITY, NO_READING, RPM, INPUT, TEST"},
        // "TEST           25000" cut to "250": the number is not taken as 250.
        {"cut inside the last number", whole.substr(0, whole.find("TEST ") + 18), "TEST"},
        {"whole", whole, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "partial.ign";
        // One path is rewritten for every case, in binary mode so the CRLF line ends reach the
        // file unchanged.
        std::ofstream(path, std::ios::binary) << c.text;
        const CommandRun r = run(cli::runShow, {path.string()});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.starts_with("Bike preset: ")) << "the file is still read and shown";
        // The whole file must produce no error text at all.
        if (c.missing.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_EQ(r.err, path.string() + ": the file lacks the settings " + c.missing +
                                 " (shown with the values they had before)\n");
    }
    // Older formats lack lines they never had: not named.
    for (const char* older : {"version92.ign", "version67.ign", "version27.ign"})
        EXPECT_EQ(run(cli::runShow, {data(older)}).err.find("lacks"), std::string::npos) << older;
}

// A file that holds only its key line (or lacks any setting line of its format): convert
// and diff refuse it as program does, naming what it lacks, unless --allow-partial.
TEST(FileCommands, APartialFileIsRefusedUnlessAllowed)
{
    // The partial file holds the key line and BASE_ADV 12 only. The defaults file holds preset
    // defaults with BaseAdvance set to 12. So once the partial file's lacking settings take
    // defaults, the two files agree on every setting.
    TempDir dir;
    const auto partial = dir / "partial.ign";
    std::ofstream(partial, std::ios::binary) << "KORVELAN_KEY     109 TAVRIN/Tavrin\r\n               \r\nBASE_ADV 12\r\n";
    const auto defaults = dir / "defaults.ign";
    params::ParameterSet set;
    params::applyPresetDefaults(set);
    set[params::idx::BaseAdvance] = 12;
    params::normalize(set);
    ASSERT_TRUE(storage::writeParameterFile(defaults, set));
    // Convert and diff share this prefix, which lists the lacking lines. BASE_ADV is not listed,
    // since the partial file holds it. Each command then appends its own consequence.
    const std::string lacks = partial.string() + ": the file lacks the settings BIKE, AB, POCET_BODU, RPM_ADV_A, "
                              "ADVANCE_A, RPM_ADV_B, ADVANCE_B, LIMITER, SOFT_LIMITER, POLARITA, GEBER_NR, "
                              "PILOT_LIGHT, PILOT_LIGHT_PWM, REV_OUT_PILOT_LIGHT, CLUTCH, SPARK_BEFORE_LOBE, "
                              "SPECIAL_START_PERC, FOUR_STROKE, SYNC_POLARITY, NO_READING, RPM, INPUT, TEST; ";
    const auto out = dir / "out.ign";

    // Without the flag, convert exits 1 and writes nothing; with --allow-partial it writes the
    // file.
    CommandRun r = run(cli::runConvert, {partial.string(), out.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, lacks + "the new file would hold default values for them; nothing was written "
                             "(--allow-partial takes it anyway)\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    r = run(cli::runConvert, {"--allow-partial", partial.string(), out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(out));

    // Whichever side is partial, diff refuses with 2 and prints nothing. With --allow-partial the
    // lacking settings take defaults; the only set value is BaseAdvance 12, which both files
    // share, so the result is 0.
    for (const auto& [a, b] : {std::pair{partial, defaults}, std::pair{defaults, partial}}) {
        r = run(cli::runDiff, {a.string(), b.string()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, lacks + "default values would be compared in their place (--allow-partial takes it anyway)\n");
        EXPECT_EQ(run(cli::runDiff, {"--allow-partial", a.string(), b.string()}).exitCode, 0);
    }
    // Whole files of every generation are taken as they were.
    EXPECT_EQ(run(cli::runConvert, {data("version67.ign"), out.string()}).exitCode, 0);
    EXPECT_EQ(run(cli::runDiff, {data("version92.ign"), data("version92.ign")}).exitCode, 0);
    // An unknown option is a usage error, even with valid files.
    EXPECT_EQ(run(cli::runDiff, {"--bogus", out.string(), out.string()}).exitCode, 2);
}

TEST(ConvertCommand, OntoASymlinkWritesThroughToItsTarget)
{
    // Converting onto a symlink leaves the link a link and writes the new file to its target,
    // which reads back as version 109. The link's relative target is resolved from the link's own
    // folder.
    TempDir dir;
    std::filesystem::create_directories(dir / "sets");
    const auto target = dir / "sets" / "bike.ign";
    std::ofstream(target) << "old";
    std::filesystem::create_symlink("sets/bike.ign", dir / "current.ign");
    EXPECT_EQ(run(cli::runConvert, {data("version67.ign"), (dir / "current.ign").string()}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "current.ign")) << "the link stays a link";
    params::ParameterSet set;
    EXPECT_EQ(storage::readParameterFile(target, set, false).fileVersion, 109) << "the target got the new file";
}

// Targets a new file cannot replace without harm are left alone: links that loop (the
// link would become a plain file) and a file with another name (which would keep the old
// settings).
TEST(ConvertCommand, RefusesLoopingLinksAndFilesWithOtherNames)
{
    namespace fs = std::filesystem;
    // A link to itself and a two-link cycle are both refused as too many levels of links. A file
    // with a second hard link is refused because replacing it would leave the other name holding
    // the old content. Each refusal exits 1 with a message ending "nothing was changed".
    TempDir dir;
    fs::create_symlink("self.ign", dir / "self.ign");
    fs::create_symlink("b.ign", dir / "a.ign");
    fs::create_symlink("a.ign", dir / "b.ign");
    std::ofstream(dir / "shared.ign") << "old";
    fs::create_hard_link(dir / "shared.ign", dir / "other-name.ign");
    const std::pair<const char*, const char*> cases[] = {
        {"self.ign", "too many levels of links"},
        {"a.ign", "too many levels of links"},
        {"shared.ign", "the file has other names (hard links), which would keep the old content"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        const CommandRun r = run(cli::runConvert, {data("version67.ign"), (dir / name).string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, (dir / name).string() + ": " + why + "; nothing was changed\n");
    }
    // Each link still points where it did, and both hard-linked names keep the old bytes with a
    // link count of 2.
    EXPECT_TRUE(fs::is_symlink(dir / "self.ign"));
    EXPECT_EQ(fs::read_symlink(dir / "a.ign"), "b.ign");
    EXPECT_EQ(fs::read_symlink(dir / "b.ign"), "a.ign");
    for (const char* name : {"shared.ign", "other-name.ign"})
        EXPECT_EQ(fileBytes(dir / name), "old") << name;
    EXPECT_EQ(fs::hard_link_count(dir / "shared.ign"), 2u);
    // The folder must hold exactly the five entries made here, so no refused convert left a
    // temporary file behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 5u) << "no temporary file left";
}

}  // namespace
