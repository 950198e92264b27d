/*
 * Runs the simulated unit as a child process via posix_spawn, turning a UnitConfig into
 * command-line options, with the child's standard output and error appended to one log file. start
 * first stops any earlier child, so each object has at most one unit running. It then waits until
 * the child has made its port entry, a symbolic link. stop ends the child with SIGTERM or, for a
 * pulled unit, with SIGKILL, and reaps it. running() reaps an exited child without blocking, and
 * age() measures the time since the last successful start.
 */
#include "unitprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace chaos {

std::string UnitConfig::words() const
{
    // Only settings that differ from a plain unit are added, so a plain unit reads as just
    // "protocol at baud".
    std::string text = protocol + " at " + std::to_string(baud);
    if (identity != 109 || variant != 0)
        text += ", program " + std::to_string(identity) + "." + std::to_string(variant);
    if (noRead)
        text += ", reading forbidden";
    if (dropEvery)
        text += ", drops every " + std::to_string(dropEvery);
    if (corruptEvery)
        text += ", corrupts every " + std::to_string(corruptEvery) + " answer";
    if (corruptRequests)
        text += ", corrupts every " + std::to_string(corruptRequests) + " request";
    if (delayMs)
        text += ", answers " + std::to_string(delayMs) + " ms late";
    if (latencyMs)
        text += ", adapter latency " + std::to_string(latencyMs) + " ms";
    if (garbage)
        text += ", noise before answers";
    return text;
}

UnitProcess::UnitProcess(std::filesystem::path program, std::filesystem::path portMap,
                         std::filesystem::path stateFile, std::filesystem::path logFile)
    : program_(std::move(program)), portMap_(std::move(portMap)), stateFile_(std::move(stateFile)),
      logFile_(std::move(logFile))
{
}

UnitProcess::~UnitProcess() { stop(false); }

bool UnitProcess::start(const UnitConfig& config, std::string* error)
{
    stop(false);
    config_ = config;
    std::vector<std::string> args = {program_.string(), "--protocol", config.protocol, "--baud",
                                     std::to_string(config.baud), "--com", "5", "--port-map", portMap_.string(),
                                     "--state-file", stateFile_.string(), "--identity", std::to_string(config.identity),
                                     "--variant", std::to_string(config.variant)};
    // Only positive values become options; a zero leaves the option out.
    auto add = [&](const char* option, int value) {
        if (value > 0) {
            args.push_back(option);
            args.push_back(std::to_string(value));
        }
    };
    add("--drop-every", config.dropEvery);
    add("--corrupt-every", config.corruptEvery);
    add("--corrupt-requests", config.corruptRequests);
    add("--delay", config.delayMs);
    add("--latency", config.latencyMs);
    if (config.noRead)
        args.push_back("--no-read");
    if (config.garbage)
        args.push_back("--garbage");
    // These pointers point into args' strings, which must stay alive until posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptor 1 is opened on the log in append mode, and descriptor 2 is made a
    // copy of it.
    posix_spawn_file_actions_addopen(&actions, 1, logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::error_code ec;
    // The old entry is removed first, so the wait below can only find a link made by the new
    // child.
    std::filesystem::remove(portEntry(), ec);
    const int rc = posix_spawn(&pid_, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        if (error)
            *error = "cannot start " + program_.string();
        return false;
    }
    started_ = sim::monotonicSeconds();
    // Waits up to 400 × 10 ms, about 4 s, for the link. It stops early if the child has already
    // exited.
    for (int i = 0; i < 400; ++i) {
        if (std::filesystem::is_symlink(portEntry(), ec))
            return true;
        if (!running())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (error)
        *error = "the simulated unit did not come up (see its log)";
    return false;
}

void UnitProcess::stop(bool hard)
{
    // Without a child (pid_ at or below 0) there is nothing to stop.
    if (pid_ <= 0)
        return;
    if (hard) {
        // The entry stays, pointing nowhere. Not at its old line: that pseudo-terminal's
        // number is given to the next line opened on this machine, perhaps another run's.
        std::error_code ec;
        if (std::filesystem::is_symlink(portEntry(), ec)) {
            std::filesystem::remove(portEntry(), ec);
            std::filesystem::create_symlink(portMap_ / "line-of-a-pulled-unit", portEntry(), ec);
        }
    }
    ::kill(pid_, hard ? SIGKILL : SIGTERM);
    int status = 0;
    // Retries when a signal interrupts the wait, so the child is always reaped before pid_ is
    // cleared.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

bool UnitProcess::running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    // A result equal to pid_ means the child has exited and is now reaped. Clearing pid_ keeps
    // stop and later calls from signalling or waiting on that number.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// started_ is set only when a spawn succeeds, so after a failed start this still measures from the
// previous unit.
double UnitProcess::age() const { return sim::monotonicSeconds() - started_; }

}  // namespace chaos
