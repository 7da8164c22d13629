#pragma once
// The drawing port: the system draws on a window, a printer page or a
// metafile through one. It wraps one device context at a time, keeps a
// current pen, brush and font, a drawing mode, a background mode, a clip
// region and two rectangles relating logical to device units, and gives the
// context back its own objects when drawing ends.
//
// A port is opened, drawn on and closed. While closed its settings are only
// stored; Open applies them all again. A null pen, brush or font means the
// port's own default.
#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/VBrush.h"
#include "foundation/VFont.h"
#include "foundation/VPen.h"
#include "foundation/VRegion.h"
#include "platform/DC.h"

class VPointArray;
class VString;

namespace pf {
class Window;
}

class VPort : public VObject {
    QUARVIN_DECLARE_CLASS(VPort)

public:
    // Nothing to draw on.
    VPort();
    // A fixed context (not owned).
    explicit VPort(pf::DC* dc);
    // A window: each Open makes a client context of it, Close deletes it.
    explicit VPort(pf::Window* window);
    ~VPort() override;
    VPort(const VPort&) = delete;
    VPort& operator=(const VPort&) = delete;

    int32_t Free() override;

    virtual bool IsOpen() const;
    virtual bool Open(pf::DC* dc = nullptr);
    virtual bool OpenOn(pf::DC* dc);
    virtual void Reset();
    virtual void Close();
    virtual void Erase();
    virtual void SetLogicalRect(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void SetLogicalRectFrom(const VRectangle* rect);
    virtual void SetDeviceRect(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void SetDeviceRectFrom(const VRectangle* rect);
    virtual bool SetMapping(bool on);
    virtual bool ToDevice(int32_t* x, int32_t* y);
    virtual bool RectToDevice(VRectangle* rect);
    virtual bool ToLogical(int32_t* x, int32_t* y);
    virtual bool RectToLogical(VRectangle* rect);
    virtual bool ScaleToLogical(int32_t* width, int32_t* height);
    virtual bool ScaleToDevice(int32_t* width, int32_t* height);
    virtual void SetOpaque(bool opaque);
    virtual int32_t DrawTextInRect(const char* text, const VRectangle* rect, uint32_t format);
    virtual int32_t DrawText(const char* text, int32_t x, int32_t y);
    virtual int32_t DrawString(const VString* string, int32_t x, int32_t y);
    virtual int32_t GetLineHeight();
    virtual int32_t GetTextSize(const char* text, int32_t* width, int32_t* height);
    virtual void DrawPolyline(const VPointArray* points);
    virtual void FrameRegion(VRegion* region);
    virtual void LineTo(int32_t x, int32_t y);
    virtual void MoveTo(int32_t x, int32_t y);
    virtual void FillBackground(VRegion* region);
    virtual void FillRegion(VRegion* region, bool frame);
    virtual void InvertRegion(VRegion* region);
    virtual bool SetClipRegion(VRegion* region);

    bool SetPen(VPen* pen);
    bool SetBrush(VBrush* brush);
    bool SetFont(VFont* font);
    VPen* GetPen() const { return m_pen; }
    VBrush* GetBrush() const { return m_brush; }
    VFont* GetFont() const { return m_font; }
    void SetDrawMode(int32_t mode);
    int32_t GetDrawMode() const { return m_drawMode; }
    bool GetResolution(int32_t* x, int32_t* y) const;
    double GetAspectRatio() const;
    void DeselectPen();
    void DeselectBrush();
    void DeselectFont();

    // The open context, or null.
    pf::DC* GetDC() const { return m_openDC; }
    VRegion* GetClipRegion() const { return m_clip; }
    const VRectangle& GetDeviceRect() const { return *m_deviceRect; }
    const VRectangle& GetViewportRect() const { return *m_viewportRect; }
    const VRectangle& GetWindowRect() const { return *m_windowRect; }
    int32_t GetMappingState() const { return m_mapping; }
    pf::ColorRef GetBackColor() const { return m_backColor; }
    VPen* GetDefaultPen() const { return m_defaultPen.get(); }
    VBrush* GetDefaultBrush() const { return m_defaultBrush.get(); }
    VFont* GetDefaultFont() const { return m_defaultFont.get(); }

protected:
    // Sets the device rectangle from the open context's resolution.
    void ComputeDeviceRect();

    pf::DC* m_fixedDC = nullptr;
    pf::Window* m_window = nullptr;
    pf::DC* m_openDC = nullptr;
    std::unique_ptr<pf::DC> m_ownedDC;
    bool m_opaque = false;
    pf::ColorRef m_backColor = 0;
    std::optional<pf::ColorRef> m_savedTextColor;
    std::unique_ptr<VRectangle> m_deviceRect;
    const pf::Pen* m_savedPen = nullptr;
    const pf::Brush* m_savedBrush = nullptr;
    const pf::Font* m_savedFont = nullptr;
    VRegion* m_clip = nullptr;
    VPen* m_pen = nullptr;
    VBrush* m_brush = nullptr;
    VFont* m_font = nullptr;
    std::unique_ptr<VRectangle> m_viewportRect;
    std::unique_ptr<VRectangle> m_windowRect;
    int32_t m_mapping = -1;
    int32_t m_drawMode = pf::rop2::kCopyPen;
    std::unique_ptr<VBrush> m_defaultBrush;
    std::unique_ptr<VPen> m_defaultPen;
    std::unique_ptr<VFont> m_defaultFont;

private:
    void Init();
    bool m_destroying = false;
    pf::DC* m_givenDC = nullptr;  // the context Open was given, for Reset
};
