// The clipboard as other programs read it: which forms a metafile picture
// is offered in, in what order beside the other formats, and that the forms
// drawn from it when a reader first asks are the ones its bytes give, however
// the clipboard is added to afterwards.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/Brush.h"
#include "platform/Clipboard.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/MetafilePlayer.h"
#include "platform/MetafileWriter.h"
#include "platform/Pen.h"

namespace {

// A picture record of 160 x 130 units over a small drawing in colour.
std::string Picture(pf::ColorRef fill) {
    auto dc = pf::DC::CreateMetafile();
    pf::Pen pen(pf::ps::kSolid, 1, pf::Rgb(0, 0, 128));
    pf::Brush brush(fill);
    dc->SelectPen(&pen);
    dc->SelectBrush(&brush);
    dc->Rectangle(10, 10, 110, 60);
    dc->MoveTo(10, 80);
    dc->LineTo(150, 80);
    pf::Rect text{10, 90, 150, 120};
    dc->SetBkMode(pf::kTransparent);
    dc->DrawText("Invoice", text, pf::dt::kCenter | pf::dt::kSingleLine);
    auto metafile = pf::metawrite::ToWindowsMetafile(dc->Records());
    const std::vector<uint8_t> bits = metafile->Bits();
    std::string picture(pf::clipboard::kPictureRecordBytes, '\0');
    pf::PutU32(picture.data(), 7);
    pf::PutU32(picture.data() + 4, 160 * 25);
    pf::PutU32(picture.data() + 8, 130 * 25);
    picture.append(reinterpret_cast<const char*>(bits.data()), bits.size());
    return picture;
}

// The enhanced metafile and the image a picture's bytes give when drawn at
// once, as the clipboard always drew them.
struct Drawn {
    QByteArray emf;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<pf::ColorRef> pixels;  // row by row
};

Drawn DrawnAtOnce(const std::string& picture) {
    Drawn drawn;
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture.data());
    auto metafile =
        pf::WindowsMetafile::FromBits(bytes + pf::clipboard::kPictureRecordBytes,
                                      picture.size() - pf::clipboard::kPictureRecordBytes);
    if (!metafile) return drawn;
    auto enhanced = pf::EnhancedMetafile::FromWindowsMetafile(*metafile);
    if (!enhanced) return drawn;
    const pf::Size extent{static_cast<int32_t>(pf::GetU32(bytes + 4) / 25),
                          static_cast<int32_t>(pf::GetU32(bytes + 8) / 25)};
    const pf::Point origin = enhanced->FrameOrigin();
    const pf::Rect frame{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy};
    const std::vector<uint8_t> emf =
        pf::metawrite::EnhancedBytes(*metafile, frame, "Quarvin", "Metafile");
    drawn.emf =
        QByteArray(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size()));
    auto dc = pf::DC::CreateImage(extent.cx, extent.cy);
    if (!dc || !pf::PlayMetafile(*dc, *metafile)) return drawn;
    drawn.width = extent.cx;
    drawn.height = extent.cy;
    for (int32_t y = 0; y < extent.cy; ++y)
        for (int32_t x = 0; x < extent.cx; ++x) drawn.pixels.push_back(dc->GetPixel(x, y));
    return drawn;
}

std::vector<pf::ColorRef> PixelsOf(const QImage& image) {
    std::vector<pf::ColorRef> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            pixels.push_back(pf::Rgb(qRed(c), qGreen(c), qBlue(c)));
        }
    return pixels;
}

const QMimeData* Held() {
    return QGuiApplication::clipboard()->mimeData();
}

void Put(const std::vector<std::pair<unsigned, std::string>>& blocks, bool empty = true) {
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    if (empty) pf::clipboard::Empty();
    for (const auto& [format, bytes] : blocks) ASSERT_TRUE(pf::clipboard::SetData(format, bytes));
    ASSERT_TRUE(pf::clipboard::Close());
}

// What a reader gets of the picture's forms is what drawing at once gave.
void ExpectDrawnForms(const std::string& picture) {
    const QMimeData* data = Held();
    ASSERT_NE(data, nullptr);
    const Drawn expected = DrawnAtOnce(picture);
    ASSERT_FALSE(expected.emf.isEmpty());
    ASSERT_FALSE(expected.pixels.empty());
    EXPECT_EQ(data->data("image/x-wmf"), QByteArray(picture.data(), picture.size()));
    EXPECT_EQ(data->data("image/emf"), expected.emf);
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.width(), expected.width);
    EXPECT_EQ(image.height(), expected.height);
    EXPECT_TRUE(PixelsOf(image) == expected.pixels);
}

}  // namespace

