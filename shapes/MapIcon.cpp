/*
 * Shows a process node as a bitmap on a coloured ground in a raised box, with its title as a
 * separate label below. LoadIconBitmap picks the source picture and sets the model's size from it,
 * so it has to run before the title is placed. The picture drawn on screen is composed from that
 * source and the node's colour and hatch at the first draw, shared through the view's cache if
 * there is one, and dropped when the size is invalidated. Drawing, hit tests and link ends all
 * work from the model's centre and size, so they stay in step after a move or a change of icon.
 */
#include "shapes/MapIcon.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfPosition.h"
#include "app/common/GdiResourceCache.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "fsm/MolInterface.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Dib.h"
#include "platform/Pen.h"
#include "shapes/MapIconLabel.h"
#include "shapes/MapPictureNode.h"
#include "shapes/MapPort.h"
#include "shapes/NodeMenu.h"

QUARVIN_IMPLEMENT_CLASS(MapIcon, MapAnchor)

namespace {

constexpr int32_t kDefaultNameString = 22190;  // "Process Component"
constexpr int32_t kCaptionString = 322;        // "%s Properties"
// The size of a built-in icon, for a node whose icon could not be had.
constexpr int32_t kIconSize = 32;

// A copy of the picture of a bitmap handed across from a library; none when
// the handle is null or its bytes are not a sound bitmap.
std::unique_ptr<VBitMap> PictureOfHandle(const MolBitmap* handle) {
    // The handle's memory is just read: what comes back is a bitmap of its own, which the caller
    // owns.
    if (handle == nullptr || handle->dib == nullptr || handle->size == 0) return nullptr;
    pf::Dib dib;
    if (pf::ReadPackedDib(handle->dib, static_cast<size_t>(handle->size), dib) !=
        pf::DibError::kNone)
        return nullptr;
    auto bitmap = std::make_unique<pf::Bitmap>(pf::DibToBitmap(dib));
    if (bitmap->IsNull()) return nullptr;
    return std::make_unique<VBitMap>(std::move(bitmap));
}

}  // namespace

MapIcon::MapIcon() = default;

// An embedded model gets icon number 2, any other, null included, gets 0. ShowProperties and
// ShowContextMenu test it for nonzero to tell a library's component from the rest.
MapIcon::MapIcon(ShapeView* view, WfComponent* model)
    : MapIcon(view, model,
              static_cast<int16_t>(
                  model != nullptr && model->GetType() == WfComponent::kEmbedded ? 2 : 0)) {}

MapIcon::MapIcon(ShapeView* view, WfComponent* model, int16_t iconNumber)
    : MapAnchor(view, model), m_iconNumber(iconNumber), m_node(dynamic_cast<WfMolecule*>(model)) {
    // A model that is not a WfMolecule leaves the shape without icon, font or title; the icon and
    // drawing code, the sheet and the menu test m_node for this.
    if (m_node == nullptr) return;
    LoadIconBitmap();
    if (model->GetFontSize() != 0) {
        // The node's own font; underline and strike-out are not taken.
        MapFont font(model->GetFontFace().GetText(), model->GetFontSize(), model->GetBold() != 0,
                     model->GetItalic() != 0);
        SetFont(&font);
    } else if (view != nullptr && view->GetDefaultFont(ShapeView::kNamesFont) != nullptr) {
        SetFont(view->GetDefaultFont(ShapeView::kNamesFont));
    }
    // Comes last because a new label takes over the font set just above.
    MakeTitle();
}

MapIcon::~MapIcon() {
    // The reference CacheDisplayBitmap took with AddRef has to go back here, or the cache would
    // keep counting a shape that is gone.
    ReleaseDisplayBitmap();
    // The library's handle stays with the node: the shape owns only its copy.
    m_ownedIcon.reset();
    // The label outlives its owner in the view: it must not ask a shape
    // that is gone. Only a label the registry still holds is told.
    if (m_title != nullptr && m_registry != nullptr && m_node != nullptr &&
        m_registry->FindById(m_node->GetTitleLabelId()) == m_title)
        m_title->SetOwner(nullptr);
}

