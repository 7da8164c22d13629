/*
 * Gives a QListWidget the behaviour of a Windows list box. The ListBox methods reach their
 * ListWidget through L() and answer an error or a neutral value when there is none. Each entry
 * carries its original bytes and a caller's value in item roles, apart from the text Qt shows.
 * Qt's signals become notifications to the parent, held back while the counters m_programmatic or
 * m_scrolling show that the program itself is making the change. Owner-drawn entries are measured
 * and painted by messages, with OwnerDrawDelegate between the view and the owner.
 */
#include "platform/ListBox.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/Controls_qt.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// The entry's value and its text as given. The shown text cannot stand in for the second, because
// owner-drawn entries have theirs emptied.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kTextRole = Qt::UserRole + 2;

class ListWidget;

// Owner-drawn entries are drawn by the parent (or the control) through a DC.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(HostBase* host, QObject* parent, unsigned ctlType)
        : QStyledItemDelegate(parent), m_host(host), m_type(ctlType) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        unsigned state = 0;
        if (option.state & QStyle::State_Selected) state |= ods::kSelected;
        if (option.state & QStyle::State_HasFocus) state |= ods::kFocus;
        if (!(option.state & QStyle::State_Enabled)) state |= ods::kDisabled;
        PaintOwnerDrawn(*m_host, *painter, option.rect, m_type, index.row(), oda::kDrawEntire,
                        state, index.data(kDataRole).value<qulonglong>());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Zero means no common height is known, so the entry's own size hint stands. Lists of
        // variable height stay in that case and keep a hint for each row.
        if (m_height > 0) s.setHeight(m_height);
        return s;
    }
    int m_height = 0;

private:
    HostBase* m_host;
    unsigned m_type;
};

