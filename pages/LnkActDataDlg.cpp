/*
 * Edits the act data of a link in two forms: novice mode holds durations and plain body text,
 * expert mode holds script expressions. Values are copied from the link in the constructor, pass
 * between members and controls through UpdateData, and go back to the link in ApplyChanges.
 * Changing the mode converts both times and the body to the other form. Since UpdateData(true)
 * overwrites the members from the controls, code that changes a member must also put it in its
 * control before the next read. m_dirty decides whether anything is written, and m_loading keeps
 * the page's own updates from setting it.
 */
#include "pages/LnkActDataDlg.h"

#include <cstdio>

#include "MODEL/AppOptions.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "app/common/DialogHelpers.h"
#include "fsm/FSM.h"
#include "platform/DDX.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "script/views/ExprEditorDlg.h"
#include "shapes/MapLink.h"

namespace {

constexpr int kAppTitle = 128;
constexpr int kNoErrors = 280;
constexpr int kStored = 1;

// The novice and expert sets take turns on the page, while the common set stays in view and is
// greyed with the enable box. kEnable is in none of them, because UpdateControls decides its state
// from the target.
const int kNoviceControls[] = {LnkActDataDlg::kCompleteBySpin, LnkActDataDlg::kRespondBySpin};
const int kExpertControls[] = {LnkActDataDlg::kCompleteByEdit, LnkActDataDlg::kCompleteByExpression,
                               LnkActDataDlg::kRespondByEdit, LnkActDataDlg::kRespondByExpression,
                               LnkActDataDlg::kValidate};
const int kCommonControls[] = {LnkActDataDlg::kNovice,
                               LnkActDataDlg::kExpert,
                               LnkActDataDlg::kModeLabel,
                               LnkActDataDlg::kCompleteByLabel,
                               LnkActDataDlg::kRespondByLabel,
                               LnkActDataDlg::kBodyLabel,
                               LnkActDataDlg::kBody};

// Text made up only of blanks gives an empty string, which QuoteBody and UnquoteBody return
// unchanged.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Carries seconds and minutes at 60 and hours at the working day; holds the
// days at the most a date may have.
void Normalise(int& days, int& hours, int& mins, int& secs, int hoursPerDay) {
    // Keeps the division and remainder below from dividing by zero.
    const int w = hoursPerDay > 0 ? hoursPerDay : 1;
    if (days < 0) days = 0;
    if (hours < 0) hours = 0;
    if (mins < 0) mins = 0;
    if (secs < 0) secs = 0;
    // The carry must go from the smallest unit up. With 8 hours a day, 7 hours 125 mins becomes 9
    // hours 5 mins and then 1 day 1 hour 5 mins.
    mins += secs / 60;
    secs %= 60;
    hours += mins / 60;
    mins %= 60;
    days += hours / w;
    hours %= w;
    if (days > LnkActDataDlg::kMaxDays) days = LnkActDataDlg::kMaxDays;
}

}  // namespace

LnkActDataDlg::LnkActDataDlg(MapLink* shape, bool wide)
    : pf::PropertyPage(wide ? kWideTemplate : kNarrowTemplate),
      m_font(CreateDialogFont()),
      m_view(shape != nullptr ? shape->GetView() : nullptr),
      m_shape(shape),
      m_link(shape != nullptr ? shape->GetLinkModel() : nullptr) {
    // Without a link nothing is loaded, and ApplyChanges returns early for the same reason.
    if (m_link == nullptr) return;
    m_process = m_link->GetProcess();
    m_mode = m_link->GetExpertMode() != 0 ? 1 : 0;
    m_enabled = m_link->GetActData() != 0 ? 1 : 0;
    m_completeByDuration = m_link->GetNoviceCompleteBy().Str();
    m_respondByDuration = m_link->GetNoviceRespondBy().Str();
    m_completeByExpression = m_link->GetExpertCompleteBy().Str();
    m_respondByExpression = m_link->GetExpertRespondBy().Str();
    m_body = m_link->GetBody().Str();
    // Novice mode shows the text without its script quotes. The size test keeps a single quote
    // character from counting as both the opening and the closing one.
    if (m_mode == 0 && m_body.size() >= 2 && m_body.front() == '"' && m_body.back() == '"')
        m_body = UnquoteBody(m_body);
    WfAnchor* target = m_link->GetToAnchor(1);
    if (target != nullptr && target->GetMachine() != nullptr)
        m_targetAct = target->GetMachine()->FindAct(m_link->GetToEndName().GetText(), kStored);
    WfAnchor* exact = m_link->GetToAnchor(0);
    m_targetIsWorkflow = exact != nullptr && exact->GetType() == WfComponent::kWorkflow ? 1 : 0;
}