// ------------------------------------------------------------ title label

void MapIcon::MakeTitle() {
    WfBusProcess* process = m_model->GetProcess();
    bool made = false;
    // A title id that still names a component means the label exists already. If the registry has
    // no shape for it, m_title stays null and no second label is made.
    if (process != nullptr && m_node->GetTitleLabelId() != 0 &&
        process->FindComponent(m_node->GetTitleLabelId()) != nullptr) {
        WfComponent* label = process->FindComponent(m_node->GetTitleLabelId());
        if (m_registry != nullptr) m_title = dynamic_cast<MapIconLabel*>(m_registry->Find(label));
    } else if (process != nullptr && m_view != nullptr) {
        auto* label = new WfLabel("", WfComponent::kComponentLabel);
        label->SetOwnerId(m_model->GetId());
        process->AddNewComponent(label);
        // The tie runs both ways by id: the label names its owner, the node names its label. The
        // next MakeTitle for this node finds the label through this id instead of making another.
        m_node->SetTitleLabelId(label->GetId());
        m_title = new MapIconLabel(m_view, label);
        m_title->SetView(m_view);
        m_title->SetFont(GetFont());
        const uint16_t option = process->GetDisplayOptions().ShowTitle;
        label->SetShown(static_cast<int16_t>(option));
        m_title->SetOwner(this);
        if (option == 0 || m_title->IsVisible() == 0) m_title->SetSelected(false, false);
        m_title->InvalidateSize();
        made = true;
    }
    if (m_title == nullptr) return;
    m_title->SetOwner(this);
    // Only a new label is laid out; an existing one keeps the text, size and place held in its
    // model.
    if (made) LayoutLabels(nullptr, 1, 1, 1, 1);
}

void MapIcon::CollectDeferred(std::vector<MapShape*>& list) {
    // Grouping asks for this list, so the title goes into the group together with its node.
    if (m_title != nullptr) list.push_back(m_title);
}

void MapIcon::LayoutLabels(MapPort* port, int32_t textMask, int32_t positionMask, int32_t fitMask,
                           int32_t invalidateMask) {
    if (m_title == nullptr || m_title->GetModel() == nullptr) return;
    // A node has one label, so only bit 0 of each mask counts: 1 and -1 both ask for the step, 0
    // skips it.
    const bool text = (textMask & 1) != 0, position = (positionMask & 1) != 0;
    const bool fit = (fitMask & 1) != 0, invalidate = (invalidateMask & 1) != 0;
    if (!text && !position && !fit && !invalidate) return;
    bool opened = false;
    if (port == nullptr && m_view != nullptr) {
        port = m_view->GetPort();
        // A port that was closed is opened for the measuring and closed again at the end; one
        // found open, or passed in by the caller, is left as it was.
        if (port != nullptr && !port->IsOpen()) opened = port->Open();
    }
    // Invalidated before and after the changes: this call covers the place the label leaves, the
    // one at the end the place it takes.
    if (invalidate) m_title->Invalidate(false, true);
    if (text) {
        WfBusProcess* process = m_model->GetProcess();
        // Only option 1 shows the short name. Any other value, 0 for a hidden title and the 2
        // assumed without a process included, gives the full name, with the default text in place
        // of an empty one.
        const uint16_t option = process != nullptr ? process->GetDisplayOptions().ShowTitle : 2;
        VString title;
        if (option == 1) {
            title = m_node->GetShortName();
        } else {
            title = m_model->GetName();
            if (title.IsEmpty()) title = LoadedString(kDefaultNameString);
        }
        m_title->SetLabelText(title.GetText(), port);
    }
    // Fitting precedes placing, because the place below depends on the label's height, which the
    // fit may change.
    if (fit) m_title->FitText(MapLabel::kNoLimit, MapLabel::kNoLimit, port);
    if (position) {
        VLocation at;
        m_model->GetPosition(at);
        WfComponent* label = m_title->GetModel();
        // Positions are centres, so half of each height is added and a gap of 3. A node at y 100
        // with height 42 and a label of height 16 give 100 + 21 + 8 + 3 = 132: the node ends at
        // 121 and the label begins at 124.
        const int32_t y = at.GetY() + m_model->GetHeight() / 2 + label->GetHeight() / 2 + 3;
        label->SetPosition(at.GetX(), static_cast<int16_t>(y));
        m_title->InvalidatePosition();
    }
    if (invalidate) m_title->Invalidate(false, true);
    if (opened) port->Close();
}

