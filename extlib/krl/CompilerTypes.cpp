// The checker's types and symbols: the registered object types and their
// members, type names and compatibility, and the names a script declares.
#include <string>
#include <vector>

#include "krl/Checker.h"

namespace krl {

// ---------------------------------------------------------------------------
// Types

void Checker::LoadTypes() {
    // Each step rests on the one before: names and parents for all types, then members, then
    // creatability and the name table. Type numbers follow the order of registration, so
    // m_types[i] and m_impl.types[i] describe the same type.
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
            // A put keeps one argument, its value at position 1; position 0 is the member number,
            // which the script doesn't write. RegisterType has already taken kPutValueOffset off
            // the code, so it decodes like a plain argument.
            if (m.isPut) {
                m.args.push_back(md.args.size() > 1 ? DecodeArg(md.args[1], m.owner)
                                                    : T(K::Variant));
            } else if (md.kind == kMethod) {
                // A method registered with the codes 0x0101, 4 and 128 ends up with two script
                // arguments, String and Integer.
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
        // Sorted by name for the binary searches in FindMembers and HasMember. The sort must be
        // stable: members sharing a name keep their registration order, and FindProperty takes the
        // first that fits.
        std::stable_sort(rt.byName.begin(), rt.byName.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (size_t i = 0; i < m_types.size(); ++i) {
        // HasMember looks at one type only, so this loop climbs the parents: an inherited _new
        // also makes a type creatable. The climb ends because RegisterType accepts only an earlier
        // type as parent.
        bool creatable = false;
        for (int t = static_cast<int>(i); t >= 0 && !creatable; t = m_types[t].parent)
            creatable = HasMember(t, m_newMember);
        m_types[i].creatable = creatable;
    }
    // Holds the type number + 1 so that 0 can mean "no type". New names interned later have ids
    // past the end of this table, which is why ParseTypeName and DeclareModule compare its size
    // before indexing.
    m_typeByName.assign(m_names.Size(), 0);
    for (size_t i = 0; i < m_types.size(); ++i)
        m_typeByName[m_types[i].name] = static_cast<uint32_t>(i + 1);
}

Ty Checker::DecodeArg(uint32_t code, int owner) const {
    uint32_t low = code & 0xFFFF;
    if (low == kObjectLow || low == (kObjectLow | 0x100)) {
        // The high half counts types from 1, indexes count from 0: 0x00032108 gives high 3 and so
        // type 2.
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
    // In a return type a high half of 0xFFFF means the member's own type, not any object:
    // kSelfReturn on a member of type 4 gives Object 4.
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
                // The length must be numeric but isn't kept: String * 10 and String give the same
                // type. An operand already in error adds no second message.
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
    // Registered types are tried before the script's own. DeclareModule refuses a user type under
    // a registered type's name, so the order hides nothing.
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
    // The order of these tests decides. An operand already in error passes everywhere, so one
    // mistake doesn't bring a second message, and a missing value is turned down before Variant
    // could accept it.
    if (from.k == K::Error || to.k == K::Error) return true;
    if (from.k == K::None) return false;
    if (to.k == K::Variant) return true;
    if (from.k == K::Variant) return to.k != K::User;
    // Numeric types mix without regard to range: a Double goes into an Integer. A number also goes
    // into a String, but a String doesn't go into a number.
    if (IsNumeric(to.k)) return IsNumeric(from.k);
    if (to.k == K::String) return from.k == K::String || IsNumeric(from.k);
    if (to.k == K::AnyObject) return IsObjectish(from.k);
    if (to.k == K::Object) {
        if (from.k == K::Nothing || from.k == K::AnyObject) return true;
        // Related accepts both directions: with B and C derived from A, an A fits a B and a B fits
        // an A, but a B doesn't fit a C.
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
    // Names can be interned after this table was sized, so it grows on demand; -1 marks a name
    // without a module symbol.
    if (nameTok.name >= m_modIndex.size()) m_modIndex.resize(m_names.Size(), -1);
    // On a clash the first definition stays in force. A registered type's name blocks only a user
    // type; other kinds of symbol may carry it.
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
    // Only other locals and the current procedure's own name clash. Module symbols aren't looked
    // at, so a local may share a name with one.
    if (m_localIndex[nameTok.name] >= 0 ||
        (m_curProc >= 0 && m_procs[m_curProc].name == nameTok.name)) {
        Error(kCodeDuplicate, nameTok, "Duplicate definition of " + std::string(Text(nameTok)));
        return false;
    }
    m_localIndex[nameTok.name] = static_cast<int32_t>(m_locals.size());
    m_locals.push_back(l);
    // Lets ClearLocals reset just the entries in use instead of the whole table.
    m_localNames.push_back(nameTok.name);
    return true;
}

void Checker::ClearLocals() {
    // Must come before m_localNames is emptied; an entry left behind would look like a duplicate
    // in the next procedure.
    for (uint32_t n : m_localNames) m_localIndex[n] = -1;
    m_localNames.clear();
    m_locals.clear();
}

void Checker::FindMembers(int type, uint32_t name, std::vector<const Member*>& out) const {
    // Climbs from the type itself, so the nearest type's members come first in out, which is
    // appended to and not cleared. The pointers go into m_members and hold only while that vector
    // doesn't grow.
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
    // The first fit wins, so a type's own property hides an inherited one of the same direction. A
    // get doesn't hide an inherited put: the search passes over it.
    for (const Member* m : found) {
        if (put && m->isPut) return m;
        if (!put && m->kind == kGet) return m;
    }
    return nullptr;
}

void Checker::NoteMissing(uint32_t name, int proc) {
    if (name >= m_missingSeen.size()) m_missingSeen.resize(m_names.Size(), 0);
    // A name is listed once, however many calls lack it.
    if (m_missingSeen[name]) return;
    m_missingSeen[name] = 1;
    m_missingIds.push_back(name);
    m_out.missing.push_back(proc >= 0 ? std::string(Text(m_toks[m_procs[proc].nameTok]))
                                      : NameText(name));
}

}  // namespace krl