LnkActDataDlg::~LnkActDataDlg() = default;

// ---- the conversions

std::string LnkActDataDlg::FormatDuration(int days, int hours, int mins) {
    char buffer[96];
    // The unit words stay plural: 1, 2 and 30 give "1 days 2 hours 30 mins".
    std::snprintf(buffer, sizeof buffer, "%d %s %d %s %d %s", days, "days", hours, "hours", mins,
                  "mins");
    return buffer;
}

std::string LnkActDataDlg::FormatExpression(int days, int hours, int mins) {
    char buffer[96];
    // 1 day, 2 hours and 30 mins give ZtDate("00000001023000O"). The widths are minimums, so more
    // than 999 days would lengthen the text and ExpressionToDuration would split the digits
    // wrongly.
    std::snprintf(buffer, sizeof buffer, "ZtDate(\"%4.4d%1.1d%3.3d%2.2d%2.2d%2.2dO\")", 0, 0, days,
                  hours, mins, 0);
    return buffer;
}

// Answers 0 for a usable duration, 1 for text that does not parse or has too many days, 2 for
// hours from 24 up and 3 for minutes from 60 up. The first failing test decides. Hours are held
// against 24, not against the working day, which is only passed to ParseDuration.
int32_t LnkActDataDlg::CheckDuration(const std::string& text, int hoursPerDay, int maxDays) {
    int days = 0, hours = 0, mins = 0;
    if (!ParseDuration(text, nullptr, days, hours, mins, hoursPerDay > 0 ? hoursPerDay : 1))
        return 1;
    if (days > maxDays) return 1;
    if (hours >= 24) return 2;
    if (mins >= 60) return 3;
    return 0;
}

std::string LnkActDataDlg::NormaliseDuration(const std::string& duration, int hoursPerDay) {
    const int w = hoursPerDay > 0 ? hoursPerDay : 1;
    if (CheckDuration(duration, w) != 0) return FormatDuration(0, 0, 0);
    int days = 0, hours = 0, mins = 0, secs = 0;
    // The result needs no test, as CheckDuration has just parsed the same text with the same
    // working day.
    ParseDuration(duration, nullptr, days, hours, mins, w);
    // Ten parsed hours with w at 8 become 1 day and 2 hours.
    Normalise(days, hours, mins, secs, w);
    return FormatDuration(days, hours, mins);
}

std::string LnkActDataDlg::DurationToExpression(const std::string& duration, int hoursPerDay) {
    const int w = hoursPerDay > 0 ? hoursPerDay : 1;
    // Empty or unusable text becomes the zero expression, so the result is a complete ZtDate call
    // in either case.
    if (duration.empty() || CheckDuration(duration, w) != 0) return FormatExpression(0, 0, 0);
    int days = 0, hours = 0, mins = 0;
    ParseDuration(duration, nullptr, days, hours, mins, w);
    return FormatExpression(days, hours, mins);
}

std::string LnkActDataDlg::ExpressionToDuration(const std::string& expression, int hoursPerDay) {
    if (expression.empty()) return FormatDuration(0, 0, 0);
    int year = 0, digit = 0, days = 0, hours = 0, mins = 0, secs = 0;
    // Fewer than six numbers, as with an expression written by hand in another form, gives the
    // zero duration. The year and the single digit are read only to get past them.
    if (std::sscanf(expression.c_str(), "ZtDate(\"%4d%1d%3d%2d%2d%2dO\")", &year, &digit, &days,
                    &hours, &mins, &secs) != 6)
        return FormatDuration(0, 0, 0);
    // ZtDate("00000001103000O") holds 1 day, 10 hours and 30 mins, which with 8 hours a day
    // becomes "2 days 2 hours 30 mins".
    Normalise(days, hours, mins, secs, hoursPerDay);
    return FormatDuration(days, hours, mins);
}

