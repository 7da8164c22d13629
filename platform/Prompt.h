#pragma once
// The one prompt service: message boxes, file open/save dialogs and beeps.
// On screen they are real dialogs. Under test a PromptScript answers them in
// order from a queue the test fills, and records every question asked, so a
// test can check the text and caption of each; a question without a queued
// answer is recorded, reported as a test failure and answered with the
// cancelling choice, instead of waiting for a user who is not there.
//
// Texts are the model's Windows-1252 bytes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class Window;  // the layer's window object; null means no owner

// Message box type bits, combined with |.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbRetryCancel = 0x5;
inline constexpr unsigned kMbIconStop = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbDefButton1 = 0x000;
inline constexpr unsigned kMbDefButton2 = 0x100;
inline constexpr unsigned kMbDefButton3 = 0x200;

// Answers of a message box.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class BoxButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class BoxIcon { None, Stop, Question, Exclamation, Information };

struct MessageBoxRequest {
    Window* owner = nullptr;
    std::string text;
    std::string caption;  // empty: the application's title (string 128)
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    int defaultButton = 1;  // 1..3, counted from the left
};

// The request a type word stands for (buttons, icon and default button bits).
MessageBoxRequest DecodeMessageBoxType(unsigned type);

// Shows the box and answers the button chosen (IDOK ... IDNO). Closing the
// box answers the cancelling choice (IDCANCEL, or IDNO for Yes/No, IDOK for
// OK, IDABORT for Abort/Retry/Ignore).
int ShowMessageBox(const MessageBoxRequest& request);
int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type);

// The answer a box gives when it is closed without a choice.
int CancelAnswer(BoxButtons buttons);
// True when `answer` is one of the box's buttons.
bool IsAnswerOf(BoxButtons buttons, int answer);

// A short sound: kMbOk, the icon bits, or 0xFFFFFFFF for the plain beep.
void MessageBeep(unsigned type);

struct FileDialogRequest {
    Window* owner = nullptr;
    bool save = false;  // a save dialog, else an open dialog
    std::string title;
    // Name and pattern pairs, each followed by '|': "Maps|*.ztm;*.zta|All Files (*.*)|*.*|"
    std::string filter;
    int filterIndex = 1;           // 1-based, the filter shown first
    std::string defaultExtension;  // without the dot; added to a name that has none
    std::string initialFolder;     // empty: the current folder
    std::string initialName;
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool overwritePrompt = false;
    bool hideReadOnly = false;
};

struct FileDialogResult {
    bool ok = false;      // false: cancelled
    std::string path;     // the chosen path, with the default extension added
    int filterIndex = 0;  // 1-based, the filter in use when the dialog closed
};

// The filter pairs of a "name|pattern|" string; a trailing name without its
// pattern is dropped.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(std::string_view filter);

FileDialogResult ShowFileDialog(const FileDialogRequest& request);

// ----------------------------------------------------------------- test script

// Switches the prompt service to scripted answers for its lifetime. Made by
// the test code; scripts nest (the innermost answers).
class PromptScript {
public:
    using FailureReporter = void (*)(const std::string& message);

    // `reporter` is called for each problem (a question with no answer or a
    // wrong kind of answer, answers left unused at the end). Without one the
    // default reporter (SetDefaultFailureReporter) is used; without that the
    // problem is written to stderr and the process aborts at the script's
    // end, so that a test can never pass over it.
    explicit PromptScript(FailureReporter reporter = nullptr);
    ~PromptScript();
    PromptScript(const PromptScript&) = delete;
    PromptScript& operator=(const PromptScript&) = delete;

    // Queues the answer of the next message box (IDOK ... IDNO).
    PromptScript& Answer(int result);
    // Queues the answer of the next file dialog: the path it returns, and the
    // filter index (0 keeps the request's).
    PromptScript& AnswerFile(std::string path, int filterIndex = 0);
    PromptScript& CancelFile();

    struct BoxRecord {
        MessageBoxRequest request;  // caption as shown (the default filled in)
        int answer = 0;
        bool answered = true;  // false when no queued answer fitted
    };
    struct FileRecord {
        FileDialogRequest request;
        FileDialogResult result;
        bool answered = true;
    };

    const std::vector<BoxRecord>& Boxes() const { return m_boxes; }
    const std::vector<FileRecord>& FileDialogs() const { return m_files; }
    const std::vector<unsigned>& Beeps() const { return m_beeps; }

    // Questions that found no fitting answer.
    int Unanswered() const { return m_unanswered; }
    // Answers queued and not yet used.
    std::size_t PendingAnswers() const { return m_answers.size(); }
    // Every problem so far, one per line; empty when all went as scripted.
    std::string Problems() const;

    // Forgets the records (the queue stays).
    void ClearRecords();

    // The innermost script, or null when prompts go to the screen.
    static PromptScript* Current();
    static void SetDefaultFailureReporter(FailureReporter reporter);

    // Used by the prompt service.
    int OnMessageBox(const MessageBoxRequest& request);
    FileDialogResult OnFileDialog(const FileDialogRequest& request);
    void OnBeep(unsigned type) { m_beeps.push_back(type); }

private:
    struct Queued {
        bool file = false;
        int answer = 0;  // box answer
        bool fileOk = false;
        std::string path;
        int filterIndex = 0;
    };
    void Report(const std::string& problem);

    FailureReporter m_reporter;
    PromptScript* m_outer;
    std::deque<Queued> m_answers;
    std::vector<BoxRecord> m_boxes;
    std::vector<FileRecord> m_files;
    std::vector<unsigned> m_beeps;
    std::vector<std::string> m_problems;
    int m_unanswered = 0;
};

}  // namespace pf
