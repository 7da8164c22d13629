// Engine contexts: type registration, global objects, host callbacks and the
// compile entry that reads its source through the host's files.
#include <algorithm>
#include <cstring>

#include "krl/KrlInternal.h"

namespace krl {

namespace {

// One per thread, so compiles on two threads don't see each other's context. CurrentScope sets it
// and Current hands it out.
thread_local Context* tCurrent = nullptr;

// The handle answered with a failing status: it names no type, so that a host
// that used it anyway could not reach another type through it.
constexpr uint32_t kNoTypeHandle = (0xFFFEu << 16) | kObjectLow;

// A source larger than this is refused rather than read without bound.
constexpr size_t kMaxSourceBytes = 64u * 1024u * 1024u;

// Folds ASCII letters only, whatever the locale; other bytes must match exactly. FoldedName
// follows the same rule.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string FoldedName(std::string_view s) {
    std::string folded(s);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return folded;
}

// Applied to type and global names. Member names don't pass through here: .= and _new would fail
// on their first character.
bool IsIdentifier(std::string_view s) {
    if (s.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

// Whether a raw type code is one the engine understands; index is the number
// of registered types (object codes must name one of them).
bool ValidCode(uint32_t code, size_t typeCount, bool allowNone) {
    uint32_t low = code & 0xFFFF;
    if (low == kObjectLow || low == (kObjectLow | 0x100)) {
        uint32_t high = code >> 16;
        // Type numbers count from 1, so a high half of 0 is refused; with 3 types, 1 to 3 and
        // 0xFFFF pass.
        return high == 0xFFFF || (high >= 1 && high <= typeCount);
    }
    if ((code & 0xFF) == 1) return true;  // the member number
    switch (code) {
        case kString:
        case kInteger:
        case kLong:
        case kSingle:
        case kNumeric:
        case kCurrency:
        case kDouble:
        case kVariant:
            return true;
        case kNone:
            return allowNone;
        default:
            return false;
    }
}

// A guard that makes a context the current one while it compiles.
struct CurrentScope {
    Context* saved;
    int32_t& compiling;
    // The previous context is saved because a callback may start a compile of its own; when that
    // ends, the outer one is current again. A count, not a flag, for the same reason: SetHost
    // stays refused until the outermost compile on this context is done.
    CurrentScope(Context* c, int32_t& count) : saved(tCurrent), compiling(count) {
        tCurrent = c;
        ++compiling;
    }
    ~CurrentScope() {
        --compiling;
        tCurrent = saved;
    }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
};

}  // namespace

int16_t CallContext::GetEngine(Context** out) const {
    if (out == nullptr) return 1;
    *out = m_engine;
    return 0;
}

int16_t CallContext::MarkFailed(int16_t value) {
    m_failed = value != 0;
    return 0;
}

int16_t CallContext::SetMessage(const char* text) {
    m_message = text != nullptr ? text : "";
    return 0;
}

Context::Context() : m_impl(new Impl) {}

Context::~Context() {
    // Keeps Current from handing out a deleted context on this thread.
    if (tCurrent == this) tCurrent = nullptr;
    delete m_impl;
}

int16_t Context::Open(Context** out, void* ownerWindow) {
    if (out == nullptr) return 1;
    *out = new Context;
    (*out)->m_ownerWindow = ownerWindow;
    return 0;
}

void Context::Close(Context* context) {
    delete context;
}

int16_t Context::Current(Context** out) {
    if (out == nullptr || tCurrent == nullptr) return 1;
    *out = tCurrent;
    return 0;
}

int16_t Context::SetFileCallbacks(const FileCallbacks& files, int32_t size) {
    // Eight entries of four bytes make 32; a larger size is accepted. The table is copied, so the
    // host's own need not outlive the call.
    if (size < 32) return 1;
    m_impl->files = files;
    m_impl->hasFiles = true;
    return 0;
}

int16_t Context::PrepareTypes(int16_t mode) {
    // Globals refer to types by index and the default object to globals by index, so all go
    // together. A handle carries only a type's number: one kept from before names whatever type
    // takes that number next. File callbacks, host and argument checks stay.
    m_impl->types.clear();
    m_impl->foldedTypeNames.clear();
    m_impl->globals.clear();
    m_impl->defaultObject = -1;
    return mode == 1 ? 0 : 1;
}

size_t Context::TypeCount() const {
    return m_impl->types.size();
}

uint32_t Context::RegisterType(const char* name, bool hasParent, const uint32_t* parentHandle,
                               uint16_t memberCount, const MemberDescriptor* members,
                               uint16_t* status) {
    // The reason sits in the high half: a duplicate name gives 0x0001000F. The low half isn't
    // kObjectLow, so such a handle is refused as a parent and for a global.
    auto fail = [](uint32_t reason) { return (reason << 16) | kFailedHandleLow; };
    if (status != nullptr) *status = 0;
    if (name == nullptr || !IsIdentifier(name)) return fail(2);
    if (IsReservedWord(name)) return fail(2);
    std::string folded = FoldedName(name);
    if (m_impl->foldedTypeNames.count(folded) != 0) return fail(1);
    int parent = -1;
    if (hasParent) {
        if (parentHandle == nullptr) return fail(3);
        uint32_t h = *parentHandle;
        uint32_t index = h >> 16;
        // Only a type registered earlier can be a parent, which rules out cycles and lets the
        // checker climb parents until -1. Handle 0x00022008 gives index 2, stored as parent 1.
        if ((h & 0xFFFF) != kObjectLow || index < 1 || index > m_impl->types.size()) return fail(3);
        parent = static_cast<int>(index - 1);
    }
    if (memberCount > 0 && members == nullptr) {
        if (status != nullptr) *status = 1;
        return kNoTypeHandle;
    }
    TypeDef def;
    def.name = name;
    def.parent = parent;
    // The new type may name itself in its members: count it in.
    size_t typeCount = m_impl->types.size() + 1;
    for (uint16_t i = 0; i < memberCount; ++i) {
        const MemberDescriptor& m = members[i];
        // The order matters: a null name is caught before strlen sees it. An empty name passes.
        bool ok = m.name != nullptr && (m.argCount == 0 || m.argTypes != nullptr) &&
                  (m.kind == kMethod || m.kind == kGet || m.kind == kPut || m.kind == kPutObject) &&
                  ValidCode(m.returnType, typeCount, true) && std::strlen(m.name) <= 255;
        MemberDef md;
        if (ok) {
            md.name = m.name;
            md.kind = m.kind;
            md.number = m.number;
            md.returnType = m.returnType;
            for (uint16_t a = 0; a < m.argCount && ok; ++a) {
                uint32_t code = m.argTypes[a];
                // The value of a put carries its type plus the put offset.
                if ((m.kind == kPut || m.kind == kPutObject) && a == 1) {
                    // An Integer value comes in as 0x980 and is stored as 0x80, which is kInteger.
                    // LoadTypes relies on the offset being gone.
                    if (code < kPutValueOffset) {
                        ok = false;
                        break;
                    }
                    code -= kPutValueOffset;
                }
                ok = ValidCode(code, typeCount, false);
                md.args.push_back(code);
            }
            // A put needs its member number and its value.
            if ((m.kind == kPut || m.kind == kPutObject) && m.argCount != 2) ok = false;
        }
        if (!ok) {
            // Counts from 1 because 0 means success: a bad third member gives 3.
            if (status != nullptr) *status = static_cast<uint16_t>(1 + i);
            return kNoTypeHandle;
        }
        def.members.push_back(std::move(md));
    }
    // Reached only when every member passed, so a refused type leaves the set as it was.
    m_impl->types.push_back(std::move(def));
    m_impl->foldedTypeNames.insert(std::move(folded));
    return HandleOfType(m_impl->types.size() - 1);
}

int16_t Context::SetArgumentChecks(int16_t count, const ArgumentCheckEntry* entries) {
    // A bad table leaves the installed checks alone; a good one replaces them, and a count of 0
    // removes them. Entries without a function are dropped.
    if (count < 0 || (count > 0 && entries == nullptr)) return 1;
    m_impl->checks.clear();
    for (int16_t i = 0; i < count; ++i)
        if (entries[i].check != nullptr) m_impl->checks.push_back(entries[i]);
    return 0;
}

int16_t Context::DeclareGlobalObject(const char* name, uint32_t typeHandle, int16_t mode) {
    if (name == nullptr || !IsIdentifier(name) || IsReservedWord(name)) return 1;
    uint32_t index = typeHandle >> 16;
    if ((typeHandle & 0xFFFF) != kObjectLow || index < 1 || index > m_impl->types.size()) return 1;
    for (const GlobalObjectDef& g : m_impl->globals)
        if (EqualNoCase(g.name, name)) return 1;
    m_impl->globals.push_back({name, static_cast<int>(index - 1), mode});
    return 0;
}

int16_t Context::SetDefaultObject(const char* name) {
    if (name == nullptr) return 1;
    for (size_t i = 0; i < m_impl->globals.size(); ++i) {
        if (EqualNoCase(m_impl->globals[i].name, name)) {
            m_impl->defaultObject = static_cast<int>(i);
            return 0;
        }
    }
    return 1;
}

int16_t Context::SetHost(void* host) {
    if (m_compiling > 0) return 1;
    m_host = host;
    // Kept apart from the pointer, so that a null host still counts as associated in GetHost.
    m_hasHost = true;
    return 0;
}

int16_t Context::GetHost(void** out) const {
    if (out == nullptr || !m_hasHost) return 1;
    *out = m_host;
    return 0;
}

namespace {

int16_t Report(Context& context, const CompileResult& result, ErrorCallback onError,
               MissingProcedureCallback onMissing) {
    int16_t fatal = 0;
    CallContext call(context);
    for (const Message& m : result.messages) {
        // Warnings are reported but not counted. The count stops at 32767 instead of wrapping to a
        // negative answer.
        if (m.kind == kKindFatal && fatal < INT16_MAX) ++fatal;
        if (onError != nullptr) {
            // The callback takes a 16-bit line: 40000 is reported as 32767, a negative line as 0.
            // The column is passed unchanged.
            int16_t line = static_cast<int16_t>(std::clamp<int32_t>(m.line, 0, INT16_MAX));
            onError(call, m.kind, m.code, line, m.column, m.text.c_str());
        }
    }
    if (onMissing != nullptr)
        for (const std::string& name : result.missing) onMissing(call, name.c_str());
    return fatal;
}

}  // namespace

int16_t Context::CompileText(std::string_view text, ErrorCallback onError,
                             MissingProcedureCallback onMissing) {
    // Declared first and so destroyed last: Report still runs inside it, and the callbacks find
    // this context through Current.
    CurrentScope scope(this, m_compiling);
    CompileResult result;
    CallContext call(*this);
    CompileSource(*this, text, call, result);
    // Stored before Report, so the callbacks already see this compile's procedures. A callback
    // that compiles on this context replaces them, while result is local and keeps its messages.
    m_procedures = std::move(result.procedures);
    return Report(*this, result, onError, onMissing);
}

int16_t Context::Compile(const char* sourceName, const char* moduleName, ErrorCallback onError,
                         MissingProcedureCallback onMissing, const char* options, int32_t reserved,
                         int32_t mode) {
    CurrentScope scope(this, m_compiling);
    CompileResult result;
    // Emptied up front, so a source that can't be read leaves no procedures from an earlier
    // compile.
    m_procedures.clear();
    auto sourceFailure = [&](const std::string& text) {
        result.messages.push_back({kKindFatal, kCodeSource, 0, 0, text});
        return Report(*this, result, onError, onMissing);
    };
    std::string name = sourceName != nullptr ? sourceName : "";
    const FileCallbacks& f = m_impl->files;
    if (!m_impl->hasFiles || f.find == nullptr || f.open == nullptr || f.read == nullptr ||
        f.close == nullptr)
        return sourceFailure("No file access to read the source " + name);
    if (name.empty()) return sourceFailure("No source file named");
    // The module name is not used: this engine writes no module.
    (void)moduleName;
    (void)options;
    (void)reserved;
    (void)mode;

    char found[260] = {};
    // Called for its answer alone; open gets the name the host passed, not the one found.
    if (f.find(*this, name.c_str(), found, sizeof found) != 0)
        return sourceFailure("Cannot find the source file " + name);
    int16_t fh = f.open(*this, name.c_str(), 0);
    if (fh < 0) return sourceFailure("Cannot open the source file " + name);
    std::string text;
    char buffer[16384];
    bool tooLarge = false, readFailed = false;
    for (;;) {
        int32_t n = f.read(*this, fh, buffer, static_cast<uint16_t>(sizeof buffer));
        if (n < 0) {
            readFailed = true;
            break;
        }
        if (n == 0) break;
        // A larger count would make append read past the buffer.
        if (n > static_cast<int32_t>(sizeof buffer)) n = sizeof buffer;
        // Tested before appending, so text holds at most 64 MiB: 4096 full reads fit, and the next
        // one with data stops the loop.
        if (text.size() + static_cast<size_t>(n) > kMaxSourceBytes) {
            tooLarge = true;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    // Each way out of the loop leads here, so the file is closed before a failure is reported.
    f.close(*this, fh);
    if (readFailed) return sourceFailure("Cannot read the source file " + name);
    if (tooLarge) return sourceFailure("The source file " + name + " is too large");

    CallContext call(*this);
    CompileSource(*this, text, call, result);
    m_procedures = std::move(result.procedures);
    return Report(*this, result, onError, onMissing);
}

}  // namespace krl
