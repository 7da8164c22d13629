/*
 * Runs a tree control on a QTreeWidget. The TreeView methods reach the widget through W, check the
 * caller's handle against m_items and then work on the Qt item, whose address is the handle. The
 * bytes, image numbers and data of an item live in its ItemRecord, while Qt gets the converted
 * text and the icon. In the other direction, Qt's signals and the viewport's mouse events become
 * notifications to the parent window. m_action tells them what caused a change, and m_quiet holds
 * selection notices back while the tree is filled or emptied.
 */
#include "platform/TreeView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <string>
#include <QTreeWidget>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Controls_qt.h"
#include "platform/ImageList.h"
#include "platform/ImageList_qt.h"
#include "platform/Text_qt.h"
#include "platform/TreeItemText.h"

namespace pf {
namespace {

// What an item holds besides what Qt shows: kept here, not as item roles,
// so an item costs Qt only its text and icon (a tree of tens of thousands of
// items is filled at once).
struct ItemRecord {
    int row = -1;  // its place among its siblings when last asked (RowOf)
    std::string text;  // the caller's bytes, as given
    int image = -1;
    int selectedImage = -1;
    std::intptr_t data = 0;
};

// The cast checks nothing: a handle from a caller goes through Valid before the pointer is
// followed.
QTreeWidgetItem* Q(TreeItem t) {
    return reinterpret_cast<QTreeWidgetItem*>(t);
}
// A null item becomes 0, the "no item" answer of the methods, so results of Qt can be passed
// through directly.
TreeItem T(QTreeWidgetItem* i) {
    return reinterpret_cast<TreeItem>(i);
}

// The widget behind a TreeView. It owns the records and turns what Qt reports into messages for
// the parent.
class TreeWidget : public Hosted<QTreeWidget> {
public:
    explicit TreeWidget(QWidget* parent) : Hosted<QTreeWidget>(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setHeaderHidden(true);
        setColumnCount(1);
        setIconSize(QSize(16, 16));
        // Lets Qt take the height of one row for all of them instead of measuring every item.
        setUniformRowHeights(true);
        viewport()->installEventFilter(&m_filter);
        // The tree hears the pointer moving with no button down, as the
        // system's tree does (a window relays the moves to its row tips).
        viewport()->setMouseTracking(true);
        connect(this, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { SelChanged(now, before); });
        connect(this, &QTreeWidget::itemExpanded, this,
                [this](QTreeWidgetItem* it) { Expanded(it, tve::kExpand); });
        connect(this, &QTreeWidget::itemCollapsed, this,
                [this](QTreeWidgetItem* it) { Expanded(it, tve::kCollapse); });
    }
    void Configure() {
        // Reads m_style, so the style must be set before this is called. Either of the two styles
        // brings the expand marks at the top level.
        setRootIsDecorated((m_style & tvs::kLinesAtRoot) != 0 || (m_style & tvs::kHasButtons) != 0);
        setItemsExpandable(true);
        if (!(m_style & ws::kBorder)) setFrameShape(QFrame::NoFrame);
    }
    TreeItemInfo Info(QTreeWidgetItem* it) const {
        TreeItemInfo info;
        if (it == nullptr) return info;
        info.hItem = T(it);
        // An item without a record still gets its handle into the answer; the other fields keep
        // their defaults.
        if (const ItemRecord* record = RecordOf(it)) {
            info.text = record->text;
            info.image = record->image;
            info.selectedImage = record->selectedImage;
            info.lParam = record->data;
        }
        return info;
    }
    ItemRecord* RecordOf(QTreeWidgetItem* it) {
        auto entry = m_items.find(it);
        return entry != m_items.end() ? &entry->second : nullptr;
    }
    const ItemRecord* RecordOf(QTreeWidgetItem* it) const {
        auto entry = m_items.find(it);
        return entry != m_items.end() ? &entry->second : nullptr;
    }
    void SetIcon(QTreeWidgetItem* it, bool selected) {
        const ItemRecord* record = RecordOf(it);
        // An index of -1, or one past the end of the image list, is allowed and leaves the item
        // without an icon.
        const int index = record == nullptr ? -1 : selected ? record->selectedImage : record->image;
        if (m_images != nullptr && index >= 0 &&
            index < static_cast<int>(m_images->Impl().images.size()))
            it->setIcon(0, IconOf(static_cast<size_t>(index)));
        else
            it->setIcon(0, QIcon());
    }
    // The icon of the list's picture, made once for every item that shows
    // it (a tree of thousands of items shows a few pictures); a picture of
    // the list that changed since is made again.
    QIcon IconOf(size_t index) {
        const QImage& image = m_images->Impl().images[index];
        // The list grows up to the largest index asked for; places not yet made hold a null icon.
        if (m_icons.size() <= index) m_icons.resize(index + 1);
        auto& [key, icon] = m_icons[index];
        // QImage gives a new cache key when its pixels change, which shows that the kept icon is
        // out of date.
        if (icon.isNull() || key != image.cacheKey()) {
            icon = QIcon(QPixmap::fromImage(image));
            key = image.cacheKey();
        }
        return icon;
    }
    void SelChanged(QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before != nullptr) SetIcon(before, false);
        if (now != nullptr) SetIcon(now, true);
        // The icons are swapped before this test, so a selection change that is not announced
        // still shows the right pictures.
        if (m_quiet > 0) return;
        NotifyTreeView n;
        n.action = m_action;
        n.itemOld = Info(before);
        n.itemNew = Info(now);
        NotifyParentHeader(n.hdr, tvn::kSelChanged);
    }
    void Expanded(QTreeWidgetItem* it, unsigned action) {
        NotifyTreeView n;
        n.action = action;
        n.itemNew = Info(it);
        // Qt signals after the item has opened or closed, so both notices go out one after the
        // other and the answer to the first is not used.
        NotifyParentHeader(n.hdr, tvn::kItemExpanding);
        NotifyParentHeader(n.hdr, tvn::kItemExpanded);
    }
    void NotifyDelete(QTreeWidgetItem* it) {
        // Children are announced before their parent. This must run while the items and their
        // records still exist, because Info reads them.
        for (int i = 0; i < it->childCount(); ++i) NotifyDelete(it->child(i));
        NotifyTreeView n;
        n.itemOld = Info(it);
        NotifyParentHeader(n.hdr, tvn::kDeleteItem);
    }
    // The item and everything under it leave the tree.
    void Forget(QTreeWidgetItem* it) {
        for (int i = 0; i < it->childCount(); ++i) Forget(it->child(i));
        // Only the record goes here; the caller deletes the Qt item afterwards. The walk needs the
        // children still attached.
        m_items.erase(it);
    }
    // The item's place among its siblings. The place it had the last time
    // is tried first, so a walk along the siblings costs a step each, not a
    // search of the siblings each.
    int RowOf(QTreeWidgetItem* it) {
        QTreeWidgetItem* parent = it->parent();
        auto entry = m_items.find(it);
        if (entry != m_items.end()) {
            // The stored row is only a guess, since inserting or deleting siblings does not
            // correct it. If an item stored as row 5 has moved to 6, child 5 is another item, the
            // search finds 6 and that is stored for the next time.
            const int guess = entry->second.row;
            QTreeWidgetItem* there =
                guess < 0 ? nullptr
                : parent != nullptr ? (guess < parent->childCount() ? parent->child(guess) : nullptr)
                                    : (guess < topLevelItemCount() ? topLevelItem(guess) : nullptr);
            // The guess counts only when this very item stands there, so an outdated one costs a
            // search but gives no wrong row.
            if (there == it) return guess;
        }
        const int row = parent != nullptr ? parent->indexOfChild(it) : indexOfTopLevelItem(it);
        if (entry != m_items.end()) entry->second.row = row;
        return row;
    }
    void Simple(int code) {
        NotifyHeader h;
        NotifyParentHeader(h, code);
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kGetDlgCode:
                return dlgc::kWantArrows | dlgc::kWantChars;
            case wm::kSetFocus:
            case wm::kKillFocus:
                // The base class handles the focus first; the parent hears of it afterwards.
                HostBase::DefProc(message, wParam, lParam);
                Simple(message == wm::kSetFocus ? nm::kSetFocus : nm::kKillFocus);
                return 0;
            case wm::kKeyDown:
                m_action = tvc::kByKeyboard;
                return HostBase::DefProc(message, wParam, lParam);
            case tvm::kGetItemText: {
                auto* request = reinterpret_cast<TreeItemTextRequest*>(lParam);
                // The handle comes from the sender of the message, so it is looked up before
                // anything is read through it.
                if (request == nullptr || !HasItem(request->item)) return -1;
                return CopyTreeItemText(Info(reinterpret_cast<QTreeWidgetItem*>(request->item)).text,
                                        *request);
            }
            default:
                return HostBase::DefProc(message, wParam, lParam);
        }
    }

