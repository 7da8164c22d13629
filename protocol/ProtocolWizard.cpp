/*
 * Turns a state machine's option bits into a form of linked questions and back again. The form's
 * constructor reads the bits into m_answer, and OnInitialUpdate then withdraws the questions those
 * answers rule out. After that each handled click runs the same loop: ReadAnswers takes the
 * buttons into the members, a handler changes the dependent answers, and ShowAnswers puts the
 * members back on the buttons. The machine is written only by ApplyTo, which the outer dialog
 * calls on OK with the caller's machine and on Test with a copy. The outer dialog must create the
 * form's window before it calls OnInitialUpdate.
 */
#include "protocol/ProtocolWizard.h"

#include "MODEL/DllModule.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/Font.h"
#include "platform/Window.h"

namespace {

constexpr int kStrDeclineOffer = 283;
constexpr const char* kRepeatCompletion = "P_REP_COMP";
constexpr int32_t kInternalForm = 2;

// Question 2's option bits.
constexpr int32_t kStopAnytime = 0x10;
// These two bits go with the answer kOnly and are written as 0 for kAnytime and kNever; either one
// being set is what makes the constructor read kOnly.
constexpr int32_t kStopNegotiating = 0x200;
constexpr int32_t kStopPerforming = 0x400;

struct Buttons {
    int no;
    int yes;
};
// Indexed by question number, so row 0 is only padding. The order within a pair varies: question 1
// has Yes at 1291 below No at 1292, but question 12 has Yes at 1348 above No at 1347. Look both
// ids up here and never derive one from the other.
constexpr Buttons kButtons[ProtocolQuestionsForm::kQuestions + 1] = {
    {0, 0},       {1292, 1291}, {1302, 1301}, {1311, 1310}, {1294, 1293}, {1307, 1306},
    {1315, 1314}, {1324, 1323}, {1320, 1319}, {1332, 1331}, {1296, 1295}, {1336, 1335},
    {1347, 1348}, {1340, 1339}, {1363, 1364}, {1379, 1380}, {1352, 1351}, {1359, 1360},
    {1356, 1355}, {1367, 1368}, {1375, 1376},
};

// Points become pixels at a fixed 96 dots per inch: 12 points give 12 * 96 / 72 = 16, so a height
// of -16. The minus sign asks for character height rather than cell height, as in a Windows
// LOGFONT.
std::unique_ptr<pf::Font> MakeFont(const char* face, int points, bool bold) {
    pf::LogFont lf;
    lf.height = -pf::MulDiv(points, 96, 72);
    lf.weight = bold ? 700 : 400;
    lf.SetFace(face);
    return std::make_unique<pf::Font>(lf);
}

bool On(FSM& machine, int32_t mask) {
    return machine.IsOptionSet(mask) != 0;
}

}  // namespace

// ------------------------------------------------------------ questions

int ProtocolQuestionsForm::NoButton(int question) {
    // There is no range check: the question must lie within 0..kQuestions.
    return kButtons[question].no;
}
int ProtocolQuestionsForm::YesButton(int question) {
    return kButtons[question].yes;
}

// Question 2 falls to the default and gives 0, because its three-way answer is spread over the
// kStop bits; loops over the questions must skip it. Questions 6 and 8 share one mask, as do 7 and
// 9, so writing both of a pair would let the second overwrite the first.
int32_t ProtocolQuestionsForm::MaskOf(int question, bool offer) {
    switch (question) {
        case 1:
            return offer ? 0x100 : 0x200000;
        case 3:
            return 0x1000;
        case 4:
            return 0x20;
        case 5:
            return 0x100000;
        case 6:
        case 8:
            return 0x400000;
        case 7:
        case 9:
            return 0x2000;
        case 10:
            return 0x8;
        case 11:
            return 0x800;
        case 12:
            return 0x800000;
        case 13:
            return 0x4;
        case 14:
            return 0x8000;
        case 15:
            return 0x2000000;
        case 16:
            return 0x20000;
        case 17:
            return 0x10000;
        case 18:
            return 0x10000000;
        case 19:
            return 0x4000000;
        case 20:
            return 0x8000000;
        default:
            return 0;
    }
}

