/*
 * Wraps one platform bitmap, built from a resource, from a size or from a bitmap handed over, and
 * lends out a memory DC with that bitmap selected. The DC is created on first request and counted,
 * so each successful GetMemoryDC needs one ReleaseMemoryDC. Separately it holds a raw block of
 * header and data bytes, which SetBits and GetBits exchange without touching the bitmap.
 */
#include "foundation/VBitMap.h"

#include <cstring>

#include "platform/Dib.h"

QUARVIN_IMPLEMENT_CLASS(VBitMap, VObject)

VBitMap::VBitMap() = default;

VBitMap::VBitMap(const pf::ResId& resource) {
    const pf::DataResource* image = pf::FindImage(pf::ImageKind::Bitmap, resource);
    // A missing, empty or unreadable image leaves the object constructed but with no bitmap.
    if (image == nullptr || image->bytes.empty()) return;
    pf::Dib dib;
    const auto* data = reinterpret_cast<const uint8_t*>(image->bytes.data());
    if (pf::ReadBitmapFile(data, image->bytes.size(), dib) != pf::DibError::kNone) return;
    // An image of 1 bit per pixel becomes a monochrome bitmap.
    m_bitmap = std::make_unique<pf::Bitmap>(pf::DibToBitmap(dib, dib.header.bitCount == 1));
    m_loaded = m_bitmap.get();
}

VBitMap::VBitMap(int32_t width, int32_t height, bool monochrome)
    : m_bitmap(std::make_unique<pf::Bitmap>(width, height, monochrome)) {
    m_loaded = m_bitmap.get();
}

VBitMap::VBitMap(std::unique_ptr<pf::Bitmap> bitmap) : m_bitmap(std::move(bitmap)) {
    m_loaded = m_bitmap.get();
}

VBitMap::~VBitMap() {
    ReleaseAll();
}

int32_t VBitMap::Free() {
    delete this;
    return 1;
}

void VBitMap::ReleaseAll() {
    // The DC goes first, whatever the use count, because the bitmap is still selected into it.
    if (m_memoryDC) {
        if (m_previous) m_memoryDC->SelectBitmap(m_previous);
        m_memoryDC.reset();
    }
    m_useCount = 0;
    m_bitmap.reset();
    m_block.reset();
}

void VBitMap::GetSize(int32_t* width, int32_t* height) const {
    if (width) *width = HasBitmap() ? m_bitmap->Width() : 0;
    if (height) *height = HasBitmap() ? m_bitmap->Height() : 0;
}

int32_t VBitMap::GetBitsPerPixel() const {
    return HasBitmap() ? m_bitmap->BitsPixel() : 0;
}

int32_t VBitMap::GetPlanes() const {
    return HasBitmap() ? m_bitmap->Planes() : 0;
}

int32_t VBitMap::GetRowBytes(int32_t* bytesPerRow, int32_t* value) const {
    int32_t bytes = HasBitmap() ? m_bitmap->WidthBytes() : 0;
    // Integer division: a height of 20 gives 2. This value, not the row bytes, is also the return
    // value.
    int32_t eighth = HasBitmap() ? m_bitmap->Height() / 8 : 0;
    if (bytesPerRow) *bytesPerRow = bytes;
    if (value) *value = eighth;
    return eighth;
}

pf::DC* VBitMap::GetMemoryDC() {
    if (!HasBitmap()) return nullptr;
    ++m_useCount;
    if (m_memoryDC) return m_memoryDC.get();
    m_memoryDC = pf::DC::CreateMemory();
    m_previous = m_memoryDC->SelectBitmap(m_bitmap.get());
    return m_memoryDC.get();
}

void VBitMap::ReleaseMemoryDC() {
    if (!m_memoryDC) return;
    // After two GetMemoryDC calls the first release takes the count from 2 to 1 and keeps the DC;
    // the second restores the previous bitmap and frees it.
    if (--m_useCount > 0) return;
    m_useCount = 0;
    if (m_previous) m_memoryDC->SelectBitmap(m_previous);
    m_previous = nullptr;
    m_memoryDC.reset();
}

void VBitMap::SetBits(uint32_t headerSize, uint32_t dataSize, uint8_t* bytes, bool copy) {
    if (bytes == nullptr) {
        m_block.reset();
        m_headerSize = m_dataSize = 0;
        return;
    }
    // Widened before adding, so that two large 32-bit sizes do not wrap where size_t is 64 bits.
    size_t total = static_cast<size_t>(headerSize) + dataSize;
    if (copy) {
        auto block = std::make_unique<uint8_t[]>(total);
        std::memcpy(block.get(), bytes, total);
        m_block = std::move(block);
    } else {
        // Ownership passes to this object, so the bytes must come from new[].
        m_block.reset(bytes);
    }
    m_headerSize = headerSize;
    m_dataSize = dataSize;
}

bool VBitMap::GetBits(uint32_t* headerSize, uint32_t* dataSize, uint8_t** bytes, bool copy) const {
    if (m_headerSize == 0 || m_dataSize == 0 || !m_block) return false;
    if (headerSize) *headerSize = m_headerSize;
    if (dataSize) *dataSize = m_dataSize;
    if (bytes) {
        // A copy belongs to the caller, who frees it with delete[]; otherwise the pointer lasts
        // only until the block is replaced or released.
        if (copy) {
            size_t total = static_cast<size_t>(m_headerSize) + m_dataSize;
            *bytes = new uint8_t[total];
            std::memcpy(*bytes, m_block.get(), total);
        } else {
            *bytes = m_block.get();
        }
    }
    return true;
}
