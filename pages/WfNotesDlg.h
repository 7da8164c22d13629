#pragma once
// The notes dialog (dialog 228) of the workflow "General" page: one of the
// workflow's two long texts, the "Conditions of Satisfaction" (kind 0) or
// the "Notes" (kind 1). It edits the page's text in place: OK writes the
// typed text back, Cancel leaves it as it was.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VString.h"
#include "platform/Dialog.h"

namespace pf {
class Font;
}

class WfNotesDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 228;
    static constexpr int kText = 1107;
    static constexpr int kHelp = 57669;
    static constexpr int kConditionsCaption = 175;  // "Conditions of Satisfaction"
    static constexpr int kNotesCaption = 176;       // "Notes"
    // The help of the notes; the conditions keep the dialog's own.
    static constexpr int kNotesHelp = 395;

    // parent: the page that opens it; text: the page's text of that kind.
    WfNotesDlg(pf::Window* parent, int32_t kind, VString& text);
    ~WfNotesDlg() override;

    // The help context the Help button asks for (by default the dialog's
    // id; the notes' is 395).
    void SetHelpId(int id) { m_helpId = id; }
    int GetHelpId() const { return m_helpId; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    std::string m_text;
    VString& m_ownerText;  // the page's
    std::unique_ptr<pf::Font> m_font;
    int32_t m_kind;
    int m_helpId = kTemplateId;
};

// What the shell's notes service runs: the dialog over the parent with the
// help context of its kind; true when OK stored the text.
bool RunNotesDialog(pf::Window* parent, int32_t kind, VString& text);
