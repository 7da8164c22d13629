/*
 * Turns the classic button styles into Qt widgets and answers the button messages on them.
 * NewButtonWidget picks a widget class from the type bits of the style; from then on the widget
 * holds the caption, style, check and pressed state, and the methods of Button mostly just send it
 * bm:: messages. A click, by the user or through bm::kClick, first runs the widget's
 * nextCheckState and then Qt's clicked signal, which notifies the parent, so the parent already
 * sees the new check state. Owner-drawn buttons are painted through Button::DrawItem, which
 * BitmapButton fills with pictures.
 */
#include "platform/Button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Controls_qt.h"
#include "platform/DC.h"
#include "platform/Dib.h"
#include "platform/Resources.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// What every kind of button does alike.
template <class Base>
class ButtonHost : public Hosted<Base> {
public:
    explicit ButtonHost(QWidget* parent) : Hosted<Base>(parent) {
        // Qt emits clicked for mouse, keyboard and click() alike, but not for setChecked or
        // setDown, so setting a state by message sends the parent no bn::kClicked.
        QObject::connect(this, &QAbstractButton::clicked, this,
                         [this]() { this->NotifyParent(bn::kClicked); });
        this->setFocusPolicy(Qt::StrongFocus);
    }
    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override {
        m_text = text;
        this->setText(CaptionText(text));
        // The dialog manager handles mnemonics; Qt's own shortcut for the
        // "&" letter would press the button a second time.
        this->setShortcut(QKeySequence());
    }
    // False tells the caller that a disabled button was not pressed. Otherwise click() goes
    // through the same steps as a user's click, including nextCheckState and the notification.
    bool Click() override {
        if (!this->isEnabled()) return false;
        this->click();
        return true;
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kSetFocus:
            case wm::kKillFocus:
                // The host's own focus handling runs first, so the parent hears of the change only
                // after it is done.
                HostBase::DefProc(message, wParam, lParam);
                if (this->m_style & bs::kNotify)
                    this->NotifyParent(message == wm::kSetFocus ? bn::kSetFocus : bn::kKillFocus);
                return 0;
            case bm::kClick:
                Click();
                return 0;
            case bm::kGetState:
                return CheckState() | (this->isDown() ? bst::kPushed : 0) |
                       (this->hasFocus() ? bst::kFocus : 0);
            case bm::kSetState:
                this->setDown(wParam != 0);
                return 0;
            case bm::kGetCheck:
                return CheckState();
            case bm::kSetCheck:
                SetCheckState(static_cast<int>(wParam));
                return 0;
            case bm::kSetStyle:
                // Only the low 16 bits, the button's type and flags, are replaced: 0x50010002 with
                // a wParam of 0x0003 becomes 0x50010003. The widget class stays the one chosen at
                // creation, so a change of type works only between kinds that share a class.
                this->m_style =
                    (this->m_style & ~0xFFFFu) | (static_cast<uint32_t>(wParam) & 0xFFFF);
                // Must follow the assignment above, because the overrides read the new type from
                // m_style.
                StyleChanged();
                if (lParam != 0) this->update();
                return 0;
            default:
                return HostBase::DefProc(message, wParam, lParam);
        }
    }
    // Kinds without a check mark keep these defaults: they answer 0 to bm::kGetCheck and ignore
    // bm::kSetCheck.
    virtual int CheckState() const { return 0; }
    virtual void SetCheckState(int) {}
    virtual void StyleChanged() {}

protected:
    // A button takes a click anywhere in its rectangle: a check box or a
    // radio button wider than its text, too.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    // The caption exactly as it was set; the Qt text is a converted copy, so GetText does not read
    // it back.
    std::string m_text;
};

class PushWidget : public ButtonHost<QPushButton> {
public:
    using ButtonHost::ButtonHost;
    void StyleChanged() override { setDefault((m_style & bs::kTypeMask) == bs::kDefPushButton); }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        // Answers from the widget's present default state, not from the style bits.
        if (message == wm::kGetDlgCode)
            return dlgc::kButton | (isDefault() ? dlgc::kDefPushButton : dlgc::kUndefPushButton);
        return ButtonHost::DefProc(message, wParam, lParam);
    }
};

