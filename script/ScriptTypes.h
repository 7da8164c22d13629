#pragma once
// The seven fixed object types of the process's scripts, as member tables:
// one row per property or method with its string id, numbers, type codes
// and registration flags. The session registers them with the engine; the
// name checks and the Script Assistant read them.

#include <cstdint>
#include <string>
#include <vector>

namespace scripttypes {

// The fixed types in the order they are registered.
enum Fixed : int32_t {
    kIdentity = 0,
    kActData,
    kZantiroComponent,
    kWorkflow,
    kProcess,
    kBusinessProcess,
    kRendezvous,
    kFixedCount
};

// Codes of the rows: scalars as the engine takes them, object types and the
// two special arguments as negative numbers resolved at registration.
constexpr int32_t kStr = 4, kNone = 5, kInt = 128, kLng = 129, kNum = 131, kDbl = 133;
constexpr int32_t tIdentity = -1, tActData = -2, tWorkflow = -4, tProcess = -5, tSelf = -8,
                  tMemberNo = -9;

// Registration flags.
constexpr uint32_t kGetWithoutLibrary = 0x1, kPutWithoutLibrary = 0x2, kGetWithLibrary = 0x4,
                   kPutWithLibrary = 0x8, kListed = 0x100;

struct Row {
    Fixed type;
    bool method;
    int32_t nameId;
    int32_t type_;  // property type or method return
    std::vector<int32_t> args;
    int32_t number;     // get number, or the method's number
    int32_t putNumber;  // properties only
    uint32_t flags;
    int32_t usageId;  // methods only; 0 or an id without text when none
};

const std::vector<Row>& Rows();
const char* FixedName(Fixed type);
// The string id of the type word of a type code, 0 for none.
int32_t TypeWordId(int32_t code);

// One member as the Script Assistant lists it: what it shows, what it
// inserts and where the caret goes in the inserted text.
struct MemberEntry {
    int32_t nameId = 0;
    std::string display;
    std::string insert;
    uint16_t caret = 0;
};
// The members carrying kListed: of the process (no object), of a named
// workflow (its own then the component's), of a named component.
std::vector<MemberEntry> ListProcessMethods();
std::vector<MemberEntry> ListProcessProperties();
std::vector<MemberEntry> ListWorkflowMethods(const char* shortName);
std::vector<MemberEntry> ListWorkflowProperties(const char* shortName);
std::vector<MemberEntry> ListComponentMethods(const char* shortName);
std::vector<MemberEntry> ListComponentProperties(const char* shortName);

}  // namespace scripttypes
