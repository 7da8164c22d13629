/*
 * Runs the program's combo box on a QComboBox. The public methods reach that widget through C()
 * and give an error value, or do nothing, when there is none. Every entry keeps its own bytes and
 * its item value under two item roles, and searching and sorting read those bytes rather than what
 * Qt displays. Changes the program makes raise m_programmatic, which silences the notice that the
 * same Qt signal sends for a user's choice. With an owner-draw style, a delegate takes its height
 * from the parent and has the entries painted through PaintOwnerDrawn.
 */
#include "platform/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include "platform/Controls_qt.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

// Both roles stay clear of Qt::UserRole, the one QComboBox uses by default for an item's data.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kTextRole = Qt::UserRole + 2;

class ComboWidget;

class ComboDelegate : public QStyledItemDelegate {
public:
    ComboDelegate(HostBase* host, QObject* parent) : QStyledItemDelegate(parent), m_host(host) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        unsigned state = 0;
        // The row under the pointer counts as selected too, so the owner draws it highlighted.
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            state |= ods::kSelected;
        PaintOwnerDrawn(*m_host, *painter, option.rect, odt::kComboBox, index.row(),
                        oda::kDrawEntire, state, index.data(kDataRole).value<qulonglong>());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Zero means not measured yet, and Qt's own height stands.
        if (m_height > 0) s.setHeight(m_height);
        return s;
    }
    int m_height = 0;

private:
    HostBase* m_host;
};

