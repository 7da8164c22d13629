/*
 * Builds dialogs from templates, runs them modal or modeless, and steers the keyboard among their
 * controls. Build makes the font, the base units, the window and then the controls; DoModal and
 * CreateIndirect call it and send kInitDialog before showing the window, so OnInitDialog can load
 * the controls unseen. DialogManagerKey handles keys using the creation order gathered by
 * CollectControls, which Tab, mnemonics and id searches share. OK and Cancel travel as kCommand to
 * OnCommand, and OnOK saves through UpdateData before EndDialog. A modal EndDialog only hides the
 * window and stops the loop; DoModal destroys it afterwards.
 */
#include "platform/Dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <cctype>
#include <map>

#include "platform/Controls_qt.h"
#include "platform/DDX.h"
#include "platform/Font.h"
#include "platform/Gdi_qt.h"
#include "platform/Help.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// The map is created on first use, so a class can be registered during static initialization of
// another source file. Keys are lower case: both the registration and the lookup in Build go
// through Lower.
std::map<std::string, ControlClassFactory>& ControlClasses() {
    static std::map<std::string, ControlClassFactory> classes;
    return classes;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

class DialogWidget : public Hosted<QWidget> {
public:
    explicit DialogWidget(QWidget* parent) : Hosted<QWidget>(parent) {
        setAutoFillBackground(true);
        setFocusPolicy(Qt::NoFocus);
    }
    // This answer makes CollectControls go into the widget and list its controls instead of
    // listing the widget itself.
    bool IsDialog() const override { return true; }
};

LogFont DialogLogFont(std::string_view face, int pointSize, int weight, bool italic) {
    LogFont lf;
    // A negative height asks for the character height without internal leading. For 8 points it is
    // 8 * 96 / 72 = 10.67, rounded to -11; a size of zero or less also counts as 8.
    lf.height = -MulDiv(pointSize > 0 ? pointSize : 8, 96, 72);
    lf.weight = weight > 0 ? weight : 400;
    lf.italic = italic ? 1 : 0;
    lf.SetFace(face.empty() ? std::string("MS Sans Serif") : std::string(face));
    return lf;
}

DialogBaseUnits UnitsOfQFont(const QFont& font) {
    QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits u;
    // Dividing the width of 52 letters by 26 gives twice the average, so adding 1 and halving
    // rounds to the nearest pixel: a width of 338 gives 13, then 14 / 2 = 7. The lower bound of 1
    // keeps a font without measures from collapsing every coordinate to zero.
    u.x = std::max(1, (width / 26 + 1) / 2);
    u.y = std::max(1, fm.height());
    return u;
}

// Every control of a dialog in creation order, the controls of child dialogs
// (property pages) at the place of the child dialog.
void CollectControls(QWidget* parent, std::vector<HostBase*>& out) {
    for (QObject* c : parent->children()) {
        HostBase* h = OwnHostOf(c);
        if (h == nullptr || h->m_destroying) continue;
        if (h->IsDialog()) {
            // A hidden child dialog is left out with all its controls, so Tab, mnemonics and id
            // searches reach only pages that are not hidden. isHidden looks at the child's own
            // state, so this works before the outer dialog has been shown.
            if (!h->Widget()->isHidden()) CollectControls(h->Widget(), out);
            continue;
        }
        out.push_back(h);
    }
}

unsigned DlgCode(HostBase* h, unsigned key = 0) {
    return static_cast<unsigned>(h->Send(wm::kGetDlgCode, key, 0));
}

// Qt counts a widget as visible only when its ancestors are shown too, so before the dialog is
// shown no control is usable.
bool Usable(HostBase* h) {
    return h->Widget()->isVisible() && h->Widget()->isEnabled();
}

void FocusControl(HostBase* h) {
    // The window is activated first because Qt gives a widget the real focus only in the active
    // window.
    ActivateTopLevel(h->Widget());
    h->Widget()->setFocus(Qt::TabFocusReason);
    // From 0 to -1 selects the whole text, so typing replaces it.
    if (DlgCode(h) & dlgc::kHasSetSel) h->Send(em::kSetSel, 0, -1);
}

HostBase* FocusHost(QWidget* top) {
    QWidget* f = QApplication::focusWidget();
    // A focus in some other window counts as none, which makes a search start from the list's
    // edge.
    if (f == nullptr || f->window() != top) return nullptr;
    return HostOf(f);
}

// When several controls share an id, the first in creation order is found.
HostBase* FindControlHost(QWidget* top, int id) {
    std::vector<HostBase*> all;
    CollectControls(top, all);
    for (HostBase* h : all)
        if (h->m_id == id) return h;
    return nullptr;
}

// Into a group of radio buttons the focus goes to the checked one.
HostBase* RadioTarget(HostBase* h) {
    if (!(DlgCode(h) & dlgc::kRadioButton)) return h;
    for (HostBase* g : DialogGroupOf(*h)) {
        if ((DlgCode(g) & dlgc::kRadioButton) && Usable(g) && g->DefProc(bm::kGetCheck, 0, 0) != 0)
            return g;
    }
    // With no usable checked button in the group, the button that was asked for takes the focus
    // itself.
    return h;
}

HostBase* NextTabStop(QWidget* top, HostBase* from, bool backwards) {
    std::vector<HostBase*> all;
    CollectControls(top, all);
    if (all.empty()) return nullptr;
    const int n = static_cast<int>(all.size());
    // Stays -1 when the start is null or not in the list, so a forward search begins at index 0.
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (all[static_cast<size_t>(i)] == from) at = i;
    // Leaving a radio group by Tab starts from the group's last member.
    for (int k = 1; k <= n; ++k) {
        int i = backwards ? at - k : at + k;
        // Wraps in both directions, since % can give a negative result. With 5 controls, going
        // back from 0 gives -1, then 4; going forward from 4 gives 5, then 0.
        i = ((i % n) + n) % n;
        HostBase* h = all[static_cast<size_t>(i)];
        if (!(h->m_style & ws::kTabStop) || !Usable(h)) continue;
        // The other members of the starting radio group are passed over, so one Tab leaves the
        // whole group. The starting button is exempt: the last step comes back to it, and it is
        // returned if nothing else can take the focus.
        if (from != nullptr && (DlgCode(from) & dlgc::kRadioButton) && h != from) {
            const auto group = DialogGroupOf(*from);
            if (std::find(group.begin(), group.end(), h) != group.end()) continue;
        }
        // A tab stop inside another radio group passes the focus on to that group's checked
        // button.
        return RadioTarget(h);
    }
    return nullptr;
}

HostBase* NextInGroup(HostBase* from, bool backwards) {
    const auto group = DialogGroupOf(*from);
    const int n = static_cast<int>(group.size());
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (group[static_cast<size_t>(i)] == from) at = i;
    // Runs one step short of a full round, so a control that is the only usable one in its group
    // yields null instead of itself.
    for (int k = 1; k < n; ++k) {
        int i = backwards ? at - k : at + k;
        i = ((i % n) + n) % n;
        HostBase* h = group[static_cast<size_t>(i)];
        if (Usable(h) && !(DlgCode(h) & dlgc::kStatic)) return h;
    }
    return nullptr;
}

bool IsPushButton(unsigned code) {
    return (code & (dlgc::kDefPushButton | dlgc::kUndefPushButton)) != 0;
}

// The control whose caption marks `letter`, searching after the focus.
bool Mnemonic(QWidget* top, HostBase* focus, char letter) {
    std::vector<HostBase*> all;
    CollectControls(top, all);
    const int n = static_cast<int>(all.size());
    if (n == 0) return false;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (all[static_cast<size_t>(i)] == focus) at = i;
    // The focused control is tried last. When two controls mark the same letter, pressing it again
    // therefore moves to the other one.
    for (int k = 1; k <= n; ++k) {
        const int i = ((at + k) % n + n) % n;
        HostBase* h = all[static_cast<size_t>(i)];
        if (!h->Widget()->isVisible()) continue;
        const std::string caption = h->GetText();
        if (MnemonicOf(caption) != letter) continue;
        const unsigned code = DlgCode(h);
        // A label only needs to be visible to match, as this branch comes before the test for
        // being enabled. The focus goes to the next usable control that is not a label, wrapping
        // at the end of the list.
        if (code & dlgc::kStatic) {
            // A label hands the focus to the control that follows it.
            for (int j = 1; j < n; ++j) {
                HostBase* next = all[static_cast<size_t>((i + j) % n)];
                if (!Usable(next) || (DlgCode(next) & dlgc::kStatic)) continue;
                FocusControl(RadioTarget(next));
                return true;
            }
            // The letter belongs to a label with nothing to focus, and still counts as handled.
            return true;
        }
        if (!Usable(h)) continue;
        // A push button is clicked without taking the focus, a check box or radio button is
        // focused and then clicked, and other controls are only focused.
        if (IsPushButton(code)) {
            h->Click();
        } else if (code & dlgc::kButton) {
            FocusControl(h);
            h->Click();
        } else {
            FocusControl(h);
        }
        return true;
    }
    return false;
}

}  // namespace

