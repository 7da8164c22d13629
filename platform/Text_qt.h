#pragma once
// Conversions between the model's Windows-1252 bytes and Qt's strings, for
// the platform files that hand texts to Qt. Not for use outside platform/.
#include <QString>
#include <string>
#include <string_view>

namespace pf {

// Windows-1252 bytes to a Qt string.
QString ToQString(std::string_view cp1252);

// A Qt string to Windows-1252 bytes; characters the code page lacks become '?'.
std::string FromQString(const QString& text);

// A path as the model keeps it (Windows-1252 bytes) to the file system's form
// (UTF-8 bytes), and back.
std::string ToNativePath(std::string_view cp1252Path);
std::string FromNativePath(std::string_view nativePath);

}  // namespace pf
