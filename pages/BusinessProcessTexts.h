#pragma once
// Fills the "%d" and "%s" places of a string-table text in order, without
// handing a text from the table to printf.
#include <initializer_list>
#include <string>

namespace bptexts {

inline std::string FormatNumbers(const std::string& format, std::initializer_list<int> numbers) {
    std::string out;
    auto next = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' &&
            next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

inline std::string FormatText(const std::string& format, const std::string& text) {
    const size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + text + format.substr(at + 2);
}

}  // namespace bptexts
