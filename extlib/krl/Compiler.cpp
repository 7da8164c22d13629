// The checker: a recursive-descent parser over the token array that checks
// names, types, members and calls as it goes. Two passes: the first declares
// everything at module level (so that procedures may be called before their
// definition), the second checks the procedure bodies.
#include <algorithm>
#include <cstring>

#include "krl/Lexer.h"

namespace krl {

namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kMaxMessages = 200;

enum class K : uint8_t {
    Error,  // a value whose fault was already reported; accepted everywhere
    Variant,
    Integer,
    Long,
    Single,
    Double,
    Currency,
    Numeric,
    String,
    None,  // no value: the result of a Sub
    Object,
    AnyObject,
    Nothing,
    User,
};

struct Ty {
    K k = K::Variant;
    int32_t idx = -1;  // registered type (Object) or user type (User)
};

inline Ty T(K k, int32_t idx = -1) {
    return Ty{k, idx};
}

inline bool IsNumeric(K k) {
    return k == K::Integer || k == K::Long || k == K::Single || k == K::Double ||
           k == K::Currency || k == K::Numeric;
}
inline bool IsObjectish(K k) {
    return k == K::Object || k == K::AnyObject || k == K::Nothing;
}

// A registered member as the checker uses it.
struct Member {
    uint32_t name;
    uint32_t kind;
    std::vector<Ty> args;  // the arguments the script passes (member numbers left out)
    Ty ret;
    int owner;  // declaring type
    int def;    // index in the type's member list
    bool isPut;
};

struct RType {
    uint32_t name;
    int parent;
    std::vector<std::pair<uint32_t, uint32_t>> byName;  // (name id, member index), sorted
    bool creatable;
};

struct Param {
    uint32_t name;
    Ty type;
    bool isArray = false;
    bool optional = false;
    bool paramArray = false;
};

struct Proc {
    uint32_t name = 0;
    uint32_t nameTok = 0;
    bool isFunction = false;
    Ty ret = T(K::None);
    std::vector<Param> params;
    bool defined = false;
    bool external = false;
    bool missingReported = false;
    uint32_t line = 0;
};

enum class SymKind : uint8_t { Variable, Constant, Procedure, UserType };

struct ModSym {
    SymKind kind;
    Ty type;
    bool isArray = false;
    bool readOnly = false;  // a host object: not to be assigned
    int proc = -1;
};

struct Local {
    Ty type;
    bool isArray = false;
    bool isConst = false;
};

struct UserType {
    uint32_t name;
    std::vector<std::pair<uint32_t, Local>> fields;
};

struct Body {
    size_t begin, end;
    int proc;
};

// A value in an expression.
struct Val {
    Ty t;
    bool strLit = false;
    uint32_t tok = 0;
};

// What a name or a member chain designates, before it is read, called or assigned.
struct Ref {
    enum Kind : uint8_t { RValue, Var, Member, Proc, Missing, Builtin, Field } kind = RValue;
    Ty type;               // value type (RValue, Var, Field); receiver type (Member)
    bool isArray = false;  // an unindexed array variable
    bool assignable = false;
    bool isConst = false;
    bool qualified = false;  // a member reached through a named object
    bool called = false;     // a call whose arguments were applied
    uint32_t name = 0;       // member, procedure or builtin name id
    int proc = -1;
    uint32_t tok = 0;
};

struct Arg {
    Val v;
    bool omitted = false;
};

struct Builtin {
    uint32_t word;
    uint8_t minArgs, maxArgs;
    K ret;
};

const Builtin kBuiltins[] = {
    {kw_abs, 1, 1, K::Double},        {kw_atn, 1, 1, K::Double},
    {kw_cos, 1, 1, K::Double},        {kw_sin, 1, 1, K::Double},
    {kw_tan, 1, 1, K::Double},        {kw_exp, 1, 1, K::Double},
    {kw_log, 1, 1, K::Double},        {kw_sqr, 1, 1, K::Double},
    {kw_int, 1, 1, K::Double},        {kw_fix, 1, 1, K::Double},
    {kw_cint, 1, 1, K::Integer},      {kw_clng, 1, 1, K::Long},
    {kw_csng, 1, 1, K::Single},       {kw_cdbl, 1, 1, K::Double},
    {kw_ccur, 1, 1, K::Currency},     {kw_cstr, 1, 1, K::String},
    {kw_cvar, 1, 1, K::Variant},      {kw_cvdate, 1, 1, K::Double},
    {kw_len, 1, 1, K::Long},          {kw_mid, 2, 3, K::String},
    {kw_instr, 2, 4, K::Long},        {kw_str, 1, 1, K::String},
    {kw_strcomp, 2, 3, K::Integer},   {kw_hex, 1, 1, K::String},
    {kw_oct, 1, 1, K::String},        {kw_lbound, 1, 2, K::Long},
    {kw_ubound, 1, 2, K::Long},       {kw_date, 0, 0, K::Double},
    {kw_time, 0, 0, K::Double},       {kw_minute, 1, 1, K::Integer},
    {kw_second, 1, 1, K::Integer},    {kw_month, 1, 1, K::Integer},
    {kw_year, 1, 1, K::Integer},      {kw_weekday, 1, 2, K::Integer},
    {kw_timeserial, 3, 3, K::Double}, {kw_timevalue, 1, 1, K::Double},
    {kw_rgb, 3, 3, K::Long},          {kw_qbcolor, 1, 1, K::Long},
    {kw_err, 0, 0, K::Long},          {kw_error, 0, 1, K::String},
    {kw_doevents, 0, 0, K::Integer},  {kw_string, 2, 2, K::String},
};

const Builtin* FindBuiltin(uint32_t word) {
    for (const Builtin& b : kBuiltins)
        if (b.word == word) return &b;
    return nullptr;
}

enum class Term : uint8_t {
    None,  // no terminator: a statement
    BodyEnd,
    Else,
    ElseIf,
    Case,
    Loop,
    Next,
    Wend,
    EndIf,
    EndSelect,
    EndWith,
    EndOther,
};

class Checker {
public:
    Checker(Context& context, std::string_view text, CallContext& call, CompileResult& out)
        : m_impl(context.impl()), m_src(text), m_call(call), m_out(out) {}

    void Run();

private:
    // ---- set-up
    void LoadTypes();
    Ty DecodeArg(uint32_t code, int owner) const;
    Ty DecodeReturn(uint32_t code, int owner) const;

    // ---- tokens
    const Token& Cur() const { return m_p < m_end ? m_toks[m_p] : m_toks.back(); }
    const Token& Peek(size_t k) const { return m_p + k < m_end ? m_toks[m_p + k] : m_toks.back(); }
    bool IsWord(const Token& t, uint32_t w) const { return t.kind == tName && t.name == w; }
    bool IsOp(const Token& t, uint16_t op) const { return t.kind == tOp && t.op == op; }
    bool AtWord(uint32_t w) const { return IsWord(Cur(), w); }
    bool AtOp(uint16_t op) const { return IsOp(Cur(), op); }
    bool AtStatementEnd() const {
        const Token& t = Cur();
        return t.kind == tEol || t.kind == tEnd || IsOp(t, opColon) ||
               (m_inlineIf > 0 && IsWord(t, kw_else));
    }
    void SkipLine() {
        while (m_p < m_end && m_toks[m_p].kind != tEol) ++m_p;
    }
    std::string_view Text(const Token& t) const { return m_src.substr(t.pos, t.len); }
    std::string NameText(uint32_t id) const { return std::string(m_names.Text(id)); }
    std::string StringValue(const Token& t) const;

    // ---- messages
    void Error(int16_t code, const Token& at, std::string text);
    void Error(int16_t code, uint32_t tokIndex, std::string text) {
        Error(code, m_toks[std::min<size_t>(tokIndex, m_toks.size() - 1)], std::move(text));
    }
    bool Expect(uint16_t op, const char* what);
    bool ExpectWord(uint32_t w);
    void EndStatement();

    // ---- types
    std::string TypeName(Ty t) const;
    bool ParseTypeName(Ty& out, bool allowAny);
    Ty TypeOfSuffix(char c) const;
    bool Compatible(Ty from, Ty to) const;
    bool Related(int a, int b) const;
    bool IsAncestor(int ancestor, int type) const;
    void CheckAssign(Ty from, Ty to, uint32_t tok);
    void CheckCondition(const Val& v);
    void CheckBooleanOperand(const Val& v);

    // ---- symbols
    bool CheckNewName(const Token& t);
    bool DeclareModule(const Token& nameTok, ModSym sym);
    bool DeclareLocal(const Token& nameTok, Local l);
    int LocalOf(uint32_t name) const {
        return name < m_localIndex.size() ? m_localIndex[name] : -1;
    }
    int ModOf(uint32_t name) const { return name < m_modIndex.size() ? m_modIndex[name] : -1; }
    void ClearLocals();
    void FindMembers(int type, uint32_t name, std::vector<const Member*>& out) const;
    const Member* FindProperty(int type, uint32_t name, bool put) const;
    bool HasMember(int type, uint32_t name) const;
    void NoteMissing(uint32_t name, int proc);

    // ---- module level
    void ParseModule();
    void ParseModuleDim(bool isGlobal);
    void ParseDeclList(bool module, bool isStatic);
    void ParseConst(bool module);
    void ParseDeclare();
    void ParseType();
    bool ParseParams(std::vector<Param>& params, bool external);
    void ParseProcedure();
    size_t FindBodyEnd(size_t from, bool isFunction, uint32_t headerTok);

    // ---- bodies
    void CheckBody(const Body& b);
    Term ParseBlock();
    Term TermAt() const;
    enum class Block : uint8_t { If, Select, For, Do, While, With };
    bool Accepts(Term t) const;
    void ReportStray(Term t);
    struct BlockScope {
        Checker& c;
        BlockScope(Checker& checker, Block b) : c(checker) { c.m_blocks.push_back(b); }
        ~BlockScope() { c.m_blocks.pop_back(); }
    };
    void ParseStatement();
    void ParseInline();
    void ParseIf();
    void ParseSelect();
    void ParseFor();
    void ParseDo();
    void ParseWhile();
    void ParseWith();
    void ParseExit();
    void ParseSimpleStatement(bool afterCall, bool isSet);
    void ParseAssignment(const Ref& target, bool isSet);
    void ParseOnError();
    void ParsePrint();
    void ReportBlock(const char* text, uint32_t tok) { Error(kCodeBlock, tok, text); }

    // ---- expressions
    Val ParseExpr();
    Val ParseLevel(int level);
    Val ParseOperand();
    Val Binary(int level, const Token& op, const Val& a, const Val& b);
    bool ParsePrimary(Ref& r);
    Ref ResolveName(uint32_t tokIndex);
    Ref MakeMember(Ty receiver, uint32_t nameTok, bool qualified);
    void ParseTail(Ref& r, bool statement);
    Val Value(Ref& r);
    Ty CallRef(Ref& r, std::vector<Arg>& args, bool statement);
    Ty CallMember(Ref& r, std::vector<Arg>& args, bool statement);
    void RunArgumentChecks(const Ref& r, const Member& m, const std::vector<Arg>& args);
    bool ParseParenArgs(std::vector<Arg>& args);
    void ParseBareArgs(std::vector<Arg>& args);
    bool Callable(const Ref& r) const {
        return !r.called && (r.kind == Ref::Proc || r.kind == Ref::Member ||
                             r.kind == Ref::Builtin || r.kind == Ref::Missing);
    }
    bool Bailing() const { return m_bail || m_abort; }

    Context::Impl& m_impl;
    std::string_view m_src;
    CallContext& m_call;
    CompileResult& m_out;

    NameTable m_names;
    LexResult m_lex;
    std::vector<Token> m_toks;
    size_t m_p = 0;
    size_t m_end = 0;

