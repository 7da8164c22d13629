#pragma once
// The participant pages: "General" of the "Participant Selection" sheet
// (which roles may fill a workflow participant or an Identity data item,
// its default role and how its person is assigned), and "General" and
// "Notes" of the "Initialization Options" sheet that it opens for a
// participant initialised from other sources (the sources, where they are
// to be available, and a note on them). Every page works on a copy; the
// edited object changes only when the opener applies.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/DragLists.h"
#include "platform/PropertySheet.h"

class BoundData;
class BPRole;
class DialogEdit;
class Participant;
class RoleSet;
class RoleTable;
class VObject;
class WfAnchor;
class WfBusProcess;
class WfSource;

namespace pf {
class ComboBox;
class Font;
}  // namespace pf

// What the opener of the participant pages hands them and keeps alive while
// the sheet is open.
struct IdentityTarget {
    static constexpr int16_t kParticipant = 0;
    static constexpr int16_t kDataItem = 1;
    int16_t kind = kParticipant;
    // The Participant (kind 0) or the BoundData (kind 1) being edited.
    VObject* object = nullptr;
    // Non-zero when the slot holds several identities.
    int32_t multiple = 0;
    // The owning workflow's name; empty for a data item of the process.
    std::string sourceText;
    // The participant's title or the data item's name.
    std::string fieldText;
};

// Strings the three pages share.
namespace partpages {
constexpr int kSelectionCaption = 195;
constexpr int kWorkflows = 202;
constexpr int kIdentityData = 203;
constexpr int kSources = 204;
constexpr int kCustomer = 205;
constexpr int kPerformer = 206;
constexpr int kNone = 208;
constexpr int kAskMerge = 209;
constexpr int kOptionsCaption = 210;
constexpr int kWorkflow = 211;
constexpr int kIdentity = 212;
constexpr int kField = 213;
constexpr int kRolePrefix = 216;
constexpr int kObservers = 217;
constexpr int kAskReplaceAnyone = 285;
constexpr int kAskKeepAnyone = 286;
constexpr int kSkippingAnyone = 308;
constexpr int kReplacingAnyone = 309;
constexpr int kRoleSheetCaption = 189;
constexpr int kWarningCaption = 7008;
constexpr int kAnyone = 11200;
}  // namespace partpages

// "Participant Selection": OK writes the page's copy into the target's
// object; true after OK.
bool RunParticipantSelectionSheet(pf::Window* parent, WfBusProcess* process,
                                  IdentityTarget& target);

class ParticipantSelDlg : public pf::PropertyPage {
public:
    static constexpr int kParticipantTemplate = 258;
    static constexpr int kDataItemTemplate = 267;
    enum Control {
        kTitle1 = 1130,
        kTitle2 = 1131,
        kText1 = 1132,
        kText2 = 1133,
        kAllowed = 1136,
        kGrant = 1007,
        kRevoke = 1008,
        kRoles = 1003,
        kNew = 1009,
        kFromRole = 1004,
        kFromOthers = 1010,
        kFromQueue = 1005,
        kDefaultRole = 1029,
        kOptions = 1006,
    };

    ParticipantSelDlg(WfBusProcess* process, IdentityTarget* target);
    ~ParticipantSelDlg() override;

    // Writes the copy into the target's object.
    void ApplyChanges();

    // The working copies (for the sheets this page opens).
    Participant* GetParticipantCopy() const { return m_participant.get(); }
    BoundData* GetDataItemCopy() const { return m_item.get(); }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    pf::ComboBox* Combo() const;
    BPRole* AnyoneRole() const;
    void FillRoleLists();
    void UpdateControls();
    void OnMode(int32_t mode);
    void OnGrant();
    void OnRevoke();
    void OnAllowedDropped();
    void ChooseDefault();
    void OnNew();
    void OnOptions();
    void ShowDefault(int index);

    WfBusProcess* m_process;       // not owned
    IdentityTarget* m_target;      // not owned
    RoleTable* m_table = nullptr;  // not owned
    std::unique_ptr<Participant> m_participant;
    std::unique_ptr<BoundData> m_item;
    RoleSet* m_edited = nullptr;  // the copy's allowed roles
    int m_assignIndex = 0;
    int m_defaultIndex = 0;
    std::string m_defaultText;
    std::string m_anyone;
    std::unique_ptr<pf::Font> m_font;
    DragListBox m_allowedList;
    DragListBox m_rolesList;
    bool m_made = false;
};

// The first page of "Initialization Options": the participant's sources.
class ParticipantOptDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 263;
    enum Control {
        kSelected = 1139,
        kAdd = 1011,
        kRemove = 1012,
        kTree = 1143,
        kCombined = 1138,
    };
    static constexpr int kGroupImage = 169;
    static constexpr int kGroupOpenImage = 170;
    static constexpr int kLeafImage = 171;

    // The target's object is the Participant Selection page's copy.
    ParticipantOptDlg(WfBusProcess* process, IdentityTarget* target);
    ~ParticipantOptDlg() override;

    // Writes the chosen sources and, after the questions, the combined roles
    // into the participant; 0 when the user cancels a question (nothing is
    // written then), else 1.
    int32_t ApplyChanges();

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;

private:
    struct Leaf {
        std::unique_ptr<WfSource> source;
        pf::TreeItem item = 0;
    };
    Participant* TheParticipant() const;
    void FillTree();
    void AddLeaf(std::unique_ptr<WfSource> candidate, const std::string& name, pf::TreeItem parent,
                 pf::TreeItem after, const std::string& own);
    // The source an entry of Selected Fields stands for: the tree's leaf, or
    // the participant's own source the tree does not offer; null when none.
    WfSource* SourceOf(const std::string& key) const;
    void ComputeCombined(bool emptyFirst);
    void UpdateButtons();
    void OnAdd();
    void OnRemove();
    void OnSelectedChanged();
    void TakePending();

    WfBusProcess* m_process;       // not owned
    IdentityTarget* m_target;      // not owned
    RoleTable* m_table = nullptr;  // not owned
    std::map<std::string, std::unique_ptr<Leaf>> m_leaves;
    // Copies of the participant's sources by key text.
    std::map<std::string, std::unique_ptr<WfSource>> m_own;
    std::vector<std::unique_ptr<WfSource>> m_pendingSources;
    std::vector<std::string> m_pendingKeys;
    std::vector<std::string> m_pendingRoles;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_taken = false;
    std::string m_anyone;
    std::unique_ptr<pf::Font> m_font;
    DragListBox m_selectedList;
    DragTreeView m_tree;
};

// The second page of "Initialization Options": where the sources are to be
// available, and a note on them.
class SrcSpecNotesDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 262;
    enum Control { kObjects = 1152, kMoments = 1008, kNotes = 1162 };
    static constexpr int32_t kStoredForm = 1;
    static constexpr int32_t kShownForm = 3;

    SrcSpecNotesDlg(WfBusProcess* process, IdentityTarget* target);
    ~SrcSpecNotesDlg() override;

    // Writes the notes and, when the object or moment list was changed, the
    // available-on object and moment.
    void ApplyChanges();

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    Participant* TheParticipant() const;
    void FillMoments();
    void MarkChanged();

    WfBusProcess* m_process;   // not owned
    IdentityTarget* m_target;  // not owned
    std::vector<int> m_remembered;
    WfAnchor* m_chosen = nullptr;  // not owned
    std::string m_momentText;
    std::string m_notesText;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_placeChanged = false;
    bool m_filling = false;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<DialogEdit> m_notesField;
};