// ------------------------------------------------------------ icon bitmap

void MapIcon::LoadIconBitmap() {
    // The composed picture goes first, then its source. m_iconBitmap may point into m_ownedIcon,
    // so the two are cleared together.
    ReleaseDisplayBitmap();
    m_ownedIcon.reset();
    m_iconBitmap = nullptr;
    m_keyName.clear();
    if (m_node == nullptr) return;
    WfBusProcess* process = m_model->GetProcess();
    // The kind must be 1 to 7, as kind - 1 indexes the table of bitmaps. The process's icon is
    // only borrowed; m_ownedIcon is filled just when the shape loads its own copy. Null means that
    // neither could be had.
    auto builtIn = [&](int32_t kind) -> VBitMap* {
        VBitMap* icon = process != nullptr ? process->GetBuiltInIcon(kind) : nullptr;
        if (icon != nullptr && icon->HasBitmap()) return icon;
        // Without the application's icons the shape loads its own copy.
        m_ownedIcon = std::make_unique<VBitMap>(pf::ResId(kBuiltInBitmaps[kind - 1]));
        return m_ownedIcon->HasBitmap() ? m_ownedIcon.get() : nullptr;
    };
    const int16_t kind = m_node->GetIconKind();
    if (m_model->GetType() == WfComponent::kEmbedded) {
        auto* embedded = dynamic_cast<WfEmbedded*>(m_node);
        MolBitmap* handle = embedded != nullptr ? embedded->GetBitmap() : nullptr;
        // A library that gives no bitmap shows the program's default.
        if (handle == nullptr) handle = MolInterface::DefaultInstanceBitmap();
        // An unusable handle leaves m_iconBitmap null, which leads to built-in icon 1 below.
        m_ownedIcon = PictureOfHandle(handle);
        if (m_ownedIcon != nullptr) {
            m_iconBitmap = m_ownedIcon.get();
            m_drawnKind = 0;
            // Named by the full handle, so that no two libraries' bitmaps
            // share a composed picture.
            char name[40];
            // A handle at address 4096 gives "<<4096>>". Icon files are cached under kind 0 too,
            // and the angle brackets, which a Windows file name cannot contain, keep the two sorts
            // of key apart. A 64-bit address has at most 20 digits, so the buffer suffices.
            std::snprintf(name, sizeof name, "<<%" PRIuPTR ">>",
                          reinterpret_cast<uintptr_t>(handle));
            m_keyName = name;
        }
    } else if (kind >= 1 && kind <= 7) {
        m_iconBitmap = builtIn(kind);
        m_drawnKind = kind;
    } else if (kind == 0 && !m_node->GetIconFile().IsEmpty() && process != nullptr) {
        m_ownedIcon.reset(process->LoadIconBitmap(m_node->GetIconFile()));
        if (m_ownedIcon != nullptr && m_ownedIcon->HasBitmap()) {
            m_iconBitmap = m_ownedIcon.get();
            m_drawnKind = 0;
            m_keyName = m_node->GetIconFile().GetText();
        } else {
            m_ownedIcon.reset();
        }
    }
    if (m_iconBitmap == nullptr) {
        // Built-in icon 1 is drawn; the node keeps its own icon settings, so
        // that a map whose icon file is missing here does not lose it.
        m_ownedIcon.reset();
        m_iconBitmap = builtIn(1);
        m_drawnKind = 1;
        m_keyName.clear();
    }
    // If even icon 1 is missing, this size still gives the node a box that can be seen and
    // clicked.
    int32_t w = kIconSize, h = kIconSize;
    if (m_iconBitmap != nullptr) m_iconBitmap->GetSize(&w, &h);
    // The box is the bitmap plus 10 each way: a 32 by 32 icon makes a 42 by 42 node.
    m_model->SetWidth(static_cast<int16_t>(w + 10));
    InvalidateSize();
    m_model->SetHeight(static_cast<int16_t>(h + 10));
    InvalidateSize();
}