void RegisterControlClass(std::string_view className, ControlClassFactory factory) {
    // Registering a name again, in whatever case, replaces the earlier factory.
    ControlClasses()[Lower(className)] = std::move(factory);
}

DialogBaseUnits DialogBaseUnitsOf(std::string_view face, int pointSize, int weight, bool italic) {
    const LogFont lf = DialogLogFont(face, pointSize, weight, italic);
    Font font(lf);
    // Goes through the same font and measuring steps as Build, so both give equal units for equal
    // font settings.
    return UnitsOfQFont(DeviceFont(*font.Impl(), lf.height));
}

Rect DialogUnitsToPixels(const Rect& du, DialogBaseUnits u) {
    // Horizontal units are quarters of u.x and vertical ones eighths of u.y. With units of 6 by
    // 13, a 50 by 14 button at the origin becomes 75 by 23 pixels, 22.75 being rounded. Edges are
    // converted rather than sizes, so two rectangles that touch in dialog units still touch in
    // pixels.
    return Rect{MulDiv(du.left, u.x, 4), MulDiv(du.top, u.y, 8), MulDiv(du.right, u.x, 4),
                MulDiv(du.bottom, u.y, 8)};
}

// ---------------------------------------------------------------------------
// The dialog manager

bool DialogManagerKey(HostBase& host, QKeyEvent& e) {
    // Returns true when the key is used up and false when the control should still get it. The
    // dialog is looked up from the top-level window, so a key pressed on a property page is
    // handled for the whole sheet.
    QWidget* top = host.Widget()->window();
    HostBase* topHost = OwnHostOf(top);
    auto* dlg = topHost != nullptr ? dynamic_cast<Dialog*>(topHost->Owner()) : nullptr;
    if (dlg == nullptr) return false;
    const bool isControl = !host.IsDialog();
    const unsigned key = VirtualKeyOf(e);
    // The key is passed along so that a control can answer differently for different keys. A key
    // that arrives at the dialog widget itself has no wishes to respect.
    const unsigned code = isControl ? DlgCode(&host, key) : 0;
    const auto mods = e.modifiers();
    const bool alt = (mods & Qt::AltModifier) != 0;
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    HostBase* focus = isControl ? &host : nullptr;

    // F1 is the dialog's help request whichever control has the focus (a
    // control's own help message goes to its dialog).
    if (e.key() == Qt::Key_F1 && !alt && !ctrl && !(mods & Qt::ShiftModifier)) {
        dlg->AskHelp();
        return true;
    }
    // A property sheet's page keys come before any control's: Ctrl+Tab and
    // Ctrl+PgDn go to the next page, with Shift or Ctrl+PgUp the one before.
    if (auto* sheet = dynamic_cast<PropertySheet*>(dlg);
        sheet != nullptr && ctrl && !alt && !sheet->IsWizardMode()) {
        int step = 0;
        if (e.key() == Qt::Key_Tab) step = (mods & Qt::ShiftModifier) ? -1 : 1;
        if (e.key() == Qt::Key_Backtab) step = -1;
        if (e.key() == Qt::Key_PageDown) step = 1;
        if (e.key() == Qt::Key_PageUp) step = -1;
        const int count = sheet->GetPageCount();
        if (step != 0 && count > 0) {
            // Wraps around the ends: with 3 pages, one step back from page 0 gives -1, then 2.
            const int next = ((sheet->GetActiveIndex() + step) % count + count) % count;
            if (sheet->SetActivePage(next)) {
                // The focus stays in view: on the tab strip when it was on
                // the page now hidden.
                QWidget* f = QApplication::focusWidget();
                if (f == nullptr || !f->isVisible()) {
                    if (HostBase* tabs = FindControlHost(top, kIdSheetTabs)) FocusControl(tabs);
                }
            }
            // The key is used up even if the page change was refused, so it never reaches the
            // control as an ordinary Tab or page key.
            return true;
        }
    }
    if (code & dlgc::kWantAllKeys) {
        // Alt+letter still reaches the dialog's mnemonics.
        if (!(alt && key >= 'A' && key <= 'Z')) return false;
    }
    switch (e.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Ctrl+Tab and a control that wants tabs keep the key; otherwise it is used up below
            // even when there is nowhere to go.
            if (ctrl || (code & dlgc::kWantTab)) return false;
            // Qt usually reports Shift+Tab as Key_Backtab, so both forms mean backwards.
            const bool back = e.key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            if (HostBase* next = NextTabStop(top, focus, back)) FocusControl(next);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Ctrl+Enter starts a new line in a multi-line field, even in one
            // whose Enter presses the default button.
            if (ctrl && qobject_cast<QPlainTextEdit*>(host.Widget()) != nullptr) return false;
            // A focused push button wins over the dialog's default button.
            if (IsPushButton(code)) {
                host.Click();
                return true;
            }
            const int defId = dlg->GetDefID();
            HostBase* def = FindControlHost(top, defId);
            // A disabled default button beeps and the dialog stays as it is. If no control has the
            // default id the command is sent anyway, so a dialog without an OK button can still be
            // accepted with Enter.
            if (def != nullptr) {
                if (Usable(def))
                    def->Click();
                else
                    MessageBeep(0);
                return true;
            }
            dlg->SendMessage(wm::kCommand, MakeWParam(static_cast<unsigned>(defId), bn::kClicked),
                             0);
            return true;
        }
        case Qt::Key_Escape: {
            HostBase* cancel = FindControlHost(top, dlgid::kCancel);
            // A disabled Cancel button blocks Escape as well. A dialog with no Cancel button still
            // gets the command, with a null control.
            if (cancel != nullptr && !cancel->Widget()->isEnabled()) return true;
            dlg->SendMessage(
                wm::kCommand, MakeWParam(dlgid::kCancel, bn::kClicked),
                reinterpret_cast<LParam>(cancel != nullptr ? cancel->Owner() : nullptr));
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (focus == nullptr || (code & dlgc::kWantArrows)) return false;
            const bool back = e.key() == Qt::Key_Up || e.key() == Qt::Key_Left;
            HostBase* next = NextInGroup(focus, back);
            // Nowhere to go within the group; the arrow is still used up.
            if (next == nullptr) return true;
            FocusControl(next);
            // In a group of automatic radio buttons the check follows the arrows, while for other
            // controls only the focus moves.
            if (ButtonTypeOf(*next) == static_cast<int>(bs::kAutoRadioButton)) next->Click();
            return true;
        }
        default:
            break;
    }
    if (key >= 'A' && key <= 'Z' && !ctrl) {
        // Without Alt, a letter works as a mnemonic only if the focused control does not take
        // characters, so typing in a text field is not caught.
        if (alt || !(code & dlgc::kWantChars)) {
            if (Mnemonic(top, focus, static_cast<char>(key))) return true;
            // An unmatched Alt+letter stops here, while an unmatched plain letter goes on to the
            // control.
            return alt;
        }
    }
    if (key >= '0' && key <= '9' && alt && !ctrl)
        return Mnemonic(top, focus, static_cast<char>(key));
    return false;
}