    // The icons of every item changed at once (the image list): the view is
    // told once, not for each item.
    void LayOutLater() { scheduleDelayedItemsLayout(); }
    void AllIconsChanged() {
        if (topLevelItemCount() == 0) return;
        scheduleDelayedItemsLayout();
        viewport()->update();
    }

    bool HasItem(TreeItem item) const {
        // The handle is compared, not followed, so a deleted item's handle can be asked about. It
        // is unknown unless a new item has received the same address.
        return item != 0 && m_items.count(reinterpret_cast<QTreeWidgetItem*>(item)) > 0;
    }

    ImageList* m_images = nullptr;
    // The items of the tree with their records: a handle is checked
    // against it rather than by a walk of the whole tree. Items come only
    // from InsertItem and go only through DeleteItem and DeleteAllItems.
    std::unordered_map<QTreeWidgetItem*, ItemRecord> m_items;
    // The icons made of the image list's pictures, by index, each with the
    // picture's key (IconOf).
    std::vector<std::pair<qint64, QIcon>> m_icons;
    // Above 0, SelChanged sends no notice. It is a counter, so every increment needs its
    // decrement.
    int m_quiet = 0;
    // The cause that the next selection notice reports. Key and mouse handlers set it before Qt
    // changes the selection.
    unsigned m_action = tvc::kUnknown;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Qt changes the current item inside the call below, so the cause must be set before it
        // and reset after it.
        m_action = tvc::kByKeyboard;
        QTreeWidget::keyPressEvent(e);
        m_action = tvc::kUnknown;
    }