    std::vector<RType> m_types;
    std::vector<Member> m_members;
    std::vector<uint32_t> m_typeByName;  // name id -> registered type + 1
    int m_defaultType = -1;
    uint32_t m_assignOp = 0, m_eqOp = 0, m_newMember = 0;

    std::vector<int32_t> m_modIndex;
    std::vector<ModSym> m_mod;
    std::vector<Proc> m_procs;
    std::vector<UserType> m_userTypes;
    std::vector<Body> m_bodies;

    std::vector<int32_t> m_localIndex;
    std::vector<Local> m_locals;
    std::vector<uint32_t> m_localNames;
    std::vector<std::pair<uint32_t, uint32_t>> m_labels;  // (name, token)
    std::vector<std::pair<uint32_t, uint32_t>> m_gotos;   // (name, token)
    std::vector<uint8_t> m_missingSeen;
    std::vector<uint32_t> m_missingIds;  // in the order of m_out.missing
    std::vector<Ty> m_with;
    std::vector<Block> m_blocks;

    int m_curProc = -1;
    int m_depth = 0;
    int m_forDepth = 0, m_doDepth = 0;
    int m_inlineIf = 0;
    bool m_bail = false;   // the current statement is given up
    bool m_abort = false;  // too many messages: the compile is given up
};

// ---------------------------------------------------------------------------

std::string Checker::StringValue(const Token& t) const {
    std::string v;
    std::string_view raw = m_src.substr(t.pos, t.len);
    v.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        v.push_back(raw[i]);
        if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
    }
    return v;
}

void Checker::Error(int16_t code, const Token& at, std::string text) {
    m_bail = true;
    if (m_abort) return;
    if (m_out.messages.size() >= kMaxMessages) {
        m_out.messages.push_back({kKindFatal, kCodeTooManyErrors, static_cast<int32_t>(at.line), 0,
                                  "Too many errors, compile stopped"});
        m_abort = true;
        return;
    }
    uint32_t start = at.line - 1 < m_lex.lineStarts.size() ? m_lex.lineStarts[at.line - 1] : 0;
    int32_t col = at.pos >= start ? static_cast<int32_t>(at.pos - start) + 1 : 0;
    if (at.kind == tString && col > 1) --col;  // the opening quote
    m_out.messages.push_back(
        {kKindFatal, code, static_cast<int32_t>(at.line), col, std::move(text)});
}

bool Checker::Expect(uint16_t op, const char* what) {
    if (AtOp(op)) {
        ++m_p;
        return true;
    }
    if (!m_bail) Error(kCodeSyntax, Cur(), std::string("Expecting '") + what + "'");
    return false;
}

bool Checker::ExpectWord(uint32_t w) {
    if (AtWord(w)) {
        ++m_p;
        return true;
    }
    if (!m_bail) {
        std::string word(WordText(w));
        word[0] = static_cast<char>(word[0] - 32);
        Error(kCodeSyntax, Cur(), "Expecting '" + word + "'");
    }
    return false;
}

void Checker::EndStatement() {
    if (!m_bail && !AtStatementEnd()) Error(kCodeSyntax, Cur(), "Expecting end of statement");
    if (m_bail) {
        SkipLine();
        m_bail = false;
    }
}

// ---------------------------------------------------------------------------
// Types