void MapIcon::ReleaseDisplayBitmap() {
    // m_cache is set only for a picture that came from a cache, so the reference returns to the
    // cache that counted it, and a picture of the shape's own never goes there. A second call
    // finds nothing to do.
    if (m_cache != nullptr && m_display != nullptr) m_cache->Release(m_display);
    m_display = nullptr;
    m_cache = nullptr;
    m_ownDisplay.reset();
}

void MapIcon::CacheDisplayBitmap(MapPort* port) {
    // A picture once composed is kept without comparing colours again, so a change of colour or
    // hatch shows only after InvalidateSize or LoadIconBitmap has dropped it.
    if (m_display != nullptr || m_iconBitmap == nullptr || m_node == nullptr) return;
    const int16_t colour = m_node->GetBackColor(), hatch = m_node->GetBackHatch();
    GdiResourceCache* cache = m_view != nullptr ? m_view->GetResourceCache() : nullptr;
    if (cache == nullptr) {
        m_ownDisplay = MakeFilledBitmap(port, m_iconBitmap, colour, hatch);
        m_display = m_ownDisplay.get();
        return;
    }
    // Kind, key name, colour and hatch together identify a picture: two nodes with built-in icon
    // 3, the same colour and the same hatch share one bitmap.
    auto* found =
        dynamic_cast<VBitMap*>(cache->Find(m_drawnKind, m_keyName.c_str(), colour, hatch));
    if (found == nullptr) {
        std::unique_ptr<VBitMap> composed = MakeFilledBitmap(port, m_iconBitmap, colour, hatch);
        if (composed == nullptr) return;
        found = composed.get();
        // When the cache does not take the picture, composed still owns and frees it. m_display
        // stays null, the box is drawn without a picture, and the next draw tries again.
        if (cache->Add(m_drawnKind, m_keyName.c_str(), colour, hatch, composed.get()) == nullptr)
            return;
        composed.release();  // the cache has it now
    }
    // Counted for a found entry and a new one alike, and matched by the Release in
    // ReleaseDisplayBitmap.
    cache->AddRef(found);
    m_display = found;
    m_cache = cache;
}

void MapIcon::InvalidateSize() {
    MapAnchor::InvalidateSize();
    // Only the composed picture goes. The source in m_iconBitmap stays, so the next screen draw
    // can compose it at once.
    ReleaseDisplayBitmap();
}

// ---------------------------------------------------------------- drawing

int32_t MapIcon::ComputeBounds(VRectangle* rect) {
    VLocation at;
    m_model->GetPosition(at);
    // The 24 added leave 12 on each side of the box: the selection frame reaches 4 out, and 8
    // remain beyond it. A node 42 wide claims 66.
    rect->Set(1, at.GetX(), at.GetY(), m_model->GetWidth() + 8 + 16, m_model->GetHeight() + 8 + 16);
    return 1;
}

int32_t MapIcon::Draw(MapPort* port, const VRectangle*) {
    // A node being dragged is left out of the ordinary drawing.
    if (IsVisible() == 0 || m_dragging != 0) return 0;
    DrawIcon(port, false);
    return 1;
}

