#pragma once
// The template file (".ztt"): workflow templates of a process carried to
// another process. The same container as a map file, whose root (1302)
// holds, after the header, the templates (2000, one 4901 record each, as a
// template stores itself) and the icon bitmaps they use (5705, one 5706
// OtherBmp record each).
//
// A template file comes from outside, so it is read with the checks of a map
// file: a file of a newer format is refused, every record is read by itself,
// an icon file name that would leave the icon folder is dropped, and the
// imported templates get numbers and bases of the importing process.
#include <cstdint>
#include <memory>
#include <vector>

class WfBusProcess;
class WfTemplate;

namespace pf {
class Window;
}

namespace templatefile {

constexpr int32_t kRootTemplates = 2000;
constexpr int32_t kTagTemplate = 4901;
constexpr int32_t kRootIcons = 5705;
constexpr int32_t kTagIcon = 5706;

// Writes the templates, in the order given, and the stored bitmaps of their
// icon files into the file (replacing it). 1 written; -1 when the file could
// not be opened or written, which is told.
int32_t Export(pf::Window* parent, const char* path, WfBusProcess& process,
               const std::vector<WfTemplate*>& templates);

// Reads the file's templates for the process. A template whose name equals
// (ignoring case) one of the process's templates, of `working` or of one
// accepted before it from the same file is refused with "Duplicate Template
// Name!" and the rest are still read. Accepted templates are appended to
// `accepted` (the caller's); the icon bitmaps go to the process unless it
// has one of that name. 1 read; 0 a newer file refused (told); -1 a file
// that could not be opened or read (told).
int32_t Import(pf::Window* parent, const char* path, WfBusProcess& process,
               const std::vector<WfTemplate*>& working,
               std::vector<std::unique_ptr<WfTemplate>>& accepted);

}  // namespace templatefile