private:
    // Clicks, double clicks, right clicks and drags arrive at the viewport.
    class Filter : public QObject {
    public:
        explicit Filter(TreeWidget* owner) : m_owner(owner) {}
        // Works on the viewport's events before Qt does. Where HandleQtEvent answers that it used
        // the event, true goes back and Qt's own handling is skipped.
        bool eventFilter(QObject*, QEvent* e) override {
            TreeWidget* t = m_owner;
            switch (e->type()) {
                case QEvent::MouseButtonPress: {
                    auto* me = static_cast<QMouseEvent*>(e);
                    // The press reaches Qt only after this filter returns, and the selection
                    // changes then. The cause therefore stays set until the button is released.
                    t->m_action = tvc::kByMouse;
                    t->m_pressAt = me->position().toPoint();
                    // Null when the press hits no item, and then no drag can start from it.
                    t->m_pressItem = t->itemAt(t->m_pressAt);
                    t->m_dragSent = false;
                    const bool used = t->HandleQtEvent(e, t->viewport());
                    return used;
                }
                case QEvent::MouseButtonRelease: {
                    auto* me = static_cast<QMouseEvent*>(e);
                    const bool used = t->HandleQtEvent(e, t->viewport());
                    // A click that HandleQtEvent has used up is not reported to the parent as
                    // well.
                    if (!used) {
                        if (me->button() == Qt::RightButton)
                            t->Simple(nm::kRClick);
                        else if (me->button() == Qt::LeftButton)
                            t->Simple(nm::kClick);
                    }
                    t->m_action = tvc::kUnknown;
                    return used;
                }
                case QEvent::MouseButtonDblClick: {
                    const bool used = t->HandleQtEvent(e, t->viewport());
                    if (!used) t->Simple(nm::kDblClk);
                    return used;
                }
                case QEvent::MouseMove: {
                    auto* me = static_cast<QMouseEvent*>(e);
                    // A drag needs the left button held since a press on an item, a style that
                    // allows it, and enough movement. The distance is the sum of both directions:
                    // with a limit of 10, going 6 right and 4 down is enough.
                    if ((me->buttons() & Qt::LeftButton) && t->m_pressItem != nullptr &&
                        !t->m_dragSent && !(t->m_style & tvs::kDisableDragDrop) &&
                        (me->position().toPoint() - t->m_pressAt).manhattanLength() >=
                            QApplication::startDragDistance()) {
                        // One press gives one drag notice, however far the pointer goes on; the
                        // next press resets this.
                        t->m_dragSent = true;
                        NotifyTreeView n;
                        n.action = tvc::kByMouse;
                        n.itemNew = t->Info(t->m_pressItem);
                        // The point reported is where the button went down, not where the pointer
                        // is by now.
                        n.ptDrag = Point{t->m_pressAt.x(), t->m_pressAt.y()};
                        t->NotifyParentHeader(n.hdr, tvn::kBeginDrag);
                    }
                    return t->HandleQtEvent(e, t->viewport());
                }
                default:
                    return false;
            }
        }

    private:
        TreeWidget* m_owner;
    };

