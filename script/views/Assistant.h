#pragma once
// The Script Assistant: a small floating window of four pages that list what
// a script can name (the process's objects, the methods and properties a
// script can call or read, the names of the standard protocols) and type the
// chosen name into the edit field of the window that opened it. It never
// changes the model: its only output is text replacing the selection of that
// field, and help on a name.
//
// Each opener (the Scripts tab, the expression editor, a process component's
// General page) keeps one AssistantOpener, which owns the window. The opener
// outlives its Assistant: it destroys the window when it goes itself, so the
// Assistant never acts on a field or a process that is gone.
#include <cstdint>
#include <memory>
#include <string>

#include "app/common/CTreeView.h"
#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"
#include "platform/PropertySheet.h"

class BoundData;
class MolProperty;
class WfAnchor;
class WfBusProcess;
class WfComponent;
class WfFSM;

namespace pf {
class Cursor;
class Edit;
class Font;
class ToolTipCtrl;
}  // namespace pf

// What every page shares: the tree, Insert (button, double click, Alt with
// the button's letter, a drop on the target field), the enabling of the
// buttons, the tooltips laid over the rows and Usage.
class AssistPage : public pf::PropertyPage {
public:
    static constexpr int kInsertButton = 1005;
    static constexpr int kTree = 1002;
    static constexpr int kUsageButton = 1006;
    // Images of the trees.
    static constexpr int kClosedFolder = 0;
    static constexpr int kOpenFolder = 1;
    static constexpr int kDocument = 2;
    // Cursors of a drag.
    static constexpr int kDropCursor = 267;
    static constexpr int kNoDropCursor = 261;
    // Value of a heading's item.
    static constexpr std::intptr_t kHeading = -1;

    ~AssistPage() override;

    void SetTargets(WfBusProcess* process, pf::Edit* target);
    // Rebuilds the list from the process when the tree's window exists.
    virtual void RefreshTree() = 0;
    // Inserts the text of the selected item into the target field; with
    // `focusEdit` the field gets the focus afterwards.
    void Insert(bool focusEdit);
    // Usage: the language help on the selected item's text.
    void Usage();

    CTreeView& Tree() { return m_tree; }
    pf::ToolTipCtrl* GetToolTip() const { return m_toolTip.get(); }
    bool IsDragging() const { return m_dragging; }
    // The text a tooltip shows for the row under a tree point ("" none).
    std::string TipTextAt(pf::Point treeClient);

protected:
    AssistPage(int templateId, bool usage, bool tips);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;
    void OnMouseMove(unsigned flags, pf::Point point) override;
    void OnLButtonUp(unsigned flags, pf::Point point) override;
    void OnDestroy() override;
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

    // What a page tells of an item: whether it inserts, its text and tip.
    virtual bool IsInsertable(pf::TreeItem item) const;
    virtual std::string InsertText(pf::TreeItem item) = 0;
    virtual std::string TipText(pf::TreeItem item) { (void)item; return {}; }
    // A double click moves the focus to the field.
    virtual bool DoubleClickFocuses() const { return false; }
    // Insert with nothing insertable sounds the exclamation beep.
    virtual bool BeepsOnNothing() const { return false; }
    // The text is placed even when it is empty (the Protocol page).
    virtual bool PlacesEmptyText() const { return false; }

    pf::TreeItem AddItem(pf::TreeItem parent, const std::string& text, bool heading,
                         std::intptr_t value);
    // After a rebuild: no selection, buttons off, tooltips laid out.
    void Finish();
    void LayoutTips();
    int RowHeight() const;
    void EnableButtons(pf::TreeItem item);

    WfBusProcess* m_process = nullptr;  // not owned
    pf::Edit* m_target = nullptr;       // not owned

private:
    void SetDragCursor(pf::Point screen);
    bool OverTarget(pf::Point screen) const;
    void EndDrag(pf::Point screen);
    static char Mnemonic(const std::string& caption);

    CTreeView m_tree;
    bool m_usage;
    bool m_tips;
    bool m_dragging = false;
    std::unique_ptr<pf::Cursor> m_dropCursor;
    std::unique_ptr<pf::Cursor> m_noDropCursor;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<pf::ToolTipCtrl> m_toolTip;
};

// "Objects": the workflows and process components by their short names.
class AssistWfs : public AssistPage {
public:
    static constexpr int kTemplateId = 264;
    AssistWfs();
    void RefreshTree() override;

protected:
    bool IsInsertable(pf::TreeItem item) const override;
    std::string InsertText(pf::TreeItem item) override;
    std::string TipText(pf::TreeItem item) override;
    bool DoubleClickFocuses() const override { return true; }
    bool BeepsOnNothing() const override { return true; }

private:
    WfComponent* ComponentOf(pf::TreeItem item) const;
};

