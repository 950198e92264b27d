// The device workflow against the simulated unit over pseudo-terminals: ticks are driven
// here one by one (msClock = ticks x 50, see TickDriver) with the line's real time between
// them, and a recording view stands in for the window. Outcomes are asserted with
// generous bounds.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/framecodec.h"
#include "link/workflow.h"
#include "linktestsupport.h"
#include "sim/simulator.h"
#include "support/messageboxrecorder.h"
#include "support/tempdir.h"

using namespace devlink;

namespace {

// Runs a Workflow bound to a CCOMCOM link against a sim::Simulator that serves port number kCom
// from a temporary folder. Each test calls start(), then advances the workflow one tick at a time
// through TickDriver and checks three things: what RecordingView captured, the shared
// ParameterState, and the simulator's request log read back by requests(). start() must come
// before the first tick, because the tick callback dereferences workflow. Parametrised suites
// repeat programming on both protocols and cut the unit off at several points of a Program.
constexpr int kCom = 4;
// The number of one-millisecond polls per tick count in the gauge test, so the count there rises
// roughly every 55 ms of real time.
constexpr int kTickMs = 55;

// One showMessage call that carried a text: the slot, the English wording and the background
// colour argument.
struct Shown {
    int slot;
    std::string text;  // English
    std::uint32_t back;
};

// What the window would show, in the order it was shown.
struct RecordingView : WorkflowView {
    // Every message in call order; last(), results() and position() all read from here.
    std::vector<Shown> shown;
    // Starts at -1 so a test can tell a gauge that was never set from one set to 0.
    int gauge = -1;
    // Keeps the last real colour, because setGauge with kColourUnchanged leaves this field as it
    // was.
    std::uint32_t gaugeColour = 0;
    std::string portLabel;
    int undoSteps = 0;
    int takenFromUnit = 0;
    int monitorBlocks = 0;
    // Each set handed over by unitParametersRead, in arrival order; tests count these to see when
    // a backup was offered.
    std::vector<params::ParameterSet> backups;

    // A null text is dropped, and the remaining arguments are ignored, so only slot, text and
    // background reach shown.
    void showMessage(int slot, const lang::LangText* text, int, std::uint32_t, std::uint32_t back, int) override
    {
        if (text)
            shown.push_back({slot, std::string(text->pick(lang::English)), back});
    }
    void setGauge(int percent, std::uint32_t colour, bool) override
    {
        gauge = percent;
        if (colour != lang::kColourUnchanged)
            gaugeColour = colour;
    }
    void setPortLabel(const std::string& text) override { portLabel = text; }
    void storeUndoStep() override { ++undoSteps; }
    void parametersTakenFromUnit() override { ++takenFromUnit; }
    void monitorBlockArrived() override { ++monitorBlocks; }
    int unitsLost = 0;
    void unitLost() override { ++unitsLost; }
    void unitParametersRead(const params::ParameterSet& set, const IdentityTexts&) override { backups.push_back(set); }
    std::vector<std::string> mismatches;
    void versionMismatch(const std::string& text) override { mismatches.push_back(text); }

    // Scans from the newest message backwards and returns an empty string if the slot was never
    // written.
    std::string last(int slot) const
    {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->slot == slot)
                return it->text;
        return {};
    }
    // The result messages (slot 2) in order, each once however often it was repeated.
    std::vector<std::string> results() const
    {
        // Only neighbouring repeats merge: "Saving:", "Saving:", "OK" gives two entries, but "A",
        // "B", "A" keeps all three, so a message shown again later counts again.
        std::vector<std::string> list;
        for (const Shown& s : shown)
            if (s.slot == 2 && (list.empty() || list.back() != s.text))
                list.push_back(s.text);
        return list;
    }
    // Returns an index into results(), not into shown. Passing an earlier match as from lets a
    // test check order, for example "Read:" after "Checking: OK". Returns npos when the text is
    // absent.
    std::size_t position(const std::string& text, std::size_t from = 0) const
    {
        const auto list = results();
        for (std::size_t i = from; i < list.size(); ++i)
            if (list[i] == text)
                return i;
        return std::string::npos;
    }
};

// One line of the simulator's request log; -1 marks a field that the line does not carry.
struct LoggedRequest {
    std::string command;
    int address = -1;  // WCOM
    int block = -1;    // IGN
};

// Takes the simulator's default memory and copies its first kParameterCount bytes into a
// ParameterSet. It then overrides the base advance and normalises the set, so normalize may still
// change the given value. The result is used both as a unit's memory and as the expected content
// of that memory.
std::array<std::uint8_t, 100> normalizedDefaults(int baseAdvance)
{
    std::array<std::uint8_t, sim::kMemorySize> memory{};
    sim::fillDefaultParameters(memory);
    params::ParameterSet set;
    std::copy_n(memory.begin(), params::kParameterCount, set.bytes.begin());
    set[params::idx::BaseAdvance] = std::uint8_t(baseAdvance);
    params::normalize(set);
    return set.bytes;
}

