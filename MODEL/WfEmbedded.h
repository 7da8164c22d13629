#pragma once
// The node of a component that comes from a component library (type 8).
// The library does part of the node's work: it is told when the node is
// made, named, opened and destroyed, stores data of its own with the node,
// and may change the node's name, short name, cycle time, return mode,
// bitmap and icon background. All of it passes through the node's instance
// record (MolInst, extlib/molecules/MoleculeAbi.h), filled from the node
// before every call into the library and read back after the calls that
// allow changes. The record carries the program's five host callbacks.
//
// Record (sequence id 5065): the component node's, then 5066 the instance
// value, 5077 {5076...} the property descriptions, then what the library
// saves: its data block's items (a block of id 5065), or the block nested
// under 5080 or 5800. A second block of the library is kept as the node's
// extra sequence, which the map-file writer puts into the file's root.
//
// While the library is missing (the interface was read from the map file)
// every item of the record that is not the node's own is kept as it was
// read and written back unchanged.

#include <cstdint>
#include <memory>
#include <string>

#include "MODEL/WfMolecule.h"
#include "extlib/molecules/MoleculeAbi.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOwnedCollect.h"
#include "fsm/FuncDesc.h"

class WfBusProcess;

class WfEmbedded : public WfMolecule {
    QUARVIN_DECLARE_CLASS(WfEmbedded)

public:
    static constexpr int16_t kSeqId = 5065;
    static constexpr int32_t kTagInstanceValue = 5066;
    static constexpr int32_t kTagPropDescs = 5077;
    static constexpr int32_t kTagPropDesc = 5076;
    static constexpr int32_t kTagLibraryData = 5080;
    static constexpr int32_t kTagLibraryData2 = 5800;
    // The name fields of the record leave room for 64 and 18 characters.
    static constexpr size_t kNameRoom = sizeof(MolInst::name) - 1;
    static constexpr size_t kShortNameRoom = sizeof(MolInst::shortName) - 1;

    // An element about to be loaded, without process or interface.
    WfEmbedded();
    // A node of the process for the library's interface (none allowed).
    WfEmbedded(WfBusProcess* process, MolInterface* molInterface);
    ~WfEmbedded() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // The user opens the node: the library's editor; when it answers 0 the
    // record is taken back. Answers 1.
    int32_t Edit(int32_t argument);
    // After the process gave the node its names: the library is told and
    // may change them.
    void Named();
    // The same, for a node whose names the process gave anew.
    void UpdateFromLibrary() { Named(); }
    // Node to record, and record to node.
    void RefreshRecord();
    void TakeRecord();

    MolInst& GetRecord() { return m_record; }
    int16_t GetInstanceValue() const { return m_instanceValue; }
    MolBitmap* GetBitmap() const { return m_bitmap; }
    VOwnedCollect<PropDesc>& GetPropertyDescriptions() { return m_propDescs; }
    // The library's second block of the last save, until the map-file
    // writer has written it; null otherwise.
    StorageSeq* GetExtraSequence() const { return m_extra.get(); }
    std::unique_ptr<StorageSeq> TakeExtraSequence() { return std::move(m_extra); }
    int32_t GetSaveKind() const { return m_saveKind; }
    void SetSaveKind(int32_t kind) { m_saveKind = kind; }
    // The library's data kept while it is missing (the memory form of a
    // sequence of the items), empty when there is none.
    const std::string& GetKeptData() const { return m_kept; }

    // The node whose record this is, or null for a record of no live node.
    static WfEmbedded* FromRecord(const MolInst* record);

    // The host callbacks of the record.
    static uint32_t CheckInstanceNames(MolInst* record);
    static uint32_t FirstRole(MolInst* record, MolRoleRecord* role);
    static uint32_t NextRole(MolInst* record, MolRoleRecord* role);
    static uint32_t CheckRole(MolInst* record, MolRoleRecord* role);
    static uint32_t NextNumber(MolInst* record, int32_t kind);

private:
    void InitRecord();
    // Appends the items of a sequence in memory form; false when the bytes
    // do not read.
    static bool AppendItems(StorageSeq* seq, const std::string& bytes);
    void KeepLibraryData(StorageSeq* seq);
    bool HasDescriptor() const;

    int16_t m_instanceValue = 1;
    MolBitmap* m_bitmap = nullptr;  // the library's or the program's; not freed here
    MolInst m_record{};
    VOwnedCollect<PropDesc> m_propDescs;
    std::unique_ptr<StorageSeq> m_extra;
    int32_t m_saveKind = 1;
    std::string m_kept;
    // Where NextRole goes on; 0 before FirstRole.
    int32_t m_roleCursor = 0;
};
