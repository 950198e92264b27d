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

// True only for a non-null text whose raw form equals the known one, so a null message never
// matches any known result.
bool sameText(const lang::LangText* text, const lang::LangText& known) { return text && text->raw() == known.raw(); }

bool showsText(const QLabel* label, const char* text)
{
    // The label is compared with each of the three language versions of the text, so the check
    // holds whatever language the window is set to.
    const lang::LangText t(text);
    for (int l = 0; l < 3; ++l) {
        const std::string_view v = t.pick(l);
        if (label->text() == QString::fromUtf8(v.data(), qsizetype(v.size())))
            return true;
    }
    return false;
}

// The two texts the congruence label is matched against in problems(), each carrying its three
// language versions.
const char* const kIdentical =
    "###Unit and PC settings are identical##Einrichten des Einheit und der PC ist die gleichen##Nastavení v jednotce "
    "a PC je shodné";
const char* const kDifferent =
    "###Unit and PC settings are different##Einrichten der Einheit und der PC sind anders##Nastavení v jednotce a "
    "PC se liší";

// Reads the VmRSS line of /proc/self/status. atol skips the spaces after the colon and stops at "
// kB", so the result is in kilobytes. If the file or the line is missing the result is 0, which
// never exceeds the memory bound.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

// Lists only bytes that are both masked and different, comma-separated, naming A before B.
// Example: mask[3] set, a[3] = 5, b[3] = 7, default names, gives "3: PC 5 unit 7". The empty
// string means the two agree on every masked byte, and callers test exactly that.
std::string differing(const ParameterSet& a, const std::array<std::uint8_t, 100>& b, const std::array<bool, 100>& mask,
                      const char* bName, const char* aName)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        if (mask[std::size_t(i)] && a[i] != b[std::size_t(i)])
            text += (text.empty() ? "" : ", ") + std::to_string(i) + ": " + aName + " " + std::to_string(a[i]) + " " +
                    bName + " " + std::to_string(b[std::size_t(i)]);
    return text;
}

// Starts with all 100 bytes selected and clears each listed index, so allBut({}) selects every
// byte. The listed indices must be below 100, since the array is indexed without a check.
std::array<bool, 100> allBut(std::initializer_list<int> left)
{
    std::array<bool, 100> mask;
    mask.fill(true);
    for (int i : left)
        mask[std::size_t(i)] = false;
    return mask;
}