class WorkflowFixture : public ::testing::Test {
protected:
    // Holds the port map, the device folders and the request log, so each test starts from empty
    // files.
    TempDir dir;
    std::unique_ptr<sim::Simulator> unit;
    std::unique_ptr<CCOMCOM> link;
    params::ParameterState state;
    RecordingView view;
    std::unique_ptr<Workflow> workflow;
    MessageBoxRecorder boxes;
    // The first callback forwards each tick number and millisecond count to the workflow. The
    // second reports whether the link has a job in the Running state, and it tolerates a link that
    // is not built yet.
    TickDriver clock{[this](int tick, std::uint32_t ms) { workflow->tick(tick, ms); }, [this] { return link && link->jobStatus() == JobStatus::Running; }};

    // The port, port map and log file are always overwritten here. The parameters default to
    // normalizedDefaults(8) only when the caller gave none. With newLink false only the simulator
    // is restarted, so the existing link, workflow, view and state carry over; replug relies on
    // this.
    void start(sim::SimOptions options = {}, bool newLink = true)
    {
        options.com = kCom;
        options.portMap = dir / "ports";
        options.logFile = (dir / "requests.log").string();
        if (!options.parameters)
            options.parameters = normalizedDefaults(8);
        unit = std::make_unique<sim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(unit->start(&error)) << error;
        if (!newLink)
            return;
        link = std::make_unique<CCOMCOM>(DeviceFolders{dir / "ports", dir / "dev", dir / "sys", false});
        link->choosePort(kCom);
        workflow = std::make_unique<Workflow>(*link, state, view);
    }
    void tick() { clock.tick(); }
    bool tickUntil(const std::function<bool()>& done, int maxTicks = 1000) { return clock.tickUntil(done, maxTicks); }
    // Monitor counts as idle because a connected unit with no pending command sits there between
    // polls.
    bool idle() const
    {
        return workflow->workflowState() == WorkflowState::Idle || workflow->workflowState() == WorkflowState::Monitor;
    }
    // Until the requested sequence has run and the workflow is idle again.
    bool finish() { return tickUntil([&] { return !workflow->busy(); }); }
    // Both conditions are needed: idle alone is also true before any check, and Checked alone
    // could be seen while a command still runs.
    bool connectAndCheck()
    {
        return tickUntil([&] { return idle() && workflow->outcome() == WorkflowOutcome::Checked; });
    }
    std::size_t requestCount() { return requests().size(); }
    // Rereads the whole log on every call. Lines before from are skipped, so a test takes
    // requestCount() before an action and then sees only the requests that action caused.
    std::vector<LoggedRequest> requests(std::size_t from = 0)
    {
        std::ifstream in(dir / "requests.log");
        std::vector<LoggedRequest> list;
        std::string line;
        for (std::size_t n = 0; std::getline(in, line); ++n) {
            if (n < from)
                continue;
            LoggedRequest r;
            // Looks for "name": in the line and cuts the value at the next comma or closing brace.
            // A quoted value loses its quotes, so "block":1} gives "1". A missing key gives an
            // empty string, which leaves address and block at -1.
            const auto field = [&](const std::string& name) -> std::string {
                const auto at = line.find("\"" + name + "\":");
                if (at == std::string::npos)
                    return {};
                // The extra 3 skips the two quotes around the key and the colon after it.
                std::string value = line.substr(at + name.size() + 3);
                value = value.substr(0, value.find_first_of(",}"));
                if (!value.empty() && value.front() == '"')
                    value = value.substr(1, value.size() - 2);
                return value;
            };
            r.command = field("command");
            if (const std::string a = field("address"); !a.empty())
                r.address = std::stoi(a);
            if (const std::string b = field("block"); !b.empty())
                r.block = std::stoi(b);
            list.push_back(r);
        }
        return list;
    }
};

// Formats in the log's spelling, with lowercase, zero-padded digits: hex(0x2a, 4) gives "0x002a".
// The digit count must match the log, or no command compares equal.
std::string hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

}  // namespace

