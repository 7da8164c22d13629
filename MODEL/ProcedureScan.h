#pragma once
// The procedures of a script text. A process's script texts are kept per
// object (each workflow's moment procedures, the process's load, unload and
// procedure slots), and an edited whole text is put back by finding the
// procedures it defines: a line-oriented scan in which only the first word
// of a logical line counts, and only Sub, Function and End open or close.
// The scan needs no script engine.

#include <cstdint>

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"

class BoundDataTable;
class RoleTable;
class WfAnchor;
class WfComponent;

// One procedure (Sub or Function) a text defines.
class SubInfo : public VObject {
public:
    // Marks of the conflict search of the process.
    static constexpr uint16_t kDuplicate = 1;
    static constexpr uint16_t kTaken = 2;
    static constexpr uint16_t kNoList = 0xFFFF;

    VString name;
    int32_t offset = 0;                  // of the header line's start in the text
    int32_t headerLength = 0;            // to the start of the line after the header
    int32_t totalLength = 0;             // to the start of the line after its End line
    int32_t firstLine = 0;               // 0-based line of the header
    int32_t lastLine = 0;                // 0-based line of the End line; 0 until met
    WfAnchor* owner = nullptr;           // not owned
    WfComponent* ownerObject = nullptr;  // the same object as a component
    uint16_t list = kNoList;
    uint8_t code = 0;
    uint16_t mark = 0;
};

// What a script context asks of its process.
class BasicProcess {
public:
    virtual ~BasicProcess() = default;
    // The process's Declarations script.
    virtual const VString& GetDeclarationsText() = 0;
    // The process's procedure slots.
    virtual int32_t GetProcedureSlotCount() = 0;
    virtual const VString& GetProcedureSlot(int32_t index) = 0;
    // The model object a procedure name belongs to: the anchor whose user
    // moment script it is (with its list and code), or none with list 1 for
    // the load procedure, 2 for the unload procedure and 3 for any other.
    virtual void ResolveProcedureOwner(const VString& name, WfAnchor*& owner,
                                       WfComponent*& ownerObject, uint16_t& list,
                                       uint8_t& code) = 0;
    // The process's workflows, process components and rendezvous, in its
    // order (appended, not owned); its data items and roles. Scripts name
    // them as objects of types of their own.
    virtual void CollectScriptComponents(VOrdCollect& components) = 0;
    virtual BoundDataTable* GetScriptDataItems() = 0;
    virtual RoleTable* GetScriptRoles() = 0;

    // ---- for the context of the script library (generation)
    // The Declare lines of the generated procedures that belong to no
    // moment (those of the rendezvous and splitters); answers their number.
    virtual int32_t GetNonMomentDeclarations(VString& out) {
        out.Clear();
        return 0;
    }
};

// Appends one SubInfo per procedure the text defines (the list owns them),
// each with its owner as the process resolves it (none without a process);
// answers how many.
int32_t FindProcedures(BasicProcess* process, const char* text, VOrdCollect& records);
// 1 when the first procedure the text defines has the name (letter case
// aside).
int32_t IsProcedureNamed(const char* text, const char* name);
