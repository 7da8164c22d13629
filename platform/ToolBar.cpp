/*
 * Puts a Qt toolbar on a main frame and ties its buttons to the frame's commands. Create makes the
 * bar, LoadToolBar cuts the strip into pictures and makes one action per command, and the buttons
 * themselves may be placed later, when the bar is first shown. A triggered button goes to the
 * frame's ExecuteCommand, and UpdateButtons brings the state back from the frame's UpdateCommand.
 * All methods share one ToolBarImpl, whose Qt pointers turn null when the toolkit deletes the
 * objects first, so nearly every method tests them before use.
 */
#include "platform/ToolBar.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

#include "platform/CmdTarget.h"
#include "platform/Gdi_qt.h"
#include "platform/MdiFrame.h"
#include "platform/Resources.h"
#include "platform/Text_qt.h"
#include "platform/Window_qt.h"

namespace pf {

struct ToolBarImpl {
    // The receiver of the buttons' connections: it goes with the bar object.
    QObject context;
    // Not owned and not tracked: unlike the two pointers below it does not turn null by itself, so
    // the frame must outlive the use of the bar.
    MdiFrame* frame = nullptr;
    QPointer<QMainWindow> window;
    QPointer<QToolBar> bar;
    int id = 0;
    // Commands, actions and images run in parallel: one index means the same button in all three,
    // and a separator keeps its place with 0, a null action and a null image.
    std::vector<int> commands;
    std::vector<QPointer<QAction>> actions;  // null for separators
    std::vector<QImage> images;
    std::string title;
    // The actions of a bar loaded while hidden are put on it (and its
    // buttons made) when it is first shown.
    bool buttonsPending = false;
    // Holds a reference to this struct, so it must not outlive it.
    std::unique_ptr<QObject> showWatch;
};

namespace {

// The top side leaves the switch and shares the final return, which also catches a value outside
// the enumeration.
Qt::ToolBarArea AreaOf(DockSide side) {
    switch (side) {
        case DockSide::kBottom:
            return Qt::BottomToolBarArea;
        case DockSide::kLeft:
            return Qt::LeftToolBarArea;
        case DockSide::kRight:
            return Qt::RightToolBarArea;
        case DockSide::kTop:
            break;
    }
    return Qt::TopToolBarArea;
}

// The command's string: "status text\ntip".
void CommandTexts(int id, std::string& status, std::string& tip) {
    std::string text;
    status.clear();
    tip.clear();
    if (!FindString(id, text)) return;
    // "Opens a map\nOpen" gives the status "Opens a map" and the tip "Open". Without a line break
    // the whole text is the status and the tip stays empty, since substr takes npos as "to the
    // end".
    const size_t nl = text.find('\n');
    status = text.substr(0, nl);
    if (nl != std::string::npos) tip = text.substr(nl + 1);
}

// The bar's buttons, in the order of its commands, for the actions made.
void PlaceButtons(ToolBarImpl& impl) {
    if (!impl.buttonsPending || !impl.bar) return;
    // Cleared before the buttons are added, so the showing that follows a call from Show finds
    // nothing left to do and no button is added twice.
    impl.buttonsPending = false;
    for (size_t i = 0; i < impl.commands.size() && i < impl.actions.size(); ++i) {
        if (impl.commands[i] == 0) {
            impl.bar->addSeparator();
        } else if (impl.actions[i] != nullptr) {
            impl.bar->addAction(impl.actions[i]);
        }
    }
}

// Show places the buttons before the bar is laid out; a bar shown straight
// through the toolkit gets them as it is shown.
class PlaceButtonsOnShow : public QObject {
public:
    explicit PlaceButtonsOnShow(ToolBarImpl& impl) : m_impl(impl) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent && watched == m_impl.bar) PlaceButtons(m_impl);
        // The event is only observed; false lets the bar handle it as usual.
        return false;
    }

private:
    ToolBarImpl& m_impl;
};

}  // namespace

ToolBar::ToolBar() : m_impl(std::make_unique<ToolBarImpl>()) {}

ToolBar::~ToolBar() {
    // The bar is a child of the window, which may have deleted it already; the pointer is then
    // null. Deleting the bar also deletes its actions, which are its children.
    if (m_impl->bar) delete m_impl->bar.data();
    m_impl->showWatch.reset();
}

bool ToolBar::Create(MdiFrame& frame, int id) {
    if (m_impl->bar) return false;
    auto* window = qobject_cast<QMainWindow*>(WidgetOf(&frame));
    if (window == nullptr) return false;
    m_impl->frame = &frame;
    m_impl->window = window;
    m_impl->id = id;
    auto* bar = new QToolBar(window);
    bar->setObjectName(QString("bar%1").arg(id));
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setIconSize(QSize(kButtonWidth, kButtonHeight));
    window->addToolBar(Qt::TopToolBarArea, bar);
    m_impl->bar = bar;
    return true;
}

