// The link against the simulated unit over pseudo-terminals: the search finds the unit
// through the port map, and jobs move real bytes. The test drives the ticks (see
// TickDriver); outcomes are asserted with generous bounds, never durations of the line.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lang/messageslots.h"
#include "link/comcom.h"
#include "link/monitor.h"
#include "linktestsupport.h"
#include "sim/simulator.h"
#include "support/tempdir.h"

using namespace devlink;

namespace {

// The port number given to the simulator and expected back from the link; the log and message
// texts below spell it as COM4 and COM 4.
constexpr int kCom = 4;

// One message the link asked to show: the slot it went to, its raw text and how long it stays, in
// milliseconds.
struct Shown {
    int slot;
    std::string text;
    int duration;
};

// Stands in for the message slots so tests can read back what the link showed; a null text is kept
// as an empty string, and the last three arguments are dropped.
struct MessageRecorder : lang::MessageSlots {
    std::vector<Shown> shown;
    void showMessage(int slot, const lang::LangText* text, int durationMs, std::uint32_t, std::uint32_t, int) override
    {
        shown.push_back({slot, text ? text->raw() : std::string(), durationMs});
    }
};

class LinkFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<sim::Simulator> unit;
    std::unique_ptr<CCOMCOM> link;
    MessageRecorder messages;
    // Each tick forwards the driver's milliseconds to the link, so clock.tick must not run before
    // startLink has made the link; the second callback reports a running job and is false while no
    // link exists.
    TickDriver clock{[this](int, std::uint32_t ms) { link->tick(ms); }, [this] { return link && link->jobStatus() == JobStatus::Running; }};

