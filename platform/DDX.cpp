/*
 * Copies values between a dialog's variables and its controls, one control per call, in the
 * direction m_saveAndValidate gives. An exchange routine stops if the exchange has failed, then
 * has PrepareCtrl or PrepareEditCtrl look the control up and note its id. The checks and Fail work
 * from that noted id, so a check belongs directly after the exchange of its value. A bad value is
 * reported by Message and then marked by Fail, and the mark lasts as long as the DataExchange
 * object.
 */
#include "platform/DDX.h"

#include <cctype>
#include <climits>

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Controls_qt.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"

namespace pf {
namespace {

// One pass over the template, so inserted text is not searched again: an argument that itself
// holds "%2" appears as it is. A '%' before anything but 1 or 2, or at the very end, is copied
// unchanged.
std::string Fill(std::string text, const std::string& a1, const std::string& a2) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? a1 : a2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// An integer as the framework reads one: blanks around it, an optional sign,
// at least one digit, nothing else, and within 32 bits.
bool ParseInt(const std::string& text, int& value) {
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < text.size() && blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Lets 2147483648 through, because with a minus sign it is INT_MIN; the check after the
        // sign is applied refuses it without one. Stopping here also keeps a long row of digits
        // from overflowing v.
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    while (i < text.size() && blank(text[i])) ++i;
    // Anything left over refuses the whole text: "12a" stops at index 2 of 3. The caller's value
    // is written only on success.
    if (i != text.size()) return false;
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

DataExchange::DataExchange(Dialog* dialog, bool saveAndValidate)
    : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

Window* DataExchange::PrepareCtrl(int id) {
    // Noted even when the dialog has no such control, so Fail and DDV_MaxChars refer to this
    // exchange and not to an earlier one.
    m_idLastControl = id;
    m_editLastControl = false;
    return m_dialog != nullptr ? m_dialog->GetDlgItem(id) : nullptr;
}

Window* DataExchange::PrepareEditCtrl(int id) {
    Window* c = PrepareCtrl(id);
    // Must come after PrepareCtrl, which clears the flag.
    m_editLastControl = true;
    return c;
}

// Only the first failure moves the focus, and only when saving; while loading just the mark is
// set.
void DataExchange::Fail() {
    if (m_failed) return;
    m_failed = true;
    if (!m_saveAndValidate || m_dialog == nullptr) return;
    if (Window* c = m_dialog->GetDlgItem(m_idLastControl)) m_dialog->GotoDlgCtrl(c);
}

void DataExchange::Message(int stringId, const std::string& arg1, const std::string& arg2) {
    MessageBox(m_dialog, Fill(LoadString(stringId), arg1, arg2), "", kMbOk | kMbIconExclamation);
}

void DDX_Text(DataExchange* dx, int id, std::string& value) {
    if (dx->Failed()) return;
    Window* c = dx->PrepareEditCtrl(id);
    if (c == nullptr) return;
    if (dx->m_saveAndValidate)
        value = c->GetWindowText();
    else
        c->SetWindowText(value);
}

void DDX_Text(DataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    Window* c = dx->PrepareEditCtrl(id);
    if (c == nullptr) return;
    if (dx->m_saveAndValidate) {
        int v = 0;
        // Parsed into a local, so on bad input the caller's variable keeps its old number.
        if (!ParseInt(c->GetWindowText(), v)) {
            dx->Message(kIdsParseInt);
            dx->Fail();
            return;
        }
        value = v;
    } else {
        c->SetWindowText(std::to_string(value));
    }
}

void DDX_Check(DataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    Window* c = dx->PrepareCtrl(id);
    if (c == nullptr) return;
    if (dx->m_saveAndValidate) {
        value = static_cast<int>(c->SendMessage(bm::kGetCheck));
    } else {
        // Values other than 0, 1 and 2 load as unchecked: 3 and -1 both become 0.
        const int v = value >= 0 && value <= 2 ? value : 0;
        c->SendMessage(bm::kSetCheck, static_cast<WParam>(v));
    }
}

void DDX_Radio(DataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    Window* first = dx->PrepareCtrl(id);
    if (first == nullptr || first->Host() == nullptr) return;
    // The group in creation order: from this button up to the next control
    // that starts a group.
    std::vector<HostBase*> siblings = ChildHosts(first->Host()->Widget()->parentWidget());
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != first->Host()) ++at;
    // Stays -1 if no button of the group turns out to be checked.
    if (dx->m_saveAndValidate) value = -1;
    int index = 0;
    for (size_t i = at; i < siblings.size(); ++i) {
        HostBase* h = siblings[i];
        // The starting button normally carries the group style itself, so only later controls can
        // end the group.
        if (i > at && (h->m_style & ws::kGroup)) break;
        const int type = ButtonTypeOf(*h);
        // Other controls between the buttons are passed over without taking an index: radio,
        // label, radio gives 0 and 1.
        if (type != static_cast<int>(bs::kRadioButton) &&
            type != static_cast<int>(bs::kAutoRadioButton))
            continue;
        if (dx->m_saveAndValidate) {
            if (h->Send(bm::kGetCheck, 0, 0) != 0) value = index;
        } else {
            // Every button gets a message, so a value of -1 or one past the last index clears the
            // whole group.
            h->Send(bm::kSetCheck, index == value ? 1 : 0, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(DataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    // A control of another type gives null here just as a missing one does, and the value is left
    // alone.
    auto* c = dynamic_cast<ComboBox*>(dx->PrepareCtrl(id));
    if (c == nullptr) return;
    if (dx->m_saveAndValidate)
        value = c->GetCurSel();
    else
        c->SetCurSel(value);
}

void DDX_LBIndex(DataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    auto* c = dynamic_cast<ListBox*>(dx->PrepareCtrl(id));
    if (c == nullptr) return;
    if (dx->m_saveAndValidate)
        value = c->GetCurSel();
    else
        c->SetCurSel(value);
}

void DDX_CBString(DataExchange* dx, int id, std::string& value) {
    if (dx->Failed()) return;
    auto* c = dynamic_cast<ComboBox*>(dx->PrepareCtrl(id));
    if (c == nullptr) return;
    if (dx->m_saveAndValidate) {
        // Takes the field's text rather than a list entry, so text typed by the user is saved too.
        value = c->GetWindowText();
    } else if (c->SelectString(-1, value) == kCbErr) {
        // A field with a list shows the text; a drop-down list ignores it.
        c->SetWindowText(value);
    }
}

void DDX_LBString(DataExchange* dx, int id, std::string& value) {
    if (dx->Failed()) return;
    auto* c = dynamic_cast<ListBox*>(dx->PrepareCtrl(id));
    if (c == nullptr) return;
    if (dx->m_saveAndValidate) {
        const int sel = c->GetCurSel();
        // With no selection the saved value becomes empty rather than keeping its old text.
        value = sel != kLbErr ? c->GetText(sel) : std::string();
    } else {
        c->SelectString(-1, value);
    }
}

void DDX_Control(DataExchange* dx, int id, Window& control) {
    if (dx->Failed()) return;
    // Dialogs run their exchange again on every UpdateData; a control already bound is left as it
    // is.
    if (control.IsWindow()) return;
    dx->PrepareCtrl(id);
    control.SubclassDlgItem(id, dx->m_dialog);
}

void DDV_MinMaxInt(DataExchange* dx, int value, int minValue, int maxValue) {
    if (dx->Failed() || !dx->m_saveAndValidate) return;
    // Both limits belong to the range: for 1 to 10, both 1 and 10 pass.
    if (value < minValue || value > maxValue) {
        dx->Message(kIdsParseIntRange, std::to_string(minValue), std::to_string(maxValue));
        dx->Fail();
    }
}

void DDV_MaxChars(DataExchange* dx, const std::string& value, int maxChars) {
    if (dx->Failed()) return;
    if (dx->m_saveAndValidate) {
        if (static_cast<int>(value.size()) > maxChars) {
            dx->Message(kIdsParseStringSize, std::to_string(maxChars));
            dx->Fail();
        }
        return;
    }
    // Only DDX_Text leaves this flag set, so after a combo box or list exchange no limit is sent.
    if (dx->m_editLastControl && dx->m_dialog != nullptr) {
        if (Window* e = dx->m_dialog->GetDlgItem(dx->m_idLastControl))
            e->SendMessage(em::kLimitText, static_cast<WParam>(maxChars));
    }
}

}  // namespace pf
