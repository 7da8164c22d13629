/*
 * Puts a list-view control, with columns, icons and row states, on top of a Qt tree widget whose
 * rows are all top-level items. The ListCtrl methods keep no data of their own: each finds the
 * hosted widget through W and reads or changes it, answering a neutral value when there is none.
 * Row texts, item values and image indexes live in the tree items, while the widget holds the
 * column formats and the row states last reported. User actions come back through Qt signals and a
 * filter on the viewport, and leave as header notifications to the parent. Selection and focus
 * changes made by code take the same route, so the parent hears of those too.
 */
#include "platform/ListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <vector>

#include "platform/Controls_qt.h"
#include "platform/ImageList.h"
#include "platform/ImageList_qt.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// Both roles are stored on column 0 of an item. InsertColumn and DeleteColumn move only texts, so
// the value and the image index stay with the row whatever happens to its columns.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 3;

// The Qt side of the control. It turns selection, focus, header and mouse activity into
// notifications, and hands rows to PaintOwnerDrawn when the style asks for it.
class ListViewWidget : public Hosted<QTreeWidget> {
public:
    explicit ListViewWidget(QWidget* parent) : Hosted<QTreeWidget>(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setUniformRowHeights(true);
        setColumnCount(0);
        setIconSize(QSize(16, 16));
        // Mouse events of a Qt item view arrive at its viewport, not at the view itself, so the
        // filter has to sit there.
        viewport()->installEventFilter(&m_filter);
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this]() { StatesChanged(); });
        connect(this, &QTreeWidget::currentItemChanged, this, [this]() { StatesChanged(); });
        // A header click is only reported. Nothing here sorts the rows, so reordering them is left
        // to whoever receives kColumnClick.
        connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
            NotifyListView n;
            n.iSubItem = column;
            NotifyParentHeader(n.hdr, lvn::kColumnClick);
        });
    }
    // Reads m_style, so the style must be stored before this runs; NewListCtrlWidget does it in
    // that order. Without kSingleSel the list gets extended selection.
    void Configure() {
        setSelectionMode((m_style & lvs::kSingleSel) ? SingleSelection : ExtendedSelection);
        setHeaderHidden((m_style & lvs::kNoColumnHeader) != 0);
        header()->setSectionsClickable(!(m_style & lvs::kNoSortHeader));
        header()->setStretchLastSection(false);
        if (!(m_style & ws::kBorder)) setFrameShape(QFrame::NoFrame);
    }
    // Focused here means the current item, whether or not the list has the keyboard focus. A row
    // out of range gives 0, which lets GetItemState skip its own range check.
    unsigned StateOf(int row) const {
        QTreeWidgetItem* it = topLevelItem(row);
        if (it == nullptr) return 0;
        unsigned s = 0;
        if (it->isSelected()) s |= lvis::kSelected;
        if (currentItem() == it) s |= lvis::kFocused;
        return s;
    }
    // Reports each row whose state differs from what was last reported.
    void StatesChanged() {
        // Rows without a recorded state count as 0. If row 2 loses the selection and row 5 gains
        // it, the comparison finds two differences and sends two reports, one for each row with
        // its old and new state.
        const int n = topLevelItemCount();
        m_states.resize(static_cast<size_t>(n), 0);
        for (int row = 0; row < n; ++row) {
            const unsigned now = StateOf(row);
            const unsigned before = m_states[static_cast<size_t>(row)];
            if (now == before) continue;
            // Recorded before the parent is told, so a nested call caused by the parent's handler
            // does not report the same change again.
            m_states[static_cast<size_t>(row)] = now;
            NotifyListView v;
            v.iItem = row;
            v.uNewState = now;
            v.uOldState = before;
            v.uChanged = lvif::kState;
            v.lParam =
                static_cast<std::intptr_t>(topLevelItem(row)->data(0, kDataRole).toLongLong());
            NotifyParentHeader(v.hdr, lvn::kItemChanged);
        }
    }
    // The image is copied into the item as a pixmap, so later changes to the image list show only
    // after this runs again. With no list, or an index outside it (such as -1), the row's icon is
    // cleared.
    void SetIcon(QTreeWidgetItem* it) {
        const int index = it->data(0, kImageRole).toInt();
        if (m_images != nullptr && index >= 0 &&
            index < static_cast<int>(m_images->Impl().images.size()))
            it->setIcon(
                0, QIcon(QPixmap::fromImage(m_images->Impl().images[static_cast<size_t>(index)])));
        else
            it->setIcon(0, QIcon());
    }
    // Takes a point in viewport coordinates, as itemAt expects, but reports it relative to the
    // whole widget, header included. With a header 20 pixels high, y = 5 in the viewport goes out
    // as y = 25. A point below the last row gives item -1.
    void Simple(int code, QPoint at) {
        NotifyListView n;
        QTreeWidgetItem* it = itemAt(at);
        n.iItem = it != nullptr ? indexOfTopLevelItem(it) : -1;
        const QPoint c = viewport()->mapTo(this, at);
        n.ptAction = Point{c.x(), c.y()};
        NotifyParentHeader(n.hdr, code);
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kGetDlgCode:
                // Asks for arrow keys and characters, so that a dialog leaves them to the list
                // instead of using them for navigation.
                return dlgc::kWantArrows | dlgc::kWantChars;
            case wm::kSetFocus:
            case wm::kKillFocus: {
                // The base handling comes first, so the parent is notified after the list has
                // dealt with the focus change itself.
                HostBase::DefProc(message, wParam, lParam);
                NotifyHeader h;
                NotifyParentHeader(h, message == wm::kSetFocus ? nm::kSetFocus : nm::kKillFocus);
                return 0;
            }
            default:
                return HostBase::DefProc(message, wParam, lParam);
        }
    }

    // Not owned: nothing here deletes it. Every InsertItem reads it again, so the image list must
    // outlive its use here or be replaced through SetImageList.
    ImageList* m_images = nullptr;
    // The state last reported for each row, indexed by row. InsertItem and DeleteItem shift the
    // entries along with the rows.
    std::vector<unsigned> m_states;
    // One format for each column, in column order. InsertItem takes the cell alignment of a new
    // row from it.
    std::vector<int> m_formats;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        if (!(m_style & lvs::kOwnerDrawFixed)) {
            QTreeWidget::drawRow(painter, option, index);
            return;
        }
        unsigned state = 0;
        if (selectionModel()->isSelected(index)) state |= ods::kSelected;
        // Unlike StateOf, this also needs the keyboard focus, so the focus mark disappears from
        // the drawing when the list loses it.
        if (currentIndex().row() == index.row() && hasFocus()) state |= ods::kFocus;
        QRect r = option.rect;
        r.setLeft(0);
        // The row is drawn across the viewport or all columns, whichever is wider. QRect's right
        // edge is inclusive, hence the -1: a width of 200 ends at 199.
        r.setRight(std::max(viewport()->width(), header()->length()) - 1);
        // Qt declares drawRow const, while the drawing helper is handed a widget it may change.
        auto* self = const_cast<ListViewWidget*>(this);
        PaintOwnerDrawn(
            *self, *painter, r, odt::kListView, index.row(), oda::kDrawEntire, state,
            static_cast<std::uintptr_t>(index.siblingAtColumn(0).data(kDataRole).toLongLong()));
    }

