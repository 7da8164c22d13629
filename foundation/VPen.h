#pragma once
// The system's pen: width, style and colour beside the platform pen, and the
// drawing ports in which it is current. When the pen is rebuilt each such
// port deselects it first and selects it again afterwards, so a changed
// colour shows in the next line without the caller touching the port; when
// the pen is destroyed each port falls back to its own default pen.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VObject.h"
#include "platform/Gdi.h"
#include "platform/Pen.h"

class VOrdCollect;
class VPort;
class VPen;

// The ports a drawing object is current in (not owned), created when the
// first port registers.
class VPortList {
public:
    VPortList() = default;
    ~VPortList();
    VPortList(const VPortList&) = delete;
    VPortList& operator=(const VPortList&) = delete;

    // Adds the port unless it is there (add true), or removes it.
    void Register(VPort* port, bool add);
    bool Contains(const VPort* port) const;
    int32_t Count() const;
    // A copy of the ports, so that calls made for each may change the list
    // (check Contains before each call).
    std::vector<VPort*> Snapshot() const;
    // Empties the list and answers the ports it held, so none can register
    // again while an object is being destroyed.
    std::unique_ptr<VOrdCollect> Take();

private:
    std::unique_ptr<VOrdCollect> m_ports;  // made on first use
};

class VPen : public VObject {
    QUARVIN_DECLARE_CLASS(VPen)

public:
    using DeselectOp = void (VPort::*)();
    using SelectOp = bool (VPort::*)(VPen*);

    // Width 1, solid, the system window-text colour.
    VPen();
    explicit VPen(pf::ColorRef color);
    VPen(int32_t width, int32_t style, pf::ColorRef color);
    ~VPen() override;
    VPen(const VPen&) = delete;
    VPen& operator=(const VPen&) = delete;

    int32_t Free() override;

    // Each stores a different value and rebuilds; an equal value does nothing.
    void SetColor(pf::ColorRef color);
    void SetStyle(int32_t style);
    void SetWidth(int32_t width);
    pf::ColorRef GetColor() const { return m_color; }
    int32_t GetStyle() const { return m_style; }
    int32_t GetWidth() const { return m_width; }

    void Register(VPort* port, bool add);
    bool IsRegistered(const VPort* port) const { return m_ports.Contains(port); }
    // The port stores its two operations here when it makes the pen current.
    void SetPortOperations(DeselectOp deselect, SelectOp select) {
        m_deselect = deselect;
        m_select = select;
    }

    const pf::Pen* GetPlatformPen() const { return m_pen.get(); }
    // How many times the platform pen was made (for tests of the rebuild
    // rule).
    int32_t GetBuildCount() const { return m_builds; }

private:
    void Rebuild();

    std::unique_ptr<pf::Pen> m_pen;
    int32_t m_width = 1;
    int32_t m_style = pf::ps::kSolid;
    pf::ColorRef m_color = 0;
    VPortList m_ports;
    DeselectOp m_deselect = nullptr;
    SelectOp m_select = nullptr;
    int32_t m_builds = 0;
};
