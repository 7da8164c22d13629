#pragma once
// What the link tests stand on: a node double with a box round its model's
// centre and one connection point at the middle of each side (0 top,
// 1 bottom, 2 right, 3 left), and a small map of such nodes joined by link
// models, with the link shapes and the labels they make.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "ShapeDoubles.h"
#include "foundation/VBrush.h"
#include "foundation/VPen.h"
#include "fsm/FSM.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"

namespace linktest {

using shapetest::FakeView;

// A node whose connection points are the middles of its box's sides.
class BoxNode : public MapAnchor {
public:
    BoxNode(ShapeView* view, WfComponent* model) : MapAnchor(view, model) {}

    // Answer 0 from FindConnectionPoint with the side still reported, as a
    // group does (a link never ends at it of its own accord) and a loop for
    // a status without states.
    bool offersNoEnd = false;

    pf::Point SidePoint(int32_t side) const {
        VLocation at;
        m_model->GetPosition(at);
        const int32_t w = m_model->GetWidth(), h = m_model->GetHeight();
        const int32_t left = at.GetX() - w / 2, top = at.GetY() - h / 2;
        switch (side) {
            case 0:
                return {at.GetX(), top};
            case 1:
                return {at.GetX(), top + h};
            case 2:
                return {left + w, at.GetY()};
            default:
                return {left, at.GetY()};
        }
    }
    int32_t FindConnectionPoint(int32_t x, int32_t y, bool, pf::Point* point, pf::Point* second,
                                uint8_t* code, uint8_t* index, int32_t* direction) override {
        int32_t best = 0;
        int64_t least = -1;
        for (int32_t side = 0; side < 4; ++side) {
            const pf::Point p = SidePoint(side);
            const int64_t d = int64_t{p.x - x} * (p.x - x) + int64_t{p.y - y} * (p.y - y);
            if (least < 0 || d < least) {
                least = d;
                best = side;
            }
        }
        ++finds;
        if (point != nullptr) *point = SidePoint(best);
        if (second != nullptr) *second = SidePoint(best);
        if (code != nullptr) *code = 0;
        if (index != nullptr) *index = static_cast<uint8_t>(best);
        if (direction != nullptr) *direction = best;
        return offersNoEnd ? 0 : 1;
    }
    int32_t GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                               int32_t* direction) override {
        if (end == nullptr || end->GetSide() > 3) return 0;
        const pf::Point p = SidePoint(end->GetSide());
        if (point != nullptr) *point = p;
        if (second != nullptr) *second = p;
        if (direction != nullptr) *direction = end->GetSide();
        return 1;
    }
    uint8_t GetPhaseOfCode(uint8_t code) override { return code == phaseCode ? phase : 255; }
    int32_t Paint(MapPort* port) override {
        if (port == nullptr || port->GetDC() == nullptr) return 0;
        VRectangle bounds;
        GetBounds(&bounds, false);
        VPen pen(1, pf::ps::kSolid, 0x404040);
        VBrush brush(pf::ColorRef{0xE0F0FF});
        port->SetPen(&pen);
        port->SetBrush(&brush);
        const pf::Rect r = bounds.GetRect();
        port->GetDC()->Rectangle(r.left, r.top, r.right, r.bottom);
        port->SetPen(nullptr);
        port->SetBrush(nullptr);
        return 1;
    }
    void UndoResize() override {}
    void UndoRelink() override {}
    void ShowProperties(int32_t) override {}
    void ShowContextMenu(int32_t, int32_t) override {}

    int32_t finds = 0;
    uint8_t phaseCode = 0;
    uint8_t phase = 255;
};

// A process with nodes and links, a view, and the shapes over them. The
// labels the links make are the registry's in the program; here the map
// deletes them after the links.
struct LinkMap {
    FakeView view{640, 420};
    WfBusProcess process;
    std::vector<std::unique_ptr<BoxNode>> nodes;
    std::vector<std::unique_ptr<MapLink>> links;

    ~LinkMap() { Clear(); }
    void Clear() {
        std::vector<MapShape*> labels;
        for (auto& link : links) link->CollectDeferred(labels);
        links.clear();
        for (MapShape* label : labels) delete label;
        nodes.clear();
    }

