#include "MODEL/DllModule.h"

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