class CheckWidget : public ButtonHost<QCheckBox> {
public:
    using ButtonHost::ButtonHost;
    void StyleChanged() override {
        const uint32_t type = m_style & bs::kTypeMask;
        setTristate(type == bs::k3State || type == bs::kAuto3State);
    }
    int CheckState() const override {
        switch (checkState()) {
            case Qt::Checked:
                return bst::kChecked;
            case Qt::PartiallyChecked:
                return bst::kIndeterminate;
            default:
                return bst::kUnchecked;
        }
    }
    void SetCheckState(int state) override {
        const uint32_t type = m_style & bs::kTypeMask;
        const bool three = type == bs::k3State || type == bs::kAuto3State;
        // A two-state box has no third state, so there kIndeterminate counts as any other nonzero
        // value and checks the box.
        if (state == bst::kIndeterminate && three)
            setCheckState(Qt::PartiallyChecked);
        else
            setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        if (message == wm::kGetDlgCode) return dlgc::kButton;
        return ButtonHost::DefProc(message, wParam, lParam);
    }

protected:
    // A click changes the state only for the automatic kinds: two states
    // toggle, three states go unchecked, checked, indeterminate.
    void nextCheckState() override {
        // Qt's own toggling is not called, so a plain kCheckBox or k3State stays as it is and its
        // parent sets the new state when notified. The step for three states relies on the values
        // 0, 1 and 2: from 2, (2 + 1) % 3 gives 0 again.
        const uint32_t type = m_style & bs::kTypeMask;
        const int s = CheckState();
        if (type == bs::kAutoCheckBox)
            SetCheckState(s == bst::kUnchecked ? 1 : 0);
        else if (type == bs::kAuto3State)
            SetCheckState((s + 1) % 3);
    }
};

class RadioWidget : public ButtonHost<QRadioButton> {
public:
    // Qt's automatic exclusion would span all radio buttons of the same parent, across ws::kGroup
    // borders, and would refuse to uncheck the checked one, so bm::kSetCheck with 0 would have no
    // effect.
    explicit RadioWidget(QWidget* parent) : ButtonHost(parent) { setAutoExclusive(false); }
    int CheckState() const override { return isChecked() ? 1 : 0; }
    void SetCheckState(int state) override { setChecked(state != 0); }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        if (message == wm::kGetDlgCode) return dlgc::kButton | dlgc::kRadioButton;
        return ButtonHost::DefProc(message, wParam, lParam);
    }

protected:
    // An automatic radio button checks itself and clears the others of its
    // group; a plain one leaves that to its parent.
    void nextCheckState() override {
        if ((m_style & bs::kTypeMask) != bs::kAutoRadioButton) return;
        // The others are cleared by bm::kSetCheck, which sends no click notification. Plain radio
        // buttons in the group are cleared too, while other controls in it are left alone.
        // Clicking a button that is already checked leaves it checked.
        for (HostBase* h : DialogGroupOf(*this)) {
            if (h != this && ButtonTypeOf(*h) == static_cast<int>(bs::kRadioButton))
                h->DefProc(bm::kSetCheck, 0, 0);
            else if (h != this && ButtonTypeOf(*h) == static_cast<int>(bs::kAutoRadioButton))
                h->DefProc(bm::kSetCheck, 0, 0);
        }
        setChecked(true);
    }
};

// Built on Hosted directly, since a QGroupBox is no QAbstractButton: it has no click notification
// and passes bm:: messages on to HostBase.
class GroupWidget : public Hosted<QGroupBox> {
public:
    explicit GroupWidget(QWidget* parent) : Hosted<QGroupBox>(parent) {
        setFocusPolicy(Qt::NoFocus);
    }
    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override {
        m_text = text;
        setTitle(PlainCaption(text));
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        if (message == wm::kGetDlgCode) return dlgc::kStatic;
        return HostBase::DefProc(message, wParam, lParam);
    }

private:
    std::string m_text;
};

