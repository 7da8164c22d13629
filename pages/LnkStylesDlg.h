#pragma once
// "Styles" of a link: its colour, line style and line shape (square,
// straight or curved routing), and whether its origin and target labels are
// shown. The third page of every link sheet.
#include <cstdint>
#include <memory>

#include "app/common/StylePickers.h"
#include "platform/PropertySheet.h"

class MapLink;
class MapLinkLabel;
class ShapeView;
class WfLink;
namespace pf {
class Font;
}

class LnkStylesDlg : public pf::PropertyPage {
public:
    static constexpr int kNarrowTemplate = 245;
    static constexpr int kWideTemplate = 320;
    static constexpr int kLineStyle = 1037;
    static constexpr int kColour = 1038;
    static constexpr int kLineShape = 1042;
    static constexpr int kOriginShown = 1124;
    static constexpr int kTargetShown = 1125;
    static constexpr int32_t kPageIndex = 2;

    // wide: the form of the sheet of a link between two workflows.
    LnkStylesDlg(MapLink* shape, bool wide);
    ~LnkStylesDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;
    // Writes the page into the link and its labels; nothing before it was
    // filled or when nothing changed.
    void ApplyChanges();

    bool IsInitialised() const { return m_initialised != 0; }
    bool IsDirty() const { return m_dirty != 0; }
    ColorComboBox& GetColourPicker() { return m_colourPicker; }
    LineStyleCombo& GetLineStylePicker() { return m_lineStylePicker; }
    LinkShapeComboBox& GetLineShapePicker() { return m_lineShapePicker; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    // What the check box of a label shows: its shown mark, or, while the
    // label follows the process's option, whether it is seen.
    static int ShownOf(MapLinkLabel* label);
    void ApplyLabel(MapLinkLabel* label, int page, int shownAtFill);

    int m_colour = 0;
    int m_lineStyle = 0;
    int m_lineShape = 0;
    int m_originShown = 0;
    int m_targetShown = 0;
    int m_originAtFill = 0;
    int m_targetAtFill = 0;
    int32_t m_initialised = 0;
    ShapeView* m_view = nullptr;
    WfLink* m_link = nullptr;
    MapLink* m_shape = nullptr;
    std::unique_ptr<pf::Font> m_font;
    ColorComboBox m_colourPicker;
    LineStyleCombo m_lineStylePicker;
    LinkShapeComboBox m_lineShapePicker;
    int32_t m_dirty = 0;
};
