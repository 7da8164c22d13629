/*
 * Edits a component's name, short name and script, checks the script by compiling it, and shows an
 * example text in a small window beside the page. The constructor copies the component's values
 * into members, DoDataExchange moves them to and from the fields, and ApplyChanges writes them
 * back to the component. Two flags steer this: m_started lets edits count only once the fields are
 * filled, and m_dirty marks changes still to be applied. ValidateScript first looks for statements
 * that would break the procedure it wraps around the script, then compiles and maps the reported
 * lines back to the user's own. The Assistant and the example window depend on the page's window
 * and are taken down with it.
 */
#include "pages/ComponentGeneralPage.h"

#include <cctype>

#include "MODEL/LinkError.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfExtFunction.h"
#include "app/common/DialogHelpers.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "fsm/MolInterface.h"
#include "platform/Edit.h"
#include "platform/Help.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "script/views/ScriptEdit.h"
#include "shapes/MapIcon.h"

namespace {

std::unique_ptr<pf::Font> CreateScriptFont() {
    // Nine points at 96 dots per inch give 9 * 96 / 72 = 12 pixels. The minus sign asks for
    // character height rather than cell height.
    pf::LogFont lf;
    lf.height = -pf::MulDiv(9, 96, 72);
    lf.weight = 400;
    lf.pitchAndFamily = 0x31;  // fixed pitch, modern family
    lf.SetFace("Fixedsys");
    return std::make_unique<pf::Font>(lf);
}

bool IsWordChar(char c) {
    // The cast matters: isalnum has undefined behaviour for a negative char, which a letter beyond
    // ASCII can be.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool Is(const std::string& word, const char* keyword) {
    // Keywords match in whatever case they are typed, so "END SUB" and "end sub" are found alike.
    return EqualNoCase(word, keyword, CaseRule::kAscii);
}

std::string LineText(int id, int32_t line) {
    VString text;
    // The loaded text serves as the format and has to take one integer, the line.
    text.Format(LoadedString(id).Str().c_str(), line);
    return text.Str();
}

}  // namespace

// ------------------------------------------------------------ the U2 check

int32_t FindProcedureBoundary(const std::string& t) {
    // Scans statement by statement and returns the line, counted from 1, of the first one found to
    // begin or end a procedure, or 0. For "a = 1\r\nx = 2: End Sub" the answer is 2: the line end
    // raises the count once, and the colon starts a new statement on the same line.
    const size_t n = t.size();
    size_t i = 0;
    int32_t line = 1;
    const auto atLineEnd = [&] { return i < n && (t[i] == '\r' || t[i] == '\n'); };
    const auto passLineEnd = [&] {
        // A "\r\n" pair counts as one line end; a lone "\r" or "\n" counts as one too.
        if (t[i] == '\r' && i + 1 < n && t[i + 1] == '\n') ++i;
        ++i;
        ++line;
    };
    const auto skipBlanks = [&] {
        while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
    };
    const auto readWord = [&] {
        const size_t from = i;
        while (i < n && IsWordChar(t[i])) ++i;
        return t.substr(from, i - from);
    };
    const auto skipToLineEnd = [&] {
        while (i < n && !atLineEnd()) ++i;
    };
    // A line that ends in a blank and an underscore goes on on the next.
    const auto continues = [&] {
        // Called with i on the line end, it looks backwards over trailing blanks. The underscore
        // needs a blank before it, or the start of the text, so a name such as "total_" at the end
        // of a line does not continue it.
        size_t j = i;
        while (j > 0 && (t[j - 1] == ' ' || t[j - 1] == '\t')) --j;
        return j > 0 && t[j - 1] == '_' && (j == 1 || t[j - 2] == ' ' || t[j - 2] == '\t');
    };
    while (i < n) {
        skipBlanks();
        if (i >= n) break;
        if (atLineEnd()) {
            passLineEnd();
            continue;
        }
        if (t[i] == ':') {
            ++i;
            continue;
        }
        // Kept before reading on, because continued lines raise the count while the statement is
        // reported where it began.
        const int32_t statementLine = line;
        const std::string first = readWord();
        // Skipping to the line end, not past it, leaves the counting to the top of the loop.
        // Colons and underscores within the remark have no effect.
        if (Is(first, "Rem")) {
            skipToLineEnd();
            continue;
        }
        // Empty when the statement starts with a sign, such as the dot of ".Name = 1" or an
        // apostrophe. The loop below then passes over it.
        if (!first.empty()) {
            skipBlanks();
            const std::string second = readWord();
            const bool modifier =
                Is(first, "Private") || Is(first, "Public") || Is(first, "Static");
            // With a modifier the keyword is the second word: "Private Sub" is judged by "Sub",
            // "Function F" by its first word. "Exit Sub" matches neither this test nor the next
            // and is let through.
            const std::string& head = modifier ? second : first;
            if (Is(head, "Sub") || Is(head, "Function")) return statementLine;
            if (Is(first, "End") && (Is(second, "Sub") || Is(second, "Function")))
                return statementLine;
        }
        // The rest of the statement.
        while (i < n) {
            const char c = t[i];
            // Quoted text is passed over whole, so a colon or apostrophe inside it does not end
            // the statement. A doubled quote reads as two strings side by side, which comes to the
            // same, and an unclosed string stops at the line end.
            if (c == '"') {
                ++i;
                while (i < n && t[i] != '"' && !atLineEnd()) ++i;
                if (i < n && t[i] == '"') ++i;
            } else if (c == '\'') {
                // Leaves the line end for the outer loop, so an underscore closing a comment does
                // not carry the statement on.
                skipToLineEnd();
                break;
            } else if (c == ':') {
                ++i;
                break;
            } else if (c == '\r' || c == '\n') {
                // Must be asked before passLineEnd, which moves i off the line end that the test
                // looks back from.
                const bool goesOn = continues();
                passLineEnd();
                if (!goesOn) break;
            } else {
                ++i;
            }
        }
    }
    return 0;
}

