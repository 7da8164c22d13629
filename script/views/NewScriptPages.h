#pragma once
// The two steps of New in the Scripts tab: the "New Script" sheet chooses a
// moment of a workflow or process component that has no script yet, or a
// procedure; the "New Procedure" sheet names a Function or Subroutine, its
// parameters and return type, checks the name against the process's scripts
// and builds the procedure's skeleton. Neither page changes a script: the
// Scripts tab stores the new script from what they hand back.
#include <cstdint>
#include <memory>
#include <string>

#include "app/common/RListBox.h"
#include "platform/PropertySheet.h"
#include "script/views/ScriptView.h"

class FuncDesc;
class WfAnchor;
class WfBusProcess;

namespace pf {
class Font;
}

class NewScriptPage : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 272;
    static constexpr int kSheetCaption = 150;
    static constexpr int kObjectAction = 1172;
    static constexpr int kProcedure = 1173;
    static constexpr int kObjects = 1009;
    static constexpr int kKinds = 1010;
    static constexpr int kMomentLabel = 1174;
    static constexpr int kMoments = 1065;

    NewScriptPage(pf::PropertySheet* sheet, WfBusProcess* process);
    ~NewScriptPage() override;

    // After OK: the kind (NewScriptChoice's kinds; 3 a procedure), and for
    // the moment kinds the object, the moment key and its text.
    int GetKind() const { return m_kind; }
    WfAnchor* GetObject() const { return m_object; }
    uint8_t GetMomentKey() const { return m_momentKey; }
    const std::string& GetMomentText() const { return m_momentText; }

    // Whether some kind of the object has a free moment.
    static bool HasRoom(WfAnchor* object, int kind);
    static bool HasAnyRoom(WfAnchor* object);

protected:
    bool OnInitDialog() override;
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnOK() override;

private:
    void FillKinds();
    void FillMoments();
    void EnableChoices(bool on);

    pf::PropertySheet* m_sheet;  // not owned
    WfBusProcess* m_process;     // not owned
    WfAnchor* m_object = nullptr;
    int m_choice = 0;
    int m_kind = NewScriptChoice::kAct;
    uint8_t m_momentKey = 0;
    std::string m_momentText;
    std::unique_ptr<pf::Font> m_font;
};

class NewProcedurePage : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 275;
    static constexpr int kSheetCaption = 151;
    static constexpr int kName = 1064;
    static constexpr int kFunction = 1068;
    static constexpr int kSubroutine = 1067;
    static constexpr int kParameters = 1005;
    static constexpr int kReturnLabel = 1110;
    static constexpr int kReturnType = 1108;
    static constexpr int kMaxName = 40;
    // Texts.
    static constexpr int kMissingName = 156;
    static constexpr int kMissingType = 157;
    static constexpr int kDuplicate = 320;
    static constexpr int kSubFormat = 239;
    static constexpr int kFunctionFormat = 240;
    static constexpr int kParamFormat = 241;

    NewProcedurePage(pf::Window* opener, WfBusProcess* process);
    ~NewProcedurePage() override;

    // After OK: the description (already the process's) and the skeleton.
    FuncDesc* GetDescription() const { return m_description; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetName() const { return m_name; }
    CRListBox& Parameters() { return m_list; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnKillActive() override;

private:
    void ShowReturnType(bool on);
    void AppendRow();
    bool Accept();

    WfBusProcess* m_process;  // not owned
    std::string m_name;
    std::string m_returnType;
    int m_form = 0;  // 0 function, 1 subroutine
    FuncDesc* m_description = nullptr;  // the process's once accepted
    std::string m_text = " ";
    CRListBox m_list;
    std::unique_ptr<pf::Font> m_font;
};

// The two sheets as the Scripts tab's host runs them.
bool RunNewScriptSheet(pf::Window* owner, WfBusProcess& process, NewScriptChoice& choice);
bool RunNewProcedureSheet(pf::Window* owner, WfBusProcess& process, std::string& name,
                          std::string& text);