TEST(Clipboard, APictureIsOfferedInItsFormsInTheirPlaceAmongTheOthers) {
    const unsigned block = pf::clipboard::RegisterFormat("ClipboardTestBlock");
    const std::string picture = Picture(pf::Rgb(200, 230, 255));
    // All at once: the formats in their numbers' order, the picture's drawn
    // forms right after its own bytes.
    Put({{block, "objects"},
         {pf::clipboard::kText, "Invoice\r\n"},
         {pf::clipboard::kMetafilePicture, picture}});
    EXPECT_EQ(Held()->formats(),
              (QStringList{"text/plain", "image/x-wmf", "image/emf", "application/x-qt-image",
                           "application/x-quarvin-ClipboardTestBlock"}));
    EXPECT_TRUE(Held()->hasImage());
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(block));
    ExpectDrawnForms(picture);

    // As a copy does it: the objects and the names, then the picture added
    // without emptying.
    Put({{block, "objects"}, {pf::clipboard::kText, "Invoice\r\n"}});
    Put({{pf::clipboard::kMetafilePicture, picture}}, false);
    EXPECT_EQ(Held()->formats(),
              (QStringList{"text/plain", "application/x-quarvin-ClipboardTestBlock", "image/x-wmf",
                           "image/emf", "application/x-qt-image"}));
    std::string back;
    ASSERT_TRUE(pf::clipboard::GetData(block, back));
    EXPECT_EQ(back, "objects");
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, back));
    EXPECT_EQ(back, picture);
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kText, back));
    EXPECT_EQ(back, "Invoice\r\n");
    ExpectDrawnForms(picture);
}

// A reader that asks only whether the map's own block is there (the Paste
// command's state, at every idle moment) gets its answer; the picture's
// forms are there all the same when asked for later, and a clipboard added
// to keeps the picture it held, or takes the new one.
TEST(Clipboard, AddingToAHeldPictureKeepsItOrReplacesItWhole) {
    const unsigned block = pf::clipboard::RegisterFormat("ClipboardTestBlock");
    const std::string first = Picture(pf::Rgb(200, 230, 255));
    const std::string second = Picture(pf::Rgb(255, 0, 0));
    ASSERT_NE(DrawnAtOnce(first).pixels, DrawnAtOnce(second).pixels);

    Put({{block, "objects"}, {pf::clipboard::kMetafilePicture, first}});
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(block));
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(pf::clipboard::kMetafilePicture));
    Put({{pf::clipboard::kText, "more"}}, false);
    EXPECT_EQ(Held()->formats(),
              (QStringList{"image/x-wmf", "image/emf", "application/x-qt-image",
                           "application/x-quarvin-ClipboardTestBlock", "text/plain"}));
    ExpectDrawnForms(first);

    // Drawn already, then replaced by another picture: the new one's forms.
    Put({{pf::clipboard::kMetafilePicture, second}}, false);
    EXPECT_EQ(Held()->formats(),
              (QStringList{"image/x-wmf", "image/emf", "application/x-qt-image",
                           "application/x-quarvin-ClipboardTestBlock", "text/plain"}));
    ExpectDrawnForms(second);

    // Emptied: nothing of the picture is left.
    Put({{pf::clipboard::kText, "only text"}});
    EXPECT_EQ(Held()->formats(), QStringList{"text/plain"});
    EXPECT_FALSE(Held()->hasImage());
    EXPECT_FALSE(pf::clipboard::IsFormatAvailable(pf::clipboard::kMetafilePicture));
}

// Bytes that are no metafile go on as they are, without the drawn forms.
TEST(Clipboard, APictureThatIsNoMetafileGoesOnAloneAsItsBytes) {
    const std::string good = Picture(pf::Rgb(200, 230, 255));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"only the picture record", good.substr(0, pf::clipboard::kPictureRecordBytes)},
        {"a record and noise", std::string(pf::clipboard::kPictureRecordBytes, '\0') + "noise"},
        {"cut short", good.substr(0, good.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put({{pf::clipboard::kMetafilePicture, c.bytes}});
        EXPECT_EQ(Held()->formats(), QStringList{"image/x-wmf"});
        EXPECT_FALSE(Held()->hasImage());
        EXPECT_FALSE(Held()->hasFormat("image/emf"));
        EXPECT_TRUE(Held()->data("image/emf").isEmpty());
        std::string back;
        ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, back));
        EXPECT_EQ(back, c.bytes);
    }
}

