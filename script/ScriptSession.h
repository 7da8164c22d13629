#pragma once
// One engine context of a script check. The session opens the engine's
// context, installs the host's file callbacks over its in-memory files,
// registers the object types of the script language (and, when asked, the
// types of the process and of its components), installs the check of act
// and state names, and compiles assembled sources on request, collecting
// the engine's messages. Every BasicInterface owns exactly one session.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/VString.h"
#include "script/MemFileTable.h"
#include "script/ScriptErrors.h"
#include "script/ScriptTypes.h"

namespace krl {
class Context;
}
class BasicInterface;
class FSM;

class ScriptSession {
public:
    static constexpr uint32_t kUnregistered = 15;
    static constexpr int32_t kFileSlots = 20;
    // Failures of a compile that the engine never saw.
    static constexpr int32_t kNotAssociated = 1;
    static constexpr int32_t kSourceNotCreated = 2003;
    static constexpr int32_t kSourceNotWritten = 2004;

    ScriptSession(BasicInterface* owner, int32_t libraryFlag, void* ownerWindow,
                  int32_t registerComponentTypes);
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;
    ~ScriptSession();

    // The number of messages of the compile, or 1, 2003, 2004.
    int32_t Compile(const char* text);
    void AssembleSource(const char* text, VString& out);

    // 0 when the session opened whole, else the code of the step that failed.
    int32_t GetOpenStatus() const { return m_openStatus; }
    int32_t HasLibrary() const { return m_library; }
    ScriptErrors* GetErrors() { return m_errors.get(); }
    MemFileTable* GetFiles() { return m_files.get(); }
    BasicInterface* GetOwner() { return m_owner; }
    uint32_t GetTypeHandle(scripttypes::Fixed type) const { return m_types[type]; }
    krl::Context* GetEngine() { return m_engine; }

    // 1 when a property or method of the BusinessProcess (2), Workflow (3) or
    // ZantiroComponent (10) type has the name (letter case aside).
    static int32_t IsMemberOf(const char* name, int32_t selector);
    // The session of an engine context (the current one for null), or null.
    static ScriptSession* SessionFromHandle(krl::Context* engine);

    // The properties of the process's own type as registered: name, the
    // member record (number 2000 + k in the high word) and the type code.
    struct ItemMember {
        std::string name;
        uint32_t record;
        uint32_t type;
        bool hasPut;
    };
    const std::vector<ItemMember>& GetProcessTypeMembers() const { return m_processMembers; }
    uint32_t GetProcessTypeHandle() const { return m_processType; }

    // The state machine of the component whose type the name is, or null.
    FSM* MachineOfType(const char* typeName);

private:
    int32_t RegisterTypes();
    int32_t RegisterTypeCheck();
    int32_t RegisterComponentTypes();

    krl::Context* m_engine = nullptr;
    int32_t m_library = 0;
    uint32_t m_types[scripttypes::kFixedCount];
    uint32_t m_processType = kUnregistered;
    std::vector<uint32_t> m_componentTypes;
    std::vector<ItemMember> m_processMembers;
    BasicInterface* m_owner;  // not owned
    std::unique_ptr<ScriptErrors> m_errors;
    std::unique_ptr<MemFileTable> m_files;
    int32_t m_openStatus = 0;
};

// Lines of a text: each CR LF, lone CR or lone LF ends one, and a last line
// without a line end counts as one more.
int32_t CountLines(const char* text);
