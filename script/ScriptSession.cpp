/*
 * Runs a script text through the Krl engine for one process context and gathers what the engine
 * reports. The constructor opens the engine, installs the in-memory file callbacks and registers
 * the fixed types, then on request types for the process and its components. Compile joins the
 * owner's sections with the text, stores the result in the file table and lets the engine read it
 * from there. The callbacks find their session through the engine's host pointer, so Compile sets
 * that pointer before it starts the engine. Messages land in the session's error list, whose count
 * is the result.
 */
#include "script/ScriptSession.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/krl/Krl.h"
#include "foundation/TextCase.h"
#include "fsm/FSM.h"
#include "fsm/MolInterface.h"
#include "fsm/WfFSM.h"
#include "script/BasicInterface.h"

using namespace scripttypes;

namespace {

constexpr const char* kSourceName = "ztsource.krl";
constexpr const char* kModuleName = "ztsource.krx";
constexpr int32_t kStrMissingProcedure = 22360;
constexpr int32_t kStrGlobalObject = 22358;
constexpr int32_t kDroppedCode = -2349;
constexpr int32_t kFirstItemNumber = 2000;
constexpr uint32_t kObjectLow = 0x2008;

std::string Text(int32_t id) {
    return LoadedString(id).Str();
}

// ---------------------------------------------------------------- callbacks

ScriptSession* SessionOf(krl::Context& engine) {
    // The host pointer is untyped, so the cast below holds only as long as SetHost is given a
    // ScriptSession.
    void* host = nullptr;
    return engine.GetHost(&host) == 0 ? static_cast<ScriptSession*>(host) : nullptr;
}

ScriptSession* SessionOf(krl::CallContext& call) {
    krl::Context* engine = nullptr;
    if (call.GetEngine(&engine) != 0 || engine == nullptr) return nullptr;
    return SessionOf(*engine);
}

MemFileTable* FilesOf(krl::Context& engine) {
    ScriptSession* session = SessionOf(engine);
    return session != nullptr ? session->GetFiles() : nullptr;
}

int16_t OnError(krl::CallContext& call, int16_t kind, int16_t code, int16_t line, int32_t,
                const char* text) {
    ScriptSession* session = SessionOf(call);
    if (session == nullptr || session->GetErrors() == nullptr || code == kDroppedCode) return 0;
    session->GetErrors()->Add(kind, line > 0 ? line - 1 : -1, code, text);
    return 0;
}

int16_t OnMissingProcedure(krl::CallContext& call, const char* name) {
    ScriptSession* session = SessionOf(call);
    if (session == nullptr || session->GetErrors() == nullptr) return 0;
    // The name is the text's value, never its format.
    std::string text = Text(kStrMissingProcedure);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name != nullptr ? name : "");
    // Kind 1 is neither fatal nor warning, so the entry ranks as information, yet it still adds to
    // Compile's count.
    session->GetErrors()->Add(ScriptError::kMissingProcedure, -1, 1, text.c_str());
    return 0;
}

int16_t FileFind(krl::Context& engine, const char* name, char* result, size_t size) {
    MemFileTable* files = FilesOf(engine);
    if (files == nullptr) return 0;
    if (files->Exists(name) == 0) return krl::kFileNotFound;
    // Echoes the name as the result, cut to the given size and terminated by snprintf.
    if (result != nullptr && size > 0) std::snprintf(result, size, "%s", name);
    return 0;
}
int16_t FileOpen(krl::Context& engine, const char* name, uint16_t flags) {
    MemFileTable* files = FilesOf(engine);
    // The table's -1 survives the narrowing to 16 bits, so a failed open still reads as negative.
    return files != nullptr ? static_cast<int16_t>(files->Open(name, flags)) : 0;
}
int16_t FileCreate(krl::Context& engine, const char* name, uint16_t flags, int32_t size) {
    MemFileTable* files = FilesOf(engine);
    return files != nullptr ? static_cast<int16_t>(files->Create(name, flags, size)) : 0;
}
int32_t FileClose(krl::Context& engine, int16_t file) {
    MemFileTable* files = FilesOf(engine);
    return files != nullptr ? files->Close(file) : 0;
}
int32_t FileSeek(krl::Context& engine, int16_t file, int32_t offset, uint16_t origin) {
    MemFileTable* files = FilesOf(engine);
    return files != nullptr ? files->Seek(file, offset, origin) : 0;
}
int32_t FileRead(krl::Context& engine, int16_t file, void* buffer, uint16_t length) {
    MemFileTable* files = FilesOf(engine);
    return files != nullptr ? files->Read(file, buffer, length) : 0;
}
int32_t FileWrite(krl::Context& engine, int16_t file, const void* data, uint16_t length) {
    MemFileTable* files = FilesOf(engine);
    return files != nullptr ? files->Write(file, data, length) : 0;
}
int32_t FileEighth(krl::Context&, int32_t) {
    return 0;
}

