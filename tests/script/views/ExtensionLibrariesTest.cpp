// The script extension libraries ("*.BX" in the program's folder): listed by
// name in the order the file search gives them, each made a module that
// loads it; a file that is no library keeps its place, not loaded, and
// nothing is reported.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MODEL/WfAppModel.h"
#include "platform/FileSystem.h"

namespace {

TEST(ExtensionLibraries, ListedInSearchOrderAndABrokenOneKeptUnloaded) {
    char pattern[] = "/tmp/quarvin-bx-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    struct Case {
        std::vector<const char*> files;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{}, {}},
        {{"README.TXT"}, {}},
        // Not a library at all: listed like the others, nothing reported.
        {{"TOOLS.BX", "ADDONS.BX"}, {"ADDONS.BX", "TOOLS.BX"}},
    };
    for (const Case& c : cases) {
        for (const char* name : c.files) std::ofstream(folder + name) << "not a library";
        pf::SetProgramFolder(folder);
        WfAppModel model;
        model.ScanScriptExtensions();
        EXPECT_EQ(model.GetScriptExtensions(), c.listed) << c.files.size();
        ASSERT_EQ(model.GetScriptExtensionModules().size(), c.listed.size());
        for (const auto& module : model.GetScriptExtensionModules())
            EXPECT_FALSE(module->IsLoaded()) << module->GetPath();
    }
    pf::SetProgramFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

}  // namespace