void Checker::LoadTypes() {
    const auto& defs = m_impl.types;
    m_types.resize(defs.size());
    m_assignOp = m_names.Intern(".=");
    m_eqOp = m_names.Intern(".EQ");
    m_newMember = m_names.Intern("_new");
    for (size_t i = 0; i < defs.size(); ++i) {
        m_types[i].name = m_names.Intern(defs[i].name);
        m_types[i].parent = defs[i].parent;
    }
    for (size_t i = 0; i < defs.size(); ++i) {
        RType& rt = m_types[i];
        const TypeDef& d = defs[i];
        for (size_t j = 0; j < d.members.size(); ++j) {
            const MemberDef& md = d.members[j];
            Member m;
            m.name = m_names.Intern(md.name);
            m.kind = md.kind;
            m.owner = static_cast<int>(i);
            m.def = static_cast<int>(j);
            m.isPut = md.kind == kPut || md.kind == kPutObject;
            m.ret = DecodeReturn(md.returnType, static_cast<int>(i));
            if (m.isPut) {
                m.args.push_back(md.args.size() > 1 ? DecodeArg(md.args[1], m.owner)
                                                    : T(K::Variant));
            } else if (md.kind == kMethod) {
                for (uint32_t code : md.args) {
                    if ((code & 0xFFFF) != kObjectLow && (code & 0xFFFF) != (kObjectLow | 0x100) &&
                        (code & 0xFF) == 1)
                        continue;  // the member number, passed by the host itself
                    m.args.push_back(DecodeArg(code, m.owner));
                }
            }
            rt.byName.push_back({m.name, static_cast<uint32_t>(m_members.size())});
            m_members.push_back(std::move(m));
        }
        std::stable_sort(rt.byName.begin(), rt.byName.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (size_t i = 0; i < m_types.size(); ++i) {
        bool creatable = false;
        for (int t = static_cast<int>(i); t >= 0 && !creatable; t = m_types[t].parent)
            creatable = HasMember(t, m_newMember);
        m_types[i].creatable = creatable;
    }
    m_typeByName.assign(m_names.Size(), 0);
    for (size_t i = 0; i < m_types.size(); ++i)
        m_typeByName[m_types[i].name] = static_cast<uint32_t>(i + 1);
}

Ty Checker::DecodeArg(uint32_t code, int owner) const {
    uint32_t low = code & 0xFFFF;
    if (low == kObjectLow || low == (kObjectLow | 0x100)) {
        uint32_t high = code >> 16;
        if (high == 0xFFFF) return T(K::AnyObject);
        return T(K::Object, static_cast<int32_t>(high - 1));
    }
    switch (code) {
        case kString:
            return T(K::String);
        case kInteger:
            return T(K::Integer);
        case kLong:
            return T(K::Long);
        case kSingle:
            return T(K::Single);
        case kNumeric:
            return T(K::Numeric);
        case kCurrency:
            return T(K::Currency);
        case kDouble:
            return T(K::Double);
        case kNone:
            return T(K::None);
        default:
            return T(K::Variant);
    }
}

Ty Checker::DecodeReturn(uint32_t code, int owner) const {
    uint32_t low = code & 0xFFFF;
    if ((low == kObjectLow || low == (kObjectLow | 0x100)) && (code >> 16) == 0xFFFF)
        return T(K::Object, owner);
    return DecodeArg(code, owner);
}

std::string Checker::TypeName(Ty t) const {
    switch (t.k) {
        case K::Integer:
            return "Integer";
        case K::Long:
            return "Long";
        case K::Single:
            return "Single";
        case K::Double:
            return "Double";
        case K::Currency:
            return "Currency";
        case K::Numeric:
            return "Numeric";
        case K::String:
            return "String";
        case K::None:
            return "NoValue";
        case K::Object:
            return m_impl.types[t.idx].name;
        case K::AnyObject:
            return "Object";
        case K::Nothing:
            return "Nothing";
        case K::User:
            return NameText(m_userTypes[t.idx].name);
        default:
            return "Variant";
    }
}

Ty Checker::TypeOfSuffix(char c) const {
    switch (c) {
        case '%':
            return T(K::Integer);
        case '&':
            return T(K::Long);
        case '!':
            return T(K::Single);
        case '#':
            return T(K::Double);
        case '@':
            return T(K::Currency);
        case '$':
            return T(K::String);
        default:
            return T(K::Variant);
    }
}

bool Checker::ParseTypeName(Ty& out, bool allowAny) {
    const Token& t = Cur();
    if (t.kind != tName) {
        Error(kCodeSyntax, t, "Expecting a type name");
        return false;
    }
    ++m_p;
    switch (t.name) {
        case kw_integer:
            out = T(K::Integer);
            return true;
        case kw_long:
            out = T(K::Long);
            return true;
        case kw_single:
            out = T(K::Single);
            return true;
        case kw_double:
            out = T(K::Double);
            return true;
        case kw_date:
            out = T(K::Double);
            return true;
        case kw_currency:
            out = T(K::Currency);
            return true;
        case kw_string:
            out = T(K::String);
            if (AtOp(opStar)) {  // fixed-length String * n
                ++m_p;
                Val v = ParseOperand();
                if (!IsNumeric(v.t.k) && v.t.k != K::Error)
                    Error(kCodeTypeMismatch, v.tok, "Type mismatch in the String length");
            }
            return true;
        case kw_variant:
            out = T(K::Variant);
            return true;
        case kw_any:
            if (allowAny) {
                out = T(K::Variant);
                return true;
            }
            break;
        default:
            break;
    }
    if (t.name < m_typeByName.size() && m_typeByName[t.name] != 0) {
        out = T(K::Object, static_cast<int32_t>(m_typeByName[t.name] - 1));
        return true;
    }
    int m = ModOf(t.name);
    if (m >= 0 && m_mod[m].kind == SymKind::UserType) {
        out = m_mod[m].type;
        return true;
    }
    Error(kCodeUnknownType, t, "Unknown type " + std::string(Text(t)));
    return false;
}

bool Checker::IsAncestor(int ancestor, int type) const {
    for (int t = type; t >= 0; t = m_types[t].parent)
        if (t == ancestor) return true;
    return false;
}

bool Checker::Related(int a, int b) const {
    return IsAncestor(a, b) || IsAncestor(b, a);
}

bool Checker::Compatible(Ty from, Ty to) const {
    if (from.k == K::Error || to.k == K::Error) return true;
    if (from.k == K::None) return false;
    if (to.k == K::Variant) return true;
    if (from.k == K::Variant) return to.k != K::User;
    if (IsNumeric(to.k)) return IsNumeric(from.k);
    if (to.k == K::String) return from.k == K::String || IsNumeric(from.k);
    if (to.k == K::AnyObject) return IsObjectish(from.k);
    if (to.k == K::Object) {
        if (from.k == K::Nothing || from.k == K::AnyObject) return true;
        return from.k == K::Object && Related(from.idx, to.idx);
    }
    if (to.k == K::User) return from.k == K::User && from.idx == to.idx;
    return false;
}

void Checker::CheckAssign(Ty from, Ty to, uint32_t tok) {
    if (from.k == K::None) {
        Error(kCodeNoValue, tok, "Expression has no value");
        return;
    }
    if (!Compatible(from, to))
        Error(kCodeTypeMismatch, tok,
              "Type mismatch: " + TypeName(from) + " where " + TypeName(to) + " is expected");
}

void Checker::CheckCondition(const Val& v) {
    if (v.t.k == K::Error || v.t.k == K::Variant || IsNumeric(v.t.k)) return;
    Error(kCodeInvalidCondition, v.tok, "Invalid Boolean expression");
}

void Checker::CheckBooleanOperand(const Val& v) {
    if (v.t.k == K::Error || v.t.k == K::Variant || IsNumeric(v.t.k)) return;
    // Both operands of one operator may be reported: keep going.
    Error(kCodeInvalidBooleanOperand, v.tok, "Invalid Boolean operand");
    m_bail = false;
}

// ---------------------------------------------------------------------------
// Symbols

bool Checker::CheckNewName(const Token& t) {
    if (t.kind != tName) {
        Error(kCodeSyntax, t, "Expecting a name");
        return false;
    }
    if (t.name < kReservedWordCount) {
        Error(kCodeReservedWord, t, "'" + std::string(Text(t)) + "' is a reserved word");
        return false;
    }
    return true;
}

bool Checker::DeclareModule(const Token& nameTok, ModSym sym) {
    if (nameTok.name >= m_modIndex.size()) m_modIndex.resize(m_names.Size(), -1);
    if (m_modIndex[nameTok.name] >= 0 ||
        (nameTok.name < m_typeByName.size() && m_typeByName[nameTok.name] != 0 &&
         sym.kind == SymKind::UserType)) {
        Error(kCodeDuplicate, nameTok, "Duplicate definition of " + std::string(Text(nameTok)));
        return false;
    }
    m_modIndex[nameTok.name] = static_cast<int32_t>(m_mod.size());
    m_mod.push_back(sym);
    return true;
}

bool Checker::DeclareLocal(const Token& nameTok, Local l) {
    if (m_localIndex[nameTok.name] >= 0 ||
        (m_curProc >= 0 && m_procs[m_curProc].name == nameTok.name)) {
        Error(kCodeDuplicate, nameTok, "Duplicate definition of " + std::string(Text(nameTok)));
        return false;
    }
    m_localIndex[nameTok.name] = static_cast<int32_t>(m_locals.size());
    m_locals.push_back(l);
    m_localNames.push_back(nameTok.name);
    return true;
}

void Checker::ClearLocals() {
    for (uint32_t n : m_localNames) m_localIndex[n] = -1;
    m_localNames.clear();
    m_locals.clear();
}

void Checker::FindMembers(int type, uint32_t name, std::vector<const Member*>& out) const {
    for (int t = type; t >= 0; t = m_types[t].parent) {
        const auto& v = m_types[t].byName;
        auto it = std::lower_bound(v.begin(), v.end(), std::make_pair(name, 0u),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        for (; it != v.end() && it->first == name; ++it) out.push_back(&m_members[it->second]);
    }
}

bool Checker::HasMember(int type, uint32_t name) const {
    const auto& v = m_types[type].byName;
    auto it = std::lower_bound(v.begin(), v.end(), std::make_pair(name, 0u),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != v.end() && it->first == name;
}

const Member* Checker::FindProperty(int type, uint32_t name, bool put) const {
    std::vector<const Member*> found;
    FindMembers(type, name, found);
    for (const Member* m : found) {
        if (put && m->isPut) return m;
        if (!put && m->kind == kGet) return m;
    }
    return nullptr;
}

void Checker::NoteMissing(uint32_t name, int proc) {
    if (name >= m_missingSeen.size()) m_missingSeen.resize(m_names.Size(), 0);
    if (m_missingSeen[name]) return;
    m_missingSeen[name] = 1;
    m_missingIds.push_back(name);
    m_out.missing.push_back(proc >= 0 ? std::string(Text(m_toks[m_procs[proc].nameTok]))
                                      : NameText(name));
}

// ---------------------------------------------------------------------------
// Module level

void Checker::Run() {
    Lex(m_src, m_names, m_lex, m_out.messages);
    m_toks.swap(m_lex.tokens);
    LoadTypes();
    m_modIndex.assign(m_names.Size(), -1);
    m_localIndex.assign(m_names.Size(), -1);
    m_missingSeen.assign(m_names.Size(), 0);

    // The host's global objects are module variables that scripts must not replace.
    for (const GlobalObjectDef& g : m_impl.globals) {
        uint32_t id = m_names.Intern(g.name);
        if (id >= m_modIndex.size()) {
            m_modIndex.resize(m_names.Size(), -1);
            m_localIndex.resize(m_names.Size(), -1);
            m_missingSeen.resize(m_names.Size(), 0);
            m_typeByName.resize(m_names.Size(), 0);
        }
        if (m_modIndex[id] >= 0) continue;
        ModSym s{SymKind::Variable, T(K::Object, g.type)};
        s.readOnly = true;
        m_modIndex[id] = static_cast<int32_t>(m_mod.size());
        m_mod.push_back(s);
    }
    if (m_impl.defaultObject >= 0 && m_impl.defaultObject < static_cast<int>(m_impl.globals.size()))
        m_defaultType = m_impl.globals[m_impl.defaultObject].type;

    m_end = m_toks.size() - 1;
    m_p = 0;
    ParseModule();
    for (const Body& b : m_bodies) {
        if (m_abort) break;
        CheckBody(b);
    }
    for (const Proc& pr : m_procs)
        if (pr.defined)
            m_out.procedures.push_back({std::string(Text(m_toks[pr.nameTok])), pr.isFunction,
                                        static_cast<int32_t>(pr.line)});
    std::stable_sort(m_out.messages.begin(), m_out.messages.end(),
                     [](const Message& a, const Message& b) { return a.line < b.line; });
}

void Checker::ParseModule() {
    while (!m_abort) {
        while (Cur().kind == tEol || AtOp(opColon)) ++m_p;
        const Token& t = Cur();
        if (t.kind == tEnd) break;
        m_bail = false;
        size_t before = m_p;
        if (t.kind == tName) {
            uint32_t w = t.name;
            bool modifier = w == kw_private || w == kw_static;
            uint32_t next = modifier && Peek(1).kind == tName ? Peek(1).name : 0;
            if (w == kw_sub || w == kw_function ||
                (modifier && (next == kw_sub || next == kw_function))) {
                if (modifier) ++m_p;
                ParseProcedure();
                continue;
            }
            if (w == kw_global && IsWord(Peek(1), kw_const)) {
                m_p += 2;
                ParseConst(true);
            } else if (w == kw_dim || w == kw_global || w == kw_private || w == kw_static) {
                ++m_p;
                ParseDeclList(true, w == kw_static);
            } else if (w == kw_const) {
                ++m_p;
                ParseConst(true);
            } else if (w == kw_declare) {
                ParseDeclare();
            } else if (w == kw_type) {
                ParseType();
            } else if (w == kw_option) {
                SkipLine();
            } else if (w == kw_end && (IsWord(Peek(1), kw_sub) || IsWord(Peek(1), kw_function))) {
                Error(kCodeBlock, t,
                      IsWord(Peek(1), kw_sub) ? "End Sub without Sub"
                                              : "End Function without Function");
            } else {
                Error(kCodeOutsideProcedure, t, "Statement outside of a procedure");
            }
        } else {
            Error(kCodeOutsideProcedure, t, "Statement outside of a procedure");
        }
        EndStatement();
        if (m_p == before) ++m_p;
    }
}

void Checker::ParseDeclList(bool module, bool isStatic) {
    for (;;) {
        const Token& nameTok = Cur();
        if (!CheckNewName(nameTok)) return;
        ++m_p;
        Local l;
        l.type = TypeOfSuffix(nameTok.typeChar);
        if (AtOp(opLParen)) {
            ++m_p;
            l.isArray = true;
            while (!AtOp(opRParen) && !Bailing()) {
                Val a = ParseExpr();
                if (!IsNumeric(a.t.k) && a.t.k != K::Error && a.t.k != K::Variant)
                    Error(kCodeTypeMismatch, a.tok, "Array bound must be numeric");
                if (AtWord(kw_to)) {
                    ++m_p;
                    ParseExpr();
                }
                if (!AtOp(opComma)) break;
                ++m_p;
            }
            if (!Expect(opRParen, ")")) return;
        }
        if (AtWord(kw_as)) {
            ++m_p;
            bool isNew = false;
            if (AtWord(kw_new)) {
                ++m_p;
                isNew = true;
            }
            uint32_t typeTok = static_cast<uint32_t>(m_p);
            if (!ParseTypeName(l.type, false)) return;
            if (isNew && (l.type.k != K::Object || !m_types[l.type.idx].creatable) &&
                l.type.k != K::User) {
                Error(kCodeDeclaration, typeTok,
                      "New cannot create an object of type " + TypeName(l.type));
                return;
            }
        }
        if (module) {
            ModSym s{SymKind::Variable, l.type};
            s.isArray = l.isArray;
            if (!DeclareModule(nameTok, s)) return;
        } else {
            if (!DeclareLocal(nameTok, l)) return;
        }
        (void)isStatic;
        if (!AtOp(opComma)) return;
        ++m_p;
    }
}

void Checker::ParseConst(bool module) {
    for (;;) {
        const Token& nameTok = Cur();
        if (!CheckNewName(nameTok)) return;
        ++m_p;
        Ty declared = TypeOfSuffix(nameTok.typeChar);
        bool typed = nameTok.typeChar != 0;
        if (AtWord(kw_as)) {
            ++m_p;
            if (!ParseTypeName(declared, false)) return;
            typed = true;
        }
        if (!Expect(opEq, "=")) return;
        Val v = ParseExpr();
        if (Bailing()) return;
        if (IsObjectish(v.t.k)) {
            Error(kCodeTypeMismatch, v.tok, "A constant cannot hold an object");
            return;
        }
        Ty type = v.t;
        if (typed) {
            CheckAssign(v.t, declared, v.tok);
            type = declared;
        }
        if (module) {
            ModSym s{SymKind::Constant, type};
            if (!DeclareModule(nameTok, s)) return;
        } else {
            Local l;
            l.type = type;
            l.isConst = true;
            if (!DeclareLocal(nameTok, l)) return;
        }
        if (!AtOp(opComma)) return;
        ++m_p;
    }
}

bool Checker::ParseParams(std::vector<Param>& params, bool external) {
    // The caller stands on "(".
    ++m_p;
    bool seenOptional = false;
    std::vector<uint32_t> names;
    while (!AtOp(opRParen)) {
        Param prm;
        if (AtWord(kw_optional)) {
            ++m_p;
            prm.optional = true;
        }
        if (AtWord(kw_byval) || AtWord(kw_byref)) ++m_p;
        if (AtWord(kw_paramarray)) {
            ++m_p;
            prm.paramArray = true;
        }
        const Token& nameTok = Cur();
        if (!CheckNewName(nameTok)) return false;
        ++m_p;
        prm.name = nameTok.name;
        prm.type = TypeOfSuffix(nameTok.typeChar);
        if (std::find(names.begin(), names.end(), prm.name) != names.end()) {
            Error(kCodeDuplicate, nameTok, "Duplicate definition of " + std::string(Text(nameTok)));
            return false;
        }
        names.push_back(prm.name);
        if (AtOp(opLParen)) {
            ++m_p;
            if (!Expect(opRParen, ")")) return false;
            prm.isArray = true;
        }
        if (AtWord(kw_as)) {
            ++m_p;
            if (!ParseTypeName(prm.type, external)) return false;
        }
        if (AtOp(opEq)) {
            ++m_p;
            Val d = ParseExpr();
            if (Bailing()) return false;
            CheckAssign(d.t, prm.type, d.tok);
            prm.optional = true;
        }
        if (prm.optional)
            seenOptional = true;
        else if (seenOptional && !prm.paramArray) {
            Error(kCodeDeclaration, nameTok, "Optional parameters must come last");
            return false;
        }
        params.push_back(prm);
        if (prm.paramArray && !AtOp(opRParen)) {
            Error(kCodeDeclaration, Cur(), "ParamArray must be the last parameter");
            return false;
        }
        if (AtOp(opComma)) {
            ++m_p;
            continue;
        }
        if (!AtOp(opRParen)) {
            Error(kCodeSyntax, Cur(), "Expecting ',' or ')'");
            return false;
        }
    }
    ++m_p;
    return true;
}

void Checker::ParseDeclare() {
    ++m_p;  // Declare
    bool isFunction = AtWord(kw_function);
    if (!isFunction && !AtWord(kw_sub)) {
        Error(kCodeSyntax, Cur(), "Expecting 'Sub' or 'Function'");
        return;
    }
    ++m_p;
    uint32_t nameIndex = static_cast<uint32_t>(m_p);
    const Token& nameTok = Cur();
    if (!CheckNewName(nameTok)) return;
    ++m_p;
    Proc pr;
    pr.name = nameTok.name;
    pr.nameTok = nameIndex;
    pr.isFunction = isFunction;
    pr.line = nameTok.line;
    pr.ret = isFunction ? TypeOfSuffix(nameTok.typeChar) : T(K::None);
    if (AtWord(kw_lib) || AtWord(kw_basiclib)) {
        ++m_p;
        if (Cur().kind != tString) {
            Error(kCodeSyntax, Cur(), "Expecting the library name");
            return;
        }
        ++m_p;
        pr.external = true;
    }
    if (AtWord(kw_alias)) {
        ++m_p;
        if (Cur().kind != tString && Cur().kind != tNumber) {
            Error(kCodeSyntax, Cur(), "Expecting the alias");
            return;
        }
        ++m_p;
    }
    if (AtOp(opLParen) && !ParseParams(pr.params, pr.external)) return;
    if (isFunction && AtWord(kw_as)) {
        ++m_p;
        if (!ParseTypeName(pr.ret, false)) return;
    }
    int m = ModOf(pr.name);
    if (m >= 0 && m_mod[m].kind == SymKind::Procedure) {
        Proc& old = m_procs[m_mod[m].proc];
        if (old.external || pr.external || old.isFunction != pr.isFunction ||
            old.params.size() != pr.params.size()) {
            Error(kCodeDeclaration, nameTok,
                  "Declaration of " + std::string(Text(nameTok)) + " does not match");
        }
        return;
    }
    ModSym s{SymKind::Procedure, pr.ret};
    s.proc = static_cast<int>(m_procs.size());
    if (DeclareModule(nameTok, s)) m_procs.push_back(std::move(pr));
}

void Checker::ParseType() {
    uint32_t typeTok = static_cast<uint32_t>(m_p);
    ++m_p;
    const Token& nameTok = Cur();
    if (!CheckNewName(nameTok)) return;
    ++m_p;
    UserType ut;
    ut.name = nameTok.name;
    int index = static_cast<int>(m_userTypes.size());
    ModSym s{SymKind::UserType, T(K::User, index)};
    if (!DeclareModule(nameTok, s)) return;
    m_userTypes.push_back(ut);
    EndStatement();
    for (;;) {
        while (Cur().kind == tEol) ++m_p;
        if (m_abort) return;
        if (Cur().kind == tEnd) {
            ReportBlock("Type without End Type", typeTok);
            return;
        }
        if (AtWord(kw_end) && IsWord(Peek(1), kw_type)) {
            m_p += 2;
            return;
        }
        const Token& f = Cur();
        if (!CheckNewName(f)) {
            EndStatement();
            continue;
        }
        ++m_p;
        Local l;
        l.type = TypeOfSuffix(f.typeChar);
        if (AtOp(opLParen)) {
            ++m_p;
            l.isArray = true;
            while (!AtOp(opRParen) && !Bailing()) {
                ParseExpr();
                if (AtWord(kw_to)) {
                    ++m_p;
                    ParseExpr();
                }
                if (!AtOp(opComma)) break;
                ++m_p;
            }
            Expect(opRParen, ")");
        }
        if (!Bailing() && AtWord(kw_as)) {
            ++m_p;
            ParseTypeName(l.type, false);
        }
        if (!Bailing()) {
            auto& fields = m_userTypes[index].fields;
            bool dup = std::any_of(fields.begin(), fields.end(),
                                   [&](const auto& x) { return x.first == f.name; });
            if (dup)
                Error(kCodeDuplicate, f, "Duplicate definition of " + std::string(Text(f)));
            else
                fields.push_back({f.name, l});
        }
        EndStatement();
    }
}

void Checker::ParseProcedure() {
    uint32_t headerTok = static_cast<uint32_t>(m_p);
    bool isFunction = AtWord(kw_function);
    ++m_p;
    uint32_t nameIndex = static_cast<uint32_t>(m_p);
    const Token& nameTok = Cur();
    Proc pr;
    pr.isFunction = isFunction;
    pr.nameTok = nameIndex;
    pr.line = nameTok.line;
    bool ok = CheckNewName(nameTok);
    if (ok) {
        ++m_p;
        pr.name = nameTok.name;
        pr.ret = isFunction ? TypeOfSuffix(nameTok.typeChar) : T(K::None);
        if (AtOp(opLParen)) ok = ParseParams(pr.params, false);
        if (ok && isFunction && AtWord(kw_as)) {
            ++m_p;
            ok = ParseTypeName(pr.ret, false);
        }
    }
    if (ok) {
        int m = ModOf(pr.name);
        if (m >= 0 && m_mod[m].kind == SymKind::Procedure && !m_procs[m_mod[m].proc].defined &&
            !m_procs[m_mod[m].proc].external) {
            Proc& old = m_procs[m_mod[m].proc];
            if (old.isFunction != pr.isFunction || old.params.size() != pr.params.size()) {
                Error(kCodeDeclaration, nameTok,
                      "Definition of " + std::string(Text(nameTok)) +
                          " does not match its declaration");
                ok = false;
            } else {
                int index = m_mod[m].proc;
                pr.defined = true;
                m_procs[index] = std::move(pr);
                m_bodies.push_back({0, 0, index});
            }
        } else {
            pr.defined = true;
            ModSym s{SymKind::Procedure, pr.ret};
            s.proc = static_cast<int>(m_procs.size());
            if (DeclareModule(nameTok, s)) {
                m_bodies.push_back({0, 0, static_cast<int>(m_procs.size())});
                m_procs.push_back(std::move(pr));
            } else {
                ok = false;
            }
        }
    }
    EndStatement();
    size_t begin = m_p;
    size_t end = FindBodyEnd(begin, isFunction, headerTok);
    if (ok) {
        m_bodies.back().begin = begin;
        m_bodies.back().end = end;
    }
    m_p = end;
    // Pass the End line itself.
    if (AtWord(kw_end) && (IsWord(Peek(1), kw_sub) || IsWord(Peek(1), kw_function))) {
        m_p += 2;
        m_bail = false;
        EndStatement();
    }
}

size_t Checker::FindBodyEnd(size_t from, bool isFunction, uint32_t headerTok) {
    bool start = true;
    for (size_t i = from; i < m_toks.size(); ++i) {
        const Token& t = m_toks[i];
        if (t.kind == tEnd) break;
        if (t.kind == tEol || IsOp(t, opColon)) {
            start = true;
            continue;
        }
        if (start && t.kind == tName) {
            const Token& n = m_toks[i + 1];
            if (t.name == kw_end && (IsWord(n, kw_sub) || IsWord(n, kw_function))) {
                if (IsWord(n, kw_function) != isFunction)
                    Error(kCodeBlock, t,
                          isFunction ? "Expecting 'End Function'" : "Expecting 'End Sub'");
                m_bail = false;
                return i;
            }
            bool modifier = t.name == kw_private || t.name == kw_static;
            const Token& k = modifier ? n : t;
            if (k.kind == tName && (k.name == kw_sub || k.name == kw_function)) {
                Error(kCodeBlock, headerTok,
                      isFunction ? "Function without End Function" : "Sub without End Sub");
                m_bail = false;
                return i;
            }
        }
        start = false;
    }
    Error(kCodeBlock, headerTok,
          isFunction ? "Function without End Function" : "Sub without End Sub");
    m_bail = false;
    return m_toks.size() - 1;
}

// ---------------------------------------------------------------------------
// Procedure bodies

void Checker::CheckBody(const Body& b) {
    m_curProc = b.proc;
    const Proc& pr = m_procs[b.proc];
    for (const Param& prm : pr.params) {
        Local l;
        l.type = prm.type;
        l.isArray = prm.isArray || prm.paramArray;
        m_localIndex[prm.name] = static_cast<int32_t>(m_locals.size());
        m_locals.push_back(l);
        m_localNames.push_back(prm.name);
    }
    m_labels.clear();
    m_gotos.clear();
    m_with.clear();
    m_blocks.clear();
    m_forDepth = m_doDepth = m_inlineIf = 0;
    m_depth = 0;
    m_p = b.begin;
    m_end = b.end;
    for (;;) {
        Term t = ParseBlock();
        if (t == Term::BodyEnd || m_abort) break;
        ReportStray(t);
    }
    for (const auto& g : m_gotos) {
        bool found = std::any_of(m_labels.begin(), m_labels.end(),
                                 [&](const auto& l) { return l.first == g.first; });
        if (!found) {
            m_bail = false;
            Error(kCodeLabel, g.second, "Label not defined: " + NameText(g.first));
        }
    }
    m_bail = false;
    ClearLocals();
    m_curProc = -1;
    m_end = m_toks.size() - 1;
}

Term Checker::TermAt() const {
    const Token& t = Cur();
    if (t.kind == tEnd) return Term::BodyEnd;
    if (t.kind != tName) return Term::None;
    switch (t.name) {
        case kw_else:
            return Term::Else;
        case kw_elseif:
            return Term::ElseIf;
        case kw_case:
            return Term::Case;
        case kw_loop:
            return Term::Loop;
        case kw_next:
            return Term::Next;
        case kw_wend:
            return Term::Wend;
        case kw_end: {
            const Token& n = Peek(1);
            if (IsWord(n, kw_if)) return Term::EndIf;
            if (IsWord(n, kw_select)) return Term::EndSelect;
            if (IsWord(n, kw_with)) return Term::EndWith;
            if (IsWord(n, kw_sub) || IsWord(n, kw_function) || IsWord(n, kw_type))
                return Term::EndOther;
            return Term::None;  // "End" alone is a statement
        }
        default:
            return Term::None;
    }
}

bool Checker::Accepts(Term t) const {
    for (Block b : m_blocks) {
        switch (b) {
            case Block::If:
                if (t == Term::Else || t == Term::ElseIf || t == Term::EndIf) return true;
                break;
            case Block::Select:
                if (t == Term::Case || t == Term::EndSelect) return true;
                break;
            case Block::For:
                if (t == Term::Next) return true;
                break;
            case Block::Do:
                if (t == Term::Loop) return true;
                break;
            case Block::While:
                if (t == Term::Wend) return true;
                break;
            case Block::With:
                if (t == Term::EndWith) return true;
                break;
        }
    }
    return false;
}

void Checker::ReportStray(Term t) {
    const char* text = "End without its block";
    switch (t) {
        case Term::Else:
            text = "Else without If";
            break;
        case Term::ElseIf:
            text = "ElseIf without If";
            break;
        case Term::EndIf:
            text = "End If without If";
            break;
        case Term::Case:
            text = "Case without Select Case";
            break;
        case Term::EndSelect:
            text = "End Select without Select Case";
            break;
        case Term::Loop:
            text = "Loop without Do";
            break;
        case Term::Next:
            text = "Next without For";
            break;
        case Term::Wend:
            text = "Wend without While";
            break;
        case Term::EndWith:
            text = "End With without With";
            break;
        default:
            break;
    }
    Error(kCodeBlock, Cur(), text);
    SkipLine();
    m_bail = false;
}

Term Checker::ParseBlock() {
    for (;;) {
        while (Cur().kind == tEol || AtOp(opColon)) ++m_p;
        if (Cur().kind == tEnd || m_abort) return Term::BodyEnd;
        Term t = TermAt();
        if (t != Term::None) {
            // A terminator that no open block takes is reported here, so that
            // the blocks around it stay intact.
            if (Accepts(t)) return t;
            ReportStray(t);
            continue;
        }
        size_t before = m_p;
        m_bail = false;
        ParseStatement();
        EndStatement();
        if (m_p == before) ++m_p;
    }
}

void Checker::ParseStatement() {
    const Token& t = Cur();
    if (t.kind == tName && IsOp(Peek(1), opColon) && t.name >= kReservedWordCount &&
        (m_p == 0 || m_toks[m_p - 1].kind == tEol) && m_inlineIf == 0) {
        uint32_t ln = t.name;
        bool dup = std::any_of(m_labels.begin(), m_labels.end(),
                               [&](const auto& l) { return l.first == ln; });
        if (dup)
            Error(kCodeDuplicate, t, "Duplicate label " + std::string(Text(t)));
        else
            m_labels.push_back({ln, static_cast<uint32_t>(m_p)});
        ++m_p;  // the colon ends the statement
        return;
    }
    if (t.kind != tName) {
        if (AtOp(opDot) && !m_with.empty()) {
            ParseSimpleStatement(false, false);
            return;
        }
        Error(kCodeSyntax, t, "Expecting a statement");
        return;
    }
    switch (t.name) {
        case kw_dim:
        case kw_static:
            ++m_p;
            ParseDeclList(false, t.name == kw_static);
            return;
        case kw_redim: {
            ++m_p;
            if (AtWord(kw_preserve)) ++m_p;
            for (;;) {
                Ref r;
                const Token& n = Cur();
                if (n.kind != tName) {
                    Error(kCodeSyntax, n, "Expecting an array name");
                    return;
                }
                int l = LocalOf(n.name);
                int m = ModOf(n.name);
                bool isArray =
                    (l >= 0 && m_locals[l].isArray) || (l < 0 && m >= 0 && m_mod[m].isArray);
                if (!isArray) {
                    if (l < 0 && m < 0 && !CheckNewName(n)) return;
                    // ReDim also declares a new array.
                    Local nl;
                    nl.isArray = true;
                    nl.type = TypeOfSuffix(n.typeChar);
                    if (l < 0 && m < 0)
                        DeclareLocal(n, nl);
                    else {
                        Error(kCodeTypeMismatch, n, std::string(Text(n)) + " is not an array");
                        return;
                    }
                }
                ++m_p;
                if (!Expect(opLParen, "(")) return;
                while (!Bailing()) {
                    ParseExpr();
                    if (AtWord(kw_to)) {
                        ++m_p;
                        ParseExpr();
                    }
                    if (!AtOp(opComma)) break;
                    ++m_p;
                }
                if (!Expect(opRParen, ")")) return;
                if (AtWord(kw_as)) {
                    ++m_p;
                    Ty ignored;
                    if (!ParseTypeName(ignored, false)) return;
                }
                if (!AtOp(opComma)) return;
                ++m_p;
            }
            return;
        }
        case kw_const:
            ++m_p;
            ParseConst(false);
            return;
        case kw_global:
        case kw_declare:
        case kw_type:
        case kw_option:
        case kw_private:
            Error(kCodeOutsideProcedure, t,
                  std::string(Text(t)) + " is not allowed inside a procedure");
            return;
        case kw_sub:
        case kw_function:
            Error(kCodeBlock, t, "Procedure inside a procedure");
            return;
        case kw_if:
            ParseIf();
            return;
        case kw_select:
            ParseSelect();
            return;
        case kw_for:
            ParseFor();
            return;
        case kw_do:
            ParseDo();
            return;
        case kw_while:
            ParseWhile();
            return;
        case kw_with:
            ParseWith();
            return;
        case kw_call:
            ++m_p;
            ParseSimpleStatement(true, false);
            return;
        case kw_set:
            ++m_p;
            ParseSimpleStatement(false, true);
            return;
        case kw_let:
            ++m_p;
            ParseSimpleStatement(false, false);
            return;
        case kw_exit:
            ParseExit();
            return;
        case kw_end:
            ++m_p;
            return;
        case kw_stop:
            ++m_p;
            return;
        case kw_return:
            ++m_p;
            return;
        case kw_goto:
        case kw_gosub: {
            ++m_p;
            const Token& l = Cur();
            if (l.kind != tName || l.name < kReservedWordCount) {
                Error(kCodeSyntax, l, "Expecting a label");
                return;
            }
            m_gotos.push_back({l.name, static_cast<uint32_t>(m_p)});
            ++m_p;
            return;
        }
        case kw_on:
            ParseOnError();
            return;
        case kw_resume:
            ++m_p;
            if (AtWord(kw_next))
                ++m_p;
            else if (Cur().kind == tNumber)
                ++m_p;
            else if (Cur().kind == tName && Cur().name >= kReservedWordCount) {
                m_gotos.push_back({Cur().name, static_cast<uint32_t>(m_p)});
                ++m_p;
            }
            return;
        case kw_print:
            ParsePrint();
            return;
        case kw_erase:
            ++m_p;
            for (;;) {
                const Token& n = Cur();
                int l = n.kind == tName ? LocalOf(n.name) : -1;
                int m = n.kind == tName ? ModOf(n.name) : -1;
                if ((l < 0 || !m_locals[l].isArray) && (l >= 0 || m < 0 || !m_mod[m].isArray)) {
                    Error(kCodeTypeMismatch, n, "Expecting an array");
                    return;
                }
                ++m_p;
                if (!AtOp(opComma)) return;
                ++m_p;
            }
            return;
        default:
            break;
    }
    if (t.name < kReservedWordCount) {
        // A reserved word that is no statement may still start a call of a
        // member of the default object or of a builtin.
        bool member = m_defaultType >= 0 && [&] {
            std::vector<const Member*> found;
            FindMembers(m_defaultType, t.name, found);
            return !found.empty();
        }();
        if (!member && FindBuiltin(t.name) == nullptr) {
            Error(kCodeNotSupported, t, "Statement not supported: " + std::string(Text(t)));
            return;
        }
    }
    ParseSimpleStatement(false, false);
}

void Checker::ParseInline() {
    // The statements of a one-line If: up to the line end (or Else).
    for (;;) {
        if (Cur().kind == tEol || Cur().kind == tEnd || AtWord(kw_else)) return;
        m_bail = false;
        size_t before = m_p;
        ParseStatement();
        if (m_bail) {
            SkipLine();
            return;
        }
        if (AtOp(opColon)) {
            ++m_p;
            continue;
        }
        if (!AtStatementEnd()) {
            Error(kCodeSyntax, Cur(), "Expecting end of statement");
            SkipLine();
            return;
        }
        if (m_p == before) return;
    }
}

void Checker::ParseIf() {
    uint32_t ifTok = static_cast<uint32_t>(m_p);
    ++m_p;
    Val c = ParseExpr();
    if (Bailing()) {
        // A faulty condition of a block If still opens the block, so that
        // its End If is not reported a second time.
        if (m_abort) return;
        size_t eol = m_p;
        while (eol < m_end && m_toks[eol].kind != tEol) ++eol;
        if (eol == m_p || !IsWord(m_toks[eol - 1], kw_then)) return;
        m_p = eol;
        m_bail = false;
    } else {
        CheckCondition(c);
        m_bail = false;
        if (!ExpectWord(kw_then)) return;
    }
    if (Cur().kind != tEol && Cur().kind != tEnd) {
        ++m_inlineIf;
        ParseInline();
        if (AtWord(kw_else)) {
            ++m_p;
            ParseInline();
        }
        --m_inlineIf;
        m_bail = false;
        return;
    }
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, ifTok, "Blocks nested too deeply");
        return;
    }
    BlockScope scope(*this, Block::If);
    Term t = ParseBlock();
    bool seenElse = false;
    for (;;) {
        if (t == Term::ElseIf && !seenElse) {
            ++m_p;
            m_bail = false;
            Val e = ParseExpr();
            if (!Bailing()) {
                CheckCondition(e);
                m_bail = false;
                ExpectWord(kw_then);
            }
            EndStatement();
            t = ParseBlock();
            continue;
        }
        if (t == Term::Else && !seenElse) {
            ++m_p;
            seenElse = true;
            t = ParseBlock();
            continue;
        }
        if (t == Term::EndIf) {
            m_p += 2;
            break;
        }
        ReportBlock("If without End If", ifTok);
        break;
    }
    --m_depth;
}

void Checker::ParseSelect() {
    uint32_t selTok = static_cast<uint32_t>(m_p);
    ++m_p;
    ExpectWord(kw_case);
    Val sel = ParseExpr();
    if (!Bailing() && (IsObjectish(sel.t.k) || sel.t.k == K::None || sel.t.k == K::User)) {
        Error(kCodeTypeMismatch, sel.tok, "Select Case needs a number or a string");
        sel.t = T(K::Error);
    }
    if (Bailing()) sel.t = T(K::Error);
    EndStatement();
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, selTok, "Blocks nested too deeply");
        return;
    }
    BlockScope scope(*this, Block::Select);
    Term t = ParseBlock();
    bool seenElse = false;
    while (t == Term::Case) {
        uint32_t caseTok = static_cast<uint32_t>(m_p);
        ++m_p;
        m_bail = false;
        if (AtWord(kw_else)) {
            ++m_p;
            if (seenElse) Error(kCodeBlock, caseTok, "Case Else appears twice");
            seenElse = true;
        } else {
            if (seenElse) Error(kCodeBlock, caseTok, "Case after Case Else");
            while (!Bailing()) {
                if (AtWord(kw_is)) {
                    ++m_p;
                    const Token& op = Cur();
                    if (op.kind != tOp || op.op < opEq || op.op > opGe) {
                        Error(kCodeSyntax, op, "Expecting a comparison");
                        break;
                    }
                    ++m_p;
                }
                Val v = ParseExpr();
                if (Bailing()) break;
                Ty want = sel.t;
                if (IsNumeric(want.k)) want = T(K::Double);
                if (want.k == K::String && IsNumeric(v.t.k))
                    Error(kCodeTypeMismatch, v.tok, "Type mismatch in Case");
                else
                    CheckAssign(v.t, want, v.tok);
                if (AtWord(kw_to)) {
                    ++m_p;
                    Val w = ParseExpr();
                    if (!Bailing()) CheckAssign(w.t, want, w.tok);
                }
                if (!AtOp(opComma)) break;
                ++m_p;
            }
        }
        EndStatement();
        t = ParseBlock();
    }
    if (t == Term::EndSelect)
        m_p += 2;
    else
        ReportBlock("Select Case without End Select", selTok);
    --m_depth;
}

