#pragma once
// What the tests that print to the PDF printer read their files back with:
// the standard output of a tool, and the text of a PDF file as the
// pdftotext tool reads it (empty when the tool cannot read the file).
#include <cstdio>
#include <string>

namespace testpdf {

// The standard output of a shell command (what it wrote before it ended).
inline std::string RunTool(const std::string& command, bool* succeeded = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (succeeded != nullptr) *succeeded = false;
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (succeeded != nullptr) *succeeded = status == 0;
    return out;
}

// The tool's reading order: its default, the content stream's order
// ("-raw"), or the page's physical layout ("-layout").
enum class Reading { kDefault, kRaw, kLayout };

inline std::string PdfText(const std::string& pdf, Reading reading = Reading::kLayout) {
    const char* option = reading == Reading::kRaw      ? "-raw "
                         : reading == Reading::kLayout ? "-layout "
                                                       : "";
    bool succeeded = false;
    std::string out =
        RunTool(std::string("pdftotext ") + option + "'" + pdf + "' - 2>/dev/null", &succeeded);
    if (!succeeded) out.clear();
    return out;
}

}  // namespace testpdf
