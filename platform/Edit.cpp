/*
 * Puts Win32-style edit controls on top of Qt's line and plain-text widgets. An Edit method sends
 * a message; EditHost::DefProc decodes it and calls virtual functions that SingleEditWidget and
 * MultiEditWidget answer, with positions counted the Win32 way, where a line break takes two
 * characters. Text going in from the user is cut down to what the code page can store, by a
 * validator in the single-line field and by overridden Qt input handlers in the multi-line one.
 * The m_setting flag separates changes made by the program from the user's. NewEditWidget must
 * store the style before Configure, which reads it.
 */
#include "platform/Edit.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QValidator>
#include <functional>

#include "platform/Controls_qt.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"
#include "platform/Text.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// Both kinds of field start with this limit until em::kLimitText sets another.
constexpr int kDefaultLimit = 30000;

constexpr int kRefusedCharacters = 61717;  // "The map cannot keep these characters..."

// Built on first use; ShowRefusedCharacters adds to it even when no tooltip can be shown, and the
// functions in namespace test read and empty it.
std::vector<std::string>& Notices() {
    static std::vector<std::string> notices;
    return notices;
}

// Only what the map can store goes into a field: the composed form of the
// text, without the characters the code page lacks; upper or lower case and
// digits only, as the style asks. The text is mended rather than refused as
// a whole, so a paste keeps its storable part.
class FieldValidator : public QValidator {
public:
    // The callback may be empty, in which case characters are dropped without a notice.
    FieldValidator(uint32_t style, std::function<void(const QString&)> refused, QObject* parent)
        : QValidator(parent), m_style(style), m_refused(std::move(refused)) {}
    // Qt passes the text by reference and takes over what is written back, so the mending happens
    // in place and the result is still Acceptable.
    State validate(QString& input, int& pos) const override {
        QString refused;
        const QString storable = StorableText(input, &refused);
        if (storable != input) {
            // The caret moves to the mended length of the text left of it: with "a", an unstorable
            // character and "b", a caret at 2 goes to 1. The clamp below keeps it inside the
            // mended text.
            pos = static_cast<int>(StorableText(input.left(pos)).size());
            if (pos > storable.size()) pos = static_cast<int>(storable.size());
            input = storable;
        }
        if (m_style & es::kUpperCase) input = input.toUpper();
        if (m_style & es::kLowerCase) input = input.toLower();
        // Case changes may reach letters the code page lacks (the small
        // letter of a capital it has): those go too.
        if (m_style & (es::kUpperCase | es::kLowerCase)) input = StorableText(input, &refused);
        if (!refused.isEmpty() && m_refused) m_refused(refused);
        // Digits are the one rule that refuses the whole edit, since Invalid makes the line edit
        // take the change back: "12" passes, "-12" and "1.5" do not. Empty text passes too, so the
        // field can be cleared.
        if (m_style & es::kNumber) {
            for (QChar c : input)
                if (!c.isDigit()) return Invalid;
        }
        return Acceptable;
    }

private:
    uint32_t m_style;
    std::function<void(const QString&)> m_refused;
};

// What both kinds of field answer alike.
template <class Base>
class EditHost : public Hosted<Base> {
public:
    // Members of the base are reached through this-> because the base class depends on the
    // template parameter and plain names would not be looked up there.
    explicit EditHost(QWidget* parent) : Hosted<Base>(parent) {
        this->setFocusPolicy(Qt::StrongFocus);
    }

    // Lengths and positions in these functions are in the message's units, which the multi-line
    // widget converts from Qt's. The defaults further down describe a field of a single line.
    virtual int Length() const = 0;
    virtual void GetSelection(int& start, int& end) const = 0;
    virtual void SetSelection(int start, int end) = 0;
    virtual void Replace(const std::string& text) = 0;
    virtual void SetLimit(int limit) = 0;
    virtual int Limit() const = 0;
    virtual bool Modified() const { return m_modified; }
    virtual int LineCount() const { return 1; }
    virtual int LineStart(int) const { return 0; }
    virtual int LineLen(int) const { return Length(); }
    virtual int LineOf(int) const { return 0; }
    virtual int CaretLine() const { return 0; }
    // The character nearest a point of the widget.
    virtual int CharAt(QPoint point) const = 0;

