#pragma once
// The script editor: a multi-line edit field that writes Tab as four
// spaces, keypad plus and minus as the characters, and tells its parent when
// the caret leaves a line that starts a Sub (so the sub reaches the model
// and the tree) or the text was emptied with Delete. Right clicks and double
// clicks go on to the parent in its coordinates. The Scripts tab, the
// expression editor and the component page use it.
#include "platform/Edit.h"

class ScriptEdit : public pf::Edit {
public:
    // The private message to the parent: store the current text now.
    static constexpr unsigned kStoreMessage = 0x0400 + 100;
    // To itself, after Delete went through.
    static constexpr unsigned kCheckEmptyMessage = 0x0400 + 101;

    ScriptEdit();
    ~ScriptEdit() override;

    void SetWantAllKeys(bool on) { m_wantAllKeys = on; }
    void SetTabAsSpaces(bool on) { m_tabAsSpaces = on; }
    bool WantsAllKeys() const { return m_wantAllKeys; }
    bool TabAsSpaces() const { return m_tabAsSpaces; }

    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

protected:
    unsigned OnGetDlgCode() override;
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
    void OnLButtonDblClk(unsigned flags, pf::Point point) override;
    void OnRButtonDown(unsigned flags, pf::Point point) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;

private:
    bool CaretLineStartsSub();
    void ToParent(unsigned message, unsigned flags, pf::Point point);

    bool m_wantAllKeys = true;
    bool m_tabAsSpaces = true;
    bool m_swallowChar = false;
};