private:
    class Filter : public QObject {
    public:
        explicit Filter(ListViewWidget* owner) : m_owner(owner) {}
        bool eventFilter(QObject*, QEvent* e) override {
            ListViewWidget* t = m_owner;
            switch (e->type()) {
                case QEvent::MouseButtonRelease: {
                    auto* me = static_cast<QMouseEvent*>(e);
                    // The hosted window sees the event first. If it uses it, no notification is
                    // sent and returning true keeps the event from Qt; otherwise the parent is
                    // told and Qt then does its own handling.
                    const bool used = t->HandleQtEvent(e, t->viewport());
                    if (!used) {
                        const QPoint at = me->position().toPoint();
                        if (me->button() == Qt::RightButton)
                            t->Simple(nm::kRClick, at);
                        else if (me->button() == Qt::LeftButton)
                            t->Simple(nm::kClick, at);
                    }
                    return used;
                }
                case QEvent::MouseButtonDblClick: {
                    auto* me = static_cast<QMouseEvent*>(e);
                    const bool used = t->HandleQtEvent(e, t->viewport());
                    if (!used) t->Simple(nm::kDblClk, me->position().toPoint());
                    return used;
                }
                case QEvent::MouseButtonPress:
                case QEvent::MouseMove:
                    return t->HandleQtEvent(e, t->viewport());
                default:
                    return false;
            }
        }

    private:
        ListViewWidget* m_owner;
    };
    Filter m_filter{this};
};