    // Runs on Qt's textChanged signal. The parent hears of program changes as well, first kUpdate
    // and then kChange; only the modified flag tells the two apart.
    void TextChanged() {
        if (!m_setting) m_modified = true;
        this->NotifyParent(en::kUpdate);
        this->NotifyParent(en::kChange);
    }

    // The messages both widgets share are answered here; the rest go to the widget's EditDefProc
    // and from there to HostBase::DefProc.
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kGetDlgCode: {
                // A multi-line field wants every key but these, as the
                // system's does: Tab goes to the next control (Ctrl+Tab types
                // a tab), Return to the default button unless the field
                // wants it (Ctrl+Return starts a new line), Escape to Cancel.
                unsigned code = dlgc::kWantChars | dlgc::kHasSetSel | dlgc::kWantArrows;
                if (this->m_style & es::kMultiLine) {
                    // A negative key state means the key is down. Plain Tab clears want, so the
                    // answer lacks kWantAllKeys and the key is left to the dialog; with Ctrl held
                    // the field claims it. Any key not named below is claimed.
                    const bool ctrl = GetKeyState(vk::kControl) < 0;
                    bool want = true;
                    if (wParam == vk::kTab) want = ctrl;
                    if (wParam == vk::kReturn) want = ctrl || (this->m_style & es::kWantReturn);
                    if (wParam == vk::kEscape) want = false;
                    if (want) code |= dlgc::kWantAllKeys;
                }
                return code;
            }
            case wm::kSetFocus:
            case wm::kKillFocus:
                // The default handling comes first, so the parent's handler runs after the field
                // has dealt with the focus change itself.
                HostBase::DefProc(message, wParam, lParam);
                this->NotifyParent(message == wm::kSetFocus ? en::kSetFocus : en::kKillFocus);
                return 0;
            case em::kGetSel: {
                int s = 0, e = 0;
                GetSelection(s, e);
                // Either pointer may be null; the same two positions also come back packed in the
                // result.
                if (wParam != 0) *reinterpret_cast<int*>(wParam) = s;
                if (lParam != 0) *reinterpret_cast<int*>(lParam) = e;
                return static_cast<LResult>(
                    MakeWParam(static_cast<unsigned>(s), static_cast<unsigned>(e)));
            }
            case em::kSetSel: {
                // Going through intptr_t keeps the sign: a start of -1 arrives as a very large
                // unsigned value and must become -1 again.
                int s = static_cast<int>(static_cast<intptr_t>(wParam));
                int e = static_cast<int>(lParam);
                const int n = Length();
                // A negative start drops the selection and leaves the caret at its end: with 2 to
                // 4 selected, the caret goes to 4.
                if (s < 0) {
                    int cs = 0, ce = 0;
                    GetSelection(cs, ce);
                    SetSelection(ce, ce);
                    return 0;
                }
                // With five characters, 0 and -1 select all five, while 7 and 9 both become 5 and
                // put the caret at the end.
                if (e < 0 || e > n) e = n;
                if (s > n) s = n;
                SetSelection(s, e);
                return 0;
            }
            case em::kReplaceSel:
                // A null text counts as an empty one, which deletes the selection.
                Replace(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
                return 0;
            case em::kLimitText:
                // Zero asks for no limit and is turned into a value one below the largest int, so
                // that comparisons against the limit need no special case.
                SetLimit(wParam == 0 ? 0x7FFFFFFE : static_cast<int>(wParam));
                return 0;
            case em::kGetLimitText:
                return Limit();
            case em::kSetReadOnly:
                // The Qt property and the style bit are changed together, so code that reads
                // m_style later sees the same state as the widget.
                SetReadOnly(wParam != 0);
                if (wParam != 0)
                    this->m_style |= es::kReadOnly;
                else
                    this->m_style &= ~es::kReadOnly;
                return 1;
            case em::kGetModify:
                return Modified() ? 1 : 0;
            case em::kSetModify:
                m_modified = wParam != 0;
                return 0;
            case em::kGetLineCount:
                return LineCount();
            case em::kLineIndex: {
                // A negative line means the one with the caret; a line past the last gives -1.
                int line = static_cast<int>(static_cast<intptr_t>(wParam));
                if (line < 0) line = CaretLine();
                if (line >= LineCount()) return -1;
                return LineStart(line);
            }
            case em::kLineLength: {
                // The parameter is a character position, not a line number: the length returned is
                // that of the line holding the position. A negative value stands for the start of
                // the selection.
                int at = static_cast<int>(static_cast<intptr_t>(wParam));
                if (at < 0) {
                    int s = 0, e = 0;
                    GetSelection(s, e);
                    at = s;
                }
                return LineLen(LineOf(at));
            }
            case em::kCharFromPos:
                return CharAt(QPoint(XOfLParam(lParam), YOfLParam(lParam)));
            case em::kLineFromChar: {
                int at = static_cast<int>(static_cast<intptr_t>(wParam));
                if (at < 0) return CaretLine();
                return LineOf(at);
            }
            default:
                return EditDefProc(message, wParam, lParam);
        }
    }

    virtual void SetReadOnly(bool on) = 0;
    virtual LResult EditDefProc(unsigned message, WParam wParam, LParam lParam) {
        return HostBase::DefProc(message, wParam, lParam);
    }
    // The caret's place in the widget: where the menu key opens the menu.
    virtual QPoint CaretPoint() const = 0;

    // A right-button release of the widget or its viewport: the window's
    // handlers hear it first; only where they leave it to the field does the
    // field's own edit menu open, as the system's edit control does it.
    bool RightButtonReleased(QMouseEvent* e, QWidget* source) {
        // A window handler may delete this widget while it handles the event, and the guard turns
        // null when that happens; no member may be touched after that. The result is true either
        // way, so Qt does nothing more with the release.
        QPointer<QWidget> guard(this);
        const bool used = this->HandleQtEvent(e, source);
        if (!guard) return true;
        if (!used) ShowEditMenu(e->globalPosition().toPoint());
        return true;
    }

    // Qt's own context-menu event: from the mouse it is the release above
    // that decides; from the keyboard (the menu key, Shift+F10) the window
    // hears a right click at the caret.
    void KeyboardMenu(QPoint global) {
        // Plays a right click to the window as a press and a release at the caret. The depth
        // counter is not lowered after the widget was deleted, because it went with the widget.
        QPointer<QWidget> guard(this);
        const QPoint at = CaretPoint();
        const LParam where = MakePointLParam(at.x(), at.y());
        ++this->m_qtDepth;
        this->m_passToQt = false;
        this->Send(wm::kRButtonDown, mk::kRButton, where);
        if (!guard) return;
        // Cleared again so that the test at the end reflects the release alone and not what
        // happened to the press.
        this->m_passToQt = false;
        this->Send(wm::kRButtonUp, 0, where);
        if (!guard) return;
        --this->m_qtDepth;
        if (this->m_passToQt) ShowEditMenu(global);
    }

    void ShowEditMenu(QPoint global) {
        // No user can answer a menu where there is no screen.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
        // Qt hands the standard menu over to the caller, so the unique_ptr deletes it after exec
        // returns, which is when the menu has closed.
        std::unique_ptr<QMenu> menu(this->createStandardContextMenu());
        if (menu != nullptr) menu->exec(global);
    }