TEST_F(WorkflowFixture, ReadRequestedBeforeTheUnitConnectsRunsAfterTheConnectionCheck)
{
    sim::SimOptions options;
    options.unit.engine.fixedRpm = 4000;  // a running engine for the monitor values checked below
    start(options);
    // Requested before any tick: the workflow stays in None and shows no connection until the port
    // appears, then runs the connection check, and only after that the read.
    workflow->requestRead();
    tick();
    EXPECT_EQ(workflow->workflowState(), WorkflowState::None);
    EXPECT_EQ(view.last(1), "No connection with PC...");
    ASSERT_TRUE(finish()) << ::testing::PrintToString(view.results());

    EXPECT_EQ(view.portLabel, "COM=" + std::to_string(kCom));
    const std::size_t checked = view.position("Checking: OK");
    ASSERT_NE(checked, std::string::npos);
    EXPECT_NE(view.position("Read:", checked), std::string::npos) << ::testing::PrintToString(view.results());
    EXPECT_EQ(workflow->outcome(), WorkflowOutcome::Ok);
    EXPECT_EQ(view.gauge, 100);
    // The unit holds an already normalised set, so the read changes nothing and the edited set
    // matches the unit byte for byte.
    EXPECT_EQ(state.params.bytes, unit->parameters());
    EXPECT_EQ(state.unitParameters.bytes, unit->parameters());
    EXPECT_TRUE(state.unitParametersValid);
    // The read stores exactly one undo step.
    EXPECT_EQ(view.undoSteps, 1);
    EXPECT_EQ(view.last(lang::kCongruenceSlot), "Unit and PC settings are identical");
    // The connection check handed over what it read, for a backup.
    ASSERT_EQ(view.backups.size(), 1u);
    EXPECT_EQ(view.backups[0].bytes, unit->parameters());
    EXPECT_EQ(workflow->identity().firmwareText.substr(0, 3), "TVX");

    // Idle: monitor polls bring the running engine's block.
    const int blocks = view.monitorBlocks;
    // Waits for two further monitor blocks so that the values checked below come from polls made
    // after the read.
    ASSERT_TRUE(tickUntil([&] { return view.monitorBlocks >= blocks + 2; }, 100));
    EXPECT_EQ(workflow->statusKind(), 2);
    EXPECT_EQ(workflow->monitor().identity(), 109);
    EXPECT_GE(workflow->monitor().engineSpeed(), 1200);
    EXPECT_LE(workflow->monitor().engineSpeed(), 9000);
    // The live speed is the measured speed only while the engine is turning, and 0 otherwise.
    EXPECT_EQ(liveRpm(workflow->monitor()), workflow->monitor().engineTurning() ? workflow->monitor().engineSpeed() : 0);
    EXPECT_EQ(state.unitActiveCurve, activeCurve(workflow->monitor()));
    const MonitorView shownValues = buildMonitorView(workflow->monitor(), state.params, true, lang::MessageTexts());
    char voltage[32];
    // The window shows millivolts as volts with one decimal: 12345 mV becomes "U = 12.3 V".
    std::snprintf(voltage, sizeof voltage, "U = %4.1f V", workflow->monitor().voltageMv() * 0.001);
    EXPECT_EQ(shownValues.voltage.text, voltage);
    EXPECT_EQ(view.gauge, 100);  // polls leave the last result on the gauge
}

class ProgramOnEveryLine : public WorkflowFixture, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ProgramOnEveryLine, AnEditedValueIsProgrammedVerifiedAndSaved)
{
    sim::SimOptions options;
    options.unit.protocol = GetParam();
    // Each protocol runs at its own baud rate, 115200 for WCOM and 57600 otherwise; the other
    // parametrised tests use the same pairing.
    options.unit.baud = GetParam() == ProtocolWcom ? 115200 : 57600;
    start(options);
    ASSERT_TRUE(connectAndCheck()) << ::testing::PrintToString(view.results());
    state.params = state.unitParameters;
    state.params[params::idx::BaseAdvance] += 1;
    params::normalize(state.params);
    const std::size_t before = view.results().size();
    const int programmings = workflow->monitor().programmingCount();
    // Taken before the request, so only this Program's requests are counted below.
    const std::size_t logged = requestCount();
    ASSERT_TRUE(workflow->requestProgram());
    ASSERT_TRUE(finish());
    // One Program is one write: each frame of the 100 bytes once, one programming counted.
    int writeFrames = 0;
    for (const LoggedRequest& r : requests(logged))
        writeFrames += GetParam() == ProtocolWcom ? r.command == hex(wcmd::WriteMemory, 4)
                                                  : r.block >= 0 && std::stoul(r.command, nullptr, 16) >= icmd::Write &&
                                                        std::stoul(r.command, nullptr, 16) < icmd::Monitor;
    EXPECT_EQ(writeFrames, 2);
    const int blocks = view.monitorBlocks;
    // Waits for a block polled after the Program, so the unit's programming counter already
    // includes it.
    ASSERT_TRUE(tickUntil([&] { return view.monitorBlocks > blocks; }, 100));
    EXPECT_EQ(workflow->monitor().programmingCount(), programmings + 1);

