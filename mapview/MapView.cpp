#include "mapview/MapView.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "MODEL/AppOptions.h"
#include "MODEL/GeneralSettings.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/PrintAbortDlg.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VPen.h"
#include "foundation/VString.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapTool.h"
#include "mapview/ToolBox.h"
#include "mapview/ShapeFactory.h"
#include "platform/Brush.h"
#include "platform/CursorResource.h"
#include "platform/DC.h"
#include "platform/Document.h"
#include "platform/MdiFrame.h"
#include "platform/Message.h"
#include "platform/PrintDialog.h"
#include "platform/PrintJob.h"
#include "platform/Prompt.h"
#include "platform/Printer.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapLabel.h"
#include "shapes/MapLoop.h"
#include "shapes/MapShape.h"

namespace {

constexpr int32_t kAnisotropic = 7;
constexpr int kMaxGroupDepth = 64;  // a damaged map may nest groups in a ring
// Posted to the view by its first drawing on the screen: the map's warning
// that not every label could be numbered, said once the map shows.
constexpr unsigned kReportIdsMessage = pf::wm::kUser + 0x210;

bool IsPrimaryWorkflow(const WfComponent* model) {
    if (model == nullptr || model->GetType() != WfComponent::kWorkflow) return false;
    const auto* workflow = dynamic_cast<const WfWorkflow*>(model);
    return workflow != nullptr && workflow->IsPrimary() != 0;
}

bool IsLabelKind(int32_t type) {
    return type == WfComponent::kLinkLabel || type == WfComponent::kLoopLabel ||
           type == WfComponent::kGroupLabel || type == WfComponent::kComponentLabel;
}

// The program's default font of a kind, as the application model keeps it.
void AppFontOf(const WfAppModel& model, int kind, VFont* font) {
    switch (kind) {
        case kDefaultFont:
            model.GetDefaultFont(font);
            break;
        case kTextFont:
            model.GetDefaultTextFont(font);
            break;
        case kCosFont:
            model.GetDefaultCosFont(font);
            break;
        case kRoleFont:
            model.GetDefaultRoleFont(font);
            break;
        case kLabelFont:
            model.GetDefaultLabelFont(font);
            break;
        case kCycleFont:
            model.GetDefaultCycleFont(font);
            break;
        default:
            break;
    }
}

// A shape's bounds as it answers them, kept as four edges only: no platform
// region is made for them (the first drawing of a map asks every shape).
class EdgesOnly : public VRectangle {
protected:
    std::unique_ptr<pf::Region> MakeRegion() const override { return nullptr; }
};

pf::Rect BoundsOf(MapShape* shape) {
    EdgesOnly bounds;
    shape->GetBounds(&bounds, true);
    return bounds.GetRect();
}

// Every line style's pattern repeats after this many pixels (dots of 3 and
// gaps of 3, dashes of 18 and gaps of 6, ...): a line started a multiple of
// it further on lays its dots where the whole line lays them.
constexpr int32_t kPatternRepeat = 24;
// How far a start or an end is looked for, in map units (ten for a pixel at
// the smallest zoom).
constexpr int32_t kPatternSearch = 20 * kPatternRepeat;

// A horizontal (or, with `vertical`, vertical) line of the page grid, at
// `at` across, from `from` to `to` along (either way round), drawn only
// where it can show: inside `box`, in device pixels. A line drawn through a
// map of 16383 units walks every pixel of it, seen or not; here it starts
// just before the box, where its pattern falls as it does from its own
// start, and ends just past it, so the pixels inside are the same.
void DrawGridLine(MapPort* port, const pf::DC& dc, const pf::Rect& box, bool vertical, int32_t at,
                  int32_t from, int32_t to) {
    auto along = [&](int32_t v) {
        pf::Point p = vertical ? pf::Point{at, v} : pf::Point{v, at};
        dc.LPtoDP(&p, 1);
        return vertical ? p.y : p.x;
    };
    pf::Point acrossPoint = vertical ? pf::Point{at, from} : pf::Point{from, at};
    dc.LPtoDP(&acrossPoint, 1);
    const int32_t across = vertical ? acrossPoint.x : acrossPoint.y;
    const int32_t lo = vertical ? box.top : box.left;
    const int32_t hi = vertical ? box.bottom : box.right;  // outside
    if (across < (vertical ? box.left : box.top) || across >= (vertical ? box.right : box.bottom))
        return;
    const int32_t d0 = along(from);
    const int32_t d1 = along(to);
    if (d0 == d1) return;
    const int32_t dir = d1 > d0 ? 1 : -1;
    const int32_t unit = to > from ? 1 : -1;  // map units along the walk
    // The pixels walked: d0 up to d1, d1 left out.
    const int32_t first = dir > 0 ? d0 : d1 + 1;
    const int32_t last = dir > 0 ? d1 - 1 : d0;
    if (last < lo || first >= hi) return;
    // The start: the nearest point before the box whose pattern is in step.
    int32_t start = from;
    const int32_t entry = dir > 0 ? lo : hi - 1;
    if ((entry - d0) * dir > 0) {
        pf::Point guess = vertical ? pf::Point{0, entry} : pf::Point{entry, 0};
        dc.DPtoLP(&guess, 1);
        int32_t v = vertical ? guess.y : guess.x;
        // Back to a point not past the entry, within the line.
        for (int i = 0; i < kPatternSearch && (v - from) * unit > 0 && (along(v) - entry) * dir > 0;
             ++i)
            v -= unit;
        for (int i = 0; i < kPatternSearch && (v - from) * unit > 0; ++i, v -= unit) {
            const int32_t d = along(v);
            if ((d - entry) * dir <= 0 && (d - d0) % kPatternRepeat == 0) {
                start = v;
                break;
            }
        }
    }
    // The end: the first point past the box.
    int32_t end = to;
    const int32_t exit = dir > 0 ? hi : lo - 1;
    if ((d1 - exit) * dir > 0) {
        pf::Point guess = vertical ? pf::Point{0, exit} : pf::Point{exit, 0};
        dc.DPtoLP(&guess, 1);
        int32_t v = vertical ? guess.y : guess.x;
        if ((v - start) * unit < 0) v = start;
        for (int i = 0; i < kPatternSearch && (to - v) * unit > 0 && (along(v) - exit) * dir < 0;
             ++i)
            v += unit;
        if ((along(v) - exit) * dir >= 0 && (to - v) * unit >= 0) end = v;
    }
    if (vertical) {
        port->MoveTo(at, start);
        port->LineTo(at, end);
    } else {
        port->MoveTo(start, at);
        port->LineTo(end, at);
    }
}

}  // namespace

MapView::MapView() : m_port(std::make_unique<MapPort>(this)) {
    m_port->SetMappingMode(kAnisotropic);
    for (auto& font : m_fonts) font = std::make_unique<MapFont>("Arial", 10);
}

MapView::~MapView() {
    // The tool stops its timer while the window is still there; the tool
    // box goes before the view it sends to.
    m_tool.reset();
    m_toolBox.reset();
    ReleaseShapes();
    if (m_counted && m_count != nullptr) m_count->MapViewClosed();
}

void MapView::OnDestroy() {
    if (m_counted && m_count != nullptr) m_count->MapViewClosed();
    m_counted = false;
    // A group window gives the group its members back as it goes, and then
    // keeps nothing of the document's.
    if (m_groupWindowId != 0 && m_registry != nullptr) {
        if (auto* group = dynamic_cast<MapGroup*>(m_registry->FindById(m_groupWindowId)))
            group->DetachFromGroupView(this);
        ReleaseShapes();
    }
    pf::ScrollView::OnDestroy();
}

void MapView::ReleaseShapes() {
    // The document's undo entry may still hold shapes that only it keeps;
    // they go while the view they point at is still here.
    if (m_groupWindowId == 0 && m_undo != nullptr) m_undo->Reset();
    m_undo = nullptr;
    // The view forgets its shapes in one go before they let go of it: a
    // shape leaving a view takes itself out of the view's lists, which, one
    // shape at a time from the front, costs the square of the shape count.
    std::vector<MapShape*> shapes;
    Shapes();
    shapes.swap(m_list);
    m_objectMap.clear();
    m_grid.Clear();
    m_gridBuilt = false;
    m_walkAnswer = WalkAnswer{};
    m_stale.clear();
    m_staleGone.clear();
    m_groups.clear();
    m_primaries.clear();
    m_maySelect.clear();
    m_lastPressed = m_lastRightPressed = nullptr;
    for (MapShape* shape : shapes) shape->SetView(nullptr);
    if (m_registry != nullptr) {
        if (m_registry->GetMapView() == this) m_registry->SetMapView(nullptr);
        m_registry->DetachView(this);
    }
    m_registry = nullptr;
}

