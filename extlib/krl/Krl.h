#pragma once
// The script engine: a compile-only checker for the process's BASIC dialect.
//
// A host opens a Context, installs its file callbacks, registers its object
// types, and compiles a source that the engine reads through those callbacks.
// Every message goes to the host's error callback, every unresolved procedure
// to its missing-procedure callback. Scripts are parsed and checked, never run,
// and no module file is written.
//
// The grammar and the message codes are described in README.md.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krl {

class Context;
class CallContext;

// ---------------------------------------------------------------------------
// Type codes of member descriptors (32-bit).
//
// Scalars stand as they are. An object type is named by its handle + 256; as a
// return type the handle is given with bit 8 cleared (the handle itself). A
// handle's low 16 bits are kObjectLow, its high 16 bits the type's number.
// kSelf (high half 0xFFFF) is "any object" as an argument and the member's own
// type as a return type. A code whose low 8 bits are 1 (and that is no object
// code) is the member-number argument the host passes for itself: it takes no
// argument from the script. The value argument of a put carries the value's
// type + kPutValueOffset.
constexpr uint32_t kString = 4;
constexpr uint32_t kNone = 5;
constexpr uint32_t kInteger = 128;
constexpr uint32_t kLong = 129;
constexpr uint32_t kSingle = 130;
constexpr uint32_t kNumeric = 131;
constexpr uint32_t kCurrency = 132;
constexpr uint32_t kDouble = 133;
constexpr uint32_t kVariant = 134;
constexpr uint32_t kObjectLow = 0x2008;
constexpr uint32_t kSelf = 0xFFFF2108u;
constexpr uint32_t kSelfReturn = 0xFFFF2008u;
constexpr uint32_t kPutValueOffset = 0x900;
constexpr uint32_t kFailedHandleLow = 15;

// Member kinds.
constexpr uint32_t kMethod = 1;
constexpr uint32_t kGet = 2;
constexpr uint32_t kPut = 4;
constexpr uint32_t kPutObject = 8;

// One member of an object type, as the host describes it.
struct MemberDescriptor {
    const char* name = nullptr;          // may be empty; operators are ".=" and ".EQ"
    const uint32_t* argTypes = nullptr;  // argCount type codes
    uint16_t argCount = 0;
    uint16_t number = 0;      // the host's own get, put or method number
    uint32_t kind = kMethod;  // kMethod, kGet, kPut or kPutObject
    uint16_t stringFlag = 0;  // 8 when a String takes part
    uint32_t returnType = kNone;
};

// ---------------------------------------------------------------------------
// Messages.
constexpr int16_t kKindFatal = 30;
constexpr int16_t kKindWarning = 20;

// Message codes the host interprets, and the engine's own.
constexpr int16_t kCodeInvalidCondition = -2308;       // a condition that is no Boolean value
constexpr int16_t kCodeInvalidBooleanOperand = -2310;  // an operand of And/Or/Not/...
constexpr int16_t kCodeMember = -2478;    // "<member> ... <class>", or an operator text with "REV"
constexpr int16_t kCodeVariable = -9002;  // "... <variable>"
constexpr int16_t kCodeSyntax = -2100;
constexpr int16_t kCodeUnterminatedString = -2101;
constexpr int16_t kCodeReservedWord = -2102;
constexpr int16_t kCodeDuplicate = -2103;
constexpr int16_t kCodeTypeMismatch = -2104;
constexpr int16_t kCodeArgumentCount = -2105;
constexpr int16_t kCodeBlock = -2106;
constexpr int16_t kCodeOutsideProcedure = -2107;
constexpr int16_t kCodeUnknownType = -2108;
constexpr int16_t kCodeTooComplex = -2109;
constexpr int16_t kCodeLabel = -2110;
constexpr int16_t kCodeArgumentCheck = -2111;
constexpr int16_t kCodeNoValue = -2112;
constexpr int16_t kCodeSource = -2113;
constexpr int16_t kCodeInvalidCharacter = -2114;
constexpr int16_t kCodeNotSupported = -2115;
constexpr int16_t kCodeTooManyErrors = -2116;
constexpr int16_t kCodeDeclaration = -2117;

// ---------------------------------------------------------------------------
// Host callbacks: plain functions. Each gets the call context, through which
// it finds the engine context (and from that the host pointer of SetHost).

// kind, code, 1-based line (0 when the message has no line), a word the host
// may ignore (the column, 1-based), the text. The answer is not used.
using ErrorCallback = int16_t (*)(CallContext& call, int16_t kind, int16_t code, int16_t line,
                                  int32_t column, const char* text);
// A procedure that is called but neither defined nor declared from a library.
using MissingProcedureCallback = int16_t (*)(CallContext& call, const char* name);

// One argument of a checked call: kind 8 for a literal string (value = its
// characters), 0 for anything else (value null).
constexpr int16_t kArgString = 8;
struct CallArgument {
    int16_t kind = 0;
    const char* value = nullptr;
};
// The call being checked: the object's type name (null when the call names no
// object) and the member's name as registered.
struct CallInfo {
    const char* typeName = nullptr;
    const char* memberName = nullptr;
};
// The argument check. For a call through an object the object is argument 0.
// It may mark the call failed and give it a message (CallContext); the answer
// is not used.
using ArgumentCheck = int16_t (*)(const CallInfo& call, int32_t argCount, const CallArgument* args,
                                  CallContext& context);
