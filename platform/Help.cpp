/*
 * Sends each help request to one of two places. While a HelpRecorder lives, WinHelp appends the
 * request to it and reports success. Otherwise it fills a resource string with the texts of
 * HelpFileText and HelpTopicText, shows it in a message box and answers false. WinHelpContext only
 * packs a context number into a request and goes the same way.
 */
#include "platform/Help.h"

#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"

namespace pf {

namespace {
HelpRecorder* g_recorder = nullptr;
constexpr int kNoHelpViewer = 61800;
constexpr int kWhichHelp = 61801;
constexpr int kApplicationHelpFile = 61802;
constexpr int kContextTopic = 61803;
constexpr int kKeywordTopic = 61804;
constexpr int kContentsTopic = 61805;
constexpr int kHelpOnHelpTopic = 61806;

// Formats twice: the first pass writes nothing and only counts, the second fills the buffer. The
// extra byte takes snprintf's terminator and is cut off again, so a result of 3 characters uses a
// buffer of 4. An empty or failed result gives back the format itself, unfilled.
std::string Filled(const std::string& format, auto... values) {
    const int n = std::snprintf(nullptr, 0, format.c_str(), values...);
    if (n <= 0) return format;
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), values...);
    out.resize(static_cast<size_t>(n));
    return out;
}
}  // namespace

std::string HelpTopicText(const HelpRequest& request) {
    switch (request.command) {
        case help::kContext:
            return Filled(LoadString(kContextTopic), static_cast<unsigned>(request.data),
                          static_cast<unsigned>(request.data));
        case help::kKey:
        case help::kPartialKey:
            return Filled(LoadString(kKeywordTopic), request.key.c_str());
        case help::kHelpOnHelp:
            return LoadString(kHelpOnHelpTopic);
        // The index lands here too, since it has the same number as the contents.
        default:
            return LoadString(kContentsTopic);
    }
}

std::string HelpFileText(const HelpRequest& request) {
    return request.file.empty() ? ProgramFolder() + LoadString(kApplicationHelpFile) : request.file;
}

HelpRecorder::HelpRecorder() : m_outer(g_recorder) {
    // Recorders nest: the destructor puts the outer one back, so they must end in the reverse
    // order of their creation.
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
    // Quitting names no topic, so it succeeds without a message box.
    if (request.command == help::kQuit) return true;
    // No viewer of the old help files exists here: say so, and which help
    // was meant, instead of failing silently.
    const std::string text = Filled(LoadString(kWhichHelp), LoadString(kNoHelpViewer).c_str(),
                                    HelpFileText(request).c_str(), HelpTopicText(request).c_str());
    MessageBox(const_cast<Window*>(request.owner), text, "", kMbOk | kMbIconInformation);
    return false;
}

bool WinHelpContext(const Window* owner, uint32_t context) {
    HelpRequest request;
    request.owner = owner;
    request.command = help::kContext;
    request.data = context;
    return WinHelp(request);
}

}  // namespace pf