    EXPECT_EQ(unit->parameters(), state.params.bytes);
    const auto list = view.results();
    // Only the results that appeared since the request; the list begins with "Checking:" because a
    // Program checks the unit first.
    const std::vector<std::string> sequence(list.begin() + long(before), list.end());
    EXPECT_EQ(sequence, (std::vector<std::string>{"Checking:", "Program device:", "Verify:", "Verify: OK", "Saving:",
                                                  "Program device: OK"}))
        << ::testing::PrintToString(sequence);
    EXPECT_EQ(view.last(lang::kCongruenceSlot), "Unit and PC settings are identical");
    EXPECT_TRUE(state.unitParametersValid);
    // What the unit held before is handed over once more before it is overwritten.
    ASSERT_EQ(view.backups.size(), 2u);
    // The unit did not change between the check and the Program, so both backups are equal, and
    // both differ from the set about to be written.
    EXPECT_EQ(view.backups[1], view.backups[0]);
    EXPECT_NE(view.backups[1], state.params);
}

TEST_P(ProgramOnEveryLine, ProgramAfterChangeMovesOnlyTheFrameHoldingTheChange)
{
    sim::SimOptions options;
    options.unit.protocol = GetParam();
    options.unit.baud = GetParam() == ProtocolWcom ? 115200 : 57600;
    start(options);
    ASSERT_TRUE(connectAndCheck());
    state.params = state.unitParameters;
    state.params[70] = std::uint8_t(state.params[70] + 1);
    // Another difference without its change flag: neither written nor compared.
    state.params[5] = std::uint8_t(state.params[5] ^ 1);
    // Only index 70 is flagged, so the quick program must ignore the unflagged difference at index
    // 5.
    state.changedFlags.fill(0);
    state.changedFlags[70] = 1;
    const auto unitBefore = unit->parameters();
    const std::size_t logged = requestCount();
    ASSERT_TRUE(workflow->requestQuickProgram());
    ASSERT_TRUE(finish());
    EXPECT_EQ(workflow->outcome(), WorkflowOutcome::Ok) << ::testing::PrintToString(view.results());
    // A successful quick program clears the flag of each byte it wrote.
    EXPECT_EQ(state.changedFlags[70], 0);

    auto expected = unitBefore;
    // The unit's memory should differ from before only at index 70; index 5 keeps the unit's
    // value.
    expected[70] = state.params[70];
    EXPECT_EQ(unit->parameters(), expected);
    std::vector<LoggedRequest> writes, reads;
    for (const LoggedRequest& r : requests(logged)) {
        if (GetParam() == ProtocolWcom) {
            if (r.command == hex(wcmd::WriteMemory, 4))
                writes.push_back(r);
            else if (r.command == hex(wcmd::ReadMemory, 4))
                reads.push_back(r);
        } else {
            // The write range is tested first, so a code in that range is never also counted as a
            // read.
            const unsigned code = unsigned(std::stoul(r.command, nullptr, 16));
            if (code >= icmd::Write && code < icmd::Monitor)
                writes.push_back(r);
            else if (code >= icmd::Read)
                reads.push_back(r);
        }
    }
    // Exactly one write and one read-back. WCOM addresses byte 70 directly, while the other line
    // moves block 1, the frame that holds index 70.
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(reads.size(), 1u);
    if (GetParam() == ProtocolWcom) {
        EXPECT_EQ(writes[0].address, 70);
        EXPECT_EQ(reads[0].address, 70);
    } else {
        EXPECT_EQ(writes[0].block, 1);
        EXPECT_EQ(reads[0].block, 1);
    }
    EXPECT_EQ(view.backups.size(), 1u);  // a quick program keeps no backup of its own
}

// Each instance is named after its protocol.
INSTANTIATE_TEST_SUITE_P(Workflow, ProgramOnEveryLine, ::testing::Values(ProtocolWcom, ProtocolIgn50),
                         [](const auto& info) { return std::string(protocolName(info.param)); });

