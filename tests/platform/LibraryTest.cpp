#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

#include "TempFolder.h"
#include "platform/Library.h"

namespace {

// The full path of the system's maths library, found through a function the
// test already links.
std::string MathLibraryPath() {
    Dl_info info{};
    double (*cosine)(double) = &::cos;
    if (::dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
}

TEST(Library, LoadFindAndFree) {
    const std::string path = MathLibraryPath();
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(path[0], '/');
    pf::LibraryHandle lib = pf::LoadLibraryFile(path);
    ASSERT_NE(lib, nullptr) << pf::LastLibraryError();
    auto cosine = pf::FindLibraryEntry<double (*)(double)>(lib, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(pf::FindLibraryEntry(lib, "ZtInitMolecule"), nullptr);
    EXPECT_EQ(pf::FindLibraryEntry(lib, nullptr), nullptr);
    EXPECT_TRUE(pf::FreeLibraryFile(lib));
}

TEST(Library, MissingOrRelativeOrDamagedIsNullNeverACrash) {
    pftest::TempFolder dir;
    EXPECT_EQ(pf::LoadLibraryFile(dir.File("FORMSGEN.so")), nullptr);
    EXPECT_FALSE(pf::LastLibraryError().empty());
    // A bare name would be looked up along the search path: refused.
    EXPECT_EQ(pf::LoadLibraryFile("libm.so.6"), nullptr);
    EXPECT_EQ(pf::LoadLibraryFile(""), nullptr);
    // A file that is no library.
    EXPECT_EQ(pf::LoadLibraryFile(dir.Write("chem.wfx", "not an ELF file")), nullptr);
    EXPECT_EQ(pf::FindLibraryEntry(nullptr, "cos"), nullptr);
    EXPECT_FALSE(pf::FreeLibraryFile(nullptr));
}

}  // namespace
