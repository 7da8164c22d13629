#pragma once
// Two pages that make exception states in a template: states in which only
// chosen act groups are available. AddStateByAct ("Add Exception States")
// starts from an act group available in more than one state and adds it to
// the chosen states; AddActsByState ("Acts By State") starts from a state
// and adds the chosen act groups to it. Either page writes into the
// workflow's local template when a workflow is given, else into the given
// template. They only add; removing is done on the protocol page.
#include <cstdint>
#include <memory>

#include "platform/PropertySheet.h"

class FSM;
class WfTemplate;
class WfWorkflow;

namespace pf {
class Font;
class ListBox;
}  // namespace pf

class ExceptionPage : public pf::PropertyPage {
public:
    static constexpr int kNameCaption = 1261;
    static constexpr int kName = 1075;
    static constexpr int kSelected = 1326;
    static constexpr int kStateList = 1137;
    static constexpr int kActGroupList = 1005;

    ~ExceptionPage() override;

    pf::ListBox* GetStateList() const;
    pf::ListBox* GetActGroupList() const;
    // Whether the page has what it shows: a state machine and a template to
    // write into.
    bool IsReady() const;

protected:
    ExceptionPage(int templateId, pf::PropertySheet* sheet, WfWorkflow* workflow,
                  WfTemplate* pattern, FSM* machine);
    // The font, the name caption and name; false (and the sheet cancelled)
    // when the page is not ready.
    bool SetUpPage();
    // The template the page writes into.
    WfTemplate* Target() const;
    void ShowSelected(pf::ListBox* list);
    // Ends the sheet with OK, which runs OnOK (a double click).
    void PressOk();
    static void MarkException(WfTemplate& target, uint8_t state, uint8_t group);

    pf::PropertySheet* m_sheet = nullptr;
    WfWorkflow* m_workflow = nullptr;
    WfTemplate* m_template = nullptr;
    FSM* m_machine = nullptr;
    std::unique_ptr<pf::Font> m_font;
};

class AddStateByAct : public ExceptionPage {
public:
    static constexpr int kTemplateId = 344;
    AddStateByAct();
    AddStateByAct(pf::PropertySheet* sheet, WfWorkflow* workflow, WfTemplate* pattern,
                  FSM* machine);

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void FillStates(uint8_t group);
};

class AddActsByState : public ExceptionPage {
public:
    static constexpr int kTemplateId = 345;
    // Made by class name it has no state machine, workflow or template and
    // refuses to open until its creator gives it those.
    AddActsByState();
    AddActsByState(pf::PropertySheet* sheet, WfWorkflow* workflow, WfTemplate* pattern,
                   FSM* machine);

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void FillActGroups(uint8_t state);
};
