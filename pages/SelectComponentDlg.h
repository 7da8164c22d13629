#pragma once
// "Select Process Component" (dialog 356): every process component the
// application found, by the first line of its title, for the tool box's
// "Other..." command. The entry of the eleventh, the first without a tool
// button of its own, is selected when the dialog opens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialog.h"

class MolInterface;

class SelectComponentDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 356;
    static constexpr int kList = 1328;
    // The components 0..9 have tool buttons of their own.
    static constexpr int kFirstWithoutButton = 10;

    // `interfaces`: the application's components in the order found (kept
    // by reference). `result` becomes the chosen index after OK; it is -1
    // until then, and stays so after Cancel or without a selection.
    SelectComponentDlg(pf::Window* parent, const std::vector<MolInterface*>& interfaces,
                       int32_t& result);
    ~SelectComponentDlg() override;

    // A title up to its first line break, line breaks at its start skipped.
    static std::string FirstLine(const std::string& title);

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    std::unique_ptr<pf::Font> m_font;
    const std::vector<MolInterface*>& m_interfaces;
    int32_t& m_result;
};