protected:
    bool event(QEvent* e) override {
        // A message the program plays to Qt is not the user's click.
        if (PlayingToQt()) return Hosted<Base>::event(e);
        switch (e->type()) {
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
                    return RightButtonReleased(static_cast<QMouseEvent*>(e), nullptr);
                break;
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(e);
                // Caught here, before Qt hands the key to keyPressEvent, and answered with true so
                // that it goes no further. The menu's place is the caret in screen coordinates.
                if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
                    KeyboardMenu(this->mapToGlobal(CaretPoint()));
                    return true;
                }
                break;
            }
            default:
                break;
        }
        return Hosted<Base>::event(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        // Accepted for every reason, so the event does not travel on to the parent widget. One
        // that comes from the mouse does nothing more here, or the menu could open a second time
        // after the release.
        e->accept();
        if (e->reason() == QContextMenuEvent::Keyboard) KeyboardMenu(e->globalPos());
    }

    bool m_modified = false;
    // True while SetText or Replace is at work. Qt's signals arrive within that call, so
    // TextChanged, the scroll notifications and the refusal notice can test it to leave out
    // changes that are not the user's.
    bool m_setting = false;
};

class SingleEditWidget : public EditHost<QLineEdit> {
public:
    explicit SingleEditWidget(QWidget* parent) : EditHost(parent) {
        setMaxLength(kDefaultLimit);
        setFrame(true);
        connect(this, &QLineEdit::textChanged, this, [this]() { TextChanged(); });
    }
    void Configure() {
        // The validator has the widget as its parent and is deleted with it, which also keeps the
        // captured this valid for as long as the callback can run.
        setValidator(new FieldValidator(
            m_style,
            [this](const QString& refused) {
                if (!m_setting) ShowRefusedCharacters(*this, refused);
            },
            this));
        if (m_style & es::kPassword) setEchoMode(QLineEdit::Password);
        if (m_style & es::kReadOnly) setReadOnly(true);
        // The two lowest style bits form one alignment value, so they are compared as a whole and
        // not tested as separate flags.
        if ((m_style & 0x3) == es::kCenter) setAlignment(Qt::AlignHCenter);
        if ((m_style & 0x3) == es::kRight) setAlignment(Qt::AlignRight);
        if (!(m_style & ws::kBorder)) setFrame(false);
    }
    std::string GetText() const override { return FromQString(text()); }
    void SetText(const std::string& t) override {
        QString q = ToQStringRaw(t);
        // A single-line field holds no line breaks; the first line stands.
        for (int i = 0; i < q.size(); ++i) {
            if (q.at(i) == QChar('\r') || q.at(i) == QChar('\n')) {
                q.truncate(i);
                break;
            }
        }
        // The program may set a text longer than the user may type.
        const int limit = Limit();
        setMaxLength(std::max(limit, static_cast<int>(q.size())));
        m_limit = limit;
        // Set around setText so that the change signal does not mark the field as modified and
        // dropped characters bring up no notice.
        m_setting = true;
        setText(q);
        m_modified = false;
        m_setting = false;
    }
    int Length() const override { return static_cast<int>(text().size()); }
    void GetSelection(int& s, int& e) const override {
        // Without a selection selectionStart() gives -1, so the caret serves as both ends.
        if (hasSelectedText()) {
            s = selectionStart();
            e = s + static_cast<int>(selectedText().size());
        } else {
            s = e = cursorPosition();
        }
    }
    void SetSelection(int s, int e) override {
        if (s == e) {
            deselect();
            setCursorPosition(s);
        } else {
            // The end may lie before the start: 4 and 2 give a length of -2, which Qt accepts, and
            // the caret ends up at 2.
            setSelection(s, e - s);
        }
    }
    void Replace(const std::string& t) override {
        m_setting = true;
        // insert() replaces the selection and runs the validator over the result, so program text
        // is mended like typed text, but without a notice.
        insert(ToQStringRaw(t));
        m_setting = false;
    }
    void SetLimit(int limit) override {
        m_limit = limit;
        // Text already longer than the new limit is kept, because setMaxLength with the bare limit
        // would cut it off.
        setMaxLength(std::max(limit, static_cast<int>(text().size())));
    }
    int Limit() const override { return m_limit; }
    int CharAt(QPoint point) const override {
        // cursorPositionAt is not a const member in Qt although it only looks up a position, hence
        // the cast.
        return const_cast<SingleEditWidget*>(this)->cursorPositionAt(point);
    }
    bool Modified() const override { return m_modified || isModified(); }
    void SetReadOnly(bool on) override { setReadOnly(on); }
    QPoint CaretPoint() const override { return cursorRect().center(); }
    LResult EditDefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kCut:
                cut();
                return 0;
            case wm::kCopy:
                copy();
                return 0;
            case wm::kPaste:
                paste();
                return 0;
            case wm::kClear:
                del();
                return 0;
            case wm::kUndo:
            case em::kUndo: {
                // Asked before undo(), which may use up the last step; the answer tells whether
                // there was anything to undo.
                const bool can = isUndoAvailable();
                undo();
                return can ? 1 : 0;
            }
            case em::kCanUndo:
                return isUndoAvailable() ? 1 : 0;
            case em::kScrollCaret:
                // A line edit keeps its caret in view by itself, so there is nothing to do.
                return 1;
            default:
                return HostBase::DefProc(message, wParam, lParam);
        }
    }

