#pragma once
// The list of the findings of a check: "Consistency Errors" (the process's
// error list after Check Consistency, Generate and View Last Errors) and
// "Script Validation" (the script errors of the Scripts tab's Validate).
// Each row shows the severity, the code (or the script line) and the object
// or script concerned; below the list the chosen record's message and, for
// consistency errors, the rule it breaks. The dialog is modal and tells its
// caller which record the designer chose to go to.

#include <cstdint>
#include <memory>

#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"
#include "platform/Dialog.h"

class CRListBox;
class LinkError;
class WfComponent;

// Where Go to Object leads: the window that shows the map selects the
// object's shape (the application hands it in).
class ErrorObjectTarget {
public:
    virtual ~ErrorObjectTarget() = default;
    // The object of the chosen record; null for the business process.
    virtual void GoToObject(WfComponent* object) = 0;
    // Error navigation: the chosen record as a whole (a script error goes to
    // its script line); by default to the record's object.
    virtual void GoToError(LinkError* error);
};

class ErrorListDlg : public pf::Dialog {
public:
    static constexpr int kConsistencyTemplate = 181;
    static constexpr int kScriptTemplate = 358;
    static constexpr int32_t kScriptMode = 1;
    static constexpr int kHeader = 1074;
    static constexpr int kList = 1060;
    static constexpr int kDescription = 1063;
    static constexpr int kRuleLabel = 1333;
    static constexpr int kRule = 1064;
    static constexpr int kGoTo = 1062;
    static constexpr int kClose = 1061;
    // Column of the severity, the number and the text.
    static constexpr int kSeverityColumn = 0;
    static constexpr int kNumberColumn = 1;
    static constexpr int kTextColumn = 2;

    // The list is not owned and must not change while the dialog runs;
    // mode 1 lists script errors, any other consistency errors. A null or
    // empty title keeps the template's caption.
    ErrorListDlg(pf::Window* parent, const VOwnedCollect<LinkError>* errors, const char* title,
                 int32_t mode);
    ~ErrorListDlg() override;

    // After Go to Object (dlgid::kOk): the record of the current row, null
    // when none; after Close: null.
    LinkError* GetSelected() const { return m_selected; }

    // The text of a row.
    static VString RowText(const LinkError& error, int32_t mode);
    // The number a row shows: the line (script errors) or the code, blank
    // below 1.
    static VString RowNumber(const LinkError& error, int32_t mode);

    bool OnInitDialog() override;
    void OnSelChange();
    void OnGoToObject();
    void OnCloseButton();
    int GetCurrentIndex() const { return m_current; }
    CRListBox* GetList() const { return m_list.get(); }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    const VOwnedCollect<LinkError>* m_errors;  // not owned
    int32_t m_mode;
    VString m_title;
    LinkError* m_selected = nullptr;
    int m_current = -1;
    std::unique_ptr<CRListBox> m_list;
};

// Runs the dialog over the process's consistency errors; on Go to Object
// hands the chosen record's object to the target (when there is one).
// Answers the dialog's result.
int ShowConsistencyErrors(pf::Window* parent, const VOwnedCollect<LinkError>* errors,
                          ErrorObjectTarget* target);
