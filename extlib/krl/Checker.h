#pragma once
// The checker's class and the records it keeps, shared by the Compiler*.cpp
// files; internal to the engine.
#include <algorithm>
#include <cstring>

#include "krl/Lexer.h"

namespace krl {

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

// The builtin function a reserved word names, or null (CompilerExpressions.cpp).
const Builtin* FindBuiltin(uint32_t word);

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

}  // namespace krl