private:
    // The limit as the program set it; Qt's maxLength may be higher while a longer text set by the
    // program is in the field.
    int m_limit = kDefaultLimit;
};

// Multi-line: Qt keeps "\n" where the field's text has "\r\n", so positions
// are converted at the edge.
class MultiEditWidget : public EditHost<QPlainTextEdit> {
public:
    explicit MultiEditWidget(QWidget* parent) : EditHost(parent) {
        setTabChangesFocus(false);
        // A scrolling text widget gets its mouse events at the viewport and not at the widget
        // itself, so the filter has to sit there.
        viewport()->installEventFilter(&m_viewportFilter);
        connect(this, &QPlainTextEdit::textChanged, this, [this]() { TextChanged(); });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this]() {
            // Scrolling caused by the program's own text changes is not reported to the parent.
            if (!m_setting) NotifyParent(en::kVScroll);
        });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this]() {
            if (!m_setting) NotifyParent(en::kHScroll);
        });
    }
    void Configure() {
        if (m_style & es::kReadOnly) setReadOnly(true);
        if (!(m_style & es::kAutoHScroll) || (m_style & ws::kHScroll))
            setLineWrapMode((m_style & ws::kHScroll) ? NoWrap : WidgetWidth);
        // Qt shows scroll bars when they are needed, so a field whose style has none must switch
        // them off; the text can still scroll with the caret.
        if (!(m_style & ws::kVScroll)) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!(m_style & ws::kHScroll)) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The document's own characters: the plain-text form would turn a
    // no-break space into a space, and the map would store another text.
    QString Plain() const {
        QString raw = document()->toRawText();
        for (QChar& c : raw) {
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QChar('\n');
        }
        return raw;
    }
    std::string GetText() const override {
        const std::string bytes = FromQString(Plain());
        std::string out;
        out.reserve(bytes.size() + 16);
        for (char c : bytes) {
            // "a\nb" leaves as "a\r\nb", the form in which lengths and positions are counted.
            if (c == '\n') out += '\r';
            out += c;
        }
        return out;
    }
    void SetText(const std::string& t) override {
        std::string clean;
        for (size_t i = 0; i < t.size(); ++i) {
            // Only a carriage return directly before a line feed is dropped; one that stands alone
            // is passed on to Qt. The limit is not applied to text the program sets.
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
            clean += t[i];
        }
        m_setting = true;
        setPlainText(ToQStringRaw(clean));
        m_modified = false;
        m_setting = false;
    }
    // In "ab\ncd" the "c" is at 3 for Qt and at 4 for the messages, since the break before it
    // counts twice. Each call copies the text and walks it from the start, so the cost grows with
    // the text.
    int ToWin(int qt) const {
        const QString p = Plain();
        int win = 0;
        for (int i = 0; i < qt && i < p.size(); ++i) win += p.at(i) == QChar('\n') ? 2 : 1;
        return win;
    }
    // The reverse of ToWin: 4 in "ab\ncd" gives 3. A position between the two halves of a break,
    // here 3, also gives 3, the start of the next line; one past the end gives the end.
    int ToQt(int win) const {
        const QString p = Plain();
        int w = 0, i = 0;
        for (; i < p.size() && w < win; ++i) w += p.at(i) == QChar('\n') ? 2 : 1;
        return i;
    }
    int Length() const override { return ToWin(static_cast<int>(Plain().size())); }
    void GetSelection(int& s, int& e) const override {
        const QTextCursor c = textCursor();
        // Qt gives the smaller position as the start whichever way the user dragged, so s is not
        // above e.
        s = ToWin(c.selectionStart());
        e = ToWin(c.selectionEnd());
    }
    void SetSelection(int s, int e) override {
        QTextCursor c = textCursor();
        // The first call places the anchor and the second moves the caret, which therefore ends at
        // e. textCursor() returns a copy, so the selection shows only after setTextCursor.
        c.setPosition(ToQt(s));
        c.setPosition(ToQt(e), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    void Replace(const std::string& t) override {
        std::string clean;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
            clean += t[i];
        }
        m_setting = true;
        // Replaces the selection. The limit is not checked here, so the program may go past what
        // the user may type.
        insertPlainText(ToQStringRaw(clean));
        m_setting = false;
    }
    // Qt's plain-text widget has no length limit of its own: the number takes effect in
    // keyPressEvent and insertFromMimeData, and a longer text already present stays.
    void SetLimit(int limit) override { m_limit = limit; }
    int Limit() const override { return m_limit; }
    void SetReadOnly(bool on) override { setReadOnly(on); }
    // Lines are Qt's text blocks, that is, text between line breaks; a line wrapped on screen
    // still counts as one. An empty text has one line.
    int LineCount() const override { return document()->blockCount(); }
    int LineStart(int line) const override {
        return ToWin(document()->findBlockByNumber(line).position());
    }
    int LineLen(int line) const override {
        // A block's text does not include its break, so no conversion is needed.
        return static_cast<int>(document()->findBlockByNumber(line).text().size());
    }
    int LineOf(int win) const override { return document()->findBlock(ToQt(win)).blockNumber(); }
    int CaretLine() const override { return textCursor().blockNumber(); }
    // cursorRect is given in viewport coordinates, while callers expect a point of the whole
    // widget; CharAt converts the other way.
    QPoint CaretPoint() const override { return viewport()->mapTo(this, cursorRect().center()); }
    int CharAt(QPoint point) const override {
        return ToWin(cursorForPosition(point - viewport()->pos()).position());
    }
    LResult EditDefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kCut:
                cut();
                return 0;
            case wm::kCopy:
                copy();
                return 0;
            case wm::kPaste:
                paste();
                return 0;
            case wm::kClear:
                // The cursor is a copy, but removing through it changes the shared document, so it
                // need not be set back.
                textCursor().removeSelectedText();
                return 0;
            case wm::kUndo:
            case em::kUndo: {
                const bool can = document()->isUndoAvailable();
                undo();
                return can ? 1 : 0;
            }
            case em::kCanUndo:
                return document()->isUndoAvailable() ? 1 : 0;
            case em::kScrollCaret:
                ensureCursorVisible();
                return 1;
            default:
                return HostBase::DefProc(message, wParam, lParam);
        }
    }

