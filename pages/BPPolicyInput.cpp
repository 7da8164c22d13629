/*
 * Runs two pages that hold their edits until ApplyChanges and track them with change flags. The
 * policy page copies the text in its constructor and writes it back when edited. The input page
 * works the other way round at the start: OnInitDialog sets the controls from the process and then
 * reads them into the members. Its ApplyChanges compares each choice with the process, asks where
 * existing data is affected, and can stop halfway with 0.
 */
#include "pages/BPPolicyInput.h"

#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "app/common/DialogEdit.h"
#include "pages/BusinessProcessTexts.h"
#include "platform/Cursor.h"
#include "platform/DDX.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"

namespace {
// Positions counted from 0, after the General page, which records 0 in the same place.
constexpr int kPolicyPageIndex = 1;
constexpr int kInputPageIndex = 2;

// Finds the owner for the message boxes; null when the process or its model is missing.
pf::Window* MainWindowOf(WfBusProcess* process) {
    WfAppModel* model = process != nullptr ? process->GetAppModel() : nullptr;
    return model != nullptr ? model->GetMainWindow() : nullptr;
}
}  // namespace

// ------------------------------------------------------------ Policy Document

BPPolicy::BPPolicy(int* lastPage, WfBusProcess* process)
    : pf::PropertyPage(kTemplateId), m_lastPage(lastPage), m_process(process) {
    if (m_process != nullptr) m_text = m_process->GetPolicyDocument().Str();
}

// Defined here because DialogEdit is complete only in this file, and the unique_ptr member has to
// delete it.
BPPolicy::~BPPolicy() = default;

void BPPolicy::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Text(dx, kText, m_text);
}

bool BPPolicy::OnInitDialog() {
    // Keeps change notifications raised while the field is set up from marking the page; OnCommand
    // also waits for m_initialized.
    m_loading = true;
    m_field = std::make_unique<DialogEdit>();
    m_field->SubclassDlgItem(kText, this);
    pf::PropertyPage::OnInitDialog();
    m_field->LimitText(kTextLimit);
    m_loading = false;
    m_initialized = true;
    return true;
}

bool BPPolicy::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kText && pf::HiWord(wParam) == pf::en::kChange && !m_loading &&
        m_initialized) {
        m_dirty = true;
        SetModified(true);
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool BPPolicy::OnSetActive() {
    SetModified(m_dirty);
    if (m_lastPage != nullptr) *m_lastPage = kPolicyPageIndex;
    return pf::PropertyPage::OnSetActive();
}

// Clears only the sheet's mark; m_dirty remains, and OnSetActive shows it again.
bool BPPolicy::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void BPPolicy::OnOK() {
    // Brings the typed text into m_text, which is all ApplyChanges looks at. The dirty flag has to
    // last until both the write and the CancelToClose test are done.
    UpdateData(true);
    ApplyChanges();
    if (m_dirty && GetSheet() != nullptr) CancelToClose();
    m_dirty = false;
    SetModified(false);
    pf::PropertyPage::OnOK();
}

int32_t BPPolicy::ApplyChanges() {
    // Leaves the process untouched when nothing was typed, so that merely confirming the sheet
    // does not mark the map as changed.
    if (!m_dirty || m_process == nullptr) return 1;
    m_process->GetPolicyDocument().Assign(m_text.c_str());
    m_process->SetModified(1, 0);
    return 1;
}

// ------------------------------------------------------------ Input Model

BPInput::BPInput(int* lastPage, WfBusProcess* process)
    : pf::PropertyPage(kTemplateId), m_lastPage(lastPage), m_process(process) {}

BPInput::~BPInput() = default;

void BPInput::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Radio(dx, kCompletion, m_modelIndex);
    pf::DDX_Check(dx, kAllowClassic, m_allowClassic);
}

bool BPInput::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    // Without a process the page shows minimum performance and a cleared check box.
    const bool completion = m_process != nullptr && m_process->GetInputCompletion() != 0;
    CheckRadioButton(kCompletion, kMinimumPerformance,
                     completion ? kCompletion : kMinimumPerformance);
    CheckDlgButton(kAllowClassic,
                   m_process != nullptr && m_process->GetVersion1Protocols() != 0 ? 1 : 0);
    // Reads the buttons just set into the members, whose defaults of 0 would otherwise stand for
    // completion whatever the process uses.
    UpdateData(true);
    m_initialized = true;
    return true;
}

