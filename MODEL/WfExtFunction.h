#pragma once
// The node of a component that comes from a component description file
// (type 6). Nothing stands behind it but the component's model text, a
// piece of BASIC the generated process runs inside a With block on the
// component's script object. The node keeps its own copy of that text,
// checks it by compiling it, makes the With block the script of its
// starting act before generation, and stores the component's properties as
// data items of the process.
//
// Record (sequence id 5490): the component node's, then 5496 the model text
// and 5080 {2035...} one data item per property of the interface (written
// only; each item keeps the identifier it was first given).

#include <cstdint>
#include <vector>

#include "MODEL/WfMolecule.h"

class WfBusProcess;

class LinkError;

class WfExtFunction : public WfMolecule {
    QUARVIN_DECLARE_CLASS(WfExtFunction)

public:
    static constexpr int16_t kSeqId = 5490;
    static constexpr int32_t kTagModelText = 5496;
    static constexpr int32_t kTagDataItems = 5080;
    static constexpr int32_t kTagDataItem = 2035;
    // Consistency error of a node without a model text (severity 1).
    static constexpr int32_t kErrorNoScript = 50;

    // An element about to be loaded, without process or interface.
    WfExtFunction();
    // A node of the process for the interface (none allowed).
    WfExtFunction(WfBusProcess* process, MolInterface* molInterface);
    ~WfExtFunction() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // Reports error 50 when there is no model text; otherwise compiles the
    // text in a With block with the process's check context and hands its
    // messages about that block to the process. 1 when it found an error.
    int16_t Check(int32_t first, int32_t second) override;
    // Empties the act scripts and makes the With block the script of the
    // act each state starts with.
    void ClearScripts() override;
    // The With block: "With <short name>", the model text, ".Trigger" with
    // the label of the act that completes the component, "End With".
    void GetCallText(VString& text);
    // The procedure generation makes of the block ("<short name>_Sys_Init"
    // for a description's component): the check's messages name it.
    VString GetProcedureName();
    // The act whose transition reaches the machine's final state (the
    // completion event, "Done" for a description), or 0.
    uint8_t GetTriggerAct();

    // The error the error navigation shows while the node's sheet is open
    // (not stored; not owned): the sheet opens with the caret on its line.
    void SetShownError(const LinkError* error) { m_shownError = error; }
    const LinkError* GetShownError() const { return m_shownError; }

    const VString& GetModelText() const { return m_modelText; }
    void SetModelText(const char* text) { m_modelText.Assign(text); }
    // The identifiers the property data items were given, in property order.
    const std::vector<int16_t>& GetPropertyItemIds() const { return m_itemIds; }
    // The next store gives the items new identifiers (a node pasted into
    // another process).
    void ForgetPropertyItemIds() { m_itemIds.clear(); }

private:
    VString m_modelText;
    const LinkError* m_shownError = nullptr;
    std::vector<int16_t> m_itemIds;
};