// The poll that tells a Program's saving has ended may come back in the tick that takes
// the next program request: the earlier Program's "OK" comes first, and no "OK" follows
// the new "Program device:" until the new write is verified and saved.
TEST_F(WorkflowFixture, AProgramTakenAsTheSavingEndsIsNotToldOkBeforeItIsWritten)
{
    start();
    ASSERT_TRUE(connectAndCheck());
    state.params.bytes = normalizedDefaults(12);
    ASSERT_TRUE(workflow->requestProgram());
    // First the write must reach saving, then the unit itself must stop saving.
    ASSERT_TRUE(tickUntil([&] { return view.last(lang::kResultSlot) == "Saving:"; }));
    ASSERT_TRUE(tickUntil([&] { return !unit->saving(); }));
    // The next poll goes out after the saving ended.
    ASSERT_TRUE(tickUntil([&] { return workflow->workflowState() != WorkflowState::Monitor; }));
    ASSERT_TRUE(tickUntil([&] { return workflow->workflowState() == WorkflowState::Monitor; }));
    ASSERT_EQ(view.last(lang::kResultSlot), "Saving:") << "the poll that tells the saving ended is still out";

    const std::size_t before = view.results().size();
    state.params[70] = std::uint8_t(state.params[70] + 1);
    state.changedFlags[70] = 1;
    ASSERT_TRUE(workflow->requestQuickProgram());
    ASSERT_TRUE(finish());
    const auto list = view.results();
    const std::vector<std::string> sequence(list.begin() + long(before), list.end());
    // The earlier Program's "OK" comes first. There is no "Checking:" for the quick program, and
    // its own "OK" comes only after verify and saving.
    EXPECT_EQ(sequence, (std::vector<std::string>{"Program device: OK", "Program device:", "Verify:", "Verify: OK",
                                                  "Saving:", "Program device: OK"}))
        << ::testing::PrintToString(sequence);
    EXPECT_EQ(unit->parameters(), state.params.bytes);
}

TEST_F(WorkflowFixture, AReadSetOutOfRangeIsEditedNormalisedAndShownAsDifferent)
{
    std::array<std::uint8_t, 100> held = normalizedDefaults(12);
    // 250 is written to the unit as it stands; the assertion below makes sure normalize really
    // changes it, otherwise the test would prove nothing.
    held[params::idx::BaseAdvance] = 250;
    params::ParameterSet normalised;
    normalised.bytes = held;
    params::normalize(normalised);
    ASSERT_NE(normalised.bytes, held);
    sim::SimOptions options;
    options.parameters = held;
    start(options);
    ASSERT_TRUE(connectAndCheck());
    workflow->requestRead();
    ASSERT_TRUE(finish());
    EXPECT_EQ(workflow->outcome(), WorkflowOutcome::Ok) << ::testing::PrintToString(view.results());
    // The unit's set keeps the raw bytes, while the edited set gets the normalised ones, so the
    // two differ and the congruence line says so.
    EXPECT_EQ(state.unitParameters.bytes, held);
    EXPECT_EQ(state.params.bytes, normalised.bytes);
    EXPECT_EQ(view.last(lang::kCongruenceSlot), "Unit and PC settings are different");
}

TEST_F(WorkflowFixture, VerifyComparesEveryIndexButTheReadOutProtection)
{
    start();
    ASSERT_TRUE(connectAndCheck());
    struct Case {
        std::vector<int> changed;
        WorkflowOutcome outcome;
        std::vector<int> differences;
    };
    // With no change the verify passes. A change only at NoReading also passes, because that index
    // is not compared. With 5, NoReading and 70 changed, the verify fails and lists only 5 and 70.
    const Case cases[] = {
        {{}, WorkflowOutcome::Ok, {}},
        {{params::idx::NoReading}, WorkflowOutcome::Ok, {}},
        {{5, params::idx::NoReading, 70}, WorkflowOutcome::VerifyFailed, {5, 70}},
    };
    for (const Case& c : cases) {
        // Each case starts again from the unit's set, so no change carries over into the next
        // case.
        state.params = state.unitParameters;
        for (const int i : c.changed)
            state.params[i] = std::uint8_t(state.params[i] ^ 1);
        workflow->requestVerify();
        ASSERT_TRUE(finish());
        EXPECT_EQ(workflow->outcome(), c.outcome) << ::testing::PrintToString(c.changed);
        EXPECT_EQ(workflow->verifyDifferences(), c.differences);
        // The gauge is normal after a passing verify and red after a failing one.
        EXPECT_EQ(view.gaugeColour, c.outcome == WorkflowOutcome::Ok ? kGaugeNormal : kGaugeRed);
    }
}

