#pragma once
// The unit's side channel: a text file the simulator rewrites (a temporary file renamed
// over it) after every change of its memory, so that a test can see what the unit holds
// without touching the serial line. It also names the unit (protocol, identity) and
// keeps the write frames the unit carried out, with the time of each on the machine's
// monotonic clock (CLOCK_MONOTONIC, the clock every process shares). A simulator started
// with an existing file takes its memory and counters from it: a unit keeps its memory
// over unplugging.
//
//   tavrin-unit-sim state 1
//   protocol IGN50
//   identity 109
//   variant 0
//   read-allowed 1
//   memory <200 hexadecimal digits: parameter bytes 0 to 99>
//   write-frames N          (all the unit ever carried out)
//   programmings N
//   resets N
//   changed <seconds>       (monotonic time of this rewrite)
//   write <seconds> <address> <length> <request> <answered>
//                           (one line each, the last kWriteLogSize: the request's number
//                           since the unit started, and when its answer was delivered
//                           whole and unharmed, 0 when it was dropped or damaged)

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

namespace sim {

struct WriteRecord {
    double time = 0;  // monotonic seconds
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    long request = 0;      // the how-manieth request since the unit started
    double answered = 0;   // monotonic seconds its unharmed answer was complete; 0 if none
};

struct UnitState {
    std::string protocol;
    int identity = 0;
    int variant = 0;
    bool readAllowed = true;
    std::array<std::uint8_t, 100> memory{};
    long writeFrames = 0;
    long programmings = 0;
    long resets = 0;
    double changed = 0;
    std::deque<WriteRecord> writes;
};

constexpr std::size_t kWriteLogSize = 256;

// Seconds of CLOCK_MONOTONIC.
double monotonicSeconds();
// Writes `state` to `path` through a temporary file in the same folder; false on failure.
bool writeUnitState(const std::filesystem::path& path, const UnitState& state);
// The state in `path`; nothing when the file is missing or not complete.
std::optional<UnitState> readUnitState(const std::filesystem::path& path);

}  // namespace sim
