// The checker's expressions: operators by level, operands, names and member
// chains, calls of procedures, builtins and members, and the host's argument checks.
#include <string>
#include <vector>

#include "krl/Checker.h"

namespace krl {

namespace {

// Each row holds the word, the fewest and the most arguments, and the kind of the result. CallRef
// checks a call against these counts: kw_mid takes two or three arguments, kw_date none. The
// result kind gives way to String when the name is written with a "$" suffix.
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

}  // namespace

// Returns a pointer into the static table, so it stays valid, or null when the word is no builtin.
// CallRef uses the result without a test and relies on ResolveName having made this same lookup
// before it set Ref::Builtin.
const Builtin* FindBuiltin(uint32_t word) {
    for (const Builtin& b : kBuiltins)
        if (b.word == word) return &b;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Expressions

Val Checker::ParseExpr() {
    // Once an error makes the checker bail, the levels return at once without consuming tokens.
    // The K::Error type keeps later checks quiet about this value.
    if (Bailing()) return Val{T(K::Error), false, static_cast<uint32_t>(m_p)};
    // m_depth bounds the recursion over nested expressions. The count is shared with Not, signs,
    // "^" and argument lists, so every way out, the failing one included, must undo its own
    // increment.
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
    // Not is a prefix, so it is handled before the loop for binary operators. Its operand starts
    // again at level 5, which allows Not Not x and makes Not a = b mean Not (a = b).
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
    // A sign binds looser than "^": in -2 ^ 2 the operand is parsed from level 12 down to 13,
    // which takes 2 ^ 2 whole before the sign applies. Repeated signs recurse here and count
    // towards the depth.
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
            // K::Error passes without a report because its cause has been reported already. A
            // Variant passes because its content is not known here.
            if (!IsNumeric(v.t.k) && v.t.k != K::Variant && v.t.k != K::Error) {
                if (IsObjectish(v.t.k))
                    Error(kCodeMember, tok, "Operator - of " + TypeName(v.t) + " and its REV");
                else
                    Error(kCodeTypeMismatch, tok, "Type mismatch: - needs a number");
                return Val{T(K::Error), false, tok};
            }
            // The sign keeps the operand's type, so a negated Integer stays an Integer, while the
            // position moves to the sign.
            return Val{v.t, false, tok};
        }
        return ParseLevel(13);
    }
    if (level == 14) return ParseOperand();
    // Operators of one level group to the left. For 8 - 3 - 2 the loop combines 8 and 3 first,
    // then that result with 2, because each right side is parsed one level tighter and cannot take
    // the next minus itself.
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
                    // These two are words, but they share the level of the comparison signs
                    // matched in the other switch.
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
                    // The range test needs the comparison operators to stand together in the
                    // enumeration, with opEq first and opGe last.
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
        // op keeps naming the operator after the cursor moves on. Binary needs it for the text and
        // the position of its errors.
        const Token& op = t;
        ++m_p;
        if (level != 13) {
            Val right = ParseLevel(level + 1);
            if (Bailing()) return right;
            left = Binary(level, op, left, right);
            continue;
        }
        // The right side of ^ is parsed again from the unary level, so a
        // chain of powers nests: each counts as a level.
        if (++m_depth > kMaxDepth) {
            --m_depth;
            Error(kCodeTooComplex, op, "Expression too complex");
            return Val{T(K::Error), false, static_cast<uint32_t>(m_p)};
        }
        // Starting at level 12 admits a signed exponent such as 2 ^ -3 and lets the right side
        // take the rest of a chain: 2 ^ 3 ^ 2 becomes 2 ^ (3 ^ 2).
        Val right = ParseLevel(12);
        --m_depth;
        if (Bailing()) return right;
        left = Binary(level, op, left, right);
    }
}