// ---------------------------------------------------------------------------
// Dialog

Dialog::Dialog(int templateId, Window* parent) : m_templateId(templateId), m_parent(parent) {}

// Only the template's address is kept, so the caller's template must still exist when DoModal
// reads it.
Dialog::Dialog(const DialogTemplate& dialogTemplate, Window* parent)
    : m_templateId(dialogTemplate.id.number), m_inlineTemplate(&dialogTemplate), m_parent(parent) {}

Dialog::~Dialog() {
    if (m_loop != nullptr) static_cast<QEventLoop*>(m_loop)->exit(-1);
    DestroyWindow();
}

bool Dialog::Build(const DialogTemplate& t, Window* parent, bool child) {
    // An object holds one window at a time; a second Build fails and leaves the first untouched.
    if (IsWindow()) return false;
    m_font =
        std::make_unique<Font>(DialogLogFont(t.fontFace, t.fontSize, t.fontWeight, t.fontItalic));
    const QFont qfont = DeviceFont(*m_font->Impl(), m_font->GetLogFont().height);
    const DialogBaseUnits units = UnitsOfQFont(qfont);
    // MapDialogRect reads these two members, so they must be set before the sizes below are
    // converted.
    m_baseX = units.x;
    m_baseY = units.y;
    QWidget* parentWidget = WidgetOf(parent);
    auto* w = new DialogWidget(child ? parentWidget : nullptr);
    if (!child) {
        w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // A top-level dialog has no Qt parent, so Qt does not delete it along with its owner; the
        // owner's window is remembered here instead.
        w->m_ownerWidget = parentWidget != nullptr ? parentWidget->window() : nullptr;
    }
    w->m_id = t.id.number >= 0 ? t.id.number : 0;
    w->m_style = t.style;
    w->m_exStyle = t.exStyle;
    w->m_font = m_font.get();
    w->Attach(this, true);
    w->setFont(qfont);
    w->setWindowTitle(ToQString(t.caption));
    const Rect size = MapDialogRect(Rect{t.x, t.y, t.x + t.cx, t.y + t.cy});
    if (child) {
        w->setGeometry(size.left, size.top, size.Width(), size.Height());
    } else {
        // Only the size is applied here; the callers place a top-level dialog with CenterWindow.
        w->resize(size.Width(), size.Height());
        RegisterTopLevel(w);
    }
    for (const DialogControl& c : t.controls) {
        const Rect r = MapDialogRect(Rect{c.x, c.y, c.x + c.cx, c.y + c.cy});
        // Built-in classes are tried first, so the registered factories serve only names that
        // MakeControl does not make.
        HostBase* h = MakeControl(c.className, c.style, w, nullptr);
        if (h == nullptr) {
            auto it = ControlClasses().find(Lower(c.className));
            if (it == ControlClasses().end()) continue;  // a class nobody made: left out
            std::unique_ptr<Window> made = it->second(this, c.id, r, c.style, c.caption);
            // A factory result without a window is dropped here and destroyed with the pointer;
            // the others are owned by m_customControls.
            if (made && made->IsWindow()) {
                // Tab and group handling read the style from the host, so it must match the
                // template here too.
                made->Host()->m_style = c.style;
                // A control of our own draws with the dialog's font, as the
                // built-in ones do.
                made->SendMessage(wm::kSetFont, reinterpret_cast<WParam>(m_font.get()), 0);
                m_customControls.push_back(std::move(made));
            }
            continue;
        }
        h->m_id = c.id;
        h->m_exStyle = c.exStyle;
        int height = r.Height();
        if (auto* combo = dynamic_cast<QComboBox*>(h->Widget())) {
            // The template's height is that of the open list.
            height = std::min(height, combo->sizeHint().height());
        }
        h->Widget()->setGeometry(r.left, r.top, r.Width(), height);
        h->SetText(c.caption);
        h->Widget()->setVisible((c.style & ws::kVisible) != 0);
    }
    // A child dialog is shown here if its style says so; a top-level one waits until its caller
    // has sent kInitDialog.
    if (child) w->setVisible((t.style & ws::kVisible) != 0);
    return true;
}

