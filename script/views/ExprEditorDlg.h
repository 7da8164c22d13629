#pragma once
// "Expression Editor": the modal dialog that edits one condition of a link
// or of a conditional's branch in a one-line script field, with buttons
// that insert the operators, a button that clears the field, tool tips that
// explain each operator, and the Script Assistant writing into the same
// field. It never checks the expression: the opening page does.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Dialog.h"
#include "script/views/Assistant.h"
#include "script/views/ScriptEdit.h"

class WfBusProcess;

namespace pf {
class Font;
class ToolTipCtrl;
}  // namespace pf

// The expression field: a script edit that keeps its selection while an
// operator button has the focus, so the button replaces what was selected.
class ExpressionField : public ScriptEdit {
public:
    void ReplaceKeptSelection(const std::string& text);
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

private:
    int m_start = -1;
    int m_end = -1;
};

class ExprEditorDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 278;
    static constexpr int kExpression = 1186;
    static constexpr int kAssistButton = 1006;
    static constexpr int kHelpButton = 57669;
    static constexpr int kClearButton = 1193;
    // The right-click menu and its page commands (Objects .. Protocol).
    static constexpr int kMenu = 354;
    static constexpr int kCmdObjects = 33020;
    static constexpr int kCmdMethods = 33021;
    static constexpr int kCmdProperties = 33022;
    static constexpr int kCmdProtocol = 33023;

    // The opener is accepted and not used: the dialog's owner is the
    // application's active window.
    ExprEditorDlg(const std::string& expression, pf::Window* opener, WfBusProcess* process);
    ~ExprEditorDlg() override;

    // After OK: the whole content of the field.
    const std::string& GetExpression() const { return m_expression; }
    // Follows the Assistant's opening protocol with the field as target.
    void OpenAssistant(int page);
    const AssistantOpener& Assistant() const { return m_assistant; }
    ScriptEdit& Field() { return m_field; }
    pf::ToolTipCtrl* GetToolTips() const { return m_toolTips.get(); }
    // The help topic F1 would open now: the command of the right-click menu
    // highlighted last, else the dialog's.
    uint32_t HelpContext() const;
    // F1 (and the Help button): the help of HelpContext.
    bool OnCommandHelp() override;
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;
    // The right-click menu at a client point of the dialog.
    void ShowAssistMenu(pf::Point client);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;
    void OnDestroy() override;

private:
    void InsertOperator(int buttonId);
    void ClearField();

    std::string m_expression;
    std::unique_ptr<pf::ToolTipCtrl> m_toolTips;
    AssistantOpener m_assistant;
    ExpressionField m_field;
    std::unique_ptr<pf::Font> m_font;
    WfBusProcess* m_process;
    uint32_t m_highlighted = 0;
};
