#pragma once
// The pages of the map's "Display Options" sheet: "General" (the display
// option set the map shows, its thirteen values, Save As and Delete of
// named sets), "Default Fonts" (the six fonts of map texts) and "Workflow
// Defaults" (the size and style of new loops). Each page applies itself
// when OK or Apply Now is pressed while it is active, and again through
// Apply after the sheet has closed with OK; a page never shown applies
// nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/GeneralSettings.h"
#include "app/common/OptionCheckListBox.h"
#include "platform/Font.h"
#include "platform/PropertySheet.h"

class MapFont;
class MapView;
class WfAppModel;
class WfBusProcess;
namespace pf {
class ComboBox;
}

class GeneralOptionsPage : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 149;
    static constexpr int kSaveAs = 1005;
    static constexpr int kDelete = 1006;
    static constexpr int kApplyCheck = 1007;
    static constexpr int kOptions = 1009;
    static constexpr int kSettings = 1010;
    static constexpr int kValues = 1029;
    static constexpr int kValueLabel = 1224;
    // Item data of the option list's entries.
    static constexpr uintptr_t kNamedSet = 0;
    static constexpr uintptr_t kMapDefault = 1;
    static constexpr uintptr_t kMapCurrent = 2;
    static constexpr int kRowCount = 13;

    GeneralOptionsPage(MapView* view, WfAppModel* model);
    ~GeneralOptionsPage() override;

    // Applies the edited set to the process, the application's options and
    // the settings file, and has the view redraw what changed.
    void Apply();

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    const GeneralSettings& GetEditedSet() const { return m_edited; }
    const std::vector<std::string>& GetNames() const { return m_names; }
    OptionCheckListBox& GetSettingsList() { return m_settings; }
    bool IsInitialised() const { return m_initialised != 0; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void SelectSet(int index);
    void RefreshSettings();
    void OnOptionChange();
    void OnSaveAs();
    void OnDelete();
    void OnSettingChange();
    void OnCheckToggled();
    void OnValueChange();
    void OnApplyCheck();
    void MarkModifiedIfApply();
    // The value list's position of the row's code (the row's fallback
    // taken into the edited set when the code is not listed).
    int ValueIndexOf(int row);
    WfBusProcess* Process() const;
    pf::ComboBox* OptionsCombo() const;
    void ShowValues(bool show);

    int m_optionIndex = 0;
    int m_valueIndex = -1;
    int m_apply = 0;
    GeneralSettings m_mapDefault;
    GeneralSettings m_mapCurrent;
    GeneralSettings m_edited;
    GeneralSettings m_atStart;
    int m_initialised = 0;
    WfAppModel* m_model;
    MapView* m_view;
    std::unique_ptr<pf::Font> m_font;
    int m_applyMirror = 0;
    OptionCheckListBox m_settings;
    std::vector<std::string> m_names;
};

class DefaultFontsPage : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 150;
    static constexpr int kDescription = 1008;
    static constexpr int kSelect = 1024;
    static constexpr int kApplyCheck = 1055;
    static constexpr int kTextTypes = 1237;
    static constexpr int kTypeCount = 6;

    DefaultFontsPage(MapView* view, WfAppModel* model);
    ~DefaultFontsPage() override;

    void Apply();
    // "Arial 10 Bold Italic".
    static std::string DescribeFont(const MapFont& font);

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    MapFont* GetFont(int type) const { return m_fonts[static_cast<size_t>(type)]; }
    bool IsChanged(int type) const { return m_changed[static_cast<size_t>(type)] != 0; }
    const std::string& GetDescription(int type) const {
        return m_descriptions[static_cast<size_t>(type)];
    }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void OnSelectFont();
    void OnTextTypeChange();

    int m_type = 0;
    std::string m_description;
    int m_apply = 0;
    int m_initialised = 0;
    MapView* m_view;
    WfAppModel* m_model;
    std::unique_ptr<pf::Font> m_font;
    int m_applyMirror = 0;
    // The page owns a font until the view has taken it.
    std::array<std::unique_ptr<MapFont>, kTypeCount> m_owned;
    std::array<MapFont*, kTypeCount> m_fonts{};
    std::array<int, kTypeCount> m_handedOver{};
    std::array<std::string, kTypeCount> m_descriptions;
    std::array<int, kTypeCount> m_changed{};
};

class WorkflowDefaultsPage : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 305;
    static constexpr int kPrimaryWidth = 1011;
    static constexpr int kOtherWidth = 1013;
    static constexpr int kPrimaryHeight = 1238;
    static constexpr int kOtherHeight = 1239;
    static constexpr int kIconic = 1037;
    static constexpr int kPhased = 1249;
    static constexpr int kApplySize = 1055;
    static constexpr int kApplyStyle = 1057;

    WorkflowDefaultsPage(MapView* view, WfAppModel* model);
    ~WorkflowDefaultsPage() override;

    void Apply();

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void OnWidthKillFocus();
    void OnApplyCheck();

    int m_primaryWidth = 0;
    int m_otherWidth = 0;
    int m_primaryHeight = 0;
    int m_otherHeight = 0;
    int m_style = -1;
    int m_applySize = 0;
    int m_applyStyle = 0;
    int m_initialised = 0;
    WfAppModel* m_model;
    MapView* m_view;
    std::unique_ptr<pf::Font> m_font;
    int m_applyMirror = 0;
};