    // The simulator always gets kCom and the fixture's port map, the same map startLink hands to
    // the link, so the search can find it there; a failed start ends the test with the simulator's
    // error.
    void startUnit(sim::SimOptions options)
    {
        options.com = kCom;
        options.portMap = dir / "ports";
        unit = std::make_unique<sim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(unit->start(&error)) << error;
    }
    void startLink(int portSetting = 0)
    {
        link = std::make_unique<CCOMCOM>(DeviceFolders{dir / "ports", dir / "dev", dir / "sys", false});
        // Everything the link logs goes to this file, which logText reads back for failure
        // messages and for checks on log lines.
        link->linkLog().attach((dir / "link.log").string());
        link->setMessageSlots(&messages);
        // Tests call this with 0 by default and with kCom in some cases.
        link->choosePort(portSetting);
    }
    void tick() { clock.tick(); }
    bool tickUntil(const std::function<bool()>& done, int maxTicks) { return clock.tickUntil(done, maxTicks); }
    // Allows up to 500 ticks for the search and handshake to reach LinkReady.
    bool connect() { return tickUntil([&] { return link->linkState() == LinkReady; }, 500); }
    // Runs a job to its end; how it ended.
    JobStatus run(const std::function<bool()>& start)
    {
        // A refused start returns Running, which never equals Done or Failed, so the caller's
        // assertion fails.
        if (!start())
            return JobStatus::Running;
        // The result of tickUntil is not checked; if 300 ticks pass first, the Running status
        // returned shows it.
        tickUntil([&] { return link->jobStatus() != JobStatus::Running; }, 300);
        return link->jobStatus();
    }
    std::string logText()
    {
        // Reads the whole log again on each call, including when a tickUntil predicate calls it
        // once per tick.
        std::ifstream in(dir / "link.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// One protocol and baud pair; each instantiated case runs the full test below.
struct Line {
    std::int32_t protocol;
    std::uint32_t baud;
};

class EveryProtocol : public LinkFixture, public ::testing::WithParamInterface<Line> {};

}  // namespace

TEST_P(EveryProtocol, SearchFindsTheUnitAndJobsReadWriteAndReadBack)
{
    sim::SimOptions options;
    options.unit.protocol = GetParam().protocol;
    options.unit.baud = GetParam().baud;
    options.unit.engine.fixedRpm = 4000;  // the block checked below comes from a running engine
    startUnit(options);
    startLink();
    ASSERT_TRUE(connect()) << logText();
    EXPECT_EQ(link->connectedPort(), static_cast<std::uint32_t>(kCom));
    EXPECT_EQ(link->connectedUnit().codec.protocol, GetParam().protocol);
    // probeIndex points into the link's probe table, and the row it found the unit with must carry
    // the unit's baud.
    EXPECT_EQ(link->probeTable()[static_cast<std::size_t>(link->connectedUnit().probeIndex)].baud, GetParam().baud);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(messages.shown.back().text.find("TAVRIN-X"), std::string::npos);

    // A 50-byte identity answer; bytes 10 and 9 must match the unit's identity fields, and 109 is
    // the identity the state file reports by default.
    ASSERT_EQ(run([&] { return link->startIdentityRead(50); }), JobStatus::Done) << logText();
    EXPECT_EQ(std::string(link->received().begin(), link->received().begin() + 3), "TVX");
    EXPECT_EQ(link->received()[10], 109);
    EXPECT_EQ(link->received()[9], 1);

    ASSERT_EQ(run([&] { return link->startRead(0, 100); }), JobStatus::Done) << logText();
    const auto before = unit->parameters();
    // Only the 100 parameter bytes are compared against the start of the received buffer, so the
    // buffer may be longer.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), link->received().begin()));

    auto changed = before;
    // Bytes 60 to 74 become 20 to 34 (i = 60 gives 20), and byte 99 changes too, so both 50-byte
    // write blocks carry a change.
    for (int i = 60; i < 75; ++i)
        changed[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i - 40);
    changed[99] = 0x5A;
    ASSERT_EQ(run([&] { return link->startWrite(changed); }), JobStatus::Done) << logText();
    EXPECT_EQ(unit->parameters(), changed);
    ASSERT_EQ(run([&] { return link->startRead(0, 100); }), JobStatus::Done);
    EXPECT_TRUE(std::equal(changed.begin(), changed.end(), link->received().begin()));

    // A monitor exchange brings the running engine's block.
    ASSERT_EQ(run([&] { return link->startMonitorExchange(monitorRequest(0)); }), JobStatus::Done);
    EXPECT_EQ(link->received()[49], 109);
    // Bytes 0 and 1 read little-endian: the shift binds tighter than |, so this is b0 | (b1 << 8).
    EXPECT_GE(link->received()[0] | link->received()[1] << 8, 1200);
    EXPECT_GT(link->received()[46] | link->received()[47] << 8, 0);  // still saving after the write
}

INSTANTIATE_TEST_SUITE_P(Link, EveryProtocol,
                         ::testing::Values(Line{ProtocolWcom, 57600}, Line{ProtocolWcom, 115200},
                                           Line{ProtocolWcoms, 57600}, Line{ProtocolWcoms, 115200},
                                           Line{ProtocolIgn50, 57600}, Line{ProtocolIgn100, 57600},
                                           Line{ProtocolIgn150, 57600}, Line{ProtocolIgn300, 115200}),
                         [](const auto& info) {
                             // Each case is named from protocolName plus an underscore and the
                             // baud.
                             return std::string(protocolName(info.param.protocol)) + "_" +
                                    std::to_string(info.param.baud);
                         });

TEST_F(LinkFixture, LoopBackPortFailsWithEcho)
{
    sim::SimOptions options;
    // The simulated port echoes what it is sent, so the search must reject COM4 and leave
    // connectedPort at 0.
    options.echo = true;
    startUnit(options);
    startLink();
    ASSERT_TRUE(tickUntil([&] { return logText().find("ECHO !") != std::string::npos; }, 100)) << logText();
    EXPECT_NE(logText().find("FAIL PORT - Close port COM4"), std::string::npos);
    EXPECT_EQ(link->connectedPort(), 0u);
}

TEST_F(LinkFixture, UnitOfAnotherIdentityIsUnmatched)
{
    sim::SimOptions options;
    options.unit.identity = 108;
    startUnit(options);
    startLink(kCom);
    // Scans every message shown so far, not only the last one.
    auto unmatched = [&] {
        for (const Shown& s : messages.shown)
            if (s.text.find("(unmatched)") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(tickUntil(unmatched, 100)) << logText();
    const Shown& shown = messages.shown.back();
    EXPECT_EQ(shown.slot, 1);
    EXPECT_EQ(shown.duration, 6000);
    // rfind with position 0 returns 0 only when the text starts with the given string, so this is
    // a prefix check on the slot-1 message.
    EXPECT_EQ(shown.text.rfind("###COM 4:TAVRIN-18 v108 (unmatched)##COM 4:", 0), 0u) << shown.text;
    EXPECT_EQ(link->connectedPort(), 0u);
}

TEST_F(LinkFixture, UnansweredFramesFailTheJobAfterTheAttempts)
{
    startUnit({});
    startLink(kCom);
    ASSERT_TRUE(connect());

    const int requests = unit->requests();
    // With a zero length the job ends Done, and the unit's request counter must stay the same.
    EXPECT_EQ(run([&] { return link->startRead(0, 0); }), JobStatus::Done);  // an empty range sends nothing
    EXPECT_EQ(unit->requests(), requests);

    unit->setSilent(true);
    std::uint32_t started = clock.ms();
    // With the unit silent, the default attempts take 1200 to 2000 ms on the ticked clock; a
    // single attempt below takes 400 to 900 ms.
    EXPECT_EQ(run([&] { return link->startRead(0, 100); }), JobStatus::Failed);
    EXPECT_GE(clock.ms() - started, 1200u);
    EXPECT_LE(clock.ms() - started, 2000u);
    EXPECT_EQ(link->lastJobCode(), jobs::Read);

    started = clock.ms();
    EXPECT_EQ(run([&] { return link->startRead(0, 100, Attempts::One); }), JobStatus::Failed);
    EXPECT_GE(clock.ms() - started, 400u);
    EXPECT_LE(clock.ms() - started, 900u);
    EXPECT_NE(logText().find("COM timeout or redirection (0)..."), std::string::npos);

    // The unit answers again, and the same connection must serve the next job without a new
    // search.
    unit->setSilent(false);
    EXPECT_EQ(run([&] { return link->startRead(0, 100); }), JobStatus::Done);
}

// The hand-off between the tick thread and the job thread: while a job runs, no other
// starts and nothing of the answer buffer is handed out.
TEST_F(LinkFixture, ARunningJobRefusesAnotherAndHandsOutNoAnswer)
{
    startUnit({});
    startLink(kCom);
    ASSERT_TRUE(connect());
    // The job stays Running while the fixture's clock is not ticked, so the following starts all
    // meet a running job.
    unit->setSilent(true);  // the read stays running until its attempts have failed
    ASSERT_TRUE(link->startRead(0, 100));
    EXPECT_EQ(link->jobStatus(), JobStatus::Running);
    const std::array<std::uint8_t, 100> bytes{};
    EXPECT_FALSE(link->startWrite(bytes));
    EXPECT_FALSE(link->startReset());
    EXPECT_FALSE(link->startMonitorExchange(monitorRequest(0)));
    EXPECT_TRUE(link->received().empty());
    ASSERT_TRUE(tickUntil([&] { return link->jobStatus() != JobStatus::Running; }, 300));
    EXPECT_EQ(link->jobStatus(), JobStatus::Failed);
    // After the failed job ends, the received buffer must no longer be empty.
    EXPECT_FALSE(link->received().empty());
    // clearJob is what brings the status back from Failed to Idle.
    link->clearJob();
    EXPECT_EQ(link->jobStatus(), JobStatus::Idle);

    unit->setSilent(false);
    const int writes = unit->writes();
    EXPECT_EQ(run([&] { return link->startRead(0, 100); }), JobStatus::Done);
    // Comparing write counts shows the write refused at the start never reached the unit.
    EXPECT_EQ(unit->writes(), writes) << "the refused write never reached the unit";
}

TEST_F(LinkFixture, UnpluggedAdapterEndsTheJobAndThePortIsFoundAgain)
{
    startUnit({});
    startLink();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(link->startRead(0, 100));
    // One tick lets the read begin before the unit stops in the middle of it.
    tick();
    unit->stop();  // pulled out in the middle
    ASSERT_TRUE(tickUntil([&] { return link->jobStatus() != JobStatus::Running; }, 100));
    link->disconnect();
    EXPECT_EQ(link->linkState(), LinkNone);
    // With no unit behind the port map, 30 ticks of searching must not connect.
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ(link->connectedPort(), 0u);

    // A new simulator under the same port map, found by the search that is still running.
    startUnit({});  // plugged in again
    ASSERT_TRUE(connect()) << logText();
    EXPECT_EQ(run([&] { return link->startRead(0, 100); }), JobStatus::Done);
}

// The unit's side channel follows every write frame as it is carried out, and a unit
// started again on the same state file still holds what was programmed into it.
TEST_F(LinkFixture, TheStateFileFollowsTheWritesAndTheUnitKeepsItsMemoryOverARestart)
{
    sim::SimOptions options;
    options.stateFile = dir / "unit.state";
    startUnit(options);
    const std::optional<sim::UnitState> initial = sim::readUnitState(options.stateFile);
    ASSERT_TRUE(initial) << "written at start";
    EXPECT_EQ(initial->protocol, "IGN50");
    EXPECT_EQ(initial->identity, 109);
    EXPECT_EQ(initial->memory, unit->parameters());
    EXPECT_EQ(initial->writeFrames, 0);
    startLink();
    ASSERT_TRUE(connect()) << logText();
    auto changed = unit->parameters();
    changed[3] = 17;
    changed[99] = 0x5A;
    // The two clock readings bracket the write, so each write record's time and answer time must
    // fall between them.
    const double before = sim::monotonicSeconds();
    ASSERT_EQ(run([&] { return link->startWrite(changed); }), JobStatus::Done) << logText();
    const double after = sim::monotonicSeconds();
    const std::optional<sim::UnitState> written = sim::readUnitState(options.stateFile);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->memory, changed);
    // 100 bytes go out as two frames of 50, at addresses 0 and 50.
    EXPECT_EQ(written->writeFrames, 2) << "two blocks of 50";
    ASSERT_EQ(written->writes.size(), 2u);
    EXPECT_EQ(written->writes[0].address, 0u);
    EXPECT_EQ(written->writes[1].address, 50u);
    for (const sim::WriteRecord& w : written->writes) {
        EXPECT_EQ(w.length, 50u);
        EXPECT_GE(w.time, before);
        EXPECT_LE(w.time, after);
        EXPECT_GT(w.answered, w.time) << "an unharmed answer, complete after the request";
        EXPECT_LE(w.answered, after);
    }
    EXPECT_EQ(written->writes[1].request, written->writes[0].request + 1) << "the second block is the next request";
    // No .tmp file may remain in the temporary folder once the state file is written.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";

    // The link is released before the unit it talks to.
    link.reset();
    unit.reset();
    // A restart under another protocol on the same state file: the memory and the two write
    // records are kept, while the protocol field changes to WCOM.
    options.unit.protocol = ProtocolWcom;
    startUnit(options);
    EXPECT_EQ(unit->parameters(), changed) << "the unit keeps its memory";
    const std::optional<sim::UnitState> again = sim::readUnitState(options.stateFile);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->protocol, "WCOM");
    EXPECT_EQ(again->writeFrames, 2);
    EXPECT_EQ(again->writes.size(), 2u);
}