// Gives null both when the window has no host yet and when the host is another kind of widget, so
// callers must test the result.
ListViewWidget* W(const Window* w) {
    return w->Host() != nullptr ? dynamic_cast<ListViewWidget*>(w->Host()) : nullptr;
}

// Any value other than exactly kRight or kCenter is aligned left.
Qt::Alignment AlignmentOf(int format) {
    if (format == lvcfmt::kRight) return Qt::AlignRight | Qt::AlignVCenter;
    if (format == lvcfmt::kCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

HostBase* NewListCtrlWidget(uint32_t style, QWidget* parent) {
    auto* w = new ListViewWidget(parent);
    w->m_style = style;
    w->Configure();
    return w;
}

bool ListCtrl::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("SysListView32", this, style, rect, parent, id);
}

// A position past the end is clamped, so column 9 in a list of two columns becomes 2, and that
// index is returned. A negative width leaves the column at Qt's default width.
int ListCtrl::InsertColumn(int column, std::string_view heading, int format, int width) {
    ListViewWidget* w = W(this);
    if (w == nullptr || column < 0) return -1;
    const int count = w->columnCount();
    const int at = std::min(column, count);
    QStringList labels;
    for (int c = 0; c < count; ++c) labels << w->headerItem()->text(c);
    labels.insert(at, ToQString(heading));
    w->m_formats.insert(w->m_formats.begin() + at, format);
    w->setColumnCount(count + 1);
    // Texts of the columns at and after the new one move right.
    for (int row = 0; row < w->topLevelItemCount(); ++row) {
        QTreeWidgetItem* it = w->topLevelItem(row);
        // Runs from the right so that no text is overwritten before it has moved. Inserting at 1
        // into three columns copies 2 to 3, then 1 to 2, and then empties 1.
        for (int c = count; c > at; --c) it->setText(c, it->text(c - 1));
        it->setText(at, QString());
    }
    w->setHeaderLabels(labels);
    for (int c = 0; c <= count; ++c)
        w->headerItem()->setTextAlignment(c, AlignmentOf(w->m_formats[static_cast<size_t>(c)]));
    if (width >= 0) w->setColumnWidth(at, width);
    return at;
}

bool ListCtrl::DeleteColumn(int column) {
    ListViewWidget* w = W(this);
    if (w == nullptr || column < 0 || column >= w->columnCount()) return false;
    const int count = w->columnCount();
    QStringList labels;
    for (int c = 0; c < count; ++c)
        if (c != column) labels << w->headerItem()->text(c);
    for (int row = 0; row < w->topLevelItemCount(); ++row) {
        QTreeWidgetItem* it = w->topLevelItem(row);
        // Runs from the left, the reverse of InsertColumn. Deleting column 0 of three copies 1 to
        // 0 and 2 to 1, after which the last column is dropped.
        for (int c = column; c + 1 < count; ++c) it->setText(c, it->text(c + 1));
    }
    w->m_formats.erase(w->m_formats.begin() + column);
    w->setColumnCount(count - 1);
    w->setHeaderLabels(labels);
    return true;
}

int ListCtrl::GetColumnCount() const {
    ListViewWidget* w = W(this);
    return w != nullptr ? w->columnCount() : 0;
}

int ListCtrl::GetColumnWidth(int column) const {
    ListViewWidget* w = W(this);
    return w != nullptr && column >= 0 && column < w->columnCount() ? w->columnWidth(column) : 0;
}

bool ListCtrl::SetColumnWidth(int column, int width) {
    ListViewWidget* w = W(this);
    if (w == nullptr || column < 0 || column >= w->columnCount() || width < 0) return false;
    w->setColumnWidth(column, width);
    return true;
}

int ListCtrl::GetStringWidth(std::string_view text) const {
    ListViewWidget* w = W(this);
    return w != nullptr ? w->fontMetrics().horizontalAdvance(ToQString(text)) : 0;
}

// Gives every existing row its icon from the new list. Passing null clears them.
void ListCtrl::SetImageList(ImageList* small) {
    ListViewWidget* w = W(this);
    if (w == nullptr) return;
    w->m_images = small;
    for (int row = 0; row < w->topLevelItemCount(); ++row) w->SetIcon(w->topLevelItem(row));
}

// An index past the end appends. The item value starts at 0 and is set separately through
// SetItemData.
int ListCtrl::InsertItem(int index, std::string_view text, int image) {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0) return -1;
    const int at = std::min(index, w->topLevelItemCount());
    auto* it = new QTreeWidgetItem();
    it->setText(0, ToQString(text));
    it->setData(0, kDataRole, qlonglong{0});
    it->setData(0, kImageRole, image);
    for (int c = 0; c < w->columnCount() && c < static_cast<int>(w->m_formats.size()); ++c)
        it->setTextAlignment(c, AlignmentOf(w->m_formats[static_cast<size_t>(c)]));
    w->SetIcon(it);
    w->insertTopLevelItem(at, it);
    // The new row starts with reported state 0, and the entries of later rows move down with their
    // rows.
    w->m_states.insert(
        w->m_states.begin() + std::min<size_t>(static_cast<size_t>(at), w->m_states.size()), 0);
    return at;
}

