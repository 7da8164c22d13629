// The library's one entry: the forms of the process go into the current
// folder, which the program has made the object file's.

#include "extlib/formsgen/FormsGen.h"

extern "C" __attribute__((visibility("default"))) int32_t GenerateForms(void* /*mainWindow*/,
                                                                        IBusProcess* process) {
    return formsgen::WriteForms(process, "");
}
