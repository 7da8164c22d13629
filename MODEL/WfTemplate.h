#pragma once
// A workflow template: a workflow type (1 request, 2 offer) with a protocol
// variant, its own state machine, and entries (TemplateObject) that rename
// states and act groups, mark states "Automatic", add act groups to a state
// as exception acts and disable act groups, for the whole protocol or for
// one state. A value a template leaves unset is looked up in its base
// template, and so on up to one of the two built-in templates of the
// application model (number 0 request, 1 offer). The template also carries
// the style that workflows using it show on the map (phased or iconic, with
// an icon).
//
// Templates live in the application model (the two built-in ones, without
// a process), in the business process's list, and embedded in every
// workflow (its own protocol settings).
//
// Record: 4900 name, 8301 per entry (repeated), 4905 type, 4904 protocol
// byte, 4906 number, 4907 base number, 4908 force style, 4909 style, 4902
// icon index, 4903 icon file, 6100 the state machine, and 8400, a per-state
// summary for readers of object files that loading ignores. A record
// without 4908 is of the form older than format 0x300, whose customised
// names (2005 items) are converted into entries.

#include <cstdint>

#include "foundation/WfStorableObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"

class TemplateObject;
class VBitMap;
class WfTemplate;

// What templates and stored bitmaps need of the business process that owns
// them. The business process provides it.
class TemplateProcess {
public:
    virtual ~TemplateProcess() = default;
    // Raises the process's template counter by one and answers it: the
    // number of a new process template.
    virtual int16_t NextTemplateNumber() = 0;
    // 0 and 1 the model's built-in request and offer templates, any other
    // number the first process template with that number; null when none.
    virtual WfTemplate* FindTemplate(uint16_t number) = 0;
    // A new bitmap of the icon file (the program's icon folder, else the
    // stored copy of that name read with the map) that the caller owns, or
    // null.
    virtual VBitMap* LoadIconBitmap(const VString& fileName) = 0;
    // Registers the icon file as a stored bitmap of the process, so that the
    // bitmap travels with the map.
    virtual void AddIconFile(const VString& path) = 0;
    // The program's built-in icon of the index 1..7 (not the caller's), or
    // null when the program hands none in.
    virtual VBitMap* GetBuiltInIcon(int32_t index) = 0;
};

class WfTemplate : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(WfTemplate)