public:
    Filter m_filter{this};
    QPoint m_pressAt;
    QTreeWidgetItem* m_pressItem = nullptr;
    bool m_dragSent = false;
};

TreeWidget* W(const Window* w) {
    // Null while the window has no host, or when its host is another kind of widget. The TreeView
    // methods test for it first and then answer 0, false or empty.
    return w->Host() != nullptr ? dynamic_cast<TreeWidget*>(w->Host()) : nullptr;
}

// Items are known to the caller only by the handles this tree gave out.
bool Valid(const TreeWidget* t, TreeItem item) {
    // The root handle names no item. Methods that accept it deal with it before they call this.
    if (item == 0 || item == kTviRoot) return false;
    return t->HasItem(item);
}

}  // namespace

HostBase* NewTreeViewWidget(uint32_t style, QWidget* parent) {
    auto* w = new TreeWidget(parent);
    // Configure reads the style, so it is set first.
    w->m_style = style;
    w->Configure();
    return w;
}

bool TreeView::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("SysTreeView32", this, style, rect, parent, id);
}

void TreeView::SetImageList(ImageList* images) {
    TreeWidget* t = W(this);
    if (t == nullptr) return;
    t->m_images = images;
    // The icons are kept by index, and the indexes now refer to the new list.
    t->m_icons.clear();
    {
        // With the model's signals blocked the view does not react to every setIcon. The block
        // ends with this scope, and AllIconsChanged then has everything laid out and painted once.
        const QSignalBlocker quiet(t->model());
        QTreeWidgetItemIterator iter(t);
        while (*iter) {
            t->SetIcon(*iter, *iter == t->currentItem());
            ++iter;
        }
    }
    t->AllIconsChanged();
}

TreeItem TreeView::InsertItem(std::string_view text, int image, int selectedImage, TreeItem parent,
                              TreeItem after, std::intptr_t data) {
    // A parent of 0 or kTviRoot puts the item at the top level; any other unknown parent makes the
    // call fail with 0.
    TreeWidget* t = W(this);
    if (t == nullptr) return 0;
    QTreeWidgetItem* p = nullptr;
    if (parent != kTviRoot && parent != 0) {
        if (!Valid(t, parent)) return 0;
        p = Q(parent);
    }
    const int count = p != nullptr ? p->childCount() : t->topLevelItemCount();
    auto childAt = [&](int i) { return p != nullptr ? p->child(i) : t->topLevelItem(i); };
    const std::string s(text);
    // The end is the default place. It also serves when `after` is unknown or belongs to another
    // parent.
    int pos = count;
    if (after == kTviFirst) {
        pos = 0;
    } else if (after == kTviSort) {
        pos = 0;
        while (pos < count) {
            const ItemRecord* record = t->RecordOf(childAt(pos));
            // Stops at the first sibling that sorts after the new text, so equal texts keep the
            // order of their insertion. Between "Ash" and "Oak", "Elm" gets position 1. This
            // relies on the siblings being in order already.
            if (CompareNoCase(record != nullptr ? record->text : std::string(), s) > 0) break;
            ++pos;
        }
    } else if (after != kTviLast && after != 0) {
        if (Valid(t, after) && Q(after)->parent() == p) pos = t->RowOf(Q(after)) + 1;
    }
    auto* it = new QTreeWidgetItem();
    it->setText(0, ToQString(s));
    // The record must be there before SetIcon, which reads the image number from it. The position
    // serves as the first guess for RowOf.
    t->m_items.emplace(it, ItemRecord{pos, s, image, selectedImage, data});
    // Everything the item shows is set before it joins the tree, which then
    // hears of it once; and items come in numbers (a tree filled at once):
    // the view lays itself out once, when next asked or shown, not for
    // every item.
    t->SetIcon(it, false);
    t->LayOutLater();
    // If the insertion makes Qt change the current item, the parent is not told, as nobody
    // selected anything.
    t->m_quiet++;
    if (p != nullptr)
        p->insertChild(pos, it);
    else
        t->insertTopLevelItem(pos, it);
    t->m_quiet--;
    return T(it);
}

