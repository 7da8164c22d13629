#include "app/common/TextParsing.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

int ParseIntField(const char* text) {
    if (text == nullptr) return -1;
    bool seenDigit = false;
    bool blankAfterDigit = false;
    long long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == ' ') {
            if (seenDigit) blankAfterDigit = true;
            continue;
        }
        if (c < '0' || c > '9') return -1;
        if (blankAfterDigit) return -1;  // a blank inside the number
        seenDigit = true;
        value = value * 10 + (c - '0');
        // A number the 32-bit result cannot hold is refused rather than
        // wrapped into some other number.
        if (value > 2147483647LL) return -1;
    }
    return static_cast<int>(value);
}

int ParseRealField(const char* text, double& value) {
    value = 0;
    if (text == nullptr) return 0;
    const size_t length = std::strlen(text);
    const char* end = text + length;
    const char* p = text;
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Where the conversion stopped; the start of the text when it read
    // nothing.
    const char* after = text;
    // Digits, a decimal point and an exponent; the conversion does not
    // depend on the process's locale.
    if (p < end && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) {
        double v = 0;
        const auto r = std::from_chars(p, end, v, std::chars_format::general);
        if (r.ec == std::errc() && std::isfinite(v)) {
            value = negative ? -v : v;
            after = r.ptr;
        }
    }
    const char* q = after;
    while (q < end && (*q == ' ' || *q == '\t')) ++q;
    if (q == end) return 0;
    value = 0;
    return static_cast<int>(q - text) + 1;
}

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