// Returns the value given to EndDialog, or -1 if there is no template or the window could not be
// built.
int Dialog::DoModal() {
    const DialogTemplate* t =
        m_inlineTemplate != nullptr ? m_inlineTemplate : FindDialog(ResId(m_templateId));
    if (t == nullptr) return -1;
    // Set before kInitDialog is sent, so that an EndDialog called from OnInitDialog takes the
    // modal path. The dialog is then never shown and its result is returned.
    m_modal = true;
    m_ended = false;
    m_result = 0;
    if (!Build(*t, m_parent, false)) return -1;
    QWidget* w = WidgetOf(this);
    w->setWindowModality(Qt::ApplicationModal);
    CenterWindow(nullptr);
    // Turns null if a handler deletes the widget, and the steps below then leave w alone.
    QPointer<QWidget> guard(w);
    // A nonzero answer asks for the focus on the first tab stop; zero means the handler has placed
    // it already.
    const bool focusFirst = SendMessage(wm::kInitDialog, 0, 0) != 0;
    if (!m_ended && guard) {
        w->show();
        ActivateTopLevel(w);
        // Must follow show(), because NextTabStop accepts only visible controls.
        if (focusFirst) {
            if (HostBase* first = NextTabStop(w, nullptr, false)) FocusControl(first);
        }
    }
    if (!m_ended && guard) {
        if (!test::RunModalHook(*this)) {
            // Nobody can answer a dialog on the offscreen platform, so the loop would wait
            // forever. The case is recorded and the dialog ends with -1.
            if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
                test::RecordNoHook(*this);
                EndDialog(-1);
            } else {
                QEventLoop loop;
                m_loop = &loop;
                loop.exec();
                // The loop is a local variable, and EndDialog and the destructor would otherwise
                // use a stale pointer.
                m_loop = nullptr;
            }
        }
    }
    // Copied before the window goes, so nothing that runs during its destruction can change the
    // returned value.
    const int result = m_result;
    DestroyWindow();
    m_modal = false;
    return result;
}