std::string LnkActDataDlg::QuoteBody(const std::string& text) {
    std::string body = Trim(text);
    // Blank text stays empty and does not become a pair of quotes, so Validate can skip it.
    if (body.empty()) return body;
    // The enclosing quotes a designer may have typed are the string's own;
    // every quote inside is doubled, so the text stays one string literal
    // of the script, whatever it holds.
    if (body.front() == '"') body.erase(0, 1);
    if (!body.empty() && body.back() == '"') body.pop_back();
    // The text a"b becomes "a""b" with its enclosing quotes.
    std::string quoted = "\"";
    for (char c : body) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    return quoted;
}

// Undoes QuoteBody: the enclosing quotes go and each doubled quote inside becomes one, so "a""b"
// gives a"b. A quote that stands alone inside is kept.
std::string LnkActDataDlg::UnquoteBody(const std::string& text) {
    std::string body = Trim(text);
    if (body.empty()) return body;
    if (body.front() == '"') body.erase(0, 1);
    if (!body.empty() && body.back() == '"') body.pop_back();
    std::string plain;
    for (size_t i = 0; i < body.size(); ++i) {
        plain += body[i];
        // Steps over the second quote of a pair; the bounds test comes first so that a quote at
        // the very end is not compared with anything.
        if (body[i] == '"' && i + 1 < body.size() && body[i + 1] == '"') ++i;
    }
    return plain;
}

// ---- the page

int LnkActDataDlg::HoursPerDay() const {
    // Without a process the day has 8 hours, and a length of 0 or less counts as 1, so callers may
    // divide by the result.
    const int w = m_process != nullptr ? m_process->GetWorkingDayLength() : 8;
    return w > 0 ? w : 1;
}

// Both modes' fields are exchanged whether shown or not, so the hidden ones keep their text.
// m_mode is the index of the chosen radio button, 0 for novice and 1 for expert.
void LnkActDataDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_Check(dx, kEnable, m_enabled);
    pf::DDX_Radio(dx, kNovice, m_mode);
    pf::DDX_Text(dx, kCompleteBySpin, m_completeByDuration);
    pf::DDX_Text(dx, kRespondBySpin, m_respondByDuration);
    pf::DDX_Text(dx, kCompleteByEdit, m_completeByExpression);
    pf::DDX_Text(dx, kRespondByEdit, m_respondByExpression);
    pf::DDX_Text(dx, kBody, m_body);
}

void LnkActDataDlg::SetText(int id, const std::string& text) {
    // Setting the text can send a change notification straight back to OnCommand, and Touch
    // ignores it while the count is up. It is a count and not a flag because OnInitDialog already
    // holds it when it calls here.
    ++m_loading;
    SetDlgItemText(id, text);
    --m_loading;
}

void LnkActDataDlg::ShowInSpin(int id, const std::string& text) {
    SetText(id, text);
}

