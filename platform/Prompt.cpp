/*
 * Shows message boxes and file dialogs and sounds beeps, or lets a script stand in for the user. A
 * box or dialog goes to the innermost living PromptScript if there is one; otherwise it is
 * reported when the platform has no screen, and shown through Qt when it has. A script takes its
 * answers from one queue in the order they were added, records what was asked, and reports prompts
 * that do not fit the queue. Requests are normalized before the script sees them, so a script and
 * a real box work from the same caption and default button.
 */
#include "platform/Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/Prompt_qt.h"
#include "platform/Resources.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// Top of a stack of scripts linked through m_outer. Each script puts back the one it replaced, so
// they must end in the reverse order of their creation.
PromptScript* g_current = nullptr;
// Used for prompts without a screen, and copied by each script created without a reporter of its
// own; changing it later does not reach scripts that already exist.
PromptScript::FailureReporter g_defaultReporter = nullptr;
WindowWidgetResolver g_resolver = nullptr;

const char* ButtonsName(BoxButtons b) {
    switch (b) {
        case BoxButtons::Ok:
            return "OK";
        case BoxButtons::OkCancel:
            return "OK/Cancel";
        case BoxButtons::AbortRetryIgnore:
            return "Abort/Retry/Ignore";
        case BoxButtons::YesNoCancel:
            return "Yes/No/Cancel";
        case BoxButtons::YesNo:
            return "Yes/No";
        case BoxButtons::RetryCancel:
            return "Retry/Cancel";
    }
    return "?";
}

// The order counts: it is the order the buttons are added in and what a default button number
// refers to. For YesNoCancel, default button 2 is IDNO.
std::vector<int> AnswersOf(BoxButtons b) {
    switch (b) {
        case BoxButtons::Ok:
            return {IDOK};
        case BoxButtons::OkCancel:
            return {IDOK, IDCANCEL};
        case BoxButtons::AbortRetryIgnore:
            return {IDABORT, IDRETRY, IDIGNORE};
        case BoxButtons::YesNoCancel:
            return {IDYES, IDNO, IDCANCEL};
        case BoxButtons::YesNo:
            return {IDYES, IDNO};
        case BoxButtons::RetryCancel:
            return {IDRETRY, IDCANCEL};
    }
    return {IDOK};
}

// No user can answer on a platform without a screen: a prompt there
// without a script is a fault of the caller, not something to wait for.
bool Headless() {
    const QString name = QGuiApplication::platformName();
    // Without an application object no widget can be made, so that case counts as having no screen
    // too.
    return qApp == nullptr || name == "offscreen" || name == "minimal";
}

