#pragma once
// The program's picture of one process component: its properties, methods
// and events, its tool-palette bitmaps, the script texts it brings, and (for
// a component library) the library's callbacks for the life of each placed
// instance. Built from a library's descriptor, from the descriptor the
// application model makes for a description file, or empty and then loaded
// from a map file's interface record (where the library is missing the
// stored interface stands in for it).
//
// The interface owns its members and its state machine. Map nodes point to
// an interface and never own it.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/WfStorableObject.h"
#include "foundation/VString.h"
#include "extlib/molecules/MoleculeAbi.h"
#include "platform/Bitmap.h"
#include "platform/Library.h"

class MolFSM;
class MolInterface;
class StorageSeq;
class VObject;

// One parameter of a method or event.
class MolParam : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(MolParam)

public:
    MolParam() = default;
    // Name and type from the entry; a null entry leaves both empty.
    explicit MolParam(const MoleculeParamEntry* entry);
    ~MolParam() override;

    int32_t Free() override;
    // The record holds type, value and text; the name is not stored.
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    const VString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    // Types 0..5; any other value reads and is stored as 0.
    int32_t GetType() const;
    void SetType(int32_t type);
    int16_t GetValue() const { return m_value; }
    const VString& GetText() const { return m_text; }

private:
    VString m_name;
    int32_t m_type = 0;
    int16_t m_value = 0;
    VString m_text;
};

// Methods and events have the same fields and records; they differ in their
// tags and in the kind of act they become in the state machine.
class MolMember : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(MolMember)

public:
    ~MolMember() override;

    const VString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    // Types 0..5; any other value reads and is stored as 0.
    int32_t GetType() const;
    void SetType(int32_t type);
    int32_t GetParamCount() const { return static_cast<int32_t>(m_params.size()); }
    // Null outside 0..count-1.
    MolParam* GetParam(int32_t index) const;
    MolInterface* GetOwner() const { return m_owner; }

    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // The record's sequence id and tags: those of a method or an event.
    struct Tags {
        int16_t sequence;
        int32_t type, name, act, params, param;
    };

protected:
    MolMember(MolInterface* owner, const Tags& tags) : m_owner(owner), m_tags(tags) {}
    MolMember(MolInterface* owner, const Tags& tags, const MoleculeMethodEntry* entry);

private:
    MolInterface* m_owner;  // not owned
    Tags m_tags;
    int32_t m_type = 0;
    VString m_name;
    std::vector<std::unique_ptr<MolParam>> m_params;
};

class MolMethod : public MolMember {
    QUARVIN_DECLARE_CLASS(MolMethod)

public:
    explicit MolMethod(MolInterface* owner);
    MolMethod(MolInterface* owner, const MoleculeMethodEntry* entry);
    ~MolMethod() override;
    int32_t Free() override;
};

class MolEvent : public MolMember {
    QUARVIN_DECLARE_CLASS(MolEvent)

public:
    explicit MolEvent(MolInterface* owner);
    MolEvent(MolInterface* owner, const MoleculeMethodEntry* entry);
    ~MolEvent() override;
    int32_t Free() override;
};

class MolProperty : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(MolProperty)

public:
    MolProperty() = default;
    // A null entry leaves name, type, access and text empty and 0.
    explicit MolProperty(const MoleculePropertyEntry* entry);
    ~MolProperty() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    const VString& GetName() const { return m_name; }
    const VString& GetText() const { return m_text; }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    void SetText(const char* text) { m_text = text != nullptr ? text : ""; }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    // 1: read-only for scripts.
    int32_t GetAccess() const { return m_access; }
    void SetAccess(int32_t access) { m_access = access; }
    // The data item the property stands for; not stored.
    VObject* GetRef() const { return m_ref; }
    void SetRef(VObject* ref) { m_ref = ref; }
    int16_t GetValue() const { return m_value; }

private:
    VString m_name;
    VObject* m_ref = nullptr;  // not owned
    int32_t m_type = 0;
    int32_t m_access = 0;
    int16_t m_value = 0;
    VString m_text;
};

// One of the interface's two palette images: the picture the program shows,
// and the library's handle it came from (given back through FreeBitmaps).
struct MolImage {
    pf::Bitmap picture;
    MolBitmap* handle = nullptr;  // the library's; null for a program bitmap
    bool IsEmpty() const { return picture.IsNull(); }
};

class MolInterface : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(MolInterface)