int32_t MapIcon::DrawTracking(MapPort* port) {
    DrawIcon(port, true);
    return 1;
}

int32_t MapIcon::Paint(MapPort* port) {
    // Draws the selection frame alone; the box and the picture come from Draw.
    return DrawTracking(port);
}

void MapIcon::DrawBox(MapPort* port, const pf::Rect& box) {
    pf::DC* dc = port->GetDC();
    const pf::Pen black(pf::ps::kSolid, 1, 0x000000);
    const pf::Pen* oldPen = dc->SelectPen(&black);
    // The null brush leaves the inside unfilled, so without a picture whatever lies beneath shows
    // through.
    const pf::Brush* oldBrush = dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
    dc->Rectangle(box.left, box.top, box.right, box.bottom);
    // The old brush and pen go back before the local pen is destroyed, since a device context must
    // not keep a deleted object selected.
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    // The raised frame one pixel inside: light from the top left.
    const pf::Rect in{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    const pf::Brush light(0xFFFFFF), shade(0x7F7F7F);
    // The light edges stop one pixel short, which leaves the top right and bottom left corners to
    // the shade. In a box from 0 to 42 the light runs from 1 to 39 along row 1 and column 1, the
    // shade along row 40 and column 40.
    dc->FillRect(pf::Rect{in.left, in.top, in.right - 1, in.top + 1}, &light);
    dc->FillRect(pf::Rect{in.left, in.top, in.left + 1, in.bottom - 1}, &light);
    dc->FillRect(pf::Rect{in.left, in.bottom - 1, in.right, in.bottom}, &shade);
    dc->FillRect(pf::Rect{in.right - 1, in.top, in.right, in.bottom}, &shade);
}

void MapIcon::DrawIcon(MapPort* port, bool selectionOnly) {
    if (port == nullptr || port->GetDC() == nullptr || m_node == nullptr) return;
    VLocation at;
    m_model->GetPosition(at);
    const int32_t w = m_model->GetWidth(), h = m_model->GetHeight();
    if (!selectionOnly) {
        // For a printer or a metafile the picture is composed for that port and freed after the
        // draw. It stays out of the cache, which holds bitmaps made for the screen.
        const bool onPaper = port->IsPrinting() || port->IsMetafile();
        std::unique_ptr<VBitMap> composed;
        VBitMap* picture = nullptr;
        if (onPaper) {
            composed = MakeFilledBitmap(port, m_iconBitmap, m_node->GetBackColor(),
                                        m_node->GetBackHatch());
            picture = composed.get();
        } else {
            CacheDisplayBitmap(port);
            picture = m_display;
        }
        const pf::Rect box = VRectangle(1, at.GetX(), at.GetY(), w, h).GetRect();
        DrawBox(port, box);
        // The black outline and the raised frame take one pixel each, so the picture starts 2
        // inside and is 4 smaller than the box: 38 by 38 in a 42 by 42 node.
        if (picture != nullptr && picture->GetBitmap() != nullptr) {
            if (onPaper)
                port->DrawBitmapAsDIB(picture->GetBitmap(), box.left + 2, box.top + 2);
            else
                port->GetDC()->DrawBitmap(box.left + 2, box.top + 2, w - 4, h - 4,
                                          *picture->GetBitmap(), 0, 0, w - 4, h - 4,
                                          pf::rop3::kSrcCopy);
        }
        DrawReturnMark(port);
    }
    // A member of a group shown in this view gets no frame of its own even while it is selected.
    if (m_selected != 0 && IsGroupedIn(m_view) == 0)
        port->DrawFocusRect(VRectangle(1, at.GetX(), at.GetY(), w + 8, h + 8));
}

// -------------------------------------------------------------- hit test

int32_t MapIcon::HitTest(int32_t x, int32_t y, int32_t part) {
    if (IsVisible() == 0) return 0;
    VLocation at;
    m_model->GetPosition(at);
    const int32_t w = m_model->GetWidth(), h = m_model->GetHeight();
    switch (part) {
        case hit::kNear:
            // Reaches 4 beyond the box on each side, as far as the selection frame. For a node 42
            // wide centred at x 100 the body begins at 79 and this area at 75.
            return VRectangle(1, at.GetX(), at.GetY(), w + 8, h + 8).Contains(x, y) ? 1 : 0;
        case hit::kBody:
            return VRectangle(1, at.GetX(), at.GetY(), w, h).Contains(x, y) ? 1 : 0;
        case hit::kConnection:
            return HitConnectionPoint(x, y, -1);
        default:
            return 0;
    }
}

int32_t MapIcon::HitPart(int32_t x, int32_t y) {
    // Connection points are asked first: a position that counts as both must start a link, and
    // testing the body first would hide it.
    if (HitTest(x, y, hit::kConnection) != 0) return hit::kConnection;
    if (HitTest(x, y, hit::kBody) != 0) return hit::kBody;
    return hit::kNone;
}

// ------------------------------------------------------ connection points

int32_t MapIcon::FindConnectionPoint(int32_t x, int32_t y, bool isOrigin, pf::Point* point,
                                     pf::Point* second, uint8_t* code, uint8_t* index,
                                     int32_t* direction) {
    VLocation at;
    m_model->GetPosition(at);
    uint8_t side = 0;
    // The side nearest to the given position decides the end. It also fills in direction, which is
    // why the call at the end passes null for it.
    MapPictureNode::NearestSide(at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight(), x,
                                y, &side, direction);
    if (code != nullptr) {
        // A link leaving the component carries its first status, one
        // arriving its second.
        *code = 0;
        // The code stays 0 without an active machine or with too few statuses. With statuses 7 and
        // 9 a leaving link gets 7 and an arriving one 9; with 7 alone the arriving link gets 0.
        FSM* machine = GetAnchor() != nullptr ? GetAnchor()->GetActiveMachine() : nullptr;
        if (machine != nullptr) {
            uint16_t count = 0;
            CodeList statuses = machine->GetStatuses(count);
            const uint16_t wanted = isOrigin ? 0 : 1;
            if (statuses != nullptr && wanted < count) *code = statuses[wanted];
        }
    }
    if (index != nullptr) *index = side;
    const WfPosition end(side, 0, 0);
    // The points come from the same routine that serves an existing link, so an end found here and
    // one later worked out from its side coincide.
    return GetConnectionPoint(&end, point, second, nullptr);
}

int32_t MapIcon::GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                                    int32_t* direction) {
    // Only the side of the end matters here. The result is 0 for a null end or a side that
    // SideSegment does not accept.
    if (end == nullptr) return 0;
    VLocation at;
    m_model->GetPosition(at);
    return MapPictureNode::SideSegment(at.GetX(), at.GetY(), m_model->GetWidth(),
                                       m_model->GetHeight(), end->GetSide(), point, second,
                                       direction)
               ? 1
               : 0;
}