// A block statement whose header failed still has its block parsed, so that
// its end does not show up as a stray terminator.
void Checker::ParseFor() {
    uint32_t forTok = static_cast<uint32_t>(m_p);
    ++m_p;
    uint32_t varName = Cur().kind == tName ? Cur().name : 0;
    [&] {
        const Token& v = Cur();
        if (v.kind != tName) {
            Error(kCodeSyntax, v, "Expecting the loop variable");
            return;
        }
        Ref r = ResolveName(static_cast<uint32_t>(m_p));
        if (Bailing()) return;
        ++m_p;
        if (r.kind == Ref::Missing) {
            Error(kCodeVariable, v, "No DIM statement for variable " + std::string(Text(v)));
            return;
        }
        if (r.kind != Ref::Var || r.isArray || !r.assignable ||
            (!IsNumeric(r.type.k) && r.type.k != K::Variant)) {
            Error(kCodeTypeMismatch, v, "The loop variable must be a numeric variable");
            return;
        }
        if (!Expect(opEq, "=")) return;
        Val a = ParseExpr();
        if (Bailing()) return;
        CheckAssign(a.t, T(K::Double), a.tok);
        if (Bailing() || !ExpectWord(kw_to)) return;
        Val b = ParseExpr();
        if (Bailing()) return;
        CheckAssign(b.t, T(K::Double), b.tok);
        if (!Bailing() && AtWord(kw_step)) {
            ++m_p;
            Val s = ParseExpr();
            if (!Bailing()) CheckAssign(s.t, T(K::Double), s.tok);
        }
    }();
    EndStatement();
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, forTok, "Blocks nested too deeply");
        return;
    }
    ++m_forDepth;
    BlockScope scope(*this, Block::For);
    Term t = ParseBlock();
    --m_forDepth;
    --m_depth;
    if (t != Term::Next) {
        ReportBlock("For without Next", forTok);
        return;
    }
    ++m_p;
    if (Cur().kind == tName) {
        if (Cur().name != varName) Error(kCodeBlock, Cur(), "Next names another variable");
        ++m_p;
    }
}