class ListWidget : public Hosted<QListWidget> {
public:
    explicit ListWidget(QWidget* parent) : Hosted<QListWidget>(parent) {
        setFocusPolicy(Qt::StrongFocus);
        // Lets the view take one entry's size for all of them; Configure turns it off for variable
        // heights.
        setUniformItemSizes(true);
        viewport()->installEventFilter(&m_viewportFilter);
        connect(this, &QListWidget::itemSelectionChanged, this, [this]() {
            if (m_programmatic == 0 && (m_style & lbs::kNotify)) NotifyParent(lbn::kSelChange);
        });
        connect(this, &QListWidget::itemDoubleClicked, this, [this]() {
            if (m_style & lbs::kNotify) NotifyParent(lbn::kDblClk);
        });
        // Scrolling by the user reaches the list as wm::kVScroll, as the
        // screen's scroll bar sends it (owners of a subclassed list follow
        // the first visible entry); scrolling by the program does not.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (m_programmatic == 0 && m_scrolling == 0)
                Send(wm::kVScroll, MakeWParam(sb::kThumbPosition, static_cast<unsigned>(value)),
                     0);
        });
    }
    // wm::kVScroll sent to the list scrolls it by the code, as the screen's
    // list does for its scroll bar.
    void ScrollBy(unsigned code, int position) {
        // Entries added since the last event are laid out (and the bar's
        // range known) first.
        executeDelayedItemsLayout();
        QScrollBar* bar = verticalScrollBar();
        // A line is one entry, whether the view scrolls by entries or pixels.
        const int line = verticalScrollMode() == ScrollPerItem || count() == 0
                             ? 1
                             : std::max(1, visualItemRect(item(0)).height());
        // Silences the scroll bar's handler above. Without this, each setValue here would send
        // wm::kVScroll to the list, whose DefProc would call ScrollBy again.
        ++m_scrolling;
        switch (code) {
            case sb::kLineUp:
                // The bar keeps values within its range, so a step past either end stops there and
                // needs no check.
                bar->setValue(bar->value() - line);
                break;
            case sb::kLineDown:
                bar->setValue(bar->value() + line);
                break;
            case sb::kPageUp:
                bar->setValue(bar->value() - bar->pageStep());
                break;
            case sb::kPageDown:
                bar->setValue(bar->value() + bar->pageStep());
                break;
            case sb::kThumbPosition:
            case sb::kThumbTrack:
                bar->setValue(position);
                break;
            case sb::kTop:
                bar->setValue(bar->minimum());
                break;
            case sb::kBottom:
                bar->setValue(bar->maximum());
                break;
            default:
                break;
        }
        --m_scrolling;
    }
    void Configure() {
        // The first matching style wins: no selection goes before extended, and extended before
        // multiple. m_style must be set before this runs.
        if (m_style & lbs::kNoSel)
            setSelectionMode(NoSelection);
        else if (m_style & lbs::kExtendedSel)
            setSelectionMode(ExtendedSelection);
        else if (m_style & lbs::kMultipleSel)
            setSelectionMode(MultiSelection);
        else
            setSelectionMode(SingleSelection);
        // Entries fill a column downwards and then start the next one, so such a list scrolls
        // sideways and needs no vertical bar.
        if (m_style & lbs::kMultiColumn) {
            setFlow(QListView::TopToBottom);
            setWrapping(true);
            setResizeMode(QListView::Adjust);
            setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        } else if (!(m_style & ws::kVScroll)) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        if (!(m_style & ws::kBorder)) setFrameShape(QFrame::NoFrame);
        if (m_style & (lbs::kOwnerDrawFixed | lbs::kOwnerDrawVariable)) {
            // The list is the delegate's parent and so deletes it; setItemDelegate does not take
            // ownership.
            m_delegate = new OwnerDrawDelegate(this, this, odt::kListBox);
            setItemDelegate(m_delegate);
            if (m_style & lbs::kOwnerDrawVariable) setUniformItemSizes(false);
        }
    }
    // The height of owner-drawn entries, asked of the parent once.
    // Variable heights: each entry is measured when it is added, and again
    // when its value is set, so the owner can measure by the value.
    bool Variable() const { return (m_style & lbs::kOwnerDrawVariable) != 0; }
    void MeasureRow(int row) {
        if (m_delegate == nullptr || !Variable() || row < 0 || row >= count()) return;
        // The fields start with defaults from the font and the viewport, and the parent changes
        // them in place. Without a parent host the defaults stand.
        MeasureItemInfo info;
        info.ctlType = odt::kListBox;
        info.ctlId = static_cast<unsigned>(m_id);
        info.itemId = row;
        info.itemHeight = fontMetrics().height();
        info.itemWidth = viewport()->width();
        info.itemData = static_cast<std::uintptr_t>(item(row)->data(kDataRole).value<qulonglong>());
        if (HostBase* p = ParentHost())
            p->Send(wm::kMeasureItem, static_cast<WParam>(m_id), reinterpret_cast<LParam>(&info));
        // The height is held within 1 to 255: an answer of 0 becomes 1 and 300 becomes 255.
        item(row)->setSizeHint(QSize(info.itemWidth, std::clamp(info.itemHeight, 1, 255)));
    }
    void MeasureOnce() {
        if (m_delegate == nullptr || m_measured || Variable()) return;
        // Set before the message goes out, so that a parent that adds entries or asks for the
        // height while it answers does not start a second measurement.
        m_measured = true;
        MeasureItemInfo info;
        info.ctlType = odt::kListBox;
        info.ctlId = static_cast<unsigned>(m_id);
        info.itemId = 0;
        info.itemHeight = fontMetrics().height();
        info.itemWidth = width();
        if (HostBase* p = ParentHost())
            p->Send(wm::kMeasureItem, static_cast<WParam>(m_id), reinterpret_cast<LParam>(&info));
        m_delegate->m_height = info.itemHeight;
    }
    // An owner-drawn list's window may paint the background under its
    // entries (wm::kEraseBkgnd); the entries are drawn over it.
    void paintEvent(QPaintEvent* e) override {
        // The inner block ends this painter before the base class paints, since a widget takes
        // only one active painter at a time.
        if (m_delegate != nullptr) {
            QPainter painter(viewport());
            PaintOwnerBackground(*this, painter, viewport()->size());
        }
        Hosted<QListWidget>::paintEvent(e);
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kGetDlgCode:
                return dlgc::kWantArrows | dlgc::kWantChars;
            case wm::kVScroll:
                // The low 16 bits hold the scroll code and the next 16 the position, so positions
                // reach 65535 at most. ScrollBy uses the position only for the two thumb codes.
                ScrollBy(wParam & 0xFFFF, static_cast<int>((wParam >> 16) & 0xFFFF));
                return 0;
            case wm::kSetFocus:
            case wm::kKillFocus:
                // The base handling comes first, then the parent is told. Unlike selection changes
                // and double clicks, these two notifications do not depend on lbs::kNotify.
                HostBase::DefProc(message, wParam, lParam);
                NotifyParent(message == wm::kSetFocus ? lbn::kSetFocus : lbn::kKillFocus);
                return 0;
            default:
                return HostBase::DefProc(message, wParam, lParam);
        }
    }
    // Binary search for the place after all entries that are less or equal, ignoring case. With
    // "a", "B", "c" and the text "b", the middle "B" moves lo to 2, then "c" moves hi to 2, and
    // the answer is 2. It relies on the entries being in this order already, which InsertString
    // does not see to.
    int SortedPosition(const std::string& text) const {
        int lo = 0, hi = count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (CompareNoCase(Text(mid), text) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    std::string Text(int row) const {
        // A row outside the list has no item and gives an empty text.
        QListWidgetItem* it = item(row);
        return it != nullptr ? it->data(kTextRole).toByteArray().toStdString() : std::string();
    }
    int Insert(int row, const std::string& text) {
        // The common height is asked for before the first entry exists, so that the view can lay
        // that entry out with it.
        MeasureOnce();
        auto* it = new QListWidgetItem(ToQString(text));
        it->setData(kTextRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        it->setData(kDataRole, qulonglong{0});
        // The owner draws the text itself; Text() still finds the bytes under kTextRole.
        if (m_delegate != nullptr) it->setText(QString());
        if (m_columnWidth > 0) it->setSizeHint(QSize(m_columnWidth, fontMetrics().height() + 2));
        ++m_programmatic;
        insertItem(row, it);
        --m_programmatic;
        // This has to follow the insertion, because MeasureRow looks the item up by its row. The
        // entry's value is still 0 at this point.
        MeasureRow(row);
        return row;
    }

    // Above zero while the program changes the list. It is a count and not a flag, so that an
    // inner change that ends does not lift the silence of an outer one.
    int m_programmatic = 0;
    int m_scrolling = 0;  // inside ScrollBy
    // Zero until SetColumnWidth is called; Insert then gives new entries this width.
    int m_columnWidth = 0;
    OwnerDrawDelegate* m_delegate = nullptr;
    bool m_measured = false;

private:
    // Mouse input of the list reaches it through its viewport.
    class ViewportFilter : public QObject {
    public:
        explicit ViewportFilter(ListWidget* owner) : m_owner(owner) {}
        bool eventFilter(QObject*, QEvent* e) override {
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonRelease:
                case QEvent::MouseButtonDblClick:
                case QEvent::MouseMove:
                    // A true answer keeps the event from the viewport, so Qt's own selection
                    // handling does not see it.
                    return m_owner->HandleQtEvent(e, m_owner->viewport());
                default:
                    return false;
            }
        }

    private:
        ListWidget* m_owner;
    };
    ViewportFilter m_viewportFilter{this};
};

// Null before the window has a host, and also when the host is some other kind of widget.
ListWidget* L(const Window* w) {
    return w->Host() != nullptr ? dynamic_cast<ListWidget*>(w->Host()) : nullptr;
}

// Holds the selection and scroll notifications back for its scope, early returns included. The
// widget must not be null and must outlive it.
struct Quiet {
    ListWidget* w;
    explicit Quiet(ListWidget* widget) : w(widget) { ++w->m_programmatic; }
    ~Quiet() { --w->m_programmatic; }
};

}  // namespace