// ----------------------------------------------------------------- drag

int32_t MapIcon::BeginDrag(int32_t x, int32_t y, int32_t, int32_t* handle) {
    // The title is handed to each stage of the drag so that it travels with the node. The handle
    // is 0 wherever the node was grabbed.
    BeginMove(x, y, 0, m_title);
    if (handle != nullptr) *handle = 0;
    return 1;
}

int32_t MapIcon::DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) {
    MoveTo(x, y, port, noOutline, m_title);
    return 1;
}

int32_t MapIcon::EndDrag(int32_t x, int32_t y, MapPort* port) {
    // After a real move the label is only invalidated; its text, fit and offset from the node are
    // not worked out again.
    if (EndMove(x, y, port, m_title)) LayoutLabels(port, 0, 0, 0, -1);
    return 1;
}

// ------------------------------------------------------- sheet and menu

void MapIcon::ShowProperties(int32_t page) {
    if (m_node == nullptr) return;
    // Pages count from 1 in the call and from 0 in m_sheetPage: page 3 is kept as 2. Page 0 means
    // no wish and leaves the remembered page alone.
    if (page != 0) m_sheetPage = page - 1;
    if (m_iconNumber != 0) {
        auto* embedded = dynamic_cast<WfEmbedded*>(m_node);
        if (embedded == nullptr) return;
        embedded->Edit(page);
        VRectangle before;
        // Taken before LoadIconBitmap, which may give the node another size; the old extent is
        // needed to clear what a larger box left behind.
        GetBounds(&before, false);
        LoadIconBitmap();
        InvalidateRect(before, false, true);
        InvalidateSize();
        LayoutLabels(nullptr, -1, 0, 0, -1);
        return;
    }
    if (m_view == nullptr || m_view->GetSheets() == nullptr) return;
    // A node without an interface is captioned with an empty type name.
    std::string caption = LoadedString(kCaptionString).GetText();
    const std::string type =
        m_node->GetInterface() != nullptr ? m_node->GetInterface()->GetName().GetText() : "";
    // The name is put in as plain text rather than through a format call, so a percent sign in it
    // does no harm.
    const size_t mark = caption.find("%s");
    if (mark != std::string::npos) caption.replace(mark, 2, type);
    if (m_view->GetSheets()->RunComponentSheet(m_view, this, VString(caption.c_str()),
                                               m_sheetPage)) {
        if (m_model->GetProcess() != nullptr) m_model->GetProcess()->SetModified(1, 0);
        Invalidate(false, true);
    } else {
        // When the sheet reports no change, the remembered page is forgotten and the next call
        // opens at the first, unless it names another.
        m_sheetPage = 0;
    }
}