class ComboWidget : public Hosted<QComboBox> {
public:
    explicit ComboWidget(QWidget* parent) : Hosted<QComboBox>(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(12);
        // Qt sends this signal for the program's changes as well as the user's; the counter tells
        // them apart.
        connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this]() {
            if (m_programmatic != 0) return;
            if (currentIndex() >= 0) m_noSelection = false;
            NotifyParent(cbn::kSelChange);
        });
    }
    // Reads m_style, so it must run after the style is stored and cannot be part of the
    // constructor. Making the box editable is what creates the line edit; from then on a non-null
    // lineEdit() is the test for a box with a field.
    void Configure() {
        const uint32_t type = m_style & cbs::kTypeMask;
        setEditable(type == cbs::kDropDown || type == cbs::kSimple);
        if (lineEdit() != nullptr) {
            // What the user types keeps to what the map can store, as in an
            // edit field.
            lineEdit()->setValidator(NewFieldValidator(
                0,
                [this](const QString& refused) {
                    if (m_programmatic == 0) ShowRefusedCharacters(*this, refused);
                },
                lineEdit()));
            // textEdited, unlike textChanged, is not sent for setText, so text set by the program
            // reports nothing here.
            connect(lineEdit(), &QLineEdit::textEdited, this, [this]() {
                NotifyParent(cbn::kEditUpdate);
                NotifyParent(cbn::kEditChange);
            });
        }
        if (m_style & (cbs::kOwnerDrawFixed | cbs::kOwnerDrawVariable)) {
            m_delegate = new ComboDelegate(this, this);
            setItemDelegate(m_delegate);
        }
    }
    // Asks the parent for the entry height, once. It waits for the first entry or the first height
    // query because CreateControl sets m_id only after the widget is built, and the parent needs
    // the id to know which control is asking.
    void MeasureOnce() {
        if (m_delegate == nullptr || m_measured) return;
        // Set before the message goes out, so a handler that adds entries in reply does not start
        // a second measuring.
        m_measured = true;
        MeasureItemInfo info;
        info.ctlType = odt::kComboBox;
        info.ctlId = static_cast<unsigned>(m_id);
        info.itemId = 0;
        // The font's height stands when the handler leaves the value alone.
        info.itemHeight = fontMetrics().height();
        if (HostBase* p = ParentHost())
            p->Send(wm::kMeasureItem, static_cast<WParam>(m_id), reinterpret_cast<LParam>(&info));
        m_delegate->m_height = info.itemHeight;
    }
    // With a field, the text may match no entry, so it comes from Qt. A drop-down list answers
    // with the stored bytes, as an owner-drawn entry shows Qt an empty string.
    std::string GetText() const override {
        if (lineEdit() != nullptr) return FromQString(currentText());
        const int i = currentIndex();
        return i >= 0 ? Text(i) : std::string();
    }
    void SetText(const std::string& t) override {
        if (lineEdit() == nullptr) return;
        ++m_programmatic;
        lineEdit()->setText(ToQStringRaw(t));
        --m_programmatic;
    }
    std::string Text(int row) const {
        if (row < 0 || row >= count()) return {};
        return itemData(row, kTextRole).toByteArray().toStdString();
    }
    // The row must lie between 0 and count(); the callers see to that. An owner-drawn entry gives
    // Qt no text to draw, and its bytes are kept under kTextRole alone.
    int Insert(int row, const std::string& text) {
        MeasureOnce();
        ++m_programmatic;
        insertItem(row, m_delegate != nullptr ? QString() : ToQString(text));
        setItemData(row, QByteArray(text.data(), static_cast<qsizetype>(text.size())), kTextRole);
        // Qt selects the first entry put into an empty box; this takes that back until something
        // is really chosen.
        setItemData(row, qulonglong{0}, kDataRole);
        // A drop-down list starts with nothing selected.
        if (lineEdit() == nullptr && m_noSelection) setCurrentIndex(-1);
        --m_programmatic;
        return row;
    }
    // Binary search for the place after the last entry not greater than the text, so equal texts
    // keep their order of arrival. With "Ash", "Oak", "oak" and the new text "OAK", lo goes 0, 2,
    // 3 and the answer is 3. It relies on the list being sorted already, which InsertString does
    // not keep up.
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
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        switch (message) {
            case wm::kGetDlgCode:
                return dlgc::kWantArrows | dlgc::kWantChars;
            case wm::kSetFocus:
            case wm::kKillFocus:
                HostBase::DefProc(message, wParam, lParam);
                NotifyParent(message == wm::kSetFocus ? cbn::kSetFocus : cbn::kKillFocus);
                return 0;
            default:
                return HostBase::DefProc(message, wParam, lParam);
        }
    }
    // The parent hears of the opening first, so entries it adds in reply are there when the list
    // appears.
    void showPopup() override {
        NotifyParent(cbn::kDropDown);
        m_dropped = true;
        QComboBox::showPopup();
    }
    // Qt may call this with no list open; m_dropped lets kCloseUp go out only once for an opening.
    void hidePopup() override {
        QComboBox::hidePopup();
        if (m_dropped) {
            m_dropped = false;
            NotifyParent(cbn::kCloseUp);
        }
    }

    // A count rather than a flag, so the end of an inner guard does not lift the silence of an
    // outer one.
    int m_programmatic = 0;
    // True while nothing has been chosen. Insert relies on it to undo Qt's automatic selection, so
    // whatever clears the selection must set it again.
    bool m_noSelection = true;
    bool m_extendedUi = false;
    bool m_dropped = false;
    // Null unless the box is owner-drawn, and used as the test for that. The widget owns it as its
    // Qt parent.
    ComboDelegate* m_delegate = nullptr;
    bool m_measured = false;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (m_delegate == nullptr) {
            QComboBox::paintEvent(e);
            return;
        }
        // The closed field of an owner-drawn combo box: the frame and arrow
        // are ours, the entry the owner's.
        QComboBox::paintEvent(e);
        QPainter painter(this);
        // Leaves 3 pixels for the frame and 20 on the right for the arrow: a box of 100 by 24
        // gives the owner 77 by 18.
        QRect r = rect().adjusted(3, 3, -20, -3);
        unsigned state = ods::kComboBoxEdit;
        if (hasFocus()) state |= ods::kSelected | ods::kFocus;
        const int i = currentIndex();
        // With nothing selected the owner is still asked to draw, with item -1 and data 0.
        PaintOwnerDrawn(*this, painter, r, odt::kComboBox, i, oda::kDrawEntire, state,
                        i >= 0 ? itemData(i, kDataRole).value<qulonglong>() : 0);
    }
};

