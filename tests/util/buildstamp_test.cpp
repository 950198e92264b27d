// The build stamp is the last commit's time (or SOURCE_DATE_EPOCH's), not the compiler
// run's, so that two builds of one commit are the same program.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "util/buildstamp.h"

namespace {

// The time the build took its stamp from: SOURCE_DATE_EPOCH, else the last commit.
std::string sourceEpoch()
{
    if (const char* env = std::getenv("SOURCE_DATE_EPOCH"); env && *env)
        return env;
#ifdef _WIN32
    return {};
#else
    const std::string command = "git -C '" TAVRIN_SOURCE_DIR "' log -1 --format=%ct 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char line[32] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? std::string(line, std::strcspn(line, "\n")) : std::string();
#endif
}

TEST(BuildStamp, IsTheLastCommitsTimeSpelledAsTheCompilerWould)
{
    const std::string epoch = sourceEpoch();
    if (epoch.empty())
        GTEST_SKIP() << "no SOURCE_DATE_EPOCH and no git history";
    const std::time_t seconds = std::time_t(std::stoll(epoch));
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char date[16], time[16];
    std::strftime(date, sizeof date, "%b %d %Y", &utc);
    if (date[4] == '0')
        date[4] = ' ';  // __DATE__ pads the day with a space: "Dec  1 2024"
    std::strftime(time, sizeof time, "%H:%M:%S", &utc);
    EXPECT_STREQ(util::buildDate(), date);
    EXPECT_STREQ(util::buildTime(), time);
}

}  // namespace
