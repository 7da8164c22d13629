#include "MODEL/DllModule.h"

#include <new>

#include "MODEL/BusProcessInterface.h"
#include "MODEL/WalkerCallbackObject.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WorkflowRefObject.h"
#include "extlib/walker/WalkerAbi.h"
#include "platform/FileSystem.h"

DllModule::DllModule(const char* fileName, pf::LibraryLifetime lifetime)
    : m_path(pf::ProgramFolder() + fileName) {
    m_library = pf::LoadLibraryFile(m_path, lifetime);
}

DllModule::~DllModule() {
    pf::FreeLibraryFile(m_library);
}

void* DllModule::GetProcAddress(const char* entryName) const {
    if (m_library == nullptr || entryName == nullptr) return nullptr;
    return pf::FindLibraryEntry(m_library, entryName);
}

int32_t WalkerDll::Walk(pf::Window* window, WfAnchor* anchor, FSM* machine, WfTemplate* pattern) {
    auto walk = reinterpret_cast<WalkFSMFn>(GetProcAddress(kEntryName));
    if (walk == nullptr) return 0;
    // The workflow interface speaks for workflows only; any other anchor
    // (or none) walks without one.
    WorkflowRefObject* workflow = nullptr;
    if (auto* loop = dynamic_cast<WfWorkflow*>(anchor)) {
        workflow = new WorkflowRefObject(loop);
        WorkflowRefObject::AddRef(workflow);
    }
    auto* callback = new WalkerCallbackObject(anchor, machine, pattern);
    WalkerCallbackObject::AddRef(callback);
    const int32_t result = walk(window, workflow, callback);
    if (workflow != nullptr) WorkflowRefObject::Release(workflow);
    WalkerCallbackObject::Release(callback);
    return result;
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