void Checker::ParseDo() {
    uint32_t doTok = static_cast<uint32_t>(m_p);
    ++m_p;
    bool head = false;
    if (AtWord(kw_while) || AtWord(kw_until)) {
        ++m_p;
        head = true;
        Val c = ParseExpr();
        if (!Bailing()) CheckCondition(c);
    }
    EndStatement();
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, doTok, "Blocks nested too deeply");
        return;
    }
    ++m_doDepth;
    BlockScope scope(*this, Block::Do);
    Term t = ParseBlock();
    --m_doDepth;
    --m_depth;
    if (t != Term::Loop) {
        ReportBlock("Do without Loop", doTok);
        return;
    }
    ++m_p;
    if (AtWord(kw_while) || AtWord(kw_until)) {
        if (head) {
            Error(kCodeSyntax, Cur(), "A Do loop has one condition");
            return;
        }
        ++m_p;
        Val c = ParseExpr();
        if (!Bailing()) CheckCondition(c);
    }
}

void Checker::ParseWhile() {
    uint32_t whileTok = static_cast<uint32_t>(m_p);
    ++m_p;
    Val c = ParseExpr();
    if (!Bailing()) CheckCondition(c);
    EndStatement();
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, whileTok, "Blocks nested too deeply");
        return;
    }
    BlockScope scope(*this, Block::While);
    Term t = ParseBlock();
    --m_depth;
    if (t != Term::Wend) {
        ReportBlock("While without Wend", whileTok);
        return;
    }
    ++m_p;
}

