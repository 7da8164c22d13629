#pragma once
// The text of a PDF file as the pdftotext tool reads it, for the tests that
// print to the PDF printer. Empty when the tool cannot read the file.
#include <cstdio>
#include <string>

namespace testpdf {

// The tool's reading order: its default, the content stream's order
// ("-raw"), or the page's physical layout ("-layout").
enum class Reading { kDefault, kRaw, kLayout };

inline std::string PdfText(const std::string& pdf, Reading reading = Reading::kLayout) {
    const char* option = reading == Reading::kRaw      ? "-raw "
                         : reading == Reading::kLayout ? "-layout "
                                                       : "";
    const std::string command = std::string("pdftotext ") + option + "'" + pdf + "' - 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (::pclose(pipe) != 0) out.clear();
    return out;
}

}  // namespace testpdf
