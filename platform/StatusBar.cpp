/*
 * Puts a frame's QStatusBar behind a small interface and gives it one label for each indicator.
 * Create finds the bar and registers it for prompts; SetIndicators then builds the panes and fails
 * until Create has succeeded. The pane calls work on positions in that indicator list, which
 * CommandToIndex looks up. Qt owns the widgets, so they are held by QPointer and tested before
 * use.
 */
#include "platform/StatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

#include "platform/MdiFrame.h"
#include "platform/Resources.h"
#include "platform/Text_qt.h"
#include "platform/Window_qt.h"

namespace pf {

// `indicators` and `panes` run in parallel: entry i of one belongs to entry i of the other, so
// they must be refilled together.
struct StatusBarImpl {
    MdiFrame* frame = nullptr;
    QPointer<QMainWindow> window;
    QPointer<QStatusBar> bar;
    int id = 0;
    std::vector<int> indicators;
    std::vector<QPointer<QLabel>> panes;
};

StatusBar::StatusBar() : m_impl(std::make_unique<StatusBarImpl>()) {}

StatusBar::~StatusBar() {
    // The frame's window owns the bar; the frame stops showing prompts here.
    if (m_impl->frame != nullptr && m_impl->frame->GetMessageBar() == this) {
        m_impl->frame->SetMessageBar(nullptr);
    }
}

bool StatusBar::Create(MdiFrame& frame, int id) {
    // A second call is refused while the bar lives.
    if (m_impl->bar) return false;
    auto* window = qobject_cast<QMainWindow*>(WidgetOf(&frame));
    if (window == nullptr) return false;
    m_impl->window = window;
    m_impl->frame = &frame;
    m_impl->id = id;
    m_impl->bar = window->statusBar();
    if (m_impl->bar == nullptr) return false;
    // Menu and button prompts show in this bar's message pane.
    frame.SetMessageBar(this);
    return true;
}

bool StatusBar::SetIndicators(const std::vector<int>& indicators) {
    if (!m_impl->bar) return false;
    // Deleting a label also takes it out of the bar; one that Qt has deleted already reads as
    // null, which delete ignores.
    for (auto& p : m_impl->panes) delete p.data();
    m_impl->panes.clear();
    m_impl->indicators = indicators;
    for (int indicator : indicators) {
        auto* label = new QLabel(m_impl->bar);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // Stretch 1 gives the message pane the spare width. Permanent widgets stand at the right,
        // so indicators {5, 0} show pane 1 to the left of pane 0.
        if (indicator == 0) {
            m_impl->bar->addWidget(label, 1);
            label->setText(ToQString(LoadString(kIdleMessage)));
        } else {
            // As wide as the indicator's own string.
            const QString sample = ToQString(LoadString(indicator));
            label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(sample) + 8);
            m_impl->bar->addPermanentWidget(label);
        }
        m_impl->panes.emplace_back(label);
    }
    return true;
}

int StatusBar::GetId() const {
    return m_impl->id;
}

int StatusBar::GetPaneCount() const {
    return static_cast<int>(m_impl->panes.size());
}

int StatusBar::CommandToIndex(int indicator) const {
    // With a repeated indicator the first pane wins.
    for (size_t i = 0; i < m_impl->indicators.size(); ++i) {
        if (m_impl->indicators[i] == indicator) return static_cast<int>(i);
    }
    return -1;
}

bool StatusBar::SetPaneText(int index, std::string_view text) {
    if (index < 0 || index >= GetPaneCount() || !m_impl->panes[index]) return false;
    const QString t = ToQString(text);
    if (m_impl->panes[index]->text() != t) m_impl->panes[index]->setText(t);
    return true;
}

std::string StatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= GetPaneCount() || !m_impl->panes[index]) return {};
    return FromQString(m_impl->panes[index]->text());
}

void StatusBar::Show(bool show) {
    if (m_impl->bar) m_impl->bar->setVisible(show);
}

bool StatusBar::IsVisible() const {
    // Asks for the bar's own hidden state; isVisible() would also be false while the frame is
    // hidden.
    return m_impl->bar && !m_impl->bar->isHidden();
}

}  // namespace pf