// Null both before the control is created and when the host is another kind of widget.
ComboWidget* C(const Window* w) {
    return w->Host() != nullptr ? dynamic_cast<ComboWidget*>(w->Host()) : nullptr;
}

// Silences kSelChange for a scope, so early returns such as the one in SetCurSel also restore the
// count.
struct Quiet {
    ComboWidget* w;
    explicit Quiet(ComboWidget* widget) : w(widget) { ++w->m_programmatic; }
    ~Quiet() { --w->m_programmatic; }
};

// Searches circularly and tries the entry at startAfter last. With 5 entries and startAfter 3 the
// order is 4, 0, 1, 2, 3; after the last entry it wraps to 0. A startAfter outside the list begins
// at the top.
int FindIn(const ComboWidget* w, int startAfter, const std::string& text, bool exact) {
    const int n = w->count();
    if (n == 0) return kCbErr;
    const int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const std::string t = w->Text(i);
        if (exact ? CompareNoCase(t, text) == 0 : StartsWithNoCase(t, text)) return i;
    }
    return kCbErr;
}

}  // namespace

HostBase* NewComboBoxWidget(uint32_t style, QWidget* parent) {
    auto* w = new ComboWidget(parent);
    w->m_style = style;
    w->Configure();
    return w;
}

int ComboBox::ChromeWidth() {
    // Measured on the first call and kept, so a later change of style or font is not followed. The
    // contents are given no width, so what the style returns is only what it adds around them. It
    // builds a widget, so the application object must exist.
    static const int width = [] {
        QComboBox probe;
        QStyleOptionComboBox option;
        option.initFrom(&probe);
        option.editable = false;
        const QSize contents(0, probe.fontMetrics().height());
        // The label is drawn a pixel or two in from the field's edge.
        return probe.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &probe).width() +
               4;
    }();
    return width;
}

bool ComboBox::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("ComboBox", this, style, rect, parent, id);
}

int ComboBox::AddString(std::string_view text) {
    ComboWidget* w = C(this);
    if (w == nullptr) return kCbErr;
    const std::string t(text);
    return w->Insert((w->m_style & cbs::kSort) ? w->SortedPosition(t) : w->count(), t);
}

// The given place is used even in a sorted box; only AddString looks for the sorted one. An index
// equal to the count appends.
int ComboBox::InsertString(int index, std::string_view text) {
    ComboWidget* w = C(this);
    if (w == nullptr || index > w->count()) return kCbErr;
    return w->Insert(index < 0 ? w->count() : index, std::string(text));
}

