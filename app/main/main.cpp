#include <cstdio>

#include "platform/Application.h"

int main(int argc, char** argv) {
    pf::InitApplication(argc, argv);
    std::fputs(
        "Quarvin: the editor's windows, maps and menus are not built yet.\n"
        "This build holds the object layer and its storage; run scripts/test "
        "to see what works.\n",
        stdout);
    return 0;
}
