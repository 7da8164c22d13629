#pragma once
// The application's printer, as far as the map view's page grid needs it:
// the capabilities of the current printer and the printable area of one
// page inside the process's margins.
#include <cstdint>

class WfBusProcess;

class MapPrinter {
public:
    // Without a printer: a landscape letter page of 11 by 8.5 inches at 10
    // pixels per inch, so the map's page size stays defined.
    static constexpr int32_t kNoPrinterWidth = 110;
    static constexpr int32_t kNoPrinterHeight = 85;
    static constexpr int32_t kNoPrinterDpi = 10;

    MapPrinter();

    // 1 when a printer was reached; 0 keeps the page of no printer. The
    // application has no printer of its own chosen yet, so the page of no
    // printer is what every map is laid out on.
    int32_t ReadPrinterCaps(int32_t unused);
    // The margins and the header and footer switches of the process.
    int32_t LoadPageSettings(const WfBusProcess* process);
    void ComputeMarginPixels();
    // The content area of one page in printer pixels (page less margins and
    // bands) and the printer's resolution; answers 1. The process's page
    // settings are read every time: one printer serves every open map.
    int32_t GetPrintableArea(const WfBusProcess* process, int32_t* width, int32_t* height,
                             int32_t* dpiX, int32_t* dpiY, int32_t force);

    int32_t IsPrinterFound() const { return m_printerFound; }
    int32_t GetBandHeight() const { return m_bandHeight; }

private:
    int32_t m_printerFound = 0;
    int32_t m_layoutStale = 1;
    int32_t m_leftPixels = 0, m_rightPixels = 0, m_topPixels = 0, m_bottomPixels = 0;
    int32_t m_pageWidth = 0, m_pageHeight = 0;
    // The header and footer bands are measured on the printer's context by
    // the map printing; until a print job measured them they take no room.
    int32_t m_bandHeight = 0;
    float m_leftMargin = 0.5f, m_rightMargin = 0.5f, m_topMargin = 0.5f, m_bottomMargin = 0.5f;
    int32_t m_dpiX = 0, m_dpiY = 0;
    int32_t m_headerOn = 1, m_footerOn = 1, m_borderOn = 0;
};