ProtocolQuestionsForm::ProtocolQuestionsForm(FSM* machine, bool offer)
    : pf::Dialog(kTemplateId),
      m_machine(machine),
      m_offer(offer),
      m_font(CreateDialogFont()),
      m_boldFont(MakeFont("Helv", 8, true)),
      m_introFont(MakeFont("Arial", 12, true)),
      m_numberFont(MakeFont("Times New Roman", 20, true)) {
    // With a null machine these values stand: everything answered No, question 2 at kNever and
    // work done again.
    m_answer.fill(0);
    m_available.fill(true);
    if (m_machine == nullptr) return;
    FSM& fsm = *m_machine;
    const bool negotiating = On(fsm, kStopNegotiating);
    const bool performing = On(fsm, kStopPerforming);
    // The two narrower bits win over kStopAnytime, so a machine with 0x10 and 0x400 both set is
    // shown as kOnly with performance checked.
    m_answer[2] = negotiating || performing ? kOnly : On(fsm, kStopAnytime) ? kAnytime : kNever;
    m_negotiation = negotiating ? 1 : 0;
    m_performance = performing ? 1 : 0;
    // Both questions of a shared mask receive the same answer here; OnInitialUpdate later
    // withdraws the one that does not fit question 4.
    for (int q = 1; q <= kQuestions; ++q)
        if (q != 2) m_answer[q] = On(fsm, MaskOf(q, m_offer)) ? 1 : 0;
    // A group number of 0 means that no such group was found, which counts as kDoneAgain. Only a
    // group that exists and is switched off reads as kNegotiateAgain.
    const uint8_t group = fsm.FindActGroup(kRepeatCompletion, kInternalForm);
    m_notAccepted = group != 0 && fsm.IsActGroupEnabled(group) == 0 ? kNegotiateAgain : kDoneAgain;
}

ProtocolQuestionsForm::~ProtocolQuestionsForm() = default;

bool ProtocolQuestionsForm::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    return true;
}

// Needs the form's controls to exist, so it runs after Create. The rules below must agree with
// those in the click handlers, which apply them one change at a time.
void ProtocolQuestionsForm::OnInitialUpdate() {
    ShowAnswers();
    if (m_offer) SetDlgItemText(kTextBase + 1, LoadedString(kStrDeclineOffer).Str());
    SetDialogFont(*this, m_font.get());
    if (pf::Window* intro = GetDlgItem(1325)) intro->SetFont(m_introFont.get());
    for (int q = 1; q <= kQuestions; ++q) {
        if (pf::Window* number = GetDlgItem(kNumberBase + q)) number->SetFont(m_numberFont.get());
        if (pf::Window* text = GetDlgItem(kTextBase + q)) text->SetFont(m_boldFont.get());
    }
    if (pf::Window* label = GetDlgItem(kNotAcceptedLabel)) label->SetFont(m_boldFont.get());

    // Which questions apply to the answers read.
    if (m_answer[2] != kOnly) m_negotiationEnabled = m_performanceEnabled = false;
    // Questions 16 and 17 hang on either 1 or 5: one Yes is enough to keep them.
    if (m_answer[1] == 0 && m_answer[5] == 0) MakeUnavailable(16), MakeUnavailable(17);
    if (m_answer[2] == kNever) MakeUnavailable(18), MakeUnavailable(19);
    if (m_answer[11] == 0) MakeUnavailable(20);
    // Question 4 chooses between two sets: Yes keeps 8, 9 and 12, No keeps 6 and 7. The choice for
    // work not accepted needs Yes to 3, 4 and 12 together.
    if (m_answer[4] == 1) {
        MakeUnavailable(6);
        MakeUnavailable(7);
        if (!(m_answer[3] == 1 && m_answer[12] == 1)) m_notAcceptedEnabled = false;
    } else {
        MakeUnavailable(8);
        MakeUnavailable(9);
        MakeUnavailable(12);
        m_negotiation = 0;
        m_negotiationEnabled = false;
        m_notAcceptedEnabled = false;
    }
    if (m_offer) {
        MakeUnavailable(7);
        MakeUnavailable(9);
    } else {
        MakeUnavailable(15);
    }
    // From here on the buttons hold the answers, and ReadAnswers may trust them over the members.
    m_shown = true;
    ShowAnswers();
}

// The -1 leaves both buttons unchecked, so the next ReadAnswers yields -1 again, and ApplyTo
// writes the option as off.
void ProtocolQuestionsForm::MakeUnavailable(int question) {
    m_available[question] = false;
    m_answer[question] = -1;
}