bool TreeView::DeleteItem(TreeItem item) {
    TreeWidget* t = W(this);
    if (t == nullptr) return false;
    if (item == kTviRoot) return DeleteAllItems();
    if (!Valid(t, item)) return false;
    QTreeWidgetItem* it = Q(item);
    // The order matters: the notices read the records, Forget walks the children, and only then is
    // the item deleted together with them. If the selection moves during the delete, the old item
    // has no record any more and is reported by its handle alone.
    t->NotifyDelete(it);
    t->Forget(it);
    // Removing the selected item moves the selection, which the tree reports.
    delete it;
    return true;
}

bool TreeView::DeleteAllItems() {
    TreeWidget* t = W(this);
    if (t == nullptr) return false;
    // The parent hears of the items while they still exist. Unlike in DeleteItem, the selection
    // changes that clear() causes are not reported.
    for (int i = 0; i < t->topLevelItemCount(); ++i) t->NotifyDelete(t->topLevelItem(i));
    t->m_quiet++;
    t->clear();
    t->m_quiet--;
    t->m_items.clear();
    return true;
}

std::string TreeView::GetItemText(TreeItem item) const {
    TreeWidget* t = W(this);
    if (t == nullptr || !Valid(t, item)) return {};
    // Answers the bytes as the caller gave them, not the text converted for Qt.
    return t->RecordOf(Q(item))->text;
}

bool TreeView::SetItemText(TreeItem item, std::string_view text) {
    TreeWidget* t = W(this);
    if (t == nullptr || !Valid(t, item)) return false;
    ItemRecord& record = *t->RecordOf(Q(item));
    // The same text again changes nothing (a refresh of every item's name).
    if (record.text == text) return true;
    record.text = std::string(text);
    Q(item)->setText(0, ToQString(text));
    return true;
}

std::intptr_t TreeView::GetItemData(TreeItem item) const {
    TreeWidget* t = W(this);
    // An unknown item answers 0, the same as an item whose data is 0.
    if (t == nullptr || !Valid(t, item)) return 0;
    return t->RecordOf(Q(item))->data;
}

bool TreeView::SetItemData(TreeItem item, std::intptr_t data) {
    TreeWidget* t = W(this);
    if (t == nullptr || !Valid(t, item)) return false;
    t->RecordOf(Q(item))->data = data;
    return true;
}

bool TreeView::GetItemImage(TreeItem item, int& image, int& selectedImage) const {
    TreeWidget* t = W(this);
    // On failure both output values stay as the caller had them.
    if (t == nullptr || !Valid(t, item)) return false;
    const ItemRecord& record = *t->RecordOf(Q(item));
    image = record.image;
    selectedImage = record.selectedImage;
    return true;
}

bool TreeView::SetItemImage(TreeItem item, int image, int selectedImage) {
    TreeWidget* t = W(this);
    if (t == nullptr || !Valid(t, item)) return false;
    ItemRecord& record = *t->RecordOf(Q(item));
    record.image = image;
    record.selectedImage = selectedImage;
    // The current item shows its selected image, every other item its normal one.
    t->SetIcon(Q(item), Q(item) == t->currentItem());
    return true;
}

TreeItem TreeView::GetNextItem(TreeItem item, unsigned code) const {
    TreeWidget* t = W(this);
    if (t == nullptr) return 0;
    // The codes down to the root's first child need no valid item, so they are answered before the
    // handle is checked. In an empty tree Qt gives null, which becomes 0.
    if (code == tvgn::kRoot) return T(t->topLevelItem(0));
    if (code == tvgn::kCaret) return T(t->currentItem());
    // The item in the top row of the viewport, found by a point just inside its corner.
    if (code == tvgn::kFirstVisible) return T(t->itemAt(1, 1));
    if (item == kTviRoot && code == tvgn::kChild) return T(t->topLevelItem(0));
    if (!Valid(t, item)) return 0;
    QTreeWidgetItem* it = Q(item);
    QTreeWidgetItem* parent = it->parent();
    // Finding the row may cost a search, so it is done only for the two codes that use it.
    const int index = code == tvgn::kNext || code == tvgn::kPrevious ? t->RowOf(it) : 0;
    auto sibling = [&](int i) -> QTreeWidgetItem* {
        // Index -1 before the first sibling and the index after the last both give null, so a walk
        // along the siblings ends with 0.
        if (i < 0) return nullptr;
        if (parent != nullptr) return i < parent->childCount() ? parent->child(i) : nullptr;
        return i < t->topLevelItemCount() ? t->topLevelItem(i) : nullptr;
    };
    switch (code) {
        case tvgn::kNext:
            return T(sibling(index + 1));
        case tvgn::kPrevious:
            return T(sibling(index - 1));
        case tvgn::kParent:
            return T(parent);
        case tvgn::kChild:
            return T(it->childCount() > 0 ? it->child(0) : nullptr);
        case tvgn::kNextVisible:
            // Goes by the rows on display: into the children of an open item, past those of a
            // closed one.
            return T(t->itemBelow(it));
        case tvgn::kPreviousVisible:
            return T(t->itemAbove(it));
        default:
            return 0;
    }
}

