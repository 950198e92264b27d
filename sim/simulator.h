#pragma once
// The simulated unit on a pseudo-terminal: a thread reads the PC's bytes, finds the
// requests, and answers them no faster than the line speed would carry the bytes.
// Bytes sent at another line speed than the unit's are not understood. Faults can be
// injected: unanswered or corrupted answers, corrupted requests, a delay of every answer
// or of the first one only, answers delivered in pieces after a USB adapter's latency
// timer, noise over the full byte range before answers, a loop-back line, and unplugging
// (for good, or plugged back in at once).

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/pty.h"
#include "sim/statefile.h"
#include "sim/unit.h"
#include "sim/unplugtrigger.h"

namespace sim {

struct SimOptions {
    UnitOptions unit;
    int dropEvery = 0;     // every Nth request stays unanswered
    int corruptEvery = 0;  // every Nth answer has a flipped bit
    int corruptRequestsEvery = 0;  // every Nth request arrives with a flipped bit (not understood)
    int delayMs = 0;       // added before every answer
    int delayFirstMs = 0;  // added before the first answer only
    int latencyMs = 0;     // USB adapter: answers go in packets of 62 bytes, a packet's
                           // rest after this latency timer
    bool echo = false;     // a loop-back line: every byte comes back, nothing answers
    bool garbage = false;  // noise bytes (any value) before every answer
    double unplugAfter = 0;  // seconds; 0 never
    std::optional<UnplugTrigger> unplugOn;  // unplug at a chosen request instead of answering it
    // When unplugged, plug the unit back in at once: a new line under the same names, the
    // old one hung up, quicker than the PC's port list is looked at again.
    bool replug = false;
    std::string linkPath;    // a symlink to the line, made at start, removed at stop
    int com = 0;             // with portMap: the symlink portMap/COM<com>
    std::filesystem::path portMap;
    std::string logFile;     // one JSON line per request
    std::optional<std::array<std::uint8_t, 100>> parameters;  // initial parameter memory
    // The side channel (statefile.h): rewritten after every write frame and reset; an
    // existing one gives the memory (unless `parameters` does) and the counts at start.
    std::filesystem::path stateFile;
};

class Simulator {
public:
    explicit Simulator(SimOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Creates the line and its links and starts answering.
    bool start(std::string* error);
    // Stops answering, removes the links and closes the line ("unplugs" it).
    void stop();
    bool running() const { return running_.load(std::memory_order_acquire); }

    const std::string& devicePath() const { return pty_.slavePath(); }
    std::array<std::uint8_t, 100> parameters();
    void setParameters(const std::array<std::uint8_t, 100>& bytes);
    // Changes one byte of the identity block (a unit of another firmware generation
    // that still identifies itself as expected).
    void setIdentityByte(std::size_t index, std::uint8_t value);
    int requests() const { return requests_.load(std::memory_order_acquire); }
    // The requests of one kind the unit has taken.
    int requests(RequestKind kind) const { return requestsByKind_[std::size_t(kind)].load(std::memory_order_acquire); }
    // Write requests the unit carried out, and the programmings it counted.
    int writes() const { return writes_.load(std::memory_order_acquire); }
    int programmingCount();
    // Whether the unit is still saving what was last written.
    bool saving();
    // Reset commands the unit obeyed.
    int resets();
    // A silent unit hears requests but answers none (a cable broken on the way back).
    void setSilent(bool silent) { silent_.store(silent, std::memory_order_release); }

private:
    void run();
    void handle(const std::uint8_t* frame, std::size_t length, double now);
    void logRequest(const std::uint8_t* frame, std::size_t length, double now, bool corrupted);
    void writeAll(const std::uint8_t* bytes, std::size_t count);
    // Writes the answer as the line and the adapter deliver it, from `due` on.
    void deliver(const std::vector<std::uint8_t>& answer, double due);
    void sleepUntil(double due);
    std::vector<std::uint8_t> noise();
    void removeLinks();
    // Moves the unit to a new line and its links with it (see SimOptions::replug).
    bool replug();
    double seconds() const;
    // Rewrites the state file (the caller holds unitMutex_).
    void writeState();
    // Keeps a write frame for the state file: the request's number and when its unharmed
    // answer is complete (0: dropped or damaged).
    void recordWrite(const std::uint8_t* frame, int request, double answered);

    SimOptions options_;
    PseudoTerminal pty_;
    Unit unit_;
    std::mutex unitMutex_;  // the unit's memory, shared with the test or program that owns the simulator
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<int> requests_{0};
    std::array<std::atomic<int>, std::size_t(RequestKind::Other) + 1> requestsByKind_{};
    std::atomic<int> writes_{0};
    int answered_ = 0;
    std::atomic<bool> silent_{false};
    bool unplugNow_ = false;  // set by the unplug trigger; the reading thread unplugs
    std::FILE* log_ = nullptr;
    std::string comLink_;
    std::uint32_t noise_ = 12345;
    std::chrono::steady_clock::time_point start_;
    std::deque<WriteRecord> writeLog_;  // for the state file
};

}  // namespace sim