bool LnkActDataDlg::OnInitDialog() {
    // Held over the whole fill, so opening the page does not mark it as changed by the designer.
    ++m_loading;
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    const int w = HoursPerDay();
    m_completeBySpin.Attach(kCompleteBySpin, this);
    m_respondBySpin.Attach(kRespondBySpin, this);
    m_completeBySpin.SetHoursPerDay(w);
    m_respondBySpin.SetHoursPerDay(w);
    m_completeBySpin.SetDuration(0, 0, 0);
    m_respondBySpin.SetDuration(0, 0, 0);
    // Read back from the control, so that later comparisons and resets use the spin box's own
    // wording of zero.
    m_zeroDuration = GetDlgItemText(kCompleteBySpin);
    if (m_zeroDuration.empty()) m_zeroDuration = FormatDuration(0, 0, 0);
    m_zeroExpression = FormatExpression(0, 0, 0);
    // A stored duration the spin box cannot show keeps the zero duration.
    if (CheckDuration(m_completeByDuration, w) == 0) SetText(kCompleteBySpin, m_completeByDuration);
    if (CheckDuration(m_respondByDuration, w) == 0) SetText(kRespondBySpin, m_respondByDuration);
    if (m_completeByExpression.empty()) m_completeByExpression = m_zeroExpression;
    if (m_respondByExpression.empty()) m_respondByExpression = m_zeroExpression;
    SetText(kCompleteByEdit, m_completeByExpression);
    SetText(kRespondByEdit, m_respondByExpression);
    SetText(kBody, m_body);
    CheckDlgButton(kEnable, m_enabled);
    CheckDlgButton(kNovice, m_mode == 0 ? 1 : 0);
    CheckDlgButton(kExpert, m_mode == 1 ? 1 : 0);
    // Brings the members in line with what the controls now hold; a stored duration that was not
    // accepted is thereby replaced by the zero one in its member too.
    UpdateData(true);
    --m_loading;
    UpdateControls();
    // Until this is set ApplyChanges does nothing, so a page that was not opened leaves the link
    // as it was.
    m_initialised = 1;
    return true;
}

void LnkActDataDlg::UpdateControls() {
    // Takes in the enable box and the mode just clicked, on which everything below depends.
    UpdateData(true);
    auto show = [this](int id, bool on) {
        if (pf::Window* control = GetDlgItem(id)) {
            control->ShowWindow(on ? pf::sw::kShow : pf::sw::kHide);
            control->EnableWindow(on);
        }
    };
    // Showing a control also enables it, so this has to come before the greying at the end.
    for (int id : kNoviceControls) show(id, m_mode == 0);
    for (int id : kExpertControls) show(id, m_mode == 1);
    // Act data goes only with an act triggered in a workflow.
    const bool canEnable = m_targetAct != 0 && m_targetIsWorkflow != 0;
    if (pf::Window* box = GetDlgItem(kEnable)) box->EnableWindow(canEnable);
    if (!canEnable) {
        // A stored flag that no longer holds is cleared on OK.
        if (m_enabled != 0 || (m_link != nullptr && m_link->GetActData() != 0)) m_dirty = 1;
        m_enabled = 0;
        CheckDlgButton(kEnable, 0);
    }
    auto enable = [this](int id, bool on) {
        if (pf::Window* control = GetDlgItem(id)) control->EnableWindow(on);
    };
    const bool on = m_enabled != 0;
    for (int id : kCommonControls) enable(id, on);
    // The shown set was enabled above and must be greyed again; the other mode's set is already
    // hidden and disabled.
    if (!on) {
        if (m_mode == 0)
            for (int id : kNoviceControls) enable(id, false);
        else
            for (int id : kExpertControls) enable(id, false);
    }
}

// Marks a change by the designer, both for the sheet through SetModified and for ApplyChanges
// through m_dirty.
void LnkActDataDlg::Touch() {
    if (m_loading != 0) return;
    SetModified(true);
    m_dirty = 1;
}

bool LnkActDataDlg::OnSetActive() {
    pf::PropertyPage::OnSetActive();
    // OnKillActive clears the sheet's mark but leaves m_dirty, so the mark can be set again on
    // return.
    SetModified(m_dirty != 0);
    // LinkSheet::Run reads this index to open the same page next time.
    if (m_shape != nullptr) m_shape->SetStartPage(kPageIndex);
    // The General page may have chosen another target meanwhile.
    UpdateControls();
    return true;
}

bool LnkActDataDlg::OnKillActive() {
    UpdateData(true);
    SetModified(false);
    return true;
}

void LnkActDataDlg::OnOK() {
    UpdateData(true);
    // This clears m_dirty, so the later call from LinkSheet::Run does not write the values again
    // unless something has changed since.
    ApplyChanges();
    pf::PropertyPage::OnOK();
    SetModified(false);
}

