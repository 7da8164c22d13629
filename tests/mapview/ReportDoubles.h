#pragma once
// Doubles of the process report's tests: a printed-text writer that keeps
// its output as lines of text instead of drawing it, and the other pages'
// sections that note what they were asked to write.
#include <algorithm>
#include <string>
#include <vector>

#include "MODEL/WfComponent.h"
#include "foundation/TTY.h"
#include "mapview/MapReport.h"

namespace reporttest {

// The writer's layout in characters of one width: a tab stop every 15
// characters (the width of "WWWWWWWWWWWWWW:"), an indentation level of 2
// ("WW"). A line is kept when it ends; trailing blanks are dropped, a rule
// is kept as "----". Continuation lines of a text with line feeds start at
// the text's column.
class RecordingWriter : public TTY {
public:
    int32_t Write(const char* text, bool newline) override {
        std::string rest = text != nullptr ? text : "";
        const size_t column = m_line.size();
        for (;;) {
            const size_t feed = rest.find('\n');
            std::string piece = rest.substr(0, feed);
            if (feed != std::string::npos && !piece.empty() && piece.back() == '\r')
                piece.pop_back();
            m_line += piece;
            if (feed == std::string::npos) break;
            End();
            m_line.assign(column, ' ');
            rest.erase(0, feed + 1);
        }
        if (newline) return NewLine();
        return 0;
    }
    int32_t NewLine() override {
        End();
        return 1;
    }
    int32_t NewPage(bool) override {
        ++pages;
        return 0;
    }
    void Tab() override { Stop(15); }
    void TabBy(int32_t n) override { Stop(4 * n); }
    void TabByPair(int32_t n) override { Stop(2 * n); }
    void Rule() override {
        m_line.clear();
        lines.push_back("----");
    }

    // The lines from the first that equals `from` up to (not including) the
    // next one that equals `to` (to the end when empty).
    std::vector<std::string> Between(const std::string& from, const std::string& to) const {
        auto first = std::find(lines.begin(), lines.end(), from);
        if (first == lines.end()) return {};
        auto last = to.empty() ? lines.end() : std::find(first + 1, lines.end(), to);
        return {first, last};
    }
    size_t Count(const std::string& line) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    std::vector<std::string> lines;
    int pages = 0;

private:
    void Stop(int32_t width) {
        if (width <= 0) return;
        const size_t w = static_cast<size_t>(width);
        const size_t k = std::max<size_t>(1, (m_line.size() + w - 1) / w);
        m_line.resize(k * w, ' ');
    }
    void End() {
        while (!m_line.empty() && m_line.back() == ' ') m_line.pop_back();
        lines.push_back(m_line);
        m_line.clear();
    }
    std::string m_line;
};

// The other pages' sections: each call writes one line that names it.
class SectionsDouble : public ReportSections {
public:
    void PrintDataSection(PagePrinter&, WfWorkflow* workflow, TTY& writer, int32_t all) override {
        Note(writer, "data", workflow, all);
    }
    void PrintScriptsSection(PagePrinter&, WfComponent* object, TTY& writer,
                             int32_t kind) override {
        Note(writer, "scripts", object, kind);
    }
    void PrintProtocolSection(PagePrinter&, WfWorkflow* workflow, TTY& writer,
                              int32_t all) override {
        Note(writer, "protocol", workflow, all);
    }
    void PrintFormsSection(PagePrinter&, WfWorkflow* workflow, TTY& writer, int32_t all) override {
        Note(writer, "forms", workflow, all);
    }
    std::vector<std::string> calls;

private:
    template <typename T>
    void Note(TTY& writer, const char* what, T* object, int32_t value) {
        std::string text = std::string("<") + what + " " +
                           (object != nullptr ? object->GetName().Str() : std::string("process")) +
                           " " + std::to_string(value) + ">";
        calls.push_back(text);
        writer.Write(text.c_str(), true);
    }
};

}  // namespace reporttest
