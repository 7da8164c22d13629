#pragma once
// Generate: after a walk without fatal findings, the path-tracking BASIC of
// every workflow, process component, rendezvous and splitter, written from
// the flow records of the run into the anchors' generated script lists and
// then wrapped into procedures.
//
// The writers by kind of anchor are here rather than in the model, since
// they read the run's flow records; what they keep between two calls (a
// parent's count of reported child paths, the path a rendezvous was last
// written for) lives in the generation, not in the anchors.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "MODEL/GeneratedNames.h"
#include "foundation/VString.h"

class BasicInterface;
class CheckProgress;
class CheckRun;
class ComponentFlow;
class WfAnchor;
class WfLink;

class Generation {
public:
    explicit Generation(CheckRun& run);

    // The generation step of a run: 1 when cancelled, else 0 (also when a
    // fatal finding stops it before anything is written).
    int32_t Run(CheckProgress* progress);

    // The walk-driven emitters over one anchor's flow record.
    int32_t EmitEventCalls(ComponentFlow* flow, WfLink* entering, WfAnchor* parent,
                           WfAnchor* initiator, int32_t byBrother, uint16_t parentPath,
                           int32_t stateBased, int32_t wait, VString& start, VString& end);
    int32_t EmitBranches(ComponentFlow* flow, WfLink* entering, WfAnchor* parent,
                         WfAnchor* initiator, int32_t byBrother, uint16_t parentPath,
                         int32_t stateBased, int32_t wait, VString& start, VString& end);

    // The operations of the anchors, by kind.
    int32_t GenStartComp(WfAnchor* anchor, VString& out, WfAnchor* parent, int32_t stateBased,
                         int32_t wait, uint16_t path, uint8_t endCode, WfLink* link);
    int32_t GenStartCompByBrother(WfAnchor* anchor, VString& out, WfAnchor* initiator,
                                  WfAnchor* parent, int32_t stateBased, int32_t wait, uint16_t path,
                                  uint8_t endCode, WfLink* link);
    int32_t GenTriggerAct(WfAnchor* anchor, VString& out, uint8_t act, WfLink* link);
    int32_t GenSubPathCompletion(WfAnchor* anchor, VString& out, WfAnchor* child,
                                 uint16_t parentPath, uint16_t childPath, uint8_t act,
                                 WfLink* link);
    int32_t GenReportParent(WfAnchor* anchor, VString& out, WfAnchor* parent, uint16_t path,
                            uint16_t newChildPath, int32_t force);
    void ClearScripts(WfAnchor* anchor);
    int32_t NoForcedParentScript(WfAnchor* anchor, uint8_t state);
    int32_t AppendMomentCode(WfAnchor* anchor, bool isAct, uint8_t code, uint16_t path,
                             const VString& text);
    int32_t GenIncParentDep(WfAnchor* anchor, VString& out, WfAnchor* parent, uint16_t path);
    int32_t GenIncRendezDeps(WfAnchor* anchor, VString& out, WfAnchor* parent, uint16_t path);
    int32_t EmitProcedures(WfAnchor* anchor);
    // The rendezvous's increment and decrement procedures.
    void GenerateDependencyProcs(WfAnchor* rendezvous);

    uint16_t GetChildPathCounter(WfAnchor* anchor) const;

private:
    uint16_t& Counter(WfAnchor* anchor) { return m_childPaths[anchor]; }

    CheckRun& m_run;
    std::unordered_map<const WfAnchor*, uint16_t> m_childPaths;
    std::unordered_map<const WfAnchor*, uint16_t> m_generatedPath;
};

// Fills the %s and %d of a form, in order, with the texts given; "%%" is a
// percent sign. The form is never handed to printf, so a form or a name
// with stray percent signs cannot misread its arguments.
std::string FillForm(const std::string& form, std::initializer_list<std::string> values);

// When the condition text of the link is present and not empty, the text
// becomes "if <condition> then\r\n<text>end if\r\n".
void WrapLinkCondition(WfLink* link, VString& text);
