/*
 * Builds the Qt widgets behind controls named by window class and holds the helpers they share for
 * captions, text comparison and owner drawing. CreateControl passes through MakeControl, which
 * picks the widget by class name and ties it to the caller's window, or to a wrapper from
 * NewWrapperFor when no window is given. Owner drawing goes the other way: a message has the owner
 * draw on an off-screen surface, which is then copied to the widget's painter.
 */
#include "platform/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cctype>

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Controls_qt.h"
#include "platform/DC.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/Progress.h"
#include "platform/Surface.h"
#include "platform/Surface_qt.h"
#include "platform/TabCtrl.h"
#include "platform/Text.h"
#include "platform/Text_qt.h"
#include "platform/TreeView.h"
#include "platform/UpDown.h"

namespace pf {
namespace {

// Class names match whatever their case. The cast to unsigned char is needed because tolower is
// undefined for negative values, which bytes above 127 can be.
bool SameClass(const std::string& a, const char* b) {
    std::string x = a, y = b;
    for (auto& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x == y;
}

// Labels, frames and lines. A label shows its text with the mnemonic
// underlined the way the screen does.
class StaticWidget : public Hosted<QLabel> {
public:
    explicit StaticWidget(QWidget* parent) : Hosted<QLabel>(parent) {}

    // Needs m_style in place. Only left and centred labels wrap; the other types stay on one line.
    void Configure() {
        const uint32_t type = m_style & ss::kTypeMask;
        setWordWrap(type == ss::kLeft || type == ss::kCenter);
        if (type == ss::kCenter)
            setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        else if (type == ss::kRight)
            setAlignment(Qt::AlignRight | Qt::AlignTop);
        else
            setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The types are tested before the sunken flag, so an etched line or frame keeps its look
        // when both are set.
        if (type == ss::kEtchedHorz) {
            setFrameStyle(QFrame::HLine | QFrame::Sunken);
        } else if (type == ss::kEtchedFrame || type == ss::kBlackFrame) {
            setFrameStyle(QFrame::Box | QFrame::Sunken);
        } else if (m_style & ss::kSunken) {
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        setTextFormat(Qt::PlainText);
    }

    // Answers the bytes as they were set, ampersands included, not the rich text the label holds.
    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override {
        // Kept before the early return, so frames and pictures still answer GetText with what they
        // were given.
        m_text = text;
        const uint32_t type = m_style & ss::kTypeMask;
        if (type > ss::kRight && type != 0xB /* simple */ && type != 0xC /* left no wrap */) {
            return;  // frames and pictures show no text
        }
        // Without prefixes an ampersand is an ordinary character. Otherwise the label must switch
        // to rich text, since plain text cannot underline a single letter.
        if (m_style & ss::kNoPrefix) {
            setTextFormat(Qt::PlainText);
            setText(ToQString(text));
        } else {
            setTextFormat(Qt::RichText);
            setText(MnemonicHtml(text));
        }
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        if (message == wm::kGetDlgCode) return dlgc::kStatic;
        // Clicks are reported only by labels whose style asks for it.
        if (message == wm::kLButtonDown && (m_style & ss::kNotify)) NotifyParent(stn::kClicked);
        if (message == wm::kLButtonDblClk && (m_style & ss::kNotify)) NotifyParent(stn::kDblClk);
        return HostBase::DefProc(message, wParam, lParam);
    }

private:
    std::string m_text;
};

}  // namespace

QString CaptionText(const std::string& cp1252) {
    std::string out;
    for (size_t i = 0; i < cp1252.size(); ++i) {
        if (cp1252[i] == '&') {
            if (i + 1 < cp1252.size() && cp1252[i + 1] == '&') {
                out += "&&";
                ++i;
            } else {
                out += '&';
            }
        } else {
            out += cp1252[i];
        }
    }
    // Qt labels and buttons read "&" the same way: "&&" shows one "&".
    return ToQString(out);
}

// A label's text with its mnemonic letter underlined, as rich text.
QString MnemonicHtml(const std::string& cp1252) {
    // Only the first mnemonic is underlined: "&Cut && &Paste" underlines C, shows one ampersand
    // and leaves P plain. An ampersand at the very end is shown as it is. Characters are escaped
    // one by one, so text that looks like markup is displayed and not obeyed.
    QString out;
    bool underlined = false;
    const QString text = ToQString(cp1252);
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QChar('&') && i + 1 < text.size()) {
            c = text.at(++i);
            if (c != QChar('&') && !underlined) {
                underlined = true;
                out += QStringLiteral("<u>") + QString(c).toHtmlEscaped() + QStringLiteral("</u>");
                continue;
            }
        }
        // Rich text treats a line feed as a space, so it needs an explicit break.
        if (c == QChar('\n'))
            out += QStringLiteral("<br>");
        else
            out += QString(c).toHtmlEscaped();
    }
    return out;
}

// Drops the mnemonic marks but keeps doubled ampersands doubled, as Qt still reads the result as a
// caption: "Fish && &Chips" becomes "Fish && Chips", shown with one ampersand.
QString PlainCaption(const std::string& cp1252) {
    std::string out;
    for (size_t i = 0; i < cp1252.size(); ++i) {
        if (cp1252[i] == '&') {
            if (i + 1 < cp1252.size() && cp1252[i + 1] == '&') {
                out += "&&";
                ++i;
            }
            continue;
        }
        out += cp1252[i];
    }
    return ToQString(out);
}

// Gives the letter in upper case, or 0 when there is none. Doubled ampersands are skipped as a
// pair, so "A && &b" gives B and not a space. The bound i + 1 also covers an empty text and a lone
// ampersand at the end.
char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// Item texts are Windows-1252 bytes: they fold and sort the way the model's
// names do.
int CompareNoCase(const std::string& a, const std::string& b) {
    return CompareCp1252NoCase(a, b);
}

// One byte is one character in this code page, so cutting at the prefix's length cannot split one.
// An empty prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           CompareCp1252NoCase(std::string_view(text).substr(0, prefix.size()), prefix) == 0;
}

