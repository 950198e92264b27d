#pragma once
// The simulated unit as its own process (tavrin-unit-sim), started and killed as a user
// plugs and unplugs it, with the line faults of its options. Its memory lives in its
// state file, so a unit started again keeps what was programmed.

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

#include "sim/statefile.h"

namespace chaos {

struct UnitConfig {
    std::string protocol = "IGN50";
    int baud = 57600;
    int identity = 109;
    int variant = 0;
    bool noRead = false;
    int dropEvery = 0;
    int corruptEvery = 0;
    int corruptRequests = 0;
    int delayMs = 0;
    int latencyMs = 0;
    bool garbage = false;

    std::string words() const;
};

class UnitProcess {
public:
    UnitProcess(std::filesystem::path program, std::filesystem::path portMap, std::filesystem::path stateFile,
                std::filesystem::path logFile);
    ~UnitProcess();

    // Starts the unit and waits until its port map entry is there.
    bool start(const UnitConfig& config, std::string* error);
    // SIGTERM: the unit removes its entry; SIGKILL (hard): the entry stays, dangling.
    void stop(bool hard);
    bool running();
    const UnitConfig& config() const { return config_; }
    // Seconds (monotonic) since the unit was started.
    double age() const;
    std::optional<sim::UnitState> state() const { return sim::readUnitState(stateFile_); }
    const std::filesystem::path& stateFile() const { return stateFile_; }
    std::filesystem::path portEntry() const { return portMap_ / "COM5"; }

private:
    std::filesystem::path program_, portMap_, stateFile_, logFile_;
    pid_t pid_ = -1;
    UnitConfig config_;
    double started_ = 0;
};

}  // namespace chaos