// ------------------------------------------------------ act and state check

struct CheckRule {
    const char* member;
    // Null matches only a call without a type name; "Workflow" also matches type names that end in
    // _TYPE.
    const char* type;
    // The 0-based index of the argument the rule looks at.
    int32_t argument;
    int32_t kind;  // 1 act, 2 state, 4 not checked
};
// Sorted by member name, letter case aside.
constexpr CheckRule kRules[] = {
    {"act", nullptr, 0, 1},
    {"act", nullptr, 1, 4},
    {"act", "Workflow", 1, 1},
    {"Activate", nullptr, 0, 4},
    {"Initiate", nullptr, 0, 4},
    {"IsInState", nullptr, 0, 4},
    {"IsInState", nullptr, 1, 2},
    {"IsInState", "Workflow", 1, 2},
    {"IsNotInState", nullptr, 0, 4},
    {"IsNotInState", nullptr, 1, 2},
    {"IsNotInState", "Workflow", 1, 2},
    {"ReActivate", nullptr, 0, 4},
    {"ReInitiate", nullptr, 0, 4},
};

// The length must exceed five, so a bare "_TYPE", which would leave no short name, does not count.
bool EndsWithType(const char* name) {
    const size_t length = std::strlen(name);
    return length > 5 &&
           EqualNoCase(std::string_view(name + length - 5), "_TYPE", CaseRule::kAscii);
}

// Answers 1 for an act, 2 for a state and 0 for neither, the same numbers as CheckRule::kind, so
// that the caller can compare the two directly.
int32_t ClassifyWith(FSM& machine, const char* name) {
    // The label form, the stored form, and the script form that generated
    // code names the acts of the built-in machine by ("In", "Out").
    for (int32_t form : {3, 1, 2}) {
        // Within one form an act or act group wins over a state of the same name, but a state
        // found in an earlier form wins over an act in a later one. Reordering the forms can
        // therefore change what a name counts as.
        if (machine.FindAct(name, form) != 0) return 1;
        if (machine.FindActGroup(name, form) != 0) return 1;
        if (machine.FindState(name, form) != 0) return 2;
    }
    return 0;
}

int32_t Classify(FSM* machine, const char* name) {
    if (machine != nullptr) return ClassifyWith(*machine, name);
    // A call that names no workflow of the process is checked against both
    // kinds of workflow.
    WfFSM request(1, 0x80);
    request.SetOption(-1, 1);
    const int32_t found = ClassifyWith(request, name);
    // The first machine's answer stands; the second is asked only about names the first does not
    // know.
    if (found != 0) return found;
    WfFSM offer(2, 0x80);
    return ClassifyWith(offer, name);
}

