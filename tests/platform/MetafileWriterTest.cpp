// The metafile writers: the placeable header and its checksum, the pieces
// a long file is written in, a recording turned into records the player
// reads back, the enhanced form's frame of records, and the metafile
// picture on the clipboard in the forms other programs take.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <filesystem>

#include "platform/Brush.h"
#include "platform/Clipboard.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Font.h"
#include "platform/MetafilePlayer.h"
#include "platform/MetafileWriter.h"
#include "platform/Pen.h"

namespace {

// A small picture: a filled rectangle with a frame, a line and a text.
std::unique_ptr<pf::DC> Recording() {
    // The shapes end at y = 80 and the text begins at y = 90, so a test can compare the rows above
    // the text pixel by pixel and leave the glyphs out.
    auto dc = pf::DC::CreateMetafile();
    pf::Pen pen(pf::ps::kSolid, 1, pf::Rgb(0, 0, 128));
    pf::Brush brush(pf::Rgb(200, 230, 255));
    dc->SelectPen(&pen);
    dc->SelectBrush(&brush);
    dc->Rectangle(10, 10, 110, 60);
    dc->MoveTo(10, 80);
    dc->LineTo(150, 80);
    pf::Brush red(pf::Rgb(255, 0, 0));
    dc->FillRect(pf::Rect{120, 10, 150, 40}, &red);
    pf::Rect text{10, 90, 150, 120};
    dc->SetBkMode(pf::kTransparent);
    dc->DrawText("Invoice", text, pf::dt::kCenter | pf::dt::kSingleLine);
    return dc;
}

}  // namespace

TEST(MetafileWriter, ThePlaceableHeaderHoldsTheAreaAndItsElevenWordsXorToZero) {
    const pf::PlaceableHeader h =
        pf::metawrite::MakePlaceableHeader(pf::Rect{-20, -10, 400, 300}, 96);
    const std::vector<uint8_t> bytes = h.ToBytes();
    // The 22 bytes are the key (4), a handle (2), left, top, right and bottom (2 each), the units
    // per inch (2), a reserved field (4) and the checksum (2). The edges are read as signed, since
    // an area may begin left of or above the origin.
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(pf::GetU32(bytes.data()), 0x9AC6CDD7u);
    EXPECT_EQ(pf::GetU16(bytes.data() + 4), 0);
    EXPECT_EQ(pf::GetI16(bytes.data() + 6), -20);
    EXPECT_EQ(pf::GetI16(bytes.data() + 8), -10);
    EXPECT_EQ(pf::GetI16(bytes.data() + 10), 400);
    EXPECT_EQ(pf::GetI16(bytes.data() + 12), 300);
    EXPECT_EQ(pf::GetU16(bytes.data() + 14), 96);
    EXPECT_EQ(pf::GetU32(bytes.data() + 16), 0u);
    // The checksum is the XOR of the ten words before it, so taking it in as the eleventh cancels
    // them out to 0.
    uint16_t x = 0;
    for (int i = 0; i < 11; ++i) x ^= pf::GetU16(bytes.data() + 2 * i);
    EXPECT_EQ(x, 0);
}

TEST(MetafileWriter, ALongFileIsWrittenInPiecesOfAtMost64000Bytes) {
    struct Row {
        size_t total;
        std::vector<size_t> pieces;
    };
    // The rows cover the edges of the split: 150,000 leaves a rest of 22,000, exactly 64,000 gives
    // one piece with no empty one after it, and one byte more gives a second piece of a single
    // byte.
    for (const Row& row : {Row{150000, {64000, 64000, 22000}}, Row{64000, {64000}},
                           Row{64001, {64000, 1}}, Row{10, {10}}})
        EXPECT_EQ(pf::metawrite::PieceSizes(row.total), row.pieces) << row.total;
}

