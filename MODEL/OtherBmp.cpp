/*
 * Saves an icon's name and pixels in a record and rebuilds the bitmap from it. Store does not
 * write the bitmap held here: it asks the process to load the icon by name and writes that result
 * as a header item and a pixel item. Load goes the other way, turning the two items into a device
 * bitmap that this object then owns. Only a name that fails the plain-name test makes a non-null
 * record fail; missing or unreadable pixels leave the name without a bitmap.
 */
#include "MODEL/OtherBmp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "MODEL/WfTemplate.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VBitMap.h"
#include "platform/DC.h"
#include "platform/Dib.h"

QUARVIN_IMPLEMENT_CLASS(OtherBmp, WfStorableObject)

namespace {
// Bits per pixel of the screen, whose capabilities a recording context
// shares.
int ScreenBitsPerPixel() {
    // Without a context the depth is reported as 0, which Load treats like a screen of few
    // colours.
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMetafile();
    return dc != nullptr ? dc->GetDeviceCaps(pf::caps::kBitsPixel) : 0;
}

void PutBytes(StorageSeq* seq, int32_t tag, const uint8_t* bytes, uint32_t count) {
    seq->AppendItem(new BinItem(SeqItem::kBinary, tag, bytes, count, seq->GetContext()));
}

// The bytes of a binary item, or none.
const uint8_t* FindBytes(StorageSeq* seq, int32_t tag, size_t& size) {
    size = 0;
    SeqItem* item = seq->FindItem(tag);
    if (item == nullptr || item->GetType() != SeqItem::kBinary) return nullptr;
    size = item->GetLength();
    return reinterpret_cast<const uint8_t*>(item->GetString());
}
}  // namespace

// Dots matter only when they are the whole name: "a..b.bmp" passes, while "..\a.bmp" fails on the
// separator and "c:a.bmp" on the colon.
bool OtherBmp::IsPlainFileName(std::string_view name) {
    if (name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}

OtherBmp::OtherBmp(TemplateProcess* process) : m_process(process) {}

OtherBmp::~OtherBmp() = default;

int32_t OtherBmp::Free() {
    // The object must come from new and must not be used after this call.
    delete this;
    return 1;
}

void OtherBmp::SetBitmap(VBitMap* bitmap) {
    // Resetting the pointer to the bitmap it already holds would delete that bitmap and keep a
    // dangling pointer.
    if (bitmap == m_bitmap.get()) return;
    m_bitmap.reset(bitmap);
}

void OtherBmp::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->SetId(kRecordId);
    seq->PutString(m_name, kTagName);
    if (m_process == nullptr) return;
    // The loaded bitmap belongs to this call and is deleted on every return, so its bits have to
    // be written before that.
    std::unique_ptr<VBitMap> fresh(m_process->LoadIconBitmap(m_name));
    if (fresh == nullptr) return;

    uint32_t headerSize = 0, dataSize = 0;
    uint8_t* kept = nullptr;
    // The kept copy is one block, header first and pixels straight after it, the same layout Load
    // builds for SetBits.
    if (fresh->GetBits(&headerSize, &dataSize, &kept, false) && headerSize > 0 && dataSize > 0 &&
        kept != nullptr) {
        PutBytes(seq, kTagHeader, kept, headerSize);
        PutBytes(seq, kTagBits, kept + headerSize, dataSize);
        return;
    }

    // No device-independent copy: the layout is built from the device
    // bitmap, with a colour table of 2^bits entries up to 8 bits per pixel.
    pf::Bitmap* device = fresh->GetBitmap();
    if (device == nullptr) return;
    pf::Dib dib = pf::BitmapToDib(*device, fresh->GetBitsPerPixel());
    if (dib.bits.empty()) return;
    std::vector<uint8_t> header = dib.HeaderBytes();
    // Bytes of the pixels without row padding, multiplied in 64 bits to avoid a 32-bit overflow:
    // 24 bits at 10 by 10 give 2400 / 8 = 300. Rows padded to 4 bytes take 32 each, 320 in all, so
    // the largest of this figure, the header's image size and the bytes at hand is used. The
    // resize can therefore add zeros but never cut pixels.
    uint64_t packed = static_cast<uint64_t>(dib.header.bitCount) *
                      static_cast<uint64_t>(dib.Width()) * static_cast<uint64_t>(dib.Height()) / 8;
    uint64_t size = std::max<uint64_t>(packed, dib.header.sizeImage);
    std::vector<uint8_t> data = dib.bits;
    data.resize(std::max<uint64_t>(size, data.size()), 0);
    PutBytes(seq, kTagHeader, header.data(), static_cast<uint32_t>(header.size()));
    PutBytes(seq, kTagBits, data.data(), static_cast<uint32_t>(data.size()));
}

int32_t OtherBmp::Load(StorageSeq* seq) {
    // The old bitmap goes first, so every early return below leaves none behind.
    SetBitmap(nullptr);
    if (seq == nullptr) return -1;
    seq->GetString(m_name, kTagName);
    if (!IsPlainFileName(m_name.Str())) {
        m_name.Clear();
        return -1;
    }
    size_t headerSize = 0, dataSize = 0;
    const uint8_t* header = FindBytes(seq, kTagHeader, headerSize);
    const uint8_t* data = FindBytes(seq, kTagBits, dataSize);
    // Both parts are needed to build a bitmap. The record still counts as loaded, with its name
    // alone.
    if (header == nullptr || data == nullptr) return 1;

    // The header comes from a file: ReadDib checks every field against the
    // bytes there are before the rows are taken.
    pf::Dib dib;
    if (pf::ReadDib(header, headerSize, data, dataSize, dib) != pf::DibError::kNone) return 1;
    auto device = std::make_unique<pf::Bitmap>(pf::DibToBitmap(dib));
    if (device->IsNull()) return 1;
    auto* bitmap = new VBitMap(std::move(device));
    // Above 8 bits per pixel the raw header and pixels are kept beside the device bitmap, joined
    // in one block. release() gives up this function's ownership as the pointer passes to the
    // bitmap.
    if (ScreenBitsPerPixel() > 8) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[headerSize + dataSize]);
        std::memcpy(block.get(), header, headerSize);
        std::memcpy(block.get() + headerSize, data, dataSize);
        bitmap->SetBits(static_cast<uint32_t>(headerSize), static_cast<uint32_t>(dataSize),
                        block.release(), false);
    }
    m_bitmap.reset(bitmap);
    return 1;
}
