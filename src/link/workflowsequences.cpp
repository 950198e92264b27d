// The workflow's sequences of transfer jobs, one function each: for every step, the job
// it starts and, when the job has ended, where the sequence goes next. The tick calls
// runSequence(Event::Start) while no job runs and jobDone() when one has ended.

#include <algorithm>
#include <cstdio>

#include "link/workflow.h"
#include "link/workflowsupport.h"
#include "link/workflowtexts.h"

namespace devlink {

using namespace workflowsupport;
namespace idx = params::idx;

namespace {

// Quarter k of the slow check: 0..49, empty, 50..99, empty.
int quarterStart(int k) { return (25 * k + 49) / 50 * 50; }
int quarterEnd(int k) { return (25 * k + 25 + 49) / 50 * 50; }

}  // namespace

// --- shared steps ---

params::ParameterSet Workflow::readSet() const
{
    params::ParameterSet set;
    std::copy_n(link_.received().begin(), params::kParameterCount, set.bytes.begin());
    return set;
}

void Workflow::keepFirstRead()
{
    const auto read = link_.received();
    std::copy(read.begin() + rangeStart_, read.begin() + rangeEnd_, firstRead_.begin() + rangeStart_);
}

bool Workflow::readMatchesFirst() const
{
    const auto read = link_.received();
    return std::equal(read.begin() + rangeStart_, read.begin() + rangeEnd_, firstRead_.begin() + rangeStart_);
}

bool Workflow::readingAllowed() const
{
    // The set's protection counts only while the set is this unit's: a unit whose set was
    // never read (another program version) is not refused for the unit before it.
    const bool setForbids = state_.unitParametersValid && state_.unitParameters[idx::NoReading] != 0;
    return (identityBlock_[identityByte::ReadingAllowed] == 1 && !setForbids) || testEnabled;
}

void Workflow::startRead(int start, int end, const lang::LangText& text)
{
    rangeStart_ = start;
    rangeEnd_ = end;
    message(text);
    runningJob_ = jobs::Read;
    link_.startRead(rangeStart_, rangeEnd_ - rangeStart_);
}

void Workflow::startIdentityRead()
{
    rangeStart_ = 0;
    rangeEnd_ = kIdentityBlockLength;
    runningJob_ = jobs::ReadIdentity;
    link_.startIdentityRead(kIdentityBlockLength);
    progressStart(texts::kChecking);
}

bool Workflow::checkProgressSpan(int& lo, int& hi) const
{
    const int q = 25 * quarter_;
    switch (step_) {
    case WorkflowState::CheckIdentity: lo = 0, hi = 50; return true;
    case WorkflowState::CheckIdentityAgain: lo = 50, hi = 100; return true;
    case WorkflowState::CheckMonitor: lo = 100, hi = 100; return true;
    case WorkflowState::CheckRead: lo = 100, hi = 200; return true;
    case WorkflowState::CheckReadAgain: lo = 200, hi = 300; return true;
    case WorkflowState::SlowMonitor: lo = hi = 100 + q; return true;
    case WorkflowState::SlowRead: lo = 100 + q, hi = 125 + q; return true;
    case WorkflowState::SlowRereadMonitor: lo = hi = 200 + q; return true;
    case WorkflowState::SlowReread: lo = 200 + q, hi = 225 + q; return true;
    default: return false;
    }
}

void Workflow::findDifferences(const std::function<bool(int)>& compared)
{
    verifyRead_ = readSet();
    verifyDifferences_.clear();
    for (int i = 0; i < params::kParameterCount; ++i)
        if (compared(i) && state_.params[i] != verifyRead_[i])
            verifyDifferences_.push_back(i);
}

void Workflow::secondIdentityRead(WorkflowState again)
{
    if (readMatchesFirst()) {
        identityChecked();
    } else if (attempts_ < 2) {
        view_.setGauge(0, lang::kColourUnchanged, true);
        step_ = again;
    } else if (again == WorkflowState::CheckIdentity) {
        checkFailed();
    } else {
        fail(WorkflowOutcome::CheckFailed, texts::kCheckingError);
    }
}

// --- dispatch ---

void Workflow::runSequence(Event event)
{
    switch (step_) {
    case WorkflowState::Monitor:
        if (event == Event::Start)
            startMonitorExchange();
        break;
    case WorkflowState::CheckIdentity:
    case WorkflowState::CheckIdentityAgain:
    case WorkflowState::CheckMonitor:
    case WorkflowState::CheckRead:
    case WorkflowState::CheckReadAgain: connectionCheck(event); break;
    case WorkflowState::SlowMonitor:
    case WorkflowState::SlowRead:
    case WorkflowState::SlowRereadMonitor:
    case WorkflowState::SlowReread: slowCheck(event); break;
    case WorkflowState::Read:
    case WorkflowState::ReadAgain: readSequence(event); break;
    case WorkflowState::Verify: verifySequence(event); break;
    case WorkflowState::ProgramIdentity:
    case WorkflowState::ProgramIdentityAgain:
    case WorkflowState::ProgramWrite:
    case WorkflowState::ProgramVerify: programSequence(event); break;
    case WorkflowState::Reset:
    case WorkflowState::ResetDisconnect: resetSequence(event); break;
    case WorkflowState::None:
    case WorkflowState::Idle: break;
    }
}

void Workflow::jobDone()
{
    const std::uint32_t finished = runningJob_;
    link_.clearJob();
    jobFailures_ = 0;
    if (finished == jobs::Monitor)
        onMonitorBlock();
    if (step_ == WorkflowState::Monitor)
        step_ = WorkflowState::Idle;
    else
        runSequence(Event::JobDone);
}

void Workflow::jobFailed()
{
    link_.clearJob();
    if (++jobFailures_ < kMaxJobFailures)
        return;  // the step's job starts again
    jobFailures_ = 0;
    switch (step_) {
    case WorkflowState::Monitor: workflowDisconnect(); return;
    case WorkflowState::CheckIdentity:
    case WorkflowState::CheckIdentityAgain:
    case WorkflowState::CheckMonitor:
    case WorkflowState::CheckRead:
    case WorkflowState::CheckReadAgain:
    case WorkflowState::SlowMonitor:
    case WorkflowState::SlowRead:
    case WorkflowState::SlowRereadMonitor:
    case WorkflowState::SlowReread: checkFailed(); break;
    case WorkflowState::Read:
    case WorkflowState::ReadAgain: fail(WorkflowOutcome::ReadFailed, texts::kReadError); break;
    case WorkflowState::Verify:
    case WorkflowState::ProgramIdentity:
    case WorkflowState::ProgramIdentityAgain:
    case WorkflowState::ProgramWrite:
    case WorkflowState::ProgramVerify: fail(WorkflowOutcome::VerifyFailed, texts::kVerifyError); break;
    case WorkflowState::Reset:
    case WorkflowState::ResetDisconnect:
        fail(WorkflowOutcome::ResetFailed, texts::kResetError);  // a reset that did not reach the unit is not silence
        break;
    case WorkflowState::None:
    case WorkflowState::Idle: break;
    }
    step_ = WorkflowState::Idle;
}

// --- the connection check ---

// Identity block twice alike -> monitor poll -> the set twice alike. Reads that differ
// go on to the slow check.
void Workflow::connectionCheck(Event event)
{
    using S = WorkflowState;
    if (event == Event::Start) {
        switch (step_) {
        case S::CheckIdentity: ++attempts_; startIdentityRead(); break;
        case S::CheckIdentityAgain: startIdentityRead(); break;
        case S::CheckMonitor: startMonitorExchange(); break;
        case S::CheckRead:
        case S::CheckReadAgain: startRead(0, params::kParameterCount, texts::kChecking); break;
        default: break;
        }
        return;
    }
    switch (step_) {
    case S::CheckIdentity:
        keepFirstRead();
        step_ = S::CheckIdentityAgain;
        break;
    case S::CheckIdentityAgain: secondIdentityRead(S::CheckIdentity); break;
    case S::CheckMonitor: step_ = S::CheckRead; break;
    case S::CheckRead:
        keepFirstRead();
        step_ = S::CheckReadAgain;
        break;
    case S::CheckReadAgain:
        if (!readMatchesFirst()) {
            readsDiffered();
            break;
        }
        takeUnitRange();
        checkPassed();
        break;
    default: break;
    }
}

// The slow check, quarter by quarter: for each quarter a monitor poll and a read; then
// for each quarter a monitor poll and a second read, which must agree with the first.
void Workflow::slowCheck(Event event)
{
    using S = WorkflowState;
    if (event == Event::Start) {
        switch (step_) {
        case S::SlowMonitor:
        case S::SlowRereadMonitor: startMonitorExchange(); break;
        case S::SlowRead:
            if (quarter_ == 0)
                ++attempts_;
            startRead(quarterStart(quarter_), quarterEnd(quarter_), texts::kChecking);
            break;
        case S::SlowReread: startRead(quarterStart(quarter_), quarterEnd(quarter_), texts::kChecking); break;
        default: break;
        }
        return;
    }
    const bool lastQuarter = quarter_ == kSlowQuarters - 1;
    switch (step_) {
    case S::SlowMonitor: step_ = S::SlowRead; break;
    case S::SlowRereadMonitor: step_ = S::SlowReread; break;
    case S::SlowRead:
        keepFirstRead();
        step_ = lastQuarter ? S::SlowRereadMonitor : S::SlowMonitor;
        quarter_ = lastQuarter ? 0 : quarter_ + 1;
        break;
    case S::SlowReread:
        if (!readMatchesFirst()) {
            readsDiffered();
            break;
        }
        takeUnitRange();
        if (lastQuarter) {
            checkPassed();
        } else {
            message(texts::kCheckingOk);
            view_.setGauge(100, kGaugeNormal, true);
            step_ = S::SlowRereadMonitor;
            ++quarter_;
        }
        break;
    default: break;
    }
}

void Workflow::takeUnitRange()
{
    const auto read = link_.received();
    std::copy(read.begin() + rangeStart_, read.begin() + rangeEnd_, state_.unitParameters.bytes.begin() + rangeStart_);
    state_.unitParametersValid = true;
    params::compareWithUnitAndFile(state_, view_);
}

void Workflow::checkPassed()
{
    succeed(WorkflowOutcome::Checked, texts::kCheckingOk);
    step_ = WorkflowState::Idle;
    unitParametersFromRead_ = true;
    unitChecked_ = true;
    view_.unitParametersRead(state_.unitParameters, identityTexts_);
    reportKeptProgram();
}

void Workflow::readsDiffered()
{
    if (attempts_ > 1) {
        checkFailed();
        return;
    }
    view_.setGauge(33, lang::kColourUnchanged, true);
    step_ = WorkflowState::SlowMonitor;
    quarter_ = 0;
}

void Workflow::checkFailed()
{
    fail(WorkflowOutcome::CheckFailed, texts::kCheckingError);
    // Read, Verify and Program asked for while the unit connected are not carried out on
    // a unit whose check failed; nor is the unit's verdict on reading taken from it.
    if (pendingRequest_ == WorkflowState::Read || pendingRequest_ == WorkflowState::Verify ||
        pendingRequest_ == WorkflowState::ProgramIdentity || pendingRequest_ == WorkflowState::ProgramWrite)
        pendingRequest_ = WorkflowState::None;
}

// The identity block was read twice alike (connection check or Program).
void Workflow::identityChecked()
{
    const bool check = step_ == WorkflowState::CheckIdentityAgain;
    const auto read = link_.received();
    std::copy_n(read.begin(), kIdentityBlockLength, identityBlock_.begin());
    identityTexts_ = buildIdentityTexts(identityBlock_);
    params::normalize(state_.params);
    view_.refreshControls();
    const int version = identityBlock_[identityByte::Version];
    const int revision = identityBlock_[identityByte::Revision];
    if (version != kExpectedIdentity || revision != 0) {
        identityMatched_ = false;
        unitChecked_ = unitChecked_ || check;
        step_ = WorkflowState::Idle;
        outcome_ = WorkflowOutcome::UnmatchedVersion;
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "  PC-%d.%02d, IGN-%d.%02d", kExpectedIdentity, 0, version, revision);
        view_.versionMismatch(std::string(texts::kVersionMismatch.pick()) + suffix);
        view_.setGauge(100, kGaugeRed, true);
        return;
    }
    identityMatched_ = true;
    if (check && identityBlock_[identityByte::ReadingAllowed] != 1 && !testEnabled) {
        unitChecked_ = true;
        fail(WorkflowOutcome::ReadForbidden, texts::kNoReading);
        if (interruptedProgram_) {
            interruptedProgram_.reset();
            showLasting(WorkflowOutcome::ProgramUncheckable, texts::kProgramUncheckable);
        }
        return;
    }
    state_.unitParametersValid = true;
    attempts_ = 0;
    step_ = check ? WorkflowState::CheckMonitor : WorkflowState::ProgramWrite;
}

