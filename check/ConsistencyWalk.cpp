#include "check/ConsistencyWalk.h"

#include "check/CheckRun.h"
#include "check/GenerateProgressDlg.h"

ConsistencyWalk::ConsistencyWalk(pf::Window* mainWindow) : m_mainWindow(mainWindow) {}

ConsistencyWalk::~ConsistencyWalk() = default;

int32_t ConsistencyWalk::Walk(WfBusProcess& process, WfWorkflow& primary, int32_t generate) {
    // The records of the run before go with it; the new run's stay until the
    // next check.
    m_lastRun.reset();
    m_lastRun = std::make_unique<CheckRun>(process, primary);
    std::unique_ptr<GenerateProgressDlg> progress;
    if (m_mainWindow != nullptr) {
        progress = std::make_unique<GenerateProgressDlg>(m_mainWindow, generate);
        if (!progress->CreateModeless()) progress.reset();
    }
    int32_t result = m_lastRun->Run(0, generate, progress.get());
    if (progress && !progress->IsCancelled()) progress->DestroyWindow();
    return result;
}
