#include "mapview/MapPrinter.h"

#include "MODEL/WfBusProcess.h"

MapPrinter::MapPrinter() {
    ReadPrinterCaps(0);
}

int32_t MapPrinter::ReadPrinterCaps(int32_t unused) {
    (void)unused;
    m_printerFound = 0;
    m_pageWidth = kNoPrinterWidth;
    m_pageHeight = kNoPrinterHeight;
    m_dpiX = kNoPrinterDpi;
    m_dpiY = kNoPrinterDpi;
    return 0;
}

int32_t MapPrinter::LoadPageSettings(const WfBusProcess* process) {
    if (process == nullptr) return 1;
    m_leftMargin = process->GetLeftMargin();
    m_rightMargin = process->GetRightMargin();
    m_topMargin = process->GetTopMargin();
    m_bottomMargin = process->GetBottomMargin();
    m_borderOn = process->GetBorder();
    m_headerOn = process->GetHeader();
    return 1;
}

void MapPrinter::ComputeMarginPixels() {
    m_leftPixels = static_cast<int32_t>(m_leftMargin * static_cast<float>(m_dpiX));
    m_rightPixels = static_cast<int32_t>(m_rightMargin * static_cast<float>(m_dpiX));
    m_topPixels = static_cast<int32_t>(m_topMargin * static_cast<float>(m_dpiY));
    m_bottomPixels = static_cast<int32_t>(m_bottomMargin * static_cast<float>(m_dpiY));
}

int32_t MapPrinter::GetPrintableArea(const WfBusProcess* process, int32_t* width, int32_t* height,
                                     int32_t* dpiX, int32_t* dpiY, int32_t force) {
    (void)force;
    m_layoutStale = 0;
    LoadPageSettings(process);
    ComputeMarginPixels();
    if (width != nullptr) *width = m_pageWidth - m_leftPixels - m_rightPixels;
    if (height != nullptr) *height = m_pageHeight - m_topPixels - m_bottomPixels - m_bandHeight;
    if (dpiX != nullptr) *dpiX = m_dpiX;
    if (dpiY != nullptr) *dpiY = m_dpiY;
    return 1;
}