// --- Read ---

// The set twice alike becomes the edited set (and the unit's).
void Workflow::readSequence(Event event)
{
    using S = WorkflowState;
    if (event == Event::Start) {
        if (step_ == S::Read) {
            if (!readingAllowed()) {
                fail(WorkflowOutcome::ReadForbidden, texts::kNoReading);
                return;
            }
            programDone_ = false;
            ++attempts_;
            view_.fileNameCleared();
            startRead(0, params::kParameterCount, texts::kReading);
        } else {
            startRead(0, params::kParameterCount, texts::kVerifying);
        }
        view_.setGauge(0, kGaugeYellow, true);
        return;
    }
    if (step_ == S::Read) {
        keepFirstRead();
        step_ = S::ReadAgain;
        return;
    }
    if (!readMatchesFirst()) {
        if (attempts_ > 1) {
            fail(WorkflowOutcome::ReadFailed, texts::kVerifyError);
        } else {
            view_.setGauge(0, lang::kColourUnchanged, true);
            step_ = S::Read;
        }
        return;
    }
    if (link_.received()[idx::NoReading] == 0 || testEnabled) {
        std::fill(state_.changedFlags.begin() + rangeStart_, state_.changedFlags.begin() + rangeEnd_, 0);
        state_.params = readSet();
        view_.parametersTakenFromUnit();
        state_.unitParameters = state_.params;
        state_.unitParametersValid = true;
        unitParametersFromRead_ = true;
        // The set is edited normalised, and compared and kept in the history as edited: a
        // unit may hold values out of range (a program after change writes only what
        // changed), and then it differs from the window.
        params::normalize(state_.params);
        params::compareWithUnitAndFile(state_, view_);
        view_.storeUndoStep();
        view_.refreshControls();
        succeed(WorkflowOutcome::Ok, texts::kVerifyOk);
    } else {
        fail(WorkflowOutcome::ReadForbidden, texts::kNoReading);
    }
    step_ = S::Idle;
}

