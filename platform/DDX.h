#pragma once
// Data exchange between a dialog's members and its controls. A dialog's
// DoDataExchange calls the DDX_ routines for its controls, each followed by
// the DDV_ checks of that value; UpdateData(false) loads the controls,
// UpdateData(true) saves and checks them.
//
// A failing check shows the framework's message (a box with the exclamation
// icon, owned by the dialog), puts the focus on the control of the last
// exchange (selecting an edit's text) and fails the exchange: the dialog
// stays open. After a failure every later routine of the same exchange does
// nothing, so nothing more is written; code of the dialog's own between the
// routines asks Failed() first.
#include <cstdint>
#include <string>

namespace pf {

class Dialog;
class Window;

// The framework's texts (resources/platform.rc).
constexpr int kIdsParseInt = 61712;         // "Please enter an integer."
constexpr int kIdsParseIntRange = 61714;    // "Please enter an integer between %1 and %2."
constexpr int kIdsParseStringSize = 61716;  // "Please enter no more than %1 characters."

class DataExchange {
public:
    DataExchange(Dialog* dialog, bool saveAndValidate);

    Dialog* m_dialog;
    bool m_saveAndValidate;
    int m_idLastControl = 0;
    bool m_editLastControl = false;

    // The control of the next exchange (null when the dialog has none).
    Window* PrepareCtrl(int id);
    Window* PrepareEditCtrl(int id);
    // Focuses the last control (selecting an edit's text) and fails the
    // exchange.
    void Fail();
    bool Failed() const { return m_failed; }
    // Shows a framework message (string id, "%1"/"%2" filled in) owned by
    // the dialog.
    void Message(int stringId, const std::string& arg1 = {}, const std::string& arg2 = {});

private:
    bool m_failed = false;
};

// Texts of edits and labels (multi-line texts with "\r\n").
void DDX_Text(DataExchange* dx, int id, std::string& value);
// An integer in an edit: leading and trailing blanks, an optional sign and
// digits; anything else fails with "Please enter an integer.".
void DDX_Text(DataExchange* dx, int id, int& value);
// A check box: 0, 1 or 2 (indeterminate).
void DDX_Check(DataExchange* dx, int id, int& value);
// A group of radio buttons starting at `id` (to the next control with
// ws::kGroup): the index of the checked one in creation order, -1 for none.
void DDX_Radio(DataExchange* dx, int id, int& value);
// The selected index of a combo or list box, -1 for none.
void DDX_CBIndex(DataExchange* dx, int id, int& value);
void DDX_LBIndex(DataExchange* dx, int id, int& value);
// A combo box's text (the selected entry of a drop-down list); loading
// selects the first entry that begins with the text, ignoring case.
void DDX_CBString(DataExchange* dx, int id, std::string& value);
// The selected entry's text of a list box; loading selects the first entry
// that begins with the text.
void DDX_LBString(DataExchange* dx, int id, std::string& value);
// Binds `control` to the dialog's control `id` (subclassing it) once.
void DDX_Control(DataExchange* dx, int id, Window& control);

// Checks on saving (loading a DDV_MaxChars limits the edit instead).
void DDV_MinMaxInt(DataExchange* dx, int value, int minValue, int maxValue);
void DDV_MaxChars(DataExchange* dx, const std::string& value, int maxChars);

}  // namespace pf
