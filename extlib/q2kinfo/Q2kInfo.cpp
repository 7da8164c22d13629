/*
 * Answers fixed branding texts as string literals, so callers need no set-up and must not free or
 * change what they get.
 */
#include "q2kinfo/Q2kInfo.h"

extern "C" {

const char* GetKRLTitle() {
    return "Process Quarvin";
}

const char* GetKRLVersion() {
    return "Version 1.0";
}

const char* GetKRLBuild() {
    return "Build 1";
}

const char* GetKRLCredits() {
    // The adjacent literals join into one text; the lone "\n" pieces make the empty lines between
    // groups, and each added line needs its own "\n".
    return "Maps and files\n"
           " The model team\n"
           "\n"
           "The editor\n"
           " The shell team\n"
           "\n"
           "Protocols\n"
           " The protocol team\n"
           "\n"
           "Scripts\n"
           " The script team\n"
           "\n"
           "Pictures\n"
           " The drawing team\n"
           "\n"
           "Testing\n"
           " Every map maker\n";
}

const char* GetKRLTrademarks() {
    return "Process Quarvin is a name of this program.";
}

const char* GetKRLNotices() {
    return "This program comes without warranty of any kind.\n"
           "Maps made with it belong to their authors.";
}
}
