#pragma once
// A process component placed on a map: an anchor presenting one component
// interface (fsm/MolInterface.h). Its own state machine is built from the
// interface's methods and events (MolFSM), so links, the check and the
// generation see them as acts. It keeps the icon the map shows, four script
// lists (the generated act scripts of the method acts and of the event acts,
// and two lists of the designer's), the values of the component's
// properties and a cycle time. The two node classes a map really holds
// derive from it: WfEmbedded (type 8, a component library) and
// WfExtFunction (type 6, a component description).
//
// Record (after the anchor's): 5061 icon kind, 5062 icon file, 5072 and 5073
// background colour and hatch, 5086 title label id, 5074 the interface's
// name (only with one), 5054 / 5052 the method and event act scripts, 5055 /
// 5053 the first and second script lists, 5064 {5063...} the property
// values (only when a value list is held), 5082 the cycle time. The
// interface is not read back: the process looks the 5074 name up and hands
// the interface to the constructor.

#include <cstdint>
#include <memory>
#include <vector>

#include "MODEL/CycleTime.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfAnchor.h"
#include "foundation/VString.h"

class MolEvent;
class MolInterface;
class MolMethod;
class MolProperty;
class StorageSeq;

class WfMolecule : public WfAnchor {
    QUARVIN_DECLARE_CLASS(WfMolecule)

public:
    static constexpr int32_t kTagIconKind = 5061;
    static constexpr int32_t kTagIconFile = 5062;
    static constexpr int32_t kTagValue = 5063;
    static constexpr int32_t kTagValues = 5064;
    static constexpr int32_t kTagBackColor = 5072;
    static constexpr int32_t kTagBackHatch = 5073;
    static constexpr int32_t kTagInterface = 5074;
    static constexpr int32_t kTagCycleTime = 5082;
    static constexpr int32_t kTagTitleLabel = 5086;
    static constexpr int32_t kTagEventActScripts = 5052;
    static constexpr int32_t kTagSecondScripts = 5053;
    static constexpr int32_t kTagMethodActScripts = 5054;
    static constexpr int32_t kTagFirstScripts = 5055;
    static constexpr int16_t kSize = 42;
    // Anchor flags of a component: 1 and 2, links are not followed.
    static constexpr uint8_t kFlags = 0x09;

    // A node for the interface (none: the anchor's built-in machine stays)
    // with the type code of the subclass.
    WfMolecule(MolInterface* molInterface, int32_t type);
    ~WfMolecule() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // True for the tags of this class's part of the record and of the
    // parts below it; what a node keeps for a missing library is the rest.
    static bool IsOwnTag(int32_t tag);

    // ---- the anchor's operations
    // Kind 0 counts the method acts; every other kind counts 0.
    int32_t GetCodeCount(int32_t kind) override;
    // The act's label (default label), or an empty text; answers 1.
    int32_t GetCodeText(int32_t kind, uint8_t code, VString& text) override;
    int32_t GetCodeShortText(int32_t kind, uint8_t code, VString& text) override;
    // Two act script lists (0 method acts, 1 event acts) and two of the
    // designer's; the key count of a list is the interface's method count
    // (kind 0) or event count (kind 1).
    int32_t GetSysListCount() override;
    int32_t GetProcListCount() override;
    int32_t GetSysListSize(int32_t index) override;
    int32_t GetProcListSize(int32_t index) override;
    ScriptList* GetSysList(int32_t index) override;
    ScriptList* GetProcList(int32_t index) override;
    VString* GetGeneralScripts() override;
    int32_t TracksChildPaths() override;
    int32_t StopsDependencyWalk() override;
    // Empties the two act script lists (before every generation).
    void ClearScripts() override;

    // The interface's member at the index, or null.
    MolProperty* GetProperty(int32_t index) const;
    MolMethod* GetMethod(int32_t index) const;
    MolEvent* GetEvent(int32_t index) const;

    // Answers whether the whole text was taken.
    bool SetIconFile(const char* file);
    const VString& GetIconFile() const { return m_iconFile; }
    int16_t GetIconKind() const { return m_iconKind; }
    void SetIconKind(int16_t kind) { m_iconKind = kind; }
    MolInterface* GetInterface() const { return m_interface; }
    int16_t GetBackColor() const { return m_backColor; }
    void SetBackColor(int16_t colour) { m_backColor = colour; }
    int16_t GetBackHatch() const { return m_backHatch; }
    void SetBackHatch(int16_t hatch) { m_backHatch = hatch; }
    uint16_t GetTitleLabelId() const { return m_titleLabelId; }
    void SetTitleLabelId(uint16_t id) { m_titleLabelId = id; }
    CycleTime& GetCycleTime() { return m_cycleTime; }
    const CycleTime& GetCycleTime() const { return m_cycleTime; }
    ScriptList& GetMethodActScripts() { return m_methodActs; }
    ScriptList& GetEventActScripts() { return m_eventActs; }
    ScriptList& GetFirstScripts() { return m_first; }
    ScriptList& GetSecondScripts() { return m_second; }
    // The property values read from a record, or null when none was read.
    std::vector<VString>* GetPropertyValues() const { return m_values.get(); }
    void SetPropertyValues(std::unique_ptr<std::vector<VString>> values) {
        m_values = std::move(values);
    }

private:
    int16_t m_iconKind = 1;
    VString m_iconFile;
    MolInterface* m_interface = nullptr;  // not owned
    int16_t m_backColor = 0;
    int16_t m_backHatch = 0;
    uint16_t m_titleLabelId = 0;
    ScriptList m_methodActs;
    ScriptList m_eventActs;
    ScriptList m_first;
    ScriptList m_second;
    VString m_extraText;  // not stored
    std::unique_ptr<std::vector<VString>> m_values;
    CycleTime m_cycleTime;
};