protected:
    // The limit counts a line break as two characters; typing past it is
    // refused and reported.
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Ctrl+Tab types a tab and Ctrl+Return starts a line, where Tab and
        // Return would leave the field.
        const bool ctrlOnly = e->modifiers() == Qt::ControlModifier;
        if (ctrlOnly && (e->key() == Qt::Key_Tab || enter)) {
            const QString typed = enter ? QStringLiteral("\n") : QStringLiteral("\t");
            // The key is played again without the modifier, so it passes the limit check below
            // like any other key and does not enter this branch a second time.
            QKeyEvent plain(QEvent::KeyPress, enter ? Qt::Key_Return : Qt::Key_Tab, Qt::NoModifier,
                            typed);
            keyPressEvent(&plain);
            return;
        }
        const QString t = e->text();
        if (!isReadOnly() && (enter || (!t.isEmpty() && t.at(0).isPrint()))) {
            int s = 0, en = 0;
            GetSelection(s, en);
            // With a limit of 10 and a length of 9 a letter still fits, but Return makes 11 and is
            // refused. Selected text is taken off first, since the key replaces it. Backspace and
            // the like have no printable text and skip the check.
            const int add = enter ? 2 : static_cast<int>(t.size());
            if (Length() - (en - s) + add > m_limit) {
                NotifyParent(en::kMaxText);
                return;
            }
        }
        // Text that can be stored as it is goes to Qt's own handler; the rest needs the letter
        // before the caret and is handled by InsertTyped.
        if (!isReadOnly() && !enter && !t.isEmpty() && StorableText(t) != t) {
            InsertTyped(t);
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override {
        // Qt comes here for pasted and for dropped text alike; data without text is ignored.
        if (source == nullptr || !source->hasText()) return;
        int s = 0, en = 0;
        GetSelection(s, en);
        QString t = source->text();
        t.remove(QChar('\r'));
        QString refused;
        t = StorableText(t, &refused);
        if (!refused.isEmpty()) ShowRefusedCharacters(*this, refused);
        // May be negative when the program has set a text beyond the limit; the first character
        // then already fails the test in the loop.
        int room = m_limit - (Length() - (en - s));
        QString cut;
        for (QChar c : t) {
            // With room for 3, "a\nbc" keeps "a" and the break, which together use up all 3, and
            // "b" ends the loop. The parent is told that text was cut off.
            const int need = c == QChar('\n') ? 2 : 1;
            if (room < need) break;
            room -= need;
            cut += c;
        }
        if (cut.size() < t.size()) NotifyParent(en::kMaxText);
        insertPlainText(cut);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        QString refused;
        const QString keep = StorableText(e->commitString(), &refused);
        if (keep == e->commitString()) {
            QPlainTextEdit::inputMethodEvent(e);
            return;
        }
        // The committed text is replaced in a new event that carries over the preedit text, the
        // attributes and the replaced range, so a composition in progress is not disturbed.
        QInputMethodEvent mended(e->preeditString(), e->attributes());
        mended.setCommitString(keep, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&mended);
        if (!refused.isEmpty()) ShowRefusedCharacters(*this, refused);
    }

private:
    // A typed text the map cannot store as it is: a combining mark joins the
    // letter before the caret when the code page has the pair as one letter
    // ("e" and the acute accent make the one letter), and what is still left
    // over stays out of the field.
    void InsertTyped(const QString& typed) {
        QTextCursor c = textCursor();
        QString prev;
        if (!c.hasSelection() && c.position() > 0) {
            const QChar before = document()->characterAt(c.position() - 1);
            // A letter the code page lacks must not become prev: StorableText would drop it, and
            // the branch below would then replace it in the field.
            if (UnicodeToCp1252(before.unicode()) >= 0) prev = QString(before);
        }
        QString refused;
        const QString keep = StorableText(prev + typed, &refused);
        // When the letter before the caret survives unchanged, only what follows it is inserted,
        // possibly nothing. When "e" and a typed acute accent come back as one letter, the result
        // does not start with "e", so the old letter is selected and replaced.
        if (!prev.isEmpty() && keep.startsWith(prev)) {
            c.insertText(keep.mid(prev.size()));
        } else {
            if (!prev.isEmpty()) c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
            c.insertText(keep);
        }
        setTextCursor(c);
        if (!refused.isEmpty()) ShowRefusedCharacters(*this, refused);
    }

private:
    // The right button over the text arrives at the viewport: it is the
    // window's as on the field itself.
    class ViewportFilter : public QObject {
    public:
        explicit ViewportFilter(MultiEditWidget* owner) : m_owner(owner) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // Returning false lets Qt handle the event as usual; that is so for events the program
            // plays itself and for buttons other than the right one.
            if (PlayingToQt()) return false;
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonDblClick:
                    if (static_cast<QMouseEvent*>(e)->button() != Qt::RightButton) return false;
                    return m_owner->HandleQtEvent(e, m_owner->viewport());
                case QEvent::MouseButtonRelease:
                    if (static_cast<QMouseEvent*>(e)->button() != Qt::RightButton) return false;
                    return m_owner->RightButtonReleased(static_cast<QMouseEvent*>(e),
                                                        m_owner->viewport());
                default:
                    return false;
            }
        }

    private:
        MultiEditWidget* m_owner;
    };

    int m_limit = kDefaultLimit;
    // A member of the widget, so it is destroyed with it; Qt drops a destroyed filter object by
    // itself.
    ViewportFilter m_viewportFilter{this};
};

}  // namespace

