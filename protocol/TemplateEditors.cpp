/*
 * Runs two template dialogs. The style page loads a template's force flag, style and icon into its
 * controls, and each handled click writes them straight back through WriteBack, so there is no
 * separate apply step here. Its icon list draws on a small adapter over the process, which
 * supplies built-in, stored and file icons. The new-template dialog edits no template: it checks
 * the typed name for duplicates and leaves the name and the chosen base template in its fields
 * once OK succeeds.
 */
#include "protocol/TemplateEditors.h"

#include "MODEL/OtherBmp.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "app/common/DialogHelpers.h"
#include "app/common/IconListBox.h"
#include "foundation/TextCase.h"
#include "foundation/VBitMap.h"
#include "foundation/VString.h"
#include "platform/Edit.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/ListBox.h"
#include "platform/Prompt.h"

namespace {

constexpr int32_t kStrInternalBitmap = 306;
constexpr int32_t kStrDuplicateName = 311;
// Index stored when the list yields no usable icon. Being nonzero, it counts as a built-in number,
// not as a file icon.
constexpr int16_t kNoIcon = 2;

}  // namespace

// ------------------------------------------------------------ style page

// The icons the list offers, from the template's process.
class TemplateStylePage::Icons final : public IconSource {
public:
    explicit Icons(WfBusProcess* process) : m_process(process) {}
    VBitMap* GetBuiltInIcon(int number) override {
        return m_process != nullptr ? m_process->GetBuiltInIcon(number) : nullptr;
    }
    std::vector<std::pair<std::string, VBitMap*>> GetStoredBitmaps() override {
        // Entries from the read list come before those still to be written. Null entries are
        // skipped, but a name present in both lists appears twice.
        std::vector<std::pair<std::string, VBitMap*>> list;
        if (m_process == nullptr) return list;
        for (auto* stored : {&m_process->GetBitmapsRead(), &m_process->GetBitmapsToWrite()}) {
            for (int32_t i = 0; i < stored->GetCount(); ++i) {
                OtherBmp* bitmap = stored->At(i);
                if (bitmap != nullptr)
                    list.emplace_back(bitmap->GetName().Str(), bitmap->GetBitmap());
            }
        }
        return list;
    }
    std::unique_ptr<VBitMap> LoadIconBitmap(const std::string& fileName) override {
        if (m_process == nullptr) return nullptr;
        // The unique_ptr takes over the raw pointer, so the caller deletes the bitmap.
        return std::unique_ptr<VBitMap>(m_process->LoadIconBitmap(VString(fileName.c_str())));
    }
    std::string IconFolder() override { return pf::ProgramFolder() + "ICONS/"; }

private:
    WfBusProcess* m_process;
};

TemplateStylePage::TemplateStylePage(pf::Window* parent, WfBusProcess* process, WfTemplate* pattern)
    : pf::PropertyPage(kTemplateId),
      m_parent(parent),
      m_process(process),
      m_template(pattern),
      m_source(std::make_unique<Icons>(process)),
      m_icons(std::make_unique<IconListBox>()),
      m_preview(std::make_unique<IconButton>()) {}

TemplateStylePage::~TemplateStylePage() = default;

bool TemplateStylePage::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    // Without a template the controls stay unfilled; WriteBack makes the same test, so later
    // clicks change nothing.
    if (m_template == nullptr) return true;
    SetDlgItemText(kTemplateName, m_template->GetName().Str());
    WfTemplate* base = m_template->GetBaseTemplate();
    SetDlgItemText(kBaseName, base != nullptr ? base->GetName().Str() : std::string());
    if (m_icons->SubclassDlgItem(kIcons, this)) {
        m_preview->SubclassDlgItem(kPreview, this);
        m_preview->SetListBox(m_icons.get());
        m_icons->Init(m_source.get(), m_preview.get(), GetDlgItemAs<pf::ListBox>(kFiles));
        m_icons->Fill();
        // Selecting comes after Fill, since the entry has to be in the list first.
        m_icons->SelectIcon(m_template->GetIconIndex(), m_template->GetIconFile().Str());
    }
    // m_force keeps the template's raw value until the force box is clicked. A value other than 0
    // or 1 shows as an unticked box with the phased style: force 2 with style 1 selects kPhased,
    // while force 0 with style 1 selects kIconic.
    m_force = m_template->GetForceStyle();
    CheckDlgButton(kForce, m_force == 1 ? 1 : 0);
    const int32_t style = m_force == 0 || m_force == 1 ? m_template->GetStyle() : 0;
    CheckRadioButton(kIconic, kPhased, style == 1 ? kIconic : kPhased);
    // Reads the buttons just set, so it has to follow them.
    UpdateEnabling();
    ShowFileLabel();
    return true;
}

// Index 0 means the icon comes from a file, whose name is shown; another index is shown as a
// numbered built-in icon. m_template is used unchecked, so callers test it first.
void TemplateStylePage::ShowFileLabel() {
    if (m_template->GetIconIndex() != 0) {
        VString text;
        text.Format(LoadedString(kStrInternalBitmap).GetText(),
                    static_cast<int>(m_template->GetIconIndex()));
        SetDlgItemText(kFileName, text.Str());
    } else {
        SetDlgItemText(kFileName, m_template->GetIconFile().Str());
    }
}

