// The map view's side of the tools: the current tool and its commands, the
// mouse and keys handed to it, the view's cursor and the cursors of the
// tools, the automatic-scroll timer.
#include <memory>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "fsm/MolInterface.h"
#include "mapview/LinkTool.h"
#include "mapview/MapTool.h"
#include "mapview/MapView.h"
#include "mapview/PlacingTools.h"
#include "mapview/ToolBox.h"
#include "platform/CmdTarget.h"
#include "platform/CursorResource.h"
#include "platform/MdiFrame.h"
#include "platform/Message.h"
#include "platform/Resources.h"
#include "shapes/MapPort.h"

namespace {

// The connection-point cursors of a loop, by index 0..4.
constexpr int kLoopCursorBase = 144;
constexpr int kLoopCursorCount = 5;

// The lines of a component's description, split at CR or LF.
std::vector<std::string> DescriptionLines(const std::string& text) {
    // Starting with one empty line gives the result at least one entry, so front() holds even for
    // an empty text. CR LF counts as one break: A, CR, LF, B gives the two lines A and B.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

}  // namespace

// Takes over the tool and remembers the command it stands for, which the menu checks and the tool
// box go by. The former tool is destroyed here, so a tool that causes this call from its own
// handler must not touch its members afterwards. A null tool changes nothing.
bool MapView::SetCurrentTool(std::unique_ptr<MapTool> tool, int command) {
    if (!tool) return false;
    m_toolCommand = command;
    m_tool = std::move(tool);
    m_tool->SetToolCursor();
    if (m_toolBox) m_toolBox->PressButton(command);
    return true;
}

// The box is built in a local pointer and handed to the view only when its built-in buttons are in
// place. On failure it is destroyed and m_toolBox stays as it was.
bool MapView::CreateToolBox(pf::Window* tabView, pf::Point pageOrigin) {
    auto box = std::make_unique<CToolBox>();
    if (!box->Create(tabView, this, pageOrigin.x, pageOrigin.y,
                     pf::ws::kChild | pf::ws::kVisible) ||
        !box->AddButtons(CToolBox::kBuiltInTools))
        return false;
    box->SetSide(GetAppOptions().ToolBoxPos);
    // The components' group: their two pictures, the second line of their
    // description as text and the third as tip.
    if (m_components != nullptr && m_components->GetComponentCount() > 0) {
        std::vector<CToolBox::ComponentFace> faces;
        for (int32_t i = 0; i < m_components->GetComponentCount(); ++i) {
            MolInterface* component = m_components->GetComponentAt(i);
            if (component == nullptr) continue;
            CToolBox::ComponentFace face;
            face.face = component->GetBitmap().picture;
            face.pressedFace = component->GetSecondBitmap().picture;
            const std::vector<std::string> lines = DescriptionLines(component->GetTitle().Str());
            if (lines.size() > 1) face.text = lines[1];
            if (lines.size() > 2) face.tip = lines[2];
            faces.push_back(std::move(face));
        }
        const std::vector<ToolEntry> table = CToolBox::ComponentTable(faces);
        box->AddButtons(table.data());
    }
    m_toolBox = std::move(box);
    // A tool may have been chosen before there was a box to show it, so its button is pressed now.
    m_toolBox->PressButton(m_toolCommand);
    InsertComponentCommands();
    return true;
}

namespace {

// The popup holding the command, and the command's place in it; false when
// no popup of the items holds it.
bool FindCommand(std::vector<pf::MenuItem>& items, int id, std::vector<pf::MenuItem>*& popup,
                 size_t& at) {
    // Searches depth first. The results are written just on success; the popup pointer leads into
    // the given items, so it holds only as long as the lists above it are not changed.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].IsPopup()) {
            if (FindCommand(items[i].items, id, popup, at)) return true;
        } else if (!items[i].separator && items[i].id == id) {
            popup = &items;
            at = i;
            return true;
        }
    }
    return false;
}

}  // namespace

void MapView::SaveAllSettings() {
    if (m_components != nullptr) m_components->SaveAllSettings();
}