HostBase* NewListBoxWidget(uint32_t style, QWidget* parent) {
    auto* w = new ListWidget(parent);
    // The style has to be in place first, because Configure reads everything from it.
    w->m_style = style;
    w->Configure();
    return w;
}

bool ListBox::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("ListBox", this, style, rect, parent, id);
}

int ListBox::AddString(std::string_view text) {
    ListWidget* w = L(this);
    if (w == nullptr) return kLbErr;
    const std::string t(text);
    // The row answered holds only for now: in a sorted list a later addition may push the entry
    // down.
    const int row = (w->m_style & lbs::kSort) ? w->SortedPosition(t) : w->count();
    return w->Insert(row, t);
}

int ListBox::InsertString(int index, std::string_view text) {
    ListWidget* w = L(this);
    // An index equal to the count is allowed and appends, as does a negative one. The sort style
    // is not looked at here.
    if (w == nullptr || index > w->count()) return kLbErr;
    return w->Insert(index < 0 ? w->count() : index, std::string(text));
}

int ListBox::DeleteString(int index) {
    ListWidget* w = L(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kLbErr;
    Quiet q(w);
    // takeItem only detaches the entry and leaves its ownership to the caller, hence the delete.
    delete w->takeItem(index);
    return w->count();
}

void ListBox::ResetContent() {
    ListWidget* w = L(this);
    if (w == nullptr) return;
    Quiet q(w);
    w->clear();
}

int ListBox::GetCount() const {
    ListWidget* w = L(this);
    return w != nullptr ? w->count() : 0;
}

int ListBox::GetCurSel() const {
    ListWidget* w = L(this);
    if (w == nullptr) return kLbErr;
    // With single selection there can be a current row that is not selected, so the selection
    // itself is asked. In the other modes the answer is the current row, selected or not.
    if (w->selectionMode() == QAbstractItemView::SingleSelection) {
        const auto sel = w->selectedItems();
        return sel.isEmpty() ? kLbErr : w->row(sel.first());
    }
    return w->currentRow() >= 0 ? w->currentRow() : kLbErr;
}

int ListBox::SetCurSel(int index) {
    ListWidget* w = L(this);
    if (w == nullptr) return kLbErr;
    Quiet q(w);
    if (index < 0 || index >= w->count()) {
        w->clearSelection();
        return index == -1 ? kLbErr : kLbErr;
    }
    w->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    // The scrolling falls under the same silence as the selection, so no wm::kVScroll is sent for
    // it.
    w->scrollToItem(w->item(index));
    return index;
}

int ListBox::GetSel(int index) const {
    ListWidget* w = L(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kLbErr;
    return w->item(index)->isSelected() ? 1 : 0;
}

int ListBox::SetSel(int index, bool select) {
    ListWidget* w = L(this);
    // Lists with single selection refuse this call; SetCurSel serves them.
    if (w == nullptr || w->selectionMode() == QAbstractItemView::SingleSelection) return kLbErr;
    Quiet q(w);
    // An index of -1 stands for every entry and succeeds on an empty list too.
    if (index == -1) {
        for (int i = 0; i < w->count(); ++i) w->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= w->count()) return kLbErr;
    w->item(index)->setSelected(select);
    return 0;
}

int ListBox::GetSelCount() const {
    ListWidget* w = L(this);
    return w != nullptr ? static_cast<int>(w->selectedItems().size()) : kLbErr;
}

std::vector<int> ListBox::GetSelItems() const {
    std::vector<int> out;
    ListWidget* w = L(this);
    if (w == nullptr) return out;
    // Walking by row gives the indexes in ascending order, which Qt's list of selected items does
    // not promise.
    for (int i = 0; i < w->count(); ++i)
        if (w->item(i)->isSelected()) out.push_back(i);
    return out;
}

int ListBox::GetText(int index, std::string& text) const {
    ListWidget* w = L(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kLbErr;
    // The caller's string changes only on success; the answer is the length in bytes, which
    // GetTextLen passes on.
    text = w->Text(index);
    return static_cast<int>(text.size());
}

std::string ListBox::GetText(int index) const {
    std::string t;
    GetText(index, t);
    return t;
}

int ListBox::GetTextLen(int index) const {
    std::string t;
    return GetText(index, t);
}

int ListBox::SetItemData(int index, std::uintptr_t data) {
    ListWidget* w = L(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kLbErr;
    w->item(index)->setData(kDataRole, qulonglong{data});
    w->MeasureRow(index);
    return 0;
}

// A failure answers kLbErr widened to the value's type, so an entry that holds that same value
// cannot be told from an error.
std::uintptr_t ListBox::GetItemData(int index) const {
    ListWidget* w = L(this);
    if (w == nullptr || index < 0 || index >= w->count())
        return static_cast<std::uintptr_t>(static_cast<intptr_t>(kLbErr));
    return static_cast<std::uintptr_t>(w->item(index)->data(kDataRole).value<qulonglong>());
}

namespace {
int FindIn(const ListWidget* w, int startAfter, const std::string& text, bool exact) {
    const int n = w->count();
    if (n == 0) return kLbErr;
    // The search starts after the given entry and wraps round, so that entry is tried last. With 5
    // entries and startAfter 3 the order is 4, 0, 1, 2, 3. A negative index or one past the end
    // starts at 0.
    int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const std::string t = w->Text(i);
        if (exact ? CompareNoCase(t, text) == 0 : StartsWithNoCase(t, text)) return i;
    }
    return kLbErr;
}
}  // namespace

int ListBox::FindString(int startAfter, std::string_view prefix) const {
    ListWidget* w = L(this);
    return w != nullptr ? FindIn(w, startAfter, std::string(prefix), false) : kLbErr;
}

int ListBox::FindStringExact(int startAfter, std::string_view text) const {
    ListWidget* w = L(this);
    return w != nullptr ? FindIn(w, startAfter, std::string(text), true) : kLbErr;
}

int ListBox::SelectString(int startAfter, std::string_view prefix) {
    const int i = FindString(startAfter, prefix);
    if (i == kLbErr) return kLbErr;
    // In the modes that allow several selected entries the match is added to the selection;
    // SetCurSel below replaces the selection instead. L(this) cannot be null here, since
    // FindString found an entry through it.
    if (GetSelCount() >= 0 && L(this)->selectionMode() != QAbstractItemView::SingleSelection) {
        SetSel(i, true);
        return i;
    }
    return SetCurSel(i);
}

int ListBox::GetTopIndex() const {
    ListWidget* w = L(this);
    if (w == nullptr || w->count() == 0) return 0;
    // The probe sits two pixels inside the corner, so an entry with only its last pixel or two in
    // view does not count as the top one. Where no entry lies there the answer is 0.
    QListWidgetItem* it = w->itemAt(2, 2);
    return it != nullptr ? w->row(it) : 0;
}

int ListBox::SetTopIndex(int index) {
    ListWidget* w = L(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kLbErr;
    Quiet quiet(w);
    // Near the end of the list the bar may reach its limit before the entry is at the top; the
    // answer is 0 all the same.
    w->scrollToItem(w->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

void ListBox::SetColumnWidth(int width) {
    ListWidget* w = L(this);
    if (w == nullptr) return;
    w->m_columnWidth = width;
    const int h = w->m_delegate != nullptr && w->m_delegate->m_height > 0
                      ? w->m_delegate->m_height
                      : w->fontMetrics().height() + 2;
    // The grid sets the spacing of the columns, and the hints of the entries already there must
    // follow it. Insert deals with those added later.
    w->setGridSize(QSize(width, h));
    for (int i = 0; i < w->count(); ++i) w->item(i)->setSizeHint(QSize(width, h));
}

int ListBox::SetItemHeight(int index, int height) {
    ListWidget* w = L(this);
    if (w == nullptr || height <= 0 || height > 255) return kLbErr;
    // Only with variable heights does the index matter; otherwise it is ignored and the height
    // goes to every entry.
    if (w->Variable()) {
        if (index < 0 || index >= w->count()) return kLbErr;
        w->item(index)->setSizeHint(QSize(w->viewport()->width(), height));
        return 0;
    }
    if (w->m_delegate != nullptr) w->m_delegate->m_height = height;
    for (int i = 0; i < w->count(); ++i) {
        QSize s = w->item(i)->sizeHint();
        // An entry that was never given a hint has a width of -1, so the viewport's width takes
        // its place.
        w->item(i)->setSizeHint(QSize(s.width() > 0 ? s.width() : w->viewport()->width(), height));
    }
    return 0;
}

int ListBox::GetItemHeight(int index) const {
    ListWidget* w = L(this);
    if (w == nullptr) return kLbErr;
    if (w->Variable()) {
        if (index < 0 || index >= w->count()) return kLbErr;
        return w->item(index)->sizeHint().height();
    }
    if (w->m_delegate != nullptr) {
        // This may send the measure message to the parent, so the height is known even while the
        // list is empty.
        w->MeasureOnce();
        if (w->m_delegate->m_height > 0) return w->m_delegate->m_height;
    }
    if (w->count() > 0) return w->visualItemRect(w->item(0)).height();
    return w->fontMetrics().height();
}

int ListBox::GetItemRect(int index, Rect& rect) const {
    ListWidget* w = L(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kLbErr;
    QRect r = w->visualItemRect(w->item(index));
    // The item's rectangle is relative to the viewport; this moves it to the widget's own
    // coordinates, which include the frame.
    r.translate(w->viewport()->mapTo(w, QPoint(0, 0)));
    // QRect's right and bottom are the last pixels inside, while Rect ends one past them: left 0
    // and width 10 give a right of 9 in Qt and 10 here.
    rect = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return 0;
}

// Empty defaults for the reflected messages that WindowProc hands over.
void ListBox::DrawItem(DrawItemInfo*) {}
void ListBox::MeasureItem(MeasureItemInfo*) {}

LResult ListBox::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    // Draw and measure messages that come back to the control itself end here with the answer 1,
    // even when the called method does nothing. Everything else takes the usual way.
    if (message == wm::kReflect + wm::kDrawItem) {
        DrawItem(reinterpret_cast<DrawItemInfo*>(lParam));
        return 1;
    }
    if (message == wm::kReflect + wm::kMeasureItem) {
        MeasureItem(reinterpret_cast<MeasureItemInfo*>(lParam));
        return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
}

}  // namespace pf
