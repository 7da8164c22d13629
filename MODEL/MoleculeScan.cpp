// The process-component half of the application model: the scan of the
// component folder for description files and component libraries, and the
// loading of the script extension files.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "MODEL/DllModule.h"
#include "MODEL/WfAppModel.h"
#include "fsm/MolInterface.h"
#include "platform/Dib.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/RuntimeClass.h"

namespace {

constexpr const char* kSection = "General";
constexpr int kBitmapMessageId = 22510;  // "Bitmap %1 could not be opened"

// A bitmap file larger than this is no component bitmap; it is not read.
constexpr int64_t kMaxBitmapFileSize = 16 << 20;

// The members every description-file component has: the method "Init",
// the event "Done" and the property "rc". Shared by all of them, so their
// interfaces must not free them.
const MoleculeMethodEntry kInitMethod = {"Init", 1, 0, nullptr};
const MoleculeMethodEntry kDoneEvent = {"Done", 1, 0, nullptr};
const MoleculePropertyEntry kRcProperty = {"rc", 2, 2, ""};

// A settings text read into a buffer of `size` characters: at most size - 1
// of them are kept.
std::string ReadText(const std::string& file, const char* key, const char* fallback, size_t size) {
    std::string value = pf::GetProfileString(kSection, key, fallback, file);
    if (size == 0) return std::string();
    if (value.size() > size - 1) value.resize(size - 1);
    return value;
}

// True for a name that stays inside its folder: a plain file name, no
// folder part, no drive, not "." or "..".
bool IsBaseName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

const pf::RuntimeClass* NodeClass(const char* name) {
    return pf::RuntimeClass::FromName(name);
}

}  // namespace

std::string WfAppModel::ComponentFolder() {
    return pf::ProgramFolder() + kComponentFolder;
}

void WfAppModel::DeleteMolecules() {
    components.clear();
}

void WfAppModel::ScanMolecules() {
    if (m_moleculesScanned) return;
    m_moleculesScanned = true;
    const std::string folder = ComponentFolder();
    for (const std::string& name : pf::FindFiles(folder, "*.WIX")) {
        // A description placed here as a link to a file elsewhere is not read.
        if (!pf::LiesInFolder(folder + name, folder)) continue;
        if (std::unique_ptr<MolInterface> found =
                ReadMoleculeDescription((folder + name).c_str())) {
            components.push_back(std::move(found));
        }
    }
    for (const std::string& name : pf::FindFiles(folder, "*.WFX")) {
        if (std::unique_ptr<MolInterface> found = LoadMoleculeLibrary((folder + name).c_str())) {
            components.push_back(std::move(found));
        }
    }
}

std::unique_ptr<MolInterface> WfAppModel::ReadMoleculeDescription(const char* fullPath) {
    if (fullPath == nullptr) return nullptr;
    const std::string file = fullPath;
    const std::string folder = ComponentFolder();

    // The bitmap is a file of the component folder; a value naming any
    // other place is refused like a bitmap that does not load.
    const std::string bitmapName = ReadText(file, "Bitmap", "", 256);
    pf::Bitmap bitmap;
    if (IsBaseName(bitmapName) && pf::LiesInFolder(folder + bitmapName, folder))
        bitmap = LoadBitmapFile((folder + bitmapName).c_str());
    if (bitmap.IsNull()) {
        pf::MessageBox(nullptr, pf::FormatString1(kBitmapMessageId, bitmapName), "", pf::kMbOk);
        return nullptr;
    }

    const std::string mapIcon = ReadText(file, "MapIcon", "", 256);
    const int iconNumber = pf::GetProfileInt(kSection, "IconNum", -1, file);

    // Title, explanation and tool tip share one buffer of 256 characters.
    std::string title = ReadText(file, "Title", "No title!", 256);
    size_t room = 256 - title.size();  // at least 1
    if (room > 1) {
        title += '\n';
        --room;
        std::string explanation = ReadText(file, "Explanation", "", room);
        title += explanation;
        room -= explanation.size();
        if (room > 1) {
            title += '\n';
            --room;
            title += ReadText(file, "ToolTip", "", room);
        }
    }

    const std::string name = ReadText(file, "Name", "No Name!", 256);
    const std::string shortName = ReadText(file, "ShortName", "NoName", 16);
    std::unique_ptr<MoleculeDescriptor> descriptor(
        MolInterface::NewDescriptionDescriptor(name.c_str(), title.c_str(), shortName.c_str()));
    descriptor->tag = 1;
    descriptor->majorVersion =
        static_cast<uint16_t>(pf::GetProfileInt(kSection, "MajorVersion", 1, file));
    descriptor->minorVersion =
        static_cast<uint16_t>(pf::GetProfileInt(kSection, "MinorVersion", 0, file));
    descriptor->propertyCount = 1;
    descriptor->methodCount = 1;
    descriptor->eventCount = 1;
    descriptor->properties = &kRcProperty;
    descriptor->methods = &kInitMethod;
    descriptor->events = &kDoneEvent;

    // Sample, syntax and model: "@name" is a text file of the component
    // folder, anything else the text itself with "\n" for a line break.
    auto longText = [&](const char* key) {
        std::string value = ReadText(file, key, "", 128);
        size_t start = value.find_first_not_of(" \t");
        value = start == std::string::npos ? std::string() : value.substr(start);
        VString text;
        if (!value.empty() && value[0] == '@') {
            const std::string name = value.substr(1);
            if (IsBaseName(name) && pf::LiesInFolder(folder + name, folder))
                ReadTextFile((folder + name).c_str(), text);
        } else {
            text = value.c_str();
            ExpandLineBreaks(text);
        }
        return text;
    };
    const VString sample = longText("Sample");
    const VString syntax = longText("Syntax");
    const VString model = longText("Model");

    // The interface takes the descriptor over and frees it with itself.
    return std::make_unique<MolInterface>(
        descriptor.release(), fullPath, nullptr, NodeClass("WfExtFunction"), sample.GetText(),
        syntax.GetText(), model.GetText(), &bitmap, nullptr, iconNumber, mapIcon.c_str(), true);
}