TEST_F(WorkflowFixture, AUnitOfAnotherVersionGetsTheMismatchBoxAndStaysIdle)
{
    start();
    // Set before the first tick, so the very first connection check meets the other version.
    unit->setIdentityByte(10, 108);
    ASSERT_TRUE(tickUntil([&] { return !view.mismatches.empty(); }));
    const std::string text = view.mismatches[0];
    const std::string suffix = "  PC-109.00, IGN-108.00";
    EXPECT_EQ(text, "Unmatched version of PC and Ignition programs!" + suffix);
    EXPECT_TRUE(boxes.boxes.empty()) << "the view shows the message, the link opens no box of its own";
    EXPECT_EQ(view.gaugeColour, kGaugeRed);
    EXPECT_FALSE(state.unitParametersValid);

    // Still connected, polling; a program after change goes nowhere.
    const int blocks = view.monitorBlocks;
    const std::size_t logged = requestCount();
    state.params[70] = std::uint8_t(state.params[70] + 1);
    state.changedFlags[70] = 1;
    // The request is accepted, yet the only requests logged after it are monitor polls.
    EXPECT_TRUE(workflow->requestQuickProgram());
    ASSERT_TRUE(tickUntil([&] { return view.monitorBlocks >= blocks + 2; }, 100));
    EXPECT_TRUE(workflow->connected());
    EXPECT_TRUE(idle());
    EXPECT_EQ(view.mismatches.size(), 1u);
    for (const LoggedRequest& r : requests(logged))
        EXPECT_EQ(r.command, hex(icmd::Monitor, 2));
}

TEST_F(WorkflowFixture, AUnitThatForbidsReadingRefusesReadButTakesAProgram)
{
    sim::SimOptions options;
    options.unit.readAllowed = false;
    start(options);
    workflow->requestRead();
    ASSERT_TRUE(finish());
    EXPECT_EQ(workflow->outcome(), WorkflowOutcome::ReadForbidden);
    EXPECT_EQ(view.gaugeColour, kGaugeRed);
    EXPECT_TRUE(view.backups.empty());
    // The log covers everything since start, including the connection check: every command code
    // must stay below the Read range.
    for (const LoggedRequest& r : requests())
        EXPECT_LT(std::stoul(r.command, nullptr, 16), icmd::Read) << "no parameter read: " << r.command;

    // Reading is forbidden, but writing is not: the unit ends up holding exactly the programmed
    // set.
    state.params.bytes = normalizedDefaults(12);
    ASSERT_TRUE(workflow->requestProgram());
    ASSERT_TRUE(finish());
    EXPECT_EQ(workflow->outcome(), WorkflowOutcome::Ok) << ::testing::PrintToString(view.results());
    EXPECT_EQ(unit->parameters(), state.params.bytes);
}

// A unit that falls silent at a step of its connection check (nothing unplugged: the
// port stays) ends the check with "Checking error !", and the command that waited for the
// check ends with it: no read-out verdict from an identity block that was never read
// twice alike, no Program on an unchecked unit. A later Read checks the unit first.
TEST_F(WorkflowFixture, ACheckThatFailedEndsTheCommandWaitingForIt)
{
    enum class Command { Read, Verify, Program };
    const std::pair<WorkflowState, Command> cases[] = {
        {WorkflowState::CheckIdentity, Command::Read},     {WorkflowState::CheckIdentityAgain, Command::Verify},
        {WorkflowState::CheckMonitor, Command::Program},   {WorkflowState::CheckRead, Command::Read},
        {WorkflowState::CheckReadAgain, Command::Verify},
    };
    for (const auto& [silentFrom, command] : cases) {
        SCOPED_TRACE(::testing::Message() << "silent from step " << int(silentFrom) << ", command " << int(command));
        // The old simulator is destroyed before a new one starts on the same port. start() also
        // builds a fresh link and workflow, while view and state carry over from the previous
        // case.
        unit.reset();
        start();
        // Clears only the messages, so that position() below searches this case's messages alone.
        view.shown.clear();
        if (command == Command::Read)
            workflow->requestRead();
        else if (command == Command::Verify)
            workflow->requestVerify();
        // A Program is refused without a connected unit, so the predicate keeps asking each tick
        // until the request is accepted.
        bool asked = command != Command::Program;
        ASSERT_TRUE(tickUntil([&] {
            if (!asked && workflow->connected())
                asked = workflow->requestProgram();  // Program needs a connected unit
            // The predicate runs once per tick, so the unit falls silent in the same tick the
            // workflow enters the chosen step.
            if (workflow->workflowState() == silentFrom)
                unit->setSilent(true);
            return idle();
        }, 400));
        EXPECT_EQ(workflow->outcome(), WorkflowOutcome::CheckFailed) << ::testing::PrintToString(view.results());
        EXPECT_EQ(view.position("No reading !"), std::string::npos) << ::testing::PrintToString(view.results());
        EXPECT_FALSE(workflow->busy());
        // No write reached the unit, whichever step failed and whichever command waited.
        EXPECT_EQ(unit->writes(), 0);

        // The port stayed, so the workflow is still connected; the new Read must run a full check
        // of its own before reading.
        unit->setSilent(false);
        ASSERT_TRUE(workflow->connected());
        workflow->requestRead();
        ASSERT_TRUE(finish());
        EXPECT_EQ(workflow->outcome(), WorkflowOutcome::Ok) << ::testing::PrintToString(view.results());
        EXPECT_NE(view.position("Checking: OK"), std::string::npos) << ::testing::PrintToString(view.results());
    }
}