void MapView::SetParts(const MapViewParts& parts) {
    m_process = parts.process;
    if (m_registry != nullptr && m_registry != parts.registry) m_registry->DetachView(this);
    m_registry = parts.registry;
    if (m_registry != nullptr) m_registry->AttachView(this);
    m_undo = parts.undo;
    m_printer = parts.printer;
    m_count = parts.count;
    m_sheets = parts.sheets;
    m_groupWindowId = parts.groupWindowId;
    m_resources = parts.resources;
    m_fontChooser = parts.fontChooser;
    m_components = parts.components;
    m_groupWindows = parts.groupWindows;
    m_pageHost = parts.pageHost;
    m_options = parts.options;
    if (m_registry != nullptr && m_groupWindowId == 0) m_registry->SetMapView(this);
}

void MapView::ShowMapProperties() {
    if (m_pageHost != nullptr) m_pageHost->ShowMapProperties();
}

MapPrinter* MapView::Printer() {
    if (m_printer != nullptr) return m_printer;
    if (!m_ownPrinter) m_ownPrinter = std::make_unique<MapPrinter>();
    return m_ownPrinter.get();
}

// ---------------------------------------------------------------- set up

void MapView::OnInitialUpdate() {
    if (m_initialised != 0) return;
    m_initialised = 1;
    if (m_port->Open()) {
        m_port->GetResolution(&m_dpiX, &m_dpiY);
        m_port->Close();
    }
    if (m_dpiX <= 0) m_dpiX = 96;
    if (m_dpiY <= 0) m_dpiY = 96;
    m_resizeTracking = 1;
    m_windowExtent = 1;
    m_viewportExtent = 1;
    m_zoom = kOriginalZoom;
    m_pageCount = 0;
    InitFonts();
    std::unique_ptr<pf::TextsMeasuredAhead> titles =
        m_groupWindowId == 0 ? MeasureTitlesAhead() : nullptr;
    UpdateScrollSizes();
    if (m_groupWindowId == 0) {
        if (m_count != nullptr) {
            m_count->MapViewOpened();
            m_counted = true;
        }
        CreateShapesForProcess();
        titles.reset();
        if (m_process != nullptr) m_process->SetModified(0, 0);
        // Said once the map shows, not in the middle of the open: the box
        // would hold up the rest of the open and the map's first picture
        // (see OnDraw).
        m_idsReportPending = m_process != nullptr && m_process->GetIdsRanOut() != 0;
    } else if (m_registry != nullptr) {
        // A group window: the group moves its members into this view.
        if (auto* group = dynamic_cast<MapGroup*>(m_registry->FindById(m_groupWindowId)))
            group->AttachToGroupView(this);
    }
    SetCurrentTool(std::make_unique<MapTool>(this), kPointerTool);
    pf::ScrollView::OnInitialUpdate();
    Invalidate();
    UpdateWindow();
}

void MapView::InitFonts() {
    for (size_t kind = 0; kind < m_fonts.size(); ++kind) {
        auto font = std::make_unique<MapFont>("Arial", 10);
        if (m_process != nullptr) {
            // The process's own font of the kind, else the program's.
            const FontSetting& record = m_process->GetDefaultFontRecord(static_cast<int>(kind));
            if (!record.face.IsEmpty() && record.size != 0) {
                m_process->GetDefaultFont(static_cast<int>(kind), font.get());
            } else if (WfAppModel* model = m_process->GetAppModel()) {
                AppFontOf(*model, static_cast<int>(kind), font.get());
            }
        }
        m_fonts[kind] = std::move(font);
    }
    m_port->SetFont(m_fonts[kNamesFont].get());
}

MapFont* MapView::GetDefaultFont(FontKind kind) {
    const auto index = static_cast<size_t>(kind);
    return index < m_fonts.size() ? m_fonts[index].get() : nullptr;
}

ShapeRegistry* MapView::GetRegistry() {
    return m_registry;
}

void MapView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    (void)sender;
    if ((hint & 0xF) != 0) {
        UpdateWindow();
        return;
    }
    switch (hint & ~static_cast<pf::LParam>(0xF)) {
        case kHintCommitEdits:
            break;
        case kHintPageSettings:
            RefreshPageLayout();
            break;
        case kHintShowObject:
            if (MapShape* shape = FindShapeForObject(static_cast<WfComponent*>(hintObject), true))
                SelectAndScrollTo(shape);
            break;
        default:
            Invalidate();
            break;
    }
}

void MapView::OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) {
    if (activate && activated != deactivated && m_undo != nullptr) m_undo->DiscardHistory();
    pf::ScrollView::OnActivateView(activate, activated, deactivated);
}

// ---------------------------------------------------------------- shapes

void MapView::AddShape(MapShape* shape) {
    if (shape == nullptr) return;
    if (m_registry != nullptr) m_registry->Add(shape);
    const WfComponent* model = shape->GetModel();
    if (model != nullptr) {
        if (!m_objectMap.emplace(model, shape).second) return;
    } else if (IsListed(shape)) {
        return;
    }
    // A shape comes only to a list without holes (see m_groupsGone).
    Shapes();
    m_list.push_back(shape);
    m_walkAnswer.valid = false;
    const uint64_t order = m_nextOrder++;
    shape->SetListOrder(order);
    if (m_handed.collecting) m_handed.touched.push_back(m_list.size() - 1);
    if (shape->IsSelected()) m_maySelect.push_back({model, shape});
    if (m_gridBuilt) {
        m_grid.Enter(shape, order);
        DropGoneFromStale();
        m_stale.push_back(shape);
    }
    if (model != nullptr && model->GetType() == WfComponent::kGroup) m_groups.push_back(shape);
    if (IsPrimaryWorkflow(model)) m_primaries.push_back(shape);
}

void MapView::ExpectShapeFor(const WfComponent* model) {
    // Both tables are far larger than the cache while a large map is made,
    // and each entry of a shape lands at a place of its own in them.
    if (model == nullptr) return;
    if (m_registry != nullptr) m_registry->PrefetchEntry(model);
    m_objectMap.prefetch(model);
}

void MapView::NoteBoundsChanged(MapShape* shape) {
    // Before the grid is built there is nothing to place again: its build
    // measures every shape (a walk standing in for it notes what moves
    // while it measures). A shape tells of its size and position one after
    // the other: it is noted once. Whether it is listed here is asked when
    // the grid is refreshed.
    if (shape != nullptr && (m_handed.collecting || m_handed.live)) {
        // Its place in the list, while no shape has left: a shape not
        // listed (yet) at most has a listed one looked at again.
        const uint64_t order = shape->GetListOrder();
        if (order >= m_handed.firstOrder && order < m_nextOrder) {
            const auto at = static_cast<size_t>(order - m_handed.firstOrder);
            if (m_handed.collecting) {
                if (m_handed.touched.empty() || m_handed.touched.back() != at)
                    m_handed.touched.push_back(at);
            } else if (at < m_handed.entries.size()) {
                m_handed.entries[at].known = false;
            }
        }
    }
    if ((!m_gridBuilt && !m_walking && !m_walkAnswer.valid) || shape == nullptr) return;
    // The shapes gone before this note are dropped before it only when it
    // is of one of them; else they stay until the list is read (a repeat
    // of a shape in it places that shape once).
    if (m_staleGone.count(shape) != 0) DropGoneFromStale();
    if (!m_stale.empty() && m_stale.back() == shape) return;
    m_stale.push_back(shape);
}

void MapView::DropGoneFromStale() {
    if (m_staleGone.empty()) return;
    // Only what was noted before each went is dropped: a shape listed anew
    // since (at the same address, or the same shape back) was noted after.
    m_stale.erase(std::remove_if(m_stale.begin(), m_stale.end(),
                                 [&](const MapShape* s) { return m_staleGone.count(s) > 0; }),
                  m_stale.end());
    m_staleGone.clear();
}

pf::Rect MapView::Widened(pf::Rect bounds) {
    // Near hits, connection points and selection marks reach past the
    // bounds.
    bounds.left -= kGridMargin;
    bounds.top -= kGridMargin;
    bounds.right += kGridMargin;
    bounds.bottom += kGridMargin;
    return bounds;
}

pf::Rect MapView::ReachOf(MapShape* shape) {
    return Widened(BoundsOf(shape));
}

void MapView::PlaceInGrid(MapShape* shape, uint64_t order) {
    m_grid.Insert(shape, ReachOf(shape), order);
}

