#pragma once
// The randomized whole-program run: the real window (offscreen, its own 55 ms timer, the
// link and workflow threads) against the simulated unit as its own process. Every step
// is one action of a user or of the world, drawn from a seeded generator, then the
// window runs for a while and the invariants are checked. The first violation ends the
// run with the seed, the step and the last steps in words.

#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "params/parameterset.h"
#include "unitprocess.h"

namespace chaos {

// Threads of this process now.
long threadCount();

// The bytes in `mask` where `a` and `b` differ, as "index: A-name a B-name b, ...".
std::string differing(const params::ParameterSet& a, const std::array<std::uint8_t, 100>& b,
                      const std::array<bool, 100>& mask, const char* bName = "unit", const char* aName = "PC");
// Every byte but those listed.
std::array<bool, 100> allBut(std::initializer_list<int> left);

struct RunOptions {
    std::uint64_t seed = 1;
    long steps = 0;        // 0: until the minutes are over
    double minutes = 0;    // 0: until the steps are done
    std::string protocol = "IGN50";
    int baud = 0;          // 0: the protocol's usual speed
    std::filesystem::path simProgram;
    std::filesystem::path sourceDir;  // for the older parameter files of the tests
    std::filesystem::path work;
};

// The window, with the workflow's result messages checked the moment they are shown.
class ChaosForm : public app::TMainForm {
public:
    using app::TMainForm::TMainForm;
    std::function<void(int slot, const lang::LangText* text)> onMessage;
    void showMessage(int slot, const lang::LangText* text, int durationMs, std::uint32_t fontColour,
                     std::uint32_t backColour, int priority) override
    {
        if (onMessage)
            onMessage(slot, text);
        app::TMainForm::showMessage(slot, text, durationMs, fontColour, backColour, priority);
    }
};

// The random numbers of one step, drawn all at once so that every step takes the same
// amount from the generator whatever its action turns out to do.
struct Draw {
    std::array<std::uint64_t, 8> n{};
    std::size_t next = 0;
    std::uint64_t raw() { return n[next++ % n.size()]; }
    int below(int count) { return count <= 0 ? 0 : int(raw() % std::uint64_t(count)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
};

class Driver {
public:
    explicit Driver(RunOptions options);
    ~Driver();
    // 0 no violation, 1 a violation, 2 the run could not start.
    int run();

private:
    struct Action {
        const char* name;
        int weight;
        bool disturbsLink;  // takes the unit away, changes it or the port
        std::function<std::string(Draw&)> act;
    };

    // --- set-up ---
    bool setUp();
    void openWindow();
    void addActions();
    UnitConfig plainUnit() const;
    bool startUnit(const UnitConfig& config);

    // --- running ---
    void settle(int ms);
    bool waitUntil(const std::function<bool()>& done, int ms);
    void violation(const std::string& invariant, const std::string& what);
    // A line of the step log: the last steps in words, and steps.log with the time
    // (monotonic seconds, the clock of the unit's state file).
    void note(const std::string& words);
    void logLine(const std::string& words);

    // --- user actions ---
    std::string editNumber(Draw& d);
    std::string stepUpDown(Draw& d);
    std::string chooseList(Draw& d);
    std::string clickRadio(Draw& d);
    std::string clickCheckBox(Draw& d);
    std::string curveType(Draw& d);
    std::string curveDrag(Draw& d);
    std::string curvePaste(Draw& d);
    std::string undoRun(Draw& d);
    std::string redoRun(Draw& d);
    std::string undoRedoCheck(Draw& d);
    std::string deviceCommand(Draw& d);
    std::string waitIdle(Draw& d);
    std::string openFile(Draw& d);
    std::string saveFile(Draw& d);
    std::string newSet(Draw& d);
    std::string monitorLog(Draw& d);
    std::string language(Draw& d);
    std::string zoom(Draw& d);
    std::string differences(Draw& d);
    std::string portMenu(Draw& d);
    // --- world actions ---
    std::string unplug(Draw& d);
    std::string plug(Draw& d);
    std::string removePortEntry(Draw& d);
    std::string swapUnit(Draw& d);
    std::string faultyUnit(Draw& d);
    std::string otherUnit(Draw& d);
    std::string unwritableSettings(Draw& d);
    std::string wait(Draw& d);

    // --- invariants ---
    void onMessage(int slot, const lang::LangText* text);
    void checkUnitHolds(const char* claim, const params::ParameterSet& set, const std::array<bool, 100>& mask);
    void checkReadTaken();
    void checkStatedCause(const lang::LangText* text);
    void checkVersionMismatch(std::string_view boxText);
    // The unit now and every unit started in the last `seconds`.
    std::vector<UnitConfig> recentUnits(double seconds) const;
    std::vector<std::pair<std::string, std::string>> problems();
    void checkInvariants();
    void checkWriteLog();
    void checkFiles(std::vector<std::pair<std::string, std::string>>& out);

    template <typename T>
    std::vector<T*> usable();

    RunOptions options_;
    std::mt19937_64 random_;
    std::unique_ptr<UnitProcess> unit_;
    std::unique_ptr<ChaosForm> window_;
    std::vector<Action> actions_;
    std::deque<std::string> recent_;
    long step_ = 0;
    bool failed_ = false;
    std::map<std::string, long> checked_;  // how often each invariant was checked
    std::filesystem::path settingsDir_, portsDir_, stateDir_, inDir_, outDir_, logsDir_;
    QString nextFile_;      // what the next file dialog answers
    int answer_ = 0;        // what message boxes answer
    int boxes_ = 0;
    // What the last program write sent (set and bytes) when it started.
    params::ParameterSet programSet_;
    std::array<bool, 100> programMask_{};
    // Windows in which write frames may be carried out: [start, end) monotonic seconds.
    std::vector<std::pair<double, double>> writeWindows_;
    bool writeOpen_ = false;
    std::size_t writesSeen_ = 0;
    double lastWriteSeen_ = 0;
    sim::WriteRecord lastWrite_;  // the write frame the unit carried out last
    long baselineThreads_ = 0;
    // When the unit or its port was last disturbed (monotonic seconds), and the units
    // started, with when.
    double lastDisturbance_ = 0;
    std::deque<std::pair<double, UnitConfig>> startedUnits_;
};

}  // namespace chaos