TEST(MetafileWriter, AFileThatCannotBeCreatedAnswersFalse) {
    EXPECT_FALSE(pf::metawrite::WriteFileInPieces("/no/such/folder/picture.wmf", {1, 2, 3}));
    // The process number in the name keeps test runs at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("quarvin-writer-test-" + std::to_string(getpid()) + ".bin");
    // By the split above, 150,000 bytes go out in three pieces, so the file size below is right
    // only if the later pieces follow the first ones and do not replace them.
    std::vector<uint8_t> bytes(150000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(pf::metawrite::WriteFileInPieces(path.string(), bytes));
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
    std::filesystem::remove(path);
}

// Sends a recording the whole way, from records to bytes, back through the reader and onto an
// image, and compares that image with the same calls made on an image directly.
TEST(MetafileWriter, TheRecordsReadBackAndPlayAsTheDirectDrawingDoes) {
    auto recording = Recording();
    std::unique_ptr<pf::WindowsMetafile> metafile =
        pf::metawrite::ToWindowsMetafile(recording->Records());
    ASSERT_NE(metafile, nullptr);
    const std::vector<uint8_t> bits = metafile->Bits();
    pf::MetafileError error = pf::MetafileError::kNone;
    auto back = pf::WindowsMetafile::FromBits(bits.data(), bits.size(), &error);
    ASSERT_NE(back, nullptr) << pf::MetafileErrorText(error);
    // The pixels of the text are not compared, so the presence of a text record is checked here
    // instead.
    bool text = false;
    for (const pf::MetaFileRecord& r : back->Records())
        if (r.function == pf::metarec::kTextOut) text = true;
    EXPECT_TRUE(text);

    auto direct = pf::DC::CreateImage(160, 130);
    {
        pf::Pen pen(pf::ps::kSolid, 1, pf::Rgb(0, 0, 128));
        pf::Brush brush(pf::Rgb(200, 230, 255));
        direct->SelectPen(&pen);
        direct->SelectBrush(&brush);
        direct->Rectangle(10, 10, 110, 60);
        direct->MoveTo(10, 80);
        direct->LineTo(150, 80);
        pf::Brush red(pf::Rgb(255, 0, 0));
        direct->FillRect(pf::Rect{120, 10, 150, 40}, &red);
    }
    auto played = pf::DC::CreateImage(160, 130);
    ASSERT_TRUE(pf::PlayMetafile(*played, *back));
    // Outside the text the pictures are the same.
    int32_t differ = 0;
    // Row 84 is the last one compared, below the line at 80 and above the text at 90. Of these
    // 13,600 pixels at most 4 may differ.
    for (int32_t y = 0; y < 85; ++y)
        for (int32_t x = 0; x < 160; ++x)
            if (direct->GetPixel(x, y) != played->GetPixel(x, y)) ++differ;
    EXPECT_LE(differ, 4);
    EXPECT_EQ(played->GetPixel(130, 20), pf::Rgb(255, 0, 0));
}

TEST(MetafileWriter, TheEnhancedFormIsAHeaderRecordsAndAnEnd) {
    auto recording = Recording();
    auto metafile = pf::metawrite::ToWindowsMetafile(recording->Records());
    const std::vector<uint8_t> emf =
        pf::metawrite::EnhancedBytes(*metafile, pf::Rect{0, 0, 160, 130}, "Quarvin", "Metafile");
    // Asserted first, because the lines below read header fields up to byte 67.
    ASSERT_GT(emf.size(), 108u);
    EXPECT_EQ(pf::GetU32(emf.data()), pf::metawrite::emr::kHeader);
    EXPECT_EQ(pf::GetU32(emf.data() + 40), pf::metawrite::emr::kSignature);
    // The header repeats totals that are known only when everything is written: the length in
    // bytes at 48 and the number of records at 52, which the walk below counts again.
    EXPECT_EQ(pf::GetU32(emf.data() + 48), emf.size());
    // Walk the records: each size a multiple of four, the count as the
    // header says, the last one the end.
    size_t at = 0;
    uint32_t records = 0, last = 0;
    // A record begins with its type and its size, 4 bytes each, so at least 8 bytes must be left
    // to read them.
    while (at + 8 <= emf.size()) {
        const uint32_t size = pf::GetU32(emf.data() + at + 4);
        ASSERT_EQ(size % 4, 0u);
        // Without this lower bound a size of 0 would keep the walk at the same place for ever.
        ASSERT_GE(size, 8u);
        last = pf::GetU32(emf.data() + at);
        at += size;
        ++records;
    }
    // The sizes must add up to the exact length: a rest under 8 bytes, or a last size reaching
    // past the end, shows here.
    EXPECT_EQ(at, emf.size());
    EXPECT_EQ(records, pf::GetU32(emf.data() + 52));
    EXPECT_EQ(last, pf::metawrite::emr::kEof);
    // The description: the program's name and the picture's, in UTF-16.
    const uint32_t offset = pf::GetU32(emf.data() + 64);
    EXPECT_EQ(pf::GetU16(emf.data() + offset), 'Q');
}

TEST(MetafileWriter, TheClipboardPictureGoesOutAsMetafileEnhancedMetafileAndImage) {
    auto recording = Recording();
    auto metafile = pf::metawrite::ToWindowsMetafile(recording->Records());
    const std::vector<uint8_t> bits = metafile->Bits();
    // The picture is a fixed block followed by the metafile's bits. The block begins with three
    // 32-bit fields: the value 7, the width 160 x 25 = 4000 and the height 130 x 25 = 3250.
    std::string picture(pf::clipboard::kPictureRecordBytes, '\0');
    pf::PutU32(picture.data(), 7);
    pf::PutU32(picture.data() + 4, 160 * 25);
    pf::PutU32(picture.data() + 8, 130 * 25);
    picture.append(reinterpret_cast<const char*>(bits.data()), bits.size());
    // The data is set between Open and Close, after Empty has removed what was there; the checks
    // follow once the clipboard is closed.
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    ASSERT_TRUE(pf::clipboard::SetData(pf::clipboard::kMetafilePicture, picture));
    ASSERT_TRUE(pf::clipboard::Close());
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(pf::clipboard::kMetafilePicture));
    std::string back;
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, back));
    EXPECT_EQ(back, picture);
    // Qt's view of the clipboard shows what is offered beyond the one format set: an image and the
    // enhanced form have been added to it.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->hasFormat("image/emf"));
}