void MapView::RefreshGrid() {
    int round = 0;
    if (!m_gridBuilt) {
        // The first query places every listed shape, in list order (their
        // places in the list are their orders); what their measuring tells
        // of from now on is placed again below.
        m_gridBuilt = true;
        m_walkAnswer = WalkAnswer{};
        EndHandover(false);
        m_stale.clear();
        m_staleGone.clear();
        const std::vector<MapShape*> shapes = Shapes();
        m_grid.Reserve(shapes.size());
        const uint64_t removals = m_removals;
        for (size_t i = 0; i < shapes.size(); ++i) {
            // A shape that left the list while another was measured is not
            // looked at again.
            if (m_removals != removals &&
                std::find(Shapes().begin(), Shapes().end(), shapes[i]) == Shapes().end())
                continue;
            PlaceInGrid(shapes[i], i);
        }
        round = 1;
    }
    // Measuring a shape may tell of its bounds once more; a few rounds
    // settle that.
    for (; round < 4 && !m_stale.empty(); ++round) {
        DropGoneFromStale();
        std::vector<MapShape*> stale;
        stale.swap(m_stale);
        std::sort(stale.begin(), stale.end());
        stale.erase(std::unique(stale.begin(), stale.end()), stale.end());
        for (MapShape* shape : stale) {
            uint64_t order = 0;
            if (!m_grid.OrderOf(shape, &order)) continue;  // not listed here
            PlaceInGrid(shape, order);
        }
    }
}

void MapView::ShapesNear(const pf::Rect& area, bool withGroups, std::vector<MapShape*>& shapes) {
    shapes.clear();
    if (!UsesGrid()) {
        shapes = Shapes();
        return;
    }
    RefreshGrid();
    m_grid.Query(area, shapes);
    if (!withGroups || Groups().empty()) return;
    const size_t found = shapes.size();
    for (MapShape* group : Groups())
        if (std::find(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(found), group) ==
            shapes.begin() + static_cast<std::ptrdiff_t>(found))
            shapes.push_back(group);
    if (shapes.size() == found) return;  // the query's list is in order already
    std::vector<std::pair<uint64_t, MapShape*>> ordered;
    ordered.reserve(shapes.size());
    for (MapShape* shape : shapes) {
        uint64_t order = 0;
        m_grid.OrderOf(shape, &order);
        ordered.emplace_back(order, shape);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < ordered.size(); ++i) shapes[i] = ordered[i].second;
}

void MapView::ShapesByWalk(const pf::Rect& area, std::vector<MapShape*>& shapes) {
    // What the grid's first build and query would find, in the same steps:
    // every shape is measured in list order as the build measures them,
    // then those whose measuring told of changed bounds are looked at again
    // (as the grid places them again) for a few rounds. Every group, as
    // ShapesNear adds them. The answer is kept for the next drawing of the
    // same area while no shape comes or goes: only the shapes that told of
    // new bounds since are looked at again.
    WalkAnswer& kept = m_walkAnswer;
    const bool reuse = kept.valid && kept.area == area && kept.nextOrder == m_nextOrder &&
                       kept.removals == m_removals;
    shapes.clear();
    const uint64_t nextOrder = m_nextOrder;
    const uint64_t removals = m_removals;
    auto stillListed = [&](MapShape* shape) {
        return m_removals == removals ||
               std::find(Shapes().begin(), Shapes().end(), shape) != Shapes().end();
    };
    auto decide = [&](size_t i) {
        MapShape* shape = kept.listed[i];
        const size_t noted = m_stale.size();
        const pf::Rect bounds = BoundsOf(shape);
        const WfComponent* model = shape->GetModel();
        kept.meets[i] = (model != nullptr && model->GetType() == WfComponent::kGroup) ||
                        ShapeGrid::Meets(Widened(bounds), area);
        // Most shapes note themselves as they are measured (a label's size
        // waits for its first measuring). When the next measuring would
        // answer the same from the cache and change nothing, looking at the
        // shape again in the rounds below decides the same: its notes up to
        // now are dropped. Any later change of its bounds notes it again.
        pf::Rect again;
        if (m_stale.size() > std::min(noted, m_stale.size()) && shape->SteadyBounds(&again) &&
            again == bounds) {
            const auto from =
                m_stale.begin() + static_cast<std::ptrdiff_t>(std::min(noted, m_stale.size()));
            m_stale.erase(std::remove(from, m_stale.end(), shape), m_stale.end());
        }
    };
    m_walking = true;
    if (!reuse) {
        kept.area = area;
        kept.listed = Shapes();
        kept.meets.assign(kept.listed.size(), 0);
        m_stale.clear();
        m_staleGone.clear();
        // Each shape measured lies elsewhere in memory, and on a large map
        // none is in the cache: the shapes a few places on, and then their
        // models, are asked for ahead, so that the waits overlap. Nothing
        // is read by it but the list and, while no shape has left, the
        // shapes asked for already.
        const size_t count = kept.listed.size();
        constexpr size_t kAhead = 8;
        // The bounds the making handed over stand for the measuring of the
        // shapes whose answer has not changed since: those are not read.
        const std::vector<HandedBounds>* handed = HandedFor(count);
        auto known = [&](size_t i) { return handed != nullptr && (*handed)[i].known; };
        for (size_t i = 0; i < count; ++i) {
            if (i + 2 * kAhead < count && !known(i + 2 * kAhead))
                PrefetchMeasured(kept.listed[i + 2 * kAhead]);
            if (i + kAhead < count && m_removals == removals && !known(i + kAhead))
                __builtin_prefetch(kept.listed[i + kAhead]->GetModel());
            if (!stillListed(kept.listed[i])) continue;
            if (known(i))
                kept.meets[i] = ShapeGrid::Meets(Widened((*handed)[i].bounds), area);
            else
                decide(i);
        }
        EndHandover(false);
    }
    // The list is in the order of the shapes' places: a shape's index is
    // found by its place.
    const auto byOrder = [](const MapShape* a, uint64_t order) {
        return a->GetListOrder() < order;
    };
    for (int round = reuse ? 0 : 1; round < 4 && !m_stale.empty(); ++round) {
        DropGoneFromStale();
        std::vector<MapShape*> stale;
        stale.swap(m_stale);
        std::sort(stale.begin(), stale.end());
        stale.erase(std::unique(stale.begin(), stale.end()), stale.end());
        for (MapShape* shape : stale) {
            if (!stillListed(shape)) continue;
            const auto at = std::lower_bound(kept.listed.begin(), kept.listed.end(),
                                             shape->GetListOrder(), byOrder);
            if (at == kept.listed.end() || *at != shape) continue;  // not listed here
            decide(static_cast<size_t>(at - kept.listed.begin()));
        }
    }
    m_walking = false;
    for (size_t i = 0; i < kept.listed.size(); ++i)
        if (kept.meets[i] != 0 && stillListed(kept.listed[i])) shapes.push_back(kept.listed[i]);
    // Kept while the list is as it was walked; what the shapes tell of
    // their bounds from now on is noted for the next drawing.
    kept.nextOrder = nextOrder;
    kept.removals = removals;
    kept.valid = m_nextOrder == nextOrder && m_removals == removals;
}

uint64_t MapView::OrderOfSlot(const MapShape* slot) {
    return IsHole(slot) ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(slot) >> 1)
                        : slot->GetListOrder();
}

std::vector<MapShape*>::iterator MapView::ListedAt(const MapShape* shape) {
    // The shape is asked for its place: only a shape known to be alive is
    // looked for this way.
    // It reads the list as it is, holes and all: a hole is never the shape,
    // and keeps the place of the shape that left it.
    if (shape == nullptr) return m_list.end();
    // A selection is deleted from its end: mostly the last shape.
    if (!m_list.empty() && m_list.back() == shape) return m_list.end() - 1;
    // Else mostly near the one found before (a pass over the links from the
    // end takes them out one after the other, a node and its labels between
    // two of them staying). A shape is listed once, so the place where it
    // stands is the place the search below finds; the search reads a shape
    // at each of its steps, thousands of shapes apart, where these places
    // lie side by side.
    const size_t count = m_list.size();
    constexpr size_t kNear = 16;
    const size_t from = std::min(m_listedNear, count - 1);
    for (size_t step = 0; step <= kNear && count > 0; ++step) {
        for (const size_t near : {from - step, from + step}) {
            if (near < count && m_list[near] == shape) {
                m_listedNear = near;
                return m_list.begin() + static_cast<std::ptrdiff_t>(near);
            }
        }
    }
    const uint64_t order = shape->GetListOrder();
    const auto at = std::lower_bound(
        m_list.begin(), m_list.end(), order,
        [](const MapShape* listed, uint64_t place) { return OrderOfSlot(listed) < place; });
    if (at == m_list.end() || *at != shape) return m_list.end();
    m_listedNear = static_cast<size_t>(at - m_list.begin());
    return at;
}

void MapView::PrefetchShape(const MapShape* shape) {
    if (shape == nullptr) return;
    // The base's fields, which the removal reads first, lie at the start.
    const char* at = reinterpret_cast<const char*>(shape);
    for (size_t line = 0; line < 4; ++line) __builtin_prefetch(at + 64 * line);
}

void MapView::PrefetchMeasured(const MapShape* shape) {
    // A measuring reads the shape's cache at its start, its model's pointer
    // a little further, and a link's curve or a loop's workflow near its
    // end.
    const char* at = reinterpret_cast<const char*>(shape);
    for (const size_t line : {0, 2, 6, 7}) __builtin_prefetch(at + 64 * line);
}

