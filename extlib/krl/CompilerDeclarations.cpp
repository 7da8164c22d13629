// The checker's module level: the two passes, and the declarations: Dim,
// Const, Declare, Type, and the procedures' headers and extents.
#include <string>
#include <vector>

#include "krl/Checker.h"

namespace krl {

// ---------------------------------------------------------------------------
// Module level

void Checker::Run() {
    Lex(m_src, m_names, m_lex, m_out.messages);
    // Only the tokens move out. m_lex keeps the line starts, from which Error works out columns.
    m_toks.swap(m_lex.tokens);
    LoadTypes();
    // The three arrays are indexed by name id, so they can be sized only once lexing has filled
    // the name table. -1 means that no symbol has the name.
    m_modIndex.assign(m_names.Size(), -1);
    m_localIndex.assign(m_names.Size(), -1);
    m_missingSeen.assign(m_names.Size(), 0);

    // The host's global objects are module variables that scripts must not replace.
    for (const GlobalObjectDef& g : m_impl.globals) {
        uint32_t id = m_names.Intern(g.name);
        // A global the script never mentions gets a new id beyond the arrays: with 40 names, id 40
        // makes them grow to 41. m_typeByName grows with 0, since it stores the type index plus 1.
        if (id >= m_modIndex.size()) {
            m_modIndex.resize(m_names.Size(), -1);
            m_localIndex.resize(m_names.Size(), -1);
            m_missingSeen.resize(m_names.Size(), 0);
            m_typeByName.resize(m_names.Size(), 0);
        }
        // Of two globals with one name, the first stays.
        if (m_modIndex[id] >= 0) continue;
        ModSym s{SymKind::Variable, T(K::Object, g.type)};
        s.readOnly = true;
        m_modIndex[id] = static_cast<int32_t>(m_mod.size());
        m_mod.push_back(s);
    }
    if (m_impl.defaultObject >= 0 && m_impl.defaultObject < static_cast<int>(m_impl.globals.size()))
        m_defaultType = m_impl.globals[m_impl.defaultObject].type;

    // m_end leaves out the last token, which Cur and Peek return for any position at or beyond
    // m_end. Looking ahead therefore cannot leave the array, which must hold at least one token.
    m_end = m_toks.size() - 1;
    m_p = 0;
    ParseModule();
    // ParseProcedure has only recorded token ranges; the statements inside them are first checked
    // here.
    for (const Body& b : m_bodies) {
        if (m_abort) break;
        CheckBody(b);
    }
    // Procedures that were only declared are left out. The name is cut from the source at the
    // definition, so it keeps the script's spelling there.
    for (const Proc& pr : m_procs)
        if (pr.defined)
            m_out.procedures.push_back({std::string(Text(m_toks[pr.nameTok])), pr.isFunction,
                                        static_cast<int32_t>(pr.line)});
    // Messages come from the lexer, the module pass and the body pass in turn. A stable sort puts
    // them in line order and keeps the order of reporting within a line.
    std::stable_sort(m_out.messages.begin(), m_out.messages.end(),
                     [](const Message& a, const Message& b) { return a.line < b.line; });
}

// Handles one declaration per round. After an error, EndStatement skips to the end of the line and
// clears m_bail, so that the next line is judged afresh.
void Checker::ParseModule() {
    while (!m_abort) {
        while (Cur().kind == tEol || AtOp(opColon)) ++m_p;
        const Token& t = Cur();
        if (t.kind == tEnd) break;
        m_bail = false;
        size_t before = m_p;
        if (t.kind == tName) {
            uint32_t w = t.name;
            // Private and Static may open a procedure or a variable list, and only the next word
            // tells: "Private Sub P" goes to ParseProcedure, "Private x" to ParseDeclList.
            bool modifier = w == kw_private || w == kw_static;
            uint32_t next = modifier && Peek(1).kind == tName ? Peek(1).name : 0;
            if (w == kw_sub || w == kw_function ||
                (modifier && (next == kw_sub || next == kw_function))) {
                // ParseProcedure expects to stand on Sub or Function, so the modifier is passed
                // first.
                if (modifier) ++m_p;
                ParseProcedure();
                // ParseProcedure has already dealt with its End line, so the EndStatement below
                // must not run.
                continue;
            }
            // Must be tested before plain Global, which would take Const for the name of a
            // variable.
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
        // Ensures progress: a round that consumed nothing still moves on by one token, so the loop
        // cannot hang.
        if (m_p == before) ++m_p;
    }
}

// Each name is declared as soon as its own part is read, and the first error ends the list. In
// "Dim a, b As Bad, c", with Bad unknown, a is declared while b and c are not.
void Checker::ParseDeclList(bool module, bool isStatic) {
    for (;;) {
        const Token& nameTok = Cur();
        if (!CheckNewName(nameTok)) return;
        ++m_p;
        Local l;
        // The suffix, or its absence, gives a preliminary type, which an As clause replaces.
        l.type = TypeOfSuffix(nameTok.typeChar);
        if (AtOp(opLParen)) {
            ++m_p;
            l.isArray = true;
            // Reads bounds such as (1 To 5, 3); empty parentheses are accepted too. Only the fact
            // that it is an array is kept, not the bounds.
            while (!AtOp(opRParen) && !Bailing()) {
                Val a = ParseExpr();
                // Error is let through because its fault has been reported already, and Variant
                // because it may hold a number.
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
            // The kind is tested before the index is used: built-in types carry index -1, which
            // must never reach m_types. So New passes for creatable registered types and for user
            // types only.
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
        // A suffix or an As clause fixes the type. Without either, the constant takes the type of
        // its value.
        bool typed = nameTok.typeChar != 0;
        if (AtWord(kw_as)) {
            ++m_p;
            if (!ParseTypeName(declared, false)) return;
            typed = true;
        }
        if (!Expect(opEq, "=")) return;
        Val v = ParseExpr();
        // After a failed expression its type means nothing, so no constant is declared from it.
        if (Bailing()) return;
        if (IsObjectish(v.t.k)) {
            Error(kCodeTypeMismatch, v.tok, "A constant cannot hold an object");
            return;
        }
        Ty type = v.t;
        if (typed) {
            // In "Const n As Long = 5" the value's type is checked against Long, and Long is what
            // the symbol gets.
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

// On success the position is just past ")". On false an error has been reported, the position is
// wherever reading stopped, and `params` may hold the parameters read so far; the caller leaves
// the rest of the line to EndStatement.
bool Checker::ParseParams(std::vector<Param>& params, bool external) {
    // The caller stands on "(".
    ++m_p;
    bool seenOptional = false;
    // Catches repeats within this one list by name id. Parameters are not declared as symbols
    // here.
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
            // An array parameter is written with empty parentheses; bounds are not accepted.
            ++m_p;
            if (!Expect(opRParen, ")")) return false;
            prm.isArray = true;
        }
        if (AtWord(kw_as)) {
            ++m_p;
            // The flag lets ParseTypeName accept its wider set of types, which happens only for
            // parameters of library procedures.
            if (!ParseTypeName(prm.type, external)) return false;
        }
        if (AtOp(opEq)) {
            ++m_p;
            Val d = ParseExpr();
            if (Bailing()) return false;
            CheckAssign(d.t, prm.type, d.tok);
            // A default value makes the parameter optional even without the word Optional.
            prm.optional = true;
        }
        // Once one parameter is optional, the later ones must be optional or a ParamArray:
        // (Optional a, b) fails at b, while (Optional a, ParamArray p()) passes.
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
        // Only the fact of a library clause is kept, not the library's name. It also decides which
        // parameter types are allowed, so it must be set before ParseParams runs.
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
        // Repeating a declaration is accepted when neither side is external and both agree in kind
        // and number of parameters; types are not compared. Nothing is added to m_procs in either
        // case.
        if (old.external || pr.external || old.isFunction != pr.isFunction ||
            old.params.size() != pr.params.size()) {
            Error(kCodeDeclaration, nameTok,
                  "Declaration of " + std::string(Text(nameTok)) + " does not match");
        }
        return;
    }
    ModSym s{SymKind::Procedure, pr.ret};
    // The symbol stores the index the procedure is about to get. The push therefore happens only
    // if the name was accepted, and nothing may be added to m_procs in between.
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
    // The type's index is the current size, so the push right after a successful declaration must
    // come before any other use of the name.
    ModSym s{SymKind::UserType, T(K::User, index)};
    if (!DeclareModule(nameTok, s)) return;
    m_userTypes.push_back(ut);
    EndStatement();
    for (;;) {
        while (Cur().kind == tEol) ++m_p;
        // Without this test the loop would go on through the field lines after the message limit
        // had stopped the compile.
        if (m_abort) return;
        if (Cur().kind == tEnd) {
            // Reported at the Type word, since the end of the source would not show which type was
            // left open.
            ReportBlock("Type without End Type", typeTok);
            return;
        }
        if (AtWord(kw_end) && IsWord(Peek(1), kw_type)) {
            m_p += 2;
            return;
        }
        const Token& f = Cur();
        if (!CheckNewName(f)) {
            // Gives up this line only: the rest is skipped, m_bail is cleared, and the following
            // fields are still read.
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
            // Of two fields with the same name the first is kept.
            if (dup)
                Error(kCodeDuplicate, f, "Duplicate definition of " + std::string(Text(f)));
            else
                fields.push_back({f.name, l});
        }
        EndStatement();
    }
}

// Declares the procedure and records where its body lies without checking it. `ok` stays true only
// if the header was accepted and a Body was pushed for it.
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
        // A definition that follows its own non-library declaration takes over the same slot in
        // m_procs, so the index stored in the module symbol stays valid. Any other case, including
        // a second definition, goes through DeclareModule.
        if (m >= 0 && m_mod[m].kind == SymKind::Procedure && !m_procs[m_mod[m].proc].defined &&
            !m_procs[m_mod[m].proc].external) {
            Proc& old = m_procs[m_mod[m].proc];
            // Only the kind and the number of parameters must agree; differing types are not
            // reported here.
            if (old.isFunction != pr.isFunction || old.params.size() != pr.params.size()) {
                Error(kCodeDeclaration, nameTok,
                      "Definition of " + std::string(Text(nameTok)) +
                          " does not match its declaration");
                ok = false;
            } else {
                int index = m_mod[m].proc;
                pr.defined = true;
                m_procs[index] = std::move(pr);
                // The range is still unknown and is filled in below through back(), so no other
                // body may be pushed before then.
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
    // Skips what is left of a faulty header and clears m_bail before the scan for the body's end.
    EndStatement();
    size_t begin = m_p;
    // Done for a rejected header too; otherwise its statements would each be reported as standing
    // outside a procedure.
    size_t end = FindBodyEnd(begin, isFunction, headerTok);
    if (ok) {
        m_bodies.back().begin = begin;
        m_bodies.back().end = end;
    }
    // This is the End line, the header of the next procedure if the End line is missing, or the
    // last token. Only an End line is passed below; a header is left for ParseModule's next round.
    m_p = end;
    // Pass the End line itself.
    if (AtWord(kw_end) && (IsWord(Peek(1), kw_sub) || IsWord(Peek(1), kw_function))) {
        m_p += 2;
        m_bail = false;
        EndStatement();
    }
}

// Scans the tokens without parsing them. `start` is true only at the beginning of a statement, so
// the Sub in "Exit Sub" is not taken for a new header.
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
            // Reading one token ahead stays in range because the scan stops at the end token,
            // which closes the array.
            const Token& n = m_toks[i + 1];
            if (t.name == kw_end && (IsWord(n, kw_sub) || IsWord(n, kw_function))) {
                // An End line of the wrong kind is reported but still closes the body, so one slip
                // does not swallow the next procedure.
                if (IsWord(n, kw_function) != isFunction)
                    Error(kCodeBlock, t,
                          isFunction ? "Expecting 'End Function'" : "Expecting 'End Sub'");
                // Error has set m_bail, yet this fault belongs to the scan and not to a statement
                // being parsed, so it must not make the caller skip a line.
                m_bail = false;
                return i;
            }
            bool modifier = t.name == kw_private || t.name == kw_static;
            // A procedure header at the start of a statement means that the End line is missing.
            // The answer is the position of the modifier, if there is one, so that the next
            // procedure is read with its whole header.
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
    // The index of the last token equals m_end, so ParseModule finds the end token next and stops.
    return m_toks.size() - 1;
}

}  // namespace krl