// A question that was already answered keeps its answer.
void ProtocolQuestionsForm::MakeAvailable(int question) {
    m_available[question] = true;
    // Only -1 is replaced, so calling this for a question that is already available does not lose
    // the user's choice.
    if (m_answer[question] < 0) m_answer[question] = m_default;
}

void ProtocolQuestionsForm::ClearChecks() {
    m_negotiation = m_performance = 0;
    m_negotiationEnabled = m_performanceEnabled = false;
}

void ProtocolQuestionsForm::ReadAnswers() {
    // Before the first display the buttons are not filled in; reading them would replace the
    // answers taken from the machine with -1.
    if (!m_shown) return;
    for (int q = 1; q <= kQuestions; ++q) {
        if (q == 2) continue;
        m_answer[q] = IsDlgButtonChecked(YesButton(q)) != 0  ? 1
                      : IsDlgButtonChecked(NoButton(q)) != 0 ? 0
                                                             : -1;
    }
    // Unlike the other questions, this one has no unanswered state: with no button checked it
    // counts as kNever.
    m_answer[2] = IsDlgButtonChecked(kOnlyButton) != 0      ? kOnly
                  : IsDlgButtonChecked(kAnytimeButton) != 0 ? kAnytime
                                                            : kNever;
    m_negotiation = IsDlgButtonChecked(kDuringNegotiation) != 0 ? 1 : 0;
    m_performance = IsDlgButtonChecked(kDuringPerformance) != 0 ? 1 : 0;
    m_notAccepted = IsDlgButtonChecked(kNegotiateAgainButton) != 0 ? kNegotiateAgain
                    : IsDlgButtonChecked(kDoneAgainButton) != 0    ? kDoneAgain
                                                                   : -1;
}

void ProtocolQuestionsForm::ShowAnswers() {
    const auto enable = [this](int id, bool on) {
        // A control missing from the template is passed over.
        if (pf::Window* control = GetDlgItem(id)) control->EnableWindow(on);
    };
    for (int q = 1; q <= kQuestions; ++q) {
        if (q == 2) continue;
        CheckDlgButton(NoButton(q), m_answer[q] == 0 ? 1 : 0);
        CheckDlgButton(YesButton(q), m_answer[q] == 1 ? 1 : 0);
        for (int id : {NoButton(q), YesButton(q), kNumberBase + q, kTextBase + q})
            enable(id, m_available[q]);
    }
    CheckDlgButton(kNeverButton, m_answer[2] == kNever ? 1 : 0);
    CheckDlgButton(kAnytimeButton, m_answer[2] == kAnytime ? 1 : 0);
    CheckDlgButton(kOnlyButton, m_answer[2] == kOnly ? 1 : 0);
    CheckDlgButton(kDuringNegotiation, m_negotiation);
    CheckDlgButton(kDuringPerformance, m_performance);
    enable(kDuringNegotiation, m_negotiationEnabled);
    enable(kDuringPerformance, m_performanceEnabled);
    CheckDlgButton(kDoneAgainButton, m_notAccepted == kDoneAgain ? 1 : 0);
    CheckDlgButton(kNegotiateAgainButton, m_notAccepted == kNegotiateAgain ? 1 : 0);
    for (int id : {kDoneAgainButton, kNegotiateAgainButton, kNotAcceptedLabel})
        enable(id, m_notAcceptedEnabled);
}

// Performance is checked at once, so that kOnly starts with a phase chosen; negotiation joins it
// only when question 4 is Yes.
void ProtocolQuestionsForm::OnOnly() {
    m_performanceEnabled = true;
    m_performance = 1;
    if (m_answer[4] == 1) {
        m_negotiationEnabled = true;
        m_negotiation = 1;
    }
    MakeAvailable(18);
    MakeAvailable(19);
}

void ProtocolQuestionsForm::OnAnytime() {
    ClearChecks();
    MakeAvailable(18);
    MakeAvailable(19);
}

void ProtocolQuestionsForm::OnNever() {
    ClearChecks();
    MakeUnavailable(18);
    MakeUnavailable(19);
}