TEST_F(WorkflowFixture, ThreeFailedMonitorPollsDisconnect)
{
    start();
    ASSERT_TRUE(connectAndCheck());
    unit->setSilent(true);
    ASSERT_TRUE(tickUntil([&] { return !workflow->connected(); }, 400));
    EXPECT_EQ(view.last(1), "No connection with PC...");
    EXPECT_FALSE(state.unitParametersValid);
    // One more tick after the loss takes the workflow back to None, where every request below
    // returns false.
    tick();
    EXPECT_EQ(workflow->workflowState(), WorkflowState::None);
    EXPECT_FALSE(workflow->requestProgram());  // ignored without a unit
    EXPECT_FALSE(workflow->requestQuickProgram());
    EXPECT_FALSE(workflow->requestWaiting());
}

TEST_F(WorkflowFixture, AUnitLostWhileSavingIsNeitherSavingNorProgrammed)
{
    start();
    ASSERT_TRUE(connectAndCheck());
    state.params = state.unitParameters;
    state.params[params::idx::BaseAdvance] += 1;
    params::normalize(state.params);
    ASSERT_TRUE(workflow->requestProgram());
    ASSERT_TRUE(tickUntil([&] { return view.last(2) == "Saving:"; }));
    unit->setSilent(true);
    ASSERT_TRUE(tickUntil([&] { return !workflow->connected(); }, 400));
    const std::size_t shown = view.shown.size();
    for (int i = 0; i < 10; ++i)
        tick();
    // After the loss, ten more ticks must add nothing to the result slot: no late "Saving:" and no
    // "OK".
    for (std::size_t i = shown; i < view.shown.size(); ++i)
        EXPECT_NE(view.shown[i].slot, 2) << view.shown[i].text;
    EXPECT_EQ(view.position("Program device: OK"), std::string::npos);
    EXPECT_FALSE(workflow->savingProgram());
}

// --- a unit lost during a Program ---

namespace {

// A case names the protocol, the moment at which the simulator drops off, and the two result texts
// expected: one while the unit is gone, one once it is back.
struct UnplugCase {
    const char* name;
    std::int32_t protocol;
    const char* trigger;   // the simulator's --unplug-on
    const char* shown;     // the result slot once the unit is gone
    const char* verdict;   // the result slot after the unit came back and was checked
};

// The verdict follows from how far the write got. Cut before the write, the return shows only a
// passing check. Cut mid-write, the unit did not keep the new set. Cut during the verify or while
// saving, it kept it.
const UnplugCase kUnplugCases[] = {
    {"BeforeTheWrite", ProtocolIgn50, "identity:3", "Program device: interrupted - the unit was disconnected",
     "Checking: OK"},
    {"DuringTheWrite", ProtocolIgn50, "write:2", "Program device: interrupted - the unit was disconnected",
     "Program device: the unit did not keep the new settings - program it again"},
    {"DuringTheVerify", ProtocolIgn50, "read:5", "Program device: interrupted - the unit was disconnected",
     "Program device: the unit kept the new settings"},
    {"WhileSaving", ProtocolIgn50, "saving", "Program device: interrupted - the unit was disconnected while saving",
     "Program device: the unit kept the new settings"},
    {"WhileSavingWcom", ProtocolWcom, "saving",
     "Program device: interrupted - the unit was disconnected while saving",
     "Program device: the unit kept the new settings"},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const UnplugCase& c, std::ostream* os) { *os << c.name; }

class UnplugDuringProgram : public WorkflowFixture, public ::testing::WithParamInterface<UnplugCase> {
protected:
    // A member, so that replug() restarts the unit with the same protocol and baud rate.
    sim::SimOptions options;

    // The same unit, its memory as it was left, on the same port again.
    void replug()
    {
        // The unit returns with the memory it was left with. The trigger is cleared so it does not
        // drop off again. The link and workflow are kept, so that they notice the same unit coming
        // back.
        options.parameters = unit->parameters();
        options.unplugOn.reset();
        unit.reset();
        start(options, false);
    }
};

}  // namespace

