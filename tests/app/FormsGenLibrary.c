/* A forms generator for the tests: counts its calls and keeps what it was
   given (the main window, the process name read through the interface). */
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static int g_calls;
static void* g_window;
static char g_name[64];

typedef int (*GetNameEntry)(void* self, char* buffer, int size);
typedef unsigned (*CountEntry)(void* self);

EXPORT int GenerateForms(void* mainWindow, void* busProcess) {
    ++g_calls;
    g_window = mainWindow;
    g_name[0] = '\0';
    if (busProcess != 0) {
        void** table = *(void***)busProcess;
        /* QueryInterface, AddRef, Release, GetName */
        ((CountEntry)table[1])(busProcess);
        ((GetNameEntry)table[3])(busProcess, g_name, (int)sizeof g_name);
        ((CountEntry)table[2])(busProcess);
    }
    return 7;
}

EXPORT int GenerateCalls(void) { return g_calls; }
EXPORT void* GeneratedWindow(void) { return g_window; }
EXPORT const char* GeneratedName(void) { return g_name; }