// Judges the string arguments of act and state calls. The rules that match member and type are
// tried until one meets a name of the wrong kind, which marks the call failed; 0 lets it pass. For
// IsInState on ORD_TYPE the rule with argument 1 applies, so the second argument must name a state
// of the machine belonging to ORD.
int16_t CheckActStateArg(const krl::CallInfo& call, int32_t argCount, const krl::CallArgument* args,
                         krl::CallContext& context) {
    ScriptSession* session = SessionOf(context);
    if (session == nullptr || call.memberName == nullptr) return 0;
    for (const CheckRule& rule : kRules) {
        const int order = CompareNoCase(rule.member, call.memberName, CaseRule::kAscii);
        // This depends on kRules being sorted: smaller names are skipped and the first larger one
        // ends the search, so a new row must go in at its place.
        if (order < 0) continue;
        if (order > 0) break;
        bool typeMatches = false;
        if (rule.type == nullptr)
            typeMatches = call.typeName == nullptr;
        else if (call.typeName != nullptr)
            typeMatches = EqualNoCase(rule.type, call.typeName, CaseRule::kAscii) ||
                          (std::strcmp(rule.type, "Workflow") == 0 && EndsWithType(call.typeName));
        // An argument that is absent, is not a string or has no value cannot be judged and is
        // passed over. The bounds test has to stand before the reads of args.
        if (!typeMatches || rule.argument >= argCount || args[rule.argument].value == nullptr ||
            args[rule.argument].kind != krl::kArgString || rule.kind == 4)
            continue;
        // Null for the plain type Workflow or an unknown component; Classify then falls back to
        // the built-in machines.
        FSM* machine = call.typeName != nullptr ? session->MachineOfType(call.typeName) : nullptr;
        if (Classify(machine, args[rule.argument].value) != rule.kind) {
            context.MarkFailed(1);
            return context.SetMessage(rule.kind == 1 ? "Expecting a valid 'Act'"
                                                     : "Expecting a valid 'State'");
        }
    }
    return 0;
}

// ------------------------------------------------------------ registration

// The descriptors of one type and the storage their pointers name.
struct TypeBuilder {
    // The three vectors run in parallel: entry i of each belongs to the same member.
    std::vector<std::string> names;
    std::vector<std::vector<uint32_t>> args;
    std::vector<krl::MemberDescriptor> members;

    void Add(std::string name, std::vector<uint32_t> arguments, uint16_t number, uint32_t kind,
             uint32_t returnType, uint16_t stringFlag = 0) {
        krl::MemberDescriptor d;
        d.number = number;
        d.kind = kind;
        d.returnType = returnType;
        d.stringFlag = stringFlag;
        names.push_back(std::move(name));
        args.push_back(std::move(arguments));
        members.push_back(d);
    }
    // Gives the type its _new member; _addRef and _decRef follow only when all is set, as
    // RegisterTypes does for the fixed types.
    void BuiltIns(bool all) {
        Add("_new", {}, 0, krl::kMethod, krl::kSelfReturn);
        if (!all) return;
        Add("_addRef", {}, 0, krl::kMethod, krl::kNone);
        Add("_decRef", {}, 1, krl::kMethod, krl::kNone);
    }
    // Answers 0 and the handle, or the failure code.
    int32_t Register(krl::Context& engine, const char* name, const uint32_t* parent,
                     uint32_t& handle) {
        // The pointers are set only now, after the last Add, because a growing names vector moves
        // its strings and earlier c_str pointers could dangle.
        for (size_t i = 0; i < members.size(); ++i) {
            members[i].name = names[i].c_str();
            members[i].argTypes = args[i].data();
            members[i].argCount = static_cast<uint16_t>(args[i].size());
        }
        uint16_t status = 0;
        const uint32_t answer =
            engine.RegisterType(name, parent != nullptr, parent,
                                static_cast<uint16_t>(members.size()), members.data(), &status);
        // The marker in the low word means failure, with the code in the high word: 7 there
        // answers 7, while 0 answers 1 so that the failure cannot pass for success.
        if ((answer & 0xFFFF) == ScriptSession::kUnregistered)
            return static_cast<int32_t>(answer >> 16) != 0 ? static_cast<int32_t>(answer >> 16) : 1;
        // On either failure the handle is left untouched, so an entry of m_types stays
        // kUnregistered.
        if (status != 0) return status;
        handle = answer;
        return 0;
    }
};

}  // namespace

// Takes \r\n, a lone \r and a lone \n as one line end each, and counts an unfinished last line
// too: "a\r\nb" gives 2 and "a\r\n" gives 1.
int32_t CountLines(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    int32_t lines = 0;
    const char* p = text;
    for (; *p != '\0'; ++p) {
        if (*p == '\r') {
            ++lines;
            if (p[1] == '\n') ++p;
        } else if (*p == '\n') {
            ++lines;
        }
    }
    // The text is not empty here, so p[-1] is its last character.
    if (p[-1] != '\r' && p[-1] != '\n') ++lines;
    return lines;
}