void ShowRefusedCharacters(HostBase& field, const QString& refused) {
    // Beside the field rather than in a box: the user goes on typing, and a
    // box on every key would stand in the way. While the notice shows, what
    // the same field refuses next is added to it, so a word typed letter by
    // letter is named whole.
    static QPointer<QWidget> shownFor;
    static QString shown;
    static QElapsedTimer since;
    constexpr int kShowMs = 8000;
    QWidget* w = field.Widget();
    // The guarded pointer turns null when its widget is deleted, so a new field at the same
    // address is not taken for the old one. On the first call the timer is not valid yet.
    const bool same = w != nullptr && shownFor == w && since.isValid() && since.elapsed() < kShowMs;
    if (!same) shown.clear();
    for (qsizetype i = 0; i < refused.size(); ++i) {
        // A character outside the basic plane takes two UTF-16 units, which must be compared and
        // added together; the step at the end of the loop skips the second one.
        const qsizetype units = refused[i].isHighSurrogate() && i + 1 < refused.size() ? 2 : 1;
        const QString one = refused.mid(i, units);
        if (!shown.contains(one)) shown += one;
        i += units - 1;
    }
    shownFor = w;
    // Every refusal starts the time anew: characters refused at 0, 6 and 12 seconds are all named
    // together, since each gap is below 8 seconds.
    since.start();
    QString message = ToQString(LoadString(kRefusedCharacters));
    message.replace(QStringLiteral("%1"), DescribeCharacters(shown));
    // Recorded even when the field is hidden and no tooltip appears.
    Notices().push_back(message.toStdString());
    if (w != nullptr && w->isVisible())
        QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), message, w, QRect(), kShowMs);
}

