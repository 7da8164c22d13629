// The workflow's record and cycle-time operations, forwarded to the files that
// hold their bodies, so that a workflow reached through the component or
// anchor base stores, loads and recalculates as a workflow.
#include "MODEL/CostNEffort.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WfWorkflowRecord.h"

// Each body here hands the workflow itself, as the first argument, to a function of
// WfWorkflowRecord or WfWorkflowCycleTimes and passes any result back unchanged. Nothing is
// checked or stored on the way, so a change of behaviour belongs in those functions, while a
// changed signature must be matched here and in the class declaration.
void WfWorkflow::Store(StorageSeq* seq) { WfWorkflowRecord::Store(*this, seq); }

int32_t WfWorkflow::Load(StorageSeq* seq) { return WfWorkflowRecord::Load(*this, seq); }

void WfWorkflow::ResetCycleTimes() { WfWorkflowCycleTimes::ResetCycleTimes(*this); }

void WfWorkflow::BeginCycleTimes(uint8_t startCode, WfAnchor* parent) {
    WfWorkflowCycleTimes::BeginCycleTimes(*this, startCode, parent);
}

void WfWorkflow::RecalculateCycleTimes(uint8_t startCode) {
    WfWorkflowCycleTimes::RecalculateCycleTimes(*this, startCode);
}

// The start code is part of the inherited signature but is dropped here, so the contribution
// cannot vary with the code a caller passes.
void WfWorkflow::ContributeCycleTime(uint8_t /*startCode*/) {
    WfWorkflowCycleTimes::ContributeCycleTime(*this);
}

void WfWorkflow::GetPhaseStartTime(CycleTime& time, uint8_t startCode, int32_t isAct,
                                   uint8_t code) {
    WfWorkflowCycleTimes::GetPhaseStartTime(*this, time, startCode, isAct, code);
}

void WfWorkflow::GetPhaseEndTime(CycleTime& time, uint8_t startCode, int32_t isAct, uint8_t code) {
    WfWorkflowCycleTimes::GetPhaseEndTime(*this, time, startCode, isAct, code);
}

void WfWorkflow::RefreshLoopPhaseTimes() { WfWorkflowCycleTimes::RefreshLoopPhaseTimes(*this); }

void WfWorkflow::MergeChildCycleTimes(CostNEffort* child) {
    WfWorkflowCycleTimes::MergeChildCycleTimes(*this, child);
}

int32_t WfWorkflow::GetLoopTotal(CycleTime& time, uint8_t startCode) {
    return WfWorkflowCycleTimes::GetLoopTotal(*this, time, startCode);
}

int32_t WfWorkflow::GetCycleTime(CycleTime& time) {
    return WfWorkflowCycleTimes::GetCycleTime(*this, time);
}

// Both array parameters are really pointers, so the compiler does not enforce the 4: the caller
// supplies the storage, and the body works directly on it.
int32_t WfWorkflow::ComputePhaseTimes(CycleTime times[4], int32_t flags[4]) {
    return WfWorkflowCycleTimes::ComputePhaseTimes(*this, times, flags);
}

void WfWorkflow::GetPhaseTimeSum(CycleTime& time) {
    WfWorkflowCycleTimes::GetPhaseTimeSum(*this, time);
}

// The times arrive by reference, without a copy on the way; a caller passing GetSpecifiedTimes()
// or GetComputedTimes() of this same workflow hands over the live member.
void WfWorkflow::SetCycleTimes(const WfCycleTime& times) {
    WfWorkflowCycleTimes::SetCycleTimes(*this, times);
}

uint8_t WfWorkflow::EarlierPhaseAct(uint8_t a, uint8_t b) {
    return WfWorkflowCycleTimes::EarlierPhaseAct(*this, a, b);
}

uint16_t WfWorkflow::CountFlaggedOutgoingLinks() {
    return WfWorkflowCycleTimes::CountFlaggedOutgoingLinks(*this);
}