// The blue pen is replaced while a saved state still refers to it. If the writer deleted its
// object at that moment, the restore would bring back a pen that is gone. The lines at y = 10 and
// y = 15 select no pen of their own, so they turn blue only through the restores.
TEST(MetafileWriter, ObjectsSavedWithTheStateLiveUntilItIsRestored) {
    auto dc = pf::DC::CreateMetafile();
    pf::Pen blue(pf::ps::kSolid, 1, pf::Rgb(0, 0, 255));
    pf::Pen green(pf::ps::kSolid, 1, pf::Rgb(0, 160, 0));
    dc->SelectPen(&blue);
    const int saved = dc->SaveDC();
    dc->SelectPen(&green);
    dc->MoveTo(0, 5);
    dc->LineTo(20, 5);
    dc->RestoreDC(saved);
    dc->MoveTo(0, 10);
    dc->LineTo(20, 10);
    // A second round of save, select and restore shows that the tracking of saved objects still
    // holds after a first one.
    dc->SaveDC();
    dc->SelectPen(&green);
    dc->RestoreDC(-1);
    dc->RestoreDC(-1);  // nothing saved any more: left out
    dc->MoveTo(0, 15);
    dc->LineTo(20, 15);
    auto metafile = pf::metawrite::ToWindowsMetafile(dc->Records());
    const std::vector<uint8_t> bits = metafile->Bits();
    pf::MetafileError error = pf::MetafileError::kNone;
    auto back = pf::WindowsMetafile::FromBits(bits.data(), bits.size(), &error);
    ASSERT_NE(back, nullptr) << pf::MetafileErrorText(error);
    auto image = pf::DC::CreateImage(24, 20);
    ASSERT_TRUE(pf::PlayMetafile(*image, *back));
    EXPECT_EQ(image->GetPixel(10, 5), pf::Rgb(0, 160, 0));
    EXPECT_EQ(image->GetPixel(10, 10), pf::Rgb(0, 0, 255));
    EXPECT_EQ(image->GetPixel(10, 15), pf::Rgb(0, 0, 255));
}