bool ListCtrl::DeleteItem(int index) {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0 || index >= w->topLevelItemCount()) return false;
    NotifyListView n;
    n.iItem = index;
    n.lParam = GetItemData(index);
    // Sent while the row still exists, with its value in lParam, so the parent can release
    // whatever the value refers to before the item is deleted.
    w->NotifyParentHeader(n.hdr, lvn::kDeleteItem);
    if (static_cast<size_t>(index) < w->m_states.size())
        w->m_states.erase(w->m_states.begin() + index);
    delete w->takeTopLevelItem(index);
    // Removing a row can move the current item or the selection to another row, and this reports
    // what changed.
    w->StatesChanged();
    return true;
}

// Goes through DeleteItem so that each row sends its own kDeleteItem. Working from the end leaves
// the indexes of the remaining rows unchanged.
bool ListCtrl::DeleteAllItems() {
    ListViewWidget* w = W(this);
    if (w == nullptr) return false;
    while (w->topLevelItemCount() > 0) DeleteItem(w->topLevelItemCount() - 1);
    return true;
}

int ListCtrl::GetItemCount() const {
    ListViewWidget* w = W(this);
    return w != nullptr ? w->topLevelItemCount() : 0;
}

// Column 0 is accepted even before any column has been inserted.
bool ListCtrl::SetItemText(int index, int subItem, std::string_view text) {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0 || index >= w->topLevelItemCount() || subItem < 0 ||
        (subItem > 0 && subItem >= w->columnCount()))
        return false;
    w->topLevelItem(index)->setText(subItem, ToQString(text));
    return true;
}

std::string ListCtrl::GetItemText(int index, int subItem) const {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0 || index >= w->topLevelItemCount() || subItem < 0) return {};
    return FromQString(w->topLevelItem(index)->text(subItem));
}

