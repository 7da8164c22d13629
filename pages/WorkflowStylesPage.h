#pragma once
// "Styles" (dialog 202): how the loop is drawn, iconic (an icon on a
// background) or phased (four quadrants); which of its five labels are
// shown; the fill pattern and colour of each phase; the background and the
// icon of the iconic form; the font of its cycle times. A template that
// forces its style on workflows takes the style choice away. Nothing, the
// icon file included, reaches the workflow before OK or Apply.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/PropertySheet.h"

class IconButton;
class IconListBox;
class MapFont;
class MapLoop;
class StylePreviewButton;
class ProcessIcons;
class WfTemplate;
class WfWorkflow;
class WorkflowPageServices;

class WfStylesDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 202;
    enum Control {
        kStyleLabel = 1278,
        kIconic = 1037,
        kPhased = 1249,
        kCycleFont = 1039,
        kPreview = 1005,
        kIconLabel = 1250,
        kIconPicture = 1006,
        kFileLabel = 1375,
        kIconName = 1371,
        kIconList = 1101,
        kFileList = 1103,
        kBackgroundLabel = 1259,
        kBackground = 1009,
        kColourLabel = 1260,
        kColour = 1029,
    };
    // Pattern and colour list of each phase.
    static constexpr int kPatternLists[4] = {1040, 1043, 1017, 1044};
    static constexpr int kColourLists[4] = {1041, 1045, 1018, 1016};
    // The display checks, in label order.
    static constexpr int kLabelChecks[5] = {1216, 1019, 1217, 1218, 1219};

    WfStylesDlg(MapLoop* loop, WfWorkflow* workflow, WorkflowPageServices* services);
    ~WfStylesDlg() override;

    int32_t ApplyChanges();
    bool IsStyleForced() const { return m_forced; }
    int GetIconNumber() const { return m_iconNumber; }
    const std::string& GetIconFileText() const { return m_iconFile; }
    StylePreviewButton* GetPreview() const { return m_preview.get(); }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnMeasureItem(int id, pf::MeasureItemInfo* info) override;

private:
    void Fill();
    void Changed();
    void ReadIcon();
    void ArrangeGroups();

    MapLoop* m_loop;                   // not owned
    WfWorkflow* m_workflow;            // not owned
    WfTemplate* m_template;            // the one the workflow derives from; not owned
    WorkflowPageServices* m_services;  // not owned; may be null
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<MapFont> m_cycleFont;
    std::unique_ptr<ProcessIcons> m_icons;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_loading = false;
    bool m_forced = false;
    int m_patterns[4] = {-1, -1, -1, -1};
    int m_colours[4] = {-1, -1, -1, -1};
    int m_background = -1;
    int m_colour = -1;
    int m_labels[5] = {0, 0, 0, 0, 0};
    int m_style = 0;  // 0 iconic, 1 phased
    int m_iconNumber = 0;
    std::string m_iconFile;
    std::unique_ptr<StylePreviewButton> m_preview;
    std::unique_ptr<IconListBox> m_iconList;
    std::unique_ptr<IconButton> m_iconPicture;
};
