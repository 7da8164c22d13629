// The metafile reader and player: the phase pictures as the program carries
// them, damaged and truncated pictures refused whole, records played onto an
// image, and the pictures read by an outside reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DC.h"
#include "platform/File.h"
#include "platform/MetafilePlayer.h"
#include "platform/Resources.h"
#include "tests/support/Growth.h"

namespace {

using pf::MetafileError;
using pf::MetaFileRecord;
using pf::WindowsMetafile;
namespace build = pf::metabuild;

// An unknown name gives an empty vector, not a failure, so a test that needs the picture asserts
// that the bytes are not empty before reading them.
std::vector<uint8_t> PictureBytes(const char* name) {
    const pf::DataResource* res = pf::FindCustomResource("PICT", name);
    if (res == nullptr) return {};
    return std::vector<uint8_t>(res->bytes.begin(), res->bytes.end());
}

// Counts exact matches: each comparison adds 0 or 1, so a pixel blended towards the colour does
// not count.
int CountColor(const pf::DC& dc, int w, int h, pf::ColorRef c) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += dc.GetPixel(x, y) == c;
    return n;
}

// A small sound picture: a red pen, a blue brush and a rectangle.
WindowsMetafile SmallPicture() {
    // Created objects take the lowest free slot, so the pen gets slot 0 and the brush slot 1, and
    // the two selections name them by these numbers. The table size of 2 passed at the end is just
    // enough for both.
    std::vector<MetaFileRecord> r;
    r.push_back(build::CreatePen(pf::ps::kSolid, 0, pf::Rgb(255, 0, 0)));
    r.push_back(build::Words(pf::metarec::kSelectObject, {0}));
    r.push_back(build::CreateBrush(0, pf::Rgb(0, 0, 255), 0));
    r.push_back(build::Words(pf::metarec::kSelectObject, {1}));
    r.push_back(build::Words(pf::metarec::kRectangle, {8, 8, 2, 2}));  // bottom, right, top, left
    return WindowsMetafile(std::move(r), 2);
}