// Puts the components' commands in front of Keep Tools, in whichever popup holds that command. It
// may run again on the same menu: commands already there are not added twice. Without a menu,
// components or Keep Tools it does nothing.
void MapView::InsertComponentCommands() {
    pf::Menu* menu = m_components != nullptr ? m_components->GetMapMenu() : nullptr;
    const int32_t count = m_components != nullptr ? m_components->GetComponentCount() : 0;
    if (menu == nullptr || count <= 0) return;
    std::vector<pf::MenuItem>* tools = nullptr;
    size_t keepTools = 0;
    if (!FindCommand(menu->items, kKeepTools, tools, keepTools)) return;
    const auto has = [tools](int id) {
        for (const pf::MenuItem& item : *tools)
            if (!item.separator && !item.IsPopup() && item.id == id) return true;
        return false;
    };
    // Must be found out before the inserting starts. Afterwards the new commands would count as
    // old ones and the separator would be left out.
    bool hadOne = false;
    for (int32_t i = 0; i < count && i < kComponentTools; ++i)
        hadOne = hadOne || has(kFirstComponentTool + i);
    const auto insert = [&](int id, const std::string& text) {
        if (has(id)) return;
        pf::MenuItem item;
        item.id = id;
        item.text = text;
        // Inserting at the place of Keep Tools moves that item down by one, and the index follows
        // it. With Keep Tools at 6, two components land at 6 and 7, and the separator then goes in
        // at 8.
        tools->insert(tools->begin() + static_cast<std::ptrdiff_t>(keepTools), item);
        ++keepTools;
    };
    for (int32_t i = 0; i < count && i < kComponentTools; ++i) {
        MolInterface* component = m_components->GetComponentAt(i);
        if (component == nullptr) continue;
        insert(kFirstComponentTool + i, DescriptionLines(component->GetTitle().Str()).front());
    }
    if (count > kComponentTools) insert(kOtherComponentTool, pf::LoadString(kOtherText));
    if (!hadOne) {
        pf::MenuItem separator;
        separator.separator = true;
        tools->insert(tools->begin() + static_cast<std::ptrdiff_t>(keepTools), separator);
    }
    // The bar shows a copy: a map menu shown now is shown again with them.
    pf::MdiChild* child = GetParentFrame();
    pf::MdiFrame* main = child != nullptr ? child->GetMDIFrame() : nullptr;
    // A view without a parent frame still finds the bar through the application's main window.
    if (main == nullptr) main = dynamic_cast<pf::MdiFrame*>(pf::GetMainWindow());
    const pf::Menu* shown = main != nullptr ? main->GetMenu() : nullptr;
    if (shown != nullptr && shown->id == menu->id) main->SetMenu(menu);
}

void MapView::RevertToPointer() {
    // With Keep Tools on, the tool in use stays, and so does an overlay tool.
    if (GetAppOptions().KeepTools != 0) return;
    // The link mode ends with it.
    SetOverlayTool(nullptr);
    SetCurrentTool(std::make_unique<MapTool>(this), kPointerTool);
}

// With a CmdUI it just answers how the item looks; without one it carries the command out. True
// means the id belongs here, even if the user then cancels; false leaves it to others.
bool MapView::OnToolCommand(int id, pf::CmdUI* ui) {
    // "Other...": the component is chosen by the application's dialog.
    if (id == kOtherComponentTool) {
        if (ui != nullptr) {
            ui->SetCheck(m_toolCommand == id ? 1 : 0);
            return true;
        }
        const int32_t index = m_components != nullptr ? m_components->ChooseComponent(this) : -1;
        // A missing component list gives -1 above, so the first test also keeps the second from
        // using a null pointer.
        if (index < 0 || index >= m_components->GetComponentCount()) return true;
        // Like every other tool, the chosen component ends the link mode.
        SetOverlayTool(nullptr);
        // The tool gets the component's true index, but the command depends on the range: a
        // component with a command of its own checks that one, and one from kComponentTools on
        // checks "Other...".
        SetCurrentTool(std::make_unique<IconTool>(this, index),
                       index < kComponentTools ? kFirstComponentTool + index : kOtherComponentTool);
        return true;
    }
    std::unique_ptr<MapTool> tool;
    switch (id) {
        case kKeepTools:
            if (ui != nullptr) {
                ui->SetCheck(GetAppOptions().KeepTools != 0 ? 1 : 0);
            } else {
                GetAppOptions().KeepTools = GetAppOptions().KeepTools != 0 ? 0 : 1;
                if (m_components != nullptr) m_components->SaveOptions();
            }
            return true;
        case kPointerTool:
        case kWorkflowTool:
        case kConditionalTool:
        case kSplitterTool:
        case kRendezvousTool:
        case kTextTool:
            break;
        case kNormalLink:
        case kExceptionLink:
            return OnLinkCommand(id, ui);
        default:
            for (int k = 0; k < 3; ++k)
                if (id == kNormalLinkStyles[k] || id == kExceptionLinkStyles[k])
                    return OnLinkCommand(id, ui);
            // A component id counts only if such a component exists. The default branch of the
            // second switch relies on this when it makes an index of the id.
            if (id >= kFirstComponentTool && id < kFirstComponentTool + kComponentTools &&
                m_components != nullptr &&
                id - kFirstComponentTool < m_components->GetComponentCount())
                break;
            return false;
    }
    if (ui != nullptr) {
        ui->SetCheck(m_toolCommand == id ? 1 : 0);
        return true;
    }
    switch (id) {
        case kPointerTool:
            tool = std::make_unique<MapTool>(this);
            break;
        case kWorkflowTool:
            tool = std::make_unique<LoopTool>(this);
            break;
        case kConditionalTool:
            tool = std::make_unique<DiamondTool>(this);
            break;
        case kSplitterTool:
            tool = std::make_unique<SplitterTool>(this);
            break;
        case kRendezvousTool:
            tool = std::make_unique<RendezvousTool>(this);
            break;
        case kTextTool:
            tool = std::make_unique<TextTool>(this);
            break;
        default:
            tool = std::make_unique<IconTool>(this, id - kFirstComponentTool);
            break;
    }
    // Another tool ends the link mode.
    SetOverlayTool(nullptr);
    // Follows the removal of the overlay, so the cursor set last is that of the new tool.
    SetCurrentTool(std::move(tool), id);
    return true;
}