// Has the owner draw one item off screen and copies the result into place. The structure and its
// drawing context live only for this call, so a handler must not keep them.
void PaintOwnerDrawn(HostBase& host, QPainter& painter, const QRect& itemRect, unsigned ctlType,
                     int itemId, unsigned action, unsigned state, std::uintptr_t itemData) {
    if (itemRect.isEmpty()) return;
    Surface surface(itemRect.width(), itemRect.height());
    auto dc = DC::ForSurface(surface);
    // Shifts the origin so the owner can draw at rcItem's coordinates while the surface starts at
    // 0,0: for an item at 3,40 that point falls on the surface's corner.
    dc->SetViewportOrg(-itemRect.left(), -itemRect.top());
    DrawItemInfo info;
    info.ctlType = ctlType;
    info.ctlId = static_cast<unsigned>(host.m_id);
    info.itemId = itemId;
    info.itemAction = action;
    info.itemState = state;
    info.hwndItem = host.Owner();
    info.dc = dc.get();
    // QRect's right and bottom are the last pixels inside, Rect's are one past them: an item 80
    // wide at 0 has right() 79 and gets 80.
    info.rcItem =
        Rect{itemRect.left(), itemRect.top(), itemRect.right() + 1, itemRect.bottom() + 1};
    info.itemData = itemData;
    HostBase* parent = host.ParentHost();
    // The parent is asked first; a control without one gets the reflected message itself.
    if (parent != nullptr)
        parent->Send(wm::kDrawItem, static_cast<WParam>(host.m_id),
                     reinterpret_cast<LParam>(&info));
    else if (host.Owner() != nullptr)
        host.Owner()->SendMessage(wm::kReflect + wm::kDrawItem, static_cast<WParam>(host.m_id),
                                  reinterpret_cast<LParam>(&info));
    dc.reset();
    painter.drawImage(itemRect.topLeft(), SurfaceImage(surface));
}

// Lets the owner paint the control's background. False means nothing was drawn, and the caller
// still has a background to provide.
bool PaintOwnerBackground(HostBase& host, QPainter& painter, const QSize& size) {
    if (size.isEmpty() || host.Owner() == nullptr) return false;
    Surface surface(size.width(), size.height());
    auto dc = DC::ForSurface(surface);
    const LResult painted =
        host.Owner()->SendMessage(wm::kEraseBkgnd, reinterpret_cast<WParam>(dc.get()), 0);
    dc.reset();
    if (painted == 0) return false;
    painter.drawImage(QPoint(0, 0), SurfaceImage(surface));
    return true;
}

