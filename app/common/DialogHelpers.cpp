/*
 * Checks names in two layers: the Check functions trim a text and return zero or a negative code,
 * and the DDV functions call them during a save, turn a negative code into a message and fail the
 * exchange. The two message tables are indexed by the negated code, so codes and tables must
 * change together. The exchange routines return at once when the exchange has already failed, so a
 * later check adds no second message. DDX_RoleNames may add roles to the table while it parses,
 * but changes the set only after a parse has succeeded.
 */
#include "app/common/DialogHelpers.h"

#include <algorithm>
#include <cctype>

#include "foundation/TextCase.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/Window.h"

namespace {

constexpr int kStrError = 7002;
constexpr int kStrIllegalProcedure = 143;
constexpr int kStrMissingProcedure = 159;
constexpr int kStrRole = 216;
constexpr int kStrNotAValidRole = 224;
constexpr int kStrDuplicateRoles = 7208;
constexpr int kStrAnyone = 11200;
constexpr int kStrReservedName = 22340;
constexpr int kStrReservedProcedure = 22421;

// Messages of the codes -1 .. -7 (index 1 .. 7), -6 being the shared one.
constexpr int kShortNameMessages[] = {0, 290, 291, 292, 293, 294, kStrReservedName, 295};
constexpr int kComponentNameMessages[] = {0, 296, 297, 298, 299, 300, kStrReservedName, 301};

// Blanks and tabs at both ends.
void Trim(std::string& text) {
    // A text of blanks alone has no first character to keep and becomes empty; otherwise "  ab "
    // gives first 2 and last 3, and two characters stay.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const size_t last = text.find_last_not_of(" \t");
    text = text.substr(first, last - first + 1);
}

bool IsLetter(char c) {
    // The cast matters because a plain char may be negative, which isalpha does not accept.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A letter, then letters, digits and underscores.
bool IsSymbol(const std::string& text) {
    // So "a_1" passes, while "_a", "1a" and the empty text fail.
    if (text.empty() || !IsLetter(text[0])) return false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    }
    return true;
}

// The first "%s", "%d" or "%li" of the format replaced by the argument.
std::string Format(const std::string& format, const std::string& argument) {
    // The specifiers are tried in this order, not by their place in the format, and one
    // replacement ends the search; a format with none of them comes back unchanged.
    for (const char* spec : {"%s", "%d", "%li"}) {
        const size_t at = format.find(spec);
        if (at != std::string::npos)
            return format.substr(0, at) + argument + format.substr(at + std::string(spec).size());
    }
    return format;
}

void ShowError(pf::DataExchange* dx, const std::string& text) {
    pf::MessageBox(dx->m_dialog, text, pf::LoadString(kStrError),
                   pf::kMbOk | pf::kMbIconExclamation);
}

// The control the failure goes back to.
void PrepareControl(pf::DataExchange* dx, int controlId) {
    // Runs before the check, because a failure returns to the control remembered here. For 0 the
    // memory is cleared, so that a control of an earlier exchange is not used.
    if (controlId > 0) {
        dx->PrepareEditCtrl(controlId);
    } else if (controlId < 0) {
        dx->PrepareCtrl(-controlId);
    } else {
        dx->m_idLastControl = 0;
        dx->m_editLastControl = false;
    }
}

void ReportNameCode(pf::DataExchange* dx, const int (&messages)[8], int code,
                    const std::string& text, int maxLength) {
    // Keeps the index within the eight entries. Code -2 with a limit of 32, for instance, loads
    // entry 2 and puts "32" into its text.
    if (code >= 0 || code < -7) return;
    const std::string format = pf::LoadString(messages[-code]);
    std::string message = format;
    if (code == kNameTooLong) message = Format(format, std::to_string(maxLength));
    if (code == kNameReserved) message = Format(format, text);
    ShowError(dx, message);
    dx->Fail();
}

}  // namespace

std::unique_ptr<pf::Font> CreateDialogFont() {
    pf::LogFont lf;
    // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for a character height instead of a
    // cell height. The 96 is fixed, so the size does not follow the screen's resolution.
    lf.height = -pf::MulDiv(8, 96, 72);
    lf.weight = 400;
    lf.SetFace("Helv");
    return std::make_unique<pf::Font>(lf);
}

namespace {
void SetFontOnChildren(pf::Window& window, const pf::Font* font) {
    // Recurses into each child, so controls nested in pages are reached; the window passed in gets
    // no message itself. Only the pointer travels, so the caller must keep the font alive while
    // the controls use it.
    for (pf::Window* child : window.GetChildren()) {
        child->SendMessage(pf::wm::kSetFont, reinterpret_cast<pf::WParam>(font), 0);
        SetFontOnChildren(*child, font);
    }
}
}  // namespace

void SetDialogFont(pf::Window& dialog, const pf::Font* font) {
    SetFontOnChildren(dialog, font);
}

int CheckShortName(std::string& text, NameCheckProcess* process, const void* skip, int maxLength) {
    // The order decides the answer when several rules are broken: form first, then components,
    // roles, data items and last the script interface.
    Trim(text);
    if (text.empty()) return kNameEmpty;
    if (static_cast<int>(text.size()) > maxLength) return kNameTooLong;
    if (!IsSymbol(text)) return kNameIllegal;
    if (process == nullptr) return kNameValid;
    // Names differing only in case clash. Passing the edited object as `skip` lets it keep its own
    // name.
    for (const auto& a : process->Anchors())
        if (a.object != skip && EqualNoCase(a.shortName, text)) return kNameUsedByComponent;
    for (const auto& r : process->Roles())
        if (r.object != skip && EqualNoCase(r.shortName, text)) return kNameUsedByRole;
    for (const auto& d : process->DataItems())
        if (d.object != skip && EqualNoCase(d.name, text)) return kNameUsedByData;
    // Both nonzero judgements, rejected and reserved, become the one code.
    if (process->CheckVariableName(text) != 0) return kNameReserved;
    return kNameValid;
}

