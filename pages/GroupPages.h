#pragma once
// The pages of the "Group Properties" sheet: "General" (dialog 286) with
// the name, short name and description of one group, and "Styles" (dialog
// 273) with the icon, background, border, title and title font of one or
// several groups. Each writes only when it was shown and changed: on its
// own OK when it is the active page, else through the opener's
// ApplyChanges (a second call finds nothing left to write).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/DialogEdit.h"
#include "app/common/StylePickers.h"
#include "pages/WorkflowNameChecks.h"
#include "platform/PropertySheet.h"

class IconButton;
class IconListBox;
class MapFont;
class MapGroup;
class ShapeView;
class WfGroup;
class WorkflowPageServices;
namespace pf {
class Font;
}

class GroupGeneralPP : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 286;
    enum Control { kName = 1075, kShortName = 1081, kDescription = 1011 };
    static constexpr int kNameLimit = 64;
    static constexpr int kShortNameLimit = 16;
    static constexpr int kDescriptionLimit = 2048;

    GroupGeneralPP(ShapeView* view, MapGroup* shape);
    ~GroupGeneralPP() override;

    // Writes the names and the description and renews the title label;
    // nothing unless the page was shown and changed. Answers 1.
    int32_t ApplyChanges();
    bool IsInitialised() const { return m_initialised; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    // The description, as the page is shown.
    pf::Window* GetInitialFocus() override;

private:
    bool m_initialised = false;
    bool m_dirty = false;
    bool m_filling = false;
    std::string m_name;
    std::string m_shortName;
    std::string m_description;
    DialogEdit m_descriptionField;
    std::unique_ptr<pf::Font> m_font;
    ShapeView* m_view;  // not owned
    MapGroup* m_shape;  // not owned
    WfGroup* m_group;   // not owned
    ProcessNameChecks m_names;
};

class GroupStylesPP : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 273;
    enum Control {
        kPreview = 1019,
        kFileList = 1103,
        kIconList = 1101,
        kIconName = 1371,
        kBackgroundStyle = 1020,
        kBackgroundColour = 1390,
        kBorderStyle = 1037,
        kBorderColour = 1038,
        kShowTitle = 1017,
        kFont = 1039,
    };
    static constexpr int32_t kFontMin = 4;
    static constexpr int32_t kFontMax = 72;

    // groups: the edited groups (the opener's list); services: the font
    // dialog (Font... stays disabled without it).
    GroupStylesPP(ShapeView* view, const std::vector<MapGroup*>& groups,
                  WorkflowPageServices* services);
    ~GroupStylesPP() override;

    // Writes to every group each value that is not left mixed; nothing
    // unless the page was shown and changed.
    int32_t ApplyChanges();

    bool IsInitialised() const { return m_initialised; }
    int GetTitleShown() const { return m_titleShown; }    // 2: mixed
    int GetBorderStyle() const { return m_borderStyle; }  // -1: mixed
    int GetBorderColour() const { return m_borderColour; }
    int GetBackgroundStyle() const { return m_backgroundStyle; }
    int GetBackgroundColour() const { return m_backgroundColour; }
    int GetIconNumber() const { return m_iconNumber; }
    const std::string& GetIconFile() const { return m_iconFile; }
    const MapFont* GetTitleFont() const { return m_titleFont.get(); }
    bool IsFontChanged() const { return m_fontChanged; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnMeasureItem(int id, pf::MeasureItemInfo* info) override;

private:
    void CollectCommonValues();
    void OnSelectionChange();
    void ShowIconName();

    bool m_initialised = false;
    bool m_dirty = false;
    int m_titleShown = 0;
    int m_borderStyle = -1;
    int m_borderColour = -1;
    int m_backgroundStyle = -1;
    int m_backgroundColour = -1;
    int m_iconEntry = -1;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<MapFont> m_titleFont;
    ShapeView* m_view;                 // not owned
    std::vector<MapGroup*> m_groups;   // not owned
    WorkflowPageServices* m_services;  // not owned; may be null
    int m_iconNumber = 0;
    std::string m_iconFile;
    ColorComboBox m_borderColourList;
    LineStyleCombo m_borderStyleList;
    ColorComboBox m_backgroundColourList;
    FillPatternCombo m_backgroundStyleList;
    std::unique_ptr<ProcessIcons> m_icons;
    std::unique_ptr<IconListBox> m_iconList;
    std::unique_ptr<IconButton> m_preview;
    bool m_fontChanged = false;
};
