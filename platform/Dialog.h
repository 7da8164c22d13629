#pragma once
// Dialogs built from dialog templates (Resources.h): modal (DoModal runs
// until EndDialog) or modeless (Create), and child dialogs (property pages).
//
// The dialog manager gives the dialog the keyboard rules users expect: Tab
// and Shift+Tab move through the controls with ws::kTabStop in creation
// order (into a group of radio buttons at its checked button); the arrow keys
// move within a group and check an automatic radio button; Enter presses the
// focused push button or else the default button (the one with
// bs::kDefPushButton, or SetDefID's; dlgid::kOk when there is none); Escape
// is dlgid::kCancel; Alt+letter (or the letter alone where the focused
// control takes no characters) goes to the control whose caption marks that
// letter with "&" (a label passes it to the control after it). A control
// keeps a key from the dialog by its wm::kGetDlgCode answer.
//
// Under the offscreen platform (tests) nobody can answer a modal dialog, so
// DoModal runs the next hook of the test driver (TestDriver.h) inside the
// loop instead of waiting; without a hook it ends at once with -1.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace pf {

struct DialogTemplate;
class DataExchange;
class Font;

// Control classes of our own that templates may name (CONTROL "", id,
// "spinbox", ...): the factory makes the window as a child of `parent`; the
// dialog keeps it until it is destroyed.
using ControlClassFactory = std::function<std::unique_ptr<Window>(
    Window* parent, int id, const Rect& rect, uint32_t style, std::string_view text)>;
void RegisterControlClass(std::string_view className, ControlClassFactory factory);

// Pixels of the dialog units of a font: a horizontal unit is a quarter of the
// font's average character width, a vertical one an eighth of its height.
struct DialogBaseUnits {
    int x = 6;
    int y = 12;
};
DialogBaseUnits DialogBaseUnitsOf(std::string_view face, int pointSize, int weight = 400,
                                  bool italic = false);
Rect DialogUnitsToPixels(const Rect& dialogUnits, DialogBaseUnits units);

class Dialog : public Window {
public:
    // `templateId` names the dialog in the resource scripts.
    explicit Dialog(int templateId = 0, Window* parent = nullptr);
    // A dialog from a template the caller holds (kept by reference until the
    // dialog is made).
    Dialog(const DialogTemplate& dialogTemplate, Window* parent = nullptr);
    ~Dialog() override;

    // Runs the dialog; answers the code given to EndDialog, or -1 when the
    // template is missing or the dialog could not be made.
    virtual int DoModal();
    // Makes a modeless dialog (or, with ws::kChild in the template's style,
    // a child dialog of `parent`); false when the template is missing.
    bool Create(int templateId, Window* parent = nullptr);
    bool CreateIndirect(const DialogTemplate& dialogTemplate, Window* parent = nullptr);
    // Ends a modal dialog with the code; hides and destroys a modeless one.
    void EndDialog(int result);

    int GetTemplateId() const { return m_templateId; }
    bool IsModal() const { return m_modal; }
    bool HasEnded() const { return m_ended; }
    int GetResult() const { return m_result; }

    // Data exchange: DoDataExchange with the direction; false when a check
    // failed (the failing control has the focus then).
    bool UpdateData(bool saveAndValidate = true);

    // Dialog units (of the dialog's font) to pixels.
    Rect MapDialogRect(const Rect& dialogUnits) const;
    int BaseUnitX() const { return m_baseX; }
    int BaseUnitY() const { return m_baseY; }
    // The font of the template (each control has it unless given another).
    const Font* GetDialogFont() const { return m_font.get(); }

    // The dialog manager's operations.
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(Window* control);  // focuses it (and selects an edit's text)
    void SetDefID(int id);
    int GetDefID() const;

    // Convenience over the controls.
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    void SetDlgItemText(int id, std::string_view text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    int GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;

    virtual void DoDataExchange(DataExchange* dx);
    // After the controls exist: answers true for the dialog to focus the
    // first tab stop, false when the handler set the focus itself. The base
    // loads the data (UpdateData(false)).
    virtual bool OnInitDialog();
    // dlgid::kOk: saves the data and ends with kOk when that succeeds.
    virtual void OnOK();
    // dlgid::kCancel (Escape, the close box): ends with kCancel.
    virtual void OnCancel();

    // F1 in the dialog: the dialog answers it itself (OnCommandHelp; a sheet
    // by its page); a modeless one left unanswered asks its owner
    // (wm::kCommandHelp), as the main window's F1 would for a window of its
    // own; otherwise the help of the dialog's template (0x20000 + its id).
    void AskHelp();
    // The help request of the dialog (wm::kCommandHelp): true when it made
    // one. The base answers none.
    virtual bool OnCommandHelp() { return false; }
    // The template whose help stands for the dialog's.
    virtual int HelpTemplateId() const { return m_templateId; }
    Window* GetOwnerWindow() const { return m_parent; }

    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

protected:
    bool OnCommand(WParam wParam, LParam lParam) override;
    void OnClose() override;
    // The template DoModal builds from (kept by reference).
    void SetTemplate(const DialogTemplate* dialogTemplate) { m_inlineTemplate = dialogTemplate; }
    // Builds the window from the template (modal and modeless alike).
    bool Build(const DialogTemplate& dialogTemplate, Window* parent, bool child);

private:
    int m_templateId = 0;
    const DialogTemplate* m_inlineTemplate = nullptr;
    Window* m_parent = nullptr;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = 0;
    int m_defId = 0;
    int m_baseX = 6;
    int m_baseY = 12;
    std::unique_ptr<Font> m_font;
    std::vector<std::unique_ptr<Window>> m_customControls;
    void* m_loop = nullptr;
};

}  // namespace pf