// --- Verify ---

// The unit's set compared with the edited one, read again on a difference.
void Workflow::verifySequence(Event event)
{
    if (event == Event::Start) {
        if (!readingAllowed()) {
            fail(WorkflowOutcome::ReadForbidden, texts::kNoReading);
            return;
        }
        ++attempts_;
        startRead(0, params::kParameterCount, texts::kVerifying);
        view_.setGauge(0, kGaugeYellow, true);
        return;
    }
    // The read-out protection is not part of the comparison.
    findDifferences([](int i) { return i != idx::NoReading; });
    if (verifyDifferences_.empty()) {
        succeed(WorkflowOutcome::Ok, texts::kVerifyOk);
        step_ = WorkflowState::Idle;
    } else if (attempts_ >= 2) {
        fail(WorkflowOutcome::VerifyFailed, texts::kVerifyError);
        view_.verifyFailed(verifyRead_);
    } else {
        view_.setGauge(0, lang::kColourUnchanged, true);
    }
}

// --- Program ---

// Identity block twice alike -> write -> read back and compare -> the unit saves (the
// monitor polls follow its progress; savingDisplay() ends the sequence). Program after
// change writes and reads back only the changed bytes.
void Workflow::programSequence(Event event)
{
    using S = WorkflowState;
    if (event == Event::Start) {
        switch (step_) {
        case S::ProgramIdentity: ++attempts_; startIdentityRead(); break;
        case S::ProgramIdentityAgain: startIdentityRead(); break;
        case S::ProgramWrite: startProgramWrite(); break;
        case S::ProgramVerify: startProgramVerify(); break;
        default: break;
        }
        return;
    }
    switch (step_) {
    case S::ProgramIdentity:
        keepFirstRead();
        step_ = S::ProgramIdentityAgain;
        break;
    case S::ProgramIdentityAgain: secondIdentityRead(S::ProgramIdentity); break;
    case S::ProgramWrite: step_ = S::ProgramVerify; break;
    case S::ProgramVerify: programReadBack(); break;
    default: break;
    }
}

