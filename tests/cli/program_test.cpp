// The tavrin program as a shell runs it: exit codes, what goes to standard output and
// what to standard error, and the language it speaks.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/filebytes.h"
#include "support/tempdir.h"

#ifndef TAVRIN_PROGRAM_HAS_WINDOW
// Without the build's own definition the window test skips.
#define TAVRIN_PROGRAM_HAS_WINDOW 0  // builds without the Qt parts
#endif

namespace {

// status stays -1 unless the program exited normally. out and err hold the complete captured text
// for exact comparison.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tavrin with `args` in a home of its own without a display: a window that opened
// by mistake ends at once instead of waiting for a user.
class Program : public ::testing::Test {
protected:
    // By default QT_QPA_PLATFORM=minimal is put back after env -u has removed it. Passing an empty
    // platform leaves the variable unset, so Qt has to look for a real display, and none exists.
    // XDG_STATE_HOME is redirected as well, so nothing lands in the user's state directory.
    Outcome run(const std::string& args, const std::string& platform = "QT_QPA_PLATFORM=minimal")
    {
        const std::string command = "cd " + dir.path().string() +
                                    " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=" +
                                    dir.path().string() + " XDG_CONFIG_HOME=" + (dir / "config").string() +
                                    " XDG_STATE_HOME=" + (dir / "state").string() + " " + platform + " " +
                                    TAVRIN_PROGRAM + " " + args + " >" + (dir / "out").string() + " 2>" +
                                    (dir / "err").string() + " </dev/null";
        Outcome result;
        // A run that would wait for input or a window is ended after 20 seconds.
        const int status = std::system(("timeout 20 sh -c '" + command + "'").c_str());
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = fileBytes(dir / "out");
        result.err = fileBytes(dir / "err");
        return result;
    }
    void setLanguageSetting(int code)
    {
        // Writes the language code into the settings file under the redirected config home, in the
        // [BASIC] group. The tests use 3 for Czech and 1 for German.
        std::filesystem::create_directories(dir / "config/Korvelan/Tavrin/109");
        std::ofstream(dir / "config/Korvelan/Tavrin/109/application.ini") << "[BASIC]\nLanguage=" << code << "\n";
    }
    TempDir dir;
};

TEST_F(Program, AnUnknownCommandOrOptionEndsWithExitTwoAndOneLine)
{
    // Each case expects exit 2, exactly one line on standard error and nothing on standard output.
    // A leading --lang de switches the message to German. "CESKY --bogus" shows that a start word
    // does not excuse an unknown option.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"raed", "tavrin: unknown command 'raed' (see tavrin --help)\n"},
        {"--bogus", "tavrin: unknown option '--bogus' (see tavrin --help)\n"},
        {"CESKY --bogus", "tavrin: unknown option '--bogus' (see tavrin --help)\n"},
        {"--lang de raed", "tavrin: unbekannter Befehl 'raed' (siehe tavrin --help)\n"},
        {"--lang", "tavrin: --lang needs a value (see tavrin --help)\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, c.message) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // None of these runs may create the config directory inside the temporary home.
    EXPECT_FALSE(std::filesystem::exists(dir / "config")) << "no window started, no settings written";
}

TEST_F(Program, WithoutADisplayTheWindowSaysSoInsteadOfAborting)
{
    if (!TAVRIN_PROGRAM_HAS_WINDOW)
        GTEST_SKIP() << "this build has no window";
    // With an empty platform and no display variables the window cannot open. The program must
    // then exit with 1 and print one line instead of crashing.
    const Outcome r = run("CESKY", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrin: no display to open the window on (the commands run without one: see tavrin --help)\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(Program, HelpAndVersionExitZero)
{
    Outcome r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: tavrin ")) << r.out;
    EXPECT_NE(r.out.find("\n  show "), std::string::npos) << r.out;
    // "Usage: " is seven characters, so the further usage lines are indented by seven spaces to
    // line up, one usage per line.
    EXPECT_NE(r.out.find("]\n       tavrin [--lang en|de|cs] <command>"), std::string::npos) << "one usage a line";
    EXPECT_NE(r.out.find("\n       tavrin --help | --version\n\nWithout"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    r = run("--version");
    EXPECT_EQ(r.status, 0);
    // The version line begins with the program name and the number 109.
    EXPECT_TRUE(r.out.starts_with("Tavrin 109 ")) << r.out;
}

TEST_F(Program, SpeaksTheLanguageOfTheSettingsUnlessTold)
{
    setLanguageSetting(3);  // Czech, as the window stores it
    Outcome r = run("raed");
    EXPECT_EQ(r.err, "tavrin: neznámý příkaz 'raed' (viz tavrin --help)\n");
    r = run("--help");
    EXPECT_TRUE(r.out.starts_with("Použití: tavrin ")) << r.out;
    r = run("--lang en --help");
    EXPECT_TRUE(r.out.starts_with("Usage: tavrin ")) << r.out;
    // Changing the setting between runs changes the next run's messages, so the setting is read at
    // every start unless --lang overrides it.
    setLanguageSetting(1);
    EXPECT_EQ(run("raed").err, "tavrin: unbekannter Befehl 'raed' (siehe tavrin --help)\n");
}

TEST_F(Program, AFailingCommandPrintsOnlyItsError)
{
    // A key line carrying 110 is reported as a version mismatch. The result is exit 1, an empty
    // standard output, and the file name before the message on standard error.
    std::ofstream(dir / "key110.ign") << "KORVELAN_KEY     110 TAVRIN/Tavrin\r\n";
    const Outcome r = run("show key110.ign");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "") << "no settings of a file that was not read";
    EXPECT_EQ(r.err, "key110.ign: Unmatched version of *.ign file!\n");
}

TEST_F(Program, CommandsTakeLangBeforeOrAfterTheirName)
{
    std::ofstream(dir / "key110.ign") << "KORVELAN_KEY     110 TAVRIN/Tavrin\r\n";
    // With --json the failure is also written to standard output as JSON, with fileVersion 0 and
    // message "unmatched". --lang is accepted before the command name and, as the next run shows,
    // after it too.
    Outcome r = run("--lang de show --json key110.ign");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.starts_with("{\"fileVersion\": 0, \"message\": \"unmatched\"")) << r.out;
    r = run("show --lang de --json key110.ign");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.out.starts_with("{\"fileVersion\": 0")) << r.out;
}

}  // namespace
