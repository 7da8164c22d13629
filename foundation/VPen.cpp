/*
 * Builds a platform pen from width, style and colour, and builds it anew when one of them changes.
 * Ports register as they make the pen current and leave two operations with it, which a rebuild
 * calls around the exchange of the platform pen. The list does not own its ports, so a port must
 * unregister before it is destroyed.
 */
#include "foundation/VPen.h"

#include "foundation/VOrdCollect.h"
#include "foundation/VPort.h"

QUARVIN_IMPLEMENT_CLASS(VPen, VObject)

// ------------------------------------------------------------ VPortList

VPortList::~VPortList() = default;

void VPortList::Register(VPort* port, bool add) {
    if (port == nullptr) return;
    if (add) {
        if (m_ports == nullptr) m_ports = std::make_unique<VOrdCollect>();
        // A port is listed at most once, so a rebuild deselects it once and a single removal
        // forgets it.
        if (m_ports->IndexOf(port) < 0) m_ports->Add(port);
    } else if (m_ports != nullptr) {
        m_ports->Remove(port);
    }
}

bool VPortList::Contains(const VPort* port) const {
    return m_ports != nullptr && m_ports->IndexOf(port) >= 0;
}

int32_t VPortList::Count() const {
    return m_ports ? m_ports->GetCount() : 0;
}

std::vector<VPort*> VPortList::Snapshot() const {
    std::vector<VPort*> ports;
    for (int32_t i = 0; m_ports != nullptr && i < m_ports->GetCount(); ++i)
        if (m_ports->At(i) != nullptr) ports.push_back(static_cast<VPort*>(m_ports->At(i)));
    return ports;
}

std::unique_ptr<VOrdCollect> VPortList::Take() {
    return std::move(m_ports);
}

// ------------------------------------------------------------ VPen

VPen::VPen() : VPen(1, pf::ps::kSolid, pf::GetSysColor(pf::sys::kWindowText)) {}

VPen::VPen(pf::ColorRef color) : VPen(1, pf::ps::kSolid, color) {}

VPen::VPen(int32_t width, int32_t style, pf::ColorRef color)
    : m_width(width), m_style(style), m_color(color) {
    m_pen = std::make_unique<pf::Pen>(m_style, m_width, m_color);
    ++m_builds;
}

VPen::~VPen() {
    // Every port that still draws with this pen falls back to its default.
    std::unique_ptr<VOrdCollect> ports(m_ports.Take());
    // SetPen calls back into Register to take the port off this pen. Take has emptied m_ports, so
    // that call finds nothing and the list walked here does not shrink.
    for (int32_t i = 0; ports && i < ports->GetCount(); ++i)
        if (auto* port = static_cast<VPort*>(ports->At(i))) port->SetPen(nullptr);
}

int32_t VPen::Free() {
    delete this;
    return 1;
}

void VPen::Register(VPort* port, bool add) {
    m_ports.Register(port, add);
}

void VPen::Rebuild() {
    for (VPort* port : m_ports.Snapshot())
        if (m_deselect != nullptr && m_ports.Contains(port)) (port->*m_deselect)();
    // The assignment destroys the old platform pen, so it stands between the loops: no port may
    // still have it selected, and reselecting needs the new one.
    m_pen = std::make_unique<pf::Pen>(m_style, m_width, m_color);
    ++m_builds;
    for (VPort* port : m_ports.Snapshot())
        if (m_select != nullptr && m_ports.Contains(port)) (port->*m_select)(this);
}

void VPen::SetColor(pf::ColorRef color) {
    if (color == m_color) return;
    m_color = color;
    Rebuild();
}

void VPen::SetStyle(int32_t style) {
    if (style == m_style) return;
    m_style = style;
    Rebuild();
}

void VPen::SetWidth(int32_t width) {
    if (width == m_width) return;
    m_width = width;
    Rebuild();
}