void Workflow::startProgramWrite()
{
    ++attempts_;
    progressStart(texts::kProgramming);
    rangeStart_ = 0;
    rangeEnd_ = params::kParameterCount;
    if (programAll_ && unitParametersFromRead_)
        view_.unitParametersRead(state_.unitParameters, identityTexts_);
    // Program after change writes only the changed bytes: the unit keeps its others, so
    // its set is known afterwards only when it was known before.
    if (attempts_ == 1)
        programLeavesSetKnown_ = programAll_ || unitParametersFromRead_;
    unitParametersFromRead_ = false;  // until the write is verified
    {
        // The frames that hold a changed byte carry the window's values of all their bytes.
        const std::vector<std::uint8_t> written = link_.framesCovering(state_.changedFlags);
        programSent_.set = state_.params;
        for (int i = 0; i < params::kParameterCount; ++i) {
            if (programAll_ || written[std::size_t(i)])
                state_.unitParameters[i] = state_.params[i];
            programSent_.programmed[std::size_t(i)] = programAll_ || state_.changedFlags[std::size_t(i)] ? 1 : 0;
        }
    }
    state_.unitParametersValid = false;
    params::compareWithUnitAndFile(state_, view_);
    runningJob_ = jobs::Write;
    if (programAll_)
        link_.startWrite(state_.params.bytes);
    else
        link_.startMaskedWrite(state_.params.bytes, state_.changedFlags);
}

