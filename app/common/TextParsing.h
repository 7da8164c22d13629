#pragma once
// Lenient parsing of what the designer types into numeric fields: blanks
// around a number are fine, anything else is not. Failure is the answer, so
// each dialog words its own message.
#include <string>

// The unsigned decimal number of the text: blanks may stand before and after
// it, nothing else (no sign, no tab, no blank inside). A text of blanks only,
// or an empty one, gives 0. An invalid text, a null text or a number beyond
// the 32-bit range gives -1 (never a typed number, since no sign is taken).
int ParseIntField(const char* text);
inline int ParseIntField(const std::string& text) {
    return ParseIntField(text.c_str());
}

// Reads the number at the start of the text (leading white space, a sign,
// digits, a decimal point, an exponent) into `value`; blanks and tabs may
// follow. Answers 0 when nothing else follows (value holds the number, 0
// for an empty text); else sets value to 0 and answers the 1-based position
// of the first character that does not belong.
int ParseRealField(const char* text, double& value);
inline int ParseRealField(const std::string& text, double& value) {
    return ParseRealField(text.c_str(), value);
}

// The text without the blanks at its start and end (tabs stay).
std::string TrimBlanks(const std::string& text);
