#pragma once
// The programs as a user runs them: tavrin-unit-sim as COM7 of a test folder's port map,
// and command lines through the shell.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "linktestsupport.h"

extern char** environ;

struct ProgramResult {
    int status;
    std::string output;  // standard output
};

// Runs a shell command line; where standard error goes is the command line's business.
inline ProgramResult runShell(const std::string& command)
{
    ProgramResult result{-1, {}};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The text's lines, without their line breaks.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> list;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        list.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return list;
}

// The simulated unit as a process of its own, COM7 of the port map in `settingsHome`
// (the XDG_CONFIG_HOME the programs are given). Ended when it goes out of scope.
class UnitProgram {
public:
    explicit UnitProgram(const std::filesystem::path& settingsHome)
        : comLink_(settingsHome / "Korvelan/Tavrin/109/ports/COM7")
    {
    }
    ~UnitProgram() { stop(); }
    UnitProgram(const UnitProgram&) = delete;
    UnitProgram& operator=(const UnitProgram&) = delete;

    // The port map entry the unit makes while it runs.
    const std::filesystem::path& comLink() const { return comLink_; }
    bool running() const { return pid_ > 0; }

    // Starts the unit with `options` after its port options; it is started once its port
    // map entry is there.
    ::testing::AssertionResult start(std::vector<std::string> options)
    {
        std::vector<std::string> args = {TAVRIN_SIM_PROGRAM, "--com", "7", "--port-map", comLink_.parent_path().string()};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, TAVRIN_SIM_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = 0;
            return ::testing::AssertionFailure() << TAVRIN_SIM_PROGRAM " did not start";
        }
        if (!waitUntil([&] { return std::filesystem::is_symlink(comLink_); }, 20))
            return ::testing::AssertionFailure() << "no port map entry " << comLink_;
        return ::testing::AssertionSuccess();
    }

    // Waits for a unit that ends by itself (one unplugged for good).
    void waitForEnd()
    {
        if (pid_ <= 0)
            return;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    // Ends the unit; whether its port map entry went with it.
    bool stop()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        waitForEnd();
        return !std::filesystem::is_symlink(comLink_);
    }

private:
    std::filesystem::path comLink_;
    pid_t pid_ = 0;
};