bool Dialog::Create(int templateId, Window* parent) {
    m_templateId = templateId;
    const DialogTemplate* t = FindDialog(ResId(templateId));
    if (t == nullptr) return false;
    return CreateIndirect(*t, parent);
}

bool Dialog::CreateIndirect(const DialogTemplate& t, Window* parent) {
    m_parent = parent;
    m_modal = false;
    m_ended = false;
    const bool child = (t.style & ws::kChild) != 0;
    if (!Build(t, parent, child)) return false;
    QWidget* w = WidgetOf(this);
    if (!child) {
        if (HostBase* h = OwnHostOf(w)) KeepInputUnderModalOwner(w, h->m_ownerWidget);
        CenterWindow(nullptr);
    }
    const bool focusFirst = SendMessage(wm::kInitDialog, 0, 0) != 0;
    // OnInitDialog may have called EndDialog, which destroys a modeless window at once; w must not
    // be used after that.
    if (!IsWindow()) return false;
    if (!child && (t.style & ws::kVisible)) {
        w->show();
        ActivateTopLevel(w);
    }
    if (focusFirst && !child && w->isVisible()) {
        if (HostBase* first = NextTabStop(w, nullptr, false)) FocusControl(first);
    }
    return true;
}

// In a modal dialog this only records the result, stops the loop if one is running, and hides the
// window, so code after the call still finds its controls. A modeless dialog loses its window
// before this returns.
void Dialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_modal) {
        if (m_loop != nullptr) static_cast<QEventLoop*>(m_loop)->exit(result);
        if (QWidget* w = WidgetOf(this)) w->hide();
        return;
    }
    DestroyWindow();
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    // False means that a check failed or a value could not be read; the variables exchanged before
    // that point have already been written.
    return !dx.Failed();
}