// "Methods": the subs and functions a script can call.
class AssistMethods : public AssistPage {
public:
    static constexpr int kTemplateId = 346;
    AssistMethods();
    void RefreshTree() override;

protected:
    std::string InsertText(pf::TreeItem item) override;
    std::string TipText(pf::TreeItem item) override;
    void OnDestroy() override;

private:
    struct Record : VObject {
        WfAnchor* owner = nullptr;
        std::string display;
        std::string insert;
    };
    Record* RecordOf(pf::TreeItem item) const;
    VOwnedCollect<Record> m_records;
};

// "Properties": the data items and the properties a script can read.
class AssistData : public AssistPage {
public:
    static constexpr int kTemplateId = 265;
    AssistData();
    void RefreshTree() override;

protected:
    std::string InsertText(pf::TreeItem item) override;
    std::string TipText(pf::TreeItem item) override;
    void OnDestroy() override;

private:
    struct Record : VObject {
        WfAnchor* owner = nullptr;
        BoundData* data = nullptr;
        MolProperty* property = nullptr;
        std::string display;
    };
    Record* RecordOf(pf::TreeItem item) const;
    VOwnedCollect<Record> m_records;
};

// "Protocol": the acts, states and notifications of the request and offer
// protocols, each with every option on.
class AssistActs : public AssistPage {
public:
    static constexpr int kTemplateId = 266;
    static constexpr int kAct = 0, kState = 1, kNotification = 2, kActGroup = 4;
    AssistActs();
    ~AssistActs() override;
    // The list is fixed: built once when the page starts.
    void RefreshTree() override {}

protected:
    bool OnInitDialog() override;
    std::string InsertText(pf::TreeItem item) override;
    bool DoubleClickFocuses() const override { return true; }
    bool PlacesEmptyText() const override { return true; }
    void OnDestroy() override;

private:
    struct Record : VObject {
        int kind = 0;
        uint8_t code = 0;
        bool request = true;
    };
    void BuildBranch(pf::TreeItem root, WfFSM& machine, bool request);
    Record* RecordOf(pf::TreeItem item) const;
    std::unique_ptr<WfFSM> m_request;
    std::unique_ptr<WfFSM> m_offer;
    VOwnedCollect<Record> m_records;
};

// The window: a modeless sheet of the four pages, captioned "Script
// Assistant", owned by the opener's window. Its close box hides it.
class AssistantFrame : public pf::PropertySheet {
public:
    static constexpr int kCaption = 225;
    static constexpr int kObjects = 0, kMethods = 1, kProperties = 2, kProtocol = 3;

    AssistantFrame(pf::Edit* target, WfBusProcess* process, int pageIndex);
    ~AssistantFrame() override;

    // Makes the window over its owner (false: nothing is shown).
    bool CreateOver(pf::Window* owner);
    // Shows the window again; the lists are built anew from the process.
    void ShowAgain();
    void Hide();
    // The page the window was opened on (it keeps it for its whole life).
    int GetPageIndex() const { return m_pageIndex; }
    AssistPage* Page(int index);
    void RefreshPages();

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnClose() override;

private:
    pf::Edit* m_target;
    WfBusProcess* m_process;
    int m_pageIndex;
    AssistWfs m_objects;
    AssistMethods m_methods;
    AssistData m_properties;
    AssistActs m_protocol;
};

// What an opener keeps: at most one Assistant for one edit field.
class AssistantOpener {
public:
    // Plain Assist: show again or open on Objects.
    static constexpr int kAssist = -1;

    AssistantOpener() = default;
    ~AssistantOpener();
    AssistantOpener(const AssistantOpener&) = delete;
    AssistantOpener& operator=(const AssistantOpener&) = delete;

    // The opener's window (the Assistant's owner), its field and process.
    void Attach(pf::Window* owner, pf::Edit* target, WfBusProcess* process);
    // -1: shows an existing Assistant again, or opens one on Objects; 0..3:
    // replaces any Assistant by a new one on that page.
    void Open(int page);
    bool IsVisible() const;
    void Hide();
    // Destroys the window (the opener goes, or its field or process does).
    void Destroy();
    AssistantFrame* GetFrame() const { return m_frame.get(); }

private:
    pf::Window* m_owner = nullptr;
    pf::Edit* m_target = nullptr;
    WfBusProcess* m_process = nullptr;
    std::unique_ptr<AssistantFrame> m_frame;
};
