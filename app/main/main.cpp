#include "app/QuarvinApp.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    pf::InitApplication(argc, argv);
    CQuarvinApp app;
    app.SetCommandLine(argc, argv);
    return app.Run();
}
