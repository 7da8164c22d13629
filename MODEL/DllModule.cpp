#include "MODEL/DllModule.h"

#include "MODEL/BusProcessInterface.h"
#include "platform/FileSystem.h"

DllModule::DllModule(const char* fileName) : m_path(pf::ProgramFolder() + fileName) {
    m_library = pf::LoadLibraryFile(m_path);
}

DllModule::~DllModule() {
    pf::FreeLibraryFile(m_library);
}

void* DllModule::GetProcAddress(const char* entryName) const {
    if (m_library == nullptr || entryName == nullptr) return nullptr;
    return pf::FindLibraryEntry(m_library, entryName);
}

int FormsGenDll::Generate(void* mainWindow, WfBusProcess* process) {
    auto entry = reinterpret_cast<GenerateFormsEntry>(GetProcAddress(kEntryName));
    if (entry == nullptr || process == nullptr) return 0;
    IBusProcess* object = NewBusProcessInterface(process);
    if (object == nullptr) return 0;
    object->AddRef();
    const int answer = entry(mainWindow, object);
    object->Release();
    return answer;
}