bool BPInput::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if (pf::HiWord(wParam) == pf::bn::kClicked && m_initialized) {
        // A click sets the flag even when it returns to the original choice; ApplyChanges sorts
        // that out by comparing with the process. Reading the controls at once keeps the members
        // current between clicks.
        if (id == kCompletion || id == kMinimumPerformance) {
            m_modelChanged = true;
            SetModified(true);
            UpdateData(true);
        } else if (id == kAllowClassic) {
            m_protocolChanged = true;
            SetModified(true);
            UpdateData(true);
        }
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool BPInput::OnSetActive() {
    SetModified(m_modelChanged || m_protocolChanged);
    if (m_lastPage != nullptr) *m_lastPage = kInputPageIndex;
    return pf::PropertyPage::OnSetActive();
}

bool BPInput::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void BPInput::OnOK() {
    UpdateData(true);
    ApplyChanges();
    if ((m_modelChanged || m_protocolChanged) && GetSheet() != nullptr) CancelToClose();
    m_modelChanged = false;
    m_protocolChanged = false;
    SetModified(false);
    pf::PropertyPage::OnOK();
}

// Handles the input model first and the protocols second. A "no" or a refusal in the first part
// returns before the options and the protocols are touched.
int32_t BPInput::ApplyChanges() {
    if (m_process == nullptr) return 1;
    pf::WaitCursor wait;
    pf::Window* owner = MainWindowOf(m_process);
    // The process's flag runs opposite to the button index: index 0 gives completion 1, index 1
    // gives 0.
    const int32_t completion = m_modelIndex == 0 ? 1 : 0;
    // Any nonzero flag counts as 1. With a process at 1, clicking minimum performance and then
    // completion again gives 1 against 1, so no question is asked.
    if (m_modelChanged && (m_process->GetInputCompletion() != 0 ? 1 : 0) != completion) {
        // The second sentence gets the word for the direction put in: addition when switching to
        // completion, subtraction when switching to minimum performance.
        const std::string question =
            completion != 0
                ? pf::LoadString(kToCompletion) +
                      bptexts::FormatText(pf::LoadString(kRecalculate), pf::LoadString(kAddition))
                : pf::LoadString(kToMinimumPerformance) +
                      bptexts::FormatText(pf::LoadString(kRecalculate),
                                          pf::LoadString(kSubtraction));
        // "No" is the default button, so pressing Enter declines the switch.
        if (pf::MessageBox(owner, question, pf::LoadString(kWarningCaption),
                           pf::kMbYesNo | pf::kMbDefButton2) != pf::IDYES)
            return 0;
        // A pending consistency check is carried out before the switch is tried.
        if (m_process->NeedsCheck() != 0) m_process->CheckConsistency(0);
        // A result of 0 is a refusal: the user is told, and the map is not marked as changed.
        if (m_process->SetInputModel(completion) == 0) {
            pf::MessageBox(owner, pf::LoadString(kRefused), pf::LoadString(kErrorCaption),
                           pf::kMbOk | pf::kMbIconExclamation);
            return 0;
        }
        m_process->SetModified(1, 0);
    }
    // The model's option follows the click even when the process already used that input and
    // nothing was switched.
    if (m_modelChanged) {
        if (WfAppModel* model = m_process->GetAppModel())
            model->Options().InputCompletion = completion;
    }
    if (m_protocolChanged && (m_process->GetVersion1Protocols() != 0 ? 1 : 0) != m_allowClassic) {
        bool declined = false;
        // Only withdrawing the permission while version 1 protocols exist needs an answer. Going
        // from 0 to 1, or from 1 to 0 with none present, is set without asking.
        if (m_allowClassic == 0 && m_process->HasVersion1Protocols(0)) {
            if (pf::MessageBox(owner, pf::LoadString(kUpgradeClassic),
                               pf::LoadString(kWarningCaption), pf::kMbYesNo) == pf::IDYES)
                m_process->HasVersion1Protocols(1);
            else
                declined = true;
        }
        // Declining keeps the process's protocol setting but does not undo an input model switched
        // above.
        if (!declined) {
            m_process->SetVersion1Protocols(m_allowClassic);
            m_process->SetModified(1, 0);
        }
    }
    return 1;
}
