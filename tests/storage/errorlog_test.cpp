/*
 * Tests for the error log and the checked math wrappers, which return a result and append a line
 * to a log in the state folder named by XDG_STATE_HOME. StateHome points that variable at a
 * temporary folder for one test and restores it afterwards, so it must be created before the first
 * wrapper call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "storage/errorlog.h"
#include "support/filebytes.h"
#include "support/tempdir.h"

namespace {

// The state folder of the test: the log lies there.
class StateHome {
public:
    // Saves any previous value before overwriting it, so the destructor can put it back.
    explicit StateHome(const std::filesystem::path& base)
    {
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            previous_ = old;
        ::setenv("XDG_STATE_HOME", base.c_str(), 1);
        log_ = base / "Korvelan/Tavrin/109/IGN.err";
    }
    // Restores or removes the variable, so later tests log where they did before.
    ~StateHome()
    {
        if (previous_)
            ::setenv("XDG_STATE_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    const std::filesystem::path& log() const { return log_; }

private:
    std::optional<std::string> previous_;
    std::filesystem::path log_;
};

TEST(ErrorLog, LineFormat)
{
    // The pattern allows day 1 to 31, month 1 to 12, hour 0 to 23, and a second of up to 60 for a
    // leap second.
    const std::string line = storage::errorLogLine("MATHERR sqrt");
    // Day, month and year, then the time, without leading zeros.
    const std::regex format(R"(<LOG TIME=([1-9]|[12][0-9]|3[01])\.([1-9]|1[0-2])\.[0-9]{4} )"
                            R"(([0-9]|1[0-9]|2[0-3]):([0-9]|[1-5][0-9]):([0-9]|[1-5][0-9]|60) )"
                            R"(VELTAR1_v109: MATHERR sqrt>\n)");
    EXPECT_TRUE(std::regex_match(line, format)) << line;
}

TEST(ErrorLog, SqrtOfNegativeGivesOneAndAppendsLines)
{
    TempDir dir;
    const StateHome state(dir.path());
    // A negative argument returns 1.0 and logs one line; 9.0 returns 3.0 without a line, so the
    // two negative calls give exactly two lines.
    EXPECT_EQ(storage::checkedSqrt(-4.0), 1.0);
    EXPECT_EQ(storage::checkedSqrt(9.0), 3.0);
    EXPECT_EQ(storage::checkedSqrt(-1.0), 1.0);
    const std::string log = fileBytes(state.log());
    std::istringstream lines(log);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, third)) << "a valid root is not logged";
    EXPECT_TRUE(first.ends_with(": MATHERR sqrt>")) << first;
    EXPECT_TRUE(second.ends_with(": MATHERR sqrt>")) << second;
}

TEST(ErrorLog, OtherFunctionsKeepTheLibraryResult)
{
    TempDir dir;
    const StateHome state(dir.path());
    // These wrappers keep the NaN and infinities the library returns, yet log the log, exp and pow
    // errors; log10 of 100 has no error and leaves no line.
    EXPECT_TRUE(std::isnan(storage::checkedLog(-1.0)));
    EXPECT_EQ(storage::checkedLog(0.0), -HUGE_VAL);
    EXPECT_EQ(storage::checkedLog10(100.0), 2.0);
    EXPECT_EQ(storage::checkedExp(1000.0), HUGE_VAL);
    EXPECT_EQ(storage::checkedPow(2.0, 10.0), 1024.0);
    EXPECT_TRUE(std::isnan(storage::checkedPow(-8.0, 0.5)));
    const std::string log = fileBytes(state.log());
    for (const char* name : {"MATHERR log>", "MATHERR exp>", "MATHERR pow>"})
        EXPECT_NE(log.find(name), std::string::npos) << name;
    EXPECT_EQ(log.find("log10"), std::string::npos);
}

TEST(ErrorLog, UnwritableFolderSkipsTheLine)
{
    TempDir dir;
    const StateHome state(dir.path());
    // A folder at the log path makes the append fail; the call must still return 1.0.
    std::filesystem::create_directories(state.log());  // a folder where the file would be
    EXPECT_EQ(storage::checkedSqrt(-2.0), 1.0);
}

TEST(ErrorLog, LiesInTheStateFolderNotTheCurrentDirectory)
{
    // enter=true makes the temporary folder the working directory, so a log written by relative
    // path would appear there.
    TempDir work(/*enter=*/true);
    TempDir home;
    const StateHome state(home / "state");  // the folders are made on the first entry
    storage::checkedSqrt(-1.0);
    EXPECT_FALSE(std::filesystem::exists(work / "IGN.err"));
    EXPECT_TRUE(fileBytes(state.log()).ends_with(": MATHERR sqrt>\n"));
}

}  // namespace