// Returns only when a reporter is set; the caller then goes on with a cancelled answer. Without
// one the program stops here.
void ReportHeadless(const std::string& what) {
    const std::string message = what + " shown with no PromptScript on a platform without a screen";
    if (g_defaultReporter != nullptr) {
        g_defaultReporter(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

// Tries the owner's own widget first, then the active window, then a visible main window. Null
// leaves the box without a parent, and it is then not centred.
QWidget* ParentOf(Window* owner) {
    if (owner != nullptr && g_resolver != nullptr) {
        if (QWidget* w = g_resolver(owner)) return w;
    }
    if (QWidget* active = QApplication::activeWindow()) return active;
    // No window has the keys (one is closing, the program is ending): the
    // box still stands over the main window, as every other box does.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(top) != nullptr && top->isVisible()) return top;
    }
    return nullptr;
}

// Once the box has its final size (a file dialog sizes itself after it is
// shown), it stands in the middle of the window it belongs to, as the
// system places its boxes.
void CentreOnOwnerWhenShown(QDialog* box) {
    // Must be called before exec(), which blocks: the zero timer fires inside the box's own event
    // loop, once it is being shown. Passing the box as context drops the call if the box is gone
    // by then.
    QTimer::singleShot(0, box, [box] {
        QWidget* owner = box->parentWidget();
        if (owner == nullptr) return;
        const QRect area = owner->window()->frameGeometry();
        // An owner at x 0 and 1000 wide has its centre at 499; a box 400 wide is moved to 499 -
        // 200 = 299. Frame sizes are used on both sides, so title bars count.
        box->move(area.center() -
                  QPoint(box->frameGeometry().width() / 2, box->frameGeometry().height() / 2));
    });
}

// Ctrl+C in a message box copies its caption, text and buttons, as the
// system's message boxes do, so the user can pass a message on.
class CopyBoxText : public QObject {
public:
    // Keeps a bare pointer to the box, so it must not outlive it.
    explicit CopyBoxText(QMessageBox* box) : m_box(box) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        if (!static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) return false;
        const QString line = QStringLiteral("---------------------------\n");
        QString buttons;
        // The '&' that marks a shortcut letter is dropped: "&Yes" is copied as "Yes".
        for (QAbstractButton* b : m_box->buttons()) buttons += b->text().remove('&') + "   ";
        QGuiApplication::clipboard()->setText(line + m_box->windowTitle() + "\n" + line +
                                              m_box->text() + "\n" + line + buttons + "\n" + line);
        return true;
    }

private:
    QMessageBox* m_box;
};

std::string Describe(const MessageBoxRequest& r) {
    return std::string(ButtonsName(r.buttons)) + " box captioned \"" + r.caption + "\": \"" +
           r.text + "\"";
}

std::string Describe(const FileDialogRequest& r) {
    return std::string(r.save ? "save" : "open") + " dialog titled \"" + r.title + "\"";
}

// Adds the default extension to a file name that has none.
std::string WithDefaultExtension(std::string path, const std::string& extension) {
    // Looks for a dot in the last path part alone: with "txt", "/a.b/map" becomes "/a.b/map.txt",
    // while "map.dat" and "/a.b/" stay as they are. A second pass changes nothing, since the name
    // then has a dot; scripted paths rely on this, as they go through it twice.
    if (extension.empty() || path.empty()) return path;
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    if (name.empty() || name.find('.') != std::string_view::npos) return path;
    return path + "." + extension;
}

int ScreenMessageBox(const MessageBoxRequest& r) {
    QMessageBox box(ParentOf(r.owner));
    // Declared after the box, so it is destroyed first and its pointer stays valid for as long as
    // it filters.
    CopyBoxText copy(&box);
    box.installEventFilter(&copy);
    box.setWindowTitle(ToQString(r.caption));
    box.setText(ToQString(r.text));
    switch (r.icon) {
        case BoxIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case BoxIcon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
        case BoxIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case BoxIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case BoxIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
    }
    // Ties each Qt button to the answer the caller knows, so the click can be translated back
    // after exec().
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    for (int answer : AnswersOf(r.buttons)) {
        QMessageBox::StandardButton b = QMessageBox::Ok;
        switch (answer) {
            case IDOK:
                b = QMessageBox::Ok;
                break;
            case IDCANCEL:
                b = QMessageBox::Cancel;
                break;
            case IDABORT:
                b = QMessageBox::Abort;
                break;
            case IDRETRY:
                b = QMessageBox::Retry;
                break;
            case IDIGNORE:
                b = QMessageBox::Ignore;
                break;
            case IDYES:
                b = QMessageBox::Yes;
                break;
            case IDNO:
                b = QMessageBox::No;
                break;
        }
        choices.push_back({b, answer});
        box.addButton(b);
    }
    // Button numbers count from 1. A 0 would turn into a huge unsigned index, which the size test
    // on the next line sends to the first button.
    const std::size_t def = static_cast<std::size_t>(r.defaultButton - 1);
    box.setDefaultButton(choices[def < choices.size() ? def : 0].button);
    for (const auto& c : choices) {
        // Makes Escape give the same answer as CancelAnswer, also in boxes without a Cancel
        // button: No in a Yes/No box, Abort in an Abort/Retry/Ignore box.
        if (c.answer == CancelAnswer(r.buttons)) box.setEscapeButton(c.button);
    }
    CentreOnOwnerWhenShown(&box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& c : choices) {
        if (clicked != nullptr && box.button(c.button) == clicked) return c.answer;
    }
    return CancelAnswer(r.buttons);
}

FileDialogResult ScreenFileDialog(const FileDialogRequest& r) {
    QFileDialog dialog(ParentOf(r.owner), ToQString(r.title));
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An existing file is demanded only when opening; a save dialog must accept new names whatever
    // fileMustExist says.
    dialog.setFileMode(!r.save && r.fileMustExist ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
    if (!r.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (r.hideReadOnly) dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = ToQtNameFilters(r.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Filter numbers count from 1, so number 2 picks filters[1]; a number outside the list
        // picks the first filter.
        const int index = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    // Lets the dialog complete a typed name itself; ShowFileDialog then finds the extension
    // present and adds none.
    if (!r.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(r.defaultExtension));
    // The folder is set before the name, so that a bare name is selected within it.
    if (!r.initialFolder.empty()) dialog.setDirectory(ToQPath(r.initialFolder));
    if (!r.initialName.empty()) dialog.selectFile(ToQPath(r.initialName));
    FileDialogResult result;
    CentreOnOwnerWhenShown(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
    result.ok = true;
    result.path = FromQPath(dialog.selectedFiles().first());
    // indexOf gives -1 for a filter that is not in the list, which becomes 0 here; the requested
    // number is then handed back.
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex <= 0) result.filterIndex = r.filterIndex;
    return result;
}

}  // namespace

// ----------------------------------------------------------------- requests

MessageBoxRequest DecodeMessageBoxType(unsigned type) {
    // The type packs three independent choices into its three lowest hex digits: buttons, icon and
    // default button. Each is masked out and decoded alone; an unknown value falls back to OK, no
    // icon or the first button, and higher bits are ignored.
    MessageBoxRequest r;
    switch (type & 0xF) {
        case kMbOkCancel:
            r.buttons = BoxButtons::OkCancel;
            break;
        case kMbAbortRetryIgnore:
            r.buttons = BoxButtons::AbortRetryIgnore;
            break;
        case kMbYesNoCancel:
            r.buttons = BoxButtons::YesNoCancel;
            break;
        case kMbYesNo:
            r.buttons = BoxButtons::YesNo;
            break;
        case kMbRetryCancel:
            r.buttons = BoxButtons::RetryCancel;
            break;
        default:
            r.buttons = BoxButtons::Ok;
            break;
    }
    switch (type & 0xF0) {
        case kMbIconStop:
            r.icon = BoxIcon::Stop;
            break;
        case kMbIconQuestion:
            r.icon = BoxIcon::Question;
            break;
        case kMbIconExclamation:
            r.icon = BoxIcon::Exclamation;
            break;
        case kMbIconInformation:
            r.icon = BoxIcon::Information;
            break;
        default:
            r.icon = BoxIcon::None;
            break;
    }
    switch (type & 0xF00) {
        case kMbDefButton2:
            r.defaultButton = 2;
            break;
        case kMbDefButton3:
            r.defaultButton = 3;
            break;
        default:
            r.defaultButton = 1;
            break;
    }
    return r;
}

// The answer for a box nobody answered: closed on screen, shown without a screen, or met by a
// script with no fitting answer. The default case covers the sets that have a Cancel button.
int CancelAnswer(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::Ok:
            return IDOK;
        case BoxButtons::YesNo:
            return IDNO;
        case BoxButtons::AbortRetryIgnore:
            return IDABORT;
        default:
            return IDCANCEL;
    }
}

bool IsAnswerOf(BoxButtons buttons, int answer) {
    // Keeps a script from handing the caller an answer that the real box could not have given.
    for (int a : AnswersOf(buttons)) {
        if (a == answer) return true;
    }
    return false;
}

int ShowMessageBox(const MessageBoxRequest& request) {
    MessageBoxRequest r = request;
    // Filled in before the script is asked, so its records and reports hold the caption a user
    // would see.
    if (r.caption.empty()) r.caption = LoadString(128);
    // A default button the box does not have falls back to the first one.
    if (r.defaultButton < 1 || r.defaultButton > static_cast<int>(AnswersOf(r.buttons).size())) {
        r.defaultButton = 1;
    }
    // The script comes before the screen test: this is what lets scripted prompts run on a
    // platform without a screen.
    if (PromptScript* script = PromptScript::Current()) return script->OnMessageBox(r);
    if (Headless()) {
        ReportHeadless(Describe(r));
        return CancelAnswer(r.buttons);
    }
    return ScreenMessageBox(r);
}

int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) {
    MessageBoxRequest r = DecodeMessageBoxType(type);
    r.owner = owner;
    r.text = std::string(text);
    r.caption = std::string(caption);
    return ShowMessageBox(r);
}

void MessageBeep(unsigned type) {
    // A script takes the beep silently and gets its type; the real beep ignores the type.
    if (PromptScript* script = PromptScript::Current()) {
        script->OnBeep(type);
        return;
    }
    if (qApp != nullptr) QApplication::beep();
}

std::vector<std::pair<std::string, std::string>> ParseFileFilter(std::string_view filter) {
    // Splits at each '|' and pairs the parts up. "Maps|*.map;*.dat|All|*.*||" gives the parts
    // Maps, *.map;*.dat, All, *.* and an empty one, hence two pairs. A last name without patterns
    // is dropped.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < filter.size()) {
        const auto bar = filter.find('|', start);
        if (bar == std::string_view::npos) {
            parts.emplace_back(filter.substr(start));
            break;
        }
        parts.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // an empty name ("||") ends the list
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

QStringList ToQtNameFilters(std::string_view filter) {
    QStringList out;
    for (const auto& [name, patterns] : ParseFileFilter(filter)) {
        QStringList globs;
        std::size_t start = 0;
        // The last pattern has no ';' after it, so its end is set to the text's size and start
        // moves one past that, which ends the loop. Empty pieces, as after a closing ';', are
        // skipped.
        while (start <= patterns.size()) {
            auto semi = patterns.find(';', start);
            if (semi == std::string::npos) semi = patterns.size();
            const QString p = ToQString(patterns.substr(start, semi - start)).trimmed();
            start = semi + 1;
            if (p.isEmpty()) continue;
            // "*.*" means every file here, also names without a dot; and the
            // file system's letter case does not decide what a map file is.
            if (p == "*.*" || p == "*") {
                globs << "*";
            } else {
                globs << p;
                // Adds the all-lower and all-upper spellings: "*.Map" is followed by "*.map" and
                // "*.MAP". Other mixtures of case are not added.
                if (p.toLower() != p) globs << p.toLower();
                if (p.toUpper() != p) globs << p.toUpper();
            }
        }
        // "*.map;*.MAP" yields each spelling twice, as each pattern adds the other.
        globs.removeDuplicates();
        // Qt reads the patterns from the brackets, separated by blanks. One entry is made per
        // pair, in order, so filter numbers mean the same in the request and in the Qt list.
        out << ToQString(name) + " (" + globs.join(' ') + ")";
    }
    return out;
}

FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
    FileDialogResult result;
    if (PromptScript* script = PromptScript::Current()) {
        result = script->OnFileDialog(request);
    } else if (Headless()) {
        ReportHeadless(Describe(request));
        return result;
    } else {
        result = ScreenFileDialog(request);
    }
    // Applies to scripted and screen results alike; a cancelled result is left untouched.
    if (result.ok) result.path = WithDefaultExtension(result.path, request.defaultExtension);
    return result;
}

void SetWindowWidgetResolver(WindowWidgetResolver resolver) {
    g_resolver = resolver;
}

// ----------------------------------------------------------------- script

PromptScript::PromptScript(FailureReporter reporter)
    : m_reporter(reporter != nullptr ? reporter : g_defaultReporter), m_outer(g_current) {
    // m_outer has already taken the previous script in the initializer list, so the pointer may be
    // replaced now.
    g_current = this;
}

PromptScript::~PromptScript() {
    // An answer left over means that an expected prompt did not come, which counts as a problem
    // like an unexpected one.
    if (!m_answers.empty()) {
        Report(std::to_string(m_answers.size()) + " scripted answer(s) left unused");
    }
    g_current = m_outer;
    // A reporter has been told of each problem as it arose. Without one, the problems were merely
    // printed, so the program is stopped here to keep them from passing unnoticed.
    if (m_reporter == nullptr && !m_problems.empty()) {
        std::fprintf(stderr, "prompt script problems:\n%s", Problems().c_str());
        std::abort();
    }
}

PromptScript* PromptScript::Current() {
    return g_current;
}

void PromptScript::SetDefaultFailureReporter(FailureReporter reporter) {
    g_defaultReporter = reporter;
}

// The answer is not checked here, as the box it will meet is not known yet; OnMessageBox does
// that. Returning the script allows calls to be chained.
PromptScript& PromptScript::Answer(int result) {
    Queued q;
    q.answer = result;
    m_answers.push_back(q);
    return *this;
}

PromptScript& PromptScript::AnswerFile(std::string path, int filterIndex) {
    Queued q;
    q.file = true;
    q.fileOk = true;
    q.path = std::move(path);
    // Zero or less stands for the filter number of the request that takes this answer.
    q.filterIndex = filterIndex;
    m_answers.push_back(std::move(q));
    return *this;
}

PromptScript& PromptScript::CancelFile() {
    Queued q;
    // Marked as a file answer without setting fileOk, which OnFileDialog passes on as a cancelled
    // dialog.
    q.file = true;
    m_answers.push_back(q);
    return *this;
}

void PromptScript::Report(const std::string& problem) {
    // Kept even when a reporter gets it, so that Problems() can list everything and the destructor
    // can tell whether anything went wrong.
    m_problems.push_back(problem);
    if (m_reporter != nullptr) {
        m_reporter(problem);
    } else {
        std::fprintf(stderr, "prompt script: %s\n", problem.c_str());
    }
}

std::string PromptScript::Problems() const {
    std::string all;
    for (const auto& p : m_problems) all += p + "\n";
    return all;
}

// Forgets what was shown, but not the queued answers, the problems or the count of unanswered
// prompts.
void PromptScript::ClearRecords() {
    m_boxes.clear();
    m_files.clear();
    m_beeps.clear();
}

int PromptScript::OnMessageBox(const MessageBoxRequest& request) {
    BoxRecord record;
    record.request = request;
    // A queued file answer stays in the queue when a box comes instead, so the dialog it was meant
    // for can still take it. The box gets its cancel answer.
    if (m_answers.empty() || m_answers.front().file) {
        record.answered = false;
        record.answer = CancelAnswer(request.buttons);
        ++m_unanswered;
        Report("unexpected " + Describe(request) +
               (m_answers.empty() ? " (no answer queued)" : " (a file dialog was expected)"));
    } else {
        // This answer is used up even if the box has no such button: IDCANCEL for a Yes/No box is
        // reported, and the caller gets IDNO.
        const int answer = m_answers.front().answer;
        m_answers.pop_front();
        if (IsAnswerOf(request.buttons, answer)) {
            record.answer = answer;
        } else {
            record.answered = false;
            record.answer = CancelAnswer(request.buttons);
            ++m_unanswered;
            Report("answer " + std::to_string(answer) + " is no button of the " +
                   Describe(request));
        }
    }
    // Boxes are recorded in the order shown, whether or not the script had a fitting answer.
    m_boxes.push_back(record);
    return record.answer;
}

FileDialogResult PromptScript::OnFileDialog(const FileDialogRequest& request) {
    FileRecord record;
    record.request = request;
    // Mirrors OnMessageBox: an answer meant for a message box stays queued, and the dialog returns
    // its result without a path.
    if (m_answers.empty() || !m_answers.front().file) {
        record.answered = false;
        ++m_unanswered;
        Report("unexpected " + Describe(request) +
               (m_answers.empty() ? " (no answer queued)" : " (a message box was expected)"));
    } else {
        // Taken out of the queue before pop_front() destroys the entry.
        const Queued q = std::move(m_answers.front());
        m_answers.pop_front();
        record.result.ok = q.fileOk;
        if (q.fileOk) {
            record.result.path = q.path;
            record.result.filterIndex = q.filterIndex > 0 ? q.filterIndex : request.filterIndex;
        }
    }
    if (record.result.ok) {
        // Completed here as well as in ShowFileDialog, so that the record holds the very path the
        // caller receives.
        record.result.path = WithDefaultExtension(record.result.path, request.defaultExtension);
    }
    m_files.push_back(record);
    return record.result;
}

}  // namespace pf
