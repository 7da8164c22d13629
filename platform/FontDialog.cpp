/*
 * Answers a request for a font either from the innermost live script or from the toolkit's modal
 * dialog. A script links itself in through one shared pointer when built and restores the previous
 * one when destroyed, so scripts must end in the reverse order of their making. Both routes hold
 * the chosen size in tenths of a point and apply the same size limits, but the screen asks again
 * where a script reports a problem and cancels. With neither a script nor a screen the process
 * aborts.
 */
#include "platform/FontDialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/Text_qt.h"

namespace pf {
namespace {

FontDialogScript* g_current = nullptr;

bool Headless() {
    const QString name = QGuiApplication::platformName();
    // No application object counts as headless too, since no dialog can be made without one.
    return qApp == nullptr || name == "offscreen" || name == "minimal";
}

std::string Describe(const FontDialogRequest& r) {
    std::string text = "font dialog";
    if (r.hasInitial) text += " starting from \"" + r.initial.Face() + "\"";
    if (r.minPoints != 0 && r.maxPoints != 0) {
        text += " (" + std::to_string(r.minPoints) + ".." + std::to_string(r.maxPoints) + " pt)";
    }
    return text;
}

FontDialogResult ScreenFontDialog(const FontDialogRequest& r) {
    FontDialogResult result;
    QFont start;
    // A face this machine does not have (a map made elsewhere names
    // "Arial") is shown as the face the screen draws it with, so the dialog
    // opens on the font in use rather than on the toolkit's default; kept
    // unchanged, the choice keeps the name the font was given.
    QString given, shown;
    if (r.hasInitial) {
        given = ToQString(r.initial.Face());
        shown = given;
        // `given` keeps the requested name and `shown` the family the toolkit resolves it to; they
        // differ only when the face is not installed.
        if (!given.isEmpty() && !QFontDatabase::hasFamily(given))
            shown = QFontInfo(QFont(given)).family();
        start.setFamily(shown);
        start.setWeight(static_cast<QFont::Weight>(r.initial.weight > 0 ? r.initial.weight : 400));
        start.setItalic(r.initial.italic != 0);
        start.setUnderline(r.initial.underline != 0);
        start.setStrikeOut(r.initial.strikeOut != 0);
    }
    if (r.pointSize > 0) start.setPointSize(r.pointSize);
    QFontDialog dialog(start, QApplication::activeWindow());
    QFontDialog::FontDialogOptions options;
    if (r.trueTypeOnly) options |= QFontDialog::ScalableFonts;
    dialog.setOptions(options);
    for (;;) {
        // Cancelling returns the untouched result, whose `ok` is still false. The dialog object
        // outlives each round, so a refused size reopens it rather than building a new one.
        if (dialog.exec() != QDialog::Accepted) return result;
        const QFont chosen = dialog.selectedFont();
        // Rounded to the nearest tenth before the limits are tested: 12.04 points becomes 120 and
        // still passes a maximum of 12.
        const int tenths = static_cast<int>(chosen.pointSizeF() * 10.0 + 0.5);
        // The limits are kept as the common dialog keeps them: a size
        // outside them sends the designer back into the dialog.
        if (r.minPoints != 0 && r.maxPoints != 0 &&
            (tenths < r.minPoints * 10 || tenths > r.maxPoints * 10)) {
            continue;
        }
        result.ok = true;
        result.pointSizeTenths = tenths;
        // With "Arial" requested and "Liberation Sans" shown in its place, leaving the family
        // alone answers "Arial"; picking another family answers that one.
        const QString face = !shown.isEmpty() && chosen.family() == shown ? given : chosen.family();
        result.font.SetFace(FromQString(face));
        result.font.weight = chosen.weight();
        result.font.italic = chosen.italic() ? 1 : 0;
        result.font.underline = chosen.underline() ? 1 : 0;
        result.font.strikeOut = chosen.strikeOut() ? 1 : 0;
        // The toolkit's fonts carry no character set: the one started from
        // stays.
        result.font.charSet = r.hasInitial ? r.initial.charSet : 0;
        // Pixels at 96 to the inch, rounded, and negative because that marks a character height:
        // 105 tenths give (10080 + 360) / 720 = 14, so -14.
        result.font.height = -((tenths * 96 + 360) / 720);
        return result;
    }
}

}  // namespace

FontDialogResult ShowFontDialog(const FontDialogRequest& request) {
    // The script is asked first, so a test gets its queued answers even where a screen exists.
    if (FontDialogScript* script = FontDialogScript::Current()) return script->OnRequest(request);
    if (Headless()) {
        std::fprintf(stderr, "%s shown with no FontDialogScript on a platform without a screen\n",
                     Describe(request).c_str());
        std::abort();
    }
    return ScreenFontDialog(request);
}

FontDialogScript::FontDialogScript(FailureReporter reporter)
    : m_reporter(reporter), m_outer(g_current) {
    g_current = this;
}

FontDialogScript::~FontDialogScript() {
    // Leftover answers are reported before the problem list is tested, so without a reporter they
    // too abort the process.
    if (!m_answers.empty()) {
        Report(std::to_string(m_answers.size()) + " scripted font answer(s) left unused");
    }
    g_current = m_outer;
    if (m_reporter == nullptr && !m_problems.empty()) {
        std::fprintf(stderr, "font dialog script problems:\n%s", Problems().c_str());
        std::abort();
    }
}

FontDialogScript* FontDialogScript::Current() {
    return g_current;
}

FontDialogScript& FontDialogScript::Answer(const LogFont& font, int32_t pointSizeTenths) {
    FontDialogResult answer;
    answer.ok = true;
    // The record is queued whole: its height comes back as given, not worked out from the size.
    answer.font = font;
    answer.pointSizeTenths = pointSizeTenths;
    m_answers.push_back(answer);
    return *this;
}

FontDialogScript& FontDialogScript::Answer(const std::string& face, int32_t pointSizeTenths,
                                           int32_t weight, bool italic) {
    LogFont font;
    font.SetFace(face);
    font.weight = weight;
    font.italic = italic ? 1 : 0;
    return Answer(font, pointSizeTenths);
}

FontDialogScript& FontDialogScript::Cancel() {
    // A default result has `ok` false; it takes its turn in the queue like any other answer.
    m_answers.push_back(FontDialogResult{});
    return *this;
}

FontDialogResult FontDialogScript::OnRequest(const FontDialogRequest& request) {
    Record record;
    record.request = request;
    if (m_answers.empty()) {
        record.answered = false;
        Report("unexpected " + Describe(request) + " (no answer queued)");
    } else {
        record.result = m_answers.front();
        m_answers.pop_front();
        const int32_t tenths = record.result.pointSizeTenths;
        // A cancel carries size 0, so it must skip the limits or it would be reported as out of
        // range.
        if (record.result.ok && request.minPoints != 0 && request.maxPoints != 0 &&
            (tenths < request.minPoints * 10 || tenths > request.maxPoints * 10)) {
            // The screen dialog never closes with such a size.
            Report("scripted size " + std::to_string(tenths) + " tenths outside " +
                   Describe(request));
            record.result = FontDialogResult{};
        }
    }
    // Recorded after the limit check, so the record holds what the caller receives, a forced
    // cancel included.
    m_records.push_back(record);
    return record.result;
}

std::string FontDialogScript::Problems() const {
    std::string text;
    for (const std::string& p : m_problems) text += p + "\n";
    return text;
}

void FontDialogScript::Report(const std::string& problem) {
    // Kept even when a reporter is told, so Problems() lists everything.
    m_problems.push_back(problem);
    if (m_reporter != nullptr) m_reporter(problem);
}

}  // namespace pf
