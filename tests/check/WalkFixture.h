/*
 * Builds a process map in memory and reads back what a check run found in it. A test adds its
 * nodes first and its links after them, because Link copies the ids of two nodes that must already
 * exist. It then makes a CheckRun over the process and its primary workflow and hands it to Walk.
 * The findings collect in the process, where Codes, Find and Arguments look them up, so one map
 * can be walked again by a second run.
 */
#pragma once
// A small map to walk: a named process with its primary workflow, and
// helpers that add workflows, nodes and links by the moments' internal
// names.

#include <string>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "check/CheckRun.h"

// Moments of the request protocol and of the built-in machine.
inline constexpr const char* kActivate = "ACT_REQ_S_ACTIVATE";
inline constexpr const char* kInitiate = "ACT_REQ_C_INITIATE";
inline constexpr const char* kRequest = "ACT_REQ_C_REQUEST";
inline constexpr const char* kAgree = "ACT_REQ_P_AGREE";
inline constexpr const char* kSatisfied = "ST_REQ_CLOSED_SATISFIED";
inline constexpr const char* kPerformance = "ST_REQ_PERFORMANCE";
inline constexpr const char* kIn = "S_IN";
inline constexpr const char* kOut = "S_OUT";

struct WalkMap {
    WfBusProcess process;
    WfWorkflow* primary = nullptr;

    WalkMap() {
        process.SetName("Orders");
        primary = Workflow("Primary", "PWf");
        primary->SetPrimary(1);
        // The primary is marked in two places, by a flag on the workflow and by its id in the
        // process; keep both in step.
        process.SetPrimaryWorkflowId(primary->GetId());
    }

    WfWorkflow* Workflow(const char* name, const char* shortName) {
        auto* workflow = new WfWorkflow(name, &process);
        workflow->SetShortName(shortName);
        process.AddNewComponent(workflow);
        return workflow;
    }

    template <class Node>
    Node* Add(Node* node, const char* name) {
        node->SetName(name);
        process.AddNewComponent(node);
        return node;
    }

    // A stop of 1 marks a path whose source waits for a return; the default 0 lets the path leave
    // for good. Both ends must be in the map already.
    WfLink* Link(WfAnchor* from, const char* fromMoment, WfAnchor* to, const char* toMoment,
                 int32_t stop = 0) {
        auto* link = new WfLink(&process);
        process.AddNewComponent(link);
        link->SetFromId(from->GetId());
        link->SetToId(to->GetId());
        link->SetFromEndName(fromMoment);
        link->SetToEndName(toMoment);
        link->SetStop(stop);
        return link;
    }

    // The walk alone, as the check runs it; the findings stay in the
    // process's error list.
    int32_t Walk(CheckRun& run) { return run.Run(1, 0, nullptr); }

    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        const VOwnedCollect<LinkError>* errors = process.GetErrors();
        for (int32_t i = 0; errors != nullptr && i < errors->GetCount(); ++i)
            codes.push_back(errors->At(i)->GetCode());
        return codes;
    }

    // Gives the first finding with the code, or null. The pointer belongs to the process's list,
    // so it must not outlive the map.
    const LinkError* Find(int32_t code) const {
        const VOwnedCollect<LinkError>* errors = process.GetErrors();
        for (int32_t i = 0; errors != nullptr && i < errors->GetCount(); ++i)
            if (errors->At(i)->GetCode() == code) return errors->At(i);
        return nullptr;
    }

    // A null finding gives an empty vector, so the result of Find can be passed in unchecked.
    static std::vector<std::string> Arguments(const LinkError* error) {
        std::vector<std::string> out;
        for (int32_t i = 0; error != nullptr && i < error->GetArgumentCount(); ++i)
            out.push_back(error->GetArgument(i)->Str());
        return out;
    }
};
