/*
 * Turns a kind and two colours into a platform brush and keeps the registered ports in step with
 * it. The colour and kind setters store their value and call Rebuild, which has the ports deselect
 * the old brush, makes the new one and has them select it. Until SetPortOperations has supplied
 * the two operations, a rebuild calls no port.
 */
#include "foundation/VBrush.h"

#include "foundation/VOrdCollect.h"
#include "foundation/VPort.h"

QUARVIN_IMPLEMENT_CLASS(VBrush, VObject)

VBrush::VBrush()
    : VBrush(1, pf::GetSysColor(pf::sys::kWindow), pf::GetSysColor(pf::sys::kWindow)) {}

VBrush::VBrush(pf::ColorRef color) : VBrush(0, color, color) {}

VBrush::VBrush(int32_t kind, pf::ColorRef color, pf::ColorRef secondColor)
    : m_kind(kind), m_color(color), m_secondColor(secondColor) {
    Rebuild();
}

VBrush::~VBrush() {
    std::unique_ptr<VOrdCollect> ports(m_ports.Take());
    // The platform brush still exists during this loop, since members are destroyed after the
    // destructor's body.
    for (int32_t i = 0; ports && i < ports->GetCount(); ++i)
        if (auto* port = static_cast<VPort*>(ports->At(i))) port->SetBrush(nullptr);
}

int32_t VBrush::Free() {
    delete this;
    return 1;
}

void VBrush::Register(VPort* port, bool add) {
    m_ports.Register(port, add);
}

void VBrush::Rebuild() {
    // Ports must let go first, because assigning m_brush below destroys the old brush. A port
    // unregistered during the walk is skipped by the Contains check.
    for (VPort* port : m_ports.Snapshot())
        if (m_deselect != nullptr && m_ports.Contains(port)) (port->*m_deselect)();
    if (m_kind < 0 || m_kind > 10) m_kind = 0;
    pf::Brush made;
    switch (m_kind) {
        case 0:
            made = pf::Brush(m_secondColor);
            break;
        case 1:
            made = pf::Brush(m_color);
            break;
        case 2:
        case 3:
        case 4: {
            int grey = m_kind == 2 ? 110 : (m_kind == 3 ? 192 : 127);
            // The former colours are lost: going from kind 3 to kind 1 gives a solid 192 grey.
            m_color = m_secondColor = pf::Rgb(grey, grey, grey);
            made = pf::Brush(m_color);
            break;
        }
        default:
            // Kind 7 becomes hatch 2.
            made = pf::Brush::Hatched(m_kind - 5, m_color);
            break;
    }
    m_brush = std::make_unique<pf::Brush>(made);
    m_built = m_brush.get();
    m_flag = 0;
    for (VPort* port : m_ports.Snapshot())
        if (m_select != nullptr && m_ports.Contains(port)) (port->*m_select)(this);
}

void VBrush::SetColor(pf::ColorRef color) {
    if (color == m_color) return;
    m_color = color;
    Rebuild();
}

void VBrush::SetBackColor(pf::ColorRef color) {
    if (color == m_secondColor) return;
    m_secondColor = color;
    Rebuild();
}

void VBrush::SetKind(int32_t kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    Rebuild();
}

void VBrush::SetDefault() {
    m_color = m_secondColor = pf::GetSysColor(pf::sys::kWindow);
    m_kind = 1;
    Rebuild();
}
