/* The C interface between the program and the forms generator library
 * ("<program folder>/FORMSGEN.DLL", a shared object loaded by full path).
 *
 * The library exports one entry with C linkage:
 *
 *     int32_t GenerateForms(void* mainWindow, IBusProcess* process);
 *
 * `mainWindow` is the program's main window (opaque to the library);
 * `process` the generated business process, read through the interface
 * objects of platform/InterfaceAbi.h. The program holds one reference on
 * the process object for the call. The program calls it right after writing
 * the process's object file, with the current folder set to that file's
 * folder; the library writes its form descriptions there. The answer is the
 * number of form files written, or -1 when one could not be written.
 */
#ifndef QUARVIN_FORMSGEN_FORMSGENABI_H
#define QUARVIN_FORMSGEN_FORMSGENABI_H

#include "platform/InterfaceAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*GenerateFormsFn)(void* mainWindow, IBusProcess* process);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QUARVIN_FORMSGEN_FORMSGENABI_H */