// ------------------------------------------------------ the example window

PCSampleDlg::PCSampleDlg(const std::string& text)
    : pf::Dialog(kTemplateId),
      m_text(text),
      m_font(CreateDialogFont()),
      m_scriptFont(CreateScriptFont()) {}

PCSampleDlg::~PCSampleDlg() = default;

void PCSampleDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::Dialog::DoDataExchange(dx);
    pf::DDX_Text(dx, kText, m_text);
}

bool PCSampleDlg::OnInitDialog() {
    const bool answer = pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    // Set after SetDialogFont so that this field ends up with the fixed pitch font.
    if (pf::Window* text = GetDlgItem(kText)) text->SetFont(m_scriptFont.get(), true);
    return answer;
}

// ------------------------------------------------------------- the page

PCGeneralPP::PCGeneralPP(MapIcon* shape)
    : pf::PropertyPage(kTemplateId),
      m_shape(shape),
      m_view(shape != nullptr ? shape->GetView() : nullptr),
      m_component(shape != nullptr ? dynamic_cast<WfExtFunction*>(shape->GetNode()) : nullptr),
      m_process(m_component != nullptr ? m_component->GetProcess() : nullptr),
      m_names(m_process),
      m_font(CreateDialogFont()),
      m_scriptFont(CreateScriptFont()) {
    // Without a component the texts stay empty, and ValidateScript and ApplyChanges do nothing to
    // the model.
    if (m_component == nullptr) return;
    VString name;
    m_component->GetDisplayName(name, 1);
    m_name = name.Str();
    m_shortName = m_component->GetShortName().Str();
    m_script = m_component->GetModelText().Str();
    // The example and the syntax stay empty for a component without an interface description.
    if (MolInterface* description = m_component->GetInterface()) {
        m_sample = description->GetSample().Str();
        m_syntax = description->GetSyntax().Str();
    }
}

PCGeneralPP::~PCGeneralPP() {
    DestroySample();
}

void PCGeneralPP::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Text(dx, kName, m_name);
    pf::DDX_Text(dx, kShortName, m_shortName);
    pf::DDX_Text(dx, kScript, m_script);
    // Checked only on the way from the fields to the members. A failed check makes UpdateData
    // return false, which stops ValidateScript before it compiles.
    if (dx->m_saveAndValidate) {
        DDV_ComponentName(dx, m_name, &m_names, m_component, kName, kNameLimit);
        DDV_ShortName(dx, m_shortName, &m_names, m_component, kShortName, kShortNameLimit);
    }
}

