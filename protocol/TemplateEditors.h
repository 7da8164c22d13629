#pragma once
// Two small editors of workflow templates. TemplateStylePage ("Style", the
// second page of the template editor) decides whether the template forces
// a drawing style on its workflows, which one (phased loop or icon) and
// which icon. NewTemplateDlg ("New Workflow Template") asks for the name of
// a new template and the built-in template it starts from.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/PropertySheet.h"

class IconButton;
class IconListBox;
class WfAppModel;
class WfBusProcess;
class WfTemplate;

namespace pf {
class Font;
}

class TemplateStylePage : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 318;
    static constexpr int kTemplateName = 1261;
    static constexpr int kBaseName = 1244;
    static constexpr int kForce = 1055;
    static constexpr int kPhased = 1273;
    static constexpr int kIconic = 1272;
    static constexpr int kIconLabel = 1274;
    static constexpr int kIcons = 1101;
    static constexpr int kPreview = 1006;
    static constexpr int kFiles = 1103;
    static constexpr int kFileLabel = 1377;
    static constexpr int kFileName = 1371;

    TemplateStylePage(pf::Window* parent, WfBusProcess* process, WfTemplate* pattern);
    ~TemplateStylePage() override;

    bool OnInitDialog() override;
    IconListBox* GetIconList() const { return m_icons.get(); }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    class Icons;
    void UpdateEnabling();
    void WriteBack();
    void ShowFileLabel();

    pf::Window* m_parent;
    WfBusProcess* m_process;
    WfTemplate* m_template;
    // 2 not set (a new template), 0 not forced, 1 forced.
    int32_t m_force = 2;
    std::unique_ptr<Icons> m_source;
    std::unique_ptr<IconListBox> m_icons;
    std::unique_ptr<IconButton> m_preview;
};

class NewTemplateDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 310;
    static constexpr int kName = 1064;
    static constexpr int kRequest = 1241;
    static constexpr int kOffer = 1242;
    static constexpr int kMaxName = 64;

    // `working` is the list of templates of the dialog that asks (its new
    // ones are not the process's yet); a new name must differ from those
    // too.
    NewTemplateDlg(pf::Window* parent, WfAppModel* model, WfBusProcess* process,
                   std::vector<WfTemplate*> working = {});
    ~NewTemplateDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    const std::string& GetName() const { return m_name; }
    // The model's built-in request or offer template.
    WfTemplate* GetBaseTemplate() const { return m_base; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    bool IsNameTaken(const std::string& name) const;

    WfAppModel* m_model;
    WfBusProcess* m_process;
    std::vector<WfTemplate*> m_working;
    WfTemplate* m_base = nullptr;
    std::string m_name;
    std::unique_ptr<pf::Font> m_font;
};
