#include <cstdio>

int main() {
    std::fputs(
        "Quarvin: the editor's main window, map view and menus are not built yet.\n"
        "This build holds the process model, its map files and the layers beneath; "
        "run scripts/test to see what works.\n",
        stdout);
    return 0;
}
