#pragma once
// Property sheets: pages (child dialogs from their templates) under a tab
// strip with OK, Cancel and Apply Now, modal or modeless (without buttons),
// or as a wizard with Back, Next/Finish and Cancel.
//
// Only the active page takes part in the sheet's decisions: switching pages
// asks it OnKillActive (false keeps it active) and then tells the new page
// OnSetActive; OK and Apply Now ask it OnKillActive and then run its OnOK
// (OnApply); Cancel runs its OnCancel. SetModified on any page enables Apply
// Now; CancelToClose turns OK into "Close" and disables Cancel. A page is
// made (OnInitDialog) when it is first shown.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Resources.h"

namespace pf {

class PropertySheet;

// Ids of the sheet's own controls.
constexpr int kIdSheetTabs = 0x3020;
constexpr int kIdApplyNow = 0x3021;
constexpr int kIdWizardBack = 0x3023;
constexpr int kIdWizardNext = 0x3024;
constexpr int kIdWizardFinish = 0x3025;

// Wizard button flags and the buttons PressButton knows.
namespace pswizb {
constexpr unsigned kBack = 0x1;
constexpr unsigned kNext = 0x2;
constexpr unsigned kFinish = 0x4;
constexpr unsigned kDisabledFinish = 0x8;
}  // namespace pswizb
namespace psbtn {
constexpr int kBack = 0;
constexpr int kNext = 1;
constexpr int kFinish = 2;
constexpr int kOk = 3;
constexpr int kApplyNow = 4;
constexpr int kCancel = 5;
}  // namespace psbtn

class PropertyPage : public Dialog {
public:
    // The tab shows the template's caption, or string `captionId` when given.
    explicit PropertyPage(int templateId, int captionId = 0);
    PropertyPage(const DialogTemplate& dialogTemplate, int captionId = 0);
    ~PropertyPage() override;

    PropertySheet* GetSheet() const { return m_sheet; }
    // The page has changes to apply: enables Apply Now.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_modified; }
    // After a change that cannot be cancelled: OK becomes "Close".
    void CancelToClose();

    // The base loads the data again on every activation but the first.
    virtual bool OnSetActive();
    // The base saves and checks the data (false keeps the page).
    virtual bool OnKillActive();
    // OK pressed while this page is active: apply it. The base does nothing.
    void OnOK() override;
    void OnCancel() override;
    // Apply Now: the base runs OnOK.
    virtual bool OnApply();
    // Wizards: 0 goes to the page before (after); -1 stays; a template id
    // goes to that page.
    virtual int OnWizardBack();
    virtual int OnWizardNext();
    // False keeps the wizard open.
    virtual bool OnWizardFinish();

    std::string Caption() const;

    // For a page that puts the focus on a control of its own choice when it
    // is made (its OnInitDialog answers false): that control, which the
    // sheet opening on the page leaves focused. Null: the page's first
    // control.
    virtual Window* GetInitialFocus() { return nullptr; }

private:
    friend class PropertySheet;
    PropertySheet* m_sheet = nullptr;
    int m_captionId = 0;
    bool m_modified = false;
    bool m_firstActive = true;
    const DialogTemplate* m_pageTemplate = nullptr;
};

class PropertySheet : public Dialog {
public:
    explicit PropertySheet(std::string_view caption, Window* parent = nullptr, int startPage = 0);
    PropertySheet(int captionId, Window* parent, int startPage = 0);
    ~PropertySheet() override;

    void AddPage(PropertyPage* page);  // the page stays the caller's
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    PropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    // Switches as the user would (the active page may refuse).
    bool SetActivePage(int index);
    bool SetActivePage(PropertyPage* page);
    void SetTitle(std::string_view caption);

    void SetWizardMode() { m_wizard = true; }
    bool IsWizardMode() const { return m_wizard; }
    void SetWizardButtons(unsigned flags);
    void SetFinishText(std::string_view text);

    int DoModal() override;
    // A modeless sheet (no buttons).
    bool Create(Window* parent = nullptr);

    // Presses one of the sheet's buttons (psbtn::).
    void PressButton(int button);
    void CancelToClose();
    bool IsCancelToClose() const { return m_cancelToClose; }
    bool IsApplyEnabled() const;

    // A help request goes to the active page; its template stands for the
    // sheet's help.
    bool OnCommandHelp() override;
    int HelpTemplateId() const override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(WParam wParam, LParam lParam) override;
    bool OnNotify(WParam wParam, LParam lParam, LResult* result) override;
    void OnClose() override;

private:
    friend class PropertyPage;
    void BuildTemplate(bool withButtons);
    bool MakePage(int index);
    bool Activate(int index, bool askOld);
    void UpdateButtons();
    void DoOk();
    void DoApply();
    void DoCancel();
    void DoWizard(int button);
    Rect PageArea() const;

    std::string m_caption;
    Window* m_parentWindow = nullptr;
    int m_startPage = 0;
    std::vector<PropertyPage*> m_pages;
    std::deque<DialogTemplate> m_pageTemplates;
    DialogTemplate m_sheetTemplate;
    int m_active = -1;
    bool m_wizard = false;
    bool m_modeless = false;
    bool m_cancelToClose = false;
    unsigned m_wizardButtons = pswizb::kBack | pswizb::kNext;
    std::string m_finishText;
    Rect m_pageArea;
};

}  // namespace pf