// Works out the type of one operation, without computing a value. The result stands at the left
// operand's token and is not marked as a literal, so two joined string literals do not reach the
// host's argument checks as text. If an operand is already K::Error, the result is too, with no
// second report.
Val Checker::Binary(int level, const Token& op, const Val& a, const Val& b) {
    Val r{T(K::Error), false, a.tok};
    if (a.t.k == K::Error || b.t.k == K::Error) return r;
    std::string opText(Text(op));
    auto noValue = [&](const Val& v) {
        if (v.t.k != K::None) return false;
        Error(kCodeNoValue, v.tok, "Expression has no value");
        return true;
    };
    // The left operand is tested first, and a report for it skips the test of the right one.
    if (noValue(a) || noValue(b)) return r;
    auto operatorError = [&]() {
        Error(kCodeMember, op,
              "Operator " + opText + " of " + TypeName(a.t) + " and its REV for " + TypeName(b.t));
    };
    // User-defined types are grouped with objects here, so apart from the logical operators and Is
    // they end in operatorError unless an equality operator fits.
    bool aObj = IsObjectish(a.t.k) || a.t.k == K::User;
    bool bObj = IsObjectish(b.t.k) || b.t.k == K::User;
    // The logical operators leave both operands to CheckBooleanOperand and give an Integer
    // whatever the operand types were.
    if (level <= 4) {  // Imp Eqv Xor Or And
        CheckBooleanOperand(a);
        CheckBooleanOperand(b);
        r.t = T(K::Integer);
        return r;
    }
    if (level == 6) {
        // Is must be settled before the general object test below, which would otherwise look for
        // an equality operator. It takes objects and Variants; a user-defined type is refused.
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
            // True when x's type has an equality operator with exactly one argument that accepts
            // y's type. Only K::Object has such members, and its idx is what FindMembers needs, so
            // other kinds stop first.
            auto hasEq = [&](const Val& x, const Val& y) {
                if (x.t.k != K::Object) return false;
                std::vector<const Member*> ops;
                FindMembers(x.t.idx, m_eqOp, ops);
                for (const Member* m : ops)
                    if (m->args.size() == 1 && Compatible(y.t, m->args[0])) return true;
                return false;
            };
            // The same operator serves both = and <>. Trying both orders lets the right operand's
            // type supply it when the left one has none; an ordering such as < between objects
            // still fails.
            if (eq && (hasEq(a, b) || hasEq(b, a))) {
                r.t = T(K::Integer);
                return r;
            }
            operatorError();
            return r;
        }
        // A Variant compares with anything left at this point, numbers compare with numbers of any
        // kind, and strings with strings. An Integer against a String is a mismatch.
        bool ok = (a.t.k == K::Variant || b.t.k == K::Variant) ||
                  (IsNumeric(a.t.k) && IsNumeric(b.t.k)) ||
                  (a.t.k == K::String && b.t.k == K::String);
        // Like replaces the verdict above instead of adding to it: two numbers may be compared,
        // but Like needs a String or Variant on each side.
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
    // From here on the operators are arithmetic or joining ones, and none of them accepts an
    // object or a user-defined type.
    if (aObj || bObj) {
        operatorError();
        return r;
    }
    // Joining with & accepts mixed operands, so 1 & "a" is a String. It has to return before the
    // numeric test below, which would refuse the string.
    if (level == 7) {  // &
        r.t = T(K::String);
        return r;
    }
    bool var = a.t.k == K::Variant || b.t.k == K::Variant;
    // A String on either side settles the meaning of "+". "a" + 1 is refused, not converted, while
    // a String with a Variant gives a String, not a Variant.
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
    // Both sides must be numeric only when neither is a Variant. A String times a Variant
    // therefore passes and has the type Variant.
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

// Parses one operand and returns its type. Literals, parentheses, New and TypeOf are settled here;
// everything else becomes a Ref from ParsePrimary, is extended by ParseTail and is turned into a
// type by Value.
Val Checker::ParseOperand() {
    const Token& t = Cur();
    uint32_t tok = static_cast<uint32_t>(m_p);
    if (t.kind == tNumber) {
        ++m_p;
        // A number whose token carries none of the type characters below counts as Double.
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
        // This is where a value gets marked as a string literal. RunArgumentChecks later reads the
        // text back through tok, so a marked value must keep pointing at its string token.
        return Val{T(K::String), true, tok};
    }
    if (IsOp(t, opLParen)) {
        ++m_p;
        Val v = ParseExpr();
        if (Bailing()) return v;
        if (!Expect(opRParen, ")")) return Val{T(K::Error), false, tok};
        // The position moves to the opening parenthesis, so the literal mark has to go with it:
        // RunArgumentChecks would otherwise read a string value out of the "(" token. As a result
        // ("abc") counts as a computed string.
        v.tok = tok;
        v.strLit = false;
        // A parenthesised value may be followed by a member.
        if (AtOp(opDot) && (v.t.k == K::Object || v.t.k == K::User)) {
            // Wrapping the finished value as an RValue lets ParseTail treat it like any other
            // receiver.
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
        // The kind is tested first because idx is used here as an index into m_types, which holds
        // for K::Object.
        if (type.k != K::Object || !m_types[type.idx].creatable) {
            Error(kCodeDeclaration, typeTok,
                  "New cannot create an object of type " + TypeName(type));
            return Val{T(K::Error), false, tok};
        }
        return Val{type, false, tok};
    }
    if (IsWord(t, kw_typeof)) {
        ++m_p;
        // The operand is parsed from level 7, just tighter than the comparisons. A full expression
        // would take the following Is as an operator and leave nothing for ExpectWord.
        Val v = ParseLevel(7);
        if (Bailing()) return v;
        if (!ExpectWord(kw_is)) return Val{T(K::Error), false, tok};
        Ty type;
        // The type name only has to parse; it is not compared with the operand's type. The test
        // itself yields an Integer.
        if (!ParseTypeName(type, false)) return Val{T(K::Error), false, tok};
        return Val{T(K::Integer), false, tok};
    }
    Ref r;
    if (!ParsePrimary(r)) return Val{T(K::Error), false, tok};
    ParseTail(r, false);
    if (Bailing()) return Val{T(K::Error), false, tok};
    return Value(r);
}

// Reads the start of a name chain: either a plain name, or a leading dot that refers to the
// innermost With object. On success the cursor stands behind the name, ready for ParseTail.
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
        // m_with holds the types of the open With blocks, innermost last. The member counts as
        // qualified although no receiver is written before the dot.
        r = MakeMember(m_with.back(), nameTok, true);
        return !Bailing();
    }
    if (t.kind != tName) {
        Error(kCodeSyntax, t,
              t.kind == tEol || t.kind == tEnd ? "Expecting an expression"
                                               : "Expecting an expression");
        return false;
    }
    // ResolveName works from the token's index and looks one token ahead itself, so the cursor
    // moves only afterwards.
    r = ResolveName(static_cast<uint32_t>(m_p));
    if (Bailing()) return false;
    ++m_p;
    return true;
}

