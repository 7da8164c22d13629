/* A walker library of the tests: its WalkFSM records what the program
 * handed it, takes the act the test chose through the callback and answers
 * 77. The test reads the record through the library's own entries. */
#include <string.h>

#include "extlib/walker/WalkerAbi.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

static char g_act[64];
static char g_name[64];
static char g_before[64];
static char g_after[64];
static int g_calls;
static int g_sawWorkflow;
static int g_referencesLeft;

static int32_t SourceQuery(WalkerTextSource* self, const IfaceIid* iid, void** out) {
    (void)self;
    (void)iid;
    *out = 0;
    return IFACE_E_NOINTERFACE;
}
static uint32_t SourceCount(WalkerTextSource* self) {
    (void)self;
    return 1;
}
static int32_t SourceText(WalkerTextSource* self, char* buffer, uint32_t maxLength) {
    (void)self;
    strncpy(buffer, g_act, maxLength);
    return 0;
}
static const WalkerTextSourceTable kSource = {SourceQuery, SourceCount, SourceCount, SourceText};

FAKE_EXPORT void FakeWalkerSetAct(const char* act) {
    strncpy(g_act, act, sizeof g_act - 1);
}
FAKE_EXPORT int FakeWalkerCalls(void) {
    return g_calls;
}
FAKE_EXPORT int FakeWalkerSawWorkflow(void) {
    return g_sawWorkflow;
}
FAKE_EXPORT const char* FakeWalkerText(int which) {
    return which == 0 ? g_name : which == 1 ? g_before : g_after;
}
/* The callback's count after the library's own reference went back: the
 * program's reference alone. */
FAKE_EXPORT int FakeWalkerReferences(void) {
    return g_referencesLeft;
}

FAKE_EXPORT int32_t WalkFSM(void* window, WorkflowRef* workflow, WalkerCallback* callback) {
    (void)window;
    ++g_calls;
    g_sawWorkflow = workflow != 0;
    g_name[0] = '\0';
    if (workflow != 0) workflow->table->GetName(workflow, g_name, sizeof g_name);
    callback->table->AddRef(callback);
    callback->table->GetCurrentStateLabel(callback, g_before, sizeof g_before);
    WalkerTextSource source = {&kSource};
    callback->table->TakeAct(callback, &source);
    callback->table->GetCurrentStateLabel(callback, g_after, sizeof g_after);
    g_referencesLeft = (int)callback->table->Release(callback);
    return 77;
}