// ReadAnswers has already run, so m_answer[4] holds the new value, and the other answers are as
// the user left them.
void ProtocolQuestionsForm::OnNegotiate(bool yes) {
    if (!yes) {
        // A Yes to question 1 keeps the negotiation check even without question 4; OnChoose makes
        // the mirrored test.
        if (m_answer[1] == 0) {
            m_negotiation = 0;
            m_negotiationEnabled = false;
        }
        MakeUnavailable(8);
        MakeUnavailable(9);
        MakeUnavailable(12);
        MakeAvailable(6);
        m_notAcceptedEnabled = false;
        if (!m_offer) MakeAvailable(7);
        return;
    }
    MakeAvailable(8);
    MakeUnavailable(6);
    MakeUnavailable(7);
    if (m_answer[2] == kOnly) m_negotiationEnabled = true;
    MakeAvailable(12);
    // True only while All Yes runs. After a plain click question 12 normally comes back as No, so
    // the choice stays disabled until OnReportComplete or OnReview finds all three answers Yes.
    // Here m_default is 1, which equals kNegotiateAgain.
    if (m_default == 1 && m_answer[3] == 1) {
        m_notAcceptedEnabled = true;
        m_notAccepted = m_default;
    }
    if (!m_offer) MakeAvailable(9);
}

void ProtocolQuestionsForm::OnChoose(bool yes) {
    if (!yes) {
        if (m_answer[4] == 0) {
            m_negotiation = 0;
            m_negotiationEnabled = false;
        }
        // A Yes to question 5 still holds 16 and 17 open; OnRevoke checks question 1 in the same
        // way.
        if (m_answer[5] == 0) MakeUnavailable(16), MakeUnavailable(17);
        return;
    }
    if (m_answer[2] == kOnly) m_negotiationEnabled = true;
    MakeAvailable(16);
    MakeAvailable(17);
}

void ProtocolQuestionsForm::OnRevoke(bool yes) {
    if (yes) {
        MakeAvailable(16);
        MakeAvailable(17);
    } else if (m_answer[1] == 0) {
        MakeUnavailable(16);
        MakeUnavailable(17);
    }
}

void ProtocolQuestionsForm::OnSatisfied(bool yes) {
    if (yes) {
        MakeAvailable(18);
        MakeAvailable(20);
        return;
    }
    // Question 18 also depends on question 2 and goes only when that is kNever, while 20 depends
    // on this answer alone.
    if (m_answer[2] == kNever) MakeUnavailable(18);
    MakeUnavailable(20);
}

// Pairs with OnReview: each takes its own answer from the argument and the other two from
// m_answer. An unavailable question 12 holds -1 and so fails the test there.
void ProtocolQuestionsForm::OnReportComplete(bool yes) {
    m_notAcceptedEnabled = yes && m_answer[3] == 1 && m_answer[4] == 1;
}

void ProtocolQuestionsForm::OnReview(bool yes) {
    m_notAcceptedEnabled = yes && m_answer[12] == 1 && m_answer[4] == 1;
}

bool ProtocolQuestionsForm::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if (pf::HiWord(wParam) != pf::bn::kClicked) return pf::Dialog::OnCommand(wParam, lParam);
    struct Handler {
        int button;
        void (ProtocolQuestionsForm::*run)(bool);
        bool yes;
    };
    // Only questions whose answer changes others are listed; a click on question 10, for example,
    // goes on to the base class.
    const Handler handlers[] = {
        {YesButton(4), &ProtocolQuestionsForm::OnNegotiate, true},
        {NoButton(4), &ProtocolQuestionsForm::OnNegotiate, false},
        {YesButton(1), &ProtocolQuestionsForm::OnChoose, true},
        {NoButton(1), &ProtocolQuestionsForm::OnChoose, false},
        {YesButton(5), &ProtocolQuestionsForm::OnRevoke, true},
        {NoButton(5), &ProtocolQuestionsForm::OnRevoke, false},
        {YesButton(11), &ProtocolQuestionsForm::OnSatisfied, true},
        {NoButton(11), &ProtocolQuestionsForm::OnSatisfied, false},
        {YesButton(12), &ProtocolQuestionsForm::OnReportComplete, true},
        {NoButton(12), &ProtocolQuestionsForm::OnReportComplete, false},
        {YesButton(3), &ProtocolQuestionsForm::OnReview, true},
        {NoButton(3), &ProtocolQuestionsForm::OnReview, false},
    };
    bool handled = false;
    // Must come before the handlers, which decide by the current answers. A click on 1293, Yes of
    // question 4, first sets m_answer[4] to 1; OnNegotiate(true) then opens 8 and 12 and withdraws
    // 6 and 7, and ShowAnswers displays the result.
    ReadAnswers();
    if (id == kOnlyButton) {
        OnOnly();
        handled = true;
    } else if (id == kAnytimeButton) {
        OnAnytime();
        handled = true;
    } else if (id == kNeverButton) {
        OnNever();
        handled = true;
    } else {
        for (const Handler& h : handlers) {
            if (h.button != id) continue;
            (this->*h.run)(h.yes);
            handled = true;
            break;
        }
    }
    if (!handled) return pf::Dialog::OnCommand(wParam, lParam);
    ShowAnswers();
    return true;
}

