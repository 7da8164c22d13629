#pragma once
// The Qt side of the drawing objects, for the platform's own .cpp files.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Region.h"

namespace pf {

struct BitmapImpl {
    QImage image;  // always Format_RGB32
    bool monochrome = false;
};

struct FontImpl {
    LogFont record;
    QFont base;  // family, weight, style; the pixel size is set per context
};

struct RegionImpl {
    QRegion region;
};

inline QColor ToQColor(ColorRef c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
inline ColorRef FromQRgb(QRgb c) {
    return Rgb(qRed(c), qGreen(c), qBlue(c));
}
inline QRgb ToQRgb(ColorRef c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Pixels of a monochrome bitmap are black or white only: anything drawn into
// one is brought back to those two by brightness.
void ThresholdMonochrome(QImage& image);

// A font for drawing at the pixel height (negative: character height,
// positive: cell height, 0: the default size).
QFont DeviceFont(const FontImpl& font, int pixelHeight);

}  // namespace pf