HostBase* NewStaticWidget(uint32_t style, QWidget* parent) {
    auto* w = new StaticWidget(parent);
    // Configure reads the style, so it goes in first.
    w->m_style = style;
    w->Configure();
    return w;
}

// An unknown name gives a Static here, while MakeControl gives null; MakeControl calls this only
// once it has made a widget for the name.
std::unique_ptr<Window> NewWrapperFor(const std::string& className, uint32_t style) {
    if (SameClass(className, "Button")) return std::make_unique<Button>();
    if (SameClass(className, "Edit")) return std::make_unique<Edit>();
    if (SameClass(className, "ListBox")) return std::make_unique<ListBox>();
    if (SameClass(className, "ComboBox")) return std::make_unique<ComboBox>();
    if (SameClass(className, "SysTreeView32")) return std::make_unique<TreeView>();
    if (SameClass(className, "SysListView32")) return std::make_unique<ListCtrl>();
    if (SameClass(className, "SysTabControl32")) return std::make_unique<TabCtrl>();
    if (SameClass(className, "msctls_updown32")) return std::make_unique<UpDown>();
    if (SameClass(className, "msctls_progress32")) return std::make_unique<ProgressCtrl>();
    return std::make_unique<Static>();
}

HostBase* MakeControl(const std::string& className, uint32_t style, QWidget* parent,
                      Window* owner) {
    HostBase* h = nullptr;
    if (SameClass(className, "Button"))
        h = NewButtonWidget(style, parent);
    else if (SameClass(className, "Edit"))
        h = NewEditWidget(style, parent);
    else if (SameClass(className, "Static"))
        h = NewStaticWidget(style, parent);
    else if (SameClass(className, "ListBox"))
        h = NewListBoxWidget(style, parent);
    else if (SameClass(className, "ComboBox"))
        h = NewComboBoxWidget(style, parent);
    else if (SameClass(className, "SysTreeView32"))
        h = NewTreeViewWidget(style, parent);
    else if (SameClass(className, "SysListView32"))
        h = NewListCtrlWidget(style, parent);
    else if (SameClass(className, "SysTabControl32"))
        h = NewTabCtrlWidget(style, parent);
    else if (SameClass(className, "msctls_updown32"))
        h = NewUpDownWidget(style, parent);
    else if (SameClass(className, "msctls_progress32"))
        h = NewProgressWidget(style, parent);
    // The class name matched no control.
    if (h == nullptr) return nullptr;
    h->m_style = style;
    // A given window becomes the wrapper of the new widget. Without one, the widget takes over a
    // wrapper made here for its class.
    if (owner != nullptr)
        h->Attach(owner, true);
    else
        h->AdoptWrapper(NewWrapperFor(className, style));
    QWidget* w = h->Widget();
    w->setEnabled((style & ws::kDisabled) == 0);
    // Only a widget that takes no focus at all is changed; one with its own policy keeps it.
    if (style & ws::kTabStop) {
        if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
    }
    return h;
}

// Fails when the window already has a widget or the parent has none, so a control can be created
// only once and only inside a parent that exists.
bool CreateControl(const char* className, Window* self, uint32_t style, const Rect& rect,
                   Window* parent, int id, std::string_view text) {
    if (self == nullptr || self->Host() != nullptr) return false;
    QWidget* parentWidget = WidgetOf(parent);
    if (parentWidget == nullptr) return false;
    HostBase* h = MakeControl(className, style | ws::kChild, parentWidget, self);
    if (h == nullptr) return false;
    // Set only now, after the widget is configured, so nothing that runs while it is being built
    // can rely on the id.
    h->m_id = id;
    h->Widget()->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (!text.empty()) h->SetText(std::string(text));
    // Qt keeps a child hidden when it is added to a parent already on screen, until it is shown.
    if (style & ws::kVisible) h->Widget()->show();
    return true;
}

bool Static::Create(std::string_view text, uint32_t style, const Rect& rect, Window* parent,
                    int id) {
    return CreateControl("Static", this, style, rect, parent, id, text);
}

}  // namespace pf