class OwnerDrawWidget : public ButtonHost<QAbstractButton> {
public:
    using ButtonHost::ButtonHost;
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        if (message == wm::kGetDlgCode) return dlgc::kButton;
        // The focus is part of the drawn state, so gaining or losing it needs a new paint.
        if (message == wm::kSetFocus || message == wm::kKillFocus) update();
        return ButtonHost::DefProc(message, wParam, lParam);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The state is gathered afresh at each paint; several bits can be set at once, such as
        // kSelected and kFocus for a pressed button with the focus.
        unsigned state = 0;
        if (isDown()) state |= ods::kSelected;
        if (hasFocus()) state |= ods::kFocus;
        if (!isEnabled()) state |= ods::kDisabled;
        PaintOwnerDrawn(*this, painter, rect(), odt::kButton, 0, oda::kDrawEntire, state, 0);
    }
};

}  // namespace

// Keeps the order of Qt's child list, on which the group borders in DialogGroupOf depend. Children
// that are no hosts, and hosts being destroyed, are left out.
std::vector<HostBase*> ChildHosts(QWidget* parent) {
    std::vector<HostBase*> out;
    if (parent == nullptr) return out;
    for (QObject* c : parent->children()) {
        HostBase* h = OwnHostOf(c);
        if (h != nullptr && !h->m_destroying) out.push_back(h);
    }
    return out;
}

std::vector<HostBase*> DialogGroupOf(HostBase& host) {
    const std::vector<HostBase*> all = ChildHosts(host.Widget()->parentWidget());
    size_t at = 0;
    while (at < all.size() && all[at] != &host) ++at;
    // A host without a parent, or one being destroyed, is not in the list and forms a group of its
    // own.
    if (at == all.size()) return {&host};
    // Walks back to the nearest control with ws::kGroup, the host itself included, or to the first
    // child. With A and C flagged among A, B, C, D, the group of B is A and B, and that of D is C
    // and D.
    size_t first = at;
    while (first > 0 && !(all[first]->m_style & ws::kGroup)) --first;
    std::vector<HostBase*> out;
    for (size_t i = first; i < all.size(); ++i) {
        // The flag on the first member opens the group; only a later one ends it.
        if (i > first && (all[i]->m_style & ws::kGroup)) break;
        out.push_back(all[i]);
    }
    return out;
}

// The low style bits mean something else on other controls, so those answer -1 and cannot pass for
// a radio button.
int ButtonTypeOf(HostBase& host) {
    if (dynamic_cast<QAbstractButton*>(host.Widget()) == nullptr &&
        dynamic_cast<QGroupBox*>(host.Widget()) == nullptr)
        return -1;
    return static_cast<int>(host.m_style & bs::kTypeMask);
}

HostBase* NewButtonWidget(uint32_t style, QWidget* parent) {
    HostBase* h = nullptr;
    switch (style & bs::kTypeMask) {
        case bs::kCheckBox:
        case bs::kAutoCheckBox:
        case bs::k3State:
        case bs::kAuto3State: {
            auto* w = new CheckWidget(parent);
            // The style has to be in place before StyleChanged, which derives the tristate setting
            // from it.
            w->m_style = style;
            w->StyleChanged();
            h = w;
            break;
        }
        case bs::kRadioButton:
        case bs::kAutoRadioButton:
            h = new RadioWidget(parent);
            break;
        case bs::kGroupBox:
            h = new GroupWidget(parent);
            break;
        case bs::kOwnerDraw:
            h = new OwnerDrawWidget(parent);
            break;
        // Any type not named above becomes a push button; StyleChanged then makes it the default
        // one if the type says so.
        default: {
            auto* w = new PushWidget(parent);
            w->m_style = style;
            w->StyleChanged();
            h = w;
            break;
        }
    }
    h->m_style = style;
    return h;
}

bool Button::Create(std::string_view caption, uint32_t style, const Rect& rect, Window* parent,
                    int id) {
    return CreateControl("Button", this, style, rect, parent, id, caption);
}