void Checker::ParseWith() {
    uint32_t withTok = static_cast<uint32_t>(m_p);
    ++m_p;
    Val v = ParseExpr();
    Ty type = T(K::Error);
    if (!Bailing()) {
        if (v.t.k != K::Object && v.t.k != K::User && v.t.k != K::Variant &&
            v.t.k != K::AnyObject && v.t.k != K::Error)
            Error(kCodeTypeMismatch, v.tok, "With needs an object");
        else
            type = v.t;
    }
    EndStatement();
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, withTok, "Blocks nested too deeply");
        return;
    }
    m_with.push_back(type);
    BlockScope scope(*this, Block::With);
    Term t = ParseBlock();
    m_with.pop_back();
    --m_depth;
    if (t != Term::EndWith) {
        ReportBlock("With without End With", withTok);
        return;
    }
    m_p += 2;
}

void Checker::ParseExit() {
    ++m_p;
    const Token& t = Cur();
    const Proc& pr = m_procs[m_curProc];
    if (IsWord(t, kw_sub)) {
        if (pr.isFunction) Error(kCodeBlock, t, "Exit Sub inside a Function");
    } else if (IsWord(t, kw_function)) {
        if (!pr.isFunction) Error(kCodeBlock, t, "Exit Function inside a Sub");
    } else if (IsWord(t, kw_for)) {
        if (m_forDepth == 0) Error(kCodeBlock, t, "Exit For outside a For loop");
    } else if (IsWord(t, kw_do)) {
        if (m_doDepth == 0) Error(kCodeBlock, t, "Exit Do outside a Do loop");
    } else {
        Error(kCodeSyntax, t, "Expecting 'Sub', 'Function', 'For' or 'Do'");
        return;
    }
    ++m_p;
}

void Checker::ParseOnError() {
    ++m_p;
    if (!ExpectWord(kw_error)) return;
    if (AtWord(kw_resume)) {
        ++m_p;
        ExpectWord(kw_next);
        return;
    }
    if (!ExpectWord(kw_goto)) return;
    const Token& l = Cur();
    if (l.kind == tNumber) {
        ++m_p;
        return;
    }
    if (l.kind != tName || l.name < kReservedWordCount) {
        Error(kCodeSyntax, l, "Expecting a label");
        return;
    }
    m_gotos.push_back({l.name, static_cast<uint32_t>(m_p)});
    ++m_p;
}

void Checker::ParsePrint() {
    ++m_p;
    if (AtOp(opHash)) {
        ++m_p;
        ParseExpr();
        if (Bailing() || !Expect(opComma, ",")) return;
    }
    while (!AtStatementEnd() && !Bailing()) {
        if (AtOp(opSemicolon) || AtOp(opComma)) {
            ++m_p;
            continue;
        }
        if ((AtWord(kw_spc) || AtWord(kw_tab)) && IsOp(Peek(1), opLParen)) {
            ++m_p;
            ++m_p;
            Val v = ParseExpr();
            if (!Bailing()) CheckAssign(v.t, T(K::Integer), v.tok);
            if (!Bailing()) Expect(opRParen, ")");
            continue;
        }
        Val v = ParseExpr();
        if (Bailing()) return;
        if (IsObjectish(v.t.k) || v.t.k == K::None || v.t.k == K::User)
            Error(kCodeTypeMismatch, v.tok, "Cannot print " + TypeName(v.t));
    }
}

// A statement that starts with a name: an assignment or a call.
void Checker::ParseSimpleStatement(bool afterCall, bool isSet) {
    Ref r;
    if (!ParsePrimary(r)) return;
    ParseTail(r, true);
    if (Bailing()) return;
    if (!afterCall && AtOp(opEq)) {
        ParseAssignment(r, isSet);
        return;
    }
    if (isSet) {
        Expect(opEq, "=");
        return;
    }
    if (Callable(r) && AtOp(opLParen)) {
        // "F (a, b)" is a call with its arguments in parentheses, unless what
        // follows shows the parenthesis to open the first argument: "F (a), b".
        size_t save = m_p;
        size_t saveMessages = m_out.messages.size();
        size_t saveMissing = m_missingIds.size();
        Ref tried = r;
        std::vector<Arg> args;
        if (ParseParenArgs(args)) {
            if (AtOp(opEq) && !afterCall) {
                std::string name(Text(m_toks[r.tok]));
                if (r.kind == Ref::Missing)
                    Error(kCodeVariable, r.tok, "No DIM statement for variable " + name);
                else
                    Error(kCodeSyntax, r.tok, "Cannot assign to " + name);
                return;
            }
            Ty result = CallRef(tried, args, true);
            if (!Bailing()) {
                Ref rest;
                rest.kind = Ref::RValue;
                rest.type = result;
                rest.called = true;
                rest.tok = tried.tok;
                if (AtStatementEnd()) return;
                if (AtOp(opDot)) {
                    ParseTail(rest, true);
                    if (Bailing()) return;
                    if (AtOp(opEq) && !afterCall) {
                        ParseAssignment(rest, false);
                        return;
                    }
                    if (Callable(rest)) {
                        std::vector<Arg> more;
                        ParseBareArgs(more);
                        if (!Bailing()) CallRef(rest, more, true);
                    }
                    return;
                }
            }
        }
        m_p = save;
        m_out.messages.resize(saveMessages);
        while (m_missingIds.size() > saveMissing) {
            m_missingSeen[m_missingIds.back()] = 0;
            m_missingIds.pop_back();
            m_out.missing.pop_back();
        }
        m_bail = false;
    }
    if (Callable(r)) {
        std::vector<Arg> args;
        ParseBareArgs(args);
        if (Bailing()) return;
        CallRef(r, args, true);
        return;
    }
    if (r.called && AtStatementEnd()) return;
    if (r.kind == Ref::Var || r.kind == Ref::Field) {
        Error(kCodeSyntax, Cur(), "Expecting '='");
        return;
    }
    Error(kCodeSyntax, r.tok, "Expecting an assignment or a procedure call");
}

void Checker::ParseAssignment(const Ref& target, bool isSet) {
    uint32_t eqTok = static_cast<uint32_t>(m_p);
    ++m_p;  // =
    Val v = ParseExpr();
    if (Bailing()) return;
    const Token& nameTok = m_toks[target.tok];
    std::string name(Text(nameTok));
    switch (target.kind) {
        case Ref::Var:
        case Ref::Field:
            if (!target.assignable) {
                Error(kCodeVariable, target.tok, "Cannot assign to the read only " + name);
                return;
            }
            if (target.isArray) {
                Error(kCodeTypeMismatch, target.tok, "Cannot assign to the whole array " + name);
                return;
            }
            CheckAssign(v.t, target.type, v.tok);
            if (Bailing()) return;
            // An object is copied through its type's ".=" operator unless Set
            // asks for the reference.
            if (!isSet && target.type.k == K::Object && v.t.k == K::Object) {
                std::vector<const Member*> ops;
                FindMembers(target.type.idx, m_assignOp, ops);
                if (ops.empty())
                    Error(kCodeMember, eqTok,
                          "Operator .= of " + TypeName(target.type) + " and its REV for " +
                              TypeName(v.t));
            }
            return;
        case Ref::Member: {
            if (target.type.k != K::Object) return;  // late bound
            const Member* put = FindProperty(target.type.idx, target.name, true);
            if (put == nullptr) {
                if (target.qualified)
                    Error(kCodeMember, target.tok,
                          name + " cannot be assigned in " + TypeName(target.type));
                else
                    Error(kCodeVariable, target.tok, "Cannot assign to the read only " + name);
                return;
            }
            CheckAssign(v.t, put->args.empty() ? T(K::Variant) : put->args[0], v.tok);
            return;
        }
        case Ref::Missing:
            Error(kCodeVariable, target.tok, "No DIM statement for variable " + name);
            return;
        default:
            Error(kCodeSyntax, target.tok, "Cannot assign to " + name);
            return;
    }
}

// ---------------------------------------------------------------------------
// Expressions

Val Checker::ParseExpr() {
    if (Bailing()) return Val{T(K::Error), false, static_cast<uint32_t>(m_p)};
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, Cur(), "Expression too complex");
        return Val{T(K::Error), false, static_cast<uint32_t>(m_p)};
    }
    Val v = ParseLevel(0);
    --m_depth;
    return v;
}

// Levels, loosest first: Imp, Eqv, Xor, Or, And, Not, comparisons, &, + -,
// Mod, \, * /, unary -, ^, operands.
Val Checker::ParseLevel(int level) {
    if (Bailing()) return Val{T(K::Error), false, static_cast<uint32_t>(m_p)};
    if (level == 5) {
        if (AtWord(kw_not)) {
            uint32_t tok = static_cast<uint32_t>(m_p);
            ++m_p;
            if (++m_depth > kMaxDepth) {
                --m_depth;
                Error(kCodeTooComplex, tok, "Expression too complex");
                return Val{T(K::Error), false, tok};
            }
            Val v = ParseLevel(5);
            --m_depth;
            if (Bailing()) return v;
            CheckBooleanOperand(v);
            return Val{T(K::Integer), false, tok};
        }
        return ParseLevel(6);
    }
    if (level == 12) {
        if (AtOp(opMinus) || AtOp(opPlus)) {
            uint32_t tok = static_cast<uint32_t>(m_p);
            ++m_p;
            if (++m_depth > kMaxDepth) {
                --m_depth;
                Error(kCodeTooComplex, tok, "Expression too complex");
                return Val{T(K::Error), false, tok};
            }
            Val v = ParseLevel(12);
            --m_depth;
            if (Bailing()) return v;
            if (!IsNumeric(v.t.k) && v.t.k != K::Variant && v.t.k != K::Error) {
                if (IsObjectish(v.t.k))
                    Error(kCodeMember, tok, "Operator - of " + TypeName(v.t) + " and its REV");
                else
                    Error(kCodeTypeMismatch, tok, "Type mismatch: - needs a number");
                return Val{T(K::Error), false, tok};
            }
            return Val{v.t, false, tok};
        }
        return ParseLevel(13);
    }
    if (level == 14) return ParseOperand();
    Val left = ParseLevel(level + 1);
    for (;;) {
        if (Bailing()) return left;
        const Token& t = Cur();
        bool match = false;
        if (t.kind == tName) {
            switch (level) {
                case 0:
                    match = t.name == kw_imp;
                    break;
                case 1:
                    match = t.name == kw_eqv;
                    break;
                case 2:
                    match = t.name == kw_xor;
                    break;
                case 3:
                    match = t.name == kw_or;
                    break;
                case 4:
                    match = t.name == kw_and;
                    break;
                case 6:
                    match = t.name == kw_like || t.name == kw_is;
                    break;
                case 9:
                    match = t.name == kw_mod;
                    break;
                default:
                    break;
            }
        } else if (t.kind == tOp) {
            switch (level) {
                case 6:
                    match = t.op >= opEq && t.op <= opGe;
                    break;
                case 7:
                    match = t.op == opAmp;
                    break;
                case 8:
                    match = t.op == opPlus || t.op == opMinus;
                    break;
                case 10:
                    match = t.op == opBackslash;
                    break;
                case 11:
                    match = t.op == opStar || t.op == opSlash;
                    break;
                case 13:
                    match = t.op == opCaret;
                    break;
                default:
                    break;
            }
        }
        if (!match) return left;
        const Token& op = t;
        ++m_p;
        Val right = level == 13 ? ParseLevel(12) : ParseLevel(level + 1);
        if (Bailing()) return right;
        left = Binary(level, op, left, right);
    }
}