QValidator* NewFieldValidator(uint32_t style, std::function<void(const QString&)> refused,
                              QObject* parent) {
    // The parent owns the validator; with a null parent the caller has to delete it.
    return new FieldValidator(style, std::move(refused), parent);
}

namespace test {
const std::vector<std::string>& RefusedCharacterNotices() {
    return Notices();
}
void ClearRefusedCharacterNotices() {
    // Empties the record only. What ShowRefusedCharacters collected for the current field stays,
    // so a refusal soon after still names the earlier characters.
    Notices().clear();
}
}  // namespace test

HostBase* NewEditWidget(uint32_t style, QWidget* parent) {
    // The style decides the widget class once and for all: changing the multi-line bit later does
    // not turn one kind into the other.
    if (style & es::kMultiLine) {
        auto* w = new MultiEditWidget(parent);
        w->m_style = style;
        w->Configure();
        return w;
    }
    auto* w = new SingleEditWidget(parent);
    w->m_style = style;
    w->Configure();
    return w;
}

bool Edit::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("Edit", this, style, rect, parent, id);
}

void Edit::SetLimitText(int maxChars) {
    // Zero lifts the limit, and GetLimitText then answers the large number put in its place.
    SendMessage(em::kLimitText, static_cast<WParam>(maxChars));
}
int Edit::GetLimitText() {
    return static_cast<int>(SendMessage(em::kGetLimitText));
}
void Edit::SetSel(int start, int end, bool noScroll) {
    // The cast through intptr_t keeps a negative start recognisable; SetSel(0, -1) selects
    // everything.
    SendMessage(em::kSetSel, static_cast<WParam>(static_cast<intptr_t>(start)), end);
    if (!noScroll) ScrollCaret();
}
void Edit::GetSel(int& start, int& end) {
    // Passes the addresses of the caller's variables, which the handler fills before SendMessage
    // returns.
    SendMessage(em::kGetSel, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
}
void Edit::ReplaceSel(std::string_view text, bool canUndo) {
    // The handler reads a zero-terminated string, which a string_view does not promise; the copy
    // provides one and lives until the message is handled. Text after an embedded zero is not
    // inserted.
    const std::string copy(text);
    SendMessage(em::kReplaceSel, canUndo ? 1 : 0, reinterpret_cast<LParam>(copy.c_str()));
}
void Edit::SetReadOnly(bool readOnly) {
    SendMessage(em::kSetReadOnly, readOnly ? 1 : 0);
}
bool Edit::GetModify() {
    return SendMessage(em::kGetModify) != 0;
}
void Edit::SetModify(bool modified) {
    SendMessage(em::kSetModify, modified ? 1 : 0);
}
bool Edit::CanUndo() {
    return SendMessage(em::kCanUndo) != 0;
}
bool Edit::Undo() {
    // True when there was a step to undo, not a report of what changed.
    return SendMessage(em::kUndo) != 0;
}
void Edit::Cut() {
    SendMessage(wm::kCut);
}
void Edit::Copy() {
    SendMessage(wm::kCopy);
}
void Edit::Paste() {
    SendMessage(wm::kPaste);
}
void Edit::Clear() {
    SendMessage(wm::kClear);
}
int Edit::GetLineCount() {
    return static_cast<int>(SendMessage(em::kGetLineCount));
}
int Edit::LineIndex(int line) {
    // Pass -1 for the start of the caret's line; the answer is -1 when there is no such line.
    return static_cast<int>(
        SendMessage(em::kLineIndex, static_cast<WParam>(static_cast<intptr_t>(line))));
}
int Edit::LineLength(int charIndex) {
    // Takes any character position within the line, so the length of line n is
    // LineLength(LineIndex(n)).
    return static_cast<int>(
        SendMessage(em::kLineLength, static_cast<WParam>(static_cast<intptr_t>(charIndex))));
}
int Edit::LineFromChar(int charIndex) {
    // A negative index asks for the caret's line.
    return static_cast<int>(
        SendMessage(em::kLineFromChar, static_cast<WParam>(static_cast<intptr_t>(charIndex))));
}
void Edit::ScrollCaret() {
    SendMessage(em::kScrollCaret);
}
int Edit::CharFromPos(Point client) {
    // The point travels packed in lParam and is relative to the field; the answer counts a line
    // break as two characters, so it can go straight into SetSel.
    return static_cast<int>(SendMessage(em::kCharFromPos, 0, MakePointLParam(client.x, client.y)));
}

}  // namespace pf
