// The kept measures of fonts and texts, and a device context's measuring
// through them: every kept answer must be the one the font engine gives,
// whatever font, height or mapping the context moved to in between.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/FontMeasures_qt.h"
#include "platform/Gdi_qt.h"
#include "platform/Text_qt.h"

namespace {

pf::LogFont Record(const char* face, int32_t height, bool bold = false, bool italic = false) {
    pf::LogFont lf;
    lf.height = height;
    lf.weight = bold ? 700 : 400;
    lf.italic = italic ? 1 : 0;
    lf.SetFace(face);
    return lf;
}

// Kerned pairs, a unique caption, blanks, and characters past the first 256.
const char* const kTexts[] = {"W",      "Workflow #1234", " Anyone ",
                              "AVA To", "\x80uro fi ff",  "Conditions of satisfaction"};

TEST(FontMeasures, KeptWidthsAreTheEnginesAskedOnceOrOften) {
    for (const pf::LogFont& lf :
         {Record("Arial", -13), Record("Times New Roman", -20, true, true)}) {
        const pf::Font font(lf);
        const QFont qfont = pf::DeviceFont(*font.Impl(), lf.height);
        const QFontMetrics fm(qfont);
        const pf::MeasuredFont measured(qfont);
        EXPECT_EQ(measured.Measures().ascent, fm.ascent());
        EXPECT_EQ(measured.Measures().descent, fm.descent());
        EXPECT_EQ(measured.TextWidth(QString()), 0);
        for (int round = 0; round < 2; ++round) {
            for (const char* text : kTexts) {
                SCOPED_TRACE(text);
                const QString s = pf::ToQString(text);
                EXPECT_EQ(measured.TextWidth(s), fm.horizontalAdvance(s));
                EXPECT_EQ(pf::TextWidthIn(qfont, s), fm.horizontalAdvance(s));
                for (QChar c : s) EXPECT_EQ(measured.CharWidth(c), fm.horizontalAdvance(c));
            }
        }
        // A character past the first 256, kept by itself.
        const QChar omega(char16_t(0x03A9));
        EXPECT_EQ(measured.CharWidth(omega), fm.horizontalAdvance(omega));
        EXPECT_EQ(measured.CharWidth(omega), fm.horizontalAdvance(omega));
    }
}

// The kept fonts are let go past a bound; a measured font in use (a
// context's current one) must stay whole and keep answering right.
TEST(FontMeasures, AMeasuredFontOutlivesTheKeptFontsBeingLetGo) {
    const pf::Font font(Record("Arial", -13));
    const QFont qfont = pf::DeviceFont(*font.Impl(), -13);
    const QFontMetrics fm(qfont);
    const pf::MeasuredFont measured(qfont);
    EXPECT_EQ(measured.TextWidth("Before"), fm.horizontalAdvance("Before"));
    QFont other = qfont;
    // More fonts than are kept.
    for (int size = 1; size <= 520; ++size) {
        other.setPixelSize(size);
        pf::MeasuresOf(other);
    }
    EXPECT_EQ(measured.TextWidth("Before"), fm.horizontalAdvance("Before"));
    EXPECT_EQ(measured.TextWidth("After"), fm.horizontalAdvance("After"));
    EXPECT_EQ(measured.CharWidth('W'), fm.horizontalAdvance(QChar('W')));
    EXPECT_EQ(measured.Measures().ascent, fm.ascent());
}

// A font given by its cell height is made at the character size whose cell,
// as the engine measures the font at the cell's size, comes nearest to it.
// The size is kept once found: asked again, the kept size must be the one
// the engine gives. Character heights are not measured for a size.
TEST(FontMeasures, AFontForItsCellIsTheSizeTheEngineGivesFirstAndWhenKept) {
    const std::vector<pf::LogFont> cells = {
        Record("Arial", 18, true),
        Record("Arial", 13, true),
        Record("Arial", 11),
        Record("Times New Roman", 41, false, true),
        Record("Courier New", 7),
        Record("Arial", 1),
        Record("Arial", 23, true),
        Record("Times New Roman", 17),
        Record("Arial", 19, true),
        Record("Arial", 14),
        Record("Courier New", 9, true, true),
    };
    auto engines = [](const pf::LogFont& lf) {
        const pf::Font font(lf);
        QFont at = font.Impl()->base;
        at.setPixelSize(lf.height);
        const QFontMetrics fm(at);
        const int found = fm.ascent() + fm.descent();
        return found > 0 ? std::max(1, (lf.height * lf.height + found / 2) / found) : lf.height;
    };
    auto made = [](const pf::LogFont& lf) {
        const pf::Font font(lf);
        return pf::DeviceFont(*font.Impl(), lf.height).pixelSize();
    };
    for (const pf::LogFont& lf : cells) {
        SCOPED_TRACE(lf.Face() + " " + std::to_string(lf.height));
        EXPECT_EQ(made(lf), engines(lf));
        EXPECT_EQ(made(lf), engines(lf));
    }
    EXPECT_EQ(made(Record("Arial", -12)), 12);
}

// What a context answers of a text in its current state.
struct Answers {
    pf::Size extent;
    int height = 0;
    int maxCharWidth = 0;
    pf::Rect wrapped;
    int wrappedHeight = 0;
    bool operator==(const Answers&) const = default;
};

constexpr const char* kWrapped = "alpha beta gamma delta";

Answers Measure(pf::DC& dc, const char* text) {
    Answers a;
    a.extent = dc.GetTextExtent(text);
    pf::TextMetrics tm;
    EXPECT_TRUE(dc.GetTextMetrics(tm));
    a.height = tm.height;
    a.maxCharWidth = tm.maxCharWidth;
    a.wrapped = pf::Rect{0, 0, 70, 10};
    a.wrappedHeight = dc.DrawText(kWrapped, a.wrapped, pf::dt::kCalcRect | pf::dt::kWordBreak);
    return a;
}

// The same answers from a context that was never anything else: the font
// selected into a fresh one at the device height the mapping gives.
Answers Fresh(const pf::Font& font, const char* text) {
    auto dc = pf::DC::CreateImage(200, 100);
    dc->SelectFont(&font);
    return Measure(*dc, text);
}

TEST(FontMeasures, AContextMeasuresInTheFontAndMappingOfTheMoment) {
    const pf::Font small(Record("Arial", -13));
    const pf::Font big(Record("Times New Roman", -26, true));
    const pf::Font bigAtHalf(Record("Times New Roman", -13, true));
    auto dc = pf::DC::CreateImage(200, 100);
    const char* text = "Workflow #77";

    dc->SelectFont(&small);
    const Answers first = Measure(*dc, text);
    EXPECT_EQ(
        first.extent.cx,
        QFontMetrics(pf::DeviceFont(*small.Impl(), -13)).horizontalAdvance(pf::ToQString(text)));
    EXPECT_TRUE(first == Fresh(small, text));

    const int level = dc->SaveDC();
    dc->SelectFont(&big);
    EXPECT_TRUE(Measure(*dc, text) == Fresh(big, text));
    EXPECT_NE(Measure(*dc, text).extent.cx, first.extent.cx);

    // Zoomed out to a half: the font of 13 logical units is made at 7
    // pixels, its measures halved back into logical units.
    dc->SelectFont(&bigAtHalf);
    dc->SetMapMode(pf::mm::kIsotropic);
    dc->SetWindowExt(20, 20);
    dc->SetViewportExt(10, 10);
    const Answers zoomed = Measure(*dc, text);
    const pf::Font atSeven(Record("Times New Roman", -7, true));
    const Answers device = Fresh(atSeven, text);
    EXPECT_EQ(zoomed.extent.cx, device.extent.cx * 2);
    EXPECT_EQ(zoomed.height, device.height * 2);

    // Back to the state saved: the first font, unmapped.
    ASSERT_TRUE(dc->RestoreDC(level));
    EXPECT_TRUE(Measure(*dc, text) == first);

    // A font destroyed and another made in its place is measured as itself.
    auto passing = std::make_unique<pf::Font>(Record("Courier New", -15));
    dc->SelectFont(passing.get());
    const Answers courier = Measure(*dc, text);
    dc->SelectFont(&small);
    passing.reset();
    const pf::Font next(Record("Arial", -30, false, true));
    dc->SelectFont(&next);
    EXPECT_TRUE(Measure(*dc, text) == Fresh(next, text));
    EXPECT_NE(Measure(*dc, text).extent.cx, courier.extent.cx);
}

// Captions measured on a thread of their own while a map's shapes are made:
// whether a width was found there (before or after it was asked for) or
// measured where asked, the context must answer the engine's own width of
// that very text, and measure every other text as before.
TEST(FontMeasures, TextsMeasuredAsideAreAnsweredAsTheEngineMeasuresThem) {
    for (const pf::LogFont& lf :
         {Record("Arial", -17), Record("Times New Roman", -19, true, true), Record("Arial", 21)}) {
        SCOPED_TRACE(lf.Face() + " " + std::to_string(lf.height));
        const pf::Font font(lf);
        const QFontMetrics engine(pf::DeviceFont(*font.Impl(), lf.height));
        const auto engines = [&](const std::string& text) {
            return engine.horizontalAdvance(pf::ToQString(text));
        };
        auto dc = pf::DC::CreateImage(200, 100);
        dc->SelectFont(&font);
        const std::string before = " Measured before ";
        EXPECT_EQ(dc->GetTextExtent(before).cx, engines(before));
        EXPECT_EQ(dc->MeasureAhead({"", before}), nullptr);  // nothing left to measure

        // Captions met once each, kerned pairs, letters past ASCII, blanks,
        // a text given twice, and one the context measured before.
        const auto captions = [&](int from) {
            std::vector<std::string> texts;
            for (int i = from; i < from + 300; ++i)
                texts.push_back(" Workflow #" + std::to_string(i * 7919) + " ");
            texts.insert(texts.end(), {"AVA To", "\x80uro fi\xE9 ff", "W", "AVA To", "", "  ",
                                       before, " Wo" + std::to_string(from) + " A"});
            return texts;
        };
        // Found aside, every one, before it is asked for.
        const std::vector<std::string> found = captions(0);
        std::unique_ptr<pf::TextsMeasuredAhead> ahead = dc->MeasureAhead(found);
        ASSERT_NE(ahead, nullptr);
        ahead->Finish();
        for (const std::string& text : found)
            EXPECT_EQ(dc->GetTextExtent(text).cx, engines(text)) << text;
        ahead.reset();

        // Asked for while the thread is at work, through another context and
        // through the fit's measure, then again once it is done.
        const std::vector<std::string> racing = captions(1000);
        ahead = dc->MeasureAhead(racing);
        ASSERT_NE(ahead, nullptr);
        auto other = pf::DC::CreateImage(200, 100);
        other->SelectFont(&font);
        for (size_t i = racing.size(); i-- > 0;) {
            const std::string& text = racing[i];
            pf::Rect measured{0, 0, 0, 0};
            if (!text.empty())
                other->DrawText(text, measured,
                                pf::dt::kCalcRect | pf::dt::kSingleLine | pf::dt::kNoPrefix);
            EXPECT_EQ(measured.Width(), engines(text)) << text;
        }
        ahead->Finish();
        for (const std::string& text : racing)
            EXPECT_EQ(dc->GetTextExtent(text).cx, engines(text)) << text;

        // Dropped at once: the texts it did not reach are measured here.
        const std::vector<std::string> dropped = captions(2000);
        ahead = dc->MeasureAhead(dropped);
        ahead.reset();
        for (const std::string& text : dropped)
            EXPECT_EQ(dc->GetTextExtent(text).cx, engines(text)) << text;
        // Another font is measured as ever.
        const pf::Font courier(Record("Courier New", lf.height));
        dc->SelectFont(&courier);
        const QFontMetrics courierEngine(pf::DeviceFont(*courier.Impl(), lf.height));
        EXPECT_EQ(dc->GetTextExtent(found[0]).cx,
                  courierEngine.horizontalAdvance(pf::ToQString(found[0])));
    }
}

}  // namespace
