#pragma once
// The pages of an annotated text and of a label: "General" (dialog 232),
// the text itself shown in the text's own font, and "Styles" (dialog 233),
// alignment, border, word wrap, font and, for a label, whether it is
// hidden. The page that is active at OK writes its values into the text
// and its shape itself; for a page that was shown but not active the
// opener copies its values (IsInitialised still true).
#include <cstdint>
#include <memory>
#include <string>

#include "app/common/DialogEdit.h"
#include "platform/PropertySheet.h"

class MapFont;
class MapFreeText;
class ShapeView;
class WfFreeText;
class WorkflowPageServices;

class ATGeneralDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 232;
    static constexpr int kText = 1010;

    ATGeneralDlg(ShapeView* view, WfFreeText* text, MapFreeText* shape);
    ~ATGeneralDlg() override;

    // Shown, and its values not yet written by its own OK.
    bool IsInitialised() const { return m_initialised; }
    const std::string& GetText() const { return m_text; }
    const MapFont* GetTextFont() const { return m_textFont.get(); }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    std::string m_text;
    bool m_initialised = false;
    DialogEdit m_field;
    ShapeView* m_view;     // not owned
    WfFreeText* m_entity;  // not owned
    MapFreeText* m_shape;  // not owned
    std::unique_ptr<MapFont> m_textFont;
};

class ATStylesDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 233;
    enum Control {
        kLeft = 1033,      // alignment 0
        kRight = 1034,     // 1
        kCentered = 1030,  // 2
        kBorder = 1031,
        kWordWrap = 1032,
        kHidden = 1055,
        kFont = 1035,
    };
    // The sizes the font choice offers.
    static constexpr int32_t kFontMin = 4;
    static constexpr int32_t kFontMax = 72;

    // services: the font dialog (Font... stays disabled without it).
    ATStylesDlg(ShapeView* view, WfFreeText* text, MapFreeText* shape,
                WorkflowPageServices* services);
    ~ATStylesDlg() override;

    bool IsInitialised() const { return m_initialised; }
    int32_t GetAlignment() const { return m_alignment; }
    int32_t GetBorder() const { return m_border; }
    int32_t GetWordWrap() const { return m_wordWrap; }
    bool GetHidden() const { return m_hidden != 0; }
    const MapFont* GetTextFont() const { return m_textFont.get(); }
    // Hands the page's font to the opener, which keeps it past the page.
    std::unique_ptr<MapFont> TakeTextFont();

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    bool IsLabel() const;

    int m_border = 0;
    int m_wordWrap = 0;
    int m_hidden = 0;
    int m_alignment = 0;
    std::unique_ptr<MapFont> m_textFont;
    bool m_initialised = false;
    ShapeView* m_view;                 // not owned
    WfFreeText* m_entity;              // not owned; a label's for labels
    MapFreeText* m_shape;              // not owned
    WorkflowPageServices* m_services;  // not owned; may be null
};
