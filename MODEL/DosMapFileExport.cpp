// The Export Map command's file part: the file is asked for, the form is
// chosen by the extension, the view writes the picture, and a file that
// could not be written is reported.
#include <string>

#include "MODEL/DosMapFileDI.h"
#include "foundation/TextCase.h"
#include "foundation/VPathString.h"
#include "foundation/VReport.h"
#include "foundation/VString.h"

namespace {

constexpr int32_t kStrExportTitle = 8000;
constexpr int32_t kStrExportFilter = 1036;  // both forms: every platform here has both
constexpr int32_t kStrExportExtension = 1038;
constexpr int32_t kStrExportFailed = 8051;
constexpr int32_t kStrError = 7002;

}  // namespace

bool DosMapFileDI::IsEnhancedName(const char* path) {
    if (path == nullptr) return false;
    VString extension;
    if (!VPathString(path).GetExtension(extension)) return false;
    return EqualNoCase(extension.GetText(), "emf", CaseRule::kAscii);
}

int32_t DosMapFileDI::ExportMetafile(pf::Window* parent, MapPictureSource* view) {
    return ExportMetafile(parent, view, nullptr);
}

int32_t DosMapFileDI::ExportMetafile(pf::Window* parent, MapPictureSource* view,
                                     const WfBusProcess* process) {
    if (view == nullptr) return 0;
    const VString title = LoadedString(kStrExportTitle);
    const VString filter = LoadedString(kStrExportFilter);
    const VString extension = LoadedString(kStrExportExtension);
    const std::string proposed = DefaultPath(process, extension.GetText());
    std::unique_ptr<VPathString> chosen =
        AskSavePath(parent, VPathString(proposed.c_str()), filter.GetText(), title.GetText(),
                    extension.GetText());
    // Cancel is no failure: nothing is exported and nothing is said.
    if (chosen == nullptr) return 1;
    const bool enhanced = IsEnhancedName(chosen->GetText());
    const int32_t written = view->WriteMapPicture(chosen->GetText(), enhanced);
    if (written != 1) {
        VString text;
        text.Format(LoadedString(kStrExportFailed).GetText(), chosen->GetText());
        VReport::ReportTextWithCaption(LoadedString(kStrError).GetText(), parent, text.GetText());
    }
    VString directory;
    if (chosen->GetDirectory(directory)) RememberPath(directory.GetText());
    return written == 1 ? 1 : 0;
}