int Button::GetCheck() {
    return static_cast<int>(SendMessage(bm::kGetCheck));
}
void Button::SetCheck(int state) {
    SendMessage(bm::kSetCheck, static_cast<WParam>(state));
}
unsigned Button::GetState() {
    return static_cast<unsigned>(SendMessage(bm::kGetState));
}
// Changes only the pressed look; neither the check state nor the parent is affected.
void Button::SetState(bool pushed) {
    SendMessage(bm::kSetState, pushed ? 1 : 0);
}
// Gives the same 16 bits that SetButtonStyle replaces, and 0 while there is no host.
unsigned Button::GetButtonStyle() const {
    return Host() != nullptr ? (Host()->m_style & 0xFFFF) : 0;
}
void Button::SetButtonStyle(unsigned style, bool redraw) {
    SendMessage(bm::kSetStyle, style, redraw ? 1 : 0);
}
void Button::Click() {
    SendMessage(bm::kClick);
}

// Draws nothing by default; a derived class supplies the picture.
void Button::DrawItem(DrawItemInfo*) {}

LResult Button::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    // The draw request comes back to the button as a reflected message with the address of the
    // item info in lParam; 1 marks it as handled.
    if (message == wm::kReflect + wm::kDrawItem) {
        DrawItem(reinterpret_cast<DrawItemInfo*>(lParam));
        return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
}

}  // namespace pf

// ---------------------------------------------------------------------------
// BitmapButton

namespace pf {
namespace {

// A missing, empty or unreadable resource gives an empty bitmap, so callers need only test IsNull.
Bitmap LoadNamedBitmap(const std::string& name) {
    const DataResource* r = FindImage(ImageKind::Bitmap, ResId(std::string_view(name)));
    if (r == nullptr || r->bytes.empty()) return Bitmap();
    Dib dib;
    if (ReadBitmapFile(reinterpret_cast<const uint8_t*>(r->bytes.data()), r->bytes.size(), dib) !=
        DibError::kNone)
        return Bitmap();
    return DibToBitmap(dib);
}

}  // namespace

bool BitmapButton::AutoLoad(int id, Window* parent) {
    if (!SubclassDlgItem(id, parent)) return false;
    const std::string caption = GetWindowText();
    // A caption of "OK" loads "OKU", "OKD" and "OKX". The control must be taken over first, as its
    // caption supplies the names.
    SetBitmaps(LoadNamedBitmap(caption + "U"), LoadNamedBitmap(caption + "D"),
               LoadNamedBitmap(caption + "X"));
    // The control stays taken over even when this answers false.
    if (m_up.IsNull()) return false;
    SizeToContent();
    return true;
}

void BitmapButton::SetBitmaps(const Bitmap& up, const Bitmap& down, const Bitmap& disabled) {
    m_up = up;
    m_down = down;
    m_disabled = disabled;
    Invalidate();
}

void BitmapButton::SizeToContent() {
    if (m_up.IsNull() || !IsWindow()) return;
    // The two zeros are no position: kNoMove keeps the button where it is.
    SetWindowPos(0, 0, m_up.Width(), m_up.Height(), swp::kNoMove | swp::kNoZOrder);
}

void BitmapButton::DrawItem(DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr) return;
    const Bitmap* picture = &m_up;
    if ((info->itemState & ods::kSelected) && !m_down.IsNull()) picture = &m_down;
    // Tested last, so the disabled picture wins over the pressed one; an empty picture never
    // replaces the choice made so far.
    if ((info->itemState & ods::kDisabled) && !m_disabled.IsNull()) picture = &m_disabled;
    if (picture->IsNull()) return;
    const Rect& r = info->rcItem;
    info->dc->DrawBitmap(r.left, r.top, r.Width(), r.Height(), *picture, 0, 0, picture->Width(),
                         picture->Height(), rop3::kSrcCopy);
    // Drawn after the picture, which would otherwise cover it. An item from 0,0 to 40,20 gets its
    // focus rectangle from 3,3 to 37,17.
    if (info->itemState & ods::kFocus) {
        Rect focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        info->dc->DrawFocusRect(focus);
    }
}

}  // namespace pf