int CheckComponentName(std::string& text, NameCheckProcess* process, const void* skip,
                       int maxLength) {
    Trim(text);
    if (text.empty()) return kNameEmpty;
    if (static_cast<int>(text.size()) > maxLength) return kNameTooLong;
    // Looser than a short name: blanks and punctuation pass, and only the comma, which separates
    // the entries of role lists, is refused.
    if (text.find(',') != std::string::npos) return kNameIllegal;
    if (process == nullptr) return kNameValid;
    for (const auto& a : process->Anchors())
        if (a.object != skip && EqualNoCase(a.name, text)) return kNameUsedByComponent;
    for (const auto& r : process->Roles())
        if (r.object != skip && EqualNoCase(r.name, text)) return kNameUsedByRole;
    return kNameValid;
}

void DDV_ProcedureName(pf::DataExchange* dx, const std::string& name, NameCheckProcess* process,
                       int controlId) {
    if (dx->Failed() || !dx->m_saveAndValidate) return;
    PrepareControl(dx, controlId);
    // IsSymbol also refuses an empty name, so that case is left to the next test and its own
    // message. The name is not trimmed here: " run" is illegal.
    if (!name.empty() && !IsSymbol(name)) {
        ShowError(dx, pf::LoadString(kStrIllegalProcedure));
        dx->Fail();
        return;
    }
    if (name.empty()) {
        ShowError(dx, pf::LoadString(kStrMissingProcedure));
        dx->Fail();
        return;
    }
    if (process != nullptr && process->CheckProcedureName(name) != 0) {
        ShowError(dx, Format(pf::LoadString(kStrReservedProcedure), name));
        dx->Fail();
    }
}

void DDV_ShortName(pf::DataExchange* dx, std::string& text, NameCheckProcess* process,
                   const void* skip, int controlId, int maxLength) {
    if (dx->Failed() || !dx->m_saveAndValidate) return;
    PrepareControl(dx, controlId);
    int code = 0;
    {
        // The inner block ends the wait cursor before a message box can open. The check trims the
        // caller's text even when it then fails.
        pf::WaitCursor wait;
        code = CheckShortName(text, process, skip, maxLength);
    }
    ReportNameCode(dx, kShortNameMessages, code, text, maxLength);
}

void DDV_ComponentName(pf::DataExchange* dx, std::string& text, NameCheckProcess* process,
                       const void* skip, int controlId, int maxLength) {
    if (dx->Failed() || !dx->m_saveAndValidate) return;
    PrepareControl(dx, controlId);
    int code = 0;
    {
        pf::WaitCursor wait;
        code = CheckComponentName(text, process, skip, maxLength);
    }
    ReportNameCode(dx, kComponentNameMessages, code, text, maxLength);
}

void DDX_RoleNames(pf::DataExchange* dx, const std::string& text, RoleNameSet& roles) {
    // An empty text leaves the set as it is instead of emptying it.
    if (dx->Failed() || !dx->m_saveAndValidate || text.empty()) return;
    RoleNameTable* table = roles.Table();
    if (table == nullptr) return;
    std::vector<int> indices;
    std::string error;
    // Each round either succeeds, fails, or adds one role for an entry of
    // the text, so the rounds are bounded by the entries.
    const size_t rounds = 2 + static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    bool parsed = false;
    for (size_t round = 0; round < rounds && !parsed; ++round) {
        indices.clear();
        error.clear();
        if (table->ParseRoleList(text, indices, error) != 0) {
            parsed = true;
            break;
        }
        // A failed parse without an error text means a repeated role, so the text must be cleared
        // before each round.
        if (error.empty()) {
            ShowError(dx, pf::LoadString(kStrDuplicateRoles));
            dx->Fail();
            return;
        }
        // The trimmed entry serves both as the question's text and as the new role's name.
        Trim(error);
        const int answer =
            pf::MessageBox(dx->m_dialog, Format(pf::LoadString(kStrNotAValidRole), error),
                           pf::LoadString(kStrError), pf::kMbYesNo | pf::kMbIconQuestion);
        // Refusing leaves the set untouched, but roles added in earlier rounds stay in the table.
        if (answer != pf::IDYES) {
            dx->Fail();
            return;
        }
        // The number also makes the short name: after a last id of 7, the new role's short name
        // ends in 8.
        const int id = table->LastId() + 1;
        // A role the table refuses (its generated short name is taken, say)
        // would be asked about again and again: the exchange fails instead.
        if (table->Add(error, id, pf::LoadString(kStrRole) + std::to_string(id), "") == 0) {
            dx->Fail();
            return;
        }
    }
    if (!parsed) {
        dx->Fail();
        return;
    }
    // Emptied only now, so that a failed exchange keeps the old roles.
    roles.EmptyList();
    indices.clear();
    error.clear();
    table->ParseRoleList(text, indices, error);
    int added = 0;
    for (int index : indices) {
        if (index < 0) break;
        added += roles.AddRole(index) != 0 ? 1 : 0;
    }
    // Counts roles really added: "Anyone" alone gives 1 and stays, while "Anyone" with one other
    // role gives 2 and is removed.
    if (added > 1) {
        const int anyone = roles.FindIndex(pf::LoadString(kStrAnyone));
        if (anyone >= 0) roles.RemoveAt(anyone);
    }
}
