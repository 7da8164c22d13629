#include "platform/Help.h"

#include "platform/Prompt.h"
#include "platform/Resources.h"

namespace pf {

namespace {
HelpRecorder* g_recorder = nullptr;
constexpr int kNoHelpViewer = 61800;
}  // namespace

HelpRecorder::HelpRecorder() : m_outer(g_recorder) {
    g_recorder = this;
}

HelpRecorder::~HelpRecorder() {
    g_recorder = m_outer;
}

bool WinHelp(const HelpRequest& request) {
    if (g_recorder != nullptr) {
        g_recorder->m_requests.push_back(request);
        return true;
    }
    if (request.command == help::kQuit) return true;
    // No viewer of the old help files exists here: say so instead of
    // failing silently.
    MessageBox(const_cast<Window*>(request.owner), LoadString(kNoHelpViewer), "",
               kMbOk | kMbIconInformation);
    return false;
}

}  // namespace pf
