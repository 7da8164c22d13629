/*
 * Holds the members of the script language's built-in object types in one table, and turns its
 * rows into lists of entries that pair a text to show with a text to insert and a caret position.
 * A list function picks the object type and the kind of member, AddMembers filters the table and
 * builds the entries, and names, usage texts and type words are loaded by string id while the list
 * is built. The lists come back by value, so the table is the one thing the functions share, and
 * it is constant. Adding or changing a member is therefore mostly a matter of editing its row.
 */
#include "script/ScriptTypes.h"

#include "foundation/VString.h"

namespace scripttypes {

// The table is a function-local static, so it is built on the first call, whichever module makes
// it, and does not depend on the order in which globals are initialised. The reference stays valid
// until the program shuts down, and callers can't change the rows through it.
const std::vector<Row>& Rows() {
    // A row starts with the owning type, whether it is a method, its name id, the result or value
    // type and the argument types. The owner is a Fixed value such as kWorkflow, while signatures
    // use type codes such as tWorkflow; the two are not interchangeable. A name id is no key by
    // itself: 23013 is a property of kZantiroComponent but a method of kWorkflow, and 23023 occurs
    // twice under kWorkflow, with and without tActData. Lists keep the row order, so moving a row
    // moves its entry.
    static const std::vector<Row> rows = {
        {kIdentity, true, 23064, kNone, {tSelf}, 5, 0, 0x5, 0},
        {kIdentity, true, 23060, kInt, {}, 4, 0, 0x105, 4},
        {kIdentity, true, 23056, kNone, {tSelf}, 5, 0, 0x105, 24035},
        {kIdentity, true, 23055, kInt, {}, 4, 0, 0x105, 4},
        {kIdentity, true, 23059, kInt, {tSelf}, 5, 0, 0x105, 24041},
        {kIdentity, true, 23058, kInt, {tSelf}, 5, 0, 0x105, 24039},
        {kIdentity, true, 23057, kInt, {tSelf}, 5, 0, 0x105, 24037},
        {kIdentity, true, 23100, tSelf, {kInt}, 5, 0, 0x105, 24050},
        {kIdentity, true, 23101, kStr, {}, 5, 0, 0x105, 24052},
        {kIdentity, true, 23102, kStr, {}, 5, 0, 0x105, 24053},
        {kActData, false, 23040, kStr, {}, 3, 2, 0x10f, 0},
        {kActData, false, 23041, kDbl, {}, 5, 4, 0x10f, 0},
        {kActData, false, 23043, tIdentity, {}, 3, 2, 0x10f, 0},
        {kActData, false, 23045, tIdentity, {}, 3, 2, 0x10f, 0},
        {kActData, false, 23042, kDbl, {}, 5, 4, 0x10f, 0},
        {kActData, false, 23220, tIdentity, {}, 3, 2, 0xf, 0},
        {kActData, true, 23066, kNone, {tSelf}, 5, 0, 0x5, 0},
        {kZantiroComponent, false, 23001, kStr, {}, 3, 2, 0x5, 0},
        {kZantiroComponent, false, 23094, kInt, {}, 5, 4, 0x4, 0},
        {kZantiroComponent, false, 23091, tSelf, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 23092, kStr, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 23003, kInt, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 23004, kInt, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 23005, kInt, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 22434, kInt, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 23006, kInt, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 23007, kInt, {}, 5, 4, 0xc, 0},
        {kZantiroComponent, false, 23008, kInt, {}, 5, 4, 0xd, 0},
        {kZantiroComponent, false, 23013, kInt, {}, 3, 2, 0x5, 0},
        {kZantiroComponent, false, 23014, kInt, {}, 3, 2, 0x5, 0},
        {kZantiroComponent, false, 23015, kInt, {}, 3, 2, 0x5, 0},
        {kZantiroComponent, true, 23037, kNone, {kStr}, 11, 0, 0x4, 0},
        {kZantiroComponent, true, 23037, kNone, {kStr, tActData}, 11, 0, 0x4, 0},
        {kZantiroComponent, true, 23038, kNone, {kStr}, 11, 0, 0x4, 0},
        {kZantiroComponent, true, 23038, kNone, {kStr, tActData}, 11, 0, 0x4, 0},
        {kZantiroComponent, true, 23065, kNone, {tSelf}, 5, 0, 0x5, 0},
        {kZantiroComponent, true, 23095, kInt, {tSelf}, 5, 0, 0x5, 0},
        {kWorkflow, false, 23001, kStr, {}, 3, 2, 0x105, 0},
        {kWorkflow, false, 23002, kInt, {}, 5, 4, 0xd, 0},
        {kWorkflow, false, 23050, kDbl, {}, 7, 6, 0x10f, 0},
        {kWorkflow, false, 23201, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23073, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23046, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23009, tIdentity, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23080, kDbl, {}, 7, 6, 0x105, 0},
        {kWorkflow, false, 23081, kDbl, {}, 7, 6, 0x105, 0},
        {kWorkflow, false, 23074, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23075, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23076, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23077, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23048, kDbl, {}, 7, 6, 0x10f, 0},
        {kWorkflow, false, 23011, tIdentity, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23049, kDbl, {}, 7, 6, 0x10f, 0},
        {kWorkflow, false, 23010, tIdentity, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23082, kDbl, {}, 7, 6, 0x105, 0},
        {kWorkflow, false, 23083, kDbl, {}, 7, 6, 0x105, 0},
        {kWorkflow, false, 23047, kDbl, {}, 7, 6, 0x10f, 0},
        {kWorkflow, false, 23078, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23079, kStr, {}, 3, 2, 0x10f, 0},
        {kWorkflow, false, 23008, kInt, {}, 5, 4, 0x10d, 0},
        {kWorkflow, false, 23086, kStr, {}, 3, 2, 0x105, 0},
        {kWorkflow, true, 23023, kNone, {kStr}, 11, 0, 0x5, 24025},
        {kWorkflow, true, 23016, kNone, {tMemberNo}, 10, 0, 0x5, 24005},
        {kWorkflow, true, 23017, kNone, {tMemberNo}, 10, 0, 0x5, 24009},
        {kWorkflow, true, 23018, kNone, {tMemberNo}, 10, 0, 0x5, 24013},
        {kWorkflow, true, 23019, kNone, {tMemberNo}, 10, 0, 0x5, 24017},
        {kWorkflow, true, 23023, kNone, {kStr, tActData}, 11, 0, 0x105, 24026},
        {kWorkflow, true, 23016, kNone, {tActData, tMemberNo}, 10, 0, 0x105, 24006},
        {kWorkflow, true, 23022, kNone, {tMemberNo}, 10, 0, 0x105, 24023},
        {kWorkflow, true, 23017, kNone, {tActData, tMemberNo}, 10, 0, 0x105, 24010},
        {kWorkflow, true, 23012, kInt, {}, 3, 0, 0x105, 2},
        {kWorkflow, true, 23015, kInt, {}, 3, 0, 0x105, 2},
        {kWorkflow, true, 23013, kInt, {}, 3, 0, 0x105, 2},
        {kWorkflow, true, 23024, kInt, {kStr}, 12, 0, 0x105, 24029},
        {kWorkflow, true, 23025, kInt, {kStr}, 13, 0, 0x105, 24031},
        {kWorkflow, true, 23014, kInt, {}, 3, 0, 0x105, 2},
        {kWorkflow, true, 23084, kInt, {}, 3, 0, 0x105, 2},
        {kWorkflow, true, 23018, kNone, {tActData, tMemberNo}, 10, 0, 0x105, 24014},
        {kWorkflow, true, 23019, kNone, {tActData, tMemberNo}, 10, 0, 0x105, 24018},
        {kWorkflow, true, 23021, kNone, {tMemberNo}, 10, 0, 0x105, 24021},
        {kWorkflow, true, 23020, kNone, {tMemberNo}, 10, 0, 0x4, 0},
        {kWorkflow, true, 23096, kInt, {kStr}, 12, 0, 0x4, 0},
        {kProcess, true, 23030, kNone, {kStr}, 4, 0, 0x5, 0},
        {kBusinessProcess, false, 23053, kInt, {}, 5, 4, 0x10f, 0},
        {kBusinessProcess, false, 23067, kLng, {}, 7, 6, 0x105, 0},
        {kBusinessProcess, false, 23068, kStr, {}, 3, 2, 0x105, 0},
        {kBusinessProcess, false, 23069, kLng, {}, 7, 6, 0x105, 0},
        {kBusinessProcess, false, 23051, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23098, kLng, {}, 3, 2, 0x105, 0},
        {kBusinessProcess, false, 23099, kStr, {}, 3, 2, 0x105, 0},
        {kBusinessProcess, false, 23070, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23052, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23097, kInt, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23071, kStr, {}, 3, 2, 0x105, 0},
        {kBusinessProcess, false, 23073, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23072, tIdentity, {}, 3, 2, 0x105, 0},
        {kBusinessProcess, false, 23074, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23075, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23076, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23077, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23078, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, false, 23079, kStr, {}, 3, 2, 0x10f, 0},
        {kBusinessProcess, true, 23023, kNone, {kStr, tWorkflow}, 5, 0, 0x5, 24027},
        {kBusinessProcess, true, 23016, kNone, {tWorkflow, tMemberNo}, 4, 0, 0x5, 24007},
        {kBusinessProcess, true, 23017, kNone, {tWorkflow, tMemberNo}, 4, 0, 0x5, 24011},
        {kBusinessProcess, true, 23018, kNone, {tWorkflow, tMemberNo}, 4, 0, 0x5, 24015},
        {kBusinessProcess, true, 23019, kNone, {tWorkflow, tMemberNo}, 4, 0, 0x5, 24019},
        {kBusinessProcess, true, 23023, kNone, {kStr, tWorkflow, tActData}, 5, 0, 0x105, 24028},
        {kBusinessProcess,
         true,
         23016,
         kNone,
         {tWorkflow, tActData, tMemberNo},
         4,
         0,
         0x105,
         24008},
        {kBusinessProcess, true, 23090, kDbl, {kStr}, 8, 0, 0x105, 24049},
        {kBusinessProcess, true, 23210, kStr, {kDbl}, 8, 0, 0x105, 24051},
        {kBusinessProcess, true, 23022, kNone, {tWorkflow, tMemberNo}, 4, 0, 0x105, 24024},
        {kBusinessProcess,
         true,
         23056,
         tIdentity,
         {tIdentity, tIdentity, tMemberNo},
         5,
         0,
         0x105,
         24036},
        {kBusinessProcess,
         true,
         23061,
         tIdentity,
         {tIdentity, tIdentity, tMemberNo},
         5,
         0,
         0x105,
         24043},
        {kBusinessProcess, true, 23029, kNone, {kStr}, 10, 0, 0x105, 24034},
        {kBusinessProcess, true, 23087, tIdentity, {kStr}, 8, 0, 0x105, 24046},
        {kBusinessProcess, true, 23088, kStr, {tIdentity}, 8, 0, 0x105, 24047},
        {kBusinessProcess,
         true,
         23017,
         kNone,
         {tWorkflow, tActData, tMemberNo},
         4,
         0,
         0x105,
         24012},
        {kBusinessProcess, true, 23012, kInt, {tWorkflow, tMemberNo}, 3, 0, 0x105, 24001},
        {kBusinessProcess, true, 23015, kInt, {tWorkflow, tMemberNo}, 3, 0, 0x105, 24004},
        {kBusinessProcess,
         true,
         23059,
         kInt,
         {tIdentity, tIdentity, tMemberNo},
         6,
         0,
         0x105,
         24042},
        {kBusinessProcess,
         true,
         23058,
         kInt,
         {tIdentity, tIdentity, tMemberNo},
         6,
         0,
         0x105,
         24040},
        {kBusinessProcess, true, 23013, kInt, {tWorkflow, tMemberNo}, 3, 0, 0x105, 24002},
        {kBusinessProcess, true, 23024, kInt, {tWorkflow, kStr}, 6, 0, 0x105, 24030},
        {kBusinessProcess, true, 23063, kInt, {tIdentity}, 8, 0, 0x105, 24045},
        {kBusinessProcess, true, 23025, kInt, {tWorkflow, kStr}, 7, 0, 0x105, 24032},
        {kBusinessProcess, true, 23014, kInt, {tWorkflow, tMemberNo}, 3, 0, 0x105, 24003},
        {kBusinessProcess,
         true,
         23057,
         kInt,
         {tIdentity, tIdentity, tMemberNo},
         6,
         0,
         0x105,
         24038},
        {kBusinessProcess, true, 23101, kStr, {tSelf}, 5, 0, 0x105, 24054},
        {kBusinessProcess, true, 23062, kInt, {tIdentity}, 7, 0, 0x105, 24044},
        {kBusinessProcess,
         true,
         23018,
         kNone,
         {tWorkflow, tActData, tMemberNo},
         4,
         0,
         0x105,
         24016},
        {kBusinessProcess,
         true,
         23019,
         kNone,
         {tWorkflow, tActData, tMemberNo},
         4,
         0,
         0x105,
         24020},
        {kBusinessProcess, true, 23021, kNone, {tWorkflow, tMemberNo}, 4, 0, 0x105, 24022},
        {kBusinessProcess, true, 23102, kStr, {tSelf}, 5, 0, 0x105, 24055},
        {kBusinessProcess,
         true,
         23028,
         kNone,
         {tIdentity, tIdentity, tIdentity, kStr, kStr},
         9,
         0,
         0x105,
         24033},
        {kBusinessProcess, true, 23030, kNone, {tProcess, kStr}, 4, 0, 0x5, 0},
        {kBusinessProcess, true, 23027, kNone, {kStr, kStr, kStr, kNum, kInt}, 8, 0, 0x5, 0},
        {kRendezvous, false, 23093, kInt, {}, 5, 4, 0xc, 0},
        {kRendezvous, true, 23023, kNone, {kStr}, 1, 0, 0x4, 0},
    };
    return rows;
}

// Looks the name up by position, so the array must follow the numbering of Fixed. The pointer
// refers to a string literal and must not be freed.
const char* FixedName(Fixed type) {
    // Sized by kFixedCount: too many names fail to compile, but a missing one would leave a null
    // pointer at the end, which the range check below lets through. Extend this array together
    // with the enumeration.
    static const char* const names[kFixedCount] = {"Identity",  "ActData", "ZantiroComponent",
                                                   "Workflow",  "Process", "BusinessProcess",
                                                   "Rendezvous"};
    // The range check covers integers cast to Fixed; a value outside the range gives an empty
    // string, not null, so the result can be used as text directly.
    return type >= 0 && type < kFixedCount ? names[type] : "";
}

// Maps a type code of a signature to the string id of the word shown for it. Codes with no word of
// their own, kNone and kNum among them, give 0, which Text turns into an empty string. A new value
// type needs a case here, or the display text of a listed property that has it ends without a
// type.
int32_t TypeWordId(int32_t code) {
    switch (code) {
        case kStr:
            return 22213;
        case kInt:
            return 22208;
        case kLng:
            return 22209;
        case kDbl:
            return 22211;
        case tWorkflow:
            return 22366;
        case tProcess:
            return 22368;
        case tActData:
            return 22370;
        case tIdentity:
            return 22369;
        case tSelf:
            return 22371;
        default:
            return 0;
    }
}

namespace {

// Loads a string by id, with 0 meaning that there is none: a method row whose usage id is 0 gets
// an empty display text without a lookup. The result is a std::string of its own, so it outlives
// the temporary LoadedString.
std::string Text(int32_t id) {
    return id != 0 ? LoadedString(id).Str() : std::string();
}

// Appends to the list and never clears it, which lets a caller join the members of several types
// by calling it in turn. Rows are not merged, so overloads that share a name each give an entry if
// they carry kListed.
void AddMembers(std::vector<MemberEntry>& out, Fixed type, bool methods, const char* shortName) {
    // The dot belongs to the prefix, so "wf" becomes "wf." and both the inserted text and the
    // usage text can take it as it is. A null or empty short name gives no prefix and no stray
    // dot.
    const std::string object =
        shortName != nullptr && *shortName != '\0' ? std::string(shortName) + "." : std::string();
    for (const Row& row : Rows()) {
        // The row's type is the owner and has to match, unlike type_ further down, which is the
        // result or value type. Rows without kListed stay in the table but don't reach a list.
        if (row.type != type || row.method != methods || (row.flags & kListed) == 0) continue;
        MemberEntry entry;
        entry.nameId = row.nameId;
        const std::string name = Text(row.nameId);
        entry.insert = object + name;
        if (methods) {
            // A method's display text comes whole from its usage string, not from the name and the
            // argument types. Overloads therefore have usage ids of their own: under kWorkflow,
            // 23024 with a kStr argument uses 24029, while the kBusinessProcess form, which also
            // takes a tWorkflow, uses 24030.
            entry.display = Text(row.usageId);
            const size_t at = entry.display.find("%s");
            // Replaces the first "%s" as plain text, not through a format function, so other
            // percent signs in the usage string do no harm. With an empty prefix the marker is
            // simply removed, and a string without the marker is left alone.
            if (at != std::string::npos) entry.display.replace(at, 2, object);
            // A method with a result is called inside an expression and gets parentheses; one
            // without a result is a statement, whose arguments follow the bare name.
            if (row.type_ != kNone) {
                bool realArgument = false;
                // tMemberNo doesn't count as an argument to type in, so a method that has no other
                // argument is treated as complete once its parentheses are inserted.
                for (int32_t a : row.args) realArgument = realArgument || a != tMemberNo;
                entry.insert += " ()";
                // Stepping back by one puts the caret between the parentheses when there is
                // something to type. With the prefix "wf." and a name of five letters, the
                // inserted text is 3 + 5 + 3 = 11 characters long: the caret is 10 with a real
                // argument and 11, behind the closing parenthesis, without one.
                entry.caret = static_cast<uint16_t>(entry.insert.size() - (realArgument ? 1 : 0));
            } else {
                entry.caret = static_cast<uint16_t>(entry.insert.size());
            }
        } else {
            // Properties have no usage string, so the text is put together here from the owner,
            // the name, the word with id 22206 and the type word. Without a prefix "Global " takes
            // the owner's place, but in the display text alone; the inserted text remains the bare
            // name.
            entry.display = (object.empty() ? std::string("Global ") : object) + name + " " +
                            Text(22206) + " " + Text(TypeWordId(row.type_));
            entry.caret = static_cast<uint16_t>(entry.insert.size());
        }
        out.push_back(std::move(entry));
    }
}

}  // namespace

// Process members are written without an object in front, hence the null short name: the inserted
// text is the name itself and the "%s" of a usage string disappears.
std::vector<MemberEntry> ListProcessMethods() {
    std::vector<MemberEntry> out;
    AddMembers(out, kBusinessProcess, true, nullptr);
    return out;
}

std::vector<MemberEntry> ListProcessProperties() {
    std::vector<MemberEntry> out;
    AddMembers(out, kBusinessProcess, false, nullptr);
    return out;
}

// A workflow also offers what kZantiroComponent has, so both sets are joined under the same
// prefix, the workflow's own methods first. The table doesn't repeat the component rows under
// kWorkflow, so dropping the second call would lose them from the list.
std::vector<MemberEntry> ListWorkflowMethods(const char* shortName) {
    std::vector<MemberEntry> out;
    AddMembers(out, kWorkflow, true, shortName);
    AddMembers(out, kZantiroComponent, true, shortName);
    return out;
}

// Joins the two property sets in the same order as the method list. An empty or null short name is
// accepted, but the entries then read as "Global ".
std::vector<MemberEntry> ListWorkflowProperties(const char* shortName) {
    std::vector<MemberEntry> out;
    AddMembers(out, kWorkflow, false, shortName);
    AddMembers(out, kZantiroComponent, false, shortName);
    return out;
}

// Takes the kZantiroComponent rows alone, so for the same short name the result equals the tail of
// what ListWorkflowMethods returns.
std::vector<MemberEntry> ListComponentMethods(const char* shortName) {
    std::vector<MemberEntry> out;
    AddMembers(out, kZantiroComponent, true, shortName);
    return out;
}

std::vector<MemberEntry> ListComponentProperties(const char* shortName) {
    std::vector<MemberEntry> out;
    AddMembers(out, kZantiroComponent, false, shortName);
    return out;
}

}  // namespace scripttypes