bool ToolBar::LoadToolBar(int bitmapId, const std::vector<int>& commands) {
    if (!m_impl->bar) return false;
    // Every check comes before the first change, so a load that fails leaves the old buttons as
    // they were.
    const DataResource* r = FindImage(ImageKind::Bitmap, ResId(bitmapId));
    if (r == nullptr || r->bytes.empty()) return false;
    QImage strip = QImage::fromData(reinterpret_cast<const uchar*>(r->bytes.data()),
                                    static_cast<int>(r->bytes.size()), "BMP");
    if (strip.isNull()) return false;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    int pictures = 0;
    for (int c : commands) pictures += c != 0 ? 1 : 0;
    // For the commands 5, 0, 6 there are two pictures, so the strip must be at least 32 pixels
    // wide and 15 high. A larger strip is accepted and the rest ignored.
    if (strip.width() < pictures * kButtonWidth || strip.height() < kButtonHeight) return false;

    QToolBar* bar = m_impl->bar;
    bar->clear();
    m_impl->buttonsPending = false;
    m_impl->commands = commands;
    m_impl->actions.clear();
    m_impl->images.clear();
    int picture = 0;
    for (int c : commands) {
        if (c == 0) {
            m_impl->actions.emplace_back();
            m_impl->images.emplace_back();
            continue;
        }
        // Counted by picture, not by list position: in 5, 0, 6 the last command is third in the
        // list but takes picture 1, at x = 16.
        QImage image = strip.copy(picture * kButtonWidth, 0, kButtonWidth, kButtonHeight);
        ++picture;
        // Kept before the grey is cleared below, so GetButtonImage hands out the opaque picture
        // with its grey background.
        m_impl->images.push_back(image.convertToFormat(QImage::Format_RGB32));
        // The strips' light grey is the button face: it shows through.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The mask drops the alpha byte, so only the colour is compared; writing 0 makes
                // the pixel fully transparent.
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) image.setPixel(x, y, 0);
            }
        }
        std::string status;
        std::string tip;
        CommandTexts(c, status, tip);
        auto* a = new QAction(QIcon(QPixmap::fromImage(image)), ToQString(tip), bar);
        a->setToolTip(ToQString(tip));
        a->setStatusTip(ToQString(status));
        MdiFrame* frame = m_impl->frame;
        QObject::connect(a, &QAction::triggered, &m_impl->context,
                         [frame, c] { frame->ExecuteCommand(c); });
        m_impl->actions.emplace_back(a);
    }
    // A bar hidden on purpose (most of them, at the start) makes its buttons
    // when it is shown again, which only an explicit showing does; any other
    // bar shows with its frame and gets them now.
    m_impl->buttonsPending = true;
    if (!bar->isHidden() || !bar->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        PlaceButtons(*m_impl);
    } else if (!m_impl->showWatch) {
        // Installed once and kept: a later load only sets the pending flag again, and the same
        // watch serves it.
        m_impl->showWatch = std::make_unique<PlaceButtonsOnShow>(*m_impl);
        bar->installEventFilter(m_impl->showWatch.get());
    }
    return true;
}

int ToolBar::GetId() const {
    return m_impl->id;
}

const std::vector<int>& ToolBar::GetCommands() const {
    return m_impl->commands;
}

void ToolBar::SetTitle(std::string_view title) {
    m_impl->title = std::string(title);
    if (m_impl->bar) m_impl->bar->setWindowTitle(ToQString(m_impl->title));
}

std::string ToolBar::GetTitle() const {
    return m_impl->title;
}

void ToolBar::Show(bool show) {
    if (!m_impl->bar) return;
    if (show) PlaceButtons(*m_impl);
    m_impl->bar->setVisible(show);
}

bool ToolBar::IsVisible() const {
    // Asked of the bar itself: the frame may be hidden (a test, the start).
    return m_impl->bar && !m_impl->bar->isHidden();
}

void ToolBar::Dock(DockSide side) {
    if (!m_impl->bar || !m_impl->window) return;
    // Read first, because changing the window flags and removing the bar both hide it; the last
    // line puts the state back.
    const bool shown = IsVisible();
    if (m_impl->bar->isWindow()) m_impl->bar->setWindowFlags(Qt::Widget);
    // Each bar docked starts a row of its own, as docked bars do.
    m_impl->window->removeToolBar(m_impl->bar);
    // The break must be added before the bar, since it starts the new row the bar then lands in.
    m_impl->window->addToolBarBreak(AreaOf(side));
    m_impl->window->addToolBar(AreaOf(side), m_impl->bar);
    m_impl->bar->setVisible(shown);
}

