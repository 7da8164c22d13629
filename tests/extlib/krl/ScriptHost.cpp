// The test host of the script engine.
#include "ScriptHost.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Resources.h"

namespace krltest {

namespace {

// Type codes of the rows: scalars as the engine takes them, object types as
// negative numbers resolved when a type is registered.
constexpr int kStr = 4, kNone = 5, kInt = 128, kLng = 129, kNum = 131, kDbl = 133;
// The sign separates the two groups: codes of zero or more go to the engine unchanged, negative
// ones are placeholders that the constructor's resolve turns into handles or fixed argument codes.
// tSelf and tMemberNo name no registered type and have branches of their own there.
constexpr int tIdentity = -1, tActData = -2, tZantiroComponent = -3, tWorkflow = -4, tProcess = -5,
              tBusinessProcess = -6, tRendezvous = -7, tSelf = -8, tMemberNo = -9;

// Registration order. A type must come after its parent and after the object types its rows
// mention, because resolve can only use handles that already exist. BusinessProcess, for instance,
// takes Workflow, ActData, Identity and Process arguments and so stands behind all four.
const char* const kFixedOrder[] = {"Identity", "ActData",         "ZantiroComponent", "Workflow",
                                   "Process",  "BusinessProcess", "Rendezvous"};
// Runs parallel to kFixedOrder, index by index: entry 3 makes ZantiroComponent the parent of
// Workflow. A null entry means the type is registered without a parent. Change both arrays
// together.
const char* const kParents[] = {
    nullptr, nullptr, nullptr, "ZantiroComponent", "ZantiroComponent", nullptr, "ZantiroComponent"};

// The sizes are compared first because this form of std::equal takes no end for the second range
// and would run past a shorter b.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for negative values, which a plain
               // char above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The pointer is the one the ScriptHost constructor stored with SetHost. The callbacks below are
// plain functions, so this is their way back to the host's files and message lists. The result is
// null when the context reports an error, and callers test for that.
ScriptHost* HostOf(krl::Context& c) {
    void* h = nullptr;
    return c.GetHost(&h) == 0 ? static_cast<ScriptHost*>(h) : nullptr;
}
// Takes one step more than the overload above: from the call to its engine context, then to the
// host.
ScriptHost* HostOf(krl::CallContext& call) {
    krl::Context* c = nullptr;
    return call.GetEngine(&c) == 0 ? HostOf(*c) : nullptr;
}

// Collects each message instead of printing it. Run counts the list afterwards, so tests can look
// at kind, code, line and text. The unnamed 32-bit argument is dropped.
int16_t OnError(krl::CallContext& call, int16_t kind, int16_t code, int16_t line, int32_t,
                const char* text) {
    ScriptHost* h = HostOf(call);
    if (h != nullptr) h->messages.push_back({kind, code, line, text});
    return 0;
}
// Missing names go into a list of their own, but Run adds both lists into one total.
int16_t OnMissing(krl::CallContext& call, const char* name) {
    ScriptHost* h = HostOf(call);
    if (h != nullptr) h->missing.push_back(name);
    return 0;
}

// Looks only in the host's in-memory file map, so the disk is never searched. The name is handed
// back as it came, cut to fit the result buffer if that is too small.
int16_t FileFind(krl::Context& c, const char* name, char* result, size_t size) {
    ScriptHost* h = HostOf(c);
    if (h == nullptr || h->files.count(name) == 0) return krl::kFileNotFound;
    std::snprintf(result, size, "%s", name);
    return 0;
}
// Handles are counted from 1, so the first file opened with none open gets 1, and -1 stays free to
// mean failure. Each entry keeps the file's name and its own read position, starting at 0.
int16_t FileOpen(krl::Context& c, const char* name, uint16_t) {
    ScriptHost* h = HostOf(c);
    if (h == nullptr || h->files.count(name) == 0) return -1;
    int fh = static_cast<int>(h->open.size()) + 1;
    h->open[fh] = {name, 0};
    return static_cast<int16_t>(fh);
}
// Creating, seeking and writing report failure throughout, which makes the host's file system
// read-only and strictly sequential.
int16_t FileCreate(krl::Context&, const char*, uint16_t, int32_t) {
    return -1;
}
// erase returns the number of entries removed, so closing a handle that is unknown or already
// closed gives -1.
int32_t FileClose(krl::Context& c, int16_t fh) {
    ScriptHost* h = HostOf(c);
    return h != nullptr && h->open.erase(fh) == 1 ? 0 : -1;
}
int32_t FileSeek(krl::Context&, int16_t, int32_t, uint16_t) {
    return -1;
}
// Reads from the stored position and moves it on. The result is the number of bytes copied, 0 at
// the end of the data and -1 for a handle that is not open. It is 32 bits wide, so even the
// largest length, 65535, stays positive.
int32_t FileRead(krl::Context& c, int16_t fh, void* buffer, uint16_t length) {
    ScriptHost* h = HostOf(c);
    if (h == nullptr || h->open.count(fh) == 0) return -1;
    // The binding is by reference, so adding to pos below updates the open-file entry itself and
    // the next read continues from there.
    auto& [name, pos] = h->open[fh];
    const std::string& data = h->files[name];
    // The inner min keeps the unsigned subtraction from wrapping round. With 10 bytes of data, a
    // position of 8 and a length of 4, 2 bytes remain and n is 2; the following read finds 10 - 10
    // and returns 0.
    size_t n = std::min<size_t>(length, data.size() - std::min(pos, data.size()));
    std::memcpy(buffer, data.data() + pos, n);
    pos += n;
    return static_cast<int32_t>(n);
}
int32_t FileWrite(krl::Context&, int16_t, const void*, uint16_t) {
    return -1;
}
// Answers 0 whatever the argument is.
int32_t FileEighth(krl::Context&, int32_t) {
    return 0;
}

// The act and state check of the bridge, over the components' machines.
struct CheckRule {
    // Compared without regard to case, so "act" also covers the rows named "Act".
    const char* member;
    // Null matches only calls that carry no type name. "Workflow" matches that name and also the
    // component types ending in "_TYPE".
    const char* type;
    // Zero-based index of the argument to look at. A call with too few arguments does not trigger
    // the rule.
    int arg;
    // 1 expects an act and 2 a state, the same numbers Classify returns. Rules of kind 4 are
    // passed over without a check.
    int kind;
};
// A member may have several rules, told apart by type and argument index. An untyped act call is
// checked at index 0, while a typed one is checked at index 1.
const CheckRule kRules[] = {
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

// Returns 1 for an act, 2 for a state and 0 for neither, which no checked rule accepts. A null
// component selects the host's request lists. Acts are searched first, so a name in both lists
// counts as an act.
int Classify(const ScriptHost& h, const Component* c, const std::string& name) {
    auto in = [&](const std::vector<std::string>& v) {
        return std::any_of(v.begin(), v.end(),
                           [&](const std::string& s) { return EqualNoCase(s, name); });
    };
    const auto& acts = c != nullptr ? c->acts : h.requestActs;
    const auto& states = c != nullptr ? c->states : h.requestStates;
    if (in(acts)) return 1;
    if (in(states)) return 2;
    return 0;
}

// Called by the engine for member calls once the constructor has registered it. A return of 0
// without MarkFailed lets the call pass, which is also the outcome when no rule applies or no host
// is found. The first rule that fails ends the check.
int16_t CheckActStateArg(const krl::CallInfo& call, int32_t argCount, const krl::CallArgument* args,
                         krl::CallContext& context) {
    ScriptHost* h = HostOf(context);
    if (h == nullptr) return 0;
    std::string member = call.memberName;
    for (const CheckRule& r : kRules) {
        if (!EqualNoCase(r.member, member)) continue;
        bool typeMatches = false;
        if (r.type == nullptr)
            typeMatches = call.typeName == nullptr;
        else if (call.typeName != nullptr) {
            // A component type is recognised by its suffix alone: "ORDER_TYPE" counts as Workflow
            // here. The length test keeps substr in range and demands at least one character
            // before "_TYPE".
            std::string t = call.typeName;
            typeMatches =
                EqualNoCase(t, r.type) || (EqualNoCase(r.type, "Workflow") && t.size() > 5 &&
                                           EqualNoCase(t.substr(t.size() - 5), "_TYPE"));
        }
        // Only arguments that reach the check as strings can be compared with the act and state
        // names; any other kind is left alone.
        if (!typeMatches || r.arg >= argCount || args[r.arg].kind != krl::kArgString) continue;
        if (r.kind == 4) continue;
        // Stays null for untyped calls, for the plain "Workflow" type and when no component
        // matches, and Classify then falls back to the request lists.
        const Component* machine = nullptr;
        if (call.typeName != nullptr && h->process != nullptr) {
            std::string t = call.typeName;
            if (t.size() > 5 && EqualNoCase(t.substr(t.size() - 5), "_TYPE")) {
                // Undoes the naming used by the constructor: "ORDER_TYPE" gives "ORDER", which is
                // looked up among the short names of the process. If several components match, the
                // last one is used.
                std::string shortName = t.substr(0, t.size() - 5);
                for (const Component& c : h->process->components)
                    if (EqualNoCase(c.shortName, shortName)) machine = &c;
            }
        }
        if (Classify(*h, machine, args[r.arg].value) != r.kind) {
            context.MarkFailed(1);
            return context.SetMessage(r.kind == 1 ? "Expecting a valid 'Act'"
                                                  : "Expecting a valid 'State'");
        }
    }
    return 0;
}

}  // namespace

// The members of the built-in types, built on the first call and shared by reference afterwards.
// The constructor filters them by type name, so the order of rows within one type decides the
// order in which its members are registered.
const std::vector<Row>& FixedRows() {
    // Fields are type, method or property, name, return type, argument types and flags. The
    // constructor tests the low four flag bits: 1 and 2 for reading and writing in plain mode, 4
    // and 8 for the same in library mode. So 0x105 is read-only in both modes, 0x10f writable in
    // both, 0xc visible only to the library, and 0xd readable everywhere but writable only there.
    // Repeated names with different arguments, such as Start, are overloads.
    static const std::vector<Row> rows = {
        {"Identity", true, ".=", kNone, {tSelf}, 0x5},
        {"Identity", true, "PeopleCount", kInt, {}, 0x105},
        {"Identity", true, "Concat", kNone, {tSelf}, 0x105},
        {"Identity", true, "IsEmpty", kInt, {}, 0x105},
        {"Identity", true, "IsEqual", kInt, {tSelf}, 0x105},
        {"Identity", true, "IsEquivalent", kInt, {tSelf}, 0x105},
        {"Identity", true, "IsSubSetOf", kInt, {tSelf}, 0x105},
        {"Identity", true, "Member", tSelf, {kInt}, 0x105},
        {"Identity", true, "Name", kStr, {}, 0x105},
        {"Identity", true, "Role", kStr, {}, 0x105},
        {"ActData", false, "Body", kStr, {}, 0x10f},
        {"ActData", false, "CompleteBy", kDbl, {}, 0x10f},
        {"ActData", false, "Listener", tIdentity, {}, 0x10f},
        {"ActData", false, "Observers", tIdentity, {}, 0x10f},
        {"ActData", false, "RespondBy", kDbl, {}, 0x10f},
        {"ActData", false, "Speaker", tIdentity, {}, 0xf},
        {"ActData", true, ".=", kNone, {tSelf}, 0x5},
        {"ZantiroComponent", false, "", kStr, {}, 0x5},
        {"ZantiroComponent", false, "CompType", kInt, {}, 0x4},
        {"ZantiroComponent", false, "Parent", tSelf, {}, 0xc},
        {"ZantiroComponent", false, "State", kStr, {}, 0xc},
        {"ZantiroComponent", false, "ActiveChildren", kInt, {}, 0xc},
        {"ZantiroComponent", false, "ParentPath", kInt, {}, 0xc},
        {"ZantiroComponent", false, "ChildPath", kInt, {}, 0xc},
        {"ZantiroComponent", false, "ChildPathStatus", kInt, {}, 0xc},
        {"ZantiroComponent", false, "InheritedIncarnation", kInt, {}, 0xc},
        {"ZantiroComponent", false, "ChildIncarnation", kInt, {}, 0xc},
        {"ZantiroComponent", false, "RestartCount", kInt, {}, 0xd},
        {"ZantiroComponent", false, "IsInstantiated", kInt, {}, 0x5},
        {"ZantiroComponent", false, "IsOpen", kInt, {}, 0x5},
        {"ZantiroComponent", false, "IsClosed", kInt, {}, 0x5},
        {"ZantiroComponent", true, "Start", kNone, {kStr}, 0x4},
        {"ZantiroComponent", true, "Start", kNone, {kStr, tActData}, 0x4},
        {"ZantiroComponent", true, "Restart", kNone, {kStr}, 0x4},
        {"ZantiroComponent", true, "Restart", kNone, {kStr, tActData}, 0x4},
        {"ZantiroComponent", true, ".=", kNone, {tSelf}, 0x5},
        {"ZantiroComponent", true, ".EQ", kInt, {tSelf}, 0x5},
        {"Workflow", false, "", kStr, {}, 0x105},
        {"Workflow", false, "Waiting", kInt, {}, 0xd},
        {"Workflow", false, "AcceptanceTime", kDbl, {}, 0x10f},
        {"Workflow", false, "Body", kStr, {}, 0x10f},
        {"Workflow", false, "Category", kStr, {}, 0x10f},
        {"Workflow", false, "COS", kStr, {}, 0x10f},
        {"Workflow", false, "Customer", tIdentity, {}, 0x10f},
        {"Workflow", false, "CustomerExpectsCompletion", kDbl, {}, 0x105},
        {"Workflow", false, "CustomerResponseDue", kDbl, {}, 0x105},
        {"Workflow", false, "Keyword1", kStr, {}, 0x10f},
        {"Workflow", false, "Keyword2", kStr, {}, 0x10f},
        {"Workflow", false, "Keyword3", kStr, {}, 0x10f},
        {"Workflow", false, "Keyword4", kStr, {}, 0x10f},
        {"Workflow", false, "NegotiationTime", kDbl, {}, 0x10f},
        {"Workflow", false, "Observers", tIdentity, {}, 0x10f},
        {"Workflow", false, "PerformanceTime", kDbl, {}, 0x10f},
        {"Workflow", false, "Performer", tIdentity, {}, 0x10f},
        {"Workflow", false, "PerformerCompletionDue", kDbl, {}, 0x105},
        {"Workflow", false, "PerformerResponseDue", kDbl, {}, 0x105},
        {"Workflow", false, "PreparationTime", kDbl, {}, 0x10f},
        {"Workflow", false, "Priority", kStr, {}, 0x10f},
        {"Workflow", false, "Project", kStr, {}, 0x10f},
        {"Workflow", false, "RestartCount", kInt, {}, 0x10d},
        {"Workflow", false, "StateName", kStr, {}, 0x105},
        {"Workflow", true, "Act", kNone, {kStr}, 0x5},
        {"Workflow", true, "Activate", kNone, {tMemberNo}, 0x5},
        {"Workflow", true, "Initiate", kNone, {tMemberNo}, 0x5},
        {"Workflow", true, "ReActivate", kNone, {tMemberNo}, 0x5},
        {"Workflow", true, "ReInitiate", kNone, {tMemberNo}, 0x5},
        {"Workflow", true, "Act", kNone, {kStr, tActData}, 0x105},
        {"Workflow", true, "Activate", kNone, {tActData, tMemberNo}, 0x105},
        {"Workflow", true, "CancelSubProcess", kNone, {tMemberNo}, 0x105},
        {"Workflow", true, "Initiate", kNone, {tActData, tMemberNo}, 0x105},
        {"Workflow", true, "IsActive", kInt, {}, 0x105},
        {"Workflow", true, "IsClosed", kInt, {}, 0x105},
        {"Workflow", true, "IsInstantiated", kInt, {}, 0x105},
        {"Workflow", true, "IsInState", kInt, {kStr}, 0x105},
        {"Workflow", true, "IsNotInState", kInt, {kStr}, 0x105},
        {"Workflow", true, "IsOpen", kInt, {}, 0x105},
        {"Workflow", true, "IsWaiting", kInt, {}, 0x105},
        {"Workflow", true, "ReActivate", kNone, {tActData, tMemberNo}, 0x105},
        {"Workflow", true, "ReInitiate", kNone, {tActData, tMemberNo}, 0x105},
        {"Workflow", true, "ResetAppData", kNone, {tMemberNo}, 0x105},
        {"Workflow", true, "CallCurStateSysScript", kNone, {tMemberNo}, 0x4},
        {"Workflow", true, "IsValidAct", kInt, {kStr}, 0x4},
        {"Process", true, "Trigger", kNone, {kStr}, 0x5},
        {"BusinessProcess", false, "Archive", kInt, {}, 0x10f},
        {"BusinessProcess", false, "BPDefID", kLng, {}, 0x105},
        {"BusinessProcess", false, "BPDefName", kStr, {}, 0x105},
        {"BusinessProcess", false, "BPID", kLng, {}, 0x105},
        {"BusinessProcess", false, "BPInstanceName", kStr, {}, 0x10f},
        {"BusinessProcess", false, "BPLastError", kLng, {}, 0x105},
        {"BusinessProcess", false, "BPLastErrorMsg", kStr, {}, 0x105},
        {"BusinessProcess", false, "BPStateName", kStr, {}, 0x10f},
        {"BusinessProcess", false, "BPStatus", kStr, {}, 0x10f},
        {"BusinessProcess", false, "BPStopOnError", kInt, {}, 0x10f},
        {"BusinessProcess", false, "BPSuiteName", kStr, {}, 0x105},
        {"BusinessProcess", false, "Category", kStr, {}, 0x10f},
        {"BusinessProcess", false, "InitiatorName", tIdentity, {}, 0x105},
        {"BusinessProcess", false, "Keyword1", kStr, {}, 0x10f},
        {"BusinessProcess", false, "Keyword2", kStr, {}, 0x10f},
        {"BusinessProcess", false, "Keyword3", kStr, {}, 0x10f},
        {"BusinessProcess", false, "Keyword4", kStr, {}, 0x10f},
        {"BusinessProcess", false, "Priority", kStr, {}, 0x10f},
        {"BusinessProcess", false, "Project", kStr, {}, 0x10f},
        {"BusinessProcess", true, "Act", kNone, {kStr, tWorkflow}, 0x5},
        {"BusinessProcess", true, "Activate", kNone, {tWorkflow, tMemberNo}, 0x5},
        {"BusinessProcess", true, "Initiate", kNone, {tWorkflow, tMemberNo}, 0x5},
        {"BusinessProcess", true, "ReActivate", kNone, {tWorkflow, tMemberNo}, 0x5},
        {"BusinessProcess", true, "ReInitiate", kNone, {tWorkflow, tMemberNo}, 0x5},
        {"BusinessProcess", true, "Act", kNone, {kStr, tWorkflow, tActData}, 0x105},
        {"BusinessProcess", true, "Activate", kNone, {tWorkflow, tActData, tMemberNo}, 0x105},
        {"BusinessProcess", true, "ZtDate", kDbl, {kStr}, 0x105},
        {"BusinessProcess", true, "ZtDateStr", kStr, {kDbl}, 0x105},
        {"BusinessProcess", true, "CancelSubProcess", kNone, {tWorkflow, tMemberNo}, 0x105},
        {"BusinessProcess", true, "Concat", tIdentity, {tIdentity, tIdentity, tMemberNo}, 0x105},
        {"BusinessProcess", true, "Diff", tIdentity, {tIdentity, tIdentity, tMemberNo}, 0x105},
        {"BusinessProcess", true, "Echo", kNone, {kStr}, 0x105},
        {"BusinessProcess", true, "Id", tIdentity, {kStr}, 0x105},
        {"BusinessProcess", true, "IdToStr", kStr, {tIdentity}, 0x105},
        {"BusinessProcess", true, "Initiate", kNone, {tWorkflow, tActData, tMemberNo}, 0x105},
        {"BusinessProcess", true, "IsActive", kInt, {tWorkflow, tMemberNo}, 0x105},
        {"BusinessProcess", true, "IsClosed", kInt, {tWorkflow, tMemberNo}, 0x105},
        {"BusinessProcess", true, "IsEqual", kInt, {tIdentity, tIdentity, tMemberNo}, 0x105},
        {"BusinessProcess", true, "IsEquivalent", kInt, {tIdentity, tIdentity, tMemberNo}, 0x105},
        {"BusinessProcess", true, "IsInstantiated", kInt, {tWorkflow, tMemberNo}, 0x105},
        {"BusinessProcess", true, "IsInState", kInt, {tWorkflow, kStr}, 0x105},
        {"BusinessProcess", true, "IsListEmpty", kInt, {tIdentity}, 0x105},
        {"BusinessProcess", true, "IsNotInState", kInt, {tWorkflow, kStr}, 0x105},
        {"BusinessProcess", true, "IsOpen", kInt, {tWorkflow, tMemberNo}, 0x105},
        {"BusinessProcess", true, "IsSubSetOf", kInt, {tIdentity, tIdentity, tMemberNo}, 0x105},
        {"BusinessProcess", true, "Name", kStr, {tSelf}, 0x105},
        {"BusinessProcess", true, "PeopleCount", kInt, {tIdentity}, 0x105},
        {"BusinessProcess", true, "ReActivate", kNone, {tWorkflow, tActData, tMemberNo}, 0x105},
        {"BusinessProcess", true, "ReInitiate", kNone, {tWorkflow, tActData, tMemberNo}, 0x105},
        {"BusinessProcess", true, "ResetAppData", kNone, {tWorkflow, tMemberNo}, 0x105},
        {"BusinessProcess", true, "Role", kStr, {tSelf}, 0x105},
        {"BusinessProcess",
         true,
         "SendMail",
         kNone,
         {tIdentity, tIdentity, tIdentity, kStr, kStr},
         0x105},
        {"BusinessProcess", true, "Trigger", kNone, {tProcess, kStr}, 0x5},
        {"BusinessProcess", true, "CallProgram", kNone, {kStr, kStr, kStr, kNum, kInt}, 0x5},
        {"Rendezvous", false, "TriggerCount", kInt, {}, 0xc},
        {"Rendezvous", true, "Act", kNone, {kStr}, 0x4},
    };
    return rows;
}

// A resource that cannot be loaded gives an empty string, so callers can append the result without
// a test.
std::string LibraryText(int id) {
    std::string bytes;
    if (!pf::LoadRcData(pf::ResId(id), bytes)) return std::string();
    // The texts end with a zero byte.
    return std::string(bytes.c_str());
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened yields an
// empty string.
std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(QUARVIN_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets up the engine in dependent steps: host pointer and file callbacks, fixed types, argument
// check, types of the process, and last the source texts. The process is borrowed, not copied, and
// CheckActStateArg reads it during later compiles, so it must outlive the host. A null process
// leaves just the fixed types.
ScriptHost::ScriptHost(bool library, const Process* p) : process(p) {
    // The context now holds the address of this object, and every callback that needs the host
    // relies on it.
    context.SetHost(this);
    krl::FileCallbacks f;
    f.find = FileFind;
    f.open = FileOpen;
    f.create = FileCreate;
    f.close = FileClose;
    f.seek = FileSeek;
    f.read = FileRead;
    f.write = FileWrite;
    f.eighth = FileEighth;
    context.SetFileCallbacks(f, 32);
    context.PrepareTypes(1);

    // Picks the flag bits for this mode. The library sees members hidden from ordinary scripts,
    // such as Parent with 0xc, which has neither bit 1 nor bit 2.
    const unsigned getBit = library ? 0x4 : 0x1, putBit = library ? 0x8 : 0x2;
    // Handles by type name, filled by registerType and read for parents and object arguments.
    // Needed only while the types are built.
    std::map<std::string, uint32_t> handles;
    // Gives null for tSelf and tMemberNo; resolve deals with those before it asks for a name.
    auto objectOf = [&](int code) -> const char* {
        switch (code) {
            case tIdentity:
                return "Identity";
            case tActData:
                return "ActData";
            case tZantiroComponent:
                return "ZantiroComponent";
            case tWorkflow:
                return "Workflow";
            case tProcess:
                return "Process";
            case tBusinessProcess:
                return "BusinessProcess";
            case tRendezvous:
                return "Rendezvous";
            default:
                return nullptr;
        }
    };
    // As an argument: the handle + 256; Self and the member number as the
    // bridge resolves them; an unregistered type gives 15.
    auto resolve = [&](int code) -> uint32_t {
        // Scalars are already engine codes and pass through.
        if (code >= 0) return static_cast<uint32_t>(code);
        if (code == tSelf) return krl::kSelf;
        // Gives 0x70001: 7 in the high word and 1 in the low word.
        if (code == tMemberNo) return (7u << 16) + 1;
        const char* t = objectOf(code);
        auto it = handles.find(t);
        // Adding 256 sets bit 0x100 and marks the handle as an argument type. Where the value
        // serves as a return type, the callers mask that bit off again.
        return it == handles.end() ? 15u : it->second + 256;
    };
    // tSelf counts as an object, so a writable property such as Parent gets the object form of the
    // setter.
    auto isObject = [](int code) { return code < 0 && code != tMemberNo; };

    // Gathers the members of one type in three parallel vectors. The names and argument lists own
    // the memory that the descriptors point to, so a Built must live until RegisterType has
    // returned.
    struct Built {
        std::vector<std::string> names;
        std::vector<std::vector<uint32_t>> args;
        std::vector<krl::MemberDescriptor> members;
    };
    auto registerType = [&](const std::string& name, const char* parent, Built& b) {
        // The pointers are filled in only now, when the vectors have stopped growing. Set any
        // earlier, they could dangle after a reallocation moved the strings.
        for (size_t i = 0; i < b.members.size(); ++i) {
            b.members[i].name = b.names[i].c_str();
            b.members[i].argTypes = b.args[i].data();
            b.members[i].argCount = static_cast<uint16_t>(b.args[i].size());
        }
        // The parent must already be registered, since a missing key would be created here with
        // handle 0.
        uint32_t parentHandle = parent != nullptr ? handles[parent] : 0;
        uint16_t status = 0;
        uint32_t h = context.RegisterType(
            name.c_str(), parent != nullptr, parent != nullptr ? &parentHandle : nullptr,
            static_cast<uint16_t>(b.members.size()), b.members.data(), &status);
        // A failure shows either in the low word of the handle or in the status. registerStatus is
        // written only on failure, so a later success does not hide an earlier problem, and the
        // last failure is the one kept.
        if ((h & 0xFFFF) == krl::kFailedHandleLow)
            registerStatus = h;
        else if (status != 0)
            registerStatus = status;
        handles[name] = h;
        return h;
    };
    // Leaves the name and argument pointers of the descriptor unset; registerType supplies them.
    auto add = [](Built& b, std::string name, std::vector<uint32_t> args, uint32_t kind,
                  uint32_t ret) {
        krl::MemberDescriptor d;
        d.kind = kind;
        d.returnType = ret;
        b.names.push_back(std::move(name));
        b.args.push_back(std::move(args));
        b.members.push_back(d);
    };
    // The lifetime members come first in each type. Fixed types get all three, while the types
    // made from a process add only _new on top of their fixed parent.
    auto builtins = [&](Built& b, bool all) {
        add(b, "_new", {}, krl::kMethod, krl::kSelfReturn);
        if (!all) return;
        add(b, "_addRef", {}, krl::kMethod, krl::kNone);
        add(b, "_decRef", {}, krl::kMethod, krl::kNone);
    };

    // Covers the seven entries of kFixedOrder. Two passes over the rows put the properties of a
    // type ahead of its methods, whatever their order in the table.
    for (int t = 0; t < 7; ++t) {
        Built b;
        builtins(b, true);
        for (const Row& r : FixedRows()) {
            if (std::strcmp(r.type, kFixedOrder[t]) != 0 || r.method) continue;
            uint32_t type = resolve(r.ret);
            // A getter takes just the member number and returns the type without the argument bit:
            // a handle ending in 0x2008 resolves to 0x2108 and is masked back to 0x2008. Scalars
            // such as 128 do not have that bit and stay the same.
            if (r.flags & getBit) add(b, r.name, {resolve(tMemberNo)}, krl::kGet, type & ~0x100u);
            // The setter is a second member with the same name and one extra argument for the
            // value. A row with 0xf yields both, one with 0x5 only the getter.
            if (r.flags & putBit)
                add(b, r.name, {resolve(tMemberNo), type + krl::kPutValueOffset},
                    isObject(r.ret) ? krl::kPutObject : krl::kPut, krl::kNone);
        }
        for (const Row& r : FixedRows()) {
            if (std::strcmp(r.type, kFixedOrder[t]) != 0 || !r.method) continue;
            // For methods the read bit decides visibility; the write bit plays no part.
            if (!(r.flags & getBit)) continue;
            std::vector<uint32_t> args;
            for (int a : r.args) args.push_back(resolve(a));
            add(b, r.name, args, krl::kMethod, resolve(r.ret) & ~0x100u);
        }
        registerType(kFixedOrder[t], kParents[t], b);
    }
    krl::ArgumentCheckEntry check{1, CheckActStateArg};
    context.SetArgumentChecks(1, &check);

    // Item type 0 stands for Identity and becomes its handle in argument form; other values are
    // taken as scalar codes.
    auto itemType = [&](int type) -> uint32_t {
        return type == 0 ? handles["Identity"] + 256 : static_cast<uint32_t>(type);
    };
    if (p != nullptr) {
        Built bp;
        builtins(bp, false);
        // One counter runs through data items and roles, so their numbers never overlap. With 3
        // data items, the first role registered gets number 3.
        int k = 0;
        auto addProperty = [&](Built& b, const std::string& name, uint32_t type, bool readOnly,
                               int number) {
            // Packs the property number, offset by 2000, into the high word: number 3 gives 2003,
            // or 0x7D3, and the record 0x07D30101. Getter and setter share the same record.
            uint32_t rec = (static_cast<uint32_t>(2000 + number) << 16) + 0x101;
            add(b, name, {rec}, krl::kGet, type & ~0x100u);
            if (!readOnly)
                add(b, name, {rec, type + krl::kPutValueOffset},
                    (type & 0xFFFF) == 0x2108 ? krl::kPutObject : krl::kPut, krl::kNone);
        };
        for (const Item& i : p->dataItems) addProperty(bp, i.name, itemType(i.type), false, k++);
        // Starts at 1, so the first role in the list gets no property.
        for (size_t r = 1; r < p->roles.size(); ++r)
            addProperty(bp, p->roles[r], handles["Identity"] + 256, false, k++);
        uint32_t bpType = registerType("BP_TYPE", "BusinessProcess", bp);
        context.DeclareGlobalObject("BP", bpType, 2);
        context.SetDefaultObject("BP");
        // Each component becomes a type of its own. Unlike the counter for BP_TYPE, the property
        // and method numbers start again at 0 for every component.
        for (const Component& c : p->components) {
            Built b;
            builtins(b, false);
            int n = 0;
            for (const Item& i : c.properties)
                addProperty(b, i.name, itemType(i.type), i.readOnly, n++);
            int l = 0;
            // The method number goes into the high word without the offset of 2000: the first
            // method gets 0x101, the second 0x10101. All of them return an integer, code 128.
            for (const std::string& m : c.methods)
                add(b, m, {(static_cast<uint32_t>(l++) << 16) + 0x101}, krl::kMethod, 128);
            // Any kind other than Workflow and Component ends up under Rendezvous.
            const char* parent = c.kind == Kind::Workflow    ? "Workflow"
                                 : c.kind == Kind::Component ? "Process"
                                                             : "Rendezvous";
            // CheckActStateArg depends on this suffix to get from a type name back to its
            // component, so the two places must agree.
            std::string typeName = c.shortName + "_TYPE";
            registerType(typeName, parent, b);
            // Declares the component's object in script source. Compile puts these lines ahead of
            // the test's text, and each adds one line to the offset it computes.
            contextSections += "Global " + c.shortName + " as New " + typeName + "\r\n";
        }
    }
    if (library) {
        sysDeclarations = LibraryText(100);
        libraryProcedures = LibraryText(101);
    }
    // Appended in both modes; in library mode it follows the text of resource 100.
    sysDeclarations += LibraryText(102);
}

// Compiles one source and returns how many messages and missing names were reported, 0 meaning
// none. The engine's own result goes to fatal and is not part of that count, so it has to be
// looked at separately.
int ScriptHost::Run(const std::string& source) {
    // Results cover a single run, so anything wanted from the previous one must be read before
    // this point.
    messages.clear();
    missing.clear();
    // The source must be in the map before Compile, as FileFind and FileOpen serve it from there
    // under this fixed name. It is taken out again afterwards.
    files["ztsource.krl"] = source;
    fatal = context.Compile("ztsource.krl", nullptr, OnError, OnMissing, "-ZA -w1", 0, 1);
    files.erase("ztsource.krl");
    return static_cast<int>(messages.size() + missing.size());
}

// Surrounds the text with the declarations in front and the library procedures behind. The
// returned count therefore also includes messages about the added parts.
int ScriptHost::Compile(const std::string& text) {
    std::string source = sysDeclarations + contextSections;
    // The line on which the caller's text begins in the joined source: 12 line feeds ahead of it
    // give 13. Counting only '\n' makes a CR LF pair one line. The procedures come after the text
    // and do not shift it.
    m_textLine = 1 + static_cast<int>(std::count(source.begin(), source.end(), '\n'));
    return Run(source + text + libraryProcedures);
}

// Compiles the text alone, so no component objects are declared for it, though the types
// registered by the constructor remain. Its lines need no shift, hence 1.
int ScriptHost::CompileBare(const std::string& text) {
    m_textLine = 1;
    return Run(text);
}

}  // namespace krltest