bool PCGeneralPP::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    if (auto* name = GetDlgItemAs<pf::Edit>(kName)) name->LimitText(kNameLimit);
    if (auto* shortName = GetDlgItemAs<pf::Edit>(kShortName)) shortName->LimitText(kShortNameLimit);
    m_scriptField = std::make_unique<ScriptEdit>();
    m_scriptField->SubclassDlgItem(kScript, this);
    m_scriptField->SetFont(m_scriptFont.get(), true);
    m_scriptField->SetWindowText(m_script);
    if (m_error != nullptr) {
        m_scriptField->SetFocus();
        CaretToLine(m_error->GetLine() > 0 ? m_error->GetLine() - 1 : 0);
        m_focusedError = true;
    }
    // Set last: the change notices sent while the fields are being filled must not mark the page
    // as dirty.
    m_started = true;
    // False tells the dialog that the focus has already been placed, here in the script field.
    return !m_focusedError;
}

pf::Window* PCGeneralPP::GetInitialFocus() {
    return m_focusedError ? m_scriptField.get() : nullptr;
}

// Takes a line counted from 0 and clamps it at both ends. In a text of three lines, 7 falls back
// to the start of the last one and -2 to the first.
void PCGeneralPP::CaretToLine(int32_t line) {
    if (m_scriptField == nullptr) return;
    if (line < 0) line = 0;
    int at = m_scriptField->LineIndex(line);
    // Past the last line: its start.
    if (at < 0) at = m_scriptField->LineIndex(m_scriptField->GetLineCount() - 1);
    if (at < 0) at = 0;
    m_scriptField->SetSel(at, at);
    m_scriptField->ScrollCaret();
}

bool PCGeneralPP::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kName:
        case kShortName:
        case kScript:
            if (code == pf::en::kChange && m_started) {
                m_dirty = true;
                SetModified(true);
            }
            return true;
        case kValidate:
            if (code == pf::bn::kClicked) ValidateScript();
            return true;
        case kAssist:
            if (code == pf::bn::kClicked) OpenAssistant(-1);
            return true;
        case kSample:
            if (code == pf::bn::kClicked) ToggleSample();
            return true;
        default:
            // Four consecutive command ids stand for the Assistant's pages 0 to 3. The button
            // above passes -1 instead, naming no page.
            if (id >= kFirstAssistantPage && id < kFirstAssistantPage + 4) {
                OpenAssistant(id - kFirstAssistantPage);
                return true;
            }
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

uint32_t PCGeneralPP::HelpContext() const {
    // While a menu command is highlighted, help is about that command; otherwise it is about the
    // page.
    return m_highlighted != 0 ? pf::HelpContextOfCommand(m_highlighted)
                              : pf::HelpContextOfResource(GetTemplateId());
}

bool PCGeneralPP::OnCommandHelp() {
    pf::WinHelpContext(this, HelpContext());
    return true;
}

pf::LResult PCGeneralPP::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    // Remembers the highlighted command for HelpContext, which is asked while the menu is still
    // open.
    if (message == pf::wm::kMenuSelect) {
        m_highlighted = pf::HighlightedCommandOf(wParam, lParam);
        return 0;
    }
    return pf::PropertyPage::WindowProc(message, wParam, lParam);
}

void PCGeneralPP::OnRButtonUp(unsigned flags, pf::Point point) {
    pf::PropertyPage::OnRButtonUp(flags, point);
    ShowMenu(point);
}

void PCGeneralPP::ShowMenu(pf::Point point) {
    // Loaded afresh for every use; the items are always enabled.
    const pf::Menu* menu = pf::FindMenu(pf::ResId(kMenu));
    // The menu resource must hold the popup as its first item; otherwise no menu is shown.
    if (menu == nullptr || menu->items.empty() || !menu->items.front().IsPopup()) return;
    const pf::MenuItem popup = menu->items.front();
    const int chosen = pf::TrackPopupMenu(this, popup, point);
    // "Cancel" only closes the menu.
    if (chosen >= kFirstAssistantPage && chosen < kFirstAssistantPage + 4)
        OpenAssistant(chosen - kFirstAssistantPage);
}

void PCGeneralPP::OpenAssistant(int32_t page) {
    // The request is recorded even when the script field does not exist yet and nothing can be
    // opened.
    m_assistantRequest = page;
    if (m_scriptField == nullptr) return;
    m_assistant.Attach(this, m_scriptField.get(), m_process);
    m_assistant.Open(page);
}