int ComboBox::DeleteString(int index) {
    ComboWidget* w = C(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kCbErr;
    Quiet q(w);
    // Read before the removal, as Qt then moves the selection to a neighbour. Deleting the
    // selected entry must leave nothing selected; deleting another leaves the selection to Qt,
    // which shifts its index.
    const int cur = w->currentIndex();
    w->removeItem(index);
    if (cur == index) {
        w->setCurrentIndex(-1);
        w->m_noSelection = true;
    }
    return w->count();
}

void ComboBox::ResetContent() {
    ComboWidget* w = C(this);
    if (w == nullptr) return;
    Quiet q(w);
    w->clear();
    // Without this, the first entry added afterwards would stay selected.
    w->m_noSelection = true;
    if (w->lineEdit() != nullptr) w->lineEdit()->clear();
}

int ComboBox::GetCount() const {
    ComboWidget* w = C(this);
    return w != nullptr ? w->count() : 0;
}

int ComboBox::GetCurSel() const {
    ComboWidget* w = C(this);
    if (w == nullptr) return kCbErr;
    return w->currentIndex() >= 0 ? w->currentIndex() : kCbErr;
}

int ComboBox::SetCurSel(int index) {
    ComboWidget* w = C(this);
    if (w == nullptr) return kCbErr;
    Quiet q(w);
    // Clearing with -1 also answers kCbErr, so that result alone does not mean a failure.
    if (index < 0 || index >= w->count()) {
        w->setCurrentIndex(-1);
        w->m_noSelection = true;
        return kCbErr;
    }
    // Set here because the signal handler returns early while Quiet holds and would not do it.
    w->m_noSelection = false;
    w->setCurrentIndex(index);
    return index;
}

// The length is in bytes. On failure the caller's string is left as it was, which is why the
// overload below answers an empty one.
int ComboBox::GetLBText(int index, std::string& text) const {
    ComboWidget* w = C(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kCbErr;
    text = w->Text(index);
    return static_cast<int>(text.size());
}

std::string ComboBox::GetLBText(int index) const {
    std::string t;
    GetLBText(index, t);
    return t;
}

int ComboBox::GetLBTextLen(int index) const {
    std::string t;
    return GetLBText(index, t);
}

int ComboBox::SetItemData(int index, std::uintptr_t data) {
    ComboWidget* w = C(this);
    if (w == nullptr || index < 0 || index >= w->count()) return kCbErr;
    w->setItemData(index, qulonglong{data}, kDataRole);
    return 0;
}

std::uintptr_t ComboBox::GetItemData(int index) const {
    ComboWidget* w = C(this);
    // The error is widened with its sign to pointer width; an item value equal to it cannot be
    // told from a failure.
    if (w == nullptr || index < 0 || index >= w->count())
        return static_cast<std::uintptr_t>(static_cast<intptr_t>(kCbErr));
    return static_cast<std::uintptr_t>(w->itemData(index, kDataRole).value<qulonglong>());
}

int ComboBox::FindString(int startAfter, std::string_view prefix) const {
    ComboWidget* w = C(this);
    return w != nullptr ? FindIn(w, startAfter, std::string(prefix), false) : kCbErr;
}

int ComboBox::FindStringExact(int startAfter, std::string_view text) const {
    ComboWidget* w = C(this);
    return w != nullptr ? FindIn(w, startAfter, std::string(text), true) : kCbErr;
}

int ComboBox::SelectString(int startAfter, std::string_view prefix) {
    const int i = FindString(startAfter, prefix);
    if (i == kCbErr) return kCbErr;
    return SetCurSel(i);
}

bool ComboBox::LimitText(int maxChars) {
    ComboWidget* w = C(this);
    if (w == nullptr || w->lineEdit() == nullptr) return false;
    // Zero or less restores QLineEdit's default limit.
    w->lineEdit()->setMaxLength(maxChars <= 0 ? 32767 : maxChars);
    return true;
}

int ComboBox::SetExtendedUI(bool extended) {
    ComboWidget* w = C(this);
    if (w == nullptr) return kCbErr;
    w->m_extendedUi = extended;
    return 0;
}

bool ComboBox::GetExtendedUI() const {
    ComboWidget* w = C(this);
    return w != nullptr && w->m_extendedUi;
}

void ComboBox::ShowDropDown(bool show) {
    ComboWidget* w = C(this);
    if (w == nullptr) return;
    if (show)
        w->showPopup();
    else
        w->hidePopup();
}

bool ComboBox::GetDroppedState() const {
    ComboWidget* w = C(this);
    return w != nullptr && w->m_dropped;
}

// The index is ignored, as the entries share one height. Boxes that are not owner-drawn refuse.
int ComboBox::SetItemHeight(int, int height) {
    ComboWidget* w = C(this);
    if (w == nullptr || w->m_delegate == nullptr || height <= 0) return kCbErr;
    w->m_delegate->m_height = height;
    return 0;
}

int ComboBox::GetItemHeight(int) const {
    ComboWidget* w = C(this);
    if (w == nullptr) return kCbErr;
    if (w->m_delegate != nullptr) {
        // The parent may not have been asked yet if the list is still empty.
        w->MeasureOnce();
        if (w->m_delegate->m_height > 0) return w->m_delegate->m_height;
    }
    return w->fontMetrics().height();
}

// Both do nothing until a derived class overrides them; an untouched MeasureItem leaves the font's
// height in place.
void ComboBox::DrawItem(DrawItemInfo*) {}
void ComboBox::MeasureItem(MeasureItemInfo*) {}

// Draw and measure requests sent back to the control end in its own virtual methods. The structure
// behind lParam belongs to the sender and is good only during the call.
LResult ComboBox::WindowProc(unsigned message, WParam wParam, LParam lParam) {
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
