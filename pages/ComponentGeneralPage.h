#pragma once
// "General" (dialog 348) of a described process component: its name, its
// short name (the component's name in BASIC) and its script, the
// statements generation puts inside a With block on the component.
// Validate compiles the script in that block through the process's script
// engine; Sample... shows the example script of the component's
// description in "Example Script" (dialog 357) at the bottom right of the
// screen; Assist... and the right-click menu (351) open the Script
// Assistant on the script. Nothing reaches the component before OK or
// Apply.
#include <cstdint>
#include <memory>
#include <string>

#include "pages/WorkflowNameChecks.h"
#include "platform/PropertySheet.h"
#include "script/views/Assistant.h"

class LinkError;
class MapIcon;
class ScriptEdit;
class ShapeView;
class WfBusProcess;
class WfExtFunction;

// The line (1-based) of the first statement of a script body that would end
// the procedure the body is compiled in, or begin another one: a Sub or
// Function header (also after Private, Public or Static) or an End Sub or
// End Function, at the start of a line or after a colon; 0 when there is
// none. A body is checked with it before it is put into a wrapper of ours,
// so that what the user typed stays inside the wrapper.
int32_t FindProcedureBoundary(const std::string& body);

// The modeless "Example Script" window: the example text, read only, in a
// fixed-pitch font.
class PCSampleDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 357;
    static constexpr int kText = 1066;

    explicit PCSampleDlg(const std::string& text);
    ~PCSampleDlg() override;

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;

private:
    std::string m_text;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<pf::Font> m_scriptFont;
};

class PCGeneralPP : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 348;
    static constexpr int kMenu = 351;
    enum Control {
        kName = 1075,
        kShortName = 1081,
        kScript = 1065,
        kValidate = 1005,
        kAssist = 1006,
        kSample = 1007,
    };
    // The right-click menu's commands: the Assistant's four pages.
    static constexpr int kFirstAssistantPage = 33015;
    static constexpr int kNameLimit = 64;
    static constexpr int kShortNameLimit = 16;
    // Texts of the check.
    static constexpr int kWrapperName = 22431;  // "jnk______jnk"
    static constexpr int kOnLine = 22356;       // "On Line %d, "
    static constexpr int kNoErrors = 280;
    static constexpr int kAppTitle = 128;
    static constexpr int kSyntaxError = 11565;
    static constexpr int kErrorsElsewhere = 22470;
    static constexpr int kElsewhereLine = 22471;
    static constexpr int kEndsProcedure = 22472;

    explicit PCGeneralPP(MapIcon* shape);
    ~PCGeneralPP() override;

    // The script error the sheet is opened for (the error list's): the
    // page opens with the caret at the start of its line. Not owned; it
    // must stay while the sheet is shown.
    void SetShownError(const LinkError* error) { m_error = error; }

    int32_t ApplyChanges();
    // Compiles the script on the page in the component's With block and
    // tells what the engine found; changes nothing.
    void ValidateScript();
    // Shows the Example Script window, or hides it when it is shown.
    void ToggleSample();
    // The Script Assistant on the script field: page -1 for Assist..., 0..3
    // for the menu's Objects, Methods, Properties and Protocol.
    void OpenAssistant(int32_t page);

    bool IsStarted() const { return m_started; }
    bool IsDirty() const { return m_dirty; }
    PCSampleDlg* GetSampleWindow() const { return m_sampleWindow.get(); }
    ScriptEdit* GetScriptField() const { return m_scriptField.get(); }
    // The page the Assistant was last asked for; -2 when never asked.
    int32_t GetAssistantRequest() const { return m_assistantRequest; }
    const AssistantOpener& GetAssistant() const { return m_assistant; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    // The script field, when the page opened for an error.
    pf::Window* GetInitialFocus() override;
    // F1: the help of the right-click menu's command highlighted last, else
    // the page's (0x20000 + 348).
    bool OnCommandHelp() override;
    uint32_t HelpContext() const;
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;
    void OnDestroy() override;

private:
    // Puts the caret at the start of the 0-based line of the script field
    // and scrolls it into view.
    void CaretToLine(int32_t line);
    void ShowMenu(pf::Point point);
    void DestroySample();

    MapIcon* m_shape;            // not owned
    ShapeView* m_view;           // not owned
    WfExtFunction* m_component;  // not owned
    WfBusProcess* m_process;     // not owned
    int m_highlighted = 0;       // the right-click menu's command under the mouse or keys
    const LinkError* m_error = nullptr;
    ProcessNameChecks m_names;
    std::string m_name;
    std::string m_shortName;
    std::string m_script;
    std::string m_sample;
    std::string m_syntax;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<pf::Font> m_scriptFont;
    std::unique_ptr<ScriptEdit> m_scriptField;
    std::unique_ptr<PCSampleDlg> m_sampleWindow;
    // The Script Assistant on the script field; it goes before the field.
    AssistantOpener m_assistant;
    bool m_started = false;
    bool m_dirty = false;
    bool m_focusedError = false;
    int32_t m_assistantRequest = -2;
};