// Finds what a name stands for; the first match wins. Reserved words try the default type's
// members and then the builtins. Other names try locals, the current function's result, module
// symbols, the default type's members, and last True and False. It does not move the cursor, and
// the token after the name must exist.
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
        // The host's default type is asked before the builtin table, so a member with the same
        // word as a builtin takes its place.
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
    // Locals come first and so hide module symbols and default members of the same name. A local
    // constant can be read but not assigned.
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
    // With "(" behind it the name skips this case and reaches the module symbols, where it is a
    // procedure. That is how a recursive call such as F(n - 1) is told apart from the assignment F
    // = 1.
    if (m_curProc >= 0 && m_procs[m_curProc].name == n && m_procs[m_curProc].isFunction &&
        !callFollows) {
        // Inside a function its name is its result.
        r.kind = Ref::Var;
        r.type = m_procs[m_curProc].ret;
        r.assignable = true;
        return r;
    }
    // Module symbols come before the default type's members, so a script's own procedure or
    // variable hides a host member of that name.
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
    // Tested after all the lookups above, so a symbol or member with this name is found first.
    if (n == kw_true || n == kw_false) {
        r.type = T(K::Integer);
        return r;
    }
    // An unknown name is not reported yet, because its use decides. Value reports a missing
    // declaration, whereas CallRef only notes the name and treats the call as a Variant.
    r.kind = Ref::Missing;
    return r;
}

