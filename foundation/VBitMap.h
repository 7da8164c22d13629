#pragma once
// A bitmap of the system's layer: the platform bitmap, a memory context with
// it selected (made on demand and counted by use), and a device-independent
// copy (header and pixel bytes in one block) kept beside it.
#include <cstdint>
#include <memory>

#include "foundation/VObject.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Resources.h"

class VBitMap : public VObject {
    QUARVIN_DECLARE_CLASS(VBitMap)

public:
    // No bitmap.
    VBitMap();
    // The bitmap resource of that name or number; none when it is missing or
    // is not a readable bitmap file.
    explicit VBitMap(const pf::ResId& resource);
    // A bitmap of the size: monochrome, or compatible with the screen.
    VBitMap(int32_t width, int32_t height, bool monochrome);
    // Takes the platform bitmap.
    explicit VBitMap(std::unique_ptr<pf::Bitmap> bitmap);
    ~VBitMap() override;
    VBitMap(const VBitMap&) = delete;
    VBitMap& operator=(const VBitMap&) = delete;

    int32_t Free() override;

    bool HasBitmap() const { return m_bitmap != nullptr && !m_bitmap->IsNull(); }
    pf::Bitmap* GetBitmap() const { return HasBitmap() ? m_bitmap.get() : nullptr; }

    // 0, 0 without a bitmap.
    void GetSize(int32_t* width, int32_t* height) const;
    int32_t GetBitsPerPixel() const;
    int32_t GetPlanes() const;
    // Bytes per row, and one eighth of the height as the second output and
    // the answer; 0, 0 without a bitmap.
    int32_t GetRowBytes(int32_t* bytesPerRow, int32_t* value) const;

    // A memory context with the bitmap selected, its use count raised; none
    // without a bitmap.
    pf::DC* GetMemoryDC();
    // Lowers the use count; the context goes when it falls from 1 to 0.
    void ReleaseMemoryDC();
    int32_t GetMemoryDCUseCount() const { return m_useCount; }

    // Replaces the kept device-independent copy. With copy true the bytes
    // (header then data) are copied; with copy false the object takes the
    // block, which must come from new uint8_t[].
    void SetBits(uint32_t headerSize, uint32_t dataSize, uint8_t* bytes, bool copy);
    // False when there is no kept copy. Otherwise the sizes, and the kept
    // block itself (copy false) or a new copy the caller deletes with
    // delete[] (copy true).
    bool GetBits(uint32_t* headerSize, uint32_t* dataSize, uint8_t** bytes, bool copy) const;

private:
    void ReleaseAll();

    std::unique_ptr<pf::Bitmap> m_bitmap;
    std::unique_ptr<pf::DC> m_memoryDC;
    pf::Bitmap* m_loaded = nullptr;
    pf::Bitmap* m_previous = nullptr;
    int32_t m_useCount = 0;
    uint32_t m_headerSize = 0;
    uint32_t m_dataSize = 0;
    std::unique_ptr<uint8_t[]> m_block;
};