bool TreeView::ItemHasChildren(TreeItem item) const {
    TreeWidget* t = W(this);
    return t != nullptr && Valid(t, item) && Q(item)->childCount() > 0;
}

bool TreeView::SelectItem(TreeItem item) {
    TreeWidget* t = W(this);
    if (t == nullptr) return false;
    if (item == 0) {
        // Clears the selection; if there was a current item, the parent gets a notice with an
        // empty new item.
        t->setCurrentItem(nullptr);
        return true;
    }
    if (!Valid(t, item)) return false;
    // A selection made by the program reports neither mouse nor keyboard as its cause.
    t->m_action = tvc::kUnknown;
    // Opens the closed ancestors so that the item can be seen; the item itself is not opened.
    // Those that open are announced through Expanded.
    for (QTreeWidgetItem* p = Q(item)->parent(); p != nullptr; p = p->parent())
        p->setExpanded(true);
    t->setCurrentItem(Q(item));
    return true;
}

bool TreeView::Expand(TreeItem item, unsigned code) {
    TreeWidget* t = W(this);
    if (t == nullptr || !Valid(t, item)) return false;
    QTreeWidgetItem* it = Q(item);
    // An item already so stays as it is, unannounced.
    if (code == tve::kExpand) {
        if (!it->isExpanded()) it->setExpanded(true);
    } else if (code == tve::kCollapse) {
        if (it->isExpanded()) it->setExpanded(false);
    }
    else if (code == tve::kToggle)
        it->setExpanded(!it->isExpanded());
    // An unknown code changes nothing and still answers true.
    return true;
}

bool TreeView::EnsureVisible(TreeItem item) {
    TreeWidget* t = W(this);
    if (t == nullptr || !Valid(t, item)) return false;
    t->scrollToItem(Q(item));
    return true;
}

bool TreeView::GetItemRect(TreeItem item, Rect& rect, bool textOnly) const {
    TreeWidget* t = W(this);
    if (t == nullptr || !Valid(t, item)) return false;
    QRect r = t->visualItemRect(Q(item));
    // An item with no place on display, such as one under a closed parent, has an empty rectangle
    // and fails here.
    if (r.isEmpty()) return false;
    // Without textOnly the rectangle starts at the left edge and takes in the indentation.
    if (!textOnly) r.setLeft(0);
    // Qt measures from the viewport; the caller's points count from the widget, which may have a
    // frame around it.
    r.translate(t->viewport()->mapTo(t, QPoint(0, 0)));
    // QRect's right and bottom are the last pixels inside, while Rect's lie one past them. Left 10
    // and width 50 give right() = 59, stored as 60.
    rect = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return true;
}

TreeItem TreeView::HitTest(Point client, unsigned* flags) const {
    TreeWidget* t = W(this);
    if (t == nullptr) return 0;
    // The reverse of the shift in GetItemRect: from the widget's coordinates to the viewport's.
    const QPoint p = t->viewport()->mapFrom(t, QPoint(client.x, client.y));
    QTreeWidgetItem* it = t->itemAt(p);
    // The flags say only whether an item was hit, not which part of it.
    if (flags != nullptr) *flags = it != nullptr ? tvht::kOnItem : tvht::kNowhere;
    return T(it);
}

int TreeView::GetCount() const {
    TreeWidget* t = W(this);
    if (t == nullptr) return 0;
    // Counts every item in the tree, those inside closed branches included.
    return static_cast<int>(t->m_items.size());
}

int TreeView::GetVisibleCount() const {
    TreeWidget* t = W(this);
    if (t == nullptr) return 0;
    // An estimate from the font, for a tree without items; a first item with a real height
    // replaces it. It also keeps the divisor above 0.
    int row = t->fontMetrics().height() + 2;
    if (t->topLevelItemCount() > 0) {
        const QRect r = t->visualItemRect(t->topLevelItem(0));
        if (r.height() > 0) row = r.height();
    }
    // Only whole rows count: 205 pixels with rows of 20 make 10. The answer depends on the room,
    // not on how many items there are.
    return t->viewport()->height() / row;
}

}  // namespace pf