Rect Dialog::MapDialogRect(const Rect& du) const {
    return DialogUnitsToPixels(du, DialogBaseUnits{m_baseX, m_baseY});
}

void Dialog::NextDlgCtrl() {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    // Searches from the top-level window, so calling this on a property page can move the focus to
    // the sheet's own buttons.
    if (HostBase* next = NextTabStop(w->window(), FocusHost(w->window()), false))
        FocusControl(next);
}

void Dialog::PrevDlgCtrl() {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    if (HostBase* next = NextTabStop(w->window(), FocusHost(w->window()), true)) FocusControl(next);
}

// Also selects the text of an edit through FocusControl; DataExchange::Fail relies on this to show
// the user the field at fault.
void Dialog::GotoDlgCtrl(Window* control) {
    if (control == nullptr || control->Host() == nullptr) return;
    FocusControl(control->Host());
}

void Dialog::SetDefID(int id) {
    QWidget* w = WidgetOf(this);
    // Read before m_defId changes, since GetDefID would otherwise already give the new id.
    const int old = GetDefID();
    m_defId = id;
    if (w == nullptr) return;
    if (HostBase* h = FindControlHost(w, old)) {
        // Only the button type in the low four bits is swapped; the mask keeps the other low-word
        // style bits. Buttons of other types, such as check boxes, are not restyled.
        if (ButtonTypeOf(*h) == static_cast<int>(bs::kDefPushButton))
            h->Send(bm::kSetStyle, bs::kPushButton | (h->m_style & 0xFFF0), 1);
    }
    if (HostBase* h = FindControlHost(w, id)) {
        if (ButtonTypeOf(*h) == static_cast<int>(bs::kPushButton))
            h->Send(bm::kSetStyle, bs::kDefPushButton | (h->m_style & 0xFFF0), 1);
    }
}

