#include "platform/Application.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/HeapReserve.h"
#include "platform/Resources.h"
#include "platform/Sanitizer.h"
#include "platform/Text_qt.h"

// Not in the sanitizer build (QUARVIN_ADDRESS_SANITIZER): its leak check at
// the exit crashes reading the thread-local blocks of a library loaded on the
// start's second thread (the printer look-up then loads the printing library
// itself, as it always could).

#if defined(QUARVIN_ADDRESS_SANITIZER)
// The sanitizer's runtime notes, for its leak check, where each thread's
// block of a library loaded after the start lies (a plugin's, or a library a
// plugin needs, such as the picture codec's). It guesses the block's size
// from a header that older releases of the C library put before such blocks;
// the C library here allocates them with malloc, with no such header. A
// block that happens to start 16 bytes into a page (which only follows from
// how the heap was used before) has the allocator's own bookkeeping taken
// for its start and size, and the check at the exit reads an address where
// there is no memory and dies. With the guess off those blocks are still
// read: each is a heap block that the thread's table of blocks points to,
// and the check counts what the dynamic linker allocates as reachable. No
// leak goes unreported for it.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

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

// A picture of one white pixel.
constexpr char kOnePixelPng[] = {
    '\x89', '\x50', '\x4e', '\x47', '\x0d', '\x0a', '\x1a', '\x0a', '\x00', '\x00', '\x00', '\x0d',
    '\x49', '\x48', '\x44', '\x52', '\x00', '\x00', '\x00', '\x01', '\x00', '\x00', '\x00', '\x01',
    '\x08', '\x02', '\x00', '\x00', '\x00', '\x90', '\x77', '\x53', '\xde', '\x00', '\x00', '\x00',
    '\x0c', '\x49', '\x44', '\x41', '\x54', '\x78', '\x9c', '\x63', '\xf8', '\xff', '\xff', '\x3f',
    '\x00', '\x05', '\xfe', '\x02', '\xfe', '\x0d', '\xef', '\x46', '\xb8', '\x00', '\x00', '\x00',
    '\x00', '\x49', '\x45', '\x4e', '\x44', '\xae', '\x42', '\x60', '\x82'};

// The thread's own locale, "C", while it lives: the application object sets
// the process's locale meanwhile, and the start's work on the side reads
// none of it (the scripts and the names in them are ASCII, and the font
// configuration reads its numbers in any locale).
class PlainLocale {
public:
    PlainLocale() : m_plain(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
        if (m_plain != static_cast<locale_t>(0)) uselocale(m_plain);
    }
    ~PlainLocale() {
        if (m_plain != static_cast<locale_t>(0)) {
            uselocale(LC_GLOBAL_LOCALE);
            freelocale(m_plain);
        }
    }
    PlainLocale(const PlainLocale&) = delete;
    PlainLocale& operator=(const PlainLocale&) = delete;

private:
    locale_t m_plain;
};

// The toolkit splits a fill of many rows among the threads of a pool it
// keeps, and starts those threads at the first such fill: otherwise in the
// first window's paint, on the main thread. A fill of that many rows here
// starts them on this thread instead; the pool keeps them, idle, for half a
// minute, well past the first paint. What is drawn is the same either way.
void StartPaintingThreads() {
    QImage picture(16, 1024, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 128));
}

// The start's work that needs neither the display nor the application
// object is done on two more threads while the application object connects
// to the display (most of that is waiting for the display's answers): one
// parses the resource scripts, the other loads the font configuration the
// first text needs; the application goes on once both are done. Each takes
// about as long as the other, so neither waits for the other's. Last the
// second maps the printing system's library, which the look-up of the
// default printer loads. Each is found done where it is first needed, with
// the same result as when it is done there.
class StartAside {
public:
    StartAside()
        : m_resourcesReady(m_resourcesDone.get_future()),
          m_fontsReady(m_fontsDone.get_future().share()),
          m_fonts([this] { RunFonts(); }) {
        try {
            m_resources = std::thread([this] { RunResources(); });
        } catch (const std::system_error&) {
            // No second thread: the scripts are parsed where first needed.
            m_resourcesDone.set_value();
        }
    }
    ~StartAside() { Finish(); }
    StartAside(const StartAside&) = delete;
    StartAside& operator=(const StartAside&) = delete;

