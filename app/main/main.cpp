#include "MODEL/DllModule.h"
#include "app/QuarvinApp.h"
#include "platform/Application.h"
#include "platform/FilePreload.h"

int main(int argc, char** argv) {
    // The map named on the command line is read from the disk while the
    // program connects to the display and makes its windows; the open takes
    // the bytes when it comes to them.
    pf::PreloadFile(pf::WinApp::CommandLineOf(argc, argv));
    pf::InitApplication(argc, argv);
    // The protocol walker is loaded with the model and kept to the end.
    pf::MapProgramLibraryAside(WalkerDll::kFileName);
    CQuarvinApp app;
    app.SetCommandLine(argc, argv);
    return app.Run();
}