long threadCount()
{
    long count = 0;
    // One entry in /proc/self/task per thread of this process.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Counts the check, then compares the set with the unit's own memory, read through the side
// channel, over the masked bytes only. A state that cannot be read is itself a violation, because
// the claimed success then cannot be confirmed.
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

// A Read takes the unit's set as it is, and the window edits it normalised: a unit written
// frame by frame may hold a mixture that is not.
void Driver::checkReadTaken()
{
    ++checked_["1 OK only when the unit holds the set"];
    const std::optional<sim::UnitState> unit = unit_->state();
    if (!unit) {
        violation("1 OK only when the unit holds the set", "\"Verify: OK\" after Read but the unit's state cannot be read");
        return;
    }
    // Only the first kParameterCount bytes of the unit's memory are copied before normalising.
    ParameterSet normalised;
    std::copy_n(unit->memory.begin(), params::kParameterCount, normalised.bytes.begin());
    params::normalize(normalised);
    // Two demands: the window's copy of the unit must equal the raw memory on every byte, and the
    // edited set must equal that memory once normalised.
    const std::string taken = differing(window_->state.unitParameters, unit->memory, allBut({}));
    const std::string edited = differing(window_->state.params, normalised.bytes, allBut({}), "unit normalised");
    if (!taken.empty() || !edited.empty())
        violation("1 OK only when the unit holds the set", "\"Verify: OK\" after Read but the unit holds other values: " +
                                                              taken + (taken.empty() || edited.empty() ? "" : "; ") + edited);
}

void Driver::onMessage(int slot, const lang::LangText* text)
{
    // Only slot 2 carries the workflow's result messages. Anything shown before the window and its
    // workflow exist is ignored.
    if (slot != 2 || !window_ || !window_->workflow)
        return;
    if (text)
        logLine("  the window says \"" + std::string(text->pick(0)) + "\"");
    checkStatedCause(text);
    const devlink::Workflow& w = *window_->workflow;
    using S = devlink::WorkflowState;
    const double now = sim::monotonicSeconds();
    // "Programming" records what this write sends: the whole set when programAll() holds,
    // otherwise only the changed bytes. It also opens a write window with no end yet (1e300). A
    // second "Programming" while one is open refreshes the set and mask but keeps the same window.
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
    // Which set a "Verify: OK" vouches for depends on the workflow state. After ReadAgain the
    // window must have taken the unit's values. After Verify every byte but NoReading is compared.
    // After ProgramVerify only the bytes that were programmed are compared.
    if (sameText(text, devlink::texts::kVerifyOk)) {
        if (w.workflowState() == S::ReadAgain)
            checkReadTaken();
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
        // Both program results are compared with the set captured at "Programming", not with the
        // current set, which the user may have edited since.
        checkUnitHolds("\"Program device: OK\"", programSet_, programMask_);
    } else if (sameText(text, devlink::texts::kProgramKept)) {
        checkUnitHolds("\"the unit kept the new settings\"", programSet_, programMask_);
    }
}

std::vector<UnitConfig> Driver::recentUnits(double seconds) const
{
    // The current config comes first, followed by every config started within `seconds`. The
    // current unit may therefore appear twice, which the any_of and none_of callers do not mind.
    std::vector<UnitConfig> units{unit_->config()};
    const double now = sim::monotonicSeconds();
    for (const auto& [started, config] : startedUnits_)
        if (now - started < seconds)
            units.push_back(config);
    return units;
}

// 9: a failure names what happened. The unit of a few seconds ago counts too: the window
// may say what it found just before the world changed again.
void Driver::checkStatedCause(const lang::LangText* text)
{
    const char* const invariant = "9 a failure's stated cause is what happened";
    const std::optional<sim::UnitState> unit = unit_->state();
    const std::vector<UnitConfig> units = recentUnits(10);
    if (sameText(text, devlink::texts::kNoReading)) {
        ++checked_[invariant];
        // "No reading" is justified if any recent unit forbade reading, or if the unit's state now
        // refuses reads or holds a non-zero NoReading byte.
        const bool forbids = std::any_of(units.begin(), units.end(), [](const UnitConfig& c) { return c.noRead; }) ||
                             (unit && (!unit->readAllowed || unit->memory[params::idx::NoReading] != 0));
        if (!forbids)
            violation(invariant, "\"No reading !\" but the unit allows reading");
    } else if (sameText(text, devlink::texts::kProgramNotKept)) {
        ++checked_[invariant];
        // "Not kept" is wrong only when the unit's memory matches the programmed set on every
        // masked byte. The report lists those bytes as " index=value" and adds where the window's
        // reading differs from the memory.
        if (unit && differing(programSet_, unit->memory, programMask_).empty()) {
            std::string programmed;
            for (int i = 0; i < 100; ++i)
                if (programMask_[std::size_t(i)])
                    programmed += " " + std::to_string(i) + "=" + std::to_string(programSet_[i]);
            violation(invariant, "\"did not keep the new settings\" but the unit holds what was programmed (" + programmed +
                                     " ); where the window's reading differs from the unit: " +
                                     differing(window_->state.unitParameters, unit->memory, allBut({})));
        }
    } else if (sameText(text, devlink::texts::kUnitDisconnected) || sameText(text, devlink::texts::kProgramInterrupted) ||
               sameText(text, devlink::texts::kProgramInterruptedSaving)) {
        ++checked_[invariant];
        // A unit on a sound line, left alone: nothing took it away.
        const UnitConfig& c = unit_->config();
        // A sound line: no drops, no corruption, no noise, answers less than 300 ms late, program
        // 109.0, and reading allowed.
        const bool sound = c.dropEvery == 0 && c.corruptEvery == 0 && c.corruptRequests == 0 && !c.garbage &&
                           c.delayMs < 300 && c.identity == 109 && c.variant == 0 && !c.noRead;
        const double quiet = sim::monotonicSeconds() - lastDisturbance_;
        // All four conditions must hold: a sound line, the unit running, more than 15 s since the
        // last disturbance, and the unit started more than 15 s ago. text is non-null here because
        // sameText matched.
        if (sound && unit_->running() && quiet > 15 && unit_->age() > 15)
            violation(invariant, "\"" + std::string(text->pick(0)) + "\" but the unit was plugged in on a sound line for the last " +
                                     std::to_string(int(quiet)) + " s");
    }
}

void Driver::checkVersionMismatch(std::string_view boxText)
{
    const lang::LangText& mismatch = devlink::texts::kVersionMismatch;
    bool isMismatch = false;
    // The box text is searched for the mismatch text in each of the three languages. Boxes of any
    // other kind return before the check is counted.
    for (int l = 0; l < 3; ++l)
        isMismatch = isMismatch || boxText.find(mismatch.pick(l)) != std::string_view::npos;
    if (!isMismatch)
        return;
    const char* const invariant = "9 a failure's stated cause is what happened";
    ++checked_[invariant];
    const std::vector<UnitConfig> units = recentUnits(10);
    // This is a violation only when every recent unit is program 109.0. One unit of another
    // identity or variant is enough to justify the box.
    if (std::none_of(units.begin(), units.end(), [](const UnitConfig& c) { return c.identity != 109 || c.variant != 0; }))
        violation(invariant, "\"Unmatched version\" but the unit is of this program's version");
}

// What is wrong now; empty when every invariant holds.
std::vector<std::pair<std::string, std::string>> Driver::problems()
{
    // Collects every problem found instead of stopping at the first. checkInvariants reports only
    // the first, after a retry.
    std::vector<std::pair<std::string, std::string>> out;
    app::TMainForm& w = *window_;
    const params::ParameterState& state = w.state;

    // 3: the set is normalised and the controls show it.
    ++checked_["3 the set is normalised and shown"];
    ParameterSet normal = state.params;
    params::normalize(normal);
    if (normal.bytes != state.params.bytes)
        out.push_back({"3 the set is normalised and shown",
                       "not normalised: " + differing(state.params, normal.bytes, allBut({}), "normalised")});
    // readControls writes what the controls show into state.params. The held copy is put back
    // afterwards, so the check leaves the set unchanged. It is skipped while the binding is
    // filling the controls, because they are then part-way through an update.
    const ParameterSet held = w.state.params;
    const bool editing = w.binding().filling();
    if (!editing) {
        w.binding().readControls();
        const std::string diff = differing(held, w.state.params.bytes, allBut({}), "controls", "held");
        if (!diff.empty())
            out.push_back({"3 the set is normalised and shown", "the controls show another set: " + diff});
        w.state.params = held;
    }

    // 6: no live values without a unit (a replay shows its own).
    ++checked_["6 no live values without a unit"];
    // Without a unit, and outside a replay, both labels must contain "---". A label that cannot be
    // found is skipped.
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
    // Hidden labels are not judged: everything below applies only while the label is visible.
    const int differences = params::countDifferences(state.params, state.unitParameters);
    if (congruence && congruence->isVisible()) {
        if (showsText(congruence, kIdentical)) {
            if (!state.unitParametersValid)
                out.push_back({"7 the congruence label is right", "\"identical\" without the unit's values"});
            else if (differences > 0)
                out.push_back({"7 the congruence label is right",
                               "\"identical\" but PC and unit sets differ in " + std::to_string(differences) + ": " +
                                   differing(state.params, state.unitParameters.bytes, allBut({}))});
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
            // "Different" is wrong when there are no unit values or when the sets differ in zero
            // bytes.
            if (!state.unitParametersValid || differences == 0)
                out.push_back({"7 the congruence label is right",
                               "\"different\" but " + std::string(state.unitParametersValid ? "no difference" : "no unit values")});
        }
    }
    ++checked_["7 the title names the file only while the set equals it"];
    // sameAsFile must be true exactly when the set has no difference from the file's set.
    if (state.sameAsFile != (params::countDifferences(state.params, state.fileParameters) == 0))
        out.push_back({"7 the title names the file only while the set equals it", "sameAsFile is stale"});

    // 4: the undo history's current step is the set shown.
    // 5: files.
    checkFiles(out);

    // 8: threads and memory bounded.
    ++checked_["8 threads and memory bounded"];
    const long threads = threadCount();
    // The thread count may grow by at most 12 over the count taken at the start.
    if (threads > baselineThreads_ + 12)
        out.push_back({"8 threads and memory bounded",
                       std::to_string(threads) + " threads (" + std::to_string(baselineThreads_) + " at start)"});
    const long rss = residentKilobytes();
    // The limit is 3 × 1024 × 1024 kB, which is 3 GiB resident.
    if (rss > 3 * 1024 * 1024)
        out.push_back({"8 threads and memory bounded", std::to_string(rss / 1024) + " MB resident"});
    return out;
}

void Driver::checkFiles(std::vector<std::pair<std::string, std::string>>& out)
{
    ++checked_["5 written files parse back, no temporary files"];
    std::error_code ec;
    // Each folder is walked recursively. A folder that cannot be opened yields the end iterator
    // and is skipped, and an error during the walk ends that folder's walk.
    for (const fs::path& folder : {outDir_, settingsDir_, stateDir_, logsDir_}) {
        for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            const fs::path& p = it->path();
            const std::string name = p.filename().string();
            // Any name containing ".tmp" counts, wherever it appears in the name.
            if (name.find(".tmp") != std::string::npos)
                out.push_back({"5 written files parse back, no temporary files", "temporary file left: " + p.string()});
            if (p.extension() == ".ign" && fs::is_regular_file(p, ec)) {
                params::ParameterSet set;
                // A parameter file passes only if it reads with outcome None and with no missing
                // settings.
                const storage::ReadResult read = storage::readParameterFile(p, set, false);
                if (read.outcome != storage::ReadOutcome::None || !read.missingSettings.empty())
                    out.push_back({"5 written files parse back, no temporary files",
                                   p.string() + " does not read back: " + std::string(storage::readOutcomeName(read.outcome)) +
                                       " " + storage::missingSettingsList(read)});
            }
            // The monitor log named by the window's own log is left out. Any other .tlg must be
            // readable within 64 MiB and parse with no error.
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
    // Both invariants are counted even when the unit's state cannot be read and nothing is
    // checked.
    ++checked_["2 no write frame after its job ended"];
    ++checked_["2 no write frame sent twice unless it went unanswered"];
    const std::optional<sim::UnitState> unit = unit_->state();
    if (!unit)
        return;
    for (const sim::WriteRecord& record : unit->writes) {
        // Only records newer than the last one seen are new. Each is judged once, because
        // lastWriteSeen_ moves forward to it.
        if (record.time <= lastWriteSeen_)
            continue;
        lastWriteSeen_ = record.time;
        // The bounds are inclusive at both ends. A window whose write is still running ends at
        // 1e300, so frames sent during that write pass.
        const bool inWindow = std::any_of(writeWindows_.begin(), writeWindows_.end(), [&](const auto& window) {
            return record.time >= window.first && record.time <= window.second;
        });
        if (!inWindow)
            violation("2 no write frame after its job ended",
                      "the unit carried out a write to " + std::to_string(record.address) + " (" +
                          std::to_string(record.length) + " bytes) outside every program write");
        // A frame is sent again only when its answer did not come, came damaged or came
        // after the 400 ms time-out. The very next request being the same write, while the
        // first one's answer came whole well inside the time-out, is a frame sent twice.
        const sim::WriteRecord& before = lastWrite_;
        // Example: request 41 to some address at 10.00 s, answered whole at 10.05 s; request 42 to
        // the same address and length at 10.20 s. That is a violation, since the answer took 50 ms
        // and the repeat came 200 ms later. An unanswered first frame (answered 0) never counts.
        // The 0.35 s bound stays under the 400 ms time-out.
        if (record.request == before.request + 1 && record.address == before.address &&
            record.length == before.length && before.answered > 0 && before.answered - before.time < 0.35 &&
            record.time - before.time < 0.35)
            violation("2 no write frame sent twice unless it went unanswered",
                      "the write to " + std::to_string(record.address) + " came again " +
                          std::to_string(int((record.time - before.time) * 1000)) + " ms after the first, whose answer was "
                          "complete after " + std::to_string(int((before.answered - before.time) * 1000)) + " ms");
        // Every new record becomes the one the next record is compared with, so only directly
        // consecutive requests are ever paired.
        lastWrite_ = record;
    }
}

void Driver::checkInvariants()
{
    // After the first violation no more checks run.
    if (failed_)
        return;
    // The write log is read once, before the retry. Its records are used up as they are seen, so
    // reading it again would find nothing new.
    checkWriteLog();
    std::vector<std::pair<std::string, std::string>> found = problems();
    if (found.empty())
        return;
    // The window's timer may not have taken the latest change yet: a few ticks later.
    settle(300);
    // The 300 ms wait spans several 55 ms ticks. Only a problem that is still there afterwards is
    // reported, and only the first one.
    found = problems();
    if (!found.empty())
        violation(found.front().first, found.front().second);
}

}  // namespace chaos