    // Until what the first window needs is ready.
    void WaitForFirstNeeds() {
        m_resourcesReady.wait();
        m_fontsReady.wait();
    }
    // Once the application object is there, a thread of its own makes
    // meanwhile what the first windows would wait for, each the same as
    // when it is made where first needed:
    // - on a display whose accessibility bridge opens the session bus when
    //   the first control is given its text, that connection (an answer
    //   from the bus, or, where there is none, the bus library's failed try
    //   to start one, a fork of the program);
    // - the image format plugins, which the first picture read (a style's
    //   icon of the menu bar) lists and loads to ask each whether it reads
    //   the picture (the toolkit gives their objects to the main thread);
    // - the pages of the heap's room for a large map named at the start
    //   (HeapReserve.h).
    void PrepareFirstWindows() {
        const bool bus = QGuiApplication::platformName() == QLatin1String("xcb");
        try {
            // The toolkit's list of the fonts on the system, which the first
            // text measured (the splash's) would otherwise make: the list is
            // shared by every thread. It reads the font configuration, once
            // that is loaded.
            m_fontList = std::thread([ready = m_fontsReady] {
                ready.wait();
                (void)QFontDatabase::families();
                StartPaintingThreads();
            });
        } catch (const std::system_error&) {
            // No thread: the list is made where first needed.
        }
        try {
            m_forFirstWindows = std::thread([bus] {
                if (bus) (void)QDBusConnection::sessionBus();
#if !defined(QUARVIN_ADDRESS_SANITIZER)
                // (Not in the sanitizer build: the plugins' libraries are
                // loaded by that look, see above.)
                QByteArray png = QByteArray::fromRawData(kOnePixelPng, sizeof kOnePixelPng);
                QBuffer buffer(&png);
                QImageReader reader(&buffer, "png");
                (void)reader.canRead();
#endif
                // After the bus's try, which may fork the program.
                MakeReservedPages();
            });
        } catch (const std::system_error&) {
            // No thread: each is made where first needed.
        }
    }
    // A library of the program that the program loads for its whole run
    // (kept mapped once loaded), mapped on a thread of its own meanwhile:
    // the load where it is first needed then finds it there.
    void MapLibrary(std::string native) {
        std::lock_guard<std::mutex> lock(m_joining);
        if (m_library.joinable()) return;
        try {
            m_library = std::thread([native = std::move(native)] {
                PlainLocale plain;
                if (void* handle = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
                    dlclose(handle);
            });
        } catch (const std::system_error&) {
            // No thread: it is loaded where first needed.
        }
    }
    // The printing system's library, which the default printer's look-up
    // loads with the print support, mapped on a thread of its own. Only one
    // library loads at a time: so this comes once the toolkit's plugins and
    // the model's libraries are loaded, when the main thread loads none
    // until that look-up (the library and its own take several
    // milliseconds). Kept loaded, as the look-up keeps it; where it is
    // missing the look-up goes on without it as before.
    void MapPrintingLibrary() {
        std::lock_guard<std::mutex> lock(m_joining);
        if (m_printing.joinable()) return;
        try {
            m_printing = std::thread([] {
                PlainLocale plain;
                (void)dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
            });
        } catch (const std::system_error&) {
            // No thread: the look-up loads it itself.
        }
    }
    void WaitForPrinting() {
        std::lock_guard<std::mutex> lock(m_joining);
        if (m_printing.joinable()) m_printing.join();
    }
    void Finish() {
        std::lock_guard<std::mutex> lock(m_joining);
        if (m_library.joinable()) m_library.join();
        if (m_printing.joinable()) m_printing.join();
        if (m_resources.joinable()) m_resources.join();
        if (m_fonts.joinable()) m_fonts.join();
        if (m_forFirstWindows.joinable()) m_forFirstWindows.join();
        if (m_fontList.joinable()) m_fontList.join();
    }

private:
    void RunResources() {
        PlainLocale plain;
        (void)ProgramResources();
        m_resourcesDone.set_value();
    }
    void RunFonts() {
        PlainLocale plain;
        FcInit();
        m_fontsDone.set_value();
    }

    std::promise<void> m_resourcesDone;
    std::promise<void> m_fontsDone;
    std::future<void> m_resourcesReady;
    std::shared_future<void> m_fontsReady;
    std::mutex m_joining;
    std::thread m_fonts;
    std::thread m_resources;
    std::thread m_forFirstWindows;
    std::thread m_fontList;
    std::thread m_library;
    std::thread m_printing;
};

std::unique_ptr<StartAside> g_aside;
}  // namespace

void InitApplication(int& argc, char** argv) {
    if (QCoreApplication::instance() != nullptr) return;
    for (int i = 0; argv != nullptr && i < argc; ++i) g_args.emplace_back(argv[i]);
    if (g_args.empty()) g_args.emplace_back("quarvin");
    for (auto& a : g_args) g_argv.push_back(a.data());
    g_argv.push_back(nullptr);
    g_argc = static_cast<int>(g_args.size());
    try {
        g_aside = std::make_unique<StartAside>();
    } catch (const std::system_error&) {
        g_aside.reset();  // no second thread: each is done where first needed
    }
    g_app = new QApplication(g_argc, g_argv.data());
    if (g_aside) {
        g_aside->PrepareFirstWindows();
        g_aside->WaitForFirstNeeds();
    }
}

void MapProgramLibraryAside(std::string_view fileName) {
#if !defined(QUARVIN_ADDRESS_SANITIZER)
    // (Not in the sanitizer build: see above.)
    if (!g_aside || fileName.empty()) return;
    const std::string native = ToNativePath(ProgramFolder() + std::string(fileName));
    if (native.empty() || native[0] != '/') return;
    g_aside->MapLibrary(native);
#else
    (void)fileName;
#endif
}

void MapPrintingLibraryAside() {
#if !defined(QUARVIN_ADDRESS_SANITIZER)
    // (Not in the sanitizer build: see above.)
    if (g_aside) g_aside->MapPrintingLibrary();
#endif
}

void WaitForPrintingLibrary() {
    if (g_aside) g_aside->WaitForPrinting();
}

void FinishStartWork() {
    if (g_aside) g_aside->Finish();
}

bool ApplicationExists() {
    return QCoreApplication::instance() != nullptr;
}

int RunEventLoop() {
    return QApplication::exec();
}

void PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace pf
