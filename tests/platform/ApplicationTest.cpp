#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Sanitizer.h"

TEST(Application, ExistsOnceInitialised) {
    EXPECT_TRUE(pf::ApplicationExists());
    int argc = 0;
    pf::InitApplication(argc, nullptr);  // a second call changes nothing
    EXPECT_TRUE(pf::ApplicationExists());
    pf::PumpEvents();
}

// The printing system's library is mapped on a side thread; the printer
// look-ups wait for that load, and find the library there.
TEST(Application, ThePrintingLibraryMappedAsideIsThereOnceTheLookUpsWait) {
    if (pf::kAddressSanitizer) GTEST_SKIP() << "the sanitizer build loads it where it is needed";
    if (dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD) != nullptr) GTEST_SKIP() << "loaded already";
    pf::MapPrintingLibraryAside();
    pf::WaitForPrintingLibrary();
    const bool there = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD) != nullptr;
    if (!there && dlopen("libcups.so.2", RTLD_LAZY) == nullptr)
        GTEST_SKIP() << "no printing library on this system";
    EXPECT_TRUE(there);
    pf::WaitForPrintingLibrary();  // a second wait returns at once
}
