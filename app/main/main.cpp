#include <string>

#include "MODEL/DllModule.h"
#include "MODEL/MapReadAhead.h"
#include "app/QuarvinApp.h"
#include "platform/Application.h"
#include "platform/FileIdentity.h"
#include "platform/FilePreload.h"
#include "platform/HeapReserve.h"

int main(int argc, char** argv) {
    // The map named on the command line is read from the disk while the
    // program connects to the display and makes its windows; the open takes
    // the bytes when it comes to them. A large map's heap room is set aside
    // first, before the toolkit allocates, and its pages are made meanwhile
    // too.
    const std::string named = pf::WinApp::CommandLineOf(argc, argv);
    pf::ReserveHeapFor(named);
    pf::PreloadFile(named);
    // A large map's read starts now, on the reader's thread: the container
    // needs neither the display nor the model; its record is loaded once
    // the model is made and gives it its process.
    pf::FileIdentity identity;
    if (!named.empty() && pf::IdentityOfPath(named, identity) &&
        identity.size >= MapReadAhead::kLeastSize)
        MapReadAhead::Begin(named);
    pf::InitApplication(argc, argv);
    // The protocol walker is loaded with the model and kept to the end.
    pf::MapProgramLibraryAside(WalkerDll::kFileName);
    CQuarvinApp app;
    app.SetCommandLine(argc, argv);
    return app.Run();
}