TEST_P(UnplugDuringProgram, IsAFailedProgramAndTheUnitsReturnTellsWhetherItKeptTheSet)
{
    const UnplugCase& c = GetParam();
    options.unit.protocol = c.protocol;
    options.unit.baud = c.protocol == ProtocolWcom ? 115200 : 57600;
    options.unplugOn = sim::UnplugTrigger::parse(c.trigger);
    ASSERT_TRUE(options.unplugOn);
    start(options);
    ASSERT_TRUE(connectAndCheck()) << ::testing::PrintToString(view.results());
    state.params = state.unitParameters;
    // One change in each half of the memory, so that a write cut in the middle leaves one.
    state.params[params::idx::BaseAdvance] += 1;
    state.params[params::idx::AdvanceB] += 1;
    params::normalize(state.params);
    // Guards against normalize undoing either change, since a no-op edit could not tell a kept set
    // from a lost one.
    ASSERT_NE(state.params[params::idx::BaseAdvance], unit->parameters()[params::idx::BaseAdvance]);
    ASSERT_NE(state.params[params::idx::AdvanceB], unit->parameters()[params::idx::AdvanceB]);
    const auto programmed = state.params.bytes;
    ASSERT_TRUE(workflow->requestProgram());
    ASSERT_TRUE(tickUntil([&] { return !workflow->connected(); }, 600)) << ::testing::PrintToString(view.results());
    // One more tick after the disconnect, so that the loss message is on screen before it is read.
    tick();
    EXPECT_EQ(view.last(2), c.shown) << ::testing::PrintToString(view.results());
    EXPECT_EQ(view.gaugeColour, kGaugeRed);
    EXPECT_EQ(view.position("Verify error !"), std::string::npos) << ::testing::PrintToString(view.results());
    EXPECT_EQ(view.position("Program device: OK"), std::string::npos);
    EXPECT_EQ(workflow->outcome(), WorkflowOutcome::UnitLost);

    replug();
    ASSERT_TRUE(tickUntil([&] { return idle() && view.last(2) == c.verdict; }))
        << ::testing::PrintToString(view.results());
    // The memory matches the programmed set exactly in the cases whose verdict says it was kept.
    EXPECT_EQ(unit->parameters() == programmed, std::string(c.verdict).find("kept the new") != std::string::npos);
    // The interrupted mark is cleared once the returning unit has been checked and given its
    // verdict.
    EXPECT_FALSE(workflow->programInterrupted());
}

INSTANTIATE_TEST_SUITE_P(Workflow, UnplugDuringProgram, ::testing::ValuesIn(kUnplugCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkflowFixture, AnUnpluggedUnitIsLostAtOnceWithItsLiveValues)
{
    start();
    ASSERT_TRUE(connectAndCheck());
    unit->stop();  // the cable is pulled: the port leaves the list
    // Within the port list's refresh, long before three failed polls (each 400 ms and more).
    int ticksToLoss = 0;
    // The comma expression counts every tick before testing for the loss.
    ASSERT_TRUE(tickUntil([&] { return ++ticksToLoss, !workflow->connected(); }, 60));
    EXPECT_LT(ticksToLoss, 40);
    EXPECT_EQ(view.last(1), "No connection with PC...");
    EXPECT_EQ(view.unitsLost, 1);
}

TEST_F(WorkflowFixture, IdentityReadsOfTheConnectionCheckDoNotMoveTheGauge)
{
    start();
    // Polled every millisecond (the tick count still advancing every 55 ms), so that the
    // gauge is seen while the identity reads run, not only between them.
    int highest = -1, polls = 0, runningIdentityPolls = 0, ticks = 0;
    // Stops when the check reaches CheckMonitor or goes idle, or after 60000 polls, about a
    // minute.
    while (polls < 60000 && workflow->workflowState() != WorkflowState::CheckMonitor && !idle()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (++polls % kTickMs == 0)
            ++ticks;
        // Passes the same clock as TickDriver: the tick count times 50 ms.
        workflow->tick(ticks, std::uint32_t(ticks) * 50);
        const WorkflowState s = workflow->workflowState();
        if (s == WorkflowState::CheckIdentity || s == WorkflowState::CheckIdentityAgain) {
            highest = std::max(highest, view.gauge);
            // Counts only polls taken while a link job was active, which proves that the gauge was
            // observed during an identity read.
            if (link->jobStatus() != JobStatus::Idle && link->jobStatus() != JobStatus::Done)
                ++runningIdentityPolls;
        }
    }
    EXPECT_GT(runningIdentityPolls, 0) << "the identity reads were watched while they ran";
    // Exactly 0: the gauge was seen at 0 during the identity steps and never higher than that.
    EXPECT_EQ(highest, 0) << "only the parameter reads and writes move the gauge";
    ASSERT_TRUE(finish());
    // The parameter reads that follow the identity reads bring the gauge to 100.
    EXPECT_EQ(view.gauge, 100);
}
