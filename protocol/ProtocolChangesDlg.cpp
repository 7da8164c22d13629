/*
 * Fills a list with the changes a new protocol makes to a workflow, one row for each entry that is
 * not hidden. OnInitDialog sets the header, the pictures and the columns, then AddRows walks the
 * workflow's entries and FitColumns measures the texts just inserted, so that order matters. The
 * three static text functions turn one entry into the cells of its row and touch no dialog state.
 * An entry's handling value, 1 or 2, picks the picture, the action text and the counter it adds
 * to.
 */
#include "protocol/ProtocolChangesDlg.h"

#include <algorithm>

#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTranslation.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VBitMap.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/Font.h"
#include "platform/ImageList.h"
#include "platform/ListCtrl.h"

namespace {

constexpr int32_t kDisplayForm = 3;
constexpr int kPictures = 322;
constexpr int kPictureWidth = 12;

constexpr int32_t kStrType = 7104;
constexpr int32_t kStrAction = 8602;
constexpr int32_t kStrComments = 7118;
constexpr int32_t kStrLink = 7119;
constexpr int32_t kStrFieldEntry = 7120;
constexpr int32_t kStrScript = 7121;
constexpr int32_t kStrCustomization = 7122;
constexpr int32_t kStrInitialization = 7123;
constexpr int32_t kStrUpgrade = 7124;
constexpr int32_t kStrDelete = 7125;
constexpr int32_t kStrActReplaced = 7126;
constexpr int32_t kStrStateReplaced = 7127;
constexpr int32_t kStrActGone = 7128;
constexpr int32_t kStrStateGone = 7129;
constexpr int32_t kStrInWorkflow = 7130;
constexpr int32_t kStrDuplicateAct = 7131;
constexpr int32_t kStrDuplicateState = 7132;
constexpr int32_t kStrGroupReplaced = 7133;
constexpr int32_t kStrGroupGone = 7134;
constexpr int32_t kStrDuplicateGroup = 7135;

std::string Text(int32_t id) {
    return LoadedString(id).Str();
}

// Null names become "", and both arguments are passed whatever the text is, so one helper serves
// texts that name one code and texts that name two. The placeholders of the loaded text must
// therefore be strings, in the order a, b.
std::string Format(int32_t id, const char* a, const char* b = "") {
    VString out;
    out.Format(LoadedString(id).GetText(), a != nullptr ? a : "", b != nullptr ? b : "");
    return out.Str();
}

// The name of a code of the entry's kind in a machine.
const char* NameOf(FSM& machine, int32_t qualifier, uint8_t code) {
    // A bare code does not tell what it numbers, so the qualifier picks the lookup. The value 2
    // and kSchedule share one, and a qualifier without a case is read as an act.
    switch (qualifier) {
        case protocolchange::kState:
            return machine.GetStateText(code, kDisplayForm);
        case protocolchange::kActGroup:
            return machine.GetActGroupText(code, kDisplayForm);
        case 2:
        case protocolchange::kSchedule:
            return machine.GetScheduleText(code, kDisplayForm);
        default:
            return machine.GetActText(code, kDisplayForm);
    }
}

// The entry shows only what the user decides on: status moments and
// generated scripts follow the others without a row.
bool IsHidden(const WfTranslation& change) {
    return change.GetListSelector() != 0;
}

}  // namespace

// The counts passed in stand only until AddRows resets them. The image list stays empty until
// OnInitDialog creates it.
ProtocolChangesDlg::ProtocolChangesDlg(pf::Window* parent, int32_t type, uint8_t protocol,
                                       int32_t translated, int32_t removed, WfWorkflow* workflow)
    : pf::Dialog(kTemplateId, parent),
      m_workflow(workflow),
      m_type(type),
      m_protocol(protocol),
      m_translated(translated),
      m_removed(removed),
      m_font(CreateDialogFont()) {}

// Defined here because the header only forward-declares Font and ImageList, and the unique_ptr
// members need the complete types to delete them.
ProtocolChangesDlg::~ProtocolChangesDlg() = default;

pf::ListCtrl* ProtocolChangesDlg::GetList() const {
    return GetDlgItemAs<pf::ListCtrl>(kList);
}

std::string ProtocolChangesDlg::TypeText(const WfTranslation& change) {
    // Link ends and both status kinds share one text. A kind without a case of its own gets the
    // customization text.
    switch (change.GetElementKind()) {
        case protocolchange::kParticipantStep:
            return Text(kStrInitialization);
        case protocolchange::kLinkEnd:
        case protocolchange::kOriginStatus:
        case protocolchange::kTargetStatus:
            return Text(kStrLink);
        case protocolchange::kFieldSpec:
            return Text(kStrFieldEntry);
        case protocolchange::kScriptKey:
            return Text(kStrScript);
        default:
            return Text(kStrCustomization);
    }
}

std::string ProtocolChangesDlg::ActionText(const WfTranslation& change) {
    // Any handling other than 1 or 2 leaves the cell empty, in step with AddRows, which gives such
    // a row no picture and counts it nowhere.
    if (change.GetHandling() == 1) return Text(kStrUpgrade);
    if (change.GetHandling() == 2) return Text(kStrDelete);
    return std::string();
}

