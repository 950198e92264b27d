// tavrin plot as a user runs it: the curves of parameter files drawn into a PNG of the
// asked size and an SVG that names each file beside its curve's colour; bad arguments
// and unreadable files end with their exit codes and no picture.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "storage/parameterfile.h"
#include "support/filebytes.h"
#include "support/tempdir.h"

#ifndef TAVRIN_PROGRAM_HAS_WINDOW
// Without the build's own definition the program counts as having no window parts, so every Plot
// test skips instead of failing.
#define TAVRIN_PROGRAM_HAS_WINDOW 0  // builds without the Qt parts, which cannot plot
#endif

namespace {

// The width and height of a PNG from its header chunk.
std::pair<int, int> pngSize(const std::string& bytes)
{
    // The check skips the first signature byte and looks for the letters "PNG". The header chunk
    // then holds the width at byte 16 and the height at byte 20. Input shorter than 24 bytes, or
    // without the letters, gives {0, 0}, which matches no expected size.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    // Reads four bytes as one big-endian number. For example, bytes 0, 0, 2, 128 give (2 << 8) |
    // 128 = 640.
    const auto big = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {big(16), big(20)};
}

class Plot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip happens in SetUp, before a test writes any file or starts the program.
        if (!TAVRIN_PROGRAM_HAS_WINDOW)
            GTEST_SKIP() << "this build has no plotting";
    }
    int run(const std::string& args)
    {
        // The command runs inside the temporary directory, so relative names such as stock.ign and
        // tunes.png resolve there. DISPLAY and WAYLAND_DISPLAY are removed, so the picture must be
        // drawn without a screen. HOME and the config home point into the directory, so no user
        // settings are read. Standard output and standard error land in the files "out" and "err".
        const std::string command = "cd " + dir.path().string() + " && env -u DISPLAY -u WAYLAND_DISPLAY HOME=" +
                                    dir.path().string() + " XDG_CONFIG_HOME=" + (dir / "config").string() + " " +
                                    TAVRIN_PROGRAM + " plot " + args + " >" + (dir / "out").string() + " 2>" +
                                    (dir / "err").string() + " </dev/null";
        // The whole command sits inside single quotes for sh -c, so an argument containing a
        // single quote would break it. A run still going after 30 seconds is ended by timeout.
        const int status = std::system(("timeout 30 sh -c '" + command + "'").c_str());
        // A run ended by a signal gives -1, which equals no expected exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A set whose curve A rises from `low` to `high` degrees over ten points.
    void writeTune(const std::string& name, int low, int high)
    {
        params::ParameterSet set;
        // The preset defaults fill every other parameter, so only curve A differs between the
        // tunes.
        params::applyPresetDefaults(set);
        set[params::idx::PointsA] = 10;
        for (int i = 0; i < 10; ++i)
            set[params::idx::AdvanceA + i] = std::uint8_t(low + (high - low) * i / 9);
        params::normalize(set);
        // An ASSERT inside a void helper returns only from writeTune, so the calling test goes on
        // and then fails on the missing file.
        ASSERT_TRUE(storage::writeParameterFile(dir / name, set));
    }

    // gtest builds a new fixture for each test, so each test starts with an empty directory.
    TempDir dir;
};

TEST_F(Plot, DrawsThePngInTheAskedSize)
{
    writeTune("stock.ign", 8, 30);
    writeTune("race.ign", 12, 38);
    // Two files are drawn into one PNG. Standard error is shown when the exit code is not 0.
    ASSERT_EQ(run("stock.ign race.ign -o tunes.png --size 640x480"), 0) << fileBytes(dir / "err");
    EXPECT_EQ(pngSize(fileBytes(dir / "tunes.png")), std::make_pair(640, 480));
    ASSERT_EQ(run("stock.ign -o one.png"), 0) << fileBytes(dir / "err");
    // Without --size the picture is 1200 by 800.
    EXPECT_EQ(pngSize(fileBytes(dir / "one.png")), std::make_pair(1200, 800)) << "the default size";
    // The extension of -o picks the format. A .pdf output must start with "%PDF-".
    ASSERT_EQ(run("stock.ign -o one.pdf --curve B"), 0) << fileBytes(dir / "err");
    EXPECT_EQ(fileBytes(dir / "one.pdf").substr(0, 5), "%PDF-");
}

TEST_F(Plot, TheSvgNamesEachFileBesideItsCurve)
{
    writeTune("stock.ign", 8, 30);
    writeTune("race.ign", 12, 38);
    ASSERT_EQ(run("stock.ign race.ign -o tunes.svg --curve both"), 0) << fileBytes(dir / "err");
    const std::string svg = fileBytes(dir / "tunes.svg");
    // Each legend label is the file name followed by the curve letter, so two files with --curve
    // both give four labels.
    for (const char* name : {"stock.ign A", "stock.ign B", "race.ign A", "race.ign B"})
        EXPECT_NE(svg.find(name), std::string::npos) << name;
    // Each file's curves and legend line in its own colour.
    for (const char* colour : {"stroke=\"#0072b2\"", "stroke=\"#d55e00\""})
        EXPECT_NE(svg.find(colour), std::string::npos) << colour;
    // A single file uses only the first colour, so the second colour's code must not appear
    // anywhere in the SVG.
    ASSERT_EQ(run("stock.ign -o a.svg"), 0);
    EXPECT_NE(fileBytes(dir / "a.svg").find("stock.ign"), std::string::npos);
    EXPECT_EQ(fileBytes(dir / "a.svg").find("#d55e00"), std::string::npos) << "one file, one colour";
}

TEST_F(Plot, WrongArgumentsAndUnreadableFilesWriteNoPicture)
{
    writeTune("stock.ign", 8, 30);
    // A file with the .ign extension but without the keywords of a parameter file must be refused
    // as unreadable.
    std::ofstream(dir / "notes.ign") << "no keywords here\n";
    // Usage mistakes exit with 2. Files that cannot be read, or an unsupported output format, exit
    // with 1.
    const struct {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"stock.ign", 2, "needs -o"},
        {"-o out.png", 2, "needs at least one FILE.ign"},
        {"stock.ign -o out.png --curve C", 2, "--curve takes A, B or both"},
        {"stock.ign -o out.png --size 10x10", 2, "--size needs"},
        {"stock.ign -o out.png --bogus", 2, "unknown option --bogus"},
        {"stock.ign -o stock.ign", 2, "never written to"},
        {"missing.ign -o out.png", 1, "missing.ign: cannot be read"},
        {"stock.ign notes.ign -o out.png", 1, "notes.ign: cannot be read"},
        {"stock.ign -o out.gif", 1, "written as .png, .svg or .pdf"},
    };
    // All cases share one directory, so a picture left by any case would also fail every later
    // case at the checks for out.png and out.gif.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args;
        EXPECT_NE(fileBytes(dir / "err").find(c.message), std::string::npos) << c.args << ": " << fileBytes(dir / "err");
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.args;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.gif")) << c.args;
    }
    // Checks that stock.ign, named as both input and output in one case, still does not hold the
    // text of notes.ign.
    EXPECT_EQ(fileBytes(dir / "stock.ign").find("no keywords"), std::string::npos) << "the file is untouched";
}

}  // namespace