// A picture left to be made when asked is made once, at the first reader
// that wants its bytes or a form drawn from them; asking whether it is there,
// reading the other formats, or adding to the clipboard does not make it,
// and a clipboard emptied before anyone asked never makes it at all.
TEST(Clipboard, APictureLeftToBeMadeIsMadeOnceWhenFirstAskedFor) {
    const unsigned block = pf::clipboard::RegisterFormat("ClipboardTestBlock");
    const std::string picture = Picture(pf::Rgb(200, 230, 255));
    int made = 0;
    auto maker = [&] {
        ++made;
        return picture;
    };
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    ASSERT_TRUE(pf::clipboard::SetData(block, "objects"));
    ASSERT_TRUE(pf::clipboard::SetPictureWhenAsked(maker));
    ASSERT_TRUE(pf::clipboard::Close());
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(pf::clipboard::kMetafilePicture));
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(block));
    std::string back;
    ASSERT_TRUE(pf::clipboard::GetData(block, back));
    Put({{pf::clipboard::kText, "names"}}, false);
    EXPECT_EQ(made, 0);
    // In its place among the formats, as bytes set at once would be.
    EXPECT_EQ(Held()->formats(),
              (QStringList{"image/x-wmf", "image/emf", "application/x-qt-image",
                           "application/x-quarvin-ClipboardTestBlock", "text/plain"}));
    EXPECT_EQ(made, 1);
    ExpectDrawnForms(picture);
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, back));
    EXPECT_EQ(back, picture);
    EXPECT_EQ(made, 1);

    // Replaced before anyone asked: never made.
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    ASSERT_TRUE(pf::clipboard::SetPictureWhenAsked(maker));
    ASSERT_TRUE(pf::clipboard::Close());
    Put({{pf::clipboard::kText, "only text"}});
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(pf::clipboard::IsFormatAvailable(pf::clipboard::kMetafilePicture));

    // Bytes set after the maker in the same opening win, and the other way round.
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    ASSERT_TRUE(pf::clipboard::SetPictureWhenAsked(maker));
    ASSERT_TRUE(pf::clipboard::SetData(pf::clipboard::kMetafilePicture, "bytes"));
    ASSERT_TRUE(pf::clipboard::Close());
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, back));
    EXPECT_EQ(back, "bytes");
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    ASSERT_TRUE(pf::clipboard::SetData(pf::clipboard::kMetafilePicture, "bytes"));
    ASSERT_TRUE(pf::clipboard::SetPictureWhenAsked(maker));
    ASSERT_TRUE(pf::clipboard::Close());
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, back));
    EXPECT_EQ(back, picture);
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(pf::clipboard::SetPictureWhenAsked(maker));  // not open
}

// A private block is kept as it was given and handed out when asked: other
// programs (through the toolkit) and this one read it byte for byte, zero
// bytes and all, before and after the clipboard is added to without
// emptying, and a block set again replaces it in its place.
TEST(Clipboard, APrivateBlockReadsBackByteForByteWhereverItIsReadFrom) {
    const unsigned block = pf::clipboard::RegisterFormat("ClipboardTestBlock");
    const QString mime = "application/x-quarvin-ClipboardTestBlock";
    std::string large(3 << 20, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 >> 3);
    const std::string cases[] = {std::string(), std::string("a\0b\0", 4), large};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        auto expectBlock = [&](const std::string& expected) {
            EXPECT_TRUE(pf::clipboard::IsFormatAvailable(block));
            std::string back;
            ASSERT_TRUE(pf::clipboard::GetData(block, back));
            EXPECT_TRUE(back == expected);
            EXPECT_TRUE(Held()->data(mime) == QByteArray(expected.data(), expected.size()));
        };
        Put({{block, bytes}, {pf::clipboard::kText, "names"}});
        expectBlock(bytes);
        Put({{pf::clipboard::kMetafilePicture, Picture(pf::Rgb(255, 0, 0))}}, false);
        expectBlock(bytes);
        Put({{block, "again"}}, false);
        EXPECT_EQ(Held()->formats(), (QStringList{"text/plain", mime, "image/x-wmf", "image/emf",
                                                  "application/x-qt-image"}));
        expectBlock("again");
    }
}
