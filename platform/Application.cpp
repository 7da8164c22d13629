#include "platform/Application.h"

#include <QApplication>
#include <string>
#include <vector>

namespace pf {
namespace {
// Qt keeps a reference to argc and the argv array for the application's whole
// life, so both are copied here. The application object lives until the
// process ends: destroying it from a static destructor would run after the
// objects it still refers to.
int g_argc = 0;
std::vector<std::string> g_args;
std::vector<char*> g_argv;
QApplication* g_app = nullptr;
}  // namespace

void InitApplication(int& argc, char** argv) {
    if (QCoreApplication::instance() != nullptr) return;
    for (int i = 0; argv != nullptr && i < argc; ++i) g_args.emplace_back(argv[i]);
    if (g_args.empty()) g_args.emplace_back("quarvin");
    for (auto& a : g_args) g_argv.push_back(a.data());
    g_argv.push_back(nullptr);
    g_argc = static_cast<int>(g_args.size());
    g_app = new QApplication(g_argc, g_argv.data());
}

bool ApplicationExists() { return QCoreApplication::instance() != nullptr; }

int RunEventLoop() { return QApplication::exec(); }

void PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace pf