void Workflow::startProgramVerify()
{
    rangeStart_ = 0;
    rangeEnd_ = params::kParameterCount;
    message(texts::kVerifying);
    runningJob_ = jobs::Read;
    if (programAll_)
        link_.startRead(0, params::kParameterCount);
    else
        link_.startMaskedRead(state_.changedFlags);
}

// The read-back of what was written: alike, the unit saves; else written again, once.
void Workflow::programReadBack()
{
    findDifferences([this](int i) { return programAll_ || state_.changedFlags[std::size_t(i)]; });
    if (!verifyDifferences_.empty()) {
        if (attempts_ >= 2) {
            fail(WorkflowOutcome::VerifyFailed, texts::kVerifyError);
            view_.verifyFailed(verifyRead_);
        } else {
            view_.setGauge(0, lang::kColourUnchanged, true);
            step_ = WorkflowState::ProgramWrite;
        }
        return;
    }
    // The unit's protection now is what was written.
    if (programAll_ || state_.changedFlags[idx::NoReading])
        identityBlock_[identityByte::ReadingAllowed] = state_.params[idx::NoReading] ? 0 : 1;
    std::fill(state_.changedFlags.begin() + rangeStart_, state_.changedFlags.begin() + rangeEnd_, 0);
    message(texts::kVerifyOk);  // not the end yet: the unit saves
    view_.setGauge(100, kGaugeNormal, true);
    step_ = WorkflowState::Idle;
    programDone_ = true;
    savingCountdown_ = 1;
    unitParametersFromRead_ = programLeavesSetKnown_;  // the unit holds what was just verified
}

// --- Reset ---

// The restart command; reset-then-disconnect lets another program take the port.
void Workflow::resetSequence(Event event)
{
    if (event == Event::Start) {
        runningJob_ = jobs::Command;
        link_.startReset();
        return;
    }
    if (step_ == WorkflowState::ResetDisconnect) {
        step_ = WorkflowState::Idle;
        userDisconnect();
    } else {
        succeed(WorkflowOutcome::Ok, texts::kResetOk);
        step_ = WorkflowState::Idle;
    }
}

}  // namespace devlink