void MapView::PrefetchRemoval(const MapShape* shape) {
    // On a large map the tables a shape leaves are far larger than the
    // cache, and each waits for memory: their places are asked for
    // together, so that the waits overlap, before they are used one by one.
    // Only the shape is read here: the model is asked for, not read.
    if (shape == nullptr) return;
    if (const WfComponent* model = shape->GetModel()) {
        __builtin_prefetch(model);
        m_objectMap.prefetch(model);
        if (m_registry != nullptr) m_registry->PrefetchRemoval(shape);
        if (m_process != nullptr) m_process->PrefetchRemoval(model);
    }
    m_grid.Prefetch(shape);
}

void MapView::PrefetchByModel(const MapShape* shape) {
    if (shape != nullptr && shape->GetModel() != nullptr && m_process != nullptr)
        m_process->PrefetchById(shape->GetModel());
}

void MapView::RemoveMapShape(MapShape* shape, bool fromRegistry) {
    if (shape == nullptr) return;
    // The shapes last pressed never outlive their place in the view.
    if (m_lastPressed == shape) m_lastPressed = nullptr;
    if (m_lastRightPressed == shape) m_lastRightPressed = nullptr;
    PrefetchRemoval(shape);
    const auto at = ListedAt(shape);
    if (at != m_list.end()) {
        if (m_removalRuns == 0 || at + 1 == m_list.end()) {
            m_list.erase(at);
        } else {
            *at = HoleFor(shape->GetListOrder());
            ++m_holes;
        }
        m_walkAnswer.valid = false;
        ++m_removals;
        m_grid.Erase(shape);
        // After the grid's work, by when the place asked for above is read.
        m_objectMap.erase_if(shape->GetModel(), [shape](MapShape* held) { return held == shape; });
        // Only a group's shape is among the groups, once while it is listed
        // here. It is looked for from the end, where the groups a paste
        // added lie when its undo takes them out: a search of the whole
        // list for every shape that left made that undo grow with the
        // square of the groups.
        const WfComponent* model = shape->GetModel();
        // In a run of removals it leaves with the holes (the innermost
        // group of a chain, deleted first, stands at the front).
        if (model != nullptr && model->GetType() == WfComponent::kGroup) {
            if (m_holes != 0) {
                m_groupsGone.push_back(shape);
            } else {
                const auto group = std::find(m_groups.rbegin(), m_groups.rend(), shape);
                if (group != m_groups.rend()) m_groups.erase(std::next(group).base());
            }
        }
        if (!m_primaries.empty())
            m_primaries.erase(std::remove(m_primaries.begin(), m_primaries.end(), shape),
                              m_primaries.end());
        // A shape with a model is dropped from those that may be selected
        // when they are next tidied (its model no longer leads to it): a
        // selection of thousands deleted shape by shape costs no search.
        if (shape->GetModel() == nullptr && !m_maySelect.empty())
            m_maySelect.erase(std::remove_if(m_maySelect.begin(), m_maySelect.end(),
                                             [&](const MaySelect& e) { return e.shape == shape; }),
                              m_maySelect.end());
    }
    // No pointer to a shape that may go is looked at again, listed or not:
    // out of a long list of shapes to place again it goes with the others
    // taken out, before the list is next used.
    if (m_stale.size() > 32) {
        m_staleGone.insert(shape);
    } else if (!m_stale.empty()) {
        DropGoneFromStale();
        m_stale.erase(std::remove(m_stale.begin(), m_stale.end(), shape), m_stale.end());
    }
    if (fromRegistry && m_registry != nullptr) m_registry->Remove(shape);
}

void MapView::EndRemovals() {
    if (m_removalRuns > 0 && --m_removalRuns == 0) CloseHoles();
}

void MapView::CloseHoles() const {
    // One stable pass: the shapes that stay keep their order, as if each
    // that left had closed its place at once.
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(), IsHole), m_list.end());
    m_holes = 0;
    if (m_groupsGone.empty()) return;
    std::sort(m_groupsGone.begin(), m_groupsGone.end());
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                  [this](const MapShape* group) {
                                      return std::binary_search(m_groupsGone.begin(),
                                                                m_groupsGone.end(), group);
                                  }),
                   m_groups.end());
    m_groupsGone.clear();
}

int32_t MapView::RemoveShape(UndoShape* shape, bool fromRegistry) {
    RemoveMapShape(dynamic_cast<MapShape*>(shape), fromRegistry);
    return 1;
}

MapShape* MapView::FindShapeForObject(const WfComponent* model, bool throughRegistry) {
    if (throughRegistry) return m_registry != nullptr ? m_registry->Find(model) : nullptr;
    MapShape* const* at = m_objectMap.find(model);
    return at != nullptr ? *at : nullptr;
}

std::unique_ptr<MapShape> MapView::CreateShape(WfComponent* model) {
    return MakeShapeFor(this, model);
}

bool MapView::CreateShapesFor(const std::vector<WfComponent*>& models) {
    return MakeShapes(models, true);
}

bool MapView::MakeShapes(const std::vector<WfComponent*>& models, bool invalidateEach) {
    // The registry owns the shapes (and those they make for their labels):
    // without one no shape could be kept.
    if (m_registry == nullptr) return false;
    bool made = false;
    for (size_t i = 0; i < models.size(); ++i) {
        WfComponent* model = models[i];
        // The next model's entries are read while this one's shape is made.
        if (i + 1 < models.size()) ExpectShapeFor(models[i + 1]);
        // What the last model made and changed is still near.
        if (m_handed.collecting) TakeTouched();
        // A label made by its owner (a loop, link, icon or group finds or
        // makes its labels) already has its shape.
        if (m_registry != nullptr && m_registry->Find(model) != nullptr) continue;
        std::unique_ptr<MapShape> shape = CreateShape(model);
        if (!shape) continue;
        MapShape* raw = shape.get();
        AddShape(raw);
        if (m_registry != nullptr && m_registry->Find(model) == raw) {
            shape.release();  // the registry owns it now
        } else {
            // The model already has a shape: this one is not kept.
            RemoveMapShape(raw, false);
            continue;
        }
        made = true;
        if (invalidateEach) raw->Invalidate(false, false);
    }
    return made;
}

// A map holds at most 65535 objects (the file numbers them in 16 bits).
// When the labels its shapes make do not fit, those labels are left out
// (nothing the file held is dropped) and the user is told once.
void MapView::ReportIdsRanOut() {
    if (m_process == nullptr || m_process->GetIdsRanOut() == 0 || m_idsReported) return;
    m_idsReported = true;
    pf::MessageBox(this,
                   "This map holds more objects than a map can number (65,535), so some of "
                   "its labels could not be made and are not shown. Nothing the map's file "
                   "holds is lost; no new object can be added to this map.",
                   LoadedString(mapcmd::kStrWarningCaption).GetText(), pf::kMbOk | pf::kMbIconExclamation);
}

void MapView::ReportNoIdentifier() {
    pf::MessageBox(this,
                   "This map holds as many objects as a map can number (65,535). No new "
                   "object can be added to it.",
                   LoadedString(mapcmd::kStrWarningCaption).GetText(),
                   pf::kMbOk | pf::kMbIconExclamation);
}

namespace {

// Only a large map's titles: the thread's start and its own loading of the
// font cost more than a few hundred measures made here.
constexpr size_t kFewestTitlesAhead = 256;

}  // namespace

// The title labels the loops make each measure a text met once (the
// workflow's name), which the font engine shapes anew every time: their
// texts are measured on a thread of their own meanwhile, in the font the
// labels are given, through the port the making measures through. Started
// before the rest of the set-up, so that the thread has its font loaded by
// the first title. The measures come out the same, taken from there or not.
std::unique_ptr<pf::TextsMeasuredAhead> MapView::MeasureTitlesAhead() {
    const MapFont* names = GetDefaultFont(kNamesFont);
    if (m_process == nullptr || names == nullptr) return nullptr;
    std::vector<WfWorkflow*> workflows;
    for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
        WfComponent* model = m_process->GetComponentAt(i);
        if (model == nullptr || model->GetType() != WfComponent::kWorkflow) continue;
        auto* workflow = dynamic_cast<WfWorkflow*>(model);
        if (workflow == nullptr) continue;
        // A title label read with the map is not fitted.
        const WfComponent* title = m_process->FindComponent(workflow->GetLabelId(MapLoop::kTitle));
        if (title == nullptr || title->GetType() != WfComponent::kLoopLabel)
            workflows.push_back(workflow);
    }
    if (workflows.size() < kFewestTitlesAhead) return nullptr;
    const std::unique_ptr<MapFont> font = LabelMakingPass::MadeLike(*names);
    const pf::Font* measuredIn = font->GetPlatformFont();
    if (measuredIn == nullptr) return nullptr;
    std::vector<std::string> texts;
    texts.reserve(workflows.size());
    for (WfWorkflow* workflow : workflows) {
        VString text;
        MapLoop::TitleText(workflow, &text);
        texts.push_back(MapLabel::FittedText(text.GetText(), font->IsItalic()));
    }
    const bool opened = !m_port->IsOpen() && m_port->Open();
    pf::DC* dc = m_port->IsOpen() ? m_port->GetDC() : nullptr;
    std::unique_ptr<pf::TextsMeasuredAhead> ahead;
    if (dc != nullptr) {
        const pf::Font* old = dc->SelectFont(measuredIn);
        ahead = dc->MeasureAhead(texts);
        if (old != nullptr) dc->SelectFont(old);
    }
    if (opened) m_port->Close();
    return ahead;
}

