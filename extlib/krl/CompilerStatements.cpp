// The checker's procedure bodies: blocks and their terminators, and every
// statement.
#include <string>
#include <vector>

#include "krl/Checker.h"

namespace krl {

// ---------------------------------------------------------------------------
// Procedure bodies

void Checker::CheckBody(const Body& b) {
    // ParseExit reads this index to tell a Sub from a Function, so it has to be set before the
    // first statement is parsed. It goes back to -1 once the body is done.
    m_curProc = b.proc;
    const Proc& pr = m_procs[b.proc];
    // Parameters become the first locals of the procedure. The index stored for a name is the size
    // of m_locals before the push, so the first parameter gets 0 if the table starts empty, and
    // m_localNames must grow in step with it. A ParamArray counts as an array even when isArray is
    // not set.
    for (const Param& prm : pr.params) {
        Local l;
        l.type = prm.type;
        l.isArray = prm.isArray || prm.paramArray;
        m_localIndex[prm.name] = static_cast<int32_t>(m_locals.size());
        m_locals.push_back(l);
        m_localNames.push_back(prm.name);
    }
    // Labels, jumps, With objects and open blocks belong to one procedure. Leftovers from the
    // previous body would let a GoTo match a label in another procedure.
    m_labels.clear();
    m_gotos.clear();
    m_with.clear();
    m_blocks.clear();
    m_forDepth = m_doDepth = m_inlineIf = 0;
    m_depth = 0;
    // Parsing works on the token range of this body, from m_p up to m_end, and both must be set
    // before ParseBlock looks at the current token.
    m_p = b.begin;
    m_end = b.end;
    for (;;) {
        Term t = ParseBlock();
        if (t == Term::BodyEnd || m_abort) break;
        ReportStray(t);
    }
    // Jumps are resolved only after the whole body is parsed, because a label may stand below the
    // GoTo that names it. For "GoTo done" on the first line and "done:" on the last, m_gotos gets
    // its entry first and the match is found here.
    for (const auto& g : m_gotos) {
        bool found = std::any_of(m_labels.begin(), m_labels.end(),
                                 [&](const auto& l) { return l.first == g.first; });
        if (!found) {
            // Cleared for each label, so that a bail left by the body or by the previous undefined
            // label does not carry over into this report.
            m_bail = false;
            Error(kCodeLabel, g.second, "Label not defined: " + NameText(g.first));
        }
    }
    m_bail = false;
    ClearLocals();
    m_curProc = -1;
    // The end goes back to the last token of the whole stream, so that code running after this
    // body is no longer limited to its range.
    m_end = m_toks.size() - 1;
}

// Classifies the current token without moving m_p. The block parser that owns the terminator
// consumes it: one token for Else, Next, Loop or Wend, two for the "End x" forms, which is why
// those need a look at the following token.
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
            // These close no statement block. Accepts has no case for EndOther, so ParseBlock
            // reports it as stray with the general text.
            if (IsWord(n, kw_sub) || IsWord(n, kw_function) || IsWord(n, kw_type))
                return Term::EndOther;
            return Term::None;  // "End" alone is a statement
        }
        default:
            return Term::None;
    }
}

// Searches all open blocks, not just the innermost. In "If / For / End If" the End If is accepted
// because of the outer If, so ParseBlock returns it to ParseFor, which can then report the missing
// Next instead of the End If being called stray.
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

// Terminators without a text of their own, such as EndOther, keep the general message set first.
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
    // The rest of the line belongs to the stray terminator, as in "Next i", and would otherwise be
    // parsed as a statement. Clearing the bail lets checking resume on the next line.
    SkipLine();
    m_bail = false;
}

// Parses statements until a terminator that some open block accepts, and returns with m_p still on
// that terminator. Callers must compare the result with their own terminator, since it may belong
// to a block further out.
Term Checker::ParseBlock() {
    for (;;) {
        while (Cur().kind == tEol || AtOp(opColon)) ++m_p;
        // An abort is returned as BodyEnd, so each enclosing block parser stops its loop and the
        // recursion unwinds up to CheckBody.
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
        // Guarantees progress: if neither the statement nor EndStatement took a token, one is
        // skipped, as the loop would otherwise see the same token forever.
        if (m_p == before) ++m_p;
    }
}

