/*
 * Runs the modal editor for one expression, in which the operator buttons, the clear button and
 * the Assistant all act on the same field. A click arrives in OnCommand, which finds the button's
 * row in the table, loads the operator's text and has the field replace its selection with it. The
 * field remembers that selection when it loses the focus, because a clicked button has taken the
 * focus by then. A choice from the right-click menu is sent back as a command, so it takes the
 * same route through OnCommand.
 */
#include "script/views/ExprEditorDlg.h"

#include <cctype>

#include "app/common/DialogHelpers.h"
#include "foundation/VString.h"
#include "platform/DDX.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/Help.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Resources.h"
#include "platform/ToolTip.h"

namespace {

// The buttons: what each inserts (string id) and its tip, in the order the
// tips are made. The three logical words go in lower case.
struct OperatorButton {
    int button;
    int text;  // 0: the clear button
    int tip;
    bool lower;
};
// The clear button is listed for its tip alone: OnCommand handles its id before looking in this
// table, so text id 0 is never loaded.
constexpr OperatorButton kButtons[] = {
    {1193, 0, 8625, false},    {1194, 3074, 8638, true},  {1195, 3075, 8639, true},
    {1196, 3076, 8640, true},  {1007, 3077, 8626, false}, {1086, 3078, 8627, false},
    {1087, 3079, 8628, false}, {1008, 3080, 8629, false}, {1009, 3082, 8630, false},
    {1188, 3081, 8631, false}, {1189, 3084, 8632, false}, {1190, 3083, 8633, false},
    {1191, 3087, 8634, false}, {1192, 3086, 8635, false}, {1198, 8611, 8636, false},
    {1199, 8612, 8637, false},
};

const OperatorButton* ButtonOf(int id) {
    for (const OperatorButton& b : kButtons)
        if (b.button == id) return &b;
    return nullptr;
}

}  // namespace

// The selection is read before the base class handles the loss of focus, and forgotten when the
// focus returns, since the live selection counts from then on. A start of -1 means that nothing is
// kept.
pf::LResult ExpressionField::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == pf::wm::kKillFocus) GetSel(m_start, m_end);
    if (message == pf::wm::kSetFocus) m_start = m_end = -1;
    return ScriptEdit::WindowProc(message, wParam, lParam);
}

void ExpressionField::ReplaceKeptSelection(const std::string& text) {
    // With 2 and 5 kept, the characters at 2, 3 and 4 are replaced. While the field has the focus,
    // or with nothing kept, the edit's current selection is used as it stands.
    if (GetFocus() != this && m_start >= 0) SetSel(m_start, m_end, true);
    ReplaceSel(text, false);
    m_start = m_end = -1;
}

ExprEditorDlg::ExprEditorDlg(const std::string& expression, pf::Window* opener,
                             WfBusProcess* process)
    : pf::Dialog(kTemplateId, nullptr),
      m_expression(expression),
      m_font(CreateDialogFont()),
      m_process(process) {
    (void)opener;
}

ExprEditorDlg::~ExprEditorDlg() {
    // Members are destroyed in reverse order of declaration, so m_field would go before
    // m_assistant, whose window types into it. Destroying the window here keeps it from outliving
    // its target.
    m_assistant.Destroy();
}

void ExprEditorDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_Text(dx, kExpression, m_expression);
}

bool ExprEditorDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    m_field.SubclassDlgItem(kExpression, this);
    m_assistant.Attach(this, &m_field, m_process);
    SetDialogFont(*this, m_font.get());
    auto tips = std::make_unique<pf::ToolTipCtrl>();
    // m_toolTips is set only once the control exists, so a non-null pointer tells OnDestroy that
    // there is a window to destroy.
    if (!tips->Create(this)) return true;
    m_toolTips = std::move(tips);
    for (const OperatorButton& b : kButtons)
        if (pf::Window* button = GetDlgItem(b.button))
            m_toolTips->AddTool(button, pf::LoadString(b.tip));
    m_toolTips->Activate(true);
    m_field.SetWindowText(m_expression);
    return true;
}

void ExprEditorDlg::OnDestroy() {
    // The Assistant goes with the dialog's window.
    m_assistant.Destroy();
    if (m_toolTips) m_toolTips->DestroyWindow();
    m_toolTips.reset();
    pf::Dialog::OnDestroy();
}

void ExprEditorDlg::InsertOperator(int buttonId) {
    const OperatorButton* b = ButtonOf(buttonId);
    if (b == nullptr) return;
    std::string text = LoadedString(b->text).GetText();
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // character above 127 can be.
    if (b->lower)
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m_field.ReplaceKeptSelection(text);
    m_field.SetFocus();
}

void ExprEditorDlg::ClearField() {
    m_field.SetSel(0, -1);
    m_field.ScrollCaret();
    m_field.Clear();
    m_field.SetFocus();
}

void ExprEditorDlg::OpenAssistant(int page) {
    m_assistant.Open(page);
}

uint32_t ExprEditorDlg::HelpContext() const {
    return m_highlighted != 0 ? pf::HelpContextOfCommand(static_cast<int>(m_highlighted))
                              : pf::HelpContextOfResource(kTemplateId);
}

bool ExprEditorDlg::OnCommandHelp() {
    pf::WinHelpContext(this, HelpContext());
    return true;
}

pf::LResult ExprEditorDlg::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    // The right-click menu tells which of its commands is highlighted.
    if (message == pf::wm::kMenuSelect) {
        m_highlighted = static_cast<uint32_t>(pf::HighlightedCommandOf(wParam, lParam));
        return 0;
    }
    return pf::Dialog::WindowProc(message, wParam, lParam);
}

bool ExprEditorDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (code == pf::bn::kClicked) {
        // This test must precede the table lookup, because ButtonOf finds the clear button too and
        // would send it to InsertOperator.
        if (id == kClearButton) {
            ClearField();
            return true;
        }
        if (ButtonOf(id) != nullptr) {
            InsertOperator(id);
            return true;
        }
        if (id == kAssistButton) {
            OpenAssistant(AssistantOpener::kAssist);
            return true;
        }
        if (id == kHelpButton) {
            OnCommandHelp();
            return true;
        }
    }
    switch (id) {
        case kCmdObjects:
        case kCmdMethods:
        case kCmdProperties:
        case kCmdProtocol:
            // The four command ids follow each other in page order, so 33022 - 33020 = 2 opens
            // Properties.
            OpenAssistant(id - kCmdObjects);
            return true;
        default:
            return pf::Dialog::OnCommand(wParam, lParam);
    }
}

void ExprEditorDlg::ShowAssistMenu(pf::Point client) {
    const pf::Menu* menu = pf::FindMenu(pf::ResId(kMenu));
    if (menu == nullptr || menu->items.empty()) return;
    pf::MenuItem popup = menu->items.front();
    // While the Assistant shows, its page commands are grayed.
    const bool showing = m_assistant.IsVisible();
    for (int command : {kCmdObjects, kCmdMethods, kCmdProperties, kCmdProtocol})
        pf::SetPopupItemFlag(popup, command, pf::kMenuGrayed, showing);
    const int chosen = pf::TrackPopupMenu(this, popup, client);
    // The ids fit in the low word, so the high word is 0 and the command passes the button tests
    // of OnCommand before its switch takes it. A result of 0 means nothing was chosen.
    if (chosen != 0) SendMessage(pf::wm::kCommand, static_cast<pf::WParam>(chosen), 0);
}

void ExprEditorDlg::OnRButtonUp(unsigned flags, pf::Point point) {
    (void)flags;
    ShowAssistMenu(point);
}
