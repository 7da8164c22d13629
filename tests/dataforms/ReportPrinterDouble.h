/*
 * Answers a page printer's layout questions from a printer context's resolution and from
 * constants, and draws nothing itself.
 */
#pragma once
// The process report's printer for tests: a PDF page of a printer context,
// without header or footer.
#include <cstdint>

#include "foundation/TTY.h"
#include "foundation/VFont.h"
#include "foundation/VPort.h"
#include "platform/DC.h"

namespace formstest {

class ReportPrinter : public PagePrinter {
public:
    ReportPrinter(VPort* port, pf::DC& dc) : m_port(port), m_dc(dc) {}
    VPort* GetPort() override { return m_port; }
    void GetMarginPixels(int32_t* l, int32_t* r, int32_t* t, int32_t* b) const override {
        *l = *r = *t = *b = 150;
    }
    void GetPageSizePixels(int32_t* w, int32_t* h) const override {
        *w = m_dc.GetDeviceCaps(pf::caps::kHorzRes);
        *h = m_dc.GetDeviceCaps(pf::caps::kVertRes);
    }
    // Changes the font in place: size 10 becomes 30, and a second call on the same font would make
    // it 90.
    void ScaleFont(VFont* font) override { font->SetSize(font->GetSize() * 3); }
    int32_t PrintHeader(pf::DC*) override { return 0; }
    int32_t PrintFooter(pf::DC*) override { return 0; }
    void DrawPageFrame(int32_t, int32_t, int32_t) override {}
    void ComputeMarginPixels() override {}

private:
    // Port and context are borrowed and not released here; the context is a reference, so it must
    // outlive the printer.
    VPort* m_port;
    pf::DC& m_dc;
};

}  // namespace formstest