void LnkActDataDlg::NormaliseDurations() {
    UpdateData(true);
    const int w = HoursPerDay();
    std::string* durations[] = {&m_completeByDuration, &m_respondByDuration};
    const int ids[] = {kCompleteBySpin, kRespondBySpin};
    for (int i = 0; i < 2; ++i) {
        std::string& text = *durations[i];
        // Text that fails the check falls back to zero, while valid text has its hours carried
        // into working days.
        text = CheckDuration(text, w) != 0 ? m_zeroDuration : NormaliseDuration(text, w);
        // The control is left alone when its text already matches. ShowInSpin writes quietly, so
        // tidying does not by itself count as a change.
        if (GetDlgItemText(ids[i]) != text) ShowInSpin(ids[i], text);
    }
}

void LnkActDataDlg::ChangeMode() {
    // Kept before UpdateData overwrites m_mode. A click on the mode already chosen must not
    // convert, or the body would be quoted or unquoted a second time.
    const int before = m_mode;
    UpdateData(true);
    if (m_mode == before) return;
    const int w = HoursPerDay();
    // The hidden fields are refilled from the ones just used. Going to novice mode reduces an
    // expression to its days, hours and minutes, and one that cannot be read becomes zero.
    if (m_mode == 0) {
        m_completeByDuration = ExpressionToDuration(m_completeByExpression, w);
        m_respondByDuration = ExpressionToDuration(m_respondByExpression, w);
        ShowInSpin(kCompleteBySpin, m_completeByDuration);
        ShowInSpin(kRespondBySpin, m_respondByDuration);
        m_body = UnquoteBody(m_body);
    } else {
        m_completeByExpression = DurationToExpression(m_completeByDuration, w);
        m_respondByExpression = DurationToExpression(m_respondByDuration, w);
        SetText(kCompleteByEdit, m_completeByExpression);
        SetText(kRespondByEdit, m_respondByExpression);
        m_body = QuoteBody(m_body);
    }
    // The converted body has to reach its control before UpdateControls, which would otherwise
    // read the old text back into m_body.
    SetText(kBody, m_body);
    UpdateControls();
    Touch();
    m_modeChosen = true;
}

void LnkActDataDlg::Validate() {
    // The button is shown in expert mode, so the fields hold script expressions and go into the
    // source as typed.
    UpdateData(true);
    struct Check {
        const std::string* expression;
        const char* line;
        int message;
        int field;
    };
    // Checked from the bottom up, so that the topmost failing field gets the
    // focus; told from the top down.
    const Check checks[] = {
        {&m_body, "a.body = ", kBodyError, kBody},
        {&m_respondByExpression, "a.respondby = ", kRespondByError, kRespondByEdit},
        {&m_completeByExpression, "a.completeby = ", kCompleteByError, kCompleteByEdit},
    };
    // Every field is compiled in a Sub of its own, so a failure points to one field. A body of
    // "hi" gives the line a.body = "hi" between the Dim and the End Sub.
    const std::string head = "Sub foo\r\nDim a as actdata\r\n";
    const std::string tail = "End Sub\r\n";
    ScriptEngine* engine = m_process != nullptr ? m_process->GetServices().scripts : nullptr;
    std::unique_ptr<ScriptContext> context;
    if (engine != nullptr) context = engine->MakeContext(m_process->GetScriptHost(), 1, nullptr, 1);
    bool failed[3] = {false, false, false};
    int focus = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string& expression = *checks[i].expression;
        // An empty field is skipped, as it would leave an assignment with nothing on its right
        // side.
        if (expression.empty() || context == nullptr) continue;
        const std::string sub = head + checks[i].line + expression + "\r\n" + tail;
        if (context->CompileText(sub.c_str()) != 0) {
            failed[i] = true;
            // A later failure replaces an earlier one: if the body and the complete-by field both
            // fail, the focus goes to complete-by.
            focus = checks[i].field;
        }
    }
    std::string text;
    for (int i = 2; i >= 0; --i) {
        if (!failed[i]) continue;
        if (!text.empty()) text += "\n";
        text += pf::LoadString(checks[i].message);
    }
    if (text.empty()) text = pf::LoadString(kNoErrors);
    pf::MessageBox(this, text, pf::LoadString(kAppTitle), pf::kMbOk);
    // Set after the message box has closed, since the box takes the focus while it is open.
    if (focus != 0)
        if (pf::Window* field = GetDlgItem(focus)) field->SetFocus();
}