void PCGeneralPP::OnDestroy() {
    // The Assistant is the page's window's; it goes with it.
    m_assistant.Destroy();
    // Done before the base class handles the message, while the page's window, the parent of the
    // example window, is still there.
    DestroySample();
    pf::PropertyPage::OnDestroy();
}

void PCGeneralPP::ValidateScript() {
    // Works on what is typed now, not on what was last applied: the exchange refreshes m_script
    // and m_shortName first.
    if (!UpdateData(true) || m_component == nullptr) return;
    const std::string wrapper = LoadedString(kWrapperName).Str();
    const std::string syntaxError = pf::LoadString(kSyntaxError);
    // What the user typed must stay inside the wrapper: a body that would
    // end it, or begin a procedure of its own, is not compiled at all.
    if (const int32_t boundary = FindProcedureBoundary(m_script); boundary > 0) {
        const std::string text =
            LineText(kOnLine, boundary) + pf::LoadString(kEndsProcedure) + "\r\n";
        pf::MessageBox(this, text, syntaxError, pf::kMbOk);
        m_scriptField->SetFocus();
        CaretToLine(boundary - 1);
        return;
    }
    // The typed short name is lent to the component for the compilation, because the With line
    // below uses it, and the last line of the method puts the old one back. A return added in
    // between would have to restore it too.
    const VString savedShortName = m_component->GetShortName();
    m_component->SetShortName(m_shortName.c_str());
    ScriptEngine* engine = m_process != nullptr ? m_process->GetServices().scripts : nullptr;
    std::unique_ptr<ScriptContext> context;
    if (engine != nullptr) context = engine->MakeContext(m_process->GetScriptHost(), 0, nullptr, 1);
    // The text is put together piece by piece: nothing typed is a format.
    const std::string source = "Sub " + wrapper + "\r\nWith " + m_shortName + "\r\n" + m_script +
                               "\r\nEnd With\r\nEnd Sub\r\n";
    const int32_t result = context != nullptr ? context->CompileText(source.c_str()) : 0;
    // A result other than 0 can only come from a context, so the branch below uses it without a
    // test.
    if (result == 0) {
        pf::MessageBox(this, pf::LoadString(kNoErrors), pf::LoadString(kAppTitle), pf::kMbOk);
    } else {
        VOrdCollect records;
        context->CollectErrors(&records, nullptr, nullptr, 1);
        // Messages are sorted into those about the script and those from elsewhere; the second
        // group is shown only when the first is empty.
        std::string inScript;
        std::string elsewhere;
        int32_t showLine = 0;
        bool first = true;
        for (int32_t r = 0; r < records.GetCount(); ++r) {
            const auto* record = static_cast<const LinkError*>(records.At(r));
            const std::string message = record->GetText().Str();
            // A note without a line (a procedure the script calls and
            // nothing defines) comes from the script: nothing else compiled
            // here calls anything.
            if (record->GetScriptName().Str() != wrapper && record->GetLine() <= 0 &&
                record->GetSection() == LinkError::kNoSection) {
                inScript += message + "\r\n";
                continue;
            }
            if (record->GetScriptName().Str() != wrapper) {
                // Found outside the script: told as well, with where it is.
                VString line;
                line.Format(LoadedString(kElsewhereLine).Str().c_str(),
                            record->GetScriptName().Str().c_str(), record->GetLine(),
                            message.c_str());
                elsewhere += line.Str();
                continue;
            }
            // The wrapper's two lines come first.
            const int32_t line = record->GetLine() > 2 ? record->GetLine() - 2 : 0;
            inScript += LineText(kOnLine, line) + message + "\r\n";
            // Keeps the smallest line for the caret: records at 7, 3 and 5 leave 3. A later record
            // at 0 does not replace a line already found.
            if (first || (line > 0 && line < showLine)) showLine = line;
            first = false;
        }
        // The messages have been copied into strings by now, so nothing below needs the records.
        records.DeleteAll();
        std::string text = inScript;
        // Errors elsewhere are told only for a script without errors of its
        // own, which is what their heading says.
        if (text.empty() && !elsewhere.empty()) text = pf::LoadString(kErrorsElsewhere) + elsewhere;
        if (text.empty()) text = pf::LoadString(kNoErrors);
        pf::MessageBox(this, text, syntaxError, pf::kMbOk);
        m_scriptField->SetFocus();
        CaretToLine(showLine > 0 ? showLine - 1 : 0);
    }
    m_component->SetShortName(savedShortName.GetText());
}