Val Checker::Binary(int level, const Token& op, const Val& a, const Val& b) {
    Val r{T(K::Error), false, a.tok};
    if (a.t.k == K::Error || b.t.k == K::Error) return r;
    std::string opText(Text(op));
    auto noValue = [&](const Val& v) {
        if (v.t.k != K::None) return false;
        Error(kCodeNoValue, v.tok, "Expression has no value");
        return true;
    };
    if (noValue(a) || noValue(b)) return r;
    auto operatorError = [&]() {
        Error(kCodeMember, op,
              "Operator " + opText + " of " + TypeName(a.t) + " and its REV for " + TypeName(b.t));
    };
    bool aObj = IsObjectish(a.t.k) || a.t.k == K::User;
    bool bObj = IsObjectish(b.t.k) || b.t.k == K::User;
    if (level <= 4) {  // Imp Eqv Xor Or And
        CheckBooleanOperand(a);
        CheckBooleanOperand(b);
        r.t = T(K::Integer);
        return r;
    }
    if (level == 6) {
        if (IsWord(op, kw_is)) {
            if (!(IsObjectish(a.t.k) || a.t.k == K::Variant) ||
                !(IsObjectish(b.t.k) || b.t.k == K::Variant)) {
                Error(kCodeTypeMismatch, op, "Is compares objects");
                return r;
            }
            r.t = T(K::Integer);
            return r;
        }
        if (aObj || bObj) {
            // Objects compare through their type's ".EQ" operator, either way round.
            bool eq = op.kind == tOp && (op.op == opEq || op.op == opNe);
            auto hasEq = [&](const Val& x, const Val& y) {
                if (x.t.k != K::Object) return false;
                std::vector<const Member*> ops;
                FindMembers(x.t.idx, m_eqOp, ops);
                for (const Member* m : ops)
                    if (m->args.size() == 1 && Compatible(y.t, m->args[0])) return true;
                return false;
            };
            if (eq && (hasEq(a, b) || hasEq(b, a))) {
                r.t = T(K::Integer);
                return r;
            }
            operatorError();
            return r;
        }
        bool ok = (a.t.k == K::Variant || b.t.k == K::Variant) ||
                  (IsNumeric(a.t.k) && IsNumeric(b.t.k)) ||
                  (a.t.k == K::String && b.t.k == K::String);
        if (IsWord(op, kw_like))
            ok = (a.t.k == K::String || a.t.k == K::Variant) &&
                 (b.t.k == K::String || b.t.k == K::Variant);
        if (!ok) {
            Error(kCodeTypeMismatch, op,
                  "Type mismatch: " + TypeName(a.t) + " " + opText + " " + TypeName(b.t));
            return r;
        }
        r.t = T(K::Integer);
        return r;
    }
    if (aObj || bObj) {
        operatorError();
        return r;
    }
    if (level == 7) {  // &
        r.t = T(K::String);
        return r;
    }
    bool var = a.t.k == K::Variant || b.t.k == K::Variant;
    if (level == 8 && op.op == opPlus && (a.t.k == K::String || b.t.k == K::String)) {
        // "+" joins two strings.
        if ((a.t.k == K::String || a.t.k == K::Variant) &&
            (b.t.k == K::String || b.t.k == K::Variant)) {
            r.t = T(K::String);
            return r;
        }
        Error(kCodeTypeMismatch, op, "Type mismatch: " + TypeName(a.t) + " + " + TypeName(b.t));
        return r;
    }
    if (!var && (!IsNumeric(a.t.k) || !IsNumeric(b.t.k))) {
        Error(kCodeTypeMismatch, op,
              "Type mismatch: " + TypeName(a.t) + " " + opText + " " + TypeName(b.t));
        return r;
    }
    if (var) {
        r.t = T(K::Variant);
    } else if (level == 10 || level == 9) {
        r.t = T(K::Long);
    } else if (op.op == opSlash || level == 13 || a.t.k != b.t.k) {
        r.t = T(K::Double);
    } else {
        r.t = a.t;
    }
    return r;
}

Val Checker::ParseOperand() {
    const Token& t = Cur();
    uint32_t tok = static_cast<uint32_t>(m_p);
    if (t.kind == tNumber) {
        ++m_p;
        K k = K::Double;
        switch (t.typeChar) {
            case 'i':
                k = K::Integer;
                break;
            case 'l':
                k = K::Long;
                break;
            case 's':
                k = K::Single;
                break;
            case 'c':
                k = K::Currency;
                break;
            default:
                break;
        }
        return Val{T(k), false, tok};
    }
    if (t.kind == tString) {
        ++m_p;
        return Val{T(K::String), true, tok};
    }
    if (IsOp(t, opLParen)) {
        ++m_p;
        Val v = ParseExpr();
        if (Bailing()) return v;
        if (!Expect(opRParen, ")")) return Val{T(K::Error), false, tok};
        v.tok = tok;
        v.strLit = false;
        // A parenthesised value may be followed by a member.
        if (AtOp(opDot) && (v.t.k == K::Object || v.t.k == K::User)) {
            Ref r;
            r.kind = Ref::RValue;
            r.type = v.t;
            r.tok = tok;
            ParseTail(r, false);
            if (Bailing()) return Val{T(K::Error), false, tok};
            return Value(r);
        }
        return v;
    }
    if (IsWord(t, kw_new)) {
        ++m_p;
        Ty type;
        uint32_t typeTok = static_cast<uint32_t>(m_p);
        if (!ParseTypeName(type, false)) return Val{T(K::Error), false, tok};
        if (type.k != K::Object || !m_types[type.idx].creatable) {
            Error(kCodeDeclaration, typeTok,
                  "New cannot create an object of type " + TypeName(type));
            return Val{T(K::Error), false, tok};
        }
        return Val{type, false, tok};
    }
    if (IsWord(t, kw_typeof)) {
        ++m_p;
        Val v = ParseLevel(7);
        if (Bailing()) return v;
        if (!ExpectWord(kw_is)) return Val{T(K::Error), false, tok};
        Ty type;
        if (!ParseTypeName(type, false)) return Val{T(K::Error), false, tok};
        return Val{T(K::Integer), false, tok};
    }
    Ref r;
    if (!ParsePrimary(r)) return Val{T(K::Error), false, tok};
    ParseTail(r, false);
    if (Bailing()) return Val{T(K::Error), false, tok};
    return Value(r);
}

bool Checker::ParsePrimary(Ref& r) {
    const Token& t = Cur();
    if (IsOp(t, opDot)) {
        if (m_with.empty()) {
            Error(kCodeSyntax, t, "A member without an object outside With");
            return false;
        }
        ++m_p;
        if (Cur().kind != tName) {
            Error(kCodeSyntax, Cur(), "Expecting a member name");
            return false;
        }
        uint32_t nameTok = static_cast<uint32_t>(m_p);
        ++m_p;
        r = MakeMember(m_with.back(), nameTok, true);
        return !Bailing();
    }
    if (t.kind != tName) {
        Error(kCodeSyntax, t,
              t.kind == tEol || t.kind == tEnd ? "Expecting an expression"
                                               : "Expecting an expression");
        return false;
    }
    r = ResolveName(static_cast<uint32_t>(m_p));
    if (Bailing()) return false;
    ++m_p;
    return true;
}

Ref Checker::ResolveName(uint32_t tokIndex) {
    const Token& t = m_toks[tokIndex];
    Ref r;
    r.tok = tokIndex;
    r.name = t.name;
    uint32_t n = t.name;
    bool callFollows = IsOp(m_toks[tokIndex + 1], opLParen);
    if (n < kReservedWordCount) {
        if (n == kw_nothing) {
            r.type = T(K::Nothing);
            return r;
        }
        if (n == kw_null) {
            r.type = T(K::Variant);
            return r;
        }
        if (m_defaultType >= 0) {
            std::vector<const Member*> found;
            FindMembers(m_defaultType, n, found);
            if (!found.empty()) {
                r.kind = Ref::Member;
                r.type = T(K::Object, m_defaultType);
                return r;
            }
        }
        if (FindBuiltin(n) != nullptr) {
            r.kind = Ref::Builtin;
            return r;
        }
        Error(kCodeReservedWord, t, "Unexpected reserved word " + std::string(Text(t)));
        return r;
    }
    int l = LocalOf(n);
    if (l >= 0) {
        const Local& loc = m_locals[l];
        r.kind = Ref::Var;
        r.type = loc.type;
        r.isArray = loc.isArray;
        r.assignable = !loc.isConst;
        r.isConst = loc.isConst;
        return r;
    }
    if (m_curProc >= 0 && m_procs[m_curProc].name == n && m_procs[m_curProc].isFunction &&
        !callFollows) {
        // Inside a function its name is its result.
        r.kind = Ref::Var;
        r.type = m_procs[m_curProc].ret;
        r.assignable = true;
        return r;
    }
    int m = ModOf(n);
    if (m >= 0) {
        const ModSym& s = m_mod[m];
        switch (s.kind) {
            case SymKind::Variable:
                r.kind = Ref::Var;
                r.type = s.type;
                r.isArray = s.isArray;
                r.assignable = !s.readOnly;
                return r;
            case SymKind::Constant:
                r.kind = Ref::Var;
                r.type = s.type;
                r.isConst = true;
                return r;
            case SymKind::Procedure:
                r.kind = Ref::Proc;
                r.proc = s.proc;
                return r;
            case SymKind::UserType:
                Error(kCodeSyntax, t, "A type name is no value: " + std::string(Text(t)));
                return r;
        }
    }
    if (m_defaultType >= 0) {
        std::vector<const Member*> found;
        FindMembers(m_defaultType, n, found);
        if (!found.empty()) {
            r.kind = Ref::Member;
            r.type = T(K::Object, m_defaultType);
            return r;
        }
    }
    if (n == kw_true || n == kw_false) {
        r.type = T(K::Integer);
        return r;
    }
    r.kind = Ref::Missing;
    return r;
}