public:
    static constexpr int32_t kRequest = 1;
    static constexpr int32_t kOffer = 2;
    static constexpr uint8_t kCurrentProtocol = 0x80;
    static constexpr uint8_t kOldProtocol = 0x40;

    // Where a lookup found its entry.
    static constexpr int32_t kFoundExact = 0;
    static constexpr int32_t kFoundGeneral = 1;
    static constexpr int32_t kFoundInBase = 2;
    static constexpr int32_t kNotFound = 3;

    // Record tags.
    static constexpr int32_t kTagName = 4900;
    static constexpr int32_t kTagEntry = 8301;
    static constexpr int32_t kTagType = 4905;
    static constexpr int32_t kTagProtocol = 4904;
    static constexpr int32_t kTagNumber = 4906;
    static constexpr int32_t kTagBaseNumber = 4907;
    static constexpr int32_t kTagForceStyle = 4908;
    static constexpr int32_t kTagStyle = 4909;
    static constexpr int32_t kTagIconIndex = 4902;
    static constexpr int32_t kTagIconFile = 4903;
    static constexpr int32_t kTagMachine = 6100;
    static constexpr int32_t kTagSummary = 8400;
    static constexpr int32_t kTagSummaryState = 8401;
    static constexpr int32_t kTagSummaryCode = 8402;
    static constexpr int32_t kTagSummaryName = 8403;
    static constexpr int32_t kTagSummaryAutomatic = 8404;
    static constexpr int32_t kTagSummaryActs = 8406;
    static constexpr int32_t kTagSummaryDisabled = 8407;
    static constexpr int32_t kTagSummaryAct = 8408;
    static constexpr int32_t kTagSummaryActName = 8409;
    static constexpr int32_t kTagSummaryActText = 8410;
    static constexpr int32_t kTagOldName = 2005;

    // No process: a built-in template.
    WfTemplate();
    // A process template: takes the process's next template number.
    explicit WfTemplate(TemplateProcess* process);
    // Copies process, name, base template, every entry, number, base
    // number, type, protocol, style fields, icon file and the state machine
    // with its option pairs; the icon cache starts empty.
    WfTemplate(const WfTemplate& other);
    WfTemplate& operator=(const WfTemplate&) = delete;
    // Deletes the entries, an owned icon bitmap and the state machine.
    ~WfTemplate() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    TemplateProcess* GetProcess() const { return m_process; }
    WfTemplate* GetBaseTemplate() const { return m_baseTemplate; }
    const VString& GetName() const { return m_name; }
    void SetName(const VString& name) { m_name = name; }
    VOwnedCollect<TemplateObject>& GetEntries() { return m_entries; }
    const VOwnedCollect<TemplateObject>& GetEntries() const { return m_entries; }
    int32_t GetType() const { return m_type; }
    uint8_t GetProtocol() const { return m_protocol; }
    int16_t GetNumber() const { return m_number; }
    void SetNumber(int16_t number) { m_number = number; }
    int16_t GetBaseNumber() const { return m_baseNumber; }
    int32_t GetForceStyle() const { return m_forceStyle; }
    int32_t GetStyle() const { return m_style; }
    int16_t GetIconIndex() const { return m_iconIndex; }
    const VString& GetIconFile() const { return m_iconFile; }
    int32_t GetIconWidth() const { return m_iconWidth; }
    int32_t GetIconHeight() const { return m_iconHeight; }
    WfFSM& GetStateMachine() { return m_fsm; }

    // Nothing when equal; otherwise the type, the base number (0 for a
    // request, 1 for any other type) and the state machine's type. The base
    // template pointer waits for the next binding.
    void SetType(int32_t type);
    // When different: the byte and the state machine's protocol.
    void SetProtocol(uint8_t protocol);
    // Sets the base template and, when there is one, the base number to its
    // number.
    void SetBaseTemplate(WfTemplate* base);
    // With a process, the base template becomes the process's template of
    // the base number (null when none); the process is set in every case.
    void BindToProcess(TemplateProcess* process);

    // Each sets its field and drops the icon cache.
    void SetForceStyle(int32_t forceStyle);
    void SetStyle(int32_t style);
    void SetIconIndex(int16_t index);
    void SetIconFile(const VString& file);

    // The icon bitmap, cached: a built-in icon for an index other than 0
    // (not owned), else the icon file through the process's loader (owned).
    // When that fails or there is no file, the template falls back to
    // built-in icon 1 and forgets its file. The icon size becomes the
    // bitmap's plus 10 each way.
    VBitMap* GetIcon();

    // The entry that a lookup of the value (0 the text) finds: the entry of
    // exactly the asked scope; else (modes 1 and 2) the last general entry
    // of this template; else (mode 2) the same lookup up the base chain.
    // Entries whose value is unset are passed over. `where` says where it
    // was found (kFoundExact .. kNotFound).
    TemplateObject* FindEntry(int32_t scopeOwner, uint8_t scopeState, int32_t kind, uint8_t code,
                              int32_t index, int32_t mode, int32_t& where);
    // The entry of exactly that kind, code and scope, or null.
    TemplateObject* FindExactEntry(int32_t scopeOwner, uint8_t scopeState, int32_t kind,
                                   uint8_t code) const;

    // Entry access by scope state: a state other than 0 is a state-bound
    // scope (owner 1), 0 the general scope (owner 0xFFFF).
    // The text found for value 0, or null.
    const VString* GetEntryText(uint8_t code, int32_t kind, uint8_t scopeState, int32_t mode,
                                int32_t& where);
    // The exact entry, made when missing (text state and values 2), gets
    // the text.
    void SetEntryText(const VString& text, uint8_t code, int32_t kind, uint8_t scopeState);
    // The value of the entry found for that index, 0 when none.
    int32_t GetEntryValue(int32_t index, uint8_t code, int32_t kind, uint8_t scopeState,
                          int32_t mode, int32_t& where);
    // The exact entry, made when missing, gets the value.
    void SetEntryValue(int32_t index, int32_t value, uint8_t code, int32_t kind,
                       uint8_t scopeState);
    // Scope state 0 deletes every entry; otherwise the entries of that
    // scope owner and state.
    void RemoveScopeEntries(uint8_t scopeState, int32_t scopeOwner);

    // Shorthands, looking through the base templates (mode 2).
    const VString* GetStateText(uint8_t state);
    bool IsStateFlagSet(int32_t index, uint8_t state);
    const VString* GetActGroupText(uint8_t group, uint8_t scopeState);
    bool IsActGroupFlagSet(int32_t index, uint8_t group, uint8_t scopeState);
    // The act's group in this template's machine stands for the act.
    const VString* GetActTextInState(uint8_t act, uint8_t state);
    bool IsActFlagSetInState(int32_t index, uint8_t act, uint8_t state);

private:
    void DropIcon();
    void DeleteEntries();
    void StoreSummary(StorageSeq* seq);
    void LoadOldNames(StorageSeq* seq);
    static int32_t OwnerOfScope(uint8_t scopeState) { return scopeState != 0 ? 1 : 0xFFFF; }

    TemplateProcess* m_process = nullptr;  // not owned
    WfTemplate* m_baseTemplate = nullptr;  // not owned
    VString m_name;
    VOwnedCollect<TemplateObject> m_entries;
    int32_t m_type = kRequest;
    uint8_t m_protocol = kCurrentProtocol;
    VBitMap* m_iconBitmap = nullptr;  // owned when m_iconOwned
    int32_t m_iconOwned = 0;
    int16_t m_number = 0;
    int16_t m_baseNumber = 0;
    int32_t m_forceStyle = 2;
    int32_t m_style = 0;
    int16_t m_iconIndex = 2;
    VString m_iconFile;
    int32_t m_iconWidth = 0;
    int32_t m_iconHeight = 0;
    WfFSM m_fsm{kRequest, kCurrentProtocol};
};
