// The icon bitmaps that templates, workflows, groups and process components
// show: from the program's icon folder, else from the copy the map file
// carried; and the copies the process keeps to write with the map.

#include <memory>
#include <vector>

#include "MODEL/OtherBmp.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/VBitMap.h"
#include "platform/Bitmap.h"
#include "platform/Dib.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

// No icon file is anywhere near this large; a larger file is not read.
constexpr int64_t kMaxIconFileSize = 64 * 1024 * 1024;

// A new bitmap of the DIB, keeping the DIB as its device-independent bits.
VBitMap* MakeBitmap(const pf::Dib& dib) {
    auto bitmap = std::make_unique<pf::Bitmap>(pf::DibToBitmap(dib));
    if (bitmap->IsNull()) return nullptr;
    auto* made = new VBitMap(std::move(bitmap));
    std::vector<uint8_t> block = dib.HeaderBytes();
    const auto headerSize = static_cast<uint32_t>(block.size());
    block.insert(block.end(), dib.bits.begin(), dib.bits.end());
    made->SetBits(headerSize, static_cast<uint32_t>(dib.bits.size()), block.data(), true);
    return made;
}

bool ReadIconFile(const std::string& path, pf::Dib& dib) {
    pf::BinaryFile file;
    if (!file.Open(path, pf::BinaryFile::Mode::ReadShared)) return false;
    const int64_t size = file.Size();
    if (size <= 0 || size > kMaxIconFileSize) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const size_t read = file.Read(bytes.data(), bytes.size());
    file.Close();
    return pf::ReadBitmapFile(bytes.data(), read, dib) == pf::DibError::kNone;
}

}  // namespace

VBitMap* WfBusProcess::LoadIconBitmap(const VString& fileName) {
    if (fileName.IsEmpty()) return nullptr;
    pf::Dib dib;
    // A name that would leave the icon folder is not joined to it.
    const std::string folder = pf::ProgramFolder() + "ICONS/";
    if (OtherBmp::IsPlainFileName(fileName.Str()) &&
        pf::LiesInFolder(folder + fileName.Str(), folder) &&
        ReadIconFile(folder + fileName.Str(), dib))
        return MakeBitmap(dib);

    for (int32_t i = 0; i < m_bitmapsRead.GetCount(); ++i) {
        auto* stored = m_bitmapsRead.At(i);
        if (stored == nullptr || stored->GetName().Str() != fileName.Str()) continue;
        VBitMap* bitmap = stored->GetBitmap();
        if (bitmap == nullptr || !bitmap->HasBitmap()) return nullptr;
        uint32_t headerSize = 0;
        uint32_t dataSize = 0;
        uint8_t* bytes = nullptr;
        if (bitmap->GetBits(&headerSize, &dataSize, &bytes, false) && bytes != nullptr &&
            pf::ReadDib(bytes, headerSize, bytes + headerSize, dataSize, dib) ==
                pf::DibError::kNone)
            return MakeBitmap(dib);
        return MakeBitmap(pf::BitmapToDib(*bitmap->GetBitmap()));
    }
    return nullptr;
}

void WfBusProcess::AddIconFile(const VString& path) {
    VPathString full(path.GetText());
    VString name;
    if (!full.GetFileName(name) || name.IsEmpty()) return;
    for (int32_t i = 0; i < m_bitmapsToWrite.GetCount(); ++i) {
        auto* kept = m_bitmapsToWrite.At(i);
        if (kept != nullptr && kept->GetName().Str() == name.Str()) return;
    }
    auto* added = new OtherBmp(this);
    added->SetName(name);
    added->SetBitmap(LoadIconBitmap(name));
    m_bitmapsToWrite.Add(added);
}