bool MapView::CreateShapesForProcess() {
    if (m_process == nullptr) return false;
    std::vector<WfComponent*> models;
    const auto count = static_cast<size_t>(std::max(0, m_process->GetComponentCount()));
    models.reserve(count);
    // Room for the shapes to come, so that the lists and maps do not grow
    // (and rehash) while tens of thousands of shapes are entered: a shape
    // per component, and the labels a map saved before its labels were made
    // gets on first show (a workflow's shape makes up to five, a link's up
    // to two); no map numbers more than 65,535 objects.
    constexpr size_t kMostObjects = 65535;
    size_t coming = 0;
    for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
        WfComponent* model = m_process->GetComponentAt(i);
        if (model == nullptr) continue;
        models.push_back(model);
        const int32_t type = model->GetType();
        coming += type == WfComponent::kWorkflow ? 6 : type == WfComponent::kLink ? 3 : 1;
    }
    coming = std::min(coming, kMostObjects);
    Shapes();
    m_list.reserve(m_list.size() + coming);
    m_objectMap.reserve(m_objectMap.size() + coming);
    if (m_registry != nullptr) m_registry->Reserve(m_registry->GetShapes().size() + coming);
    // What the shapes ask to have redrawn while they are made (their labels,
    // fitted one by one) is part of the whole view, redrawn after.
    m_makingAll = true;
    // The labels measure their texts as they are made, each through the
    // view's port: kept open for the whole making, it is opened once
    // instead of once for every shape (each shape opens it only when it
    // finds it closed, and selects and restores its own font).
    const bool opened = !m_port->IsOpen() && m_port->Open();
    bool made = false;
    {
        // The labels made share their fonts and the measures of equal texts.
        const LabelMakingPass labels(m_port.get());
        StartHandover();
        made = MakeShapes(models, false);
        EndHandover(true);
    }
    if (opened) m_port->Close();
    m_makingAll = false;
    return made;
}

void MapView::StartHandover() {
    EndHandover(false);
    // The places in the list stand for the shapes made only when the list
    // starts empty; a grid built already is not walked.
    if (m_registry == nullptr || m_gridBuilt || !Shapes().empty()) return;
    m_handed.collecting = true;
    m_handed.firstOrder = m_nextOrder;
    m_handed.removals = m_removals;
}

void MapView::TakeTouched() {
    if (m_removals != m_handed.removals) {
        // A shape left: the places noted may no longer be theirs.
        EndHandover(false);
        return;
    }
    m_handed.entries.resize(m_list.size());
    for (const size_t at : m_handed.touched) {
        if (at >= m_list.size()) continue;
        MapShape* shape = m_list[at];
        HandedBounds& entry = m_handed.entries[at];
        entry.known = false;
        // Only a shape whose every change is told to this view, and not a
        // group (the walk takes every group, and measuring one may refit
        // its frame).
        if (shape->GetView() != this || shape->GetRegistry() != m_registry) continue;
        const WfComponent* model = shape->GetModel();
        if (model != nullptr && model->GetType() == WfComponent::kGroup) continue;
        if (!shape->AnswersFromCache()) continue;
        // Measured as the walk measures it, which changes nothing more now.
        entry.bounds = BoundsOf(shape);
        entry.known = true;
    }
    m_handed.touched.clear();
}

void MapView::EndHandover(bool keep) {
    if (keep && m_handed.collecting) {
        TakeTouched();
        if (m_handed.collecting) {
            m_handed.collecting = false;
            m_handed.live = true;
            m_handed.nextOrder = m_nextOrder;
            m_handed.entries.resize(m_list.size());
            return;
        }
    }
    Handover none;
    std::swap(m_handed, none);
}

const std::vector<MapView::HandedBounds>* MapView::HandedFor(size_t count) const {
    if (!m_handed.live || m_handed.nextOrder != m_nextOrder || m_handed.removals != m_removals ||
        m_handed.entries.size() != count)
        return nullptr;
    return &m_handed.entries;
}

// ---------------------------------------------------- selection, hit test

void MapView::NoteSelected(MapShape* shape) {
    if (shape == nullptr || (!m_maySelect.empty() && m_maySelect.back().shape == shape)) return;
    // Only a shape of the list is kept: no other is ever asked for.
    const WfComponent* model = shape->GetModel();
    if (model != nullptr) {
        MapShape* const* at = m_objectMap.find(model);
        if (at == nullptr || *at != shape) return;
    } else if (!IsListed(shape)) {
        return;
    }
    m_maySelect.push_back({model, shape});
    // Selected again and again between two asks (a click on and off, a
    // group's members), the list is tidied before it outgrows the level.
    if (m_maySelect.size() > 2 * (m_list.size() - m_holes) + 64) SelectedShapes();
}

void MapView::DropLeftShapes() {
    // Shapes have left the list since the last tidying: those whose model
    // no longer leads to them go, before any is looked at (they may be
    // gone).
    if (m_maySelectRemovals == m_removals) return;
    auto& kept = m_maySelect;
    m_maySelectRemovals = m_removals;
    if (Shapes().size() < kept.size() / 4) {
        // Most of a large selection deleted: the few listed shapes that are
        // selected are found by the list instead of asking for every gone
        // one. Every listed shape that is selected is among those kept.
        kept.clear();
        for (MapShape* shape : Shapes())
            if (shape->IsSelected()) kept.push_back({shape->GetModel(), shape});
        return;
    }
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const MaySelect& e) {
                                  if (e.model == nullptr) return false;
                                  MapShape* const* at = m_objectMap.find(e.model);
                                  return at == nullptr || *at != e.shape;
                              }),
               kept.end());
}

const std::vector<MapShape*>& MapView::SelectedShapes() {
    auto& kept = m_maySelect;
    DropLeftShapes();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](const MaySelect& e) { return !e.shape->IsSelected(); }),
               kept.end());
    const auto byOrder = [](const MaySelect& a, const MaySelect& b) {
        return a.shape->GetListOrder() < b.shape->GetListOrder();
    };
    if (!std::is_sorted(kept.begin(), kept.end(), byOrder)) {
        if (kept.size() > Shapes().size() / 8) {
            // Many told out of order (a drag, a copy or an undo reselecting
            // a large selection): the list is walked in its order instead
            // of sorting them, whose comparisons each reach two shapes far
            // apart. Every listed shape that is selected is among those
            // kept, and every one kept is listed: the same shapes.
            kept.clear();
            for (MapShape* shape : Shapes())
                if (shape->IsSelected()) kept.push_back({shape->GetModel(), shape});
        } else {
            std::sort(kept.begin(), kept.end(), byOrder);
        }
    }
    kept.erase(
        std::unique(kept.begin(), kept.end(),
                    [](const MaySelect& a, const MaySelect& b) { return a.shape == b.shape; }),
        kept.end());
    m_selectedShapes.clear();
    for (const MaySelect& e : kept) m_selectedShapes.push_back(e.shape);
    return m_selectedShapes;
}

int32_t MapView::GetSelection(std::vector<MapShape*>& shapes) {
    shapes.clear();
    for (MapShape* shape : SelectedShapes())
        if (shape->IsVisible() != 0) shapes.push_back(shape);
    return shapes.empty() ? 0 : 1;
}

size_t MapView::CountSelection(size_t upTo) {
    if (upTo == 0) return 0;
    if (upTo > 8) {
        std::vector<MapShape*> shapes;
        GetSelection(shapes);
        return std::min(shapes.size(), upTo);
    }
    DropLeftShapes();
    // Every shape of a large selection asks this as its drag begins: the
    // count stops as soon as it is reached, and the shapes no longer
    // selected that it passes are tidied away once there are many of them,
    // so that the next ask does not pass them again.
    std::vector<MapShape*> counted;
    size_t passed = 0;
    for (size_t i = 0; i < m_maySelect.size(); ++i) {
        MapShape* shape = m_maySelect[i].shape;
        if (!shape->IsSelected()) {
            if (++passed > 64) {
                SelectedShapes();
                passed = 0;
                counted.clear();
                i = static_cast<size_t>(-1);
            }
            continue;
        }
        if (shape->IsVisible() == 0 ||
            std::find(counted.begin(), counted.end(), shape) != counted.end())
            continue;
        counted.push_back(shape);
        if (counted.size() == upTo) break;
    }
    return counted.size();
}

