#pragma once
// The help service: requests of a help file by context number, contents,
// index or keyword. Context numbers keep their meaning: a command's help is
// 0x10000 + its id, a dialog's or a page's 0x20000 + its resource id.
// No help viewer is part of the program: on the screen a request says so;
// a test records the requests instead (HelpRecorder).
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

class Window;

namespace help {
constexpr unsigned kContext = 0x0001;
constexpr unsigned kQuit = 0x0002;
constexpr unsigned kContents = 0x0003;
constexpr unsigned kIndex = 0x0003;
constexpr unsigned kHelpOnHelp = 0x0004;
constexpr unsigned kKey = 0x0101;
constexpr unsigned kPartialKey = 0x0105;
constexpr uint32_t kCommandBase = 0x10000;
constexpr uint32_t kResourceBase = 0x20000;
}  // namespace help

inline uint32_t HelpContextOfCommand(int id) {
    return help::kCommandBase + static_cast<uint32_t>(id);
}
inline uint32_t HelpContextOfResource(int id) {
    return help::kResourceBase + static_cast<uint32_t>(id);
}

struct HelpRequest {
    const Window* owner = nullptr;
    std::string file;
    unsigned command = 0;
    uint32_t data = 0;
    std::string key;  // kKey and kPartialKey
};

// No help viewer is part of the program: on the screen the request is told
// in a message box that names the help file and the topic it was for.
bool WinHelp(const HelpRequest& request);
// The topic of a context number, for the owner's window, in the program's
// own help file.
bool WinHelpContext(const Window* owner, uint32_t context);
// The texts of that message: the file (the program's own help file when the
// request names none) and the topic (a context number, a keyword, the
// contents, or help on help).
std::string HelpFileText(const HelpRequest& request);
std::string HelpTopicText(const HelpRequest& request);

// For its lifetime, help requests are recorded instead of shown.
class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;
    const std::vector<HelpRequest>& Requests() const { return m_requests; }

private:
    friend bool WinHelp(const HelpRequest& request);
    HelpRecorder* m_outer;
    std::vector<HelpRequest> m_requests;
};

}  // namespace pf