void ToolBar::Float(Point point) {
    if (!m_impl->bar || !m_impl->window) return;
    QToolBar* bar = m_impl->bar;
    const bool shown = IsVisible();
    // Placed even when the bar is hidden, so that adjustSize below measures the real buttons.
    PlaceButtons(*m_impl);
    // Must come before the move: only as a window of its own does the bar take its position in
    // screen coordinates.
    bar->setWindowFlags(Qt::Tool);
    bar->move(m_impl->window->mapToGlobal(QPoint(point.x, point.y)));
    bar->adjustSize();
    bar->setVisible(shown);
}

bool ToolBar::IsFloating() const {
    return m_impl->bar && m_impl->bar->isWindow();
}

// Tells the side only, not whether the bar is docked; ask IsFloating for that. Without a bar or a
// known area the answer is the top.
DockSide ToolBar::GetDockSide() const {
    if (!m_impl->bar || !m_impl->window) return DockSide::kTop;
    switch (m_impl->window->toolBarArea(m_impl->bar)) {
        case Qt::BottomToolBarArea:
            return DockSide::kBottom;
        case Qt::LeftToolBarArea:
            return DockSide::kLeft;
        case Qt::RightToolBarArea:
            return DockSide::kRight;
        default:
            return DockSide::kTop;
    }
}

Point ToolBar::GetFloatPoint() const {
    // A bar that does not float answers 0, 0, which is also a possible position, so ask IsFloating
    // first.
    if (!IsFloating() || !m_impl->window) return Point{0, 0};
    const QPoint p = m_impl->window->mapFromGlobal(m_impl->bar->pos());
    return Point{p.x(), p.y()};
}

// Read from the action, which exists from loading on, so a hidden bar whose buttons are not placed
// yet answers too.
std::string ToolBar::GetButtonTip(int index) const {
    if (index < 0 || index >= static_cast<int>(m_impl->actions.size())) return {};
    const QAction* a = m_impl->actions[index];
    return a != nullptr ? FromQString(a->toolTip()) : std::string();
}

std::string ToolBar::GetButtonStatusText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_impl->actions.size())) return {};
    const QAction* a = m_impl->actions[index];
    return a != nullptr ? FromQString(a->statusTip()) : std::string();
}

bool ToolBar::IsButtonEnabled(int index) const {
    if (index < 0 || index >= static_cast<int>(m_impl->actions.size())) return false;
    const QAction* a = m_impl->actions[index];
    return a != nullptr && a->isEnabled();
}

bool ToolBar::ClickButton(int index) {
    if (index < 0 || index >= static_cast<int>(m_impl->actions.size())) return false;
    QAction* a = m_impl->actions[index];
    if (a == nullptr || m_impl->frame == nullptr) return false;
    // Goes straight to the frame without triggering the action, and returns the frame's answer.
    return m_impl->frame->ExecuteCommand(m_impl->commands[index]);
}

void ToolBar::UpdateButtons() {
    if (m_impl->frame == nullptr) return;
    // Inside the frame's pass (the idle update of its menu and bars) the
    // buttons are asked in that pass; alone, in one of their own.
    uint64_t pass = m_impl->frame->CurrentUpdatePass();
    // 0 means the frame has no pass under way. One number serves all buttons of this call.
    if (pass == 0) pass = NewUpdatePass();
    for (size_t i = 0; i < m_impl->actions.size(); ++i) {
        QAction* a = m_impl->actions[i];
        if (a == nullptr) continue;
        CmdUI ui(m_impl->commands[i], pass);
        m_impl->frame->UpdateCommand(ui);
        a->setEnabled(ui.IsEnabled());
        // An action becomes checkable at its first nonzero check and stays so: the answers 0, 1, 0
        // leave it plain, then checked, then unchecked. Setting the check here does not emit
        // triggered, so no command runs.
        if (ui.GetCheck() != 0) a->setCheckable(true);
        if (a->isCheckable()) a->setChecked(ui.GetCheck() != 0);
    }
}

Bitmap ToolBar::GetButtonImage(int index) const {
    if (index < 0 || index >= static_cast<int>(m_impl->images.size()) ||
        m_impl->images[index].isNull()) {
        return Bitmap();
    }
    auto impl = std::make_shared<BitmapImpl>();
    // QImage shares its pixels until one side writes, so this copy is cheap and drawing into it
    // leaves the bar's picture unchanged.
    impl->image = m_impl->images[index];
    return Bitmap(impl);
}

}  // namespace pf