// Walks the records of the four pictures and counts what matters for their drawing: an origin, an
// extent with y upwards, two pens of which one is null, three brushes and a single polygon.
TEST(PhasePictures, EachIsAPlaceableMetafileOfOneBandAsTheLoopExpects) {
    for (const char* name : {"PHASE1", "PHASE2", "PHASE3", "PHASE4"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = PictureBytes(name);
        ASSERT_FALSE(bytes.empty());
        // The key is the first field of the placeable header, which stands before the metafile's
        // own header. FromFile takes bytes that begin with it, while FromBits, used further down,
        // starts at the metafile header.
        EXPECT_EQ(pf::GetU32(bytes.data()), pf::kPlaceableKey);
        MetafileError error;
        auto mf = WindowsMetafile::FromFile(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(mf) << pf::MetafileErrorText(error);
        const pf::PlaceableHeader& h = *mf->Placeable();
        EXPECT_EQ(h.unitsPerInch, 1000);
        // The tolerance is inclusive: widths from 800 to 860 and heights from 420 to 480 pass.
        EXPECT_NEAR(h.right - h.left, 830, 30);
        EXPECT_NEAR(h.bottom - h.top, 450, 30);
        EXPECT_EQ(h.checksum, h.ComputeChecksum());

        int pens = 0, nullPens = 0, brushes = 0, polygons = 0, points = 0;
        bool windowOrg = false, upwards = false;
        for (const MetaFileRecord& r : mf->Records()) {
            switch (r.function) {
                case pf::metarec::kSetWindowOrg:
                    windowOrg = true;
                    break;
                case pf::metarec::kSetWindowExt:
                    // A negative height makes logical y grow upwards, against the direction of the
                    // pixel rows.
                    upwards = r.Word(0) < 0;  // y comes first
                    break;
                case pf::metarec::kCreatePenIndirect:
                    ++pens;
                    // The pen style is compared by its low byte, so flags in the high byte do not
                    // hide a null pen.
                    nullPens += (r.UWord(0) & 0xFF) == pf::ps::kNull;
                    break;
                case pf::metarec::kCreateBrushIndirect:
                    ++brushes;
                    break;
                case pf::metarec::kPolygon:
                    ++polygons;
                    // A polygon's first parameter word is its number of points; the coordinates
                    // follow it.
                    points = r.Word(0);
                    break;
                default:
                    break;
            }
        }
        EXPECT_TRUE(windowOrg);
        EXPECT_TRUE(upwards);
        EXPECT_EQ(pens, 2);
        EXPECT_EQ(nullPens, 1);
        EXPECT_EQ(brushes, 3);
        EXPECT_EQ(polygons, 1);
        EXPECT_GE(points, 123);
        EXPECT_LE(points, 125);
        // Written back, the same bytes.
        EXPECT_EQ(mf->FileBytes(), bytes);
    }
}

// Tries each length from 0 to one byte short of the whole, so a cut inside a header, between two
// records or inside the end record is refused alike. The full length at the end shows that the
// refusals come from the cut and not from the picture.
TEST(MetafileReading, EveryTruncationOfAPictureIsRefused) {
    std::vector<uint8_t> bytes = PictureBytes("PHASE2");
    ASSERT_FALSE(bytes.empty());
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(WindowsMetafile::FromFile(bytes.data(), n)) << n << " bytes";
    EXPECT_TRUE(WindowsMetafile::FromFile(bytes.data(), bytes.size()));
}

// The bits of the small picture with one change made by the row.
struct Damage {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to plain function pointers.
    void (*apply)(std::vector<uint8_t>& bits);
    MetafileError expected;
};

// Offsets in the small picture's bits: header 18 bytes, then the pen record
// (8 words), its selection (4 words), the brush (7 words), its selection,
// the rectangle (7 words), the end.
constexpr size_t kPen = 18, kSelectPen = kPen + 16, kBrush = kSelectPen + 8,
                 kSelectBrush = kBrush + 14, kRect = kSelectBrush + 8, kEnd = kRect + 14;

// A record holds its size in words at byte 0, its function at byte 4 and its parameters from byte
// 6. In the header, byte 6 holds the file size in words and byte 10 the number of object slots.
// The offsets come to 18, 34, 42, 56, 64 and 78. Selecting slot 1 where the pen is selected fails
// although the table has that slot, because the brush that fills it is created later.
const Damage kDamages[] = {
    {"short header", [](std::vector<uint8_t>& b) { b.resize(10); }, MetafileError::kShortHeader},
    {"wrong type", [](std::vector<uint8_t>& b) { pf::PutU16(b.data(), 7); },
     MetafileError::kBadHeader},
    {"wrong header size", [](std::vector<uint8_t>& b) { pf::PutU16(b.data() + 2, 12); },
     MetafileError::kBadHeader},
    {"file size beyond the bytes",
     [](std::vector<uint8_t>& b) { pf::PutU32(b.data() + 6, pf::GetU32(b.data() + 6) + 1); },
     MetafileError::kTruncated},
    {"record size zero", [](std::vector<uint8_t>& b) { pf::PutU32(b.data() + kRect, 0); },
     MetafileError::kBadRecordSize},
    {"record size past the end",
     [](std::vector<uint8_t>& b) { pf::PutU32(b.data() + kRect, 0x7FFFFFFF); },
     MetafileError::kTruncated},
    {"rectangle without its corners",
     [](std::vector<uint8_t>& b) {
         // The rectangle's 14 bytes are split in two: a rectangle of 4 words (8 bytes) and a
         // record of 3 words (6 bytes) without parameters. The records still join up to the end
         // record, so the reader meets the missing corners and not a broken chain of sizes.
         pf::PutU32(b.data() + kRect, 4);  // one parameter word
         pf::PutU32(b.data() + kRect + 8, 3);
         pf::PutU16(b.data() + kRect + 12, pf::metarec::kSaveDC);
     },
     MetafileError::kBadParameters},
    {"selection beyond the object table",
     [](std::vector<uint8_t>& b) { pf::PutU16(b.data() + kSelectBrush + 6, 9); },
     MetafileError::kBadObjectIndex},
    {"selection of an empty slot",
     [](std::vector<uint8_t>& b) { pf::PutU16(b.data() + kSelectPen + 6, 1); },
     MetafileError::kBadObjectIndex},
    {"more objects than the table holds",
     [](std::vector<uint8_t>& b) { pf::PutU16(b.data() + 10, 1); }, MetafileError::kBadObjectIndex},
    {"no end record",
     [](std::vector<uint8_t>& b) { pf::PutU16(b.data() + kEnd + 4, pf::metarec::kSaveDC); },
     MetafileError::kNoEnd},
};

TEST(MetafileReading, ADamagedPictureIsRefusedWithItsReason) {
    const std::vector<uint8_t> sound = SmallPicture().Bits();
    ASSERT_TRUE(WindowsMetafile::FromBits(sound.data(), sound.size()));
    // Ties the offsets above to the real layout: the end record at 78 takes 3 words, which makes
    // 84 bytes. If the small picture changes, this fails before the damages are written to the
    // wrong places.
    ASSERT_EQ(sound.size(), kEnd + 6);
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        // A fresh copy for each row keeps one damage from adding to the next.
        std::vector<uint8_t> bits = sound;
        d.apply(bits);
        MetafileError error = MetafileError::kNone;
        EXPECT_FALSE(WindowsMetafile::FromBits(bits.data(), bits.size(), &error));
        EXPECT_EQ(error, d.expected) << pf::MetafileErrorText(error);
    }
}

TEST(MetafileReading, APolygonCountingMorePointsThanItsRecordHoldsIsRefused) {
    MetaFileRecord poly = build::Polygon({{0, 0}, {5, 0}, {5, 5}});
    // Overwrites the count of 3 with 4000 and leaves the record's size alone. At 4 bytes a point,
    // 4000 points would need 16,000 bytes where the record has 12, so a reader that trusted the
    // count would run past its end.
    pf::PutU16(poly.params.data(), 4000);
    WindowsMetafile mf({poly}, 0);
    std::vector<uint8_t> bits = mf.Bits();
    MetafileError error;
    EXPECT_FALSE(WindowsMetafile::FromBits(bits.data(), bits.size(), &error));
    EXPECT_EQ(error, MetafileError::kBadParameters);
}

// The right and bottom edges are exclusive: corners 2 and 8 cover pixels 2 to 7. So (7,7) is still
// outline, while (8,8) and (1,1) keep the white of a new image.
TEST(MetafilePlaying, RecordsDrawWithThePicturesOwnPenAndBrush) {
    auto dc = pf::DC::CreateImage(10, 10);
    EXPECT_TRUE(pf::PlayMetafile(*dc, SmallPicture()));
    EXPECT_EQ(dc->GetPixel(2, 2), pf::Rgb(255, 0, 0));  // outline
    EXPECT_EQ(dc->GetPixel(7, 7), pf::Rgb(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(4, 4), pf::Rgb(0, 0, 255));  // fill
    EXPECT_EQ(dc->GetPixel(8, 8), pf::Rgb(255, 255, 255));
    EXPECT_EQ(dc->GetPixel(1, 1), pf::Rgb(255, 255, 255));
}

TEST(MetafilePlaying, TheEnhancedFormFillsTheRectangleWithThePicturesFrame) {
    // A frame of 100 by 100 units, y upwards, with a square in its lower
    // left quarter.
    std::vector<MetaFileRecord> r;
    // Both records take y before x: the origin is (0, 100) and the extent 100 wide and -100 high,
    // which puts y = 100 at the top edge and y = 0 at the bottom.
    r.push_back(build::Words(pf::metarec::kSetWindowOrg, {100, 0}));
    r.push_back(build::Words(pf::metarec::kSetWindowExt, {-100, 100}));
    // A null pen leaves the fill alone to colour pixels, which keeps the count of green pixels
    // below exact.
    r.push_back(build::CreatePen(pf::ps::kNull, 1, 0));
    r.push_back(build::Words(pf::metarec::kSelectObject, {0}));
    r.push_back(build::CreateBrush(0, pf::Rgb(0, 128, 0), 0));
    r.push_back(build::Words(pf::metarec::kSelectObject, {1}));
    r.push_back(build::Polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}}));
    WindowsMetafile mf(std::move(r), 2);
    auto emf = pf::EnhancedMetafile::FromWindowsMetafile(mf);
    EXPECT_EQ(emf->FrameOrigin(), (pf::Point{0, 100}));
    EXPECT_EQ(emf->FrameExtent(), (pf::Size{100, -100}));

    auto dc = pf::DC::CreateImage(60, 60);
    dc->SetMapMode(pf::mm::kText);
    // The 100 units of the frame are spread over 40 pixels, 0.4 pixel a unit. The square of 50
    // units becomes 20 by 20 pixels, columns 10 to 29 and rows 30 to 49, hence the 400 green
    // pixels.
    EXPECT_TRUE(pf::PlayEnhMetafile(*dc, *emf, pf::Rect{10, 10, 50, 50}));
    pf::ColorRef green = pf::Rgb(0, 128, 0);
    EXPECT_EQ(dc->GetPixel(15, 45), green);  // lower left of the rectangle
    EXPECT_EQ(dc->GetPixel(45, 15), pf::Rgb(255, 255, 255));
    EXPECT_EQ(dc->GetPixel(5, 45), pf::Rgb(255, 255, 255));  // outside it
    EXPECT_EQ(CountColor(*dc, 60, 60, green), 400);
    // The context's own mapping is back.
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kText);
    // Playing into a rectangle needs a mapping of its own, so the origin too has to be put back
    // for whatever is drawn next.
    EXPECT_EQ(dc->GetWindowOrg(), (pf::Point{0, 0}));
}

