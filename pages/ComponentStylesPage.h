#pragma once
// "Styles" (dialog 347) of a described process component: its icon (one
// of the seven built-in icons or a bitmap file), its background and colour,
// and whether its title label is shown. Nothing reaches the component or
// its shape before OK or Apply; the bitmap is loaded again only when the
// icon itself changed.
#include <cstdint>
#include <memory>
#include <string>

#include "app/common/StylePickers.h"
#include "platform/PropertySheet.h"

class IconButton;
class IconListBox;
class MapIcon;
class ProcessIcons;
class WfMolecule;

class PCStylesPP : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 347;
    enum Control {
        kPreview = 1006,
        kFileList = 1103,
        kIconName = 1371,
        kIconList = 1101,
        kBackground = 1009,
        kColour = 1029,
        kShowTitle = 1019,
    };

    explicit PCStylesPP(MapIcon* shape);
    ~PCStylesPP() override;

    int32_t ApplyChanges();
    int GetIconNumber() const { return m_iconNumber; }
    const std::string& GetIconFileText() const { return m_iconFile; }
    bool IsStarted() const { return m_started; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnMeasureItem(int id, pf::MeasureItemInfo* info) override;

private:
    void ShowIconName();
    void Changed();

    MapIcon* m_shape;         // not owned
    WfMolecule* m_component;  // not owned
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<ProcessIcons> m_icons;
    std::unique_ptr<IconListBox> m_iconList;
    std::unique_ptr<IconButton> m_preview;
    ColorComboBox m_colourList;
    FillPatternCombo m_backgroundList;
    int m_background = 0;
    int m_colour = 0;
    int m_showTitle = 0;
    int m_iconNumber = 0;
    std::string m_iconFile;
    bool m_started = false;
    bool m_dirty = false;
    bool m_titleTouched = false;
};
