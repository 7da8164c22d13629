#pragma once
// "Protocol Changes": the list of what a new protocol changes in a workflow
// and its map (renamed or lost link ends, field entries, scripts, template
// settings), with the question whether to go on. "&Yes" (OK) makes the
// modifications, "No" (Cancel, the default) declines them. The list is the
// workflow's, computed before the dialog opens; the dialog only shows it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Dialog.h"

class FSM;
class WfFSM;
class WfTranslation;
class WfWorkflow;

namespace pf {
class Font;
class ImageList;
class ListCtrl;
}  // namespace pf

class ProtocolChangesDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 319;
    static constexpr int kIcon = 1277;
    static constexpr int kHeader = 1270;
    static constexpr int kList = 1137;

    // The workflow whose protocol changes to the type and protocol given.
    // The counts start as given and are recounted from the rows shown.
    ProtocolChangesDlg(pf::Window* parent, int32_t type, uint8_t protocol, int32_t translated,
                       int32_t removed, WfWorkflow* workflow);
    ~ProtocolChangesDlg() override;

    bool OnInitDialog() override;

    pf::ListCtrl* GetList() const;
    int32_t GetTranslatedCount() const { return m_translated; }
    int32_t GetRemovedCount() const { return m_removed; }

    // The texts of one entry's row ("Type", "Action", "Comments"): the
    // comment names the codes through the old machine (old names) and the
    // new one (new names).
    static std::string TypeText(const WfTranslation& change);
    static std::string ActionText(const WfTranslation& change);
    static std::string CommentText(const WfTranslation& change, const WfWorkflow* shown,
                                   FSM& oldMachine, FSM& newMachine);

private:
    void AddRows();
    void FitColumns(int commentsWidth);

    WfWorkflow* m_workflow;
    int32_t m_type;
    uint8_t m_protocol;
    int32_t m_translated;
    int32_t m_removed;
    std::unique_ptr<pf::ImageList> m_images;
    std::unique_ptr<pf::Font> m_font;
};