bool ListCtrl::SetItemData(int index, std::intptr_t data) {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0 || index >= w->topLevelItemCount()) return false;
    w->topLevelItem(index)->setData(0, kDataRole, qlonglong{data});
    return true;
}

std::intptr_t ListCtrl::GetItemData(int index) const {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0 || index >= w->topLevelItemCount()) return 0;
    return static_cast<std::intptr_t>(w->topLevelItem(index)->data(0, kDataRole).toLongLong());
}

// Only bits present in mask are changed. With both bits in mask and only kSelected in state, the
// row is selected and loses the focus if it had it. Index -1 means all rows; on an empty list that
// gives the range 0 to -1, so nothing runs and the answer is still true.
bool ListCtrl::SetItemState(int index, unsigned state, unsigned mask) {
    ListViewWidget* w = W(this);
    if (w == nullptr) return false;
    const int n = w->topLevelItemCount();
    if (index < -1 || index >= n) return false;
    const int first = index < 0 ? 0 : index, last = index < 0 ? n - 1 : index;
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem* it = w->topLevelItem(row);
        if (mask & lvis::kFocused) {
            if (state & lvis::kFocused)
                w->selectionModel()->setCurrentIndex(w->indexFromItem(it),
                                                     QItemSelectionModel::NoUpdate);
            else if (w->currentItem() == it)
                w->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        if (mask & lvis::kSelected) it->setSelected((state & lvis::kSelected) != 0);
    }
    w->StatesChanged();
    return true;
}

unsigned ListCtrl::GetItemState(int index, unsigned mask) const {
    ListViewWidget* w = W(this);
    return w != nullptr ? (w->StateOf(index) & mask) : 0;
}

int ListCtrl::GetSelectedCount() const {
    ListViewWidget* w = W(this);
    return w != nullptr ? static_cast<int>(w->selectedItems().size()) : 0;
}

// The search starts after start, so -1 begins at row 0, and it does not wrap. A row must have
// every bit in flags; flags of 0 match the very next row. Feeding each answer back as start visits
// all matching rows until -1.
int ListCtrl::GetNextItem(int start, unsigned flags) const {
    ListViewWidget* w = W(this);
    if (w == nullptr) return -1;
    for (int row = start + 1; row < w->topLevelItemCount(); ++row) {
        const unsigned s = w->StateOf(row);
        if ((s & flags) == flags) return row;
    }
    return -1;
}

bool ListCtrl::EnsureVisible(int index) {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0 || index >= w->topLevelItemCount()) return false;
    w->scrollToItem(w->topLevelItem(index));
    return true;
}

bool ListCtrl::GetItemRect(int index, Rect& rect) const {
    ListViewWidget* w = W(this);
    if (w == nullptr || index < 0 || index >= w->topLevelItemCount()) return false;
    QRect r = w->visualItemRect(w->topLevelItem(index));
    r.setLeft(0);
    // visualItemRect answers in viewport coordinates; this shifts them to the widget's own, the
    // system HitTest expects.
    r.translate(w->viewport()->mapTo(w, QPoint(0, 0)));
    // Rect's right and bottom are exclusive while QRect's are inclusive, so a row 120 wide has
    // right() 119 and is given as 120.
    rect = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return true;
}

int ListCtrl::HitTest(Point client) const {
    ListViewWidget* w = W(this);
    if (w == nullptr) return -1;
    QTreeWidgetItem* it = w->itemAt(w->viewport()->mapFrom(w, QPoint(client.x, client.y)));
    return it != nullptr ? w->indexOfTopLevelItem(it) : -1;
}

void ListCtrl::DrawItem(DrawItemInfo*) {}

LResult ListCtrl::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    // A draw request sent back to the control itself, with the DrawItemInfo pointer in lParam.
    // Answering 1 marks it as handled; everything else goes to Window.
    if (message == wm::kReflect + wm::kDrawItem) {
        DrawItem(reinterpret_cast<DrawItemInfo*>(lParam));
        return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
}

}  // namespace pf