void ProtocolQuestionsForm::SetAllAnswers(int answer) {
    // Set before the handlers run, because MakeAvailable fills reopened questions from it.
    m_default = answer;
    // Question 2 is included: 1 is kAnytime and 0 is kNever, matching the handler called for it
    // below.
    for (int q = 1; q <= kQuestions; ++q) m_answer[q] = answer;
    m_notAccepted = answer;
    ClearChecks();
    ShowAnswers();
    // The handlers run as if each button had been clicked, to settle what is available. All No
    // without an offer, for example, ends with 8, 9, 12 and 15 to 20 unanswered.
    if (answer == 1) {
        OnAnytime();
        OnNegotiate(true);
        OnChoose(true);
        OnSatisfied(true);
        OnRevoke(true);
        OnReview(true);
        OnReportComplete(true);
    } else {
        OnNever();
        OnNegotiate(false);
        OnChoose(false);
        OnSatisfied(false);
        OnRevoke(false);
        OnReview(false);
        OnReportComplete(false);
    }
    // What does not apply to the workflow's type stays unanswered.
    if (m_offer) {
        MakeUnavailable(7);
        MakeUnavailable(9);
    } else {
        MakeUnavailable(15);
    }
    ShowAnswers();
    if (pf::Window* focus = GetDlgItem(answer == 1 ? YesButton(1) : NoButton(1)))
        GotoDlgCtrl(focus);
    // Back to No, so that questions reopened by later clicks are not answered Yes.
    m_default = 0;
}

void ProtocolQuestionsForm::ApplyTo(FSM& machine) {
    ReadAnswers();
    // An unanswered question counts as No, which clears its option.
    const auto yes = [this](int q) { return m_answer[q] == 1 ? 1 : 0; };
    machine.SetOption(MaskOf(4, m_offer), yes(4));
    // The shared masks are written once, from the pair that question 4 makes available.
    if (m_answer[4] == 1) {
        machine.SetOption(0x2000, yes(9));
        machine.SetOption(0x400000, yes(8));
    } else {
        machine.SetOption(0x400000, yes(6));
        machine.SetOption(0x2000, yes(7));
    }
    // Every branch writes all three bits, so none is left over from the earlier setting. With
    // kOnly and just performance checked, 0x10 and 0x200 go off and 0x400 goes on.
    if (m_answer[2] == kOnly) {
        machine.SetOption(kStopAnytime, 0);
        machine.SetOption(kStopPerforming, m_performance);
        machine.SetOption(kStopNegotiating, m_negotiation);
    } else {
        machine.SetOption(kStopNegotiating, 0);
        machine.SetOption(kStopPerforming, 0);
        machine.SetOption(kStopAnytime, m_answer[2] == kAnytime ? 1 : 0);
    }
    machine.SetOption(MaskOf(1, m_offer), yes(1));
    for (int q : {10, 3, 5, 11, 13, 16, 18}) machine.SetOption(MaskOf(q, m_offer), yes(q));
    const uint8_t group = machine.FindActGroup(kRepeatCompletion, kInternalForm);
    // The group is on only for Yes together with kDoneAgain. Yes with kNegotiateAgain sets the
    // option but turns the group off, which is how the constructor recognises that choice next
    // time.
    if (m_answer[12] >= 0) {
        machine.SetOption(MaskOf(12, m_offer), yes(12));
        if (group != 0)
            machine.SetActGroupEnabled(group, m_answer[12] == 1 && m_notAccepted == kDoneAgain);
    } else {
        machine.SetOption(MaskOf(12, m_offer), 0);
        if (group != 0) machine.SetActGroupEnabled(group, 0);
    }
    for (int q : {19, 17, 20, 14, 15}) machine.SetOption(MaskOf(q, m_offer), yes(q));
}