bool MapView::SelectShape(MapShape* shape, bool extend, std::vector<MapShape*>& changed) {
    changed.clear();
    auto deselectAll = [&] {
        // A copy: deselecting one may deselect others (a group's members).
        const std::vector<MapShape*> selected = SelectedShapes();
        for (MapShape* other : selected) {
            if (!other->IsSelected()) continue;
            other->SetSelected(false, true);
            changed.push_back(other);
        }
    };
    if (shape == nullptr) {
        deselectAll();
    } else if (!shape->IsSelected()) {
        if (!extend) deselectAll();
        shape->SetSelected(true, true);
        changed.push_back(shape);
    } else if (extend) {
        shape->SetSelected(false, true);
        changed.push_back(shape);
    }
    return !changed.empty();
}

void MapView::SetAllSelected(bool select) {
    // Each group of a nested chain would walk all those inside it.
    MapShape::SteadyPass pass;
    if (!select) {
        const std::vector<MapShape*> selected = SelectedShapes();
        for (MapShape* shape : selected)
            if (shape->IsSelected()) shape->SetSelected(false, false);
        return;
    }
    for (MapShape* shape : Shapes())
        if (!shape->IsSelected() && shape->IsVisible() != 0) shape->SetSelected(true, false);
}

int32_t MapView::CanDeleteSelection() {
    // The answer CanDeleteShapes gives over the selection, from the short
    // look the command states take: Delete asks it before it builds the
    // selection itself, and a walk over every selected shape of a large
    // map reads them all from memory once more.
    return LookAtSelection().canDelete ? 1 : 0;
}

bool MapView::IsLabelType(int32_t type) {
    return IsLabelKind(type);
}

int32_t MapView::CanDeleteShapes(const std::vector<MapShape*>& selection) {
    if (selection.empty()) return 0;
    bool onlyLabels = true;
    for (MapShape* shape : selection) {
        WfComponent* model = shape->GetModel();
        if (model == nullptr) continue;
        if (!IsLabelKind(model->GetType())) onlyLabels = false;
        // The primary workflow of a process is never deleted.
        if (model->GetType() == WfComponent::kWorkflow) {
            auto* workflow = dynamic_cast<WfWorkflow*>(model);
            if (workflow != nullptr && workflow->IsPrimary() != 0) return 0;
        }
    }
    return onlyLabels ? 0 : 1;
}

MapShape* MapView::FindShapeAt(int32_t x, int32_t y, int32_t part, const MapShape* skip,
                               bool anchorsOnly) {
    MapShape* first = nullptr;
    std::vector<MapShape*> near;
    // Every group is asked, as the drawing draws every group: a frame
    // follows its members and may lie elsewhere than the grid last heard.
    ShapesNear(pf::Rect{x, y, x, y}, true, near);
    for (MapShape* shape : near) {
        if (shape == skip) continue;
        if (anchorsOnly && dynamic_cast<MapAnchor*>(shape) == nullptr) continue;
        if (shape->HitTest(x, y, part) == 0) continue;
        if (shape->IsSelected()) return shape;
        if (first == nullptr) first = shape;
    }
    return first;
}

bool MapView::GetShapesInRect(const VRectangle& rect, std::vector<MapShape*>& shapes) {
    shapes.clear();
    for (MapShape* shape : Shapes()) {
        if (shape->IsVisible() == 0) continue;
        const pf::Rect b = BoundsOf(shape);
        const pf::Rect r = rect.GetRect();
        if (b.left >= r.left && b.top >= r.top && b.right <= r.right && b.bottom <= r.bottom)
            shapes.push_back(shape);
    }
    return !shapes.empty();
}

bool MapView::GetShapesExtent(VRectangle* extent) {
    pf::Point min{32767, 32767};
    pf::Point max{-32768, -32768};
    bool any = false;
    for (MapShape* shape : Shapes()) {
        if (shape->IsVisible() == 0) continue;
        VRectangle bounds;
        shape->GetBounds(&bounds, true);
        MapShape::ExtendExtent(bounds, &min, &max);
        any = true;
    }
    if (!any) {
        extent->Set(0, 0, 0, 0, 0);
        return false;
    }
    extent->Set(0, min.x, min.y, max.x, max.y);
    return true;
}

// ---------------------------------------------------------------- links

bool MapView::GetLinksOf(MapShape* shape, bool outgoing, std::vector<AttachedLink*>& links) {
    links.clear();
    if (shape == nullptr || m_process == nullptr || m_registry == nullptr) return false;
    WfComponent* model = shape->GetModel();
    // Without a link shape registered every look-up below finds nothing: the
    // nodes of a map being made ask before its links are made.
    const bool none = !m_registry->HoldsLinks();
    auto linksOfAnchor = [&](WfAnchor* anchor, MapShape* enclosing) {
        if (none) return;
        VOrdCollect found;
        if (outgoing) {
            m_process->GetOutgoingLinks(anchor, found);
        } else {
            m_process->GetIncomingLinks(anchor, found);
        }
        for (int32_t i = 0; i < found.GetCount(); ++i) {
            MapShape* linkShape = m_registry->Find(static_cast<WfComponent*>(found.At(i)));
            auto* link = dynamic_cast<AttachedLink*>(linkShape);
            if (link == nullptr) continue;
            if (enclosing != nullptr) {
                std::vector<MapShape*> groups;
                linkShape->GetEnclosingGroups(&groups);
                if (std::find(groups.begin(), groups.end(), enclosing) != groups.end()) continue;
            }
            links.push_back(link);
        }
    };
    auto* group = model != nullptr && model->GetType() == WfComponent::kGroup
                      ? dynamic_cast<WfGroup*>(model)
                      : nullptr;
    if (group != nullptr && (group->GetState() == 1 || group->GetState() == 2)) {
        if (none) return false;
        VOrdCollect members;
        group->CollectMembers(&members, 1);
        for (int32_t i = 0; i < members.GetCount(); ++i) {
            auto* member = static_cast<WfComponent*>(members.At(i));
            if (member == nullptr || member->GetType() == WfComponent::kGroup) continue;
            if (auto* anchor = dynamic_cast<WfAnchor*>(member)) linksOfAnchor(anchor, shape);
        }
        return !links.empty();
    }
    if (auto* anchor = dynamic_cast<WfAnchor*>(model)) linksOfAnchor(anchor, nullptr);
    return true;
}

void MapView::GetLinksFrom(MapAnchor* node, std::vector<AttachedLink*>& links) {
    GetLinksOf(node, true, links);
}

void MapView::GetLinksTo(MapAnchor* node, std::vector<AttachedLink*>& links) {
    GetLinksOf(node, false, links);
}

void MapView::TrackMenu(const ShapeMenu& menu) {
    // The popup and its commands belong to the shapes' popup commands
    // (MapShapeCommands.cpp).
    TrackShapeMenu(menu);
}

// ------------------------------------------------------ geometry and zoom