struct ArgumentCheckEntry {
    int32_t id = 1;
    ArgumentCheck check = nullptr;
};

// Files the engine reaches only through the host. Handles and lengths are
// 16-bit as the host gives them; -1 means failure.
struct FileCallbacks {
    // 0 when the file exists (its name is copied into result, at most
    // resultSize bytes with the terminating zero), 53 when it does not.
    int16_t (*find)(Context& engine, const char* name, char* result, size_t resultSize) = nullptr;
    int16_t (*open)(Context& engine, const char* name, uint16_t flags) = nullptr;
    int16_t (*create)(Context& engine, const char* name, uint16_t flags, int32_t size) = nullptr;
    int32_t (*close)(Context& engine, int16_t file) = nullptr;
    int32_t (*seek)(Context& engine, int16_t file, int32_t offset, uint16_t origin) = nullptr;
    int32_t (*read)(Context& engine, int16_t file, void* buffer, uint16_t length) = nullptr;
    int32_t (*write)(Context& engine, int16_t file, const void* data, uint16_t length) = nullptr;
    int32_t (*eighth)(Context& engine, int32_t word) = nullptr;
};
constexpr int16_t kFileNotFound = 53;

// ---------------------------------------------------------------------------
// What a callback sees of the engine while a compile runs.
class CallContext {
public:
    explicit CallContext(Context& engine) : m_engine(&engine) {}
    // The engine context of the call; 0.
    int16_t GetEngine(Context** out) const;
    // Marks the call being checked as failed (value 1) or not (0); 0.
    int16_t MarkFailed(int16_t value);
    // The message of the failed call; 0.
    int16_t SetMessage(const char* text);

    bool Failed() const { return m_failed; }
    const std::string& Message() const { return m_message; }
    void Reset() {
        m_failed = false;
        m_message.clear();
    }

private:
    Context* m_engine;
    bool m_failed = false;
    std::string m_message;
};

// A procedure of the last compile, in source order.
struct ProcedureInfo {
    std::string name;
    bool isFunction = false;
    int32_t line = 0;  // 1-based line of its header
};

// ---------------------------------------------------------------------------
// One engine context.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Creates a context; 0 on success. The owner window is kept only to be
    // answered back; the engine shows nothing.
    static int16_t Open(Context** out, void* ownerWindow);
    static void Close(Context* context);
    // The context whose compile is running on this thread; 0, or 1 when none.
    static int16_t Current(Context** out);

    void* OwnerWindow() const { return m_ownerWindow; }

    // The host's file entries (size = bytes of the host's table: 8 entries).
    int16_t SetFileCallbacks(const FileCallbacks& files, int32_t size);

    // Starts a fresh set of types: forgets every registered type and global
    // object. Mode 1 is the only mode; 0, or 1 for another mode.
    int16_t PrepareTypes(int16_t mode);

    // Registers an object type. Answers its handle; on failure the handle's low
    // 16 bits are 15 and its high 16 bits the reason (1 duplicate name, 2 bad
    // name, 3 unknown parent), or the status is non-zero (a bad member
    // descriptor: 1 + its index).
    uint32_t RegisterType(const char* name, bool hasParent, const uint32_t* parentHandle,
                          uint16_t memberCount, const MemberDescriptor* members, uint16_t* status);
    // Installs the argument checks; 0, or 1 when the table is bad.
    int16_t SetArgumentChecks(int16_t count, const ArgumentCheckEntry* entries);
    // Declares a global object of a registered type for every compile; 0, or
    // 1 when the name or the type is bad. The mode is kept, not interpreted.
    int16_t DeclareGlobalObject(const char* name, uint32_t typeHandle, int16_t mode);
    // Makes a declared global object the default one: the members of its type
    // are reached without naming it. 0, or 1 when no such global exists.
    int16_t SetDefaultObject(const char* name);

    // Associates the host's pointer; 0. While one of its compiles runs (a
    // callback compiling again) the context keeps its host and answers 1:
    // the running compile still reads the host's source and reports to it.
    int16_t SetHost(void* host);
    // 0 and the host's pointer, or 1 when none was associated.
    int16_t GetHost(void** out) const;

    // Compiles the named source read through the file callbacks. moduleName
    // must be null (no module is produced). Answers the number of fatal
    // messages. options and the last two words are accepted as the host passes
    // them ("-ZA -w1", 0, 1).
    int16_t Compile(const char* sourceName, const char* moduleName, ErrorCallback onError,
                    MissingProcedureCallback onMissing, const char* options, int32_t reserved,
                    int32_t mode);
    // The same over a text already in memory.
    int16_t CompileText(std::string_view text, ErrorCallback onError,
                        MissingProcedureCallback onMissing);

    // The procedures defined by the last compile.
    const std::vector<ProcedureInfo>& Procedures() const { return m_procedures; }

    // The number of registered types (for the host's checks).
    size_t TypeCount() const;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    void* m_ownerWindow = nullptr;
    void* m_host = nullptr;
    bool m_hasHost = false;
    int32_t m_compiling = 0;  // compiles running on this context
    Impl* m_impl;
    std::vector<ProcedureInfo> m_procedures;
};

// The reserved words of the dialect (lower case, sorted).
const std::vector<std::string_view>& ReservedWords();
// Whether a name is a reserved word, ignoring case.
bool IsReservedWord(std::string_view name);

}  // namespace krl
