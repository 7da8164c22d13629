#pragma once
// The measures of fonts and of texts in them, kept once found. A map shows
// the same few texts (act and state names, workflow captions) thousands of
// times over, and asking the font engine costs far more than a look-up.
// Kept by the device font, so every answer is the one the engine gave for
// an equal font; the drawing code measures through here and nowhere else.
#include <QFont>
#include <QHash>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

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
    friend class WidthsAhead;
    std::shared_ptr<KeptFont> m_kept;
};

// The widths of texts in a font, found on a thread of its own while the
// program's thread goes on: a map's open measures thousands of captions met
// once each (a workflow's name), each a shaping by the font engine. The
// measured font's TextWidth (on the thread that made this) takes a width
// found here once it is found, and measures the text itself before that:
// the same answer either way, since the thread measures in a font equal to
// the measured one and made apart from it (the two threads share no font,
// and the engine's answers are the same on every thread). Joins its thread
// when it goes, and from then on the measured font measures every text
// itself again.
class WidthsAhead {
public:
    // own: equal to measured's font, and no copy of a font another thread
    // holds. Null when there is nothing to measure or no thread to do it.
    static std::unique_ptr<WidthsAhead> Start(const MeasuredFont& measured, QFont own,
                                              std::vector<QString> texts);
    ~WidthsAhead();
    WidthsAhead(const WidthsAhead&) = delete;
    WidthsAhead& operator=(const WidthsAhead&) = delete;

    // The width of the text when it is one of those given and the thread
    // found it already.
    bool Found(const QString& text, int* width) const;
    // Waits until the thread has found every width (for tests).
    void Finish();

private:
    WidthsAhead() = default;

    // What the thread reads and writes: its font, its texts, and the widths
    // it found, each written before the count that shows it.
    struct Work {
        std::optional<QFont> font;  // the thread's alone once it started
        std::vector<QString> texts;
        std::unique_ptr<int[]> widths;
        std::atomic<size_t> done{0};
        std::atomic<bool> stop{false};
    };

    std::shared_ptr<KeptFont> m_kept;
    QHash<QString, size_t> m_index;  // the text's place in the work, this thread's
    std::unique_ptr<Work> m_work;
    std::thread m_thread;
};

FontMeasures MeasuresOf(const QFont& font);
// The advance of the text in the font, in device pixels.
int TextWidthIn(const QFont& font, const QString& text);
// The font of the base at the pixel size that gives a cell of that many
// pixels (the character size the font's ascent and descent make the cell).
QFont FontForCell(const QFont& base, int cell);

}  // namespace pf
