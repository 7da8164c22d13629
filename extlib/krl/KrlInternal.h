/*
 * Fixes the numbering of the dialect's words and the shape of the data that passes between
 * registration, tokenizing and compiling. Context::Impl gathers the registered types, global
 * objects, argument checks and file callbacks, and CompileSource works through a text against the
 * types and globals. Its outcome goes into a CompileResult that the caller supplies, with problems
 * recorded as Message values rather than returned. Word values double as name ids in the
 * tokenizer, so the word list, Word and WordText have to agree on one order.
 */
#pragma once
// Inner parts of the engine shared by its source files: the word list, the
// registered types and the compiler entry.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "krl/Krl.h"

namespace krl {

// The reserved words, sorted; their positions are the word numbers below.
#define KRL_RESERVED_WORDS \
    X(abs)                 \
    X(access)              \
    X(additem)             \
    X(alias)               \
    X(and)                 \
    X(any)                 \
    X(appactivate)         \
    X(appactive)           \
    X(append)              \
    X(as)                  \
    X(assert)              \
    X(atn)                 \
    X(base)                \
    X(basiclib)            \
    X(begin)               \
    X(binary)              \
    X(button)              \
    X(buttongroup)         \
    X(byref)               \
    X(byval)               \
    X(call)                \
    X(cancelbutton)        \
    X(caption)             \
    X(case)                \
    X(ccur)                \
    X(cdbl)                \
    X(checkbox)            \
    X(cint)                \
    X(circle)              \
    X(clear)               \
    X(clng)                \
    X(close)               \
    X(cls)                 \
    X(combobox)            \
    X(compare)             \
    X(const)               \
    X(control)             \
    X(cos)                 \
    X(crtemit)             \
    X(csng)                \
    X(cstr)                \
    X(currency)            \
    X(cvar)                \
    X(cvdate)              \
    X(date)                \
    X(declare)             \
    X(defcur)              \
    X(defdbl)              \
    X(defint)              \
    X(deflng)              \
    X(defsng)              \
    X(defstr)              \
    X(defvar)              \
    X(dialog)              \
    X(dim)                 \
    X(do)                  \
    X(doevents)            \
    X(double)              \
    X(drag)                \
    X(dropcombobox)        \
    X(droplistbox)         \
    X(else)                \
    X(elseif)              \
    X(emit)                \
    X(end)                 \
    X(enddoc)              \
    X(eqv)                 \
    X(erase)               \
    X(err)                 \
    X(error)               \
    X(exit)                \
    X(exp)                 \
    X(explicit)            \
    X(fix)                 \
    X(fn)                  \
    X(for)                 \
    X(form)                \
    X(function)            \
    X(get)                 \
    X(getcurvalues)        \
    X(getdata)             \
    X(getformat)           \
    X(gettext)             \
    X(global)              \
    X(gosub)               \
    X(goto)                \
    X(groupbox)            \
    X(hex)                 \
    X(hide)                \
    X(if)                  \
    X(imp)                 \
    X(input)               \
    X(instr)               \
    X(int)                 \
    X(integer)             \
    X(is)                  \
    X(lbound)              \
    X(len)                 \
    X(let)                 \
    X(lib)                 \
    X(like)                \
    X(line)                \
    X(linkexecute)         \
    X(linkpoke)            \
    X(linkrequest)         \
    X(linksend)            \
    X(listbox)             \
    X(lng)                 \
    X(loadpicture)         \
    X(local)               \
    X(lock)                \
    X(log)                 \
    X(long)                \
    X(loop)                \
    X(lset)                \
    X(mid)                 \
    X(minute)              \
    X(mod)                 \
    X(month)               \
    X(move)                \
    X(name)                \
    X(new)                 \
    X(newpage)             \
    X(next)                \
    X(noecho)              \
    X(not )                \
    X(nothing)             \
    X(null)                \
    X(oct)                 \
    X(okbutton)            \
    X(on)                  \
    X(open)                \
    X(option)              \
    X(optional)            \
    X(optionbutton)        \
    X(optiongroup)         \
    X(or)                  \
    X(output)              \
    X(paramarray)          \
    X(picture)             \
    X(point)               \
    X(preserve)            \
    X(print)               \
    X(printform)           \
    X(private)             \
    X(pset)                \
    X(pushbutton)          \
    X(put)                 \
    X(qbcolor)             \
    X(random)              \
    X(read)                \
    X(redim)               \
    X(refresh)             \
    X(removeitem)          \
    X(resume)              \
    X(return )             \
    X(rgb)                 \
    X(rset)                \
    X(savepicture)         \
    X(scale)               \
    X(second)              \
    X(seek)                \
    X(select)              \
    X(set)                 \
    X(setdata)             \
    X(setfocus)            \
    X(settext)             \
    X(shared)              \
    X(show)                \
    X(sin)                 \
    X(single)              \
    X(sng)                 \
    X(spc)                 \
    X(sqr)                 \
    X(static)              \
    X(staticcombobox)      \
    X(step)                \
    X(stop)                \
    X(str)                 \
    X(strcomp)             \
    X(string)              \
    X(sub)                 \
    X(tab)                 \
    X(tan)                 \
    X(text)                \
    X(textbox)             \
    X(textheight)          \
    X(textwidth)           \
    X(then)                \
    X(time)                \
    X(timeserial)          \
    X(timevalue)           \
    X(to)                  \
    X(type)                \
    X(typeof)              \
    X(ubound)              \
    X(unlock)              \
    X(until)               \
    X(using)               \
    X(variant)             \
    X(weekday)             \
    X(wend)                \
    X(while)               \
    X(width)               \
    X(with)                \
    X(write)               \
    X(xor)                 \
    X(year)
// Expanding the list here gives abs 0, access 1 and so on, with no number typed by hand. NameTable
// interns the words in this same order and relies on each one getting its own value as id, so a
// word listed twice would leave the ids of the words after it one short.
enum Word : uint32_t {
// The paste works on the bare token, so the blank inside X(not ) and X(return ) has no effect and
// the results are kw_not and kw_return.
#define X(w) kw_##w,
    KRL_RESERVED_WORDS
#undef X
        kReservedWordCount,
    // Words the parser knows that are not reserved.
    kw_rem = kReservedWordCount,
    // kw_rem takes the value of kReservedWordCount itself, leaving no gap, so these two follow at
    // plus 1 and plus 2. The test id < kReservedWordCount therefore tells a reserved word from
    // these and from names met in a text.
    kw_true,
    kw_false,
    // Once a NameTable is built, new names from a text get ids from this value upward.
    kWordCount
};

// The text of word n (lower case).
std::string_view WordText(uint32_t n);

// A member as the engine keeps it.
struct MemberDef {
    std::string name;
    uint32_t kind = kMethod;
    std::vector<uint32_t> args;  // raw type codes as registered
    uint32_t returnType = kNone;
    uint16_t number = 0;
};

// A type is known by its index, which HandleOfType turns into a handle, so removing or reordering
// entries would change what handles already given out refer to.
struct TypeDef {
    std::string name;
    // -1 lies outside the range of vector indexes, which keeps 0 free for the first type.
    int parent = -1;
    std::vector<MemberDef> members;
};

struct GlobalObjectDef {
    std::string name;
    // -1 until a type is assigned; test for it before using the value as an index.
    int type = -1;
    int16_t mode = 0;
};

// Defined apart from Context itself, so these containers can change without touching the class
// declaration. Adding to a vector may move its elements: across a registration hold an index, not
// a reference or pointer.
struct Context::Impl {
    // An entry added here needs its lower-case name put in foldedTypeNames as well, or a later
    // clash with it would go unnoticed.
    std::vector<TypeDef> types;
    // The types' names in lower case (ASCII letters folded, as names
    // compare), so that a context of thousands of types finds a clash
    // without comparing each new name with every one before it.
    std::unordered_set<std::string> foldedTypeNames;
    std::vector<GlobalObjectDef> globals;
    // -1 while no default is set; 0 is a usable value.
    int defaultObject = -1;
    std::vector<ArgumentCheckEntry> checks;
    FileCallbacks files;
    // Starts false while files is merely default-constructed, so test this before relying on the
    // callbacks.
    bool hasFiles = false;
};

// Type handle of type index i, and back (-1 when the code names no type).
inline uint32_t HandleOfType(size_t index) {
    // The index goes into the upper 16 bits, raised by one so that the first type does not leave
    // them empty: index 0 gives 0x10000 and index 2 gives 0x30000, each combined with kObjectLow.
    // Indexes up to 65534 fit; at 65535 the raised value would be shifted out of the 32 bits
    // entirely.
    return (static_cast<uint32_t>(index + 1) << 16) | kObjectLow;
}

// One message of a compile.
struct Message {
    // Lex fills a Message by position, in braces. kind and code share a type, as do line and
    // column, so swapping either pair would still compile and silently mix up the values.
    int16_t kind;
    int16_t code;
    int32_t line;
    // As set by Lex, counted from 1 in bytes from the start of the line, so a tab counts as one.
    int32_t column;
    std::string text;
};

struct CompileResult {
    std::vector<Message> messages;     // in line order
    std::vector<std::string> missing;  // procedures to report as missing
    std::vector<ProcedureInfo> procedures;
};

// Compiles a text against the context's types and globals. The argument
// checks are called with the given call context while the text is checked.
void CompileSource(Context& context, std::string_view text, CallContext& call,
                   CompileResult& result);

}  // namespace krl
