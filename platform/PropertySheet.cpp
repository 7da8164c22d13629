/*
 * Runs a set of page dialogs inside one frame, either as a tabbed sheet or as a wizard. DoModal
 * and Create build the frame's template from the page sizes, then OnInitDialog adds the tabs and
 * activates the start page. Page windows are made on first activation, and Activate moves m_active
 * once the new page has accepted. Buttons, tabs and wizard steps ask the current page through
 * OnKillActive before leaving it, and a refusal keeps it in front. Sheet and pages point at each
 * other without ownership, so each destructor unlinks the other side.
 */
#include "platform/PropertySheet.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/TabCtrl.h"

namespace pf {
namespace {

// String table ids of the button captions. BuildTemplate loads them, except kStrClose, which
// CancelToClose puts on the OK button.
constexpr int kStrClose = 61988;
constexpr int kStrOk = 61990;
constexpr int kStrCancel = 61991;
constexpr int kStrApplyNow = 61992;
constexpr int kStrBack = 61993;
constexpr int kStrNext = 61994;
constexpr int kStrFinish = 61995;

// BuildTemplate measures with this font and also writes it into the template; the two must agree
// or the page area comes out the wrong size.
constexpr const char* kSheetFace = "MS Sans Serif";
constexpr int kSheetPoints = 8;

// Adds the child and visible styles to whatever the caller passes, so a control that starts hidden
// must have its visible bit cleared afterwards.
DialogControl Control(int id, const char* className, std::string caption, uint32_t style, int x,
                      int y, int cx, int cy) {
    DialogControl c;
    c.id = id;
    c.className = className;
    c.kind = "CONTROL";
    c.caption = std::move(caption);
    c.style = ws::kChild | ws::kVisible | style;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// PropertyPage

PropertyPage::PropertyPage(int templateId, int captionId)
    : Dialog(templateId), m_captionId(captionId) {}

// Keeps a pointer to the caller's template, which is read again for the caption, the sheet size
// and the page window, so it must outlive those uses.
PropertyPage::PropertyPage(const DialogTemplate& dialogTemplate, int captionId)
    : Dialog(dialogTemplate), m_captionId(captionId), m_pageTemplate(&dialogTemplate) {}

PropertyPage::~PropertyPage() {
    // A sheet that outlives its page forgets it.
    if (m_sheet != nullptr) {
        auto& pages = m_sheet->m_pages;
        const auto it = std::find(pages.begin(), pages.end(), this);
        if (it != pages.end()) {
            // Keeps m_active on the same page after the erase: with page 2 active, removing page 0
            // makes it 1. Removing the active page leaves -1, meaning none.
            const int index = static_cast<int>(it - pages.begin());
            pages.erase(it);
            if (m_sheet->m_active == index)
                m_sheet->m_active = -1;
            else if (m_sheet->m_active > index)
                --m_sheet->m_active;
        }
    }
    DestroyWindow();
}

// The flag lasts until DoApply succeeds or MakePage creates the page's window anew.
void PropertyPage::SetModified(bool modified) {
    m_modified = modified;
    if (m_sheet != nullptr) m_sheet->UpdateButtons();
}

void PropertyPage::CancelToClose() {
    if (m_sheet != nullptr) m_sheet->CancelToClose();
}

// The first activation after MakePage skips the data transfer; later ones refresh the controls
// with UpdateData(false). A false result makes Activate keep the previous page.
bool PropertyPage::OnSetActive() {
    if (m_firstActive) {
        m_firstActive = false;
        return true;
    }
    return UpdateData(false);
}

// Moves the controls' contents into the members; a false result stops a page change, OK, Apply
// Now, or a wizard step.
bool PropertyPage::OnKillActive() {
    return UpdateData(true);
}
void PropertyPage::OnOK() {}
void PropertyPage::OnCancel() {}
// Calls OnOK by default, so a page that saves its data there serves both the OK and the Apply Now
// button.
bool PropertyPage::OnApply() {
    OnOK();
    return true;
}
// For this and OnWizardNext, 0 goes to the neighbouring page, -1 stays, and another value is the
// template id of the page to go to.
int PropertyPage::OnWizardBack() {
    return 0;
}
int PropertyPage::OnWizardNext() {
    return 0;
}
bool PropertyPage::OnWizardFinish() {
    return true;
}

// A caption id of 0 means the template's own caption; without a template the result is empty.
std::string PropertyPage::Caption() const {
    if (m_captionId != 0) return LoadString(m_captionId);
    const DialogTemplate* t =
        m_pageTemplate != nullptr ? m_pageTemplate : FindDialog(ResId(GetTemplateId()));
    return t != nullptr ? t->caption : std::string();
}

// ---------------------------------------------------------------------------
// PropertySheet

PropertySheet::PropertySheet(std::string_view caption, Window* parent, int startPage)
    : Dialog(0, parent), m_caption(caption), m_parentWindow(parent), m_startPage(startPage) {}

PropertySheet::PropertySheet(int captionId, Window* parent, int startPage)
    : Dialog(0, parent),
      m_caption(LoadString(captionId)),
      m_parentWindow(parent),
      m_startPage(startPage) {}

// The window goes first, while the pages are still linked. The links are then cleared so that a
// page destroyed later does not reach into a dead sheet.
PropertySheet::~PropertySheet() {
    DestroyWindow();
    for (PropertyPage* p : m_pages) p->m_sheet = nullptr;
}

// The caller keeps ownership, and null is ignored. On an open tabbed sheet the page gets a tab at
// once but its window only when activated; the sheet is not resized for it.
void PropertySheet::AddPage(PropertyPage* page) {
    if (page == nullptr) return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (IsWindow() && !m_wizard) {
        if (auto* tabs = GetDlgItemAs<TabCtrl>(kIdSheetTabs))
            tabs->InsertItem(tabs->GetItemCount(), page->Caption());
    }
}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

PropertyPage* PropertySheet::GetActivePage() const {
    return GetPage(m_active);
}

// Before the window exists the index is just stored for OnInitDialog. An index out of range is
// stored too, with false returned, and opening then falls back to page 0.
bool PropertySheet::SetActivePage(int index) {
    if (!IsWindow()) {
        m_startPage = index;
        return index >= 0 && index < GetPageCount();
    }
    return Activate(index, true);
}

bool PropertySheet::SetActivePage(PropertyPage* page) {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it != m_pages.end() && SetActivePage(static_cast<int>(it - m_pages.begin()));
}

void PropertySheet::SetTitle(std::string_view caption) {
    m_caption = caption;
    if (IsWindow()) SetWindowText(caption);
}

void PropertySheet::SetWizardButtons(unsigned flags) {
    m_wizardButtons = flags;
    UpdateButtons();
}

// Setting the kFinish bit makes Finish take the place of Next. A later SetWizardButtons replaces
// all the flags, this bit included, but the text stays.
void PropertySheet::SetFinishText(std::string_view text) {
    m_finishText = text;
    m_wizardButtons |= pswizb::kFinish;
    UpdateButtons();
}

// Sizes the sheet for its largest page. Pages may use different fonts, so each size is turned into
// pixels with the page's own units and compared there. A page without a template is skipped here,
// and MakePage fails for it later.
void PropertySheet::BuildTemplate(bool withButtons) {
    const DialogBaseUnits su = DialogBaseUnitsOf(kSheetFace, kSheetPoints);
    int maxW = 0, maxH = 0;
    for (PropertyPage* p : m_pages) {
        const DialogTemplate* t = p->m_pageTemplate != nullptr
                                      ? p->m_pageTemplate
                                      : FindDialog(ResId(p->GetTemplateId()));
        if (t == nullptr) continue;
        const DialogBaseUnits pu =
            DialogBaseUnitsOf(t->fontFace, t->fontSize, t->fontWeight, t->fontItalic);
        const Rect px = DialogUnitsToPixels(Rect{0, 0, t->cx, t->cy}, pu);
        maxW = std::max(maxW, px.Width());
        maxH = std::max(maxH, px.Height());
    }
    // The page area in the sheet's own units, rounded up.
    const int pw = (maxW * 4 + su.x - 1) / su.x;
    // A vertical unit is an eighth of the base height, a horizontal one a quarter of the base
    // width. With su.y = 13 and maxH = 200, (1600 + 12) / 13 gives 124, where plain division would
    // give 123 and cut off the page's last pixels.
    const int ph = (maxH * 8 + su.y - 1) / su.y;
    const int tabs = m_wizard ? 0 : 14;
    DialogTemplate& t = m_sheetTemplate;
    t = DialogTemplate{};
    t.caption = m_caption;
    t.fontFace = kSheetFace;
    t.fontSize = kSheetPoints;
    t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kVisible;
    const int frameY = 7 + tabs;
    // The frame is 4 units wider than the page, 2 on each side, and has a margin of 7 on both
    // sides.
    t.cx = pw + 4 + 14;
    if (!m_wizard) {
        t.controls.push_back(Control(kIdSheetTabs, "SysTabControl32", "", ws::kTabStop | ws::kGroup,
                                     7, 7, pw + 4, tabs));
        t.controls.push_back(
            Control(dlgid::kStatic, "Static", "", ss::kEtchedFrame, 7, frameY, pw + 4, ph + 4));
    }
    // Starts 2 units inside the frame: 7 + 2 = 9 from the left, and the same 2 below frameY.
    m_pageArea = Rect{9, frameY + 2, 9 + pw, frameY + 2 + ph};
    int y = frameY + ph + 4 + 7;
    if (withButtons) {
        const int right = 7 + pw + 4;
        // Slots count from the right edge, each 50 wide with a gap of 4: slot 0 starts at right -
        // 50, slot 1 at right - 104, slot 2 at right - 158.
        auto button = [&](int id, int text, uint32_t style, int slot) {
            t.controls.push_back(Control(id, "Button", LoadString(text), ws::kTabStop | style,
                                         right - (slot + 1) * 50 - slot * 4, y, 50, 14));
        };
        if (m_wizard) {
            t.controls.push_back(
                Control(dlgid::kStatic, "Static", "", ss::kEtchedHorz, 7, y - 5, pw + 4, 1));
            button(dlgid::kCancel, kStrCancel, bs::kPushButton, 0);
            button(kIdWizardFinish, kStrFinish, bs::kPushButton, 1);
            button(kIdWizardNext, kStrNext, bs::kDefPushButton, 1);
            button(kIdWizardBack, kStrBack, bs::kPushButton, 2);
            // Finish shares slot 1 with Next and starts hidden; UpdateButtons swaps them. It is
            // third from the end here, before Next and Back, so adding or reordering buttons above
            // must adjust this index.
            t.controls[t.controls.size() - 3].style &= ~ws::kVisible;
        } else {
            button(kIdApplyNow, kStrApplyNow, bs::kPushButton | ws::kDisabled, 0);
            button(dlgid::kCancel, kStrCancel, bs::kPushButton, 1);
            button(dlgid::kOk, kStrOk, bs::kDefPushButton, 2);
            // Creation order is the Tab order: OK, Cancel, Apply Now.
            std::reverse(t.controls.end() - 3, t.controls.end());
        }
        y += 14 + 7;
    }
    t.cy = y;
    // The template is a member rather than a local, so the address handed over stays valid as long
    // as the sheet does.
    SetTemplate(&m_sheetTemplate);
}

Rect PropertySheet::PageArea() const {
    return MapDialogRect(m_pageArea);
}

int PropertySheet::DoModal() {
    if (m_pages.empty()) return -1;
    // Activate must find no old page when the dialog opens, or it would return early for an index
    // that matches a stale m_active.
    m_active = -1;
    m_modeless = false;
    m_cancelToClose = false;
    BuildTemplate(true);
    const int result = Dialog::DoModal();
    m_active = -1;
    return result;
}

// A modeless sheet is built without buttons, so code that looks one up has to cope with null.
bool PropertySheet::Create(Window* parent) {
    if (m_pages.empty()) return false;
    m_parentWindow = parent;
    m_active = -1;
    m_modeless = true;
    BuildTemplate(false);
    return CreateIndirect(m_sheetTemplate, parent);
}

bool PropertySheet::OnInitDialog() {
    if (auto* tabs = GetDlgItemAs<TabCtrl>(kIdSheetTabs)) {
        for (PropertyPage* p : m_pages) tabs->InsertItem(tabs->GetItemCount(), p->Caption());
    }
    SetWindowText(m_caption);
    const int start = m_startPage >= 0 && m_startPage < GetPageCount() ? m_startPage : 0;
    Activate(start, false);
    UpdateButtons();
    // The focus starts on the first control of the page.
    if (PropertyPage* page = GetActivePage()) {
        if (Window* own = page->GetInitialFocus()) {
            own->SetFocus();
            return false;
        }
        for (Window* c : page->GetChildren()) {
            const uint32_t s = c->GetStyle();
            // Takes the first child that can receive the focus: a tab stop that is visible and
            // enabled. Returning false says the focus is already set.
            if ((s & ws::kTabStop) && (s & ws::kVisible) && !(s & ws::kDisabled)) {
                GotoDlgCtrl(c);
                return false;
            }
        }
    }
    return true;
}

// The index must be in range, which Activate checks first. Works on a copy of the page's template,
// leaving the original untouched.
bool PropertySheet::MakePage(int index) {
    PropertyPage* page = m_pages[static_cast<size_t>(index)];
    const DialogTemplate* t = page->m_pageTemplate != nullptr
                                  ? page->m_pageTemplate
                                  : FindDialog(ResId(page->GetTemplateId()));
    if (t == nullptr) return false;
    DialogTemplate copy = *t;
    // Turns a stand-alone dialog into a plain child without frame or title. The visible bit goes
    // as well, so the page stays hidden until Activate shows it.
    copy.style = (copy.style & ~(ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kVisible |
                                 ws::kThickFrame | ws::kDlgFrame)) |
                 ws::kChild;
    copy.x = 0;
    copy.y = 0;
    m_pageTemplates.push_back(std::move(copy));
    page->m_sheet = this;
    page->m_firstActive = true;
    page->m_modified = false;
    if (!page->CreateIndirect(m_pageTemplates.back(), this)) return false;
    const Rect area = PageArea();
    page->MoveWindow(area);
    return true;
}

// With askOld the current page may refuse to be left; callers that have already run OnKillActive
// pass false so that it does not run twice. Choosing the page already active succeeds without
// calling either hook.
bool PropertySheet::Activate(int index, bool askOld) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (index == m_active) return true;
    PropertyPage* old = GetActivePage();
    if (askOld && old != nullptr && !old->OnKillActive()) {
        if (auto* tabs = GetDlgItemAs<TabCtrl>(kIdSheetTabs)) tabs->SetCurSel(m_active);
        return false;
    }
    PropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (!page->IsWindow() && !MakePage(index)) return false;
    if (!page->OnSetActive()) {
        // The tab control may already show the new tab, so a refusal puts its selection back on
        // the page still in front.
        if (auto* tabs = GetDlgItemAs<TabCtrl>(kIdSheetTabs)) tabs->SetCurSel(m_active);
        return false;
    }
    if (old != nullptr && old->IsWindow()) old->ShowWindow(sw::kHide);
    page->ShowWindow(sw::kShowNoActivate);
    m_active = index;
    if (auto* tabs = GetDlgItemAs<TabCtrl>(kIdSheetTabs)) tabs->SetCurSel(index);
    UpdateButtons();
    return true;
}

// Does nothing without a window, so setters may be called early; OnInitDialog calls it again once
// the buttons exist.
void PropertySheet::UpdateButtons() {
    if (!IsWindow()) return;
    if (Window* apply = GetDlgItem(kIdApplyNow)) {
        bool any = false;
        for (PropertyPage* p : m_pages) any = any || p->m_modified;
        apply->EnableWindow(any);
    }
    if (m_wizard) {
        Window* back = GetDlgItem(kIdWizardBack);
        Window* next = GetDlgItem(kIdWizardNext);
        Window* finish = GetDlgItem(kIdWizardFinish);
        if (back != nullptr) back->EnableWindow((m_wizardButtons & pswizb::kBack) != 0);
        // Either finish flag hides Next and shows Finish, but only kFinish enables it. With kBack
        // and kFinish set, Back and Finish are usable and Next is gone.
        const bool showFinish =
            (m_wizardButtons & (pswizb::kFinish | pswizb::kDisabledFinish)) != 0;
        if (next != nullptr) {
            next->ShowWindow(showFinish ? sw::kHide : sw::kShowNoActivate);
            next->EnableWindow((m_wizardButtons & pswizb::kNext) != 0);
        }
        if (finish != nullptr) {
            finish->ShowWindow(showFinish ? sw::kShowNoActivate : sw::kHide);
            finish->EnableWindow((m_wizardButtons & pswizb::kFinish) != 0);
            if (!m_finishText.empty()) finish->SetWindowText(m_finishText);
        }
        // The default button follows the one on show, so Enter does not press a hidden button.
        SetDefID(showFinish ? kIdWizardFinish : kIdWizardNext);
    }
}

bool PropertySheet::IsApplyEnabled() const {
    Window* apply = GetDlgItem(kIdApplyNow);
    return apply != nullptr && apply->IsWindowEnabled();
}

void PropertySheet::CancelToClose() {
    m_cancelToClose = true;
    if (!IsWindow()) return;
    if (Window* ok = GetDlgItem(dlgid::kOk)) ok->SetWindowText(LoadString(kStrClose));
    if (Window* cancel = GetDlgItem(dlgid::kCancel)) cancel->EnableWindow(false);
}

// If the page refuses in OnKillActive, the sheet stays open and OnOK is not called.
void PropertySheet::DoOk() {
    PropertyPage* page = GetActivePage();
    if (page != nullptr) {
        if (!page->OnKillActive()) return;
        page->OnOK();
    }
    EndDialog(dlgid::kOk);
}

// The modified flags are cleared only after OnKillActive and OnApply have both agreed;
// UpdateButtons then disables Apply Now.
void PropertySheet::DoApply() {
    PropertyPage* page = GetActivePage();
    if (page == nullptr || !page->OnKillActive()) return;
    if (!page->OnApply()) return;
    for (PropertyPage* p : m_pages) p->m_modified = false;
    UpdateButtons();
}

void PropertySheet::DoCancel() {
    if (PropertyPage* page = GetActivePage()) page->OnCancel();
    EndDialog(dlgid::kCancel);
}

// Finish needs both OnKillActive and OnWizardFinish to agree, and ends the dialog with its own id,
// which tells it apart from OK and Cancel.
void PropertySheet::DoWizard(int button) {
    PropertyPage* page = GetActivePage();
    if (page == nullptr) return;
    if (button == kIdWizardFinish) {
        if (!page->OnKillActive() || !page->OnWizardFinish()) return;
        EndDialog(kIdWizardFinish);
        return;
    }
    const bool next = button == kIdWizardNext;
    if (!page->OnKillActive()) return;
    const int answer = next ? page->OnWizardNext() : page->OnWizardBack();
    if (answer == -1) return;
    int target = m_active + (next ? 1 : -1);
    // A template id overrides the neighbour; if no page has that id, the neighbour stays the
    // target. From page 1, Next with answer 0 gives 2. Back from page 0 gives -1, which Activate
    // rejects, so the page stays.
    if (answer != 0) {
        for (int i = 0; i < GetPageCount(); ++i)
            if (m_pages[static_cast<size_t>(i)]->GetTemplateId() == answer) target = i;
    }
    Activate(target, false);
}

// Calls the handlers directly instead of sending a click, so whether the button is enabled is not
// considered.
void PropertySheet::PressButton(int button) {
    switch (button) {
        case psbtn::kOk:
            DoOk();
            break;
        case psbtn::kApplyNow:
            DoApply();
            break;
        case psbtn::kCancel:
            DoCancel();
            break;
        case psbtn::kBack:
            DoWizard(kIdWizardBack);
            break;
        case psbtn::kNext:
            DoWizard(kIdWizardNext);
            break;
        case psbtn::kFinish:
            DoWizard(kIdWizardFinish);
            break;
        default:
            break;
    }
}

bool PropertySheet::OnCommand(WParam wParam, LParam lParam) {
    const int id = LoWord(wParam);
    if (HiWord(wParam) != bn::kClicked) return false;
    switch (id) {
        case dlgid::kOk:
            DoOk();
            return true;
        case dlgid::kCancel:
            // While Cancel is disabled, as after CancelToClose, the command is consumed without
            // closing. A sheet with no Cancel button still goes on to DoCancel.
            if (Window* cancel = GetDlgItem(dlgid::kCancel);
                cancel != nullptr && !cancel->IsWindowEnabled())
                return true;
            DoCancel();
            return true;
        case kIdApplyNow:
            DoApply();
            return true;
        case kIdWizardBack:
        case kIdWizardNext:
        case kIdWizardFinish:
            DoWizard(id);
            return true;
        default:
            return false;
    }
}

bool PropertySheet::OnNotify(WParam wParam, LParam lParam, LResult* result) {
    auto* header = reinterpret_cast<NotifyHeader*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(kIdSheetTabs))
        return false;
    if (header->code == tcn::kSelChanging) {
        // A result of 1 makes the tab control keep its current tab, so a page that fails
        // OnKillActive is not left.
        PropertyPage* page = GetActivePage();
        *result = (page != nullptr && !page->OnKillActive()) ? 1 : 0;
        return true;
    }
    if (header->code == tcn::kSelChange) {
        if (auto* tabs = GetDlgItemAs<TabCtrl>(kIdSheetTabs)) {
            const int want = tabs->GetCurSel();
            // The old page was already asked during kSelChanging, hence false. If the new page
            // cannot be made or refuses, the tab goes back to the active one.
            if (!Activate(want, false)) tabs->SetCurSel(m_active);
        }
        return true;
    }
    return false;
}

// Closing the window takes the Cancel route, so the active page's OnCancel runs here too.
void PropertySheet::OnClose() {
    if (m_modeless) {
        DoCancel();
        return;
    }
    DoCancel();
}

// The active page answers the help request; a nonzero reply counts as handled, and without an
// active page the result is false.
bool PropertySheet::OnCommandHelp() {
    PropertyPage* page = GetActivePage();
    return page != nullptr && page->SendMessage(wm::kCommandHelp, 0, 0) != 0;
}

// Help follows the page in front, falling back to the sheet's own id when none is active.
int PropertySheet::HelpTemplateId() const {
    const PropertyPage* page = GetActivePage();
    return page != nullptr ? page->GetTemplateId() : GetTemplateId();
}

}  // namespace pf