void TemplateStylePage::UpdateEnabling() {
    const bool forced = IsDlgButtonChecked(kForce) != 0;
    const bool iconic = IsDlgButtonChecked(kIconic) != 0;
    const auto enable = [this](int id, bool on) {
        if (pf::Window* control = GetDlgItem(id)) control->EnableWindow(on);
    };
    enable(kPhased, forced);
    enable(kIconic, forced);
    // The icon controls need both the force box and the iconic style; the two style buttons need
    // just the force box.
    for (int id : {kIconLabel, kIcons, kFileName, kFileLabel}) enable(id, forced && iconic);
    enable(kPreview, false);
}

void TemplateStylePage::WriteBack() {
    if (m_template == nullptr) return;
    m_template->SetForceStyle(m_force);
    const int32_t style = IsDlgButtonChecked(kIconic) != 0 ? 1 : 0;
    m_template->SetStyle(style);
    // With the phased style the stored icon index and file stay as they are.
    if (style != 1) return;
    int number = 0;
    std::string name;
    const bool selected = m_icons->IsWindow() && m_icons->GetCurSel() >= 0;
    // GetSelectedIcon fills number and name before number is tested, so a built-in icon without a
    // bitmap still counts as selected. Number 5 stores index 5 and an empty file name; number 0
    // stores index 0 and the name, after adding the file to the process.
    if (selected && (m_icons->GetSelectedIcon(number, name) != nullptr || number != 0)) {
        if (number == 0 && m_process != nullptr) m_process->AddIconFile(VString(name.c_str()));
        m_template->SetIconIndex(static_cast<int16_t>(number));
        m_template->SetIconFile(VString(number == 0 ? name.c_str() : ""));
        ShowFileLabel();
    } else {
        m_template->SetIconFile(VString(""));
        m_template->SetIconIndex(kNoIcon);
    }
}

bool TemplateStylePage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if ((id == kIconic || id == kPhased) && code == pf::bn::kClicked) {
        UpdateEnabling();
        WriteBack();
        return true;
    }
    if (id == kForce && code == pf::bn::kClicked) {
        UpdateEnabling();
        // Must precede WriteBack, which stores m_force and does not read the box.
        m_force = IsDlgButtonChecked(kForce) != 0 ? 1 : 0;
        WriteBack();
        return true;
    }
    if (id == kIcons && code == pf::lbn::kSelChange) {
        WriteBack();
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ new template

NewTemplateDlg::NewTemplateDlg(pf::Window* parent, WfAppModel* model, WfBusProcess* process,
                               std::vector<WfTemplate*> working)
    : pf::Dialog(kTemplateId, parent),
      m_model(model),
      m_process(process),
      m_working(std::move(working)),
      m_base(model != nullptr ? &model->GetRequestTemplate() : nullptr),
      m_font(CreateDialogFont()) {}

NewTemplateDlg::~NewTemplateDlg() = default;

bool NewTemplateDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    if (auto* name = GetDlgItemAs<pf::Edit>(kName)) name->LimitText(kMaxName);
    CheckRadioButton(kRequest, kOffer, kRequest);
    // The name starts empty; the change handler enables OK once there is text.
    if (pf::Window* ok = GetDlgItem(pf::IDOK)) ok->EnableWindow(false);
    return true;
}

// Compares without regard to case against both the process's templates and the working list, so
// "Order" clashes with "order".
bool NewTemplateDlg::IsNameTaken(const std::string& name) const {
    if (m_process != nullptr) {
        for (int32_t i = 0; i < m_process->GetTemplates().GetCount(); ++i) {
            const WfTemplate* other = m_process->GetTemplates().At(i);
            if (other != nullptr && EqualNoCase(other->GetName().Str(), name)) return true;
        }
    }
    for (const WfTemplate* other : m_working)
        if (other != nullptr && EqualNoCase(other->GetName().Str(), name)) return true;
    return false;
}

bool NewTemplateDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kName && code == pf::en::kChange) {
        if (pf::Window* ok = GetDlgItem(pf::IDOK)) ok->EnableWindow(!GetDlgItemText(kName).empty());
        return true;
    }
    // Without a model there is no base to pick, and m_base stays null from the constructor.
    if (code == pf::bn::kClicked && m_model != nullptr) {
        if (id == kRequest) {
            m_base = &m_model->GetRequestTemplate();
            return true;
        }
        if (id == kOffer) {
            m_base = &m_model->GetOfferTemplate();
            return true;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

void NewTemplateDlg::OnOK() {
    const std::string name = GetDlgItemText(kName);
    if (name.empty()) return;
    // A duplicate name leaves the dialog open with m_name unchanged, so another name can be typed.
    if (IsNameTaken(name)) {
        pf::MessageBox(this, LoadedString(kStrDuplicateName).Str(), "",
                       pf::kMbOk | pf::kMbIconStop);
        return;
    }
    m_name = name;
    // The base is read again from the buttons, so the result matches what is shown even if no
    // click was handled.
    if (m_model != nullptr)
        m_base = IsDlgButtonChecked(kOffer) != 0 ? &m_model->GetOfferTemplate()
                                                 : &m_model->GetRequestTemplate();
    // Comes last, so the name and base are already stored when the dialog ends.
    pf::Dialog::OnOK();
}