void MapView::GetPageSize(int32_t* width, int32_t* height) {
    int32_t w = 0, h = 0, dpiX = 0, dpiY = 0;
    Printer()->GetPrintableArea(m_process, &w, &h, &dpiX, &dpiY, 0);
    if (dpiX <= 0) dpiX = MapPrinter::kNoPrinterDpi;
    if (dpiY <= 0) dpiY = MapPrinter::kNoPrinterDpi;
    // Margins may leave no printable room at all; a page keeps at least one
    // pixel, so the grid stays defined.
    w = std::max(1, static_cast<int32_t>(static_cast<int64_t>(w) * m_dpiX / dpiX));
    h = std::max(1, static_cast<int32_t>(static_cast<int64_t>(h) * m_dpiY / dpiY));
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

void MapView::GetPageGrid(int32_t* columns, int32_t* rows, int32_t* pageWidth,
                          int32_t* pageHeight) {
    int32_t pw = 0, ph = 0;
    GetPageSize(&pw, &ph);
    const int32_t totalWidth = (kMapLimit / pw) * pw;
    const int32_t totalHeight = (kMapLimit / ph) * ph;
    const int32_t zoom = m_process != nullptr ? m_process->GetPrintZoom() : 100;
    if (zoom != 0) {
        pw = std::max(1, pw * 100 / zoom);
        ph = std::max(1, ph * 100 / zoom);
    } else {
        pw = std::max(1, totalWidth);
        ph = std::max(1, totalHeight);
    }
    const int32_t c = totalWidth / pw;
    const int32_t r = totalHeight / ph;
    m_pageCount = r * c;
    if (columns != nullptr) *columns = c;
    if (rows != nullptr) *rows = r;
    if (pageWidth != nullptr) *pageWidth = pw;
    if (pageHeight != nullptr) *pageHeight = ph;
}

void MapView::GetMapExtent(VRectangle* extent) {
    int32_t c = 0, r = 0, pw = 0, ph = 0;
    GetPageGrid(&c, &r, &pw, &ph);
    if (extent != nullptr) extent->Set(2, 0, 0, c * pw, r * ph);
}

void MapView::SetMapScrollSizes(pf::Size total, pf::Size page) {
    // The framework's scroll sizes: the bars show while the map is larger
    // than the window, the arrows and the keys step by lines of 32.
    pf::ScrollView::SetScrollSizes(pf::mm::kText, total, page, pf::Size{kLineStep, kLineStep});
}

void MapView::ApplyZoom() {
    m_windowExtent = 10;
    m_viewportExtent = m_zoom;
    if (m_port->IsOpen()) PrepareMapping(m_port.get());
    VRectangle extent;
    GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    const pf::Size total{m_zoom * map.Width() / 10, m_zoom * map.Height() / 10};
    const pf::Rect client = GetClientRect();
    pf::Size page{client.Width(), client.Height()};
    // A map smaller than the window in either direction gets no bars.
    if (total.cx < page.cx || total.cy < page.cy) page = total;
    m_resizeTracking = 0;
    SetMapScrollSizes(total, page);
    m_resizeTracking = 1;
    Invalidate();
    UpdateWindow();
}

void MapView::UpdateScrollSizes() {
    VRectangle extent;
    GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    const pf::Rect client = GetClientRect();
    SetMapScrollSizes(pf::Size{m_viewportExtent * map.Width() / m_windowExtent,
                            m_viewportExtent * map.Height() / m_windowExtent},
                      pf::Size{client.Width(), client.Height()});
}

void MapView::RefreshPageLayout() {
    MapPrinter* printer = Printer();
    printer->ReadPrinterCaps(0);
    printer->GetPrintableArea(m_process, nullptr, nullptr, nullptr, nullptr, 1);
    UpdateScrollSizes();
    Invalidate();
    UpdateWindow();
}

void MapView::OnZoomIn() {
    if (m_zoom < kMaxZoom) ++m_zoom;
    ApplyZoom();
}

void MapView::OnZoomOut() {
    if (m_zoom >= 2) --m_zoom;
    ApplyZoom();
}

void MapView::OnOriginalSize() {
    m_zoom = kOriginalZoom;
    ApplyZoom();
}

bool MapView::OnCmdMsg(int id, pf::CmdUI* ui) {
    if (OnPrintCommand(id, ui)) return true;
    if (OnOptionsCommand(id, ui)) return true;
    switch (id) {
        case kZoomIn:
            if (ui != nullptr)
                ui->Enable(m_zoom < kMaxZoom);
            else
                OnZoomIn();
            return true;
        case kZoomOut:
            if (ui != nullptr)
                ui->Enable(m_zoom > kMinZoom);
            else
                OnZoomOut();
            return true;
        case kOriginalSize:
            if (ui != nullptr)
                ui->Enable(m_zoom != kOriginalZoom);
            else
                OnOriginalSize();
            return true;
        default:
            if (OnEditingCommand(id, ui)) return true;
            if (OnToolCommand(id, ui)) return true;
            return pf::ScrollView::OnCmdMsg(id, ui);
    }
}

int32_t MapView::SelectAndScrollTo(MapShape* shape) {
    if (shape == nullptr) return 0;
    // A member of a collapsed group is shown by its group.
    for (int depth = 0; depth < kMaxGroupDepth && shape->GetModel() != nullptr &&
                        shape->GetModel()->IsHidden() && m_registry != nullptr;
         ++depth) {
        MapShape* group = m_registry->FindById(shape->GetModel()->GetGroupId());
        if (group == nullptr || group == shape) break;
        shape = group;
    }
    auto* other = dynamic_cast<MapView*>(shape->GetView());
    if (other != nullptr && other != this) {
        if (other->GetParentFrame() != nullptr) other->GetParentFrame()->MDIActivate();
        return other->SelectAndScrollTo(shape);
    }
    const pf::Rect client = GetClientRect();
    const pf::Rect bounds = BoundsOf(shape);
    const int32_t cx = (bounds.left + bounds.right) / 2;
    const int32_t cy = (bounds.top + bounds.bottom) / 2;
    VRectangle extent;
    GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    const int32_t vx = m_viewportExtent * cx / m_windowExtent;
    const int32_t vy = m_viewportExtent * cy / m_windowExtent;
    const int32_t mapW = m_viewportExtent * map.Width() / m_windowExtent;
    const int32_t mapH = m_viewportExtent * map.Height() / m_windowExtent;
    // The client area is in pixels already: the shape's centre goes to its
    // middle at every zoom.
    const int32_t cw = client.Width();
    const int32_t ch = client.Height();
    const pf::Point scroll = GetScrollPosition();
    int32_t dx = vx - cw / 2 - scroll.x;
    int32_t dy = vy - ch / 2 - scroll.y;
    dx = std::max(dx, -scroll.x);
    dy = std::max(dy, -scroll.y);
    if (dx > 0) dx = std::max(0, std::min(dx, mapW - cw - scroll.x));
    if (dy > 0) dy = std::max(0, std::min(dy, mapH - ch - scroll.y));
    ScrollBy(dx, dy);
    std::vector<MapShape*> changed;
    SelectShape(shape, false, changed);
    for (MapShape* s : changed) s->Invalidate(false, false);
    UpdateWindow();
    return 0;
}

// ------------------------------------------------------------ scrolling

bool MapView::ScrollBy(int32_t dx, int32_t dy) {
    return OnScrollBy(pf::Size{dx, dy}, true);
}

void MapView::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    (void)repeat;
    (void)flags;
    switch (key) {
        // The keys scroll as the bars do (Ctrl held or not).
        case pf::vk::kPrior:
            OnVScroll(pf::sb::kPageUp, 0);
            break;
        case pf::vk::kNext:
            OnVScroll(pf::sb::kPageDown, 0);
            break;
        case pf::vk::kEnd:
            OnVScroll(pf::sb::kBottom, 0);
            break;
        case pf::vk::kHome:
            OnVScroll(pf::sb::kTop, 0);
            OnHScroll(pf::sb::kTop, 0);
            break;
        case pf::vk::kLeft:
            OnHScroll(pf::sb::kPageUp, 0);
            break;
        case pf::vk::kRight:
            OnHScroll(pf::sb::kPageDown, 0);
            break;
        case pf::vk::kUp:
            OnVScroll(pf::sb::kLineUp, 0);
            break;
        case pf::vk::kDown:
            OnVScroll(pf::sb::kLineDown, 0);
            break;
        case pf::vk::kDelete:
            OnEditDelete();
            break;
        default:
            // Enter, Escape, Insert and Delete go to the tools.
            OnToolKey(key);
            break;
    }
}

void MapView::OnSize(unsigned type, int cx, int cy) {
    pf::ScrollView::OnSize(type, cx, cy);
    if (m_resizeTracking != 0 && m_initialised != 0) UpdateScrollSizes();
    // A box on the right keeps to the tab view's right edge.
    if (m_toolBox && m_toolBox->IsWindow()) {
        if (pf::Window* tabs = m_toolBox->GetParent())
            m_toolBox->OnParentSize(type, tabs->GetClientRect().right,
                                    tabs->GetClientRect().bottom);
    }
}

pf::LResult MapView::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == kReportIdsMessage) {
        ReportIdsRanOut();
        return 0;
    }
    return pf::ScrollView::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- drawing

void MapView::PrepareMapping(MapPort* port) const {
    port->SetMappingMode(kAnisotropic);
    port->SetViewportOrigin(0, 0);
    port->SetViewportExtent(m_viewportExtent, m_viewportExtent);
    const pf::Point scroll = GetScrollPosition();
    port->SetWindowOrigin(scroll.x * m_windowExtent / m_viewportExtent,
                          scroll.y * m_windowExtent / m_viewportExtent);
    port->SetWindowExtent(m_windowExtent, m_windowExtent);
    port->SetMapping(true);
}

void MapView::InvalidateArea(const VRectangle& area, bool updateNow, bool erase) {
    if (m_makingAll && !updateNow) return;
    const pf::Rect r = area.GetRect();
    const pf::Point scroll = GetScrollPosition();
    const int32_t ox = scroll.x * m_windowExtent / m_viewportExtent;
    const int32_t oy = scroll.y * m_windowExtent / m_viewportExtent;
    auto toDevice = [&](int32_t v, int32_t origin) {
        return static_cast<int32_t>(static_cast<int64_t>(v - origin) * m_viewportExtent /
                                    m_windowExtent);
    };
    // One pixel more round it: the zoom's rounding may widen a shape by one.
    pf::Rect device{toDevice(r.left, ox) - 1, toDevice(r.top, oy) - 1, toDevice(r.right, ox) + 2,
                    toDevice(r.bottom, oy) + 2};
    if (m_gathering && !updateNow) {
        if (!m_gatheredAny) {
            m_gathered = device;
        } else {
            m_gathered.left = std::min(m_gathered.left, device.left);
            m_gathered.top = std::min(m_gathered.top, device.top);
            m_gathered.right = std::max(m_gathered.right, device.right);
            m_gathered.bottom = std::max(m_gathered.bottom, device.bottom);
        }
        m_gatheredAny = true;
        m_gatheredErase = m_gatheredErase || erase;
        return;
    }
    InvalidateRect(&device, updateNow || erase);
    if (updateNow) UpdateWindow();
}

