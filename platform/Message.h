#pragma once
// Messages between windows and the numeric codes they carry. Pages and views
// handle exactly the notifications their designs name, by number, so every
// code here keeps the value callers and stored settings rely on: a button's
// click is 0, an edit's change 0x300, a tree's selection change -402 and so
// on. Window handles are our window objects; a message's parameters are wide
// enough for a pointer.
#include <cstdint>
#include <string>

#include "platform/Gdi.h"

namespace pf {

class Window;
class DC;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

constexpr uint16_t LoWord(std::uintptr_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HiWord(std::uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
constexpr WParam MakeWParam(unsigned low, unsigned high) {
    return static_cast<WParam>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// A client point packed into an LParam (signed 16-bit halves).
constexpr LParam MakePointLParam(int x, int y) {
    return static_cast<LParam>(static_cast<uint32_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16)));
}
constexpr int XOfLParam(LParam l) {
    return static_cast<int16_t>(l & 0xFFFF);
}
constexpr int YOfLParam(LParam l) {
    return static_cast<int16_t>((l >> 16) & 0xFFFF);
}

// Window messages.
namespace wm {
constexpr unsigned kCreate = 0x0001;
constexpr unsigned kDestroy = 0x0002;
constexpr unsigned kMove = 0x0003;
constexpr unsigned kSize = 0x0005;
constexpr unsigned kSetFocus = 0x0007;
constexpr unsigned kKillFocus = 0x0008;
constexpr unsigned kEnable = 0x000A;
constexpr unsigned kSetRedraw = 0x000B;
constexpr unsigned kSetText = 0x000C;
constexpr unsigned kGetText = 0x000D;
constexpr unsigned kGetTextLength = 0x000E;
constexpr unsigned kPaint = 0x000F;
constexpr unsigned kClose = 0x0010;
constexpr unsigned kEraseBkgnd = 0x0014;
constexpr unsigned kShowWindow = 0x0018;
constexpr unsigned kSetCursor = 0x0020;
constexpr unsigned kMouseActivate = 0x0021;
constexpr unsigned kNextDlgCtl = 0x0028;
constexpr unsigned kDrawItem = 0x002B;
constexpr unsigned kMeasureItem = 0x002C;
constexpr unsigned kSetFont = 0x0030;
constexpr unsigned kGetFont = 0x0031;
constexpr unsigned kNotify = 0x004E;
constexpr unsigned kGetDlgCode = 0x0087;
constexpr unsigned kKeyDown = 0x0100;
// wParam: the item's id in the low word, its flags (menuselect::) in the
// high word; lParam 0 with flags menuselect::kClosed when the menu closes.
constexpr unsigned kMenuSelect = 0x011F;
// The help request (F1) of a window: non-zero when it made its own request.
constexpr unsigned kCommandHelp = 0x0365;
// The help context of the point (lParam: client x in the low, y in the high
// word) for the context help of Shift+F1; 0 when the window has none.
constexpr unsigned kHelpHitTest = 0x0366;
constexpr unsigned kKeyUp = 0x0101;
constexpr unsigned kChar = 0x0102;
constexpr unsigned kSysKeyDown = 0x0104;
constexpr unsigned kSysKeyUp = 0x0105;
constexpr unsigned kSysChar = 0x0106;
constexpr unsigned kInitDialog = 0x0110;
constexpr unsigned kCommand = 0x0111;
constexpr unsigned kSysCommand = 0x0112;
constexpr unsigned kTimer = 0x0113;
constexpr unsigned kHScroll = 0x0114;
constexpr unsigned kVScroll = 0x0115;
constexpr unsigned kMouseMove = 0x0200;
constexpr unsigned kLButtonDown = 0x0201;
constexpr unsigned kLButtonUp = 0x0202;
constexpr unsigned kLButtonDblClk = 0x0203;
constexpr unsigned kRButtonDown = 0x0204;
constexpr unsigned kRButtonUp = 0x0205;
constexpr unsigned kRButtonDblClk = 0x0206;
constexpr unsigned kMButtonDown = 0x0207;
constexpr unsigned kMButtonUp = 0x0208;
constexpr unsigned kMouseWheel = 0x020A;
// The tilt of the wheel (or a sideways wheel): positive to the right.
constexpr unsigned kMouseHWheel = 0x020E;
constexpr unsigned kCaptureChanged = 0x0215;
constexpr unsigned kCut = 0x0300;
constexpr unsigned kCopy = 0x0301;
constexpr unsigned kPaste = 0x0302;
constexpr unsigned kClear = 0x0303;
constexpr unsigned kUndo = 0x0304;
constexpr unsigned kUser = 0x0400;
// A control's own copy of a notification its parent passed back to it
// (owner drawing left to the control): kReflect + the message.
constexpr unsigned kReflect = 0x2000;
}  // namespace wm

// Answers of wm::kGetDlgCode: which keys a control keeps from the dialog.
namespace dlgc {
constexpr unsigned kWantArrows = 0x0001;
constexpr unsigned kWantTab = 0x0002;
constexpr unsigned kWantAllKeys = 0x0004;
constexpr unsigned kHasSetSel = 0x0008;
constexpr unsigned kDefPushButton = 0x0010;
constexpr unsigned kUndefPushButton = 0x0020;
constexpr unsigned kRadioButton = 0x0040;
constexpr unsigned kWantChars = 0x0080;
constexpr unsigned kStatic = 0x0100;
constexpr unsigned kButton = 0x2000;
}  // namespace dlgc

// Window styles (the high word) shared by every window.
namespace ws {
constexpr uint32_t kPopup = 0x80000000;
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kMinimize = 0x20000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kDisabled = 0x08000000;
constexpr uint32_t kClipSiblings = 0x04000000;
constexpr uint32_t kClipChildren = 0x02000000;
constexpr uint32_t kCaption = 0x00C00000;
constexpr uint32_t kBorder = 0x00800000;
constexpr uint32_t kDlgFrame = 0x00400000;
constexpr uint32_t kVScroll = 0x00200000;
constexpr uint32_t kHScroll = 0x00100000;
constexpr uint32_t kSysMenu = 0x00080000;
constexpr uint32_t kThickFrame = 0x00040000;
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kTabStop = 0x00010000;
}  // namespace ws

// Button styles and messages.
namespace bs {
constexpr uint32_t kPushButton = 0x0;
constexpr uint32_t kDefPushButton = 0x1;
constexpr uint32_t kCheckBox = 0x2;
constexpr uint32_t kAutoCheckBox = 0x3;
constexpr uint32_t kRadioButton = 0x4;
constexpr uint32_t k3State = 0x5;
constexpr uint32_t kAuto3State = 0x6;
constexpr uint32_t kGroupBox = 0x7;
constexpr uint32_t kAutoRadioButton = 0x9;
constexpr uint32_t kOwnerDraw = 0xB;
constexpr uint32_t kTypeMask = 0xF;
constexpr uint32_t kLeftText = 0x20;
constexpr uint32_t kNotify = 0x4000;
}  // namespace bs
namespace bm {
constexpr unsigned kGetCheck = 0x00F0;
constexpr unsigned kSetCheck = 0x00F1;
constexpr unsigned kGetState = 0x00F2;
constexpr unsigned kSetState = 0x00F3;
constexpr unsigned kSetStyle = 0x00F4;
constexpr unsigned kClick = 0x00F5;
}  // namespace bm
namespace bst {
constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
constexpr int kIndeterminate = 2;
constexpr int kPushed = 4;
constexpr int kFocus = 8;
}  // namespace bst
namespace bn {
constexpr unsigned kClicked = 0;
constexpr unsigned kDoubleClicked = 5;
constexpr unsigned kSetFocus = 6;
constexpr unsigned kKillFocus = 7;
}  // namespace bn

// Edit styles, messages and notifications.
namespace es {
constexpr uint32_t kLeft = 0x0;
constexpr uint32_t kCenter = 0x1;
constexpr uint32_t kRight = 0x2;
constexpr uint32_t kMultiLine = 0x4;
constexpr uint32_t kUpperCase = 0x8;
constexpr uint32_t kLowerCase = 0x10;
constexpr uint32_t kPassword = 0x20;
constexpr uint32_t kAutoVScroll = 0x40;
constexpr uint32_t kAutoHScroll = 0x80;
constexpr uint32_t kNoHideSel = 0x100;
constexpr uint32_t kReadOnly = 0x800;
constexpr uint32_t kWantReturn = 0x1000;
constexpr uint32_t kNumber = 0x2000;
}  // namespace es
namespace em {
constexpr unsigned kGetSel = 0x00B0;
constexpr unsigned kSetSel = 0x00B1;
constexpr unsigned kScrollCaret = 0x00B7;
constexpr unsigned kGetModify = 0x00B8;
constexpr unsigned kSetModify = 0x00B9;
constexpr unsigned kGetLineCount = 0x00BA;
constexpr unsigned kLineIndex = 0x00BB;
constexpr unsigned kLineLength = 0x00C1;
constexpr unsigned kReplaceSel = 0x00C2;
constexpr unsigned kLimitText = 0x00C5;
constexpr unsigned kCanUndo = 0x00C6;
constexpr unsigned kUndo = 0x00C7;
constexpr unsigned kLineFromChar = 0x00C9;
constexpr unsigned kSetReadOnly = 0x00CF;
constexpr unsigned kGetLimitText = 0x00D5;
// The character nearest a client point (the Script Assistant's drop).
constexpr unsigned kCharFromPos = 0x00D7;
}  // namespace em
namespace en {
constexpr unsigned kSetFocus = 0x0100;
constexpr unsigned kKillFocus = 0x0200;
constexpr unsigned kChange = 0x0300;
constexpr unsigned kUpdate = 0x0400;
constexpr unsigned kErrSpace = 0x0500;
constexpr unsigned kMaxText = 0x0501;
constexpr unsigned kHScroll = 0x0601;
constexpr unsigned kVScroll = 0x0602;
}  // namespace en

// Static styles and notifications.
namespace ss {
constexpr uint32_t kLeft = 0x0;
constexpr uint32_t kCenter = 0x1;
constexpr uint32_t kRight = 0x2;
constexpr uint32_t kIcon = 0x3;
constexpr uint32_t kBlackRect = 0x4;
constexpr uint32_t kGrayRect = 0x5;
constexpr uint32_t kWhiteRect = 0x6;
constexpr uint32_t kBlackFrame = 0x7;
constexpr uint32_t kOwnerDraw = 0xD;
constexpr uint32_t kEtchedHorz = 0x10;
constexpr uint32_t kEtchedFrame = 0x12;
constexpr uint32_t kTypeMask = 0x1F;
constexpr uint32_t kNoPrefix = 0x80;
constexpr uint32_t kNotify = 0x100;
constexpr uint32_t kSunken = 0x1000;
}  // namespace ss
namespace stn {
constexpr unsigned kClicked = 0;
constexpr unsigned kDblClk = 1;
}  // namespace stn

// List box styles and notifications; LB_ERR is -1.
namespace lbs {
constexpr uint32_t kNotify = 0x1;
constexpr uint32_t kSort = 0x2;
constexpr uint32_t kNoRedraw = 0x4;
constexpr uint32_t kMultipleSel = 0x8;
constexpr uint32_t kOwnerDrawFixed = 0x10;
constexpr uint32_t kOwnerDrawVariable = 0x20;
constexpr uint32_t kHasStrings = 0x40;
constexpr uint32_t kUseTabStops = 0x80;
constexpr uint32_t kNoIntegralHeight = 0x100;
constexpr uint32_t kMultiColumn = 0x200;
constexpr uint32_t kWantKeyboardInput = 0x400;
constexpr uint32_t kExtendedSel = 0x800;
constexpr uint32_t kDisableNoScroll = 0x1000;
constexpr uint32_t kNoSel = 0x4000;
}  // namespace lbs
namespace lbn {
constexpr unsigned kSelChange = 1;
constexpr unsigned kDblClk = 2;
constexpr unsigned kSelCancel = 3;
constexpr unsigned kSetFocus = 4;
constexpr unsigned kKillFocus = 5;
}  // namespace lbn

// Combo box styles and notifications; CB_ERR is -1.
namespace cbs {
constexpr uint32_t kSimple = 0x1;
constexpr uint32_t kDropDown = 0x2;
constexpr uint32_t kDropDownList = 0x3;
constexpr uint32_t kTypeMask = 0x3;
constexpr uint32_t kOwnerDrawFixed = 0x10;
constexpr uint32_t kOwnerDrawVariable = 0x20;
constexpr uint32_t kAutoHScroll = 0x40;
constexpr uint32_t kSort = 0x100;
constexpr uint32_t kHasStrings = 0x200;
}  // namespace cbs
namespace cbn {
constexpr unsigned kSelChange = 1;
constexpr unsigned kDblClk = 2;
constexpr unsigned kSetFocus = 3;
constexpr unsigned kKillFocus = 4;
constexpr unsigned kEditChange = 5;
constexpr unsigned kEditUpdate = 6;
constexpr unsigned kDropDown = 7;
constexpr unsigned kCloseUp = 8;
constexpr unsigned kSelEndOk = 9;
constexpr unsigned kSelEndCancel = 10;
}  // namespace cbn

// Answers of list and combo operations.
constexpr int kLbErr = -1;
constexpr int kCbErr = -1;

// Notification codes of wm::kNotify (negative, as the common controls number
// them; the 8-bit text forms).
namespace nm {
constexpr int kClick = -2;
constexpr int kDblClk = -3;
constexpr int kReturn = -4;
constexpr int kRClick = -5;
constexpr int kRDblClk = -6;
constexpr int kSetFocus = -7;
constexpr int kKillFocus = -8;
}  // namespace nm
namespace tvn {
constexpr int kSelChanging = -401;
constexpr int kSelChanged = -402;
constexpr int kItemExpanding = -405;
constexpr int kItemExpanded = -406;
constexpr int kBeginDrag = -407;
constexpr int kBeginRDrag = -408;
constexpr int kDeleteItem = -409;
constexpr int kKeyDown = -412;
}  // namespace tvn
namespace lvn {
constexpr int kItemChanging = -100;
constexpr int kItemChanged = -101;
constexpr int kDeleteItem = -103;
constexpr int kColumnClick = -108;
constexpr int kKeyDown = -155;
}  // namespace lvn
namespace ttn {
constexpr int kNeedText = -520;
}  // namespace ttn
namespace tcn {
constexpr int kKeyDown = -550;
constexpr int kSelChange = -551;
constexpr int kSelChanging = -552;
}  // namespace tcn
namespace udn {
constexpr int kDeltaPos = -722;
}  // namespace udn

// Tree view, tab strip and up-down styles.
namespace tvs {
constexpr uint32_t kHasButtons = 0x1;
constexpr uint32_t kHasLines = 0x2;
constexpr uint32_t kLinesAtRoot = 0x4;
constexpr uint32_t kEditLabels = 0x8;
constexpr uint32_t kDisableDragDrop = 0x10;
constexpr uint32_t kShowSelAlways = 0x20;
}  // namespace tvs
namespace lvs {
constexpr uint32_t kIcon = 0x0;
constexpr uint32_t kReport = 0x1;
constexpr uint32_t kSmallIcon = 0x2;
constexpr uint32_t kList = 0x3;
constexpr uint32_t kTypeMask = 0x3;
constexpr uint32_t kSingleSel = 0x4;
constexpr uint32_t kShowSelAlways = 0x8;
constexpr uint32_t kOwnerDrawFixed = 0x400;
constexpr uint32_t kNoColumnHeader = 0x4000;
constexpr uint32_t kNoSortHeader = 0x8000;
}  // namespace lvs
namespace tcs {
constexpr uint32_t kFixedWidth = 0x400;
}  // namespace tcs
namespace uds {
constexpr uint32_t kWrap = 0x1;
constexpr uint32_t kSetBuddyInt = 0x2;
constexpr uint32_t kAlignRight = 0x4;
constexpr uint32_t kAlignLeft = 0x8;
constexpr uint32_t kAutoBuddy = 0x10;
constexpr uint32_t kArrowKeys = 0x20;
constexpr uint32_t kHorz = 0x40;
constexpr uint32_t kNoThousands = 0x80;
}  // namespace uds

// Key flags of mouse messages.
namespace mk {
constexpr unsigned kLButton = 0x1;
constexpr unsigned kRButton = 0x2;
constexpr unsigned kShift = 0x4;
constexpr unsigned kControl = 0x8;
constexpr unsigned kMButton = 0x10;
}  // namespace mk

// Virtual key codes.
namespace vk {
constexpr unsigned kLButton = 0x01;
constexpr unsigned kRButton = 0x02;
constexpr unsigned kCancel = 0x03;
constexpr unsigned kMButton = 0x04;
constexpr unsigned kBack = 0x08;
constexpr unsigned kTab = 0x09;
constexpr unsigned kReturn = 0x0D;
constexpr unsigned kShift = 0x10;
constexpr unsigned kControl = 0x11;
constexpr unsigned kMenu = 0x12;
constexpr unsigned kEscape = 0x1B;
constexpr unsigned kSpace = 0x20;
constexpr unsigned kPrior = 0x21;
constexpr unsigned kNext = 0x22;
constexpr unsigned kEnd = 0x23;
constexpr unsigned kHome = 0x24;
constexpr unsigned kLeft = 0x25;
constexpr unsigned kUp = 0x26;
constexpr unsigned kRight = 0x27;
constexpr unsigned kDown = 0x28;
constexpr unsigned kInsert = 0x2D;
constexpr unsigned kDelete = 0x2E;
constexpr unsigned kNumpad0 = 0x60;
constexpr unsigned kMultiply = 0x6A;
constexpr unsigned kAdd = 0x6B;
constexpr unsigned kSubtract = 0x6D;
constexpr unsigned kDecimal = 0x6E;
constexpr unsigned kDivide = 0x6F;
constexpr unsigned kF1 = 0x70;
constexpr unsigned kF12 = 0x7B;
}  // namespace vk

// Dialog end codes and the standard command ids of dialog buttons.
namespace dlgid {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kAbort = 3;
constexpr int kRetry = 4;
constexpr int kIgnore = 5;
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kHelp = 9;
constexpr int kStatic = 0xFFFF;  // labels without an id of their own
}  // namespace dlgid

// Scroll codes of wm::kHScroll and wm::kVScroll (the low word).
// One notch of the mouse wheel, in the units of the wheel messages' delta
// (the high word of wParam, signed; the low word holds the mk:: flags and
// lParam the pointer in screen coordinates).
constexpr int kWheelDelta = 120;

namespace sb {
constexpr unsigned kLineUp = 0;  // also line left
constexpr unsigned kLineDown = 1;
constexpr unsigned kPageUp = 2;
constexpr unsigned kPageDown = 3;
constexpr unsigned kThumbPosition = 4;
constexpr unsigned kThumbTrack = 5;
constexpr unsigned kTop = 6;
constexpr unsigned kBottom = 7;
constexpr unsigned kEndScroll = 8;
}  // namespace sb

// Show commands and window-position flags.
namespace sw {
constexpr int kHide = 0;
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kShowNoActivate = 4;
constexpr int kShow = 5;
constexpr int kRestore = 9;
}  // namespace sw
namespace swp {
constexpr unsigned kNoSize = 0x1;
constexpr unsigned kNoMove = 0x2;
constexpr unsigned kNoZOrder = 0x4;
constexpr unsigned kNoActivate = 0x10;
constexpr unsigned kShowWindow = 0x40;
constexpr unsigned kHideWindow = 0x80;
}  // namespace swp

// Owner drawing.
namespace odt {
constexpr unsigned kMenu = 1;
constexpr unsigned kListBox = 2;
constexpr unsigned kComboBox = 3;
constexpr unsigned kButton = 4;
constexpr unsigned kStatic = 5;
constexpr unsigned kListView = 102;
}  // namespace odt
namespace oda {
constexpr unsigned kDrawEntire = 0x1;
constexpr unsigned kSelect = 0x2;
constexpr unsigned kFocus = 0x4;
}  // namespace oda
namespace ods {
constexpr unsigned kSelected = 0x1;
constexpr unsigned kGrayed = 0x2;
constexpr unsigned kDisabled = 0x4;
constexpr unsigned kChecked = 0x8;
constexpr unsigned kFocus = 0x10;
constexpr unsigned kComboBoxEdit = 0x1000;
}  // namespace ods

// The header of every wm::kNotify message; the parameter block of a
// notification starts with it.
struct NotifyHeader {
    Window* hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    int code = 0;
};

// Up-down: the position before the step and the step; the receiver may change
// the step (or answer non-zero to refuse it).
struct NotifyUpDown {
    NotifyHeader hdr;
    int iPos = 0;
    int iDelta = 0;
};

// A tree item as notifications report it.
using TreeItem = std::uintptr_t;  // 0 = none
struct TreeItemInfo {
    TreeItem hItem = 0;
    unsigned state = 0;
    std::string text;
    int image = -1;
    int selectedImage = -1;
    std::intptr_t lParam = 0;
};
struct NotifyTreeView {
    NotifyHeader hdr;
    unsigned action = 0;  // 1 by mouse, 2 by keyboard, 0 otherwise
    TreeItemInfo itemOld;
    TreeItemInfo itemNew;
    Point ptDrag;
};

// A list view's item change: the states before and after (lvis::).
struct NotifyListView {
    NotifyHeader hdr;
    int iItem = -1;
    int iSubItem = 0;
    unsigned uNewState = 0;
    unsigned uOldState = 0;
    unsigned uChanged = 0;  // lvif:: parts that changed
    Point ptAction;
    std::intptr_t lParam = 0;
};
namespace lvis {
constexpr unsigned kFocused = 0x1;
constexpr unsigned kSelected = 0x2;
}  // namespace lvis
namespace lvif {
constexpr unsigned kText = 0x1;
constexpr unsigned kImage = 0x2;
constexpr unsigned kParam = 0x4;
constexpr unsigned kState = 0x8;
}  // namespace lvif

// A tooltip's request for its text: the receiver fills `text`.
struct NotifyToolTipText {
    NotifyHeader hdr;
    std::uintptr_t toolId = 0;
    std::string text;
};

// Owner drawing: the control asks its parent to draw one item into the DC.
struct DrawItemInfo {
    unsigned ctlType = 0;
    unsigned ctlId = 0;
    int itemId = -1;  // -1 for an empty list or combo box
    unsigned itemAction = 0;
    unsigned itemState = 0;
    Window* hwndItem = nullptr;
    DC* dc = nullptr;
    Rect rcItem;
    std::uintptr_t itemData = 0;
};
struct MeasureItemInfo {
    unsigned ctlType = 0;
    unsigned ctlId = 0;
    int itemId = -1;
    int itemWidth = 0;
    int itemHeight = 0;
    std::uintptr_t itemData = 0;
};

}  // namespace pf
