#pragma once
// The system's brush: kind, colour and second colour beside the platform
// brush, and the ports it is current in (as for pens).
//
// Kinds: 0 solid in the second colour; 1 solid in the colour; 2, 3, 4 solid
// greys of 110, 192 and 127 (both colours set to the grey); 5 to 10 hatched
// in the colour (horizontal, vertical, forward diagonal, backward diagonal,
// cross, diagonal cross). Any other kind becomes 0.
#include <cstdint>
#include <memory>

#include "foundation/VPen.h"
#include "platform/Brush.h"

class VBrush : public VObject {
    QUARVIN_DECLARE_CLASS(VBrush)

public:
    using SelectOp = bool (VPort::*)(VBrush*);

    // Kind 1, both colours the system window colour.
    VBrush();
    // Kind 0, both colours the colour.
    explicit VBrush(pf::ColorRef color);
    VBrush(int32_t kind, pf::ColorRef color, pf::ColorRef secondColor);
    ~VBrush() override;
    VBrush(const VBrush&) = delete;
    VBrush& operator=(const VBrush&) = delete;

    int32_t Free() override;

    void SetColor(pf::ColorRef color);
    void SetBackColor(pf::ColorRef color);
    void SetKind(int32_t kind);
    // Both colours the system window colour, kind 1, rebuilt.
    void SetDefault();
    pf::ColorRef GetColor() const { return m_color; }
    pf::ColorRef GetBackColor() const { return m_secondColor; }
    int32_t GetKind() const { return m_kind; }

    void Register(VPort* port, bool add);
    bool IsRegistered(const VPort* port) const { return m_ports.Contains(port); }
    void SetPortOperations(VPen::DeselectOp deselect, SelectOp select) {
        m_deselect = deselect;
        m_select = select;
    }

    // The brush as last built; the ports select it by this.
    const pf::Brush* GetPlatformBrush() const { return m_built; }
    int32_t GetFlag() const { return m_flag; }
    void SetFlag(int32_t flag) { m_flag = flag; }

private:
    void Rebuild();

    std::unique_ptr<pf::Brush> m_brush;
    int32_t m_flag = 0;
    const pf::Brush* m_built = nullptr;
    int32_t m_kind = 1;
    pf::ColorRef m_color = 0;
    pf::ColorRef m_secondColor = 0;
    VPortList m_ports;
    VPen::DeselectOp m_deselect = nullptr;
    SelectOp m_select = nullptr;
};