void MapIcon::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr || m_node == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    // The menu serves a single node; with several shapes selected nothing is shown from here.
    if (selection.size() != 1) return;
    const int32_t menuId = m_iconNumber != 0 ? kLibraryMenu : kDescribedMenu;
    pf::MenuItem popup;
    const bool loaded = nodemenu::LoadPopup(menuId, popup);
    if (m_iconNumber != 0 && m_node->GetInterface() != nullptr) {
        // The library's own commands, from the tab-separated command texts
        // of its text; the view handles them.
        nodemenu::InsertAfterFirstSeparator(
            popup, nodemenu::SplitAtTabs(m_node->GetInterface()->GetText().GetText()),
            kFirstComponentCommand, kMostComponentCommands);
    }
    const bool canDelete = m_view->CanDeleteSelection() != 0;
    // Both commands depend on the same answer, which is also handed to the view in the ShapeMenu.
    nodemenu::SetEnabled(popup, 57635, canDelete);
    nodemenu::SetEnabled(popup, 32810, canDelete);
    static constexpr int32_t kFlow[3] = {33005, 33006, 33007};
    // All three marks are cleared before one is set, so at most one remains. The return mode is
    // the index: mode 1 checks 33006, and without an anchor the mode is -1 and none is checked.
    for (int32_t command : kFlow) nodemenu::SetChecked(popup, command, false);
    const int16_t mode = GetAnchor() != nullptr ? GetAnchor()->GetReturnMode() : -1;
    if (mode >= 0 && mode <= 2) nodemenu::SetChecked(popup, kFlow[mode], true);
    // Follows what is really seen, not the process's option: a title hidden for any reason is
    // unchecked.
    nodemenu::SetChecked(popup, 33010, m_title != nullptr && m_title->IsVisible() != 0);
    ShapeMenu menu{menuId, x, y, canDelete};
    // The view is called even if the menu could not be loaded, then with a null popup. The pointer
    // refers to a local, so it is good only during TrackMenu.
    menu.popup = loaded ? &popup : nullptr;
    m_view->TrackMenu(menu);
}