public:
    // Tags of the interface record.
    static constexpr int16_t kSequenceId = 5050;

    // An empty interface for Load: no descriptor, library or callbacks; its
    // state machine has no acts.
    MolInterface();
    // Built from a descriptor (see the .cpp for the order). `library` is
    // the loaded library the descriptor came from (kept and unloaded with
    // the interface) or null; `nodeClass` the class of the map node that
    // presents the component. Texts may be null, bitmaps null or empty;
    // given bitmaps win over the library's GetBitmaps. The descriptor of a
    // library stays the library's (given back through "ZtFreeMolecule").
    // With `ownsDescriptor` and no library, the descriptor is one made by
    // NewDescriptionDescriptor and the interface frees it with itself;
    // otherwise it must outlive the interface.
    MolInterface(MoleculeDescriptor* descriptor, const char* path, pf::LibraryHandle library,
                 const pf::RuntimeClass* nodeClass, const char* sample, const char* syntax,
                 const char* model, const pf::Bitmap* firstBitmap, const pf::Bitmap* secondBitmap,
                 int32_t iconKind, const char* iconFile, bool ownsDescriptor = false);

    // A zeroed descriptor with copies of the three texts (null as empty),
    // for an interface that owns it. Its member arrays are the caller's and
    // are not freed with it.
    static MoleculeDescriptor* NewDescriptionDescriptor(const char* name, const char* title,
                                                        const char* shortName);
    ~MolInterface() override;
    MolInterface(const MolInterface&) = delete;
    MolInterface& operator=(const MolInterface&) = delete;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    int32_t GetPropertyCount() const { return static_cast<int32_t>(m_properties.size()); }
    int32_t GetMethodCount() const { return static_cast<int32_t>(m_methods.size()); }
    int32_t GetEventCount() const { return static_cast<int32_t>(m_events.size()); }
    // Null when the index is negative or not below the list's size.
    MolProperty* GetProperty(int32_t index) const;
    MolMethod* GetMethod(int32_t index) const;
    MolEvent* GetEvent(int32_t index) const;

    // Length plus one, and the copy with its terminator into a buffer of
    // `size` bytes (cut to fit, always terminated; nothing for size 0);
    // Copy answers the bytes copied, the terminator included.
    int32_t GetNameSize() const { return m_name.GetLength() + 1; }
    int32_t CopyName(char* buffer, int32_t size) const;
    int32_t GetTitleSize() const { return m_title.GetLength() + 1; }
    int32_t CopyTitle(char* buffer, int32_t size) const;
    int32_t GetPathSize() const { return m_path.GetLength() + 1; }
    int32_t CopyPath(char* buffer, int32_t size) const;

    const MolImage& GetBitmap() const { return m_firstBitmap; }
    const MolImage& GetSecondBitmap() const { return m_secondBitmap; }
    // Sets kind to the icon kind; the icon file when the kind is not one of
    // the built-in icons 1..7, else null.
    const VString* GetIcon(int32_t& kind) const;

    const VString& GetScriptText1() const { return m_scriptTexts[0]; }
    const VString& GetScriptText2() const { return m_scriptTexts[1]; }
    const VString& GetScriptText3() const { return m_scriptTexts[2]; }
    const VString& GetScriptText4() const { return m_scriptTexts[3]; }

    // The instance callbacks, or their fallback when the library has none
    // (see the .cpp).
    int32_t CallInitInstance(MolInst* record) const;
    int32_t CallExitInstance(MolInst* record) const;
    int32_t CallInstanceAdded(MolInst* record) const;
    int32_t CallEditInstance(MolInst* record, MolWindow window, int32_t argument) const;
    int32_t CallSaveInstance(MolInst* record, int32_t saveKind, MolBlock** data,
                             MolBlock** extra) const;
    int32_t CallLoadInstance(MolInst* record, int32_t saveKind, MolBlock* data) const;

    // The bitmap an instance shows when its library gives none: the
    // program's bitmap resource 216, or null when the program lacks it.
    static MolBitmap* DefaultInstanceBitmap();

    int32_t GetTagValue() const { return m_tagValue; }
    uint16_t GetMajorVersion() const { return m_majorVersion; }
    uint16_t GetMinorVersion() const { return m_minorVersion; }
    const VString& GetName() const { return m_name; }
    const VString& GetTitle() const { return m_title; }
    const VString& GetPath() const { return m_path; }
    const VString& GetShortName() const { return m_shortName; }
    const VString& GetText() const { return m_text; }
    const VString& GetSample() const { return m_sample; }
    const VString& GetSyntax() const { return m_syntax; }
    const VString& GetModel() const { return m_model; }
    pf::LibraryHandle GetLibrary() const { return m_library; }
    const MoleculeDescriptor* GetDescriptor() const { return m_descriptor; }
    MolFSM* GetFSM() const { return m_fsm.get(); }
    const pf::RuntimeClass* GetNodeClass() const { return m_nodeClass; }

private:
    void DeleteMembers();

    int32_t m_tagValue = 0;
    uint16_t m_majorVersion = 0;
    uint16_t m_minorVersion = 0;
    MoleculeDescriptor* m_descriptor = nullptr;
    bool m_ownsDescriptor = false;
    std::unique_ptr<MolFSM> m_fsm;
    VString m_name;
    VString m_title;
    VString m_path;
    VString m_shortName;
    VString m_text;
    VString m_sample;
    VString m_syntax;
    VString m_model;
    std::vector<std::unique_ptr<MolProperty>> m_properties;
    std::vector<std::unique_ptr<MolMethod>> m_methods;
    std::vector<std::unique_ptr<MolEvent>> m_events;
    VString m_scriptTexts[4];
    MolImage m_firstBitmap;
    MolImage m_secondBitmap;
    int32_t m_iconKind = 0;
    VString m_iconFile;
    pf::LibraryHandle m_library = nullptr;
    // The nine callbacks, copied from the descriptor; null for descriptions
    // and stored interfaces.
    MolGetBitmapsFn m_getBitmaps = nullptr;
    MolFreeBitmapsFn m_freeBitmaps = nullptr;
    MolGetScriptTextsFn m_getScriptTexts = nullptr;
    MolInitInstanceFn m_initInstance = nullptr;
    MolExitInstanceFn m_exitInstance = nullptr;
    MolInstanceAddedFn m_instanceAdded = nullptr;
    MolEditInstanceFn m_editInstance = nullptr;
    MolSaveInstanceFn m_saveInstance = nullptr;
    MolLoadInstanceFn m_loadInstance = nullptr;
    const pf::RuntimeClass* m_nodeClass = nullptr;
};

// Checks a library's descriptor before anything of it is used: the fields
// the program requires (name, title, text, the method and event arrays,
// GetBitmaps, InitInstance, EditInstance) are present, every count that is
// not 0 comes with its array (the property array, and each method's and
// event's parameter array), and every property has one of the property
// types 1..4 that the rest of the program reads. Answers true when the
// descriptor may be used. (Method, event and parameter types outside 0..5
// are read as 0; null names and texts as empty texts.)
bool IsUsableMoleculeDescriptor(const MoleculeDescriptor* descriptor);
