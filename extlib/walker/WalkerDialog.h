#pragma once
// The walker's dialog: it shows the workflow's name and its current state,
// lists the acts allowed in that state, takes the chosen act through the
// callback and resets the walk. Everything it shows it asks of the two
// interface objects the program hands over; it holds a reference on each
// while it lives.

#include <cstdint>
#include <string>
#include <vector>

#include "extlib/walker/WalkerAbi.h"
#include "platform/Dialog.h"

namespace walker {

// Control ids of the dialog.
constexpr int kDialogId = 100;
constexpr int kStateText = 1001;
constexpr int kActList = 1002;
constexpr int kTakeAct = 1003;
constexpr int kResetWalk = 1004;
constexpr int kWorkflowText = 1005;

class WalkerDialog : public pf::Dialog {
public:
    WalkerDialog(pf::Window* parent, WorkflowRef* workflow, WalkerCallback* callback);
    ~WalkerDialog() override;

    bool OnInitDialog() override;

    // What the dialog shows now.
    const std::string& GetStateLabel() const { return m_state; }
    const std::vector<std::string>& GetActs() const { return m_acts; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    // Reads the current state and the acts open in it again.
    void Refresh();
    // Takes the act of the selected entry; nothing without a selection.
    void TakeSelectedAct();

    WorkflowRef* m_workflow;
    WalkerCallback* m_callback;
    std::string m_state;
    std::vector<std::string> m_acts;
};

// Runs the dialog modally and answers its result (1 when it was closed
// with Close, 2 with Escape or the close box, -1 when it could not be
// made); 0 without a callback, when nothing is shown.
int32_t RunWalk(pf::Window* parent, WorkflowRef* workflow, WalkerCallback* callback);

}  // namespace walker
