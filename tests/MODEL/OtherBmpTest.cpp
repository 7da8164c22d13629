/*
 * Checks that a named icon becomes record items on a store and a bitmap again on a load. Process
 * doubles either supply the icon file, supply nothing, or draw a bitmap in memory. Where no file
 * is found, a store falls back on a bitmap that was read earlier from a record. The records stay
 * in memory as StorageSeq objects, so tests can cut or alter their items before loading them. A
 * load still answers 1 when the picture items are unusable, and only a refused name gives -1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/OtherBmp.h"
#include "TemplateDoubles.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VBitMap.h"
#include "platform/Dib.h"

namespace {

using testdoubles::TemplateProcessDouble;

const char kIcon[] = "OtherBmpIcon8.bmp";  // 5 x 3 pixels, 8 bits, 256 colours

// An absent tag and an item of another type both give an empty string, so a wrong record fails a
// size check and no null item is followed. The length is passed along, which keeps zero bytes
// inside the data.
std::string Bytes(StorageSeq& seq, int32_t tag) {
    SeqItem* item = seq.FindItem(tag);
    if (item == nullptr || item->GetType() != SeqItem::kBinary) return {};
    return std::string(item->GetString(), item->GetLength());
}

// Lets two records be compared whole by the bytes they write, not item by item.
std::string StoredForm(StorageSeq& seq) {
    std::string bytes;
    seq.WriteBytes(bytes);
    return bytes;
}

TEST(OtherBmpTest, EightBitFileStoredAgainFromItsRecordGivesTheSameItems) {
    TemplateProcessDouble here;
    here.iconFolder = QUARVIN_TEST_DATA;
    OtherBmp first(&here);
    first.SetName(VString(kIcon));
    StorageSeq written;
    first.Store(&written);
    EXPECT_EQ(written.GetId(), OtherBmp::kRecordId);
    ASSERT_EQ(written.GetCount(), 3);
    // A 40-byte header is followed by 256 colours of four bytes each, 1064 bytes in all.
    EXPECT_EQ(Bytes(written, OtherBmp::kTagHeader).size(), 40u + 256u * 4u);
    // Rows are padded to a multiple of four bytes: 5 pixels at 8 bits take 5 bytes, stored as 8,
    // for 3 rows.
    EXPECT_EQ(Bytes(written, OtherBmp::kTagBits).size(), 8u * 3u);

    // On a machine without the file the stored copy is what is written.
    TemplateProcessDouble elsewhere;
    // This process has no icon folder set, so the picture can come only from the record's items.
    OtherBmp read(&elsewhere);
    EXPECT_EQ(read.Load(&written), 1);
    ASSERT_NE(read.GetBitmap(), nullptr);
    int32_t width = 0, height = 0;
    read.GetBitmap()->GetSize(&width, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    // `again` is given only a name, so the picture it writes has to come from `read`, which must
    // stay alive until that store is done.
    elsewhere.storedRead.push_back(&read);

    OtherBmp again(&elsewhere);
    again.SetName(VString(kIcon));
    StorageSeq rewritten;
    again.Store(&rewritten);
    EXPECT_EQ(StoredForm(rewritten), StoredForm(written));
}

TEST(OtherBmpTest, NoFileAndNoStoredCopyWritesTheNameOnly) {
    TemplateProcessDouble process;
    OtherBmp bmp(&process);
    bmp.SetName(VString("gone.bmp"));
    StorageSeq seq;
    bmp.Store(&seq);
    ASSERT_EQ(seq.GetCount(), 1);
    VString name;
    EXPECT_EQ(seq.GetString(name, OtherBmp::kTagName), 1);
    EXPECT_EQ(name.Str(), "gone.bmp");

    OtherBmp back(&process);
    EXPECT_EQ(back.Load(&seq), 1);
    EXPECT_EQ(back.GetName().Str(), "gone.bmp");
    EXPECT_EQ(back.GetBitmap(), nullptr);
}

// A bitmap without a device-independent copy is written in the layout built
// from the device bitmap.
class DeviceOnlyProcess : public TemplateProcessDouble {
public:
    // Answers every name with a new bitmap and keeps no pointer to it.
    VBitMap* LoadIconBitmap(const VString&) override {
        auto* bitmap = new VBitMap(6, 2, false);
        // The one coloured pixel is off centre: in a 6 x 2 bitmap, a flipped row order would move
        // it to (1, 0) and the last check would fail.
        bitmap->GetBitmap()->SetPixel(1, 1, pf::Rgb(10, 20, 30));
        return bitmap;
    }
};

TEST(OtherBmpTest, LayoutBuiltFromTheDeviceBitmap) {
    DeviceOnlyProcess process;
    OtherBmp bmp(&process);
    bmp.SetName(VString("drawn.bmp"));
    StorageSeq seq;
    bmp.Store(&seq);
    std::string header = Bytes(seq, OtherBmp::kTagHeader);
    std::string bits = Bytes(seq, OtherBmp::kTagBits);
    ASSERT_EQ(header.size(), 40u);  // 32 bits per pixel: no colour table
    // Six pixels of four bytes make 24 bytes, already a multiple of four, so the two rows need no
    // padding.
    EXPECT_EQ(bits.size(), 6u * 4u * 2u);
    pf::Dib dib;
    // The platform's own reader has to accept the two items together, which shows that header and
    // pixel bytes agree.
    ASSERT_EQ(pf::ReadDib(reinterpret_cast<const uint8_t*>(header.data()), header.size(),
                          reinterpret_cast<const uint8_t*>(bits.data()), bits.size(), dib),
              pf::DibError::kNone);
    EXPECT_EQ(dib.Width(), 6);
    EXPECT_EQ(dib.Height(), 2);

    OtherBmp back(&process);
    back.Load(&seq);
    ASSERT_NE(back.GetBitmap(), nullptr);
    EXPECT_EQ(back.GetBitmap()->GetBitmap()->GetPixel(1, 1), pf::Rgb(10, 20, 30));
}

TEST(OtherBmpTest, DamagedOrIncompleteRecordsGiveNoBitmap) {
    TemplateProcessDouble process;
    process.iconFolder = QUARVIN_TEST_DATA;
    OtherBmp good(&process);
    good.SetName(VString(kIcon));
    StorageSeq written;
    good.Store(&written);
    std::string header = Bytes(written, OtherBmp::kTagHeader);
    std::string bits = Bytes(written, OtherBmp::kTagBits);

    // Without bits the tag is left out altogether, not stored with no bytes. The caller ends the
    // record with Free().
    auto record = [](const std::string& h, const std::string& b, bool withBits) {
        auto* seq = new StorageSeq();
        seq->PutString(VString("icon.bmp"), OtherBmp::kTagName);
        seq->AppendItem(new BinItem(SeqItem::kBinary, OtherBmp::kTagHeader,
                                    reinterpret_cast<const uint8_t*>(h.data()),
                                    static_cast<uint32_t>(h.size()), nullptr));
        if (withBits)
            seq->AppendItem(new BinItem(SeqItem::kBinary, OtherBmp::kTagBits,
                                        reinterpret_cast<const uint8_t*>(b.data()),
                                        static_cast<uint32_t>(b.size()), nullptr));
        return seq;
    };
    std::string taller = header;
    // Byte 8 is the low byte of the header's height. At 8 bytes a row, 100 rows would need 800
    // bytes, and 24 are stored.
    taller[8] = 100;  // height 100 rows: far more than the bytes stored
    std::string hugeColours = header;
    // The colour count starts at byte 32, low byte first, so 0x00 then 0x10 reads as 0x1000.
    hugeColours[32] = 0x00;
    hugeColours[33] = 0x10;  // 4096 colours for 8 bits
    // Cutting at 20 ends inside the 40-byte header. Cutting at 600 leaves 560 bytes of colours,
    // 140 of the 256. Ten pixel bytes end in the second row.
    struct Case {
        const char* what;
        std::string h, b;
        bool withBits;
    } cases[] = {
        {"no pixel bytes", header, bits, false},
        {"short header", header.substr(0, 20), bits, true},
        {"colour table cut", header.substr(0, 600), bits, true},
        {"rows beyond the bytes", taller, bits, true},
        {"too many colours", hugeColours, bits, true},
        {"pixel bytes cut", header, bits.substr(0, 10), true},
    };
    for (const Case& k : cases) {
        StorageSeq* seq = record(k.h, k.b, k.withBits);
        OtherBmp bmp(&process);
        bmp.SetBitmap(new VBitMap(2, 2, false));  // dropped by the load
        EXPECT_EQ(bmp.Load(seq), 1) << k.what;
        EXPECT_EQ(bmp.GetBitmap(), nullptr) << k.what;
        EXPECT_EQ(bmp.GetName().Str(), "icon.bmp") << k.what;
        seq->Free();
    }
}

// Parent steps, a rooted path, a subfolder and a drive prefix each make the load answer -1 and
// leave the name empty.
TEST(OtherBmpTest, NameThatWouldLeaveTheIconFolderIsRefused) {
    TemplateProcessDouble process;
    for (const char* name : {"..\\..\\etc\\passwd", "/etc/passwd", "a/b.bmp", "D:b.bmp"}) {
        StorageSeq seq;
        seq.PutString(VString(name), OtherBmp::kTagName);
        OtherBmp bmp(&process);
        EXPECT_EQ(bmp.Load(&seq), -1) << name;
        EXPECT_TRUE(bmp.GetName().IsEmpty()) << name;
    }
    EXPECT_TRUE(OtherBmp::IsPlainFileName("icon.bmp"));
    // Leading dots are allowed when more of a name follows. A lone dot means the folder itself.
    EXPECT_TRUE(OtherBmp::IsPlainFileName("..icon.bmp"));
    EXPECT_FALSE(OtherBmp::IsPlainFileName("."));
}

}  // namespace