// ---------------------------------------------------------------- the link tool

bool MapView::OnLinkCommand(int id, pf::CmdUI* ui) {
    if (ui != nullptr) {
        ui->SetCheck(m_toolCommand == id ? 1 : 0);
        return true;
    }
    // The link buttons keep the style last chosen for their kind and check
    // its line-style command, so the menu and the button show the style in
    // use; a line-style command chooses the style of its kind.
    bool exception = false;
    // Stays -1 if no link command matches. For kExceptionLinkStyles[2] the loop makes it 2 and
    // keeps that in m_exceptionLinkStyle, so the next plain kExceptionLink starts with 2 again.
    int32_t style = -1;
    if (id == kNormalLink) {
        style = m_normalLinkStyle;
    } else if (id == kExceptionLink) {
        style = m_exceptionLinkStyle;
        exception = true;
    }
    for (int k = 0; k < 3; ++k) {
        if (id == kNormalLinkStyles[k]) {
            style = m_normalLinkStyle = k;
        } else if (id == kExceptionLinkStyles[k]) {
            style = m_exceptionLinkStyle = k;
            exception = true;
        }
    }
    // The style is used as an index into tables of three just below, so a kept value outside 0 to
    // 2 becomes 0.
    if (style < 0 || style > 2) style = 0;
    m_newLinkStyle = style;
    m_newLinkException = exception;
    const int checked = exception ? kExceptionLinkStyles[style] : kNormalLinkStyles[style];
    // Link mode is two tools: a pointer tool as the current one and the link tool laid over it.
    // The overlay has to come last, after the current tool it lies over is in place.
    SetOverlayTool(nullptr);
    SetCurrentTool(std::make_unique<MapTool>(this), checked);
    SetOverlayTool(std::make_unique<LinkTool>(this, LinkTool::kDrawing));
    return true;
}

// Installing an overlay does not make it active; that takes ActivateOverlayTool. The former
// overlay is destroyed, and null just removes it.
void MapView::SetOverlayTool(std::unique_ptr<MapTool> tool) {
    m_overlayActive = false;
    m_overlay = std::move(tool);
    if (m_tool) m_tool->SetToolCursor();
}

void MapView::ActivateOverlayTool() {
    if (m_overlay) m_overlayActive = true;
}

void MapView::RestoreTool() {
    m_overlayActive = false;
    if (m_tool) m_tool->SetToolCursor();
}

// With Keep Tools on, the link tool stays installed but inactive, ready for the next link.
// Otherwise RevertToPointer destroys it, so a link tool calling this must not use its members
// afterwards.
void MapView::EndLinkDrawing() {
    RestoreTool();
    RevertToPointer();
}

