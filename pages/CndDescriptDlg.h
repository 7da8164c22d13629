#pragma once
// "Description" (dialog 285), the second page of the conditional's sheet:
// the conditional's free description of up to 2048 characters. The page
// writes it on its own OK when it is the active page; otherwise the sheet
// calls ApplyChanges after OK. Both write only a changed text.
#include <cstdint>
#include <memory>
#include <string>

#include "app/common/DialogEdit.h"
#include "platform/PropertySheet.h"

class WfConditional;
namespace pf {
class Font;
}

class CndDescriptDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 285;
    static constexpr int kDescription = 1056;
    static constexpr int kLimit = 2048;

    explicit CndDescriptDlg(WfConditional* conditional);
    ~CndDescriptDlg() override;

    // Writes the description into the conditional when it was changed;
    // a second call finds nothing left to write.
    void ApplyChanges();
    bool IsInitialised() const { return m_initialised; }
    const std::string& GetDescription() const { return m_description; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    std::string m_description;
    DialogEdit m_field;
    bool m_initialised = false;
    std::unique_ptr<pf::Font> m_font;
    WfConditional* m_conditional;  // not owned
    bool m_dirty = false;
};
