/*
 * Saves and loads the unit's state as line-based text. writeUnitState builds the whole text in
 * memory, writes it to a temporary file named after the process and renames it over the target.
 * readUnitState accepts a file only when its first line is the exact header, the memory line holds
 * exactly 200 hex digits, every field parses and an end line appears. monotonicSeconds gives the
 * CLOCK_MONOTONIC time stored in the file.
 */
#include "sim/statefile.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace sim {

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 12 s and 500000000 ns give 12.5.
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool writeUnitState(const std::filesystem::path& path, const UnitState& state)
{
    std::string text = "tavrin-unit-sim state 1\n";
    text += "protocol " + state.protocol + "\n";
    text += "identity " + std::to_string(state.identity) + "\n";
    text += "variant " + std::to_string(state.variant) + "\n";
    text += std::string("read-allowed ") + (state.readAllowed ? "1" : "0") + "\n";
    text += "memory ";
    // Two digits and the terminator fit in four bytes; each byte becomes two lowercase digits, so
    // 10 is written as 0a.
    char hex[4];
    for (std::uint8_t b : state.memory) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        text += hex;
    }
    text += "\nwrite-frames " + std::to_string(state.writeFrames) + "\n";
    text += "programmings " + std::to_string(state.programmings) + "\n";
    text += "resets " + std::to_string(state.resets) + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "changed %.6f\n", state.changed);
    text += line;
    for (const WriteRecord& w : state.writes) {
        // request is a long, hence %ld; the 160-byte buffer holds a write line with its five
        // fields.
        std::snprintf(line, sizeof line, "write %.6f %u %u %ld %.6f\n", w.time, w.address, w.length, w.request,
                      w.answered);
        text += line;
    }
    text += "end\n";
    // The temporary name carries the process id: two simulators never share one.
    const std::filesystem::path temporary = path.string() + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose is checked too, since buffered data may fail only when the file closes; on any
    // failure the temporary file is removed and the target keeps its earlier content.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<UnitState> readUnitState(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != "tavrin-unit-sim state 1")
        return std::nullopt;
    UnitState state;
    bool memory = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        // end succeeds only once a memory line has been read; a file without one is rejected.
        if (key == "end")
            return memory ? std::optional(state) : std::nullopt;
        if (key == "protocol")
            fields >> state.protocol;
        else if (key == "identity")
            fields >> state.identity;
        else if (key == "variant")
            fields >> state.variant;
        else if (key == "read-allowed") {
            int allowed = 1;
            fields >> allowed;
            state.readAllowed = allowed != 0;
        } else if (key == "memory") {
            std::string hex;
            fields >> hex;
            if (hex.size() != 2 * state.memory.size())
                return std::nullopt;
            for (std::size_t i = 0; i < state.memory.size(); ++i) {
                const std::string digits = hex.substr(2 * i, 2);
                char* end = nullptr;
                const long value = std::strtol(digits.c_str(), &end, 16);
                // A character that is not a hex digit stops strtol before the end, for example in
                // 0g, and rejects the whole file.
                if (!end || *end)
                    return std::nullopt;
                state.memory[i] = static_cast<std::uint8_t>(value);
            }
            memory = true;
        } else if (key == "write-frames")
            fields >> state.writeFrames;
        else if (key == "programmings")
            fields >> state.programmings;
        else if (key == "resets")
            fields >> state.resets;
        else if (key == "changed")
            fields >> state.changed;
        else if (key == "write") {
            WriteRecord w;
            fields >> w.time >> w.address >> w.length >> w.request >> w.answered;
            state.writes.push_back(w);
        }
        // An empty line also fails here, because reading its key already sets failbit; a line with
        // any other readable key is skipped.
        if (fields.fail())
            return std::nullopt;
    }
    return std::nullopt;  // no "end": not complete
}

}  // namespace sim
