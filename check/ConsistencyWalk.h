#pragma once
// The walk the model's consistency check runs (`CheckWalk` of
// MODEL/ModelServices.h): a fresh run over the map from the primary
// workflow, with the progress dialog over the program's main window. The
// application makes one at start and hands it to the application model.

#include <cstdint>
#include <memory>

#include "MODEL/ModelServices.h"

class CheckRun;

namespace pf {
class Window;
}

class ConsistencyWalk : public CheckWalk {
public:
    // The progress dialog stands over the window; without one (a test, a
    // program without a main window yet) no dialog is shown.
    explicit ConsistencyWalk(pf::Window* mainWindow = nullptr);
    ~ConsistencyWalk() override;

    void SetMainWindow(pf::Window* window) { m_mainWindow = window; }

    // 1 when cancelled; in generating mode the run goes on to write the
    // code of the map when the walk found nothing fatal.
    int32_t Walk(WfBusProcess& process, WfWorkflow& primary, int32_t generate) override;

    // The last run, with its flow records; null before the first.
    CheckRun* GetLastRun() const { return m_lastRun.get(); }

private:
    pf::Window* m_mainWindow;  // not owned
    std::unique_ptr<CheckRun> m_lastRun;
};
