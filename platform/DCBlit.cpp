// The device context's block transfers: BitBlt, StretchBlt and DrawBitmap
// under any ROP3, between monochrome and colour.
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/DC.h"
#include "platform/DC_qt.h"
#include "platform/Dib_qt.h"

namespace pf {

// ------------------------------------------------------------ block transfers

namespace {

// A ROP3 code is an 8-bit truth table whose bit number is pattern*4 + source*2 + destination. The
// source matters when the bits with source 1, moved down by two, differ from those with source 0.
// For 0xCC, 0x33 differs from 0x00, so it does; for 0xF0 both sides are 0x30, so it does not.
bool Rop3UsesSource(uint8_t t) {
    return ((t >> 2) & 0x33) != (t & 0x33);
}
// The same test for the pattern, which is the highest bit of the index: the upper half of the
// table is compared with the lower. 0xF0 gives 0x0F against 0x00 and uses it; 0xCC gives 0x0C
// twice and does not.
bool Rop3UsesPattern(uint8_t t) {
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// The source pixels converted to the destination's kind: colour to
// monochrome by the source's background colour, monochrome to colour by the
// destination's text and background colours.
QImage ConvertForDest(const QImage& src, bool srcMono, ColorRef srcBk, const DCImpl& dst) {
    // RGB32 lets the loops below rewrite a scan line as QRgb values. When both sides are colour or
    // both monochrome, this converted copy is returned unchanged.
    QImage out = src.convertToFormat(QImage::Format_RGB32);
    bool dstMono = dst.Monochrome();
    if (srcMono && !dstMono) {
        QRgb fg = ToQRgb(dst.st.textColor), bg = ToQRgb(dst.st.bkColor);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            // A monochrome picture that was shrunk by averaging holds greys, so the red channel is
            // split in the middle: 127 gives the text colour, 128 the background colour.
            for (int x = 0; x < out.width(); ++x) line[x] = qRed(line[x]) >= 128 ? bg : fg;
        }
    } else if (!srcMono && dstMono) {
        // The upper byte is masked off on both sides so that colour alone is compared. The match
        // is exact: a pixel one step away from the background colour turns black.
        QRgb key = ToQRgb(srcBk) & 0x00FFFFFF;
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                line[x] = (line[x] & 0x00FFFFFF) == key ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    return out;
}

// All transfers end here. The source part is cut out, scaled, mirrored and converted to the
// destination's kind, in that order, and then recorded, painted on a printer page or combined by
// Rop3Rect. An empty destination, or an empty source area under a code that needs one, counts as
// success; a needed source image that is missing fails.
bool BlitImage(DCImpl& d, int32_t x, int32_t y, int32_t w, int32_t h, const QImage* srcImage,
               bool srcMono, ColorRef srcBk, QRect srcArea, bool srcFlipX, bool srcFlipY,
               uint32_t rop) {
    // The table sits in bits 16 to 23 of the code: 0x00CC0020 gives 0xCC.
    uint8_t table = static_cast<uint8_t>((rop >> 16) & 0xFF);
    QRect dr = d.DevRect(x, y, x + w, y + h);
    if (dr.isEmpty()) return true;
    // Negative extents mirror, and two mirrorings cancel: a width of -10 on both sides gives no
    // flip.
    bool flipX = (w < 0) != srcFlipX;
    bool flipY = (h < 0) != srcFlipY;
    // Stays null when the code ignores the source; the branches below test for that.
    QImage src;
    DCImpl::BlitKey key;
    bool keyed = false;
    if (Rop3UsesSource(table)) {
        if (srcImage == nullptr || srcImage->isNull()) return false;
        QRect sr = srcArea;
        if (sr.isEmpty()) return true;
        if (d.kind == DCKind::kMetafile) {
            keyed = true;
            // The key holds what shapes the encoded pixels. Position and rop are left out because
            // they go into the record alone, so one picture drawn at many places is scaled and
            // encoded once. Anything new that changes the pixels must join the key.
            key = DCImpl::BlitKey{
                srcImage->cacheKey(), sr.x(),      sr.y(),         sr.width(),   sr.height(),
                dr.width(),           dr.height(), flipX,          flipY,        srcMono,
                d.Monochrome(),       srcBk,       d.st.textColor, d.st.bkColor, d.st.stretchMode};
            auto found = d.blitPictures.find(key);
            if (found != d.blitPictures.end()) {
                const DCImpl::BlitPicture& pic = found->second;
                d.Record(MetaOp::kStretchDIBits,
                         {x, y, w, h, 0, 0, pic.width, pic.height, static_cast<int32_t>(rop)}, {},
                         pic.packed);
                return true;
            }
        }
        // Pixels outside the source read as its background (white).
        QImage part(sr.size(), QImage::Format_RGB32);
        // Being a copy, this part also lets a context blit onto itself: overlapping pixels are
        // read before they are overwritten.
        part.fill(qRgb(255, 255, 255));
        {
            // The block ends the painter before the picture is replaced by its scaled version.
            QPainter p(&part);
            p.drawImage(QPoint(0, 0), *srcImage, sr);
        }
        if (part.size() != dr.size())
            part = part.scaled(dr.size(), Qt::IgnoreAspectRatio,
                               d.st.stretchMode == kStretchHalftone ? Qt::SmoothTransformation
                                                                    : Qt::FastTransformation);
        if (flipX || flipY) part = part.mirrored(flipX, flipY);
        // Converting after scaling leaves exactly the two wanted colours, with no blends between
        // them.
        src = ConvertForDest(part, srcMono, srcBk, d);
    }
    if (d.kind == DCKind::kMetafile) {
        // Without a source the record still needs pixels, so it gets a picture in the brush's
        // colour.
        QImage pic = src.isNull() ? QImage(dr.size(), QImage::Format_RGB32) : src;
        if (src.isNull()) pic.fill(ToQRgb(d.st.brush.Color()));
        MetaBytes packed(PackedDib24FromImage(pic));
        // Beyond a few dozen different pictures none is kept: a recording of
        // many different images holds no more memory than their records.
        constexpr size_t kMostKept = 64;
        // This must come before the record is made, which moves the bytes away.
        if (keyed && d.blitPictures.size() < kMostKept)
            d.blitPictures.emplace(key, DCImpl::BlitPicture{pic.width(), pic.height(), packed});
        d.Record(MetaOp::kStretchDIBits,
                 {x, y, w, h, 0, 0, pic.width(), pic.height(), static_cast<int32_t>(rop)}, {},
                 std::move(packed));
        return true;
    }
    if (d.kind == DCKind::kPrinter) {
        // A printer page cannot read back its pixels: the two halves of a
        // transparent draw are drawn as what they mean.
        Painting pt(d);
        if (!pt.Ok()) return false;
        if (src.isNull()) {
            if (rop == rop3::kPatCopy) FillDeviceRegion(d, pt, QRegion(dr), d.st.brush);
            return true;
        }
        QImage pic = src.convertToFormat(QImage::Format_ARGB32);
        if (rop == rop3::kNotSrcCopy) pic.invertPixels(QImage::InvertRgb);
        // White under AND and black under OR leave the destination as it is, so those pixels
        // become transparent and the page shows through.
        if (rop == rop3::kSrcAnd || rop == rop3::kSrcPaint) {
            QRgb clear = rop == rop3::kSrcAnd ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            for (int yy = 0; yy < pic.height(); ++yy)
                for (int xx = 0; xx < pic.width(); ++xx)
                    if ((pic.pixel(xx, yy) | 0xFF000000) == clear) pic.setPixel(xx, yy, 0);
        }
        pt.P().drawImage(dr.topLeft(), pic);
        return true;
    }
    QImage pattern;
    if (Rop3UsesPattern(table)) pattern = PatternImage(d, dr);
    // A null operand reads as 0 in Rop3Rect, which is harmless because the table was found not to
    // depend on it.
    Rop3Rect(d, dr, rop, src.isNull() ? nullptr : &src, pattern.isNull() ? nullptr : &pattern);
    return true;
}

}  // namespace

bool DC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC* source, int32_t xSrc,
                int32_t ySrc, uint32_t rop) {
    // The two sizes are equal in logical units, but each context maps its own, so this can still
    // scale.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool DC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC* source,
                    int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop) {
    const QImage* img = source ? source->m_impl->Image() : nullptr;
    bool mono = source && source->m_impl->Monochrome();
    ColorRef bk = source ? source->m_impl->st.bkColor : 0xFFFFFF;
    QRect area = source ? source->m_impl->DevRect(xSrc, ySrc, xSrc + wSrc, ySrc + hSrc) : QRect();
    return BlitImage(*m_impl, x, y, width, height, img, mono, bk, area, wSrc < 0, hSrc < 0, rop);
}

bool DC::DrawBitmap(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& bitmap,
                    int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop) {
    if (bitmap.IsNull()) return false;
    // The area is in bitmap pixels and no mapping applies. A negative extent runs backwards: xSrc
    // 10 with wSrc -4 covers columns 6 to 9, and the sign is passed on as a flip.
    QRect area = QRect(QPoint(std::min(xSrc, xSrc + wSrc), std::min(ySrc, ySrc + hSrc)),
                       QSize(std::abs(wSrc), std::abs(hSrc)));
    return BlitImage(*m_impl, x, y, width, height, &bitmap.Impl()->image, bitmap.IsMonochrome(),
                     0xFFFFFF, area, wSrc < 0, hSrc < 0, rop);
}

}  // namespace pf