int32_t MapView::InvalidateShapeSizes(bool loopsOnly) {
    if (m_registry == nullptr) return 1;
    for (MapShape* shape : m_registry->GetShapes()) {
        if (loopsOnly && (shape->GetModel() == nullptr ||
                          shape->GetModel()->GetType() != WfComponent::kWorkflow))
            continue;
        shape->InvalidateSize();
    }
    return 1;
}

void MapView::OnDraw(pf::DC& dc) {
    DrawLevel(dc);
    // The first picture on the screen is drawn: the warning of the open
    // comes next, over the map and its window, once this paint is done.
    if (m_idsReportPending && !dc.IsPrinting() && IsWindowVisible()) {
        m_idsReportPending = false;
        PostMessage(kReportIdsMessage);
    }
}

void MapView::DrawBackground(MapPort* port, const VRectangle& client) {
    pf::DC* dc = port->GetDC();
    if (dc == nullptr) return;
    VRectangle extent;
    GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    const pf::Rect c = client.GetRect();
    const pf::Brush white(pf::Rgb(255, 255, 255));
    const pf::Brush grey(kOutsideGrey);
    pf::Rect inside;
    if (!pf::IntersectRect(inside, c, map)) {
        dc->FillRect(c, &grey);
        return;
    }
    dc->FillRect(inside, &white);
    if (c.top < inside.top) dc->FillRect(pf::Rect{c.left, c.top, c.right, inside.top}, &grey);
    if (inside.bottom < c.bottom)
        dc->FillRect(pf::Rect{c.left, inside.bottom, c.right, c.bottom}, &grey);
    if (c.left < inside.left)
        dc->FillRect(pf::Rect{c.left, inside.top, inside.left, inside.bottom}, &grey);
    if (inside.right < c.right)
        dc->FillRect(pf::Rect{inside.right, inside.top, c.right, inside.bottom}, &grey);
}

void MapView::DrawPageBreaks(MapPort* port) {
    int32_t columns = 0, rows = 0, pw = 0, ph = 0;
    GetPageGrid(&columns, &rows, &pw, &ph);
    const int32_t width = columns * pw;
    const int32_t height = rows * ph;
    const int32_t x2 = std::min(width + 1, kMapLimit);
    const int32_t y2 = std::min(height + 1, kMapLimit);
    pf::DC* dc = port->GetDC();
    if (dc == nullptr) return;
    // Where a line can show, in device pixels: the window and the area
    // being painted, with a pixel or two more for the rounding of the
    // mapping.
    pf::Rect box = GetClientRect();
    pf::Rect clip;
    if (dc->GetClipBox(clip) != pf::rgn::kNullRegion) {
        dc->LPtoDP(clip);
        if (clip.left > clip.right) std::swap(clip.left, clip.right);
        if (clip.top > clip.bottom) std::swap(clip.top, clip.bottom);
        pf::UnionRect(box, box, clip);
    }
    box = pf::Rect{box.left - 4, box.top - 4, box.right + 4, box.bottom + 4};
    VPen dotted(1, pf::ps::kDot, kPageBreakColor);
    port->SetPen(&dotted);
    for (int32_t i = 1; i < columns; ++i) DrawGridLine(port, *dc, box, true, pw * i, 0, height);
    for (int32_t i = 1; i < rows; ++i) DrawGridLine(port, *dc, box, false, ph * i, 0, width);
    // The map's border, round from its top left corner.
    VPen solid(1, pf::ps::kSolid, kPageBreakColor);
    port->SetPen(&solid);
    DrawGridLine(port, *dc, box, false, -1, -1, x2);
    DrawGridLine(port, *dc, box, true, x2, -1, y2);
    DrawGridLine(port, *dc, box, false, y2, x2, -1);
    DrawGridLine(port, *dc, box, true, -1, y2, -1);
    port->MoveTo(-1, -1);
    port->DeselectPen();
}

void MapView::DrawLevel(pf::DC& dc) {
    // A drawing fits the frames it meets: in a pass, each group of a nested
    // chain finds its outermost group once for all.
    MapShape::SteadyPass pass;
    const bool wasOpen = m_port->IsOpen();
    if (wasOpen) m_port->Close();
    if (!m_port->Open(&dc)) return;
    PrepareMapping(m_port.get());
    const pf::Rect device = GetClientRect();
    const pf::Point scroll = GetScrollPosition();
    const int32_t ox = scroll.x * m_windowExtent / m_viewportExtent;
    const int32_t oy = scroll.y * m_windowExtent / m_viewportExtent;
    auto toLogical = [&](int32_t v, int32_t origin, bool up) {
        const int64_t scaled = static_cast<int64_t>(v) * m_windowExtent;
        const int64_t q = (scaled + (up ? m_viewportExtent - 1 : 0)) / m_viewportExtent;
        return static_cast<int32_t>(q) + origin;
    };
    const VRectangle client(0, toLogical(device.left, ox, false), toLogical(device.top, oy, false),
                            toLogical(device.right, ox, true), toLogical(device.bottom, oy, true));
    DrawBackground(m_port.get(), client);
    if (m_process != nullptr && m_process->GetDisplayOptions().PageBreaks != 0) {
        DrawPageBreaks(m_port.get());
    }
    VRectangle extent;
    GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    dc.IntersectClipRect(map.left, map.top, map.right, map.bottom);

    // Plain shapes first, then the groups with what they draw after
    // themselves, then the links on top of everything.
    std::vector<MapShape*> links;
    std::vector<MapShape*> groups;
    auto drawIfSeen = [&](MapShape* shape) {
        if (dc.RectVisible(BoundsOf(shape))) shape->Draw(m_port.get(), &client);
    };
    std::vector<MapShape*> near;
    // Before anything has asked where the shapes lie, a walk finds those to
    // draw: building the grid of a large map costs more than the walk, and
    // its first use may wait for the first hit test.
    if (UsesGrid() && !m_gridBuilt)
        ShapesByWalk(client.GetRect(), near);
    else
        ShapesNear(client.GetRect(), true, near);
    for (MapShape* shape : near) {
        if (shape->IsLinkShape()) {
            links.push_back(shape);
        } else if (dynamic_cast<MapGroupLabel*>(shape) != nullptr) {
            continue;  // its group draws it
        } else if (shape->GetModel() != nullptr &&
                   shape->GetModel()->GetType() == WfComponent::kGroup) {
            groups.push_back(shape);
            shape->CollectDeferred(groups);
        } else {
            drawIfSeen(shape);
        }
    }
    for (MapShape* shape : groups) drawIfSeen(shape);
    for (MapShape* shape : links) drawIfSeen(shape);
    m_port->Close();
    if (wasOpen) m_port->Open();
}

void MapView::UpdateAllViews(int32_t hint) {
    if (pf::Document* document = GetDocument()) document->UpdateAllViews(this, hint);
}

// ---------------------------------------------------------------- printing

bool MapView::OnPrintCommand(int id, pf::CmdUI* ui) {
    if (id != kFilePrint) return false;
    if (ui != nullptr)
        ui->Enable(true);
    else
        OnFilePrint();
    return true;
}

int32_t MapView::OnFilePrint() {
    MapPrinter* printer = Printer();
    // The application's printer is first chosen when the first print
    // starts: the system's default, else the PDF printer.
    if (printer->GetPrinterSettings() == nullptr) {
        auto settings = std::make_unique<pf::PrinterSettings>();
        settings->device = pf::DefaultPrinterName();
        printer->SetPrinterSettings(std::move(settings));
        printer->ReadPrinterCaps(0);
    }
    pf::PrintInfo info;
    info.runDialog = [this](pf::PrintDlgRecord& record) {
        pf::PrintDialog dialog(record, pf::PrintDialog::kDefaultTemplate, this);
        return dialog.DoModal() == pf::dlgid::kOk;
    };
    std::unique_ptr<PrintAbortDlg> progress;
    const std::string name = m_process != nullptr ? m_process->GetName().GetText() : std::string();
    auto onPage = [&](int page) {
        if (!progress) {
            const pf::PrinterSettings* chosen = printer->GetPrinterSettings();
            const std::string device = chosen != nullptr ? chosen->device : std::string();
            std::string port = chosen != nullptr ? chosen->outputFile : std::string();
            if (port.empty())
                port = device == pf::kPdfPrinterName ? pf::DefaultPdfOutputFile() : device;
            progress = std::make_unique<PrintAbortDlg>(this, name, device, port);
        }
        progress->SetPage(page);
    };
    const int32_t result = printer->PrintMap(this, info, PrintAbortProc, onPage);
    if (progress) progress->DestroyWindow();
    printer->ReportMapPrinted(this, result);
    // The printer chosen in the dialog lays out the pages from now on.
    RefreshPageLayout();
    return result;
}