namespace {

// The window's bottom right corner one pixel inside the screen's, keeping
// its size and place in the z-order. A frame the position does not count
// (known only once the window was shown) is taken off.
void PlaceAtBottomRight(pf::Window& window) {
    const pf::Rect rect = window.GetWindowRect();
    // On a screen 1024 wide, a window 300 wide gets left = 1024 - 300 - 1 = 723.
    const int left = pf::GetSystemMetrics(pf::sm::kCxScreen) - (rect.right - rect.left) - 1;
    const int top = pf::GetSystemMetrics(pf::sm::kCyScreen) - (rect.bottom - rect.top) - 1;
    const unsigned flags = pf::swp::kNoSize | pf::swp::kNoZOrder | pf::swp::kNoActivate;
    window.SetWindowPos(left, top, 0, 0, flags);
    const pf::Rect moved = window.GetWindowRect();
    // Moves the target by as much as the window missed it: wanted at 723 but found at 719, it is
    // sent to 2 * 723 - 719 = 727.
    if (moved.left != left || moved.top != top)
        window.SetWindowPos(2 * left - moved.left, 2 * top - moved.top, 0, 0, flags);
}

}  // namespace

void PCGeneralPP::ToggleSample() {
    bool fresh = false;
    // The object can outlive its window, so a window that is gone is cleared away and built anew.
    if (m_sampleWindow == nullptr || !m_sampleWindow->IsWindow()) {
        DestroySample();
        m_sampleWindow = std::make_unique<PCSampleDlg>(m_sample);
        if (!m_sampleWindow->Create(PCSampleDlg::kTemplateId, this)) {
            m_sampleWindow.reset();
            return;
        }
        PlaceAtBottomRight(*m_sampleWindow);
        // Hidden at once so that the visibility test below takes a new window for a closed one and
        // goes on to show it.
        m_sampleWindow->ShowWindow(pf::sw::kHide);
        fresh = true;
    }
    if (m_sampleWindow->IsWindowVisible()) {
        m_sampleWindow->ShowWindow(pf::sw::kHide);
        return;
    }
    m_sampleWindow->ShowWindow(pf::sw::kShow);
    // Placed a second time now that it is shown and its frame is known. A window that was only
    // hidden keeps the place it had.
    if (fresh) PlaceAtBottomRight(*m_sampleWindow);
}

void PCGeneralPP::DestroySample() {
    // May be called repeatedly: leaving the page, destroying its window and the destructor each do
    // so.
    if (m_sampleWindow == nullptr) return;
    if (m_sampleWindow->IsWindow()) m_sampleWindow->DestroyWindow();
    m_sampleWindow.reset();
}

int32_t PCGeneralPP::ApplyChanges() {
    // Returns 1 whether or not there was anything to write. It writes the members, not the fields,
    // so the exchange has to have run before.
    if (!m_started || !m_dirty || m_component == nullptr) return 1;
    m_component->SetName(m_name.substr(0, kNameLimit).c_str());
    m_component->SetShortName(m_shortName.substr(0, kShortNameLimit).c_str());
    m_component->SetModelText(m_script.c_str());
    if (m_shape != nullptr) m_shape->LayoutLabels(nullptr, -1, 0, 0, -1);
    // Comes after SetModelText because it has to work on the new script.
    m_component->NormaliseScriptNames();
    // Cleared so that a second call writes nothing until the next edit.
    m_dirty = false;
    return 1;
}

bool PCGeneralPP::OnSetActive() {
    // OnKillActive takes the sheet's modified mark away but leaves m_dirty, so the mark is put
    // back here for changes still waiting.
    if (m_dirty) SetModified(true);
    if (m_shape != nullptr) m_shape->SetSheetPage(0);
    return pf::PropertyPage::OnSetActive();
}

bool PCGeneralPP::OnKillActive() {
    // The example window does not stay open over another page; it is built again on the next
    // request.
    DestroySample();
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void PCGeneralPP::OnOK() {
    // Comes before the base class's handling, so the model already holds the new values by then.
    ApplyChanges();
    SetModified(false);
    CancelToClose();
    pf::PropertyPage::OnOK();
}