TEST(MetafilePlaying, AHookReplacesRecordsAndCanStopThePlaying) {
    auto dc = pf::DC::CreateImage(10, 10);
    int seen = 0;
    pf::MetaRecordHook hook = [&](pf::MetafilePlayer& player, const MetaFileRecord& r) {
        ++seen;
        // The yellow brush must go into the object table in place of the blue one, because the
        // next record selects slot 1. A negative slot number would mean that the table is full,
        // and the hook then answers false.
        if (r.function == pf::metarec::kCreateBrushIndirect)
            return player.AddBrush(pf::Brush(pf::Rgb(255, 255, 0))) >= 0;
        return player.Play(r);
    };
    EXPECT_TRUE(pf::PlayMetafile(*dc, SmallPicture(), hook));
    // One call for each of the five records SmallPicture puts together, the replaced one included.
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(dc->GetPixel(4, 4), pf::Rgb(255, 255, 0));

    auto other = pf::DC::CreateImage(10, 10);
    // False from the hook at the first record ends the playing, and PlayMetafile passes the
    // failure on; all 100 pixels stay white.
    pf::MetaRecordHook stop = [](pf::MetafilePlayer&, const MetaFileRecord&) { return false; };
    EXPECT_FALSE(pf::PlayMetafile(*other, SmallPicture(), stop));
    EXPECT_EQ(CountColor(*other, 10, 10, pf::Rgb(255, 255, 255)), 100);
}