ScriptSession::ScriptSession(BasicInterface* owner, int32_t libraryFlag, void* ownerWindow,
                             int32_t registerComponentTypes)
    : m_library(libraryFlag != 0 ? 1 : 0), m_owner(owner), m_errors(new ScriptErrors) {
    // The marker lets RegisterTypes tell a type that has no handle yet.
    for (uint32_t& handle : m_types) handle = kUnregistered;
    // Without an engine the session still exists: Compile then answers kNotAssociated and the
    // destructor has nothing to close.
    if (krl::Context::Open(&m_engine, ownerWindow) != 0 || m_engine == nullptr) {
        m_engine = nullptr;
        m_openStatus = kNotAssociated;
        return;
    }
    if (m_owner != nullptr) m_owner->SetSession(this);
    m_files = std::make_unique<MemFileTable>(kFileSlots);
    krl::FileCallbacks files;
    files.find = FileFind;
    files.open = FileOpen;
    files.create = FileCreate;
    files.close = FileClose;
    files.seek = FileSeek;
    files.read = FileRead;
    files.write = FileWrite;
    files.eighth = FileEighth;
    m_engine->SetFileCallbacks(files, 32);
    m_openStatus = RegisterTypes();
    if (m_openStatus != 0) return;
    if (registerComponentTypes != 0) {
        // Comes after RegisterTypes because it uses the fixed handles as parents and for the
        // identity type. It also appends to the owner's context sections, so those must already be
        // constructed.
        m_openStatus = RegisterComponentTypes();
        if (m_openStatus != 0) return;
    }
    m_engine->SetHost(this);
}

// The engine is closed in the body, before the members are destroyed, so the file table still
// exists if a callback arrives during the close.
ScriptSession::~ScriptSession() {
    if (m_engine != nullptr) krl::Context::Close(m_engine);
}

// A null handle stands for the engine's current context; the answer is null when there is none or
// it has no host.
ScriptSession* ScriptSession::SessionFromHandle(krl::Context* engine) {
    if (engine == nullptr && (krl::Context::Current(&engine) != 0 || engine == nullptr))
        return nullptr;
    return SessionOf(*engine);
}

// Puts the declarations ahead of the text, so that what it refers to is already declared, and the
// library procedures behind it only for a session made with the library flag.
void ScriptSession::AssembleSource(const char* text, VString& out) {
    out.Clear();
    if (m_owner == nullptr) return;
    out.Append(m_owner->GetSystemDeclarations());
    out.Append(m_owner->GetContextSections());
    // Every part ends with a line end, so a text without one is not glued to
    // the first line of the library.
    std::string compiled = text != nullptr ? text : "";
    // A closing \r is completed to \r\n, which CountLines still takes as one line. An empty text
    // stays empty and adds no line.
    if (!compiled.empty() && compiled.back() == '\r')
        compiled += '\n';
    else if (!compiled.empty() && compiled.back() != '\n')
        compiled += "\r\n";
    out.Append(compiled.c_str());
    // Set rather than added, because each compile replaces the text: a two-line text after a
    // ten-line one must leave 2, or later lines would be assigned to the wrong section.
    m_owner->SetSectionLines(5, CountLines(compiled.c_str()));
    if (m_library != 0) out.Append(m_owner->GetLibraryProcedures());
}

// Answers how many messages the callbacks stored, or a status code when the source could not be
// handed over. The return value of the engine's own Compile is not used.
int32_t ScriptSession::Compile(const char* text) {
    if (m_errors != nullptr) m_errors->Clear();
    // A refused association compiles nothing: the engine would read and
    // report to whatever it is associated with.
    if (m_engine == nullptr || m_engine->SetHost(this) != 0) return kNotAssociated;
    VString source;
    AssembleSource(text, source);
    if (source.IsEmpty()) return 0;
    if (m_files == nullptr) return kSourceNotCreated;
    // The flags make Open create the file or empty an existing one, so nothing of a longer earlier
    // source remains behind the new one.
    const int32_t file =
        m_files->Open(kSourceName, MemFileTable::kCreate | MemFileTable::kTruncate);
    if (file < 0) return kSourceNotCreated;
    const int32_t length = static_cast<int32_t>(source.Str().size());
    const int32_t written = m_files->Write(file, source.Str().data(), length);
    // Writing leaves the position at the end; after the close the engine opens the file by name
    // and starts at 0.
    m_files->Close(file);
    if (written != length) {
        m_files->Delete(kSourceName);
        return kSourceNotWritten;
    }
    // Stored before the run, so that the entries and the text their line numbers point into belong
    // together.
    m_errors->SetSource(source);
    m_engine->Compile(kSourceName, nullptr, OnError, OnMissingProcedure, "-ZA -w1", 0, 1);
    // Frees the slots for the next compile. Deleting a name that was never written just answers
    // -1.
    m_files->Delete(kSourceName);
    m_files->Delete(kModuleName);
    return m_errors->GetCount();
}