Ref Checker::MakeMember(Ty receiver, uint32_t nameTok, bool qualified) {
    const Token& t = m_toks[nameTok];
    Ref r;
    r.tok = nameTok;
    r.name = t.name;
    r.qualified = qualified;
    switch (receiver.k) {
        case K::Object: {
            std::vector<const Member*> found;
            FindMembers(receiver.idx, t.name, found);
            if (found.empty()) {
                Error(kCodeMember, t,
                      std::string(Text(t)) + " is not a member of " + TypeName(receiver));
                return r;
            }
            r.kind = Ref::Member;
            r.type = receiver;
            return r;
        }
        case K::User: {
            for (const auto& f : m_userTypes[receiver.idx].fields) {
                if (f.first == t.name) {
                    r.kind = Ref::Field;
                    r.type = f.second.type;
                    r.isArray = f.second.isArray;
                    r.assignable = true;
                    return r;
                }
            }
            Error(kCodeMember, t,
                  std::string(Text(t)) + " is not a member of " + TypeName(receiver));
            return r;
        }
        case K::Variant:
        case K::AnyObject:
        case K::Error:
            // Bound late: any member will do.
            r.kind = Ref::Member;
            r.type = T(K::Variant);
            return r;
        default:
            Error(kCodeMember, t,
                  std::string(Text(t)) + " is not a member of " + TypeName(receiver));
            return r;
    }
}

void Checker::ParseTail(Ref& r, bool statement) {
    for (;;) {
        if (Bailing()) return;
        if (AtOp(opLParen)) {
            if (Callable(r)) {
                if (statement) return;  // the statement decides what "(" opens
                std::vector<Arg> args;
                if (!ParseParenArgs(args)) return;
                Ty result = CallRef(r, args, false);
                r.kind = Ref::RValue;
                r.type = result;
                r.called = true;
                r.assignable = false;
                continue;
            }
            if ((r.kind == Ref::Var || r.kind == Ref::Field) &&
                (r.isArray || r.type.k == K::Variant)) {
                uint32_t open = static_cast<uint32_t>(m_p);
                std::vector<Arg> idx;
                if (!ParseParenArgs(idx)) return;
                if (idx.empty()) {
                    Error(kCodeSyntax, open, "Expecting an index");
                    return;
                }
                for (const Arg& a : idx) {
                    if (a.omitted) {
                        Error(kCodeSyntax, open, "Expecting an index");
                        return;
                    }
                    if (!IsNumeric(a.v.t.k) && a.v.t.k != K::Variant && a.v.t.k != K::Error) {
                        Error(kCodeTypeMismatch, a.v.tok, "An index must be numeric");
                        return;
                    }
                }
                r.isArray = false;
                continue;
            }
            return;
        }
        if (AtOp(opDot) || AtOp(opBang)) {
            if (r.kind == Ref::Missing) {
                Error(kCodeVariable, r.tok,
                      "No DIM statement for variable " + std::string(Text(m_toks[r.tok])));
                return;
            }
            Val v = Value(r);
            if (Bailing()) return;
            ++m_p;
            if (Cur().kind != tName) {
                Error(kCodeSyntax, Cur(), "Expecting a member name");
                return;
            }
            uint32_t nameTok = static_cast<uint32_t>(m_p);
            ++m_p;
            r = MakeMember(v.t, nameTok, true);
            continue;
        }
        return;
    }
}

Val Checker::Value(Ref& r) {
    Val v{T(K::Error), false, r.tok};
    switch (r.kind) {
        case Ref::RValue:
        case Ref::Var:
        case Ref::Field:
            v.t = r.type;
            return v;
        case Ref::Missing:
            Error(kCodeVariable, r.tok,
                  "No DIM statement for variable " + std::string(Text(m_toks[r.tok])));
            return v;
        case Ref::Member:
            if (r.type.k == K::Object) {
                std::vector<const Member*> found;
                FindMembers(r.type.idx, r.name, found);
                bool method = std::any_of(found.begin(), found.end(),
                                          [](const Member* m) { return m->kind == kMethod; });
                if (!method) {
                    const Member* get = FindProperty(r.type.idx, r.name, false);
                    if (get == nullptr) {
                        Error(kCodeMember, r.tok,
                              std::string(Text(m_toks[r.tok])) + " cannot be read from " +
                                  TypeName(r.type));
                        return v;
                    }
                    v.t = get->ret;
                    return v;
                }
            } else {
                v.t = T(K::Variant);
                return v;
            }
            [[fallthrough]];
        case Ref::Proc:
        case Ref::Builtin: {
            std::vector<Arg> none;
            v.t = CallRef(r, none, false);
            return v;
        }
    }
    return v;
}

bool Checker::ParseParenArgs(std::vector<Arg>& args) {
    uint32_t open = static_cast<uint32_t>(m_p);
    ++m_p;  // (
    if (AtOp(opRParen)) {
        ++m_p;
        return true;
    }
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, open, "Expression too complex");
        return false;
    }
    for (;;) {
        Arg a;
        if (AtOp(opComma) || AtOp(opRParen)) {
            a.omitted = true;
            a.v.tok = static_cast<uint32_t>(m_p);
        } else {
            if (AtWord(kw_byval)) ++m_p;
            a.v = ParseExpr();
            if (Bailing()) {
                --m_depth;
                return false;
            }
        }
        args.push_back(a);
        if (AtOp(opComma)) {
            ++m_p;
            continue;
        }
        break;
    }
    --m_depth;
    return Expect(opRParen, ")");
}

void Checker::ParseBareArgs(std::vector<Arg>& args) {
    if (AtStatementEnd()) return;
    for (;;) {
        Arg a;
        if (AtOp(opComma) || AtStatementEnd()) {
            a.omitted = true;
            a.v.tok = static_cast<uint32_t>(m_p);
        } else {
            if (AtWord(kw_byval)) ++m_p;
            a.v = ParseExpr();
            if (Bailing()) return;
        }
        args.push_back(a);
        if (AtOp(opComma)) {
            ++m_p;
            continue;
        }
        return;
    }
}

Ty Checker::CallRef(Ref& r, std::vector<Arg>& args, bool statement) {
    const Token& nameTok = m_toks[r.tok];
    std::string name(Text(nameTok));
    switch (r.kind) {
        case Ref::Member:
            return CallMember(r, args, statement);
        case Ref::Missing:
            NoteMissing(r.name, -1);
            for (const Arg& a : args)
                if (!a.omitted && a.v.t.k == K::None)
                    Error(kCodeNoValue, a.v.tok, "Expression has no value");
            return T(K::Variant);
        case Ref::Builtin: {
            const Builtin* b = FindBuiltin(r.name);
            if (args.size() < b->minArgs || args.size() > b->maxArgs) {
                Error(kCodeArgumentCount, r.tok, "Wrong number of arguments for " + name);
                return T(K::Error);
            }
            for (const Arg& a : args) {
                if (a.omitted) {
                    Error(kCodeArgumentCount, a.v.tok, "Missing argument of " + name);
                    return T(K::Error);
                }
                if (a.v.t.k == K::None || IsObjectish(a.v.t.k) || a.v.t.k == K::User) {
                    CheckAssign(a.v.t, T(K::Variant), a.v.tok);
                    if (!Bailing())
                        Error(kCodeTypeMismatch, a.v.tok, "Type mismatch in argument of " + name);
                    return T(K::Error);
                }
            }
            if (nameTok.typeChar == '$') return T(K::String);
            return T(b->ret);
        }
        case Ref::Proc: {
            Proc& pr = m_procs[r.proc];
            if (!pr.defined && !pr.external) NoteMissing(pr.name, r.proc);
            size_t required = 0;
            bool paramArray = !pr.params.empty() && pr.params.back().paramArray;
            for (const Param& p : pr.params)
                if (!p.optional && !p.paramArray) ++required;
            if (args.size() < required || (!paramArray && args.size() > pr.params.size())) {
                Error(kCodeArgumentCount, r.tok, "Wrong number of arguments for " + name);
                return T(K::Error);
            }
            for (size_t i = 0; i < args.size(); ++i) {
                const Param& p = pr.params[std::min(i, pr.params.size() - 1)];
                const Arg& a = args[i];
                if (a.omitted) {
                    if (!p.optional) {
                        Error(kCodeArgumentCount, a.v.tok, "Missing argument of " + name);
                        return T(K::Error);
                    }
                    continue;
                }
                if (p.paramArray) {
                    CheckAssign(a.v.t, T(K::Variant), a.v.tok);
                } else {
                    CheckAssign(a.v.t, p.type, a.v.tok);
                }
                if (Bailing()) return T(K::Error);
            }
            if (!pr.isFunction && !statement) {
                Error(kCodeNoValue, r.tok, "The Sub " + name + " has no value");
                return T(K::Error);
            }
            return pr.ret;
        }
        default:
            Error(kCodeSyntax, r.tok, name + " is not a procedure");
            return T(K::Error);
    }
}

Ty Checker::CallMember(Ref& r, std::vector<Arg>& args, bool statement) {
    std::string name(Text(m_toks[r.tok]));
    if (r.type.k != K::Object) return T(K::Variant);  // late bound
    std::vector<const Member*> found;
    FindMembers(r.type.idx, r.name, found);
    const Member* chosen = nullptr;
    bool anyMethod = false;
    for (const Member* m : found) {
        if (m->kind != kMethod) continue;
        anyMethod = true;
        if (m->args.size() == args.size()) {
            chosen = m;
            break;
        }
    }
    if (!anyMethod) {
        // A property read with arguments, or used as a statement.
        if (statement || !args.empty()) {
            Error(kCodeMember, r.tok, name + " is no method of " + TypeName(r.type));
            return T(K::Error);
        }
        const Member* get = FindProperty(r.type.idx, r.name, false);
        if (get == nullptr) {
            Error(kCodeMember, r.tok, name + " cannot be read from " + TypeName(r.type));
            return T(K::Error);
        }
        return get->ret;
    }
    if (chosen == nullptr) {
        Error(kCodeArgumentCount, r.tok, "Wrong number of arguments for " + name);
        return T(K::Error);
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].omitted) continue;
        CheckAssign(args[i].v.t, chosen->args[i], args[i].v.tok);
        if (Bailing()) return T(K::Error);
    }
    RunArgumentChecks(r, *chosen, args);
    if (Bailing()) return T(K::Error);
    if (chosen->ret.k == K::None && !statement) {
        Error(kCodeNoValue, r.tok, "The method " + name + " has no value");
        return T(K::Error);
    }
    return chosen->ret;
}

void Checker::RunArgumentChecks(const Ref& r, const Member& m, const std::vector<Arg>& args) {
    if (m_impl.checks.empty()) return;
    std::vector<std::string> literals;
    literals.reserve(args.size());
    std::vector<CallArgument> callArgs;
    callArgs.reserve(args.size() + 1);
    if (r.qualified) callArgs.push_back({0, nullptr});
    for (const Arg& a : args) {
        if (!a.omitted && a.v.strLit) {
            literals.push_back(StringValue(m_toks[a.v.tok]));
            callArgs.push_back({kArgString, literals.back().c_str()});
        } else {
            callArgs.push_back({0, nullptr});
        }
    }
    const std::string& memberName = m_impl.types[m.owner].members[m.def].name;
    CallInfo info;
    info.typeName = r.qualified ? m_impl.types[r.type.idx].name.c_str() : nullptr;
    info.memberName = memberName.c_str();
    for (const ArgumentCheckEntry& e : m_impl.checks) {
        m_call.Reset();
        e.check(info, static_cast<int32_t>(callArgs.size()), callArgs.data(), m_call);
        if (m_call.Failed()) {
            std::string text = m_call.Message().empty()
                                   ? "Invalid argument of " + std::string(Text(m_toks[r.tok]))
                                   : m_call.Message();
            // Point at the first literal argument, where the fault usually is.
            uint32_t at = r.tok;
            for (const Arg& a : args)
                if (!a.omitted && a.v.strLit) {
                    at = a.v.tok;
                    break;
                }
            Error(kCodeArgumentCheck, at, text);
            m_call.Reset();
            return;
        }
    }
    m_call.Reset();
}

}  // namespace

void CompileSource(Context& context, std::string_view text, CallContext& call,
                   CompileResult& result) {
    Checker checker(context, text, call, result);
    checker.Run();
}

}  // namespace krl