void Checker::ParseStatement() {
    const Token& t = Cur();
    // A label must be an unreserved name followed by a colon and must come first on its line,
    // outside a one-line If. In "x = 1 : foo : y = 2" the name foo is therefore parsed as a call,
    // while "foo:" at the start of a line defines a label.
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
        // A leading dot can only start a statement inside a With block, whose object supplies the
        // part before the dot.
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
            // The reference t still names the Dim or Static word although m_p has moved past it.
            ParseDeclList(false, t.name == kw_static);
            return;
        case kw_redim: {
            ++m_p;
            if (AtWord(kw_preserve)) ++m_p;
            for (;;) {
                const Token& n = Cur();
                if (n.kind != tName) {
                    Error(kCodeSyntax, n, "Expecting an array name");
                    return;
                }
                int l = LocalOf(n.name);
                int m = ModOf(n.name);
                // A local hides a module variable of the same name, so the module entry counts
                // only when no local exists. A local scalar "a" next to a module array "a" makes
                // "ReDim a(5)" an error.
                bool isArray =
                    (l >= 0 && m_locals[l].isArray) || (l < 0 && m >= 0 && m_mod[m].isArray);
                if (!isArray) {
                    // Reached only when the name is no known array. An unknown name is declared as
                    // a new local array, while a known scalar, local or module, ends in the type
                    // mismatch below.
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
                // Each dimension is one expression, or a pair joined by To as in "1 To 10", and
                // commas separate the dimensions.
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
                    // The As clause is checked for a readable type name, but the type itself is
                    // dropped: an array declared by this ReDim keeps the type given by its suffix.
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
            // Only the name and its token position are noted, because the label may not have been
            // parsed yet. CheckBody looks it up at the end and uses the position for the error.
            m_gotos.push_back({l.name, static_cast<uint32_t>(m_p)});
            ++m_p;
            return;
        }
        case kw_on:
            ParseOnError();
            return;
        case kw_resume:
            ++m_p;
            // Resume may stand alone or be followed by Next, a number or a label. Only a label is
            // noted for the lookup in CheckBody.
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
                // A token that is not a name gives -1 in both lookups and so fails the array test
                // below. As with ReDim, a local hides a module array of the same name.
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
        // Else is left for ParseIf to consume. In a nested chain the inner ParseIf sees it first,
        // so in "If a Then If b Then c Else d" the Else belongs to "If b".
        if (Cur().kind == tEol || Cur().kind == tEnd || AtWord(kw_else)) return;
        m_bail = false;
        size_t before = m_p;
        ParseStatement();
        // After an error the rest of the line is given up, including a possible Else part, because
        // there is no reliable place within the line to continue from.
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
        // Stops the loop when the statement consumed nothing, which would otherwise repeat at the
        // same token.
        if (m_p == before) return;
    }
}

// What follows Then decides the form: a line end opens a block that needs End If, and anything
// else makes it a one-line If that ends with its line.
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
        // The last word of the line shows which form was meant. "If a + Then" ends in Then and
        // still opens a block, whereas "If a + Then b = 1" does not and is abandoned with its
        // line. The first test also rules out the case with no token left before the line end.
        if (eol == m_p || !IsWord(m_toks[eol - 1], kw_then)) return;
        m_p = eol;
        m_bail = false;
    } else {
        CheckCondition(c);
        // A condition of the wrong type must not hide a missing Then, nor keep the block from
        // being opened.
        m_bail = false;
        if (!ExpectWord(kw_then)) return;
    }
    if (Cur().kind != tEol && Cur().kind != tEnd) {
        // A one-line If may hold another (also after its Else): each counts
        // as a level, so a crafted chain cannot exhaust the stack.
        if (++m_depth > kMaxDepth) {
            --m_depth;
            Error(kCodeTooComplex, ifTok, "Blocks nested too deeply");
            return;
        }
        // While this is above zero, ParseStatement does not take a name with a colon for a label,
        // since the colon separates statements here.
        ++m_inlineIf;
        ParseInline();
        if (AtWord(kw_else)) {
            ++m_p;
            ParseInline();
        }
        --m_inlineIf;
        --m_depth;
        m_bail = false;
        return;
    }
    // Every way out must leave m_depth as it was on entry, so the count is taken back before the
    // error return. One-line and block forms share the same limit with all other blocks.
    if (++m_depth > kMaxDepth) {
        --m_depth;
        Error(kCodeTooComplex, ifTok, "Blocks nested too deeply");
        return;
    }
    // Has to exist before ParseBlock runs, since Accepts decides by the open blocks whether Else,
    // ElseIf and End If are returned to this function.
    BlockScope scope(*this, Block::If);
    Term t = ParseBlock();
    bool seenElse = false;
    for (;;) {
        // ElseIf and Else are taken only until the first Else. A later one matches no branch and
        // ends the loop with a report against the opening If.
        if (t == Term::ElseIf && !seenElse) {
            ++m_p;
            m_bail = false;
            Val e = ParseExpr();
            if (!Bailing()) {
                CheckCondition(e);
                m_bail = false;
                // The result is ignored on purpose: a missing Then is reported, and the branch is
                // still parsed so that the following terminators keep their If.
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
    // Objects, user types and expressions without a value cannot be compared with Case values. The
    // selector then gets the type Error, as it does after a failed expression, so the Case values
    // are not measured against an unusable type.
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
    // Moves past the lines between the header and the first Case. From then on each pass of the
    // loop handles one Case line and the block below it.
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
                    // The range test relies on the comparison operators being numbered without
                    // gaps from opEq to opGe.
                    if (op.kind != tOp || op.op < opEq || op.op > opGe) {
                        Error(kCodeSyntax, op, "Expecting a comparison");
                        break;
                    }
                    ++m_p;
                }
                Val v = ParseExpr();
                if (Bailing()) break;
                Ty want = sel.t;
                // A numeric selector is widened, so that its own narrower type does not restrict
                // the values: with an Integer selector, "Case 2.5" is checked against Double.
                if (IsNumeric(want.k)) want = T(K::Double);
                // A number against a string selector is reported here directly instead of being
                // left to the assignment rules.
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
    // Kept by name so that it can be compared with the one after Next even if the rest of the
    // header is faulty. It is 0 when no name follows For.
    uint32_t varName = Cur().kind == tName ? Cur().name : 0;
    // The lambda lets a faulty header stop at its first error with a plain return, while the
    // function goes on to parse the loop body and its Next.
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
        // The loop writes to its variable, so it must be a single assignable variable of a numeric
        // type or a Variant. Fields, array variables and read only names are refused.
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
    // Raised only while the body is parsed, and only after the depth check, so the early return
    // above leaves it balanced. ParseExit uses it to allow Exit For.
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
    // The name after Next is optional. "For i ... Next" passes, and "For i ... Next j" is reported
    // but the name is still consumed.
    if (Cur().kind == tName) {
        if (Cur().name != varName) Error(kCodeBlock, Cur(), "Next names another variable");
        ++m_p;
    }
}

void Checker::ParseDo() {
    uint32_t doTok = static_cast<uint32_t>(m_p);
    ++m_p;
    // Remembers a condition after Do, because Loop may carry one only if Do has none: "Do While a
    // ... Loop Until b" is an error.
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
    // Covers the body only, so that ParseExit accepts Exit Do there and nowhere after the Loop.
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

// Needs no loop counter as For and Do have, since ParseExit knows no form that leaves a While
// loop.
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
    // Stays Error when the header fails and is pushed all the same. The body then still has a With
    // entry, and its lines starting with a dot are not rejected as statements outside a With.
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
    // Pushed after the depth check and popped right after the body, so both ways out leave the
    // stack balanced. Nested With blocks put the innermost object last.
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
    // Requires m_curProc to be a valid index, which holds while CheckBody is running.
    const Proc& pr = m_procs[m_curProc];
    if (IsWord(t, kw_sub)) {
        if (pr.isFunction) Error(kCodeBlock, t, "Exit Sub inside a Function");
    } else if (IsWord(t, kw_function)) {
        if (!pr.isFunction) Error(kCodeBlock, t, "Exit Function inside a Sub");
    } else if (IsWord(t, kw_for)) {
        // The counters cover all enclosing loops, so Exit For is accepted inside a Do that itself
        // stands in a For. A misplaced Exit is reported, and its second word is still consumed
        // below.
        if (m_forDepth == 0) Error(kCodeBlock, t, "Exit For outside a For loop");
    } else if (IsWord(t, kw_do)) {
        if (m_doDepth == 0) Error(kCodeBlock, t, "Exit Do outside a Do loop");
    } else {
        Error(kCodeSyntax, t, "Expecting 'Sub', 'Function', 'For' or 'Do'");
        return;
    }
    ++m_p;
}

// Takes "On Error Resume Next", "On Error GoTo" with a number, and "On Error GoTo" with a label. A
// number needs no lookup, while a label is noted for CheckBody like that of a plain GoTo.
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
    // With a file number the comma after it is required, even if nothing is printed.
    if (AtOp(opHash)) {
        ++m_p;
        ParseExpr();
        if (Bailing() || !Expect(opComma, ",")) return;
    }
    while (!AtStatementEnd() && !Bailing()) {
        // Separators are skipped wherever they stand, so doubled ones and a trailing semicolon, as
        // in "Print a;", are accepted.
        if (AtOp(opSemicolon) || AtOp(opComma)) {
            ++m_p;
            continue;
        }
        // Spc and Tab are print controls only when a parenthesis follows directly. Otherwise the
        // word is parsed as an ordinary expression.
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
    // Tested before the call forms, so "a = 1" is an assignment even where the name could also be
    // called. After the Call keyword an equals sign does not make an assignment.
    if (!afterCall && AtOp(opEq)) {
        ParseAssignment(r, isSet);
        return;
    }
    if (isSet) {
        // No equals sign follows at this point, so this call serves to report it as missing.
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
            // "F(1) = 2" looks like an element of an array. For an unknown name the useful message
            // is the missing Dim, so this returns without trying the other reading.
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
                // Wraps the call result as a value, so that a following ".member" can be parsed on
                // it: "F(1).x = 2" assigns to a member and "F(1).Draw 3" calls one with bare
                // arguments.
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
        // Undoes the first attempt when the call failed or more text follows. In "F (a), b" the
        // comma after the parenthesis leads here, and the bare argument list is then read again
        // from "(a)".
        m_p = save;
        m_out.messages.resize(saveMessages);
        while (m_missingIds.size() > saveMissing) {
            // The seen mark must go too, or the second attempt would find the name already marked
            // and not record it again. The mark is cleared before the pop because the id is read
            // from the end of the list, and m_out.missing shrinks in step.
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
    // ParseTail may already have handled the call, in which case nothing is left to do at the end
    // of the statement.
    if (r.called && AtStatementEnd()) return;
    if (r.kind == Ref::Var || r.kind == Ref::Field) {
        Error(kCodeSyntax, Cur(), "Expecting '='");
        return;
    }
    Error(kCodeSyntax, r.tok, "Expecting an assignment or a procedure call");
}

void Checker::ParseAssignment(const Ref& target, bool isSet) {
    // Remembers where the equals sign stands, because a missing assignment operator is reported
    // there and not at the target.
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
                // A qualified name is reported as a member of its type. A bare name looks like a
                // variable to the script's author, so it gets the wording used for read only
                // variables.
                if (target.qualified)
                    Error(kCodeMember, target.tok,
                          name + " cannot be assigned in " + TypeName(target.type));
                else
                    Error(kCodeVariable, target.tok, "Cannot assign to the read only " + name);
                return;
            }
            // The value is checked against the first argument type of the property found for
            // writing. If that lists no arguments, Variant is used in its place.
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

}  // namespace krl
