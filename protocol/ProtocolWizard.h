#pragma once
// The Protocol Wizard: twenty yes/no questions about what the customer and
// the performer of a workflow may do, turned into the protocol options of a
// state machine (and the act group "P_REP_COMP") on OK. The questions sit on
// a form inside the dialog; Test... walks a trial copy of the protocol with
// the outside protocol walker. The caller owns the state machine.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Dialog.h"

class FSM;
class WalkerDll;
class WfFSM;
class WfTemplate;
class WfWorkflow;

namespace pf {
class Font;
}

class ProtocolQuestionsForm : public pf::Dialog {
public:
    static constexpr int kTemplateId = 338;
    static constexpr int kFormId = 999;
    static constexpr int kQuestions = 20;
    // Question 2.
    static constexpr int kNever = 0;
    static constexpr int kAnytime = 1;
    static constexpr int kOnly = 2;
    static constexpr int kNeverButton = 1302;
    static constexpr int kAnytimeButton = 1301;
    static constexpr int kOnlyButton = 1303;
    static constexpr int kDuringNegotiation = 1059;
    static constexpr int kDuringPerformance = 1283;
    // "If work is not accepted:"
    static constexpr int kDoneAgain = 0;
    static constexpr int kNegotiateAgain = 1;
    static constexpr int kDoneAgainButton = 1395;
    static constexpr int kNegotiateAgainButton = 1396;
    static constexpr int kNotAcceptedLabel = 1397;
    static constexpr int kNumberBase = 2400;
    static constexpr int kTextBase = 2430;

    // The No and Yes buttons of a question (1..20; question 2's are Never
    // and Anytime).
    static int NoButton(int question);
    static int YesButton(int question);
    // The option mask a question sets; for 1, 6/8 and 7/9 see ApplyTo.
    static int32_t MaskOf(int question, bool offer);

    // Reads the first answers from the machine's options.
    ProtocolQuestionsForm(FSM* machine, bool offer);
    ~ProtocolQuestionsForm() override;

    bool OnInitDialog() override;
    // The fonts, the offer text of question 1 and which questions apply.
    void OnInitialUpdate();

    // -1 unanswered, 0 No, 1 Yes; question 2 kNever .. kOnly.
    int GetAnswer(int question) const { return m_answer[question]; }
    bool IsAvailable(int question) const { return m_available[question]; }
    int GetNegotiation() const { return m_negotiation; }
    int GetPerformance() const { return m_performance; }
    bool IsNegotiationEnabled() const { return m_negotiationEnabled; }
    bool IsPerformanceEnabled() const { return m_performanceEnabled; }
    int GetNotAccepted() const { return m_notAccepted; }
    bool IsNotAcceptedEnabled() const { return m_notAcceptedEnabled; }

    // All Yes (1) or All No (0).
    void SetAllAnswers(int answer);
    // The answers as shown, into the machine's options.
    void ApplyTo(FSM& machine);

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    // A form inside the wizard: Enter and Escape belong to the wizard.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void ReadAnswers();
    void ShowAnswers();
    void MakeUnavailable(int question);
    void MakeAvailable(int question);
    void ClearChecks();
    // The handlers of the answers that change others.
    void OnOnly();
    void OnAnytime();
    void OnNever();
    void OnNegotiate(bool yes);
    void OnChoose(bool yes);
    void OnRevoke(bool yes);
    void OnSatisfied(bool yes);
    void OnReportComplete(bool yes);
    void OnReview(bool yes);

    FSM* m_machine;
    bool m_offer;
    std::array<int, kQuestions + 1> m_answer{};
    std::array<bool, kQuestions + 1> m_available{};
    int m_negotiation = 0;
    int m_performance = 0;
    bool m_negotiationEnabled = true;
    bool m_performanceEnabled = true;
    int m_notAccepted = kDoneAgain;
    bool m_notAcceptedEnabled = true;
    // What a question that becomes available again is answered with: No,
    // and Yes only while All Yes runs.
    int m_default = 0;
    bool m_shown = false;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<pf::Font> m_boldFont;
    std::unique_ptr<pf::Font> m_introFont;
    std::unique_ptr<pf::Font> m_numberFont;
};

class ProtocolWizardDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 337;
    static constexpr int kFrame = 1290;
    static constexpr int kTest = 1328;
    static constexpr int kAllYes = 1365;
    static constexpr int kAllNo = 1007;

    // The walker is the program's (null or not loaded: no Test...).
    ProtocolWizardDlg(pf::Window* parent, WfWorkflow* workflow, WfFSM* machine, WfTemplate* pattern,
                      bool offer, WalkerDll* walker = nullptr);
    ~ProtocolWizardDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    ProtocolQuestionsForm* GetForm() const { return m_form.get(); }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void Test();

    WfWorkflow* m_workflow;
    WfFSM* m_machine;
    WfTemplate* m_template;
    bool m_offer;
    WalkerDll* m_walker;
    std::unique_ptr<ProtocolQuestionsForm> m_form;
    std::unique_ptr<pf::Font> m_font;
};