// ------------------------------------------------------------ the dialog

ProtocolWizardDlg::ProtocolWizardDlg(pf::Window* parent, WfWorkflow* workflow, WfFSM* machine,
                                     WfTemplate* pattern, bool offer, WalkerDll* walker)
    : pf::Dialog(kTemplateId, parent),
      m_workflow(workflow),
      m_machine(machine),
      m_template(pattern),
      m_offer(offer),
      m_walker(walker),
      m_font(CreateDialogFont()) {}

ProtocolWizardDlg::~ProtocolWizardDlg() {
    // The window is destroyed here, while the form object and the fonts its controls use still
    // exist.
    if (m_form != nullptr) m_form->DestroyWindow();
}

bool ProtocolWizardDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    pf::Window* frame = GetDlgItem(kFrame);
    // The form object stays even if its window cannot be created. ReadAnswers then does nothing,
    // and OK writes the answers the constructor read.
    m_form = std::make_unique<ProtocolQuestionsForm>(m_machine, m_offer);
    if (frame != nullptr && m_form->Create(ProtocolQuestionsForm::kTemplateId, this)) {
        // The frame's rectangle is in screen coordinates and must be converted before it can place
        // a child window; the form sits 2 pixels inside it.
        pf::Rect place = frame->GetWindowRect();
        ScreenToClient(place);
        place.left += 2;
        place.top += 2;
        place.right -= 2;
        place.bottom -= 2;
        m_form->SetDlgCtrlID(ProtocolQuestionsForm::kFormId);
        m_form->MoveWindow(place);
        m_form->OnInitialUpdate();
        m_form->ShowWindow(pf::sw::kShow);
    }
    if (m_walker == nullptr || !m_walker->IsLoaded()) {
        // Without the walker there is nothing to test with: the two other
        // buttons move so that the pair sits between equal margins.
        pf::Window* test = GetDlgItem(kTest);
        pf::Window* yes = GetDlgItem(kAllYes);
        pf::Window* no = GetDlgItem(kAllNo);
        if (test != nullptr) {
            test->EnableWindow(false);
            test->ShowWindow(pf::sw::kHide);
        }
        if (yes != nullptr && no != nullptr) {
            pf::Rect a = yes->GetWindowRect();
            pf::Rect b = no->GetWindowRect();
            ScreenToClient(a);
            ScreenToClient(b);
            const int width = GetClientRect().Width();
            // Taking the pair as one block, with Yes on the left: in a width of 400, with Yes
            // starting at 100 and No ending at 260, the shift is (400 - 160) / 2 - 100 = 20, which
            // leaves 120 on either side.
            const int shift = (width - (b.right - a.left)) / 2 - a.left;
            yes->MoveWindow(pf::Rect{a.left + shift, a.top, a.right + shift, a.bottom});
            no->MoveWindow(pf::Rect{b.left + shift, b.top, b.right + shift, b.bottom});
        }
    }
    return true;
}

void ProtocolWizardDlg::OnOK() {
    // The one place where the caller's machine is changed; leaving the dialog without OK keeps its
    // options as they were.
    if (m_form != nullptr && m_machine != nullptr) m_form->ApplyTo(*m_machine);
    pf::Dialog::OnOK();
}

bool ProtocolWizardDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    // The cases below use m_form without a further test, and so does Test.
    if (pf::HiWord(wParam) == pf::bn::kClicked && m_form != nullptr) {
        switch (pf::LoWord(wParam)) {
            case kAllYes:
                m_form->SetAllAnswers(1);
                return true;
            case kAllNo:
                m_form->SetAllAnswers(0);
                return true;
            case kTest:
                Test();
                return true;
            default:
                break;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

// A trial copy walks; the caller's machine is not touched.
void ProtocolWizardDlg::Test() {
    if (m_machine == nullptr || m_walker == nullptr || !m_walker->IsLoaded()) return;
    WfFSM trial(*m_machine);
    // Uses the answers on the buttons now, including those not yet confirmed with OK.
    m_form->ApplyTo(trial);
    m_walker->Walk(this, m_workflow, &trial, m_template);
}
