/*
 * Loads a library from the program's folder, looks up its entry by name and calls it with
 * reference-counted interface objects over the model. Both calls check the entry before creating
 * anything, hold one reference to each object while the library runs, and release it before
 * returning.
 */
#include "MODEL/DllModule.h"

#include <new>

#include "MODEL/BusProcessInterface.h"
#include "MODEL/WalkerCallbackObject.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WorkflowRefObject.h"
#include "extlib/formsgen/FormsGenAbi.h"
#include "extlib/walker/WalkerAbi.h"
#include "platform/FileSystem.h"

// The path is built first because the load reads it; a failed load just leaves the handle null,
// which the lookup checks.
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
    // The cast is unchecked, so the function type must match the library's real signature exactly.
    auto walk = reinterpret_cast<WalkFSMFn>(GetProcAddress(kEntryName));
    if (walk == nullptr) return 0;
    // The workflow interface speaks for workflows only; any other anchor
    // (or none) walks without one.
    WorkflowRefObject* workflow = nullptr;
    // The cast also yields null for a null anchor, so that case needs no test of its own.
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

int FormsGenDll::Generate(void* mainWindow, WfBusProcess* process, const std::string& folder) {
    auto entry = reinterpret_cast<GenerateFormsFn>(GetProcAddress(kEntryName));
    if (entry == nullptr || process == nullptr) return 0;
    IBusProcess* object = NewBusProcessInterface(process);
    if (object == nullptr) return 0;
    object->table->AddRef(object);
    // The library writes beside the object file: into the current folder,
    // which is that file's for the call and the program's own again after.
    const std::string previous = pf::CurrentDirectory();
    // Remembers whether the switch really happened, so the folder is restored only then; if it
    // fails, the library still runs, in the unchanged folder. The current folder is process-wide,
    // so relative paths elsewhere shift during the call.
    const bool moved = !folder.empty() && pf::SetCurrentDirectory(folder);
    const int answer = entry(mainWindow, object);
    if (moved) pf::SetCurrentDirectory(previous);
    object->table->Release(object);
    return answer;
}