MapShape* MapView::FindShapeUnder(int32_t x, int32_t y, int32_t part, const MapShape* skip,
                                  bool anchorsOnly) {
    return FindShapeAt(x, y, part, skip, anchorsOnly);
}

const pf::Cursor* MapView::GetCursorResource(int32_t id) {
    const pf::Cursor* cursor = GetToolCursor(id);
    return cursor != GetArrowCursor() ? cursor : nullptr;
}

void MapView::SetDragCursor(const pf::Cursor* cursor) {
    SetCurrentCursor(cursor != nullptr ? cursor : GetArrowCursor(), true);
}

void MapView::ApplyToolCursor() {
    if (MapTool* tool = InputTool()) tool->ApplyCursor();
}

// ---------------------------------------------------------------- cursors

const pf::Cursor* MapView::GetArrowCursor() {
    // Made once and kept, because other methods recognise the fallback by comparing pointers with
    // it.
    if (!m_arrow) m_arrow = std::make_unique<pf::Cursor>(pf::StdCursor::kArrow);
    return m_arrow.get();
}

const pf::Cursor* MapView::GetToolCursor(int id) {
    auto at = m_cursors.find(id);
    // A failed load is kept as well, as an empty entry, so it is not tried again and the arrow
    // serves from then on.
    if (at == m_cursors.end()) at = m_cursors.emplace(id, pf::Cursor::Load(id)).first;
    return at->second ? at->second.get() : GetArrowCursor();
}

const pf::Cursor* MapView::GetLoopCursor(int32_t index) {
    if (index < 0 || index >= kLoopCursorCount) return nullptr;
    const pf::Cursor* cursor = GetToolCursor(kLoopCursorBase + index);
    return cursor != GetArrowCursor() ? cursor : nullptr;
}

// Just the pointer is kept, so the cursor must outlive its use here; those from GetToolCursor are
// owned by the view. Null ends the view's own choice and OnSetCursor falls back to the base class.
void MapView::SetCurrentCursor(const pf::Cursor* cursor, bool showNow) {
    m_currentCursor = cursor;
    if (showNow && cursor != nullptr) pf::SetWindowCursor(*this, *cursor);
}

bool MapView::OnSetCursor(pf::Window* window, unsigned hitTest, unsigned message) {
    // Messages passed up for a child window go to the base class, so the tool's cursor does not
    // appear over it.
    if (window == this && m_currentCursor != nullptr) {
        pf::SetWindowCursor(*this, *m_currentCursor);
        return true;
    }
    return pf::ScrollView::OnSetCursor(window, hitTest, message);
}

// ---------------------------------------------------------------- input

bool MapView::OpenToolPort() {
    if (!m_port->Open()) return false;
    PrepareMapping(m_port.get());
    return true;
}

void MapView::OnLButtonDown(unsigned flags, pf::Point point) {
    if (MapTool* tool = InputTool()) tool->OnButtonDown(point.x, point.y, flags);
}

void MapView::OnLButtonUp(unsigned flags, pf::Point point) {
    if (MapTool* tool = InputTool()) tool->OnButtonUp(point.x, point.y, flags, true);
}

void MapView::OnLButtonDblClk(unsigned flags, pf::Point point) {
    (void)flags;
    if (MapTool* tool = InputTool()) tool->OnDoubleClick(point.x, point.y);
}

void MapView::OnRButtonDown(unsigned flags, pf::Point point) {
    if (MapTool* tool = InputTool()) tool->OnRightButtonDown(point.x, point.y, flags);
}

void MapView::OnRButtonUp(unsigned flags, pf::Point point) {
    if (MapTool* tool = InputTool()) tool->OnRightButtonUp(point.x, point.y, flags);
}

void MapView::OnMouseMove(unsigned flags, pf::Point point) {
    if (MapTool* tool = InputTool()) tool->OnMouseMove(point.x, point.y, flags);
}

void MapView::OnToolKey(unsigned key) {
    // Fetched once and not used after the handler, which may replace the tool and so destroy it.
    MapTool* tool = InputTool();
    if (tool == nullptr) return;
    switch (key) {
        case pf::vk::kReturn:
            tool->OnEnter();
            break;
        case pf::vk::kEscape:
            tool->OnEscape();
            break;
        case pf::vk::kInsert:
            tool->OnInsert();
            break;
        case pf::vk::kDelete:
            if (CanDeleteSelection() != 0) tool->OnDelete();
            break;
        default:
            break;
    }
}