std::string ProtocolChangesDlg::CommentText(const WfTranslation& change, const WfWorkflow* shown,
                                            FSM& oldMachine, FSM& newMachine) {
    const int32_t qualifier = change.GetQualifier();
    // Each code is looked up in its own machine: the old code in the old one, the new code in the
    // new one. Swapping them would name the wrong element.
    const char* oldName = NameOf(oldMachine, qualifier, change.GetOldCode());
    const char* newName = NameOf(newMachine, qualifier, change.GetNewCode());
    const bool state = qualifier == protocolchange::kState;
    const bool group = qualifier == protocolchange::kSchedule || qualifier == 2;
    std::string text;
    if (change.GetHandling() == 1) {
        text = Format(state   ? kStrStateReplaced
                      : group ? kStrGroupReplaced
                              : kStrActReplaced,
                      oldName, newName);
    } else if (change.GetHandling() == 2) {
        // A conflict turns the arguments round: the new name comes first. A state with handling 2
        // and conflict 1 gives kStrDuplicateState with (new, old); with conflict 0 it gives
        // kStrStateGone with the old name alone.
        if (change.GetConflict() != 0)
            text = Format(state   ? kStrDuplicateState
                          : group ? kStrDuplicateGroup
                                  : kStrDuplicateAct,
                          newName, oldName);
        else
            text = Format(state ? kStrStateGone : group ? kStrGroupGone : kStrActGone, oldName);
    }
    // An entry found in another workflow (a participant's step) says where.
    auto* where = dynamic_cast<WfWorkflow*>(change.GetOwner());
    // The cast yields null when the owner is no workflow, and then nothing is added. The part is
    // appended, so an entry with neither handling can still show it alone.
    if (where != nullptr && where != shown) {
        VString name;
        where->GetDisplayName(name, 1);
        text += Format(kStrInWorkflow, name.GetText());
    }
    return text;
}

bool ProtocolChangesDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    if (m_workflow != nullptr) {
        VString name;
        m_workflow->GetDisplayName(name, 1);
        SetDlgItemText(kHeader, name.Str());
    }
    pf::ListCtrl* list = GetList();
    // Without the list control AddRows never runs, so the counts keep the values given to the
    // constructor.
    if (list == nullptr) return true;
    // Held by a member, not a local, because the list control is handed the raw pointer and draws
    // from it after this method returns.
    m_images = std::make_unique<pf::ImageList>();
    VBitMap pictures{pf::ResId(kPictures)};
    // If the image list or the bitmap cannot be had, the rows simply go without pictures.
    if (m_images->Create(kPictureWidth, kPictureWidth, 0, 2, 2) && pictures.HasBitmap()) {
        m_images->Add(*pictures.GetBitmap(), pf::Rgb(255, 255, 255));
        list->SetImageList(m_images.get());
    }
    // The 20 taken off matches the two first columns at 10 each. A client width of 400 gives 380;
    // a width of 25 gives the floor of 10.
    const int commentsWidth = std::max(10, list->GetClientRect().Width() - 20);
    list->InsertColumn(0, Text(kStrType), pf::lvcfmt::kLeft, 10);
    list->InsertColumn(1, Text(kStrAction), pf::lvcfmt::kLeft, 10);
    list->InsertColumn(2, Text(kStrComments), pf::lvcfmt::kLeft, commentsWidth);
    AddRows();
    FitColumns(commentsWidth);
    return true;
}

void ProtocolChangesDlg::AddRows() {
    m_translated = 0;
    m_removed = 0;
    if (m_workflow == nullptr) return;
    int32_t translated = 0, removed = 0;
    CountProtocolChanges(*m_workflow, translated, removed);
    WfFSM* current = m_workflow->GetWorkflowMachine();
    // A temporary machine set to the new type and protocol, used only to look up names while the
    // rows are built.
    WfFSM next(m_type, m_protocol);
    // A workflow without a machine has no old names to offer, so the new machine stands in for
    // both sides.
    FSM& oldMachine = current != nullptr ? static_cast<FSM&>(*current) : next;
    pf::ListCtrl* list = GetList();
    for (int32_t i = 0;; ++i) {
        WfTranslation* change = GetProtocolChange(*m_workflow, i);
        if (change == nullptr) break;
        // Hidden entries use up an index but no row: with entries 0, 1, 2 and 1 hidden, entry 2
        // lands in row 1. That is why the row comes from InsertItem and not from i.
        if (IsHidden(*change)) continue;
        const int32_t handling = change->GetHandling();
        const int row = list->InsertItem(list->GetItemCount(), TypeText(*change),
                                         handling == 1   ? 0
                                         : handling == 2 ? 1
                                                         : -1);
        if (row < 0) continue;
        list->SetItemText(row, 1, ActionText(*change));
        list->SetItemText(row, 2, CommentText(*change, m_workflow, oldMachine, next));
        // Counted only after the row went in, so the totals agree with what the user sees.
        if (handling == 1) ++m_translated;
        if (handling == 2) ++m_removed;
    }
}

// Expects the list to exist; OnInitDialog has checked that before it calls.
void ProtocolChangesDlg::FitColumns(int commentsWidth) {
    pf::ListCtrl* list = GetList();
    const int minimum[3] = {10, 10, commentsWidth};
    for (int column = 0; column < 3; ++column) {
        int width = minimum[column];
        for (int row = 0; row < list->GetItemCount(); ++row)
            width = std::max(width, list->GetStringWidth(list->GetItemText(row, column)) + 12);
        // Room for the picture beside the text. A widest text of 50 gives 50 + 12 = 62, then 74
        // here; in an empty list the column gets 10 + 12 = 22.
        if (column == 0) width += kPictureWidth;
        list->SetColumnWidth(column, width);
    }
}
