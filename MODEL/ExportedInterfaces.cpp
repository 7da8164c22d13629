#include "MODEL/ExportedInterfaces.h"

#include "MODEL/BusProcessInterface.h"
#include "MODEL/WfEmbedded.h"

namespace {

WfAppModel* g_model = nullptr;

}  // namespace

InterfaceExports::InterfaceExports(WfAppModel* model) : m_previous(g_model) {
    g_model = model;
}

InterfaceExports::~InterfaceExports() {
    g_model = m_previous;
}

WfAppModel* InterfaceExports::Current() {
    return g_model;
}

// The entry points are seen by the libraries the program loads (the program
// is linked to export its symbols).
#define QUARVIN_EXPORT extern "C" __attribute__((visibility("default")))

// Without a model (no application) the program object and the list of
// open processes are there, and the list is empty.
QUARVIN_EXPORT IQuarvin* GetMainInterface(void) {
    IQuarvin* object = NewMainInterface(g_model);
    if (object != nullptr) object->table->AddRef(object);
    return object;
}

QUARVIN_EXPORT IBusProcess* GetBusProcess(MolInst* instance) {
    // The record is the library's: the component is found by the record's
    // place among the live component nodes, never through the pointer the
    // record itself holds.
    WfEmbedded* node = WfEmbedded::FromRecord(instance);
    if (node == nullptr || node->GetProcess() == nullptr) return nullptr;
    IBusProcess* object = NewBusProcessInterface(node->GetProcess());
    if (object != nullptr) object->table->AddRef(object);
    return object;
}

QUARVIN_EXPORT IEnumBusProcess* GetAllBusProcess(void) {
    IEnumBusProcess* list = NewBusProcessEnum(g_model);
    if (list != nullptr) list->table->AddRef(list);
    return list;
}