// Looks up the member named by nameTok in a receiver of the given type. The Ref it returns may
// still be a method or a property; Value or CallRef decides that later.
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
            // For a host member, type is the receiver's type and not the member's own. Value and
            // CallMember use it to search again by name, since one name can have several entries.
            r.kind = Ref::Member;
            r.type = receiver;
            return r;
        }
        case K::User: {
            for (const auto& f : m_userTypes[receiver.idx].fields) {
                if (f.first == t.name) {
                    // A field is resolved completely here, so its type is its own, unlike that of
                    // a host member.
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
            // A Variant type on a Member is the sign of late binding: CallMember and Value see
            // that it is no K::Object and skip every lookup.
            r.type = T(K::Variant);
            return r;
        default:
            Error(kCodeMember, t,
                  std::string(Text(t)) + " is not a member of " + TypeName(receiver));
            return r;
    }
}

// Extends r over the calls, indexes and member accesses that follow it, one per turn. In a(1).b(2)
// the index, the member and the call each replace or change r before the next is read. It returns
// nothing, so callers must test Bailing() afterwards.
void Checker::ParseTail(Ref& r, bool statement) {
    for (;;) {
        if (Bailing()) return;
        if (AtOp(opLParen)) {
            if (Callable(r)) {
                if (statement) return;  // the statement decides what "(" opens
                std::vector<Arg> args;
                if (!ParseParenArgs(args)) return;
                Ty result = CallRef(r, args, false);
                // The call's result takes the place of the callee, so a further "." works on the
                // returned type. It can no longer be assigned to.
                r.kind = Ref::RValue;
                r.type = result;
                r.called = true;
                r.assignable = false;
                continue;
            }
            // Indexing applies to arrays and also to a Variant, which may hold an array.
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
                // The kind and assignable stay as they were, so a(1) = 5 remains possible. With
                // the array mark cleared, a second index is accepted only if the element is a
                // Variant.
                r.isArray = false;
                continue;
            }
            // This "(" belongs to neither a call nor an index and is left for the caller to judge.
            return;
        }
        if (AtOp(opDot) || AtOp(opBang)) {
            if (r.kind == Ref::Missing) {
                Error(kCodeVariable, r.tok,
                      "No DIM statement for variable " + std::string(Text(m_toks[r.tok])));
                return;
            }
            // What stands left of the dot is evaluated first: a property is read, a method is
            // called without arguments. In a.b.c the type of b becomes the receiver in which c is
            // looked up. This must happen before r is overwritten below.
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

// Gives the type that r has when it is read. Procedures, builtins and methods are called with no
// arguments, so one that requires arguments fails on its count.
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
                // A name with no method entry must be a readable property. If at least one entry
                // is a method, control falls through to the call below.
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
            // Passing false for statement makes a Sub, or a method without a result, an error when
            // it stands where a value is needed.
            v.t = CallRef(r, none, false);
            return v;
        }
    }
    return v;
}

