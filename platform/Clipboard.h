#pragma once
// The system clipboard as the program's pages use it: opened by one window
// at a time, emptied, filled with blocks of bytes under formats, closed.
// Formats are the text format (Windows-1252 bytes, converted at this
// boundary) and private formats registered by name. Opening fails while
// another window holds the clipboard open, as on the screen's own system.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pf {

class Window;

namespace clipboard {

// The plain text format: bytes in the Windows-1252 code page.
constexpr unsigned kText = 1;

// The metafile picture: the 16-byte picture record (mapping mode, width
// and height in hundredths of a millimetre, a zero handle word pair) and
// then the Windows metafile's bits. Other programs get it as the
// metafile itself ("image/x-wmf"), as an enhanced metafile ("image/emf")
// and as a PNG drawn from it.
constexpr unsigned kMetafilePicture = 3;
constexpr size_t kPictureRecordBytes = 16;

// The number of a private format; the same name gives the same number.
unsigned RegisterFormat(std::string_view name);

// False while another window holds it open (or it is open already).
bool Open(Window* owner);
// Writes what was set while open to the system clipboard.
bool Close();
bool IsOpen();
// Only while open.
bool Empty();
bool SetData(unsigned format, std::string_view bytes);
// The same, taking the bytes over rather than copying them (a large block).
bool GiveData(unsigned format, std::string&& bytes);
// The metafile picture made by `make` the first time a reader (this program
// or another) asks for its bytes or for a form drawn from them, rather than
// now; `make` must give then what SetData would have been given now, so it
// keeps what it needs (a recording, not the map). Only while open.
bool SetPictureWhenAsked(std::function<std::string()> make);

// These need no opening.
bool IsFormatAvailable(unsigned format);
// False when the clipboard does not offer the format.
bool GetData(unsigned format, std::string& bytes);

}  // namespace clipboard
}  // namespace pf
