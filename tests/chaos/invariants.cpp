// The invariants checked after every step (and the result messages the moment they are
// shown). A check whose state the window's timer may still be bringing up to date is
// looked at again after a few ticks before it counts as a violation.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <fstream>

#include "app/parameterbinding.h"
#include "driver.h"
#include "link/comcom.h"
#include "link/workflow.h"
#include "link/workflowtexts.h"
#include "monitorlog/logformat.h"
#include "params/parameterstate.h"
#include "storage/parameterfile.h"
#include "storage/readfile.h"

namespace chaos {

namespace fs = std::filesystem;
using params::ParameterSet;

namespace {

bool sameText(const lang::LangText* text, const lang::LangText& known) { return text && text->raw() == known.raw(); }

bool showsText(const QLabel* label, const char* text)
{
    const lang::LangText t(text);
    for (int l = 0; l < 3; ++l) {
        const std::string_view v = t.pick(l);
        if (label->text() == QString::fromUtf8(v.data(), qsizetype(v.size())))
            return true;
    }
    return false;
}

const char* const kIdentical =
    "###Unit and PC settings are identical##Einrichten des Einheit und der PC ist die gleichen##Nastavení v jednotce "
    "a PC je shodné";
const char* const kDifferent =
    "###Unit and PC settings are different##Einrichten der Einheit und der PC sind anders##Nastavení v jednotce a "
    "PC se liší";

std::string differing(const ParameterSet& pc, const std::array<std::uint8_t, 100>& unit, const std::array<bool, 100>& mask)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        if (mask[std::size_t(i)] && pc[i] != unit[std::size_t(i)])
            text += (text.empty() ? "" : ", ") + std::to_string(i) + ": PC " + std::to_string(pc[i]) + " unit " +
                    std::to_string(unit[std::size_t(i)]);
    return text;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

std::array<bool, 100> allBut(std::initializer_list<int> left)
{
    std::array<bool, 100> mask;
    mask.fill(true);
    for (int i : left)
        mask[std::size_t(i)] = false;
    return mask;
}

}  // namespace

long threadCount()
{
    long count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

void Driver::checkUnitHolds(const char* claim, const ParameterSet& set, const std::array<bool, 100>& mask)
{
    ++checked_["1 OK only when the unit holds the set"];
    const std::optional<sim::UnitState> unit = unit_->state();
    if (!unit) {
        violation("1 OK only when the unit holds the set", std::string(claim) + " but the unit's state cannot be read");
        return;
    }
    const std::string diff = differing(set, unit->memory, mask);
    if (!diff.empty())
        violation("1 OK only when the unit holds the set", std::string(claim) + " but the unit holds other values: " + diff);
}

void Driver::onMessage(int slot, const lang::LangText* text)
{
    if (slot != 2 || !window_ || !window_->workflow)
        return;
    const devlink::Workflow& w = *window_->workflow;
    using S = devlink::WorkflowState;
    const double now = sim::monotonicSeconds();
    if (sameText(text, devlink::texts::kProgramming)) {
        programSet_ = window_->state.params;
        for (int i = 0; i < 100; ++i)
            programMask_[std::size_t(i)] = w.programAll() || window_->state.changedFlags[std::size_t(i)];
        if (!writeOpen_)
            writeWindows_.push_back({now, 1e300});
        writeOpen_ = true;
        return;
    }
    // Any other result message ends the write: its frames are all carried out.
    if (writeOpen_ && text) {
        writeWindows_.back().second = now;
        writeOpen_ = false;
    }
    if (sameText(text, devlink::texts::kVerifyOk)) {
        if (w.workflowState() == S::ReadAgain)
            checkUnitHolds("\"Verify: OK\" after Read", window_->state.params, allBut({}));
        else if (w.workflowState() == S::Verify)
            checkUnitHolds("\"Verify: OK\" after Verify", window_->state.params, allBut({params::idx::NoReading}));
        else if (w.workflowState() == S::ProgramVerify) {
            std::array<bool, 100> mask{};
            for (int i = 0; i < 100; ++i)
                mask[std::size_t(i)] = w.programAll() || window_->state.changedFlags[std::size_t(i)];
            checkUnitHolds("\"Verify: OK\" of a Program", window_->state.params, mask);
        } else
            checkUnitHolds("\"Verify: OK\" in another state", window_->state.params, allBut({params::idx::NoReading}));
    } else if (sameText(text, devlink::texts::kProgramOk)) {
        checkUnitHolds("\"Program device: OK\"", programSet_, programMask_);
    } else if (sameText(text, devlink::texts::kProgramKept)) {
        checkUnitHolds("\"the unit kept the new settings\"", programSet_, programMask_);
    }
}

// What is wrong now; empty when every invariant holds.
std::vector<std::pair<std::string, std::string>> Driver::problems()
{
    std::vector<std::pair<std::string, std::string>> out;
    app::TMainForm& w = *window_;
    const params::ParameterState& state = w.state;

    // 3: the set is normalised and the controls show it.
    ++checked_["3 the set is normalised and shown"];
    ParameterSet normal = state.params;
    params::normalize(normal);
    if (normal.bytes != state.params.bytes) {
        std::array<bool, 100> all;
        all.fill(true);
        out.push_back({"3 the set is normalised and shown", "not normalised: " + differing(state.params, normal.bytes, all)});
    }
    const ParameterSet held = w.state.params;
    const bool editing = w.binding().filling();
    if (!editing) {
        w.binding().readControls();
        // Two check boxes have no handler of their own: the set takes them at the next
        // commit, so until then they may show a change the set does not have yet.
        const std::string diff = differing(held, w.state.params.bytes,
                                           allBut({params::idx::SparkBeforeLobe, params::idx::FourStroke}));
        if (!diff.empty())
            out.push_back({"3 the set is normalised and shown",
                           "the controls show another set (PC = held, unit = controls): " + diff});
        w.state.params = held;
    }

    // 6: no live values without a unit (a replay shows its own).
    ++checked_["6 no live values without a unit"];
    if (!w.unitConnected() && !w.monitorLog.replaying()) {
        const QLabel* voltage = w.findChild<QLabel*>(QStringLiteral("LabelNapeti"));
        const QLabel* count = w.findChild<QLabel*>(QStringLiteral("LabelPocetProgramovani"));
        for (const QLabel* label : {voltage, count})
            if (label && !label->text().contains(QStringLiteral("---")))
                out.push_back({"6 no live values without a unit",
                               label->objectName().toStdString() + " shows \"" + label->text().toStdString() + "\""});
    }

    // 7: the congruence label says what the driver finds comparing the sets.
    ++checked_["7 the congruence label is right"];
    const QLabel* congruence = w.findChild<QLabel*>(QStringLiteral("LabelCongruence"));
    const int differences = params::countDifferences(state.params, state.unitParameters);
    if (congruence && congruence->isVisible()) {
        if (showsText(congruence, kIdentical)) {
            if (!state.unitParametersValid)
                out.push_back({"7 the congruence label is right", "\"identical\" without the unit's values"});
            else if (differences > 0)
                out.push_back({"7 the congruence label is right",
                               "\"identical\" but PC and unit sets differ in " + std::to_string(differences)});
            else if (w.unitConnected() && !w.workflow->busy() && unit_->running() && unit_->age() > 3) {
                // The unit's own memory, by the side channel.
                if (const std::optional<sim::UnitState> unit = unit_->state()) {
                    const std::string diff = differing(state.params, unit->memory, allBut({params::idx::CurveMode}));
                    if (!diff.empty())
                        out.push_back({"7 the congruence label is right",
                                       "\"identical\" but the unit's memory differs: " + diff});
                }
            }
        } else if (showsText(congruence, kDifferent)) {
            if (!state.unitParametersValid || differences == 0)
                out.push_back({"7 the congruence label is right",
                               "\"different\" but " + std::string(state.unitParametersValid ? "no difference" : "no unit values")});
        }
    }
    ++checked_["7 the title names the file only while the set equals it"];
    if (state.sameAsFile != (params::countDifferences(state.params, state.fileParameters) == 0))
        out.push_back({"7 the title names the file only while the set equals it", "sameAsFile is stale"});

    // 4: the undo history's current step is the set shown.
    // 5: files.
    checkFiles(out);

    // 8: threads and memory bounded.
    ++checked_["8 threads and memory bounded"];
    const long threads = threadCount();
    if (threads > baselineThreads_ + 12)
        out.push_back({"8 threads and memory bounded",
                       std::to_string(threads) + " threads (" + std::to_string(baselineThreads_) + " at start)"});
    const long rss = residentKilobytes();
    if (rss > 3 * 1024 * 1024)
        out.push_back({"8 threads and memory bounded", std::to_string(rss / 1024) + " MB resident"});
    return out;
}

void Driver::checkFiles(std::vector<std::pair<std::string, std::string>>& out)
{
    ++checked_["5 written files parse back, no temporary files"];
    std::error_code ec;
    for (const fs::path& folder : {outDir_, settingsDir_, stateDir_, logsDir_}) {
        for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            const fs::path& p = it->path();
            const std::string name = p.filename().string();
            if (name.find(".tmp") != std::string::npos)
                out.push_back({"5 written files parse back, no temporary files", "temporary file left: " + p.string()});
            if (p.extension() == ".ign" && fs::is_regular_file(p, ec)) {
                params::ParameterSet set;
                const storage::ReadResult read = storage::readParameterFile(p, set, false);
                if (read.outcome != storage::ReadOutcome::None || !read.missingSettings.empty())
                    out.push_back({"5 written files parse back, no temporary files",
                                   p.string() + " does not read back: " + std::string(storage::readOutcomeName(read.outcome)) +
                                       " " + storage::missingSettingsList(read)});
            }
            if (p.extension() == ".tlg" && fs::is_regular_file(p, ec) && window_->monitorLog.fileName() != p) {
                std::string bytes;
                monitorlog::LogImage image;
                if (!storage::readWholeFile(p, 64 << 20, bytes) ||
                    monitorlog::parseLog(bytes, image) != monitorlog::ReadError::None)
                    out.push_back({"5 written files parse back, no temporary files", p.string() + " is not a whole monitor log"});
            }
        }
    }
}

void Driver::checkWriteLog()
{
    ++checked_["2 no write frame after its job ended"];
    const std::optional<sim::UnitState> unit = unit_->state();
    if (!unit)
        return;
    for (const sim::WriteRecord& record : unit->writes) {
        if (record.time <= lastWriteSeen_)
            continue;
        lastWriteSeen_ = record.time;
        const bool inWindow = std::any_of(writeWindows_.begin(), writeWindows_.end(), [&](const auto& window) {
            return record.time >= window.first && record.time <= window.second;
        });
        if (!inWindow)
            violation("2 no write frame after its job ended",
                      "the unit carried out a write to " + std::to_string(record.address) + " (" +
                          std::to_string(record.length) + " bytes) outside every program write");
    }
}

void Driver::checkInvariants()
{
    if (failed_)
        return;
    checkWriteLog();
    std::vector<std::pair<std::string, std::string>> found = problems();
    if (found.empty())
        return;
    // The window's timer may not have taken the latest change yet: a few ticks later.
    settle(300);
    found = problems();
    if (!found.empty())
        violation(found.front().first, found.front().second);
}

}  // namespace chaos