// Read by a reader no one here wrote: libwmf's wmf2svg (Debian's
// libwmf-bin) sees one polygon of the picture's points in each file.
TEST(PhasePictures, AnOutsideReaderSeesTheBand) {
    if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2svg is not installed (scripts/setup installs libwmf-bin)";
    for (const char* name : {"PHASE1", "PHASE2", "PHASE3", "PHASE4"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = PictureBytes(name);
        std::string wmf = std::string("outside-") + name + ".wmf";
        std::string svg = std::string("outside-") + name + ".svg";
        {
            // The inner scope closes the stream, so the whole file is on disk before the converter
            // opens it.
            std::ofstream out(wmf, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        std::string command = "wmf2svg -o " + svg + " " + wmf + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(svg);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        size_t at = s.find("<polygon points=\"");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(s.find("<polygon", at + 1), std::string::npos);
        // The text searched for is 17 characters long, its opening quote included, so the point
        // list runs from at + 17 to the next quote.
        size_t end = s.find('"', at + 17);
        std::string points = s.substr(at + 17, end - at - 17);
        // A point is expected as x,y with one comma, so the commas count the points; the range is
        // the one the records gave in the test above.
        int commas = 0;
        for (char c : points) commas += c == ',';
        EXPECT_GE(commas, 123);
        EXPECT_LE(commas, 125);
        std::remove(wmf.c_str());
        std::remove(svg.c_str());
    }
}

}  // namespace

// The slot a creation takes is always the lowest free one, whatever was
// created and deleted before: a run of random creations and deletions
// against a search of the table from the start.
TEST(MetafileSlots, ACreationTakesTheLowestFreeSlot) {
    // A fixed seed repeats the same run, so a failing size and step can be reproduced.
    std::mt19937 random(7);
    for (size_t size : {size_t{0}, size_t{1}, size_t{5}, size_t{64}}) {
        pf::ObjectSlots slots(size);
        std::vector<bool> used(size, false);
        for (int step = 0; step < 2000; ++step) {
            // About a third of the steps try a deletion, so the table tends to fill up and
            // creations in a full table are tried too. The test of size comes first because the
            // remainder by 0 below is undefined; with no slots, each step is a creation that must
            // answer -1.
            if (size > 0 && random() % 3 == 0) {
                const size_t slot = random() % size;
                // Freeing a slot that is already free is outside what is tested, so the step is
                // dropped.
                if (!used[slot]) continue;
                used[slot] = false;
                slots.Free(slot);
                continue;
            }
            // The plain search of the model gives the expected slot, or -1 when all are taken.
            const auto lowest = std::find(used.begin(), used.end(), false);
            const int expected = lowest == used.end() ? -1 : static_cast<int>(lowest - used.begin());
            ASSERT_EQ(slots.Take(), expected) << "size " << size << ", step " << step;
            if (expected >= 0) used[static_cast<size_t>(expected)] = true;
        }
    }
}

// The same through records: after deletions the next pens go to the lowest
// freed slots, and a selection finds them there.
TEST(MetafileSlots, PlayedCreationsFillTheLowestFreedSlots) {
    // Four black pens fill slots 0 to 3. Slot 2 is deleted before slot 0, yet the red pen goes to
    // 0 and the blue brush to 2, since the lowest free slot counts and not the order of the
    // deletions.
    std::vector<MetaFileRecord> r;
    for (int i = 0; i < 4; ++i) r.push_back(build::CreatePen(pf::ps::kSolid, 0, pf::Rgb(0, 0, 0)));
    r.push_back(build::Words(pf::metarec::kDeleteObject, {2}));
    r.push_back(build::Words(pf::metarec::kDeleteObject, {0}));
    r.push_back(build::CreatePen(pf::ps::kSolid, 0, pf::Rgb(255, 0, 0)));  // slot 0
    r.push_back(build::CreateBrush(0, pf::Rgb(0, 0, 255), 0));            // slot 2
    r.push_back(build::Words(pf::metarec::kSelectObject, {0}));
    r.push_back(build::Words(pf::metarec::kSelectObject, {2}));
    r.push_back(build::Words(pf::metarec::kRectangle, {8, 8, 2, 2}));
    const WindowsMetafile built(std::move(r), 4);
    // The trip through bytes has the reader check the slots as well as the player: had either slot
    // stayed empty, its selection would be refused here.
    const std::vector<uint8_t> bits = built.Bits();
    auto read = WindowsMetafile::FromBits(bits.data(), bits.size());
    ASSERT_NE(read, nullptr);
    auto dc = pf::DC::CreateImage(10, 10);
    EXPECT_TRUE(pf::PlayMetafile(*dc, *read));
    EXPECT_EQ(dc->GetPixel(2, 2), pf::Rgb(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(4, 4), pf::Rgb(0, 0, 255));
    // A fifth object has no free slot: the picture is refused.
    std::vector<MetaFileRecord> full;
    // Three pens for a table of two slots: the third finds none, and the reader reports it before
    // anything is played.
    for (int i = 0; i < 3; ++i) full.push_back(build::CreatePen(pf::ps::kSolid, 0, 0));
    const std::vector<uint8_t> over = WindowsMetafile(std::move(full), 2).Bits();
    MetafileError error{};
    EXPECT_EQ(WindowsMetafile::FromBits(over.data(), over.size(), &error), nullptr);
    EXPECT_EQ(error, MetafileError::kBadObjectIndex);
}

// Reading and playing a picture of N creations takes time in proportion to
// N: no creation searches the table from its start.
TEST(MetafileSlots, ManyObjectsReadAndPlayInTimeInProportionToThem) {
    // Keeps the built bits for each n, so that building them stays outside the timed part and is
    // done once for a size.
    std::map<int, std::vector<uint8_t>> pictures;
    auto timed = [&](int n) {
        auto& bits = pictures[n];
        if (bits.empty()) {
            std::vector<MetaFileRecord> r;
            r.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) r.push_back(build::CreatePen(pf::ps::kSolid, 0, 0));
            // The slot count is a 16-bit field; the largest n used, 65534, still fits.
            bits = WindowsMetafile(std::move(r), static_cast<uint16_t>(n)).Bits();
        }
        auto dc = pf::DC::CreateImage(4, 4);
        // A few rounds, so that even the largest table (16 bits of slots)
        // takes long enough to time.
        return growth::Seconds([&] {
            for (int round = 0; round < 4; ++round) {
                auto read = WindowsMetafile::FromBits(bits.data(), bits.size());
                ASSERT_NE(read, nullptr);
                EXPECT_TRUE(pf::PlayMetafile(*dc, *read));
            }
        });
    };
    // No pen is deleted, so the table fills from the bottom. A search from the start would pass
    // all earlier pens each time, about 65534 x 65534 / 2, or two thousand million slots, for the
    // largest picture.
    EXPECT_LT(growth::DoublingRatio(timed, 1024, 65534), growth::kLinear);
}