std::unique_ptr<MolInterface> WfAppModel::LoadMoleculeLibrary(const char* fullPath) {
    if (fullPath == nullptr) return nullptr;
    // Code is taken only from the program's own component folder.
    const std::string path = fullPath;
    const std::string folder = ComponentFolder();
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0 ||
        !IsBaseName(path.substr(folder.size())) || !pf::LiesInFolder(path, folder)) {
        return nullptr;
    }
    pf::LibraryHandle library = pf::LoadLibraryFile(path);
    if (library == nullptr) return nullptr;
    auto init = pf::FindLibraryEntry<ZtInitMoleculeFn>(library, "ZtInitMolecule");
    MoleculeDescriptor* descriptor = init != nullptr ? init() : nullptr;
    if (!IsUsableMoleculeDescriptor(descriptor)) {
        // A descriptor that was answered goes back before the library goes.
        if (descriptor != nullptr) {
            auto release = pf::FindLibraryEntry<ZtFreeMoleculeFn>(library, "ZtFreeMolecule");
            if (release != nullptr) release(descriptor);
        }
        pf::FreeLibraryFile(library);
        return nullptr;
    }
    return std::make_unique<MolInterface>(descriptor, fullPath, library, NodeClass("WfEmbedded"),
                                          nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
}

pf::Bitmap WfAppModel::LoadBitmapFile(const char* path) {
    if (path == nullptr) return pf::Bitmap();
    pf::BinaryFile file;
    if (!file.Open(path, pf::BinaryFile::Mode::ReadShared)) return pf::Bitmap();
    const int64_t size = file.Size();
    if (size <= 0 || size > kMaxBitmapFileSize) return pf::Bitmap();
    std::string bytes(static_cast<size_t>(size), '\0');
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return pf::Bitmap();
    pf::Dib dib;
    if (pf::ReadBitmapFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dib) !=
        pf::DibError::kNone) {
        return pf::Bitmap();
    }
    return pf::DibToBitmap(dib);
}

bool WfAppModel::ReadTextFile(const char* path, VString& text) {
    text.Clear();
    if (path == nullptr || !pf::IsRegularFile(path)) return false;
    pf::TextFile file;
    if (!file.Open(path, pf::TextFile::Mode::Read)) return true;
    std::string result;
    std::string piece;
    while (file.ReadLine(piece, 511)) {
        while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) piece.pop_back();
        if (!result.empty()) result += "\r\n";
        result += piece;
    }
    text = result.c_str();
    return true;
}

void WfAppModel::ExpandLineBreaks(VString& text) {
    const std::string& in = text.Str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += in[i];
        }
    }
    text = out.c_str();
}

MolInterface* WfAppModel::GetMoleculeAt(int32_t index) const {
    if (index < 0 || index >= GetMoleculeCount()) return nullptr;
    return components[static_cast<size_t>(index)].get();
}

MolInterface* WfAppModel::FindMoleculeByName(const VString& name) const {
    for (const std::unique_ptr<MolInterface>& molInterface : components) {
        if (molInterface->GetName().Str() == name.Str()) return molInterface.get();
    }
    return nullptr;
}

MolInterface* WfAppModel::FindMolecule(const MolInterface* molInterface) const {
    if (molInterface == nullptr) return nullptr;
    return FindMoleculeByName(molInterface->GetName());
}

void WfAppModel::ScanScriptExtensions() {
    scriptExtensionModules.clear();
    scriptExtensions = pf::FindFiles(pf::ProgramFolder(), "*.BX");
    for (const std::string& name : scriptExtensions)
        scriptExtensionModules.push_back(std::make_unique<BxModule>(name.c_str()));
}