int Dialog::GetDefID() const {
    // An id set through SetDefID comes first, then the first button with the default style, and
    // last the OK id. Zero stands for not set.
    if (m_defId != 0) return m_defId;
    QWidget* w = WidgetOf(this);
    if (w != nullptr) {
        std::vector<HostBase*> all;
        CollectControls(w, all);
        for (HostBase* h : all)
            if (ButtonTypeOf(*h) == static_cast<int>(bs::kDefPushButton)) return h->m_id;
    }
    return dlgid::kOk;
}

void Dialog::CheckDlgButton(int id, int state) {
    if (Window* b = GetDlgItem(id)) b->SendMessage(bm::kSetCheck, static_cast<WParam>(state));
}

int Dialog::IsDlgButtonChecked(int id) const {
    Window* b = GetDlgItem(id);
    return b != nullptr ? static_cast<int>(b->SendMessage(bm::kGetCheck)) : 0;
}

void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Goes by id number and not by the group style, so the buttons of a group need consecutive ids
    // with no unrelated control between them.
    for (Window* c : GetChildren()) {
        const int id = c->GetDlgCtrlID();
        if (id >= firstId && id <= lastId) c->SendMessage(bm::kSetCheck, id == checkId ? 1 : 0);
    }
}

int Dialog::GetCheckedRadioButton(int firstId, int lastId) const {
    for (Window* c : GetChildren()) {
        const int id = c->GetDlgCtrlID();
        if (id >= firstId && id <= lastId && c->SendMessage(bm::kGetCheck) != 0) return id;
    }
    // No checked control in the range; zero is therefore no useful id for a button of such a
    // group.
    return 0;
}