// Builds each fixed type from its entries in Rows, properties first and then methods, keeping the
// rows whose flag bit fits this session's library mode. The first failure ends the loop and is
// returned.
int32_t ScriptSession::RegisterTypes() {
    m_engine->PrepareTypes(1);
    const uint32_t getBit = m_library != 0 ? kGetWithLibrary : kGetWithoutLibrary;
    const uint32_t putBit = m_library != 0 ? kPutWithLibrary : kPutWithoutLibrary;
    // Codes from 0 up are plain types; negative ones stand for objects, whose handle gets 256
    // added. A handle exists only once its type is registered, so a row can name types from
    // earlier rounds of the loop, and its own type only through tSelf.
    auto resolve = [&](int32_t code) -> uint32_t {
        if (code >= 0) return static_cast<uint32_t>(code);
        if (code == tSelf) return krl::kSelf;
        const uint32_t handle = code == tIdentity   ? m_types[kIdentity]
                                : code == tActData  ? m_types[kActData]
                                : code == tWorkflow ? m_types[kWorkflow]
                                : code == tProcess  ? m_types[kProcess]
                                                    : kUnregistered;
        return handle == kUnregistered ? kUnregistered : handle + 256;
    };
    for (int32_t t = 0; t < kFixedCount; ++t) {
        TypeBuilder builder;
        builder.BuiltIns(true);
        for (const Row& row : Rows()) {
            if (row.type != t || row.method) continue;
            const std::string name = Text(row.nameId);
            // The high word carries the name's distance from 23000: nameId 23005 gives 5 * 65536 +
            // 1 = 327681.
            const uint32_t member = static_cast<uint32_t>(row.nameId - 23000) * 65536u + 1;
            const uint32_t type = resolve(row.type_);
            // A return type goes without the 256 that resolve adds to object handles.
            const uint32_t returnType = type & ~0x100u;
            if ((row.flags & getBit) != 0)
                builder.Add(name, {member}, static_cast<uint16_t>(row.number), krl::kGet,
                            returnType);
            // The setter is a second member under the same name, taking the record and then the
            // new value.
            if ((row.flags & putBit) != 0)
                builder.Add(name, {member, type + krl::kPutValueOffset},
                            static_cast<uint16_t>(row.putNumber),
                            row.type_ < 0 ? krl::kPutObject : krl::kPut, krl::kNone,
                            type == kStr ? 8 : 0);
        }
        for (const Row& row : Rows()) {
            // Methods have no setter, so the get bit alone decides whether the row belongs to this
            // session.
            if (row.type != t || !row.method || (row.flags & getBit) == 0) continue;
            const uint32_t member = static_cast<uint32_t>(row.nameId - 23000) * 65536u + 1;
            std::vector<uint32_t> arguments;
            uint16_t stringFlag = 0;
            for (int32_t a : row.args) {
                // tMemberNo is a placeholder for the row's own record. One string argument is
                // enough to set the flag for the whole method.
                arguments.push_back(a == tMemberNo ? member : resolve(a));
                if (a == kStr) stringFlag = 8;
            }
            builder.Add(Text(row.nameId), arguments, static_cast<uint16_t>(row.number),
                        krl::kMethod, resolve(row.type_) & ~0x100u, stringFlag);
        }
        const Fixed fixed = static_cast<Fixed>(t);
        const bool child = fixed == kWorkflow || fixed == kProcess || fixed == kRendezvous;
        // Read afresh in each round: kZantiroComponent must come before its three child types in
        // Fixed, or they would get kUnregistered as their parent.
        const uint32_t parent = m_types[kZantiroComponent];
        const int32_t failed =
            builder.Register(*m_engine, FixedName(fixed), child ? &parent : nullptr, m_types[t]);
        if (failed != 0) return failed;
    }
    return RegisterTypeCheck();
}