// The low word of wParam is the control and the high word its notification. Codes not handled here
// go on to the base class.
bool LnkActDataDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kEnable:
            if (code == pf::bn::kClicked) {
                UpdateControls();
                Touch();
                return true;
            }
            break;
        case kNovice:
        case kExpert:
            if (code == pf::bn::kClicked) {
                ChangeMode();
                return true;
            }
            break;
        case kCompleteByExpression:
        case kRespondByExpression:
            // The expression in the expression editor; only OK replaces it.
            if (code == pf::bn::kClicked) {
                // Reads the edits first, so the editor opens with what has just been typed.
                UpdateData(true);
                const bool complete = id == kCompleteByExpression;
                std::string& expression =
                    complete ? m_completeByExpression : m_respondByExpression;
                ExprEditorDlg editor(expression, this,
                                     m_link != nullptr ? m_link->GetProcess() : nullptr);
                if (editor.DoModal() == pf::dlgid::kOk) {
                    expression = editor.GetExpression();
                    // The edit is filled quietly, so the choice itself marks
                    // the page changed: OK writes it even when nothing else
                    // on the page changed.
                    Touch();
                    SetText(complete ? kCompleteByEdit : kRespondByEdit, expression);
                }
                return true;
            }
            break;
        case kValidate:
            if (code == pf::bn::kClicked) {
                Validate();
                return true;
            }
            break;
        case kBody:
        case kCompleteByEdit:
        case kRespondByEdit:
            if (code == pf::en::kChange) {
                Touch();
                return true;
            }
            break;
        case kCompleteBySpin:
        case kRespondBySpin:
            if (code == pf::en::kChange || code == pf::en::kHScroll || code == pf::en::kVScroll) {
                Touch();
                return true;
            }
            // Tidied on leaving the box and not on each change, so that a half-typed duration is
            // not rewritten under the designer's hands.
            if (code == pf::en::kKillFocus) {
                NormaliseDurations();
                return true;
            }
            break;
        case 3:
            return true;
        default:
            break;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

// Works from the members alone and touches no control, so LinkSheet::Run can call it after the
// sheet has closed. The members must already be up to date, which OnOK and OnKillActive see to
// with UpdateData.
void LnkActDataDlg::ApplyChanges() {
    if (!m_initialised || !m_dirty || m_link == nullptr) return;
    m_link->SetActData(m_enabled);
    // With act data off, just the flag and the mode are stored; the link keeps its earlier times
    // and body.
    if (m_enabled != 0) {
        const int w = HoursPerDay();
        // Novice durations are also written as expressions, so the link's two forms agree. In
        // expert mode the durations are stored as they stand, without being derived from the
        // expressions.
        if (m_mode == 0) {
            m_completeByExpression = DurationToExpression(m_completeByDuration, w);
            m_respondByExpression = DurationToExpression(m_respondByDuration, w);
        }
        m_link->GetNoviceCompleteBy().Assign(m_completeByDuration.c_str());
        m_link->GetNoviceRespondBy().Assign(m_respondByDuration.c_str());
        m_link->GetExpertCompleteBy().Assign(m_completeByExpression.c_str());
        m_link->GetExpertRespondBy().Assign(m_respondByExpression.c_str());
        // The link holds the novice body as a quoted script string, which the constructor unquotes
        // again. An expert body is an expression already and just loses its outer blanks.
        const std::string body = m_mode == 1 ? Trim(m_body) : QuoteBody(m_body);
        m_link->GetBody().Assign(body.c_str());
    }
    m_link->SetExpertMode(m_mode == 1 ? 1 : 0);
    // The mode chosen last becomes the default of new links, once the
    // designer keeps it.
    if (m_modeChosen) GetAppOptions().ActDataExpertMode = m_mode == 1 ? 1 : 0;
    // Further calls do nothing until the page is changed again.
    m_dirty = 0;
}