    // A node of the model kind, box centred at (x, y).
    template <class Kind = WfConditional>
    BoxNode* Node(int16_t x, int16_t y, int16_t w, int16_t h, Kind* model = nullptr) {
        if constexpr (std::is_constructible_v<Kind, const char*>) {
            if (model == nullptr) model = new Kind("N");
        }
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        model->SetWidth(w);
        model->SetHeight(h);
        nodes.push_back(std::make_unique<BoxNode>(&view, model));
        nodes.back()->SetView(&view);
        return nodes.back().get();
    }
    // A link model from side to side with the style and the bend points:
    // absolute ones behind the marker point, as a map of today stores them,
    // or else offsets from the origin end, as older maps do.
    WfLink* Model(BoxNode* from, uint8_t fromSide, BoxNode* to, uint8_t toSide, int16_t style,
                  std::vector<pf::Point> bends = {}, bool absolute = true) {
        if (absolute && !bends.empty()) bends.insert(bends.begin(), pf::Point{-32768, -32768});
        auto* link = new WfLink(&process);
        process.AddNewComponent(link);
        link->Connect(from->GetAnchor(), new WfPosition(fromSide, 1, 0), to->GetAnchor(),
                      new WfPosition(toSide, 0, 0), -1, 1);
        link->SetCurve(style);
        for (const pf::Point& p : bends)
            link->GetPoints().Add(
                new VLocation(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
        return link;
    }
    MapLink* Shape(WfLink* model, bool reroute = true) {
        links.push_back(std::make_unique<MapLink>(&view, model, reroute));
        links.back()->SetView(&view);
        return links.back().get();
    }
};

inline std::vector<pf::Point> PointsOf(const VPointArray& list) {
    std::vector<pf::Point> out;
    for (int32_t k = 0; k < list.GetCount(); ++k) {
        pf::Point p{};
        list.GetPoint(k, &p.x, &p.y);
        out.push_back(p);
    }
    return out;
}

inline std::vector<pf::Point> PointsOf(const VOwnedCollect<VLocation>& list) {
    std::vector<pf::Point> out;
    for (const VLocation* p : list) out.push_back({p->GetX(), p->GetY()});
    return out;
}

inline VPointArray ArrayOf(const std::vector<pf::Point>& points) {
    VPointArray out;
    for (const pf::Point& p : points) out.Append(p.x, p.y);
    return out;
}

// A machine of the tests: a few names per kind of moment, each with its
// internal name (kind 1) and its label (kind 3).
class NamedMachine : public FSM {
public:
    struct Entry {
        uint8_t code;
        std::string label;
        uint8_t group = 0;
    };
    using Table = std::map<std::string, Entry>;
    Table acts, states, statuses, relations, schedules;

    static uint8_t Find(const Table& t, const char* text) {
        if (text == nullptr) return 0;
        auto it = t.find(text);
        return it != t.end() ? it->second.code : 0;
    }
    static const char* Text(const Table& t, uint8_t code, int32_t kind) {
        for (const auto& [name, e] : t)
            if (e.code == code) return kind == 1 ? name.c_str() : e.label.c_str();
        return nullptr;
    }
    uint8_t FindAct(const char* text, int32_t) override { return Find(acts, text); }
    const char* GetActText(uint8_t c, int32_t k) override { return Text(acts, c, k); }
    uint8_t FindState(const char* text, int32_t) override { return Find(states, text); }
    const char* GetStateText(uint8_t c, int32_t k) override { return Text(states, c, k); }
    uint8_t FindStatus(const char* text, int32_t) override { return Find(statuses, text); }
    const char* GetStatusText(uint8_t c, int32_t k) override { return Text(statuses, c, k); }
    uint8_t FindRelation(const char* text, int32_t) override { return Find(relations, text); }
    const char* GetRelationText(uint8_t c, int32_t k) override { return Text(relations, c, k); }
    uint8_t FindSchedule(const char* text, int32_t) override { return Find(schedules, text); }
    const char* GetScheduleText(uint8_t c, int32_t k) override { return Text(schedules, c, k); }
    uint8_t GetGroupOfAct(uint8_t act) override {
        for (const auto& [name, e] : acts)
            if (e.code == act) return e.group;
        return 0;
    }
};

inline NamedMachine* Machine() {
    auto* m = new NamedMachine;
    m->acts["A_SEND"] = {1, "Send Order", 5};
    m->acts["BOTH"] = {2, "Both as act", 5};
    m->states["S_DONE"] = {1, "Order Done"};
    m->states["BOTH"] = {2, "Both as state"};
    m->statuses["ST_PREP"] = {3, "Preparation"};
    m->relations["R_CUST"] = {4, "Customer"};
    m->schedules["SC_DAILY"] = {6, "Daily"};
    return m;
}

}  // namespace linktest

// Printed by gtest when a comparison of points fails.
namespace pf {
inline void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
}  // namespace pf