// Hands CheckActStateArg to the engine; the status becomes the result of RegisterTypes.
int32_t ScriptSession::RegisterTypeCheck() {
    const krl::ArgumentCheckEntry check{1, CheckActStateArg};
    return m_engine->SetArgumentChecks(1, &check);
}

// Registers BP_TYPE for the process, then one type for each component that is a WfAnchor. Having
// no owner or process counts as success. A failure part way returns at once and leaves the earlier
// types registered.
int32_t ScriptSession::RegisterComponentTypes() {
    if (m_owner == nullptr || m_owner->GetProcess() == nullptr) return 0;
    BasicProcess* process = m_owner->GetProcess();
    const uint32_t identity = m_types[kIdentity] + 256;
    // Dates travel as doubles, and a type not listed here falls back to string.
    auto itemType = [&](int32_t type) -> uint32_t {
        switch (type) {
            case BoundData::kCharacter:
                return kStr;
            case BoundData::kNumeric:
                return kNum;
            case BoundData::kDate:
                return kDbl;
            case BoundData::kIdentity:
                return identity;
            default:
                return kStr;
        }
    };
    // Adds the getter and, unless read-only, the setter right behind it; the scan that fills
    // m_processMembers relies on that order. The numbers 3 and 2 are the same for each property,
    // so the record tells them apart: index 3 gives (2000 + 3) * 65536 + 257 = 131268865.
    auto addProperty = [](TypeBuilder& builder, const std::string& name, uint32_t type,
                          bool readOnly, int32_t index) {
        const uint32_t record = static_cast<uint32_t>(kFirstItemNumber + index) * 65536u + 0x101;
        builder.Add(name, {record}, 3, krl::kGet, type & ~0x100u);
        if (!readOnly)
            builder.Add(name, {record, type + krl::kPutValueOffset}, 2,
                        (type & 0xFFFF) == (kObjectLow | 0x100) ? krl::kPutObject : krl::kPut,
                        krl::kNone);
    };

    // The process: its data items, then its roles but the default one.
    TypeBuilder builder;
    builder.BuiltIns(false);
    // Runs on from the items into the roles, so that their records stay distinct: after three
    // items the first role added gets index 3. Null entries use up no number.
    int32_t index = 0;
    if (BoundDataTable* items = process->GetScriptDataItems())
        for (int32_t i = 0; i < items->GetCount(); ++i)
            if (const BoundData* item = items->GetAt(i))
                addProperty(builder, item->GetName().Str(), itemType(item->GetType()), false,
                            index++);
    if (RoleTable* roles = process->GetScriptRoles())
        for (int32_t i = 1; i < roles->GetCount(); ++i)
            if (const BPRole* role = roles->GetAt(i))
                addProperty(builder, role->GetName(), identity, false, index++);
    // Keeps the readable members, with the last field true when the next member has the same name
    // and is no getter, which means a setter was added. The _new member is a method and drops out.
    for (size_t i = 0; i < builder.members.size(); ++i)
        if (builder.members[i].kind == krl::kGet)
            m_processMembers.push_back(
                {builder.names[i], builder.args[i][0], builder.members[i].returnType,
                 i + 1 < builder.members.size() && builder.names[i + 1] == builder.names[i] &&
                     builder.members[i + 1].kind != krl::kGet});
    const uint32_t businessProcess = m_types[kBusinessProcess];
    int32_t failed = builder.Register(*m_engine, "BP_TYPE", &businessProcess, m_processType);
    if (failed != 0) return failed;
    // Needs the handle Register has just stored; the object is declared before it is named as the
    // default.
    if (m_engine->DeclareGlobalObject("BP", m_processType, 2) != 0) return 1;
    if (m_engine->SetDefaultObject("BP") != 0) return 1;

    const VOrdCollect& components = m_owner->GetComponents();
    // Indexed like the component list; an entry that is not a WfAnchor keeps kUnregistered.
    m_componentTypes.assign(static_cast<size_t>(components.GetCount()), kUnregistered);
    const std::string globalFormat = Text(kStrGlobalObject);
    for (int32_t c = 0; c < components.GetCount(); ++c) {
        auto* anchor = dynamic_cast<WfAnchor*>(components.At(c));
        if (anchor == nullptr) continue;
        TypeBuilder component;
        component.BuiltIns(false);
        // Stays the parent of an anchor that is neither a WfWorkflow nor a WfMolecule.
        uint32_t parent = m_types[kRendezvous];
        if (auto* workflow = dynamic_cast<WfWorkflow*>(anchor)) {
            parent = m_types[kWorkflow];
            BoundDataTable* items = workflow->GetDataTable();
            for (int32_t i = 0; items != nullptr && i < items->GetCount(); ++i)
                if (const BoundData* item = items->GetAt(i))
                    addProperty(component, item->GetName().Str(), itemType(item->GetType()), false,
                                i);
        } else if (auto* molecule = dynamic_cast<WfMolecule*>(anchor)) {
            parent = m_types[kProcess];
            // Without an interface the molecule still gets its type, holding only _new.
            if (MolInterface* library = molecule->GetInterface()) {
                for (int32_t i = 0; i < library->GetPropertyCount(); ++i)
                    if (const MolProperty* property = library->GetProperty(i))
                        addProperty(component, property->GetName().Str(),
                                    itemType(property->GetType()), property->GetAccess() == 1, i);
                // Method records count from 0 in the high word and property records from 2000, so
                // they stay apart for up to 2000 methods: method 1 gives 65536 + 257 = 65793.
                for (int32_t l = 0; l < library->GetMethodCount(); ++l)
                    if (const MolMethod* method = library->GetMethod(l))
                        component.Add(method->GetName().Str(),
                                      {static_cast<uint32_t>(l) * 65536u + 0x101}, 3, krl::kMethod,
                                      kInt);
            }
        }
        const std::string shortName = anchor->GetShortName().Str();
        const std::string typeName = shortName + "_TYPE";
        failed = component.Register(*m_engine, typeName.c_str(), &parent,
                                    m_componentTypes[static_cast<size_t>(c)]);
        if (failed != 0) return failed;
        std::string line = globalFormat;
        // The order of the list matters, as each round fills the first placeholder left: for ORD
        // that is ORD, then ORD_TYPE.
        for (const std::string* value : {&shortName, &typeName}) {
            const size_t at = line.find("%s");
            if (at != std::string::npos) line.replace(at, 2, *value);
        }
        // Appended only after the type is registered, so the declaration does not name a type the
        // engine refused.
        m_owner->AppendContextSection(0, line.c_str());
    }
    return 0;
}