void Dialog::SetDlgItemText(int id, std::string_view text) {
    if (Window* c = GetDlgItem(id)) c->SetWindowText(text);
}

std::string Dialog::GetDlgItemText(int id) const {
    Window* c = GetDlgItem(id);
    return c != nullptr ? c->GetWindowText() : std::string();
}

void Dialog::SetDlgItemInt(int id, int value, bool isSigned) {
    // The unsigned form shows the same bits differently: -1 becomes 4294967295.
    SetDlgItemText(id,
                   isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

int Dialog::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
    // Cleared first so that every early return reports failure. The returned 0 alone cannot tell a
    // failure from a real zero.
    if (translated != nullptr) *translated = false;
    const std::string text = GetDlgItemText(id);
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    long long value = 0;
    // Reading stops at the first character that is not a digit and ignores the rest: "12 mm" gives
    // 12. ParseInt in the data exchange refuses such text.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested at each digit, so the sum cannot overflow. 4294967295 still passes here, and the
        // signed range is checked after the sign is applied.
        if (value > 0xFFFFFFFFLL) return 0;  // does not fit
    }
    if (negative) value = -value;
    if (isSigned && (value > INT32_MAX || value < INT32_MIN)) return 0;
    if (translated != nullptr) *translated = true;
    return static_cast<int>(value);
}

void Dialog::DoDataExchange(DataExchange*) {}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // If a check fails the dialog stays open, with the focus already on the control concerned.
    if (!UpdateData(true)) return;
    EndDialog(dlgid::kOk);
}

void Dialog::OnCancel() {
    // Ends without UpdateData, so edits still in the controls are not saved.
    EndDialog(dlgid::kCancel);
}

bool Dialog::OnCommand(WParam wParam, LParam lParam) {
    const int id = LoWord(wParam);
    const unsigned code = HiWord(wParam);
    // Other notifications from the same controls are reported as not handled.
    if (code != bn::kClicked) return false;
    if (id == dlgid::kOk) {
        OnOK();
        return true;
    }
    if (id == dlgid::kCancel) {
        OnCancel();
        return true;
    }
    return false;
}

void Dialog::OnClose() {
    // Closing the window takes the same path as the Cancel button, so a dialog that overrides
    // OnCommand or OnCancel sees both.
    SendMessage(wm::kCommand, MakeWParam(dlgid::kCancel, bn::kClicked), 0);
}

void Dialog::AskHelp() {
    if (SendMessage(wm::kCommandHelp, 0, 0) != 0) return;
    // A modeless dialog, such as a page inside a sheet, next offers the request to its parent; a
    // modal one does not. If neither handles it, the help context of the template is opened.
    if (!m_modal && m_parent != nullptr && m_parent->SendMessage(wm::kCommandHelp, 0, 0) != 0)
        return;
    HelpRequest request;
    request.owner = this;
    request.command = help::kContext;
    request.data = HelpContextOfResource(HelpTemplateId());
    WinHelp(request);
}

LResult Dialog::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    // The handler's answer becomes the message result, which DoModal and CreateIndirect read to
    // decide on the first focus.
    if (message == wm::kInitDialog) return OnInitDialog() ? 1 : 0;
    if (message == wm::kCommandHelp) return OnCommandHelp() ? 1 : 0;
    return Window::WindowProc(message, wParam, lParam);
}

}  // namespace pf