// Expects the cursor on "(" and reads through the matching ")". False means that an error was
// reported.
bool Checker::ParseParenArgs(std::vector<Arg>& args) {
    uint32_t open = static_cast<uint32_t>(m_p);
    ++m_p;  // (
    // Without this case an empty () would count as one omitted argument.
    if (AtOp(opRParen)) {
        ++m_p;
        return true;
    }
    // A nested argument costs two levels of depth, one here and one in ParseExpr.
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, open, "Expression too complex");
        return false;
    }
    for (;;) {
        Arg a;
        // An empty place still becomes an argument, so positions and counts hold: (1,,3) gives
        // three arguments with the second omitted, and (1,) gives two.
        if (AtOp(opComma) || AtOp(opRParen)) {
            a.omitted = true;
            a.v.tok = static_cast<uint32_t>(m_p);
        } else {
            // ByVal is accepted and skipped; the Arg keeps no trace of it.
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

// Reads the arguments of a call statement written without parentheses, up to the end of the
// statement. It returns no success flag, so the caller has to test Bailing().
void Checker::ParseBareArgs(std::vector<Arg>& args) {
    if (AtStatementEnd()) return;
    for (;;) {
        Arg a;
        // A trailing comma leaves an omitted last argument, as it does in the parenthesised form.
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

// Checks a call whose arguments are already parsed and returns its result type; the cursor does
// not move. statement is true when the result is not used, which allows a callee without one.
Ty Checker::CallRef(Ref& r, std::vector<Arg>& args, bool statement) {
    const Token& nameTok = m_toks[r.tok];
    std::string name(Text(nameTok));
    switch (r.kind) {
        case Ref::Member:
            return CallMember(r, args, statement);
        case Ref::Missing:
            // The call is recorded instead of refused, with -1 because no procedure entry exists.
            // Its arguments only have to have values.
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
                    // CheckAssign has the first chance to report the fault; the general message
                    // follows only if it did not make the checker bail.
                    CheckAssign(a.v.t, T(K::Variant), a.v.tok);
                    if (!Bailing())
                        Error(kCodeTypeMismatch, a.v.tok, "Type mismatch in argument of " + name);
                    return T(K::Error);
                }
            }
            // The suffix overrides the table, so a builtin listed as Double, such as kw_date,
            // yields a String when written with "$".
            if (nameTok.typeChar == '$') return T(K::String);
            return T(b->ret);
        }
        case Ref::Proc: {
            Proc& pr = m_procs[r.proc];
            // A procedure that is known but has no body yet is noted under its index, and the call
            // is still checked against its parameters.
            if (!pr.defined && !pr.external) NoteMissing(pr.name, r.proc);
            size_t required = 0;
            bool paramArray = !pr.params.empty() && pr.params.back().paramArray;
            for (const Param& p : pr.params)
                if (!p.optional && !p.paramArray) ++required;
            // With one required and one optional parameter, one or two arguments pass. A closing
            // ParamArray is not counted as required and removes the upper limit.
            if (args.size() < required || (!paramArray && args.size() > pr.params.size())) {
                Error(kCodeArgumentCount, r.tok, "Wrong number of arguments for " + name);
                return T(K::Error);
            }
            for (size_t i = 0; i < args.size(); ++i) {
                // Arguments beyond the last parameter are checked against that last one, the
                // ParamArray. The subtraction cannot wrap: with no parameters the count test above
                // has already refused every argument.
                const Param& p = pr.params[std::min(i, pr.params.size() - 1)];
                const Arg& a = args[i];
                if (a.omitted) {
                    // Omitted arguments were included in the count above, so a gap in the place of
                    // a required parameter is only caught here.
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
            // This comes after the arguments, so a fault in one of them is reported before the
            // missing value.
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

// Checks a call of a host member. A late-bound one is accepted with whatever arguments it has;
// otherwise a method is chosen, its arguments are checked against it, and then the host's own
// checks run.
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
        // Overloads are chosen by argument count alone, omitted ones included, and the first match
        // in the order of FindMembers wins. The types are then checked against that one entry,
        // without trying another.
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
    // The host's checks run once the count and types fit, so they can rely on the shape of the
    // call.
    RunArgumentChecks(r, *chosen, args);
    if (Bailing()) return T(K::Error);
    if (chosen->ret.k == K::None && !statement) {
        Error(kCodeNoValue, r.tok, "The method " + name + " has no value");
        return T(K::Error);
    }
    return chosen->ret;
}

// Hands the call to each check registered by the host and turns the first refusal into an error.
// CallMember returns early for late-bound calls, so r.type.idx is a valid type index here.
void Checker::RunArgumentChecks(const Ref& r, const Member& m, const std::vector<Arg>& args) {
    if (m_impl.checks.empty()) return;
    std::vector<std::string> literals;
    // The reservation is required, not just faster: callArgs keeps c_str() pointers into these
    // strings, and a reallocation could move them and leave the pointers dangling.
    literals.reserve(args.size());
    std::vector<CallArgument> callArgs;
    callArgs.reserve(args.size() + 1);
    // A qualified call starts with an empty entry in the receiver's place, so obj.Foo "x" passes
    // two entries and a bare Foo "x" passes one.
    if (r.qualified) callArgs.push_back({0, nullptr});
    for (const Arg& a : args) {
        // Only literals have a text known at this time. Computed and omitted arguments are passed
        // as type 0 with a null pointer, so a check must not expect text in every place.
        if (!a.omitted && a.v.strLit) {
            literals.push_back(StringValue(m_toks[a.v.tok]));
            callArgs.push_back({kArgString, literals.back().c_str()});
        } else {
            callArgs.push_back({0, nullptr});
        }
    }
    // The name comes from the member's definition, not from the script's spelling. It is found
    // through the member's owner, while typeName below is the receiver's type.
    const std::string& memberName = m_impl.types[m.owner].members[m.def].name;
    CallInfo info;
    // A null type name tells the check that the member was called without a receiver.
    info.typeName = r.qualified ? m_impl.types[r.type.idx].name.c_str() : nullptr;
    info.memberName = memberName.c_str();
    for (const ArgumentCheckEntry& e : m_impl.checks) {
        // m_call is shared by all checks, so it is cleared each time to keep an earlier outcome
        // from being read as this one's.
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
            // text is a copy, so it outlives the reset that follows. Stopping here means one call
            // gives at most one such error.
            Error(kCodeArgumentCheck, at, text);
            m_call.Reset();
            return;
        }
    }
    m_call.Reset();
}

}  // namespace krl
