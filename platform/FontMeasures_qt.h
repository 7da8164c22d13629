#pragma once
// The measures of fonts and of texts in them, kept once found. A map shows
// the same few texts (act and state names, workflow captions) thousands of
// times over, and asking the font engine costs far more than a look-up.
// Kept by the device font, so every answer is the one the engine gave for
// an equal font; the drawing code measures through here and nowhere else.
#include <QFont>
#include <QString>
#include <memory>

namespace pf {

struct FontMeasures {
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int maxWidth = 0;
    int averageCharWidth = 0;
    int lineWidth = 0;
};

struct KeptFont;

// One font's kept measures, found once (one look-up of the font) and then
// asked as often as needed without looking the font up again: a device
// context keeps the one of its current font. It stays usable when the kept
// fonts are let go to bound their number.
class MeasuredFont {
public:
    explicit MeasuredFont(const QFont& font);

    const QFont& Font() const;
    const FontMeasures& Measures() const;
    // The advance of the text, in device pixels.
    int TextWidth(const QString& text) const;
    // The advance of one character alone (no kerning with its neighbours).
    int CharWidth(QChar c) const;

private:
    std::shared_ptr<KeptFont> m_kept;
};

FontMeasures MeasuresOf(const QFont& font);
// The advance of the text in the font, in device pixels.
int TextWidthIn(const QFont& font, const QString& text);
// The font of the base at the pixel size that gives a cell of that many
// pixels (the character size the font's ascent and descent make the cell).
QFont FontForCell(const QFont& base, int cell);

}  // namespace pf
