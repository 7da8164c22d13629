#pragma once
// The stored record of a workflow (sequence id 1005): the anchor's record,
// then the workflow's items in a fixed order, each nested sequence carrying
// its tag as id. Loading gives absent items their defaults and converts the
// records of files older than format 0x300 (StorageSeq::LoadVersion):
// participants stored as texts become roles, old colour numbers are mapped,
// old status flags become "Automatic" states of the template, and scripts
// stored one text per protocol-table entry become keyed scripts.
//
// These are the bodies of the workflow's Store and Load.

#include <cstdint>

class StorageSeq;
class WfWorkflow;

class WfWorkflowRecord {
public:
    // Refreshes the computed phase times before writing them, and registers
    // a non-empty icon file with the process's stored bitmaps.
    static void Store(WfWorkflow& workflow, StorageSeq* seq);
    // Expects a workflow set up for the process being read. Sets the
    // workflow's role clash flag when a converted participant's role could
    // not be added. Old scripts beyond the protocol's tables are dropped
    // with one warning (severity 0) to the process's errors list. Answers 1.
    static int32_t Load(WfWorkflow& workflow, StorageSeq* seq);
};
