#pragma once
// Conversions between the model's Windows-1252 bytes and Qt's strings, for
// the platform files that hand texts to Qt. Not for use outside platform/.
#include <QString>
#include <string>
#include <string_view>

namespace pf {

// Windows-1252 bytes to a Qt string; a name escape (Text.h) shows as the
// character it stands for.
QString ToQString(std::string_view cp1252);
// The bytes one character each, escapes shown as they are: for edit fields,
// whose text the user changes and the program reads back byte for byte.
QString ToQStringRaw(std::string_view cp1252);

// A Qt string to Windows-1252 bytes. A character the code page lacks becomes
// its name escape, so a text the program showed reads back as it was set;
// texts the user types never hold one (the edit fields keep them out).
std::string FromQString(const QString& text);

// A path as the model keeps it (Windows-1252 bytes with name escapes) to the
// file system's form (UTF-8 bytes, or the raw bytes an escape names), and
// back. FromNativePath(ToNativePath(p)) == p for every p FromNativePath made,
// and ToNativePath(FromNativePath(n)) == n for every name n.
std::string ToNativePath(std::string_view cp1252Path);
std::string FromNativePath(std::string_view nativePath);
// The same for Qt's file names (file dialogs).
QString ToQPath(std::string_view cp1252Path);
std::string FromQPath(const QString& path);

// What of a typed or pasted text the map can store: the text in its
// composed form (NFC: "e" and a combining acute accent become the one
// letter the code page has), without the characters the code page still
// lacks. Each character left out is added once to *refused.
QString StorableText(const QString& text, QString* refused = nullptr);
// The characters for a message: each as itself and its number ("(U+05E9)"),
// marks and invisible characters by their number only.
QString DescribeCharacters(const QString& chars);

}  // namespace pf