// A restore is written counting back from the current state, whether the
// call named a save by its number or counted back itself; the enhanced
// form, which allows only that, gets the same negative count.
TEST(MetafileWriter, RestoresAreWrittenRelativeInBothForms) {
    struct Case {
        const char* name;
        std::vector<int> restores;  // after three saves (levels 1, 2, 3)
        std::vector<int16_t> written;
    };
    // With three saves, a save named by number n lies n - 4 back: 3 gives -1 and 1 gives -3. In
    // the fifth row, 2 is written as -2 and leaves one save, which the following -1 then uses. In
    // the last row, -4 counts back past the three saves and 4 names one that was never made, so
    // neither is written.
    const Case cases[] = {
        {"the last save by its number", {3}, {-1}},   {"the first save by its number", {1}, {-3}},
        {"counted back", {-1, -1}, {-1, -1}},         {"counted back two", {-2}, {-2}},
        {"a number then a count", {2, -1}, {-2, -1}}, {"past the saves: left out", {-4, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dc = pf::DC::CreateMetafile();
        for (int i = 0; i < 3; ++i) dc->SaveDC();
        for (int level : c.restores) dc->RestoreDC(level);
        auto metafile = pf::metawrite::ToWindowsMetafile(dc->Records());
        std::vector<int16_t> written;
        for (const pf::MetaFileRecord& r : metafile->Records())
            if (r.function == pf::metarec::kRestoreDC) written.push_back(r.Word(0));
        EXPECT_EQ(written, c.written);
        const std::vector<uint8_t> emf =
            pf::metawrite::EnhancedBytes(*metafile, pf::Rect{0, 0, 10, 10}, "Quarvin", "Metafile");
        std::vector<int16_t> enhanced;
        // Steps from record to record by the size at byte 4. The count follows at byte 8 as 32
        // bits; cut to 16 bits, 0xFFFFFFFF becomes -1, so both forms compare with the same list.
        for (size_t at = 0; at + 8 <= emf.size();) {
            if (pf::GetU32(emf.data() + at) == 34)  // EMR_RESTOREDC
                enhanced.push_back(static_cast<int16_t>(pf::GetU32(emf.data() + at + 8)));
            at += pf::GetU32(emf.data() + at + 4);
        }
        EXPECT_EQ(enhanced, c.written);
    }
}

// An open line goes out as a move and single lines, never as a shape a
// reader could close and fill; it plays as the line it was.
TEST(MetafileWriter, AnOpenLineIsWrittenAsAMoveAndLines) {
    // The four points are three sides of a box whose left side is open, which makes one move and
    // three lines.
    auto dc = pf::DC::CreateMetafile();
    const pf::Point points[] = {{2, 2}, {20, 2}, {20, 16}, {6, 16}};
    dc->Polyline(points, 4);
    const pf::Point lone[] = {{5, 5}};
    dc->Polyline(lone, 1);  // draws nothing
    auto metafile = pf::metawrite::ToWindowsMetafile(dc->Records());
    // The two shape records are collected along with moves and lines, so that one written by
    // mistake would show up in the list. The lone point must add nothing either, not even a move.
    std::vector<uint16_t> drawing;
    for (const pf::MetaFileRecord& r : metafile->Records())
        if (r.function == pf::metarec::kMoveTo || r.function == pf::metarec::kLineTo ||
            r.function == pf::metarec::kPolyline || r.function == pf::metarec::kPolygon)
            drawing.push_back(r.function);
    EXPECT_EQ(drawing, (std::vector<uint16_t>{pf::metarec::kMoveTo, pf::metarec::kLineTo,
                                              pf::metarec::kLineTo, pf::metarec::kLineTo}));
    const std::vector<uint8_t> bits = metafile->Bits();
    auto back = pf::WindowsMetafile::FromBits(bits.data(), bits.size());
    ASSERT_NE(back, nullptr);
    auto image = pf::DC::CreateImage(24, 20);
    ASSERT_TRUE(pf::PlayMetafile(*image, *back));
    // The first two points lie on the top and the right side; (12, 9) lies between the sides and
    // would be coloured if the line had been closed and filled.
    EXPECT_EQ(image->GetPixel(10, 2), pf::Rgb(0, 0, 0));
    EXPECT_EQ(image->GetPixel(20, 9), pf::Rgb(0, 0, 0));
    EXPECT_EQ(image->GetPixel(12, 9), pf::Rgb(255, 255, 255)) << "inside stays empty";
}
