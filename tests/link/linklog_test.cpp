// The link log's record of recent lines: one record per trace (search, job, monitor),
// each bounded, a new search or job starting its record afresh, and the file written as
// before beside it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/linklog.h"
#include "support/tempdir.h"

using devlink::LinkLog;
using Trace = devlink::LinkLog::Trace;

TEST(LinkLogRecord, KeepsTheNewestLinesOfEachTraceApart)
{
    LinkLog log;
    log.message(0, "not kept: nothing asked for it");
    log.keepRecent(true);
    log.beginTrace(Trace::Search);
    log.message(1, "[0]Open Port COM7");
    const std::uint8_t probe[] = {0x41, 0x02};
    log.transmit(7, 100, probe, 2);
    log.received(7, 150, 500, probe, 1);
    log.received(7, 160, 499, probe + 1, 1);  // continues the same RX line
    log.raw("\n[7:TMR=200]CLOSE COM7\n");
    const auto search = log.recentLines(Trace::Search);
    ASSERT_EQ(search.size(), 4u);
    EXPECT_NE(search[0].find("(1) [0]Open Port COM7"), std::string::npos) << search[0];
    EXPECT_EQ(search[1], "[7:TMR=100]TX 0:41\t02\t");
    EXPECT_EQ(search[2], "[7:TMR=150]RX 0 (free buf=500):41\t02\t");
    EXPECT_EQ(search[3], "[7:TMR=200]CLOSE COM7");

    // A job's lines go to its own record; jobs in a row share it, a monitor exchange
    // between them does not end it, a new search starts the search record afresh.
    log.beginTrace(Trace::Job);
    log.message(2, "Frame send [0x42] job 1");
    log.beginTrace(Trace::Job);
    log.message(3, "Frame send [0x42] job 2");
    log.beginTrace(Trace::Monitor);
    for (int i = 0; i < 500; ++i)
        log.message(4, "monitor " + std::to_string(i));
    EXPECT_EQ(log.recentLines(Trace::Job).size(), 2u);
    const auto monitor = log.recentLines(Trace::Monitor);
    ASSERT_EQ(monitor.size(), LinkLog::kRecentLines);
    EXPECT_NE(monitor.back().find("monitor 499"), std::string::npos);
    EXPECT_NE(monitor.front().find("monitor 300"), std::string::npos);
    EXPECT_EQ(log.recentLines(Trace::Search).size(), 4u);
    log.beginTrace(Trace::Search);
    EXPECT_TRUE(log.recentLines(Trace::Search).empty());
    log.beginTrace(Trace::Job);
    EXPECT_TRUE(log.recentLines(Trace::Job).empty());

    // A receive that never ends its line is cut, not grown without bound.
    std::vector<std::uint8_t> flood(5000, 0x55);
    log.received(7, 300, 0, flood.data(), std::uint32_t(flood.size()));
    const auto job = log.recentLines(Trace::Job);
    ASSERT_EQ(job.size(), 1u);
    EXPECT_LE(job[0].size(), LinkLog::kLongestLine + 3);
}

TEST(LinkLogRecord, TheFileKeepsItsFormatBesideTheRecord)
{
    TempDir dir;
    const auto path = dir / "link.txt";
    LinkLog log;
    ASSERT_TRUE(log.attach(path.string()));
    log.keepRecent(true);
    const std::uint8_t bytes[] = {0x01, 0xff};
    log.transmit(3, 10, bytes, 2);
    log.received(3, 20, 7, bytes, 2);
    log.raw("\n[3:TMR=30]CLOSE COM3\n");
    log.detach();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "\n[3:TMR=10]TX 0:01\tff\t\n\n[3:TMR=20]RX 0 (free buf=7):01\tff\t\n[3:TMR=30]CLOSE COM3\n");
}
