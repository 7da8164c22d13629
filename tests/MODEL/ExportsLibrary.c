/* A library of the tests that reaches the open processes through the
   program's own entry points, as a loaded library does, and writes what it
   saw into a report. Every object it gets it releases; a final Release that
   does not answer 0 (someone else still counts the object) is reported. */
#include <stdio.h>
#include <string.h>

#include "platform/InterfaceAbi.h"

#define EXPORT __attribute__((visibility("default")))

static const IfaceIid kWorkflows = IFACE_IID_WORKFLOW_ENUM;
static const IfaceIid kCallback = IFACE_IID_CALLBACK;
static const IfaceIid kStates = IFACE_IID_STATE_ENUM;
static const IfaceIid kActs = IFACE_IID_CODE_ENUM;
static const IfaceIid kFields = IFACE_IID_FIELD_ENUM;
static const IfaceIid kProcesses = IFACE_IID_PROCESS_ENUM;

static char* g_out;
static size_t g_room;
static int g_kept;

static void Say(const char* text) {
    size_t used = strlen(g_out);
    if (used + 1 < g_room) strncat(g_out, text, g_room - used - 1);
}

static void Done(IfaceUnknown* object) {
    if (object->table->Release(object) != 0) ++g_kept;
}

static void* NextOf(IfaceEnum* list) {
    void* element = 0;
    uint32_t fetched = 0;
    list->table->Next(list, 1, &element, &fetched);
    return fetched == 1 ? element : 0;
}

static void Fields(IfaceUnknown* moment) {
    IfaceEnum* fields = 0;
    IfaceFieldItem* item;
    if (moment->table->QueryInterface(moment, &kFields, (void**)&fields) != IFACE_S_OK) return;
    while ((item = (IfaceFieldItem*)NextOf(fields)) != 0) {
        char name[64];
        char line[96];
        int16_t attribute = 0;
        item->table->GetFieldName(item, name, sizeof name);
        item->table->GetAttribute(item, &attribute);
        snprintf(line, sizeof line, " %s=%d", name, attribute);
        Say(line);
        /* The list holds its items until it goes itself. */
        if (item->table->Release(item) != 1) ++g_kept;
    }
    Done((IfaceUnknown*)fields);
}

static void Workflow(WorkflowRef* workflow) {
    char name[64];
    WalkerCallback* callback = 0;
    IfaceEnum* states = 0;
    IfaceStateRef* state;
    workflow->table->GetName(workflow, name, sizeof name);
    Say(" workflow ");
    Say(name);
    if (workflow->table->QueryInterface(workflow, &kCallback, (void**)&callback) != IFACE_S_OK)
        return;
    if (callback->table->QueryInterface(callback, &kStates, (void**)&states) == IFACE_S_OK) {
        while ((state = (IfaceStateRef*)NextOf(states)) != 0) {
            IfaceEnum* acts = 0;
            IfaceCodeRef* act;
            state->table->GetName(state, name, sizeof name);
            Say(" [");
            Say(name);
            Fields((IfaceUnknown*)state);
            if (state->table->QueryInterface(state, &kActs, (void**)&acts) == IFACE_S_OK) {
                while ((act = (IfaceCodeRef*)NextOf(acts)) != 0) {
                    act->table->GetName(act, name, sizeof name);
                    Say(" <");
                    Say(name);
                    Fields((IfaceUnknown*)act);
                    Say(">");
                    Done((IfaceUnknown*)act);
                }
                Done((IfaceUnknown*)acts);
            }
            Say("]");
            Done((IfaceUnknown*)state);
        }
        Done((IfaceUnknown*)states);
    }
    Done((IfaceUnknown*)callback);
}

/* Walks every open process; answers the number of objects whose last
   Release did not end them. */
EXPORT int WalkAllProcesses(char* report, int size) {
    IfaceEnum* processes;
    IQuarvin* main;
    IfaceEnum* again = 0;
    IBusProcess* process;
    g_out = report;
    g_room = (size_t)size;
    g_kept = 0;
    report[0] = '\0';
    processes = GetAllBusProcess();
    if (processes == 0) return -1;
    while ((process = (IBusProcess*)NextOf(processes)) != 0) {
        char name[64];
        IfaceEnum* workflows = 0;
        WorkflowRef* workflow;
        process->table->GetName(process, name, sizeof name);
        Say("process ");
        Say(name);
        if (process->table->QueryInterface(process, &kWorkflows, (void**)&workflows) ==
            IFACE_S_OK) {
            while ((workflow = (WorkflowRef*)NextOf(workflows)) != 0) {
                Workflow(workflow);
                Done((IfaceUnknown*)workflow);
            }
            Done((IfaceUnknown*)workflows);
        }
        Say(";");
        Done((IfaceUnknown*)process);
    }
    Done((IfaceUnknown*)processes);
    /* The program object hands out the same list. */
    main = GetMainInterface();
    if (main == 0) return -1;
    if (main->table->QueryInterface(main, &kProcesses, (void**)&again) != IFACE_S_OK) ++g_kept;
    else Done((IfaceUnknown*)again);
    Done((IfaceUnknown*)main);
    return g_kept;
}

/* Keeps a process object beyond the call, as a careless library may. */
static IBusProcess* g_keptProcess;
EXPORT int KeepFirstProcess(void) {
    IfaceEnum* processes = GetAllBusProcess();
    if (processes == 0) return 0;
    g_keptProcess = (IBusProcess*)NextOf(processes);
    Done((IfaceUnknown*)processes);
    return g_keptProcess != 0;
}
EXPORT void KeptProcessName(char* buffer, int size) {
    buffer[0] = 'x';
    if (g_keptProcess != 0) g_keptProcess->table->GetName(g_keptProcess, buffer, (uint32_t)size);
}
EXPORT unsigned ReleaseKeptProcess(void) {
    unsigned left = g_keptProcess != 0 ? g_keptProcess->table->Release(g_keptProcess) : 99u;
    g_keptProcess = 0;
    return left;
}