// Undoes the naming of RegisterComponentTypes: ORD_TYPE has 8 characters, so the first 3 are
// compared with the short names. The first match decides, even if its machine is null.
FSM* ScriptSession::MachineOfType(const char* typeName) {
    if (m_owner == nullptr || typeName == nullptr || !EndsWithType(typeName)) return nullptr;
    const std::string_view shortName(typeName, std::strlen(typeName) - 5);
    const VOrdCollect& components = m_owner->GetComponents();
    for (int32_t c = 0; c < components.GetCount(); ++c) {
        auto* anchor = dynamic_cast<WfAnchor*>(components.At(c));
        if (anchor != nullptr &&
            EqualNoCase(anchor->GetShortName().Str(), shortName, CaseRule::kAscii))
            return anchor->GetMachine();
    }
    return nullptr;
}

// Consults the Rows table alone and ignores the flag bits, so a member left out of this session's
// library mode is still found. A null name or a selector other than 2, 3 and 10 answers 0.
int32_t ScriptSession::IsMemberOf(const char* name, int32_t selector) {
    Fixed type;
    switch (selector) {
        case 2:
            type = kBusinessProcess;
            break;
        case 3:
            type = kWorkflow;
            break;
        case 10:
            type = kZantiroComponent;
            break;
        default:
            return 0;
    }
    if (name == nullptr) return 0;
    // The type is compared first, which avoids loading the name text for rows of other types.
    for (const Row& row : Rows())
        if (row.type == type && EqualNoCase(Text(row.nameId), name, CaseRule::kAscii)) return 1;
    return 0;
}
