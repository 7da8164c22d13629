#pragma once
// The measures of fonts and of texts in them, kept once found. A map shows
// the same few texts (act and state names, workflow captions) thousands of
// times over, and asking the font engine costs far more than a look-up.
// Kept by the device font, so every answer is the one the engine gave for
// an equal font; the drawing code measures through here and nowhere else.
#include <QFont>
#include <QString>

namespace pf {

struct FontMeasures {
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int maxWidth = 0;
    int averageCharWidth = 0;
    int lineWidth = 0;
};

FontMeasures MeasuresOf(const QFont& font);
// The advance of the text in the font, in device pixels.
int TextWidthIn(const QFont& font, const QString& text);
// The font of the base at the pixel size that gives a cell of that many
// pixels (the character size the font's ascent and descent make the cell).
QFont FontForCell(const QFont& base, int cell);

}  // namespace pf
