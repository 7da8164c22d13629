// Classes created by name in an executable linked as the program is: a
// registration lives in a file that nothing else may reference, and from a
// plain static library the linker drops such a file, after which creation by
// that name answers null. The classes are every PF_REGISTER_CREATABLE of the
// product sources, found by the build.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CreatableRoots.h"
#include "platform/RuntimeClass.h"

namespace {

// Creates the class named `name` through Root, as the program would, and
// answers the class name of what came, or why nothing did.
template <class Root>
std::string MadeClassName(const char* name) {
    std::unique_ptr<Root> made(pf::CreateObject<Root>(name));
    if (made == nullptr) return "(nothing created)";
    return made->GetRuntimeClass()->ClassName();
}

struct Registration {
    const char* name;  // as registered
    const char* file;  // where
    std::string (*make)(const char* name);
};

const std::vector<Registration> kRegistrations = {
#include "CreatableRows.inc"
};

TEST(ProgramLink, EveryRegisteredClassIsCreatedByName) {
    // An empty list would mean the build no longer finds the registrations.
    ASSERT_FALSE(kRegistrations.empty());
    for (const Registration& r : kRegistrations) {
        SCOPED_TRACE(std::string(r.name) + ", registered in " + r.file);
        const pf::RuntimeClass* record = pf::RuntimeClass::FromName(r.name);
        if (record == nullptr) {
            ADD_FAILURE() << "no class of that name: its file is not in the link";
            continue;
        }
        EXPECT_TRUE(record->IsCreatable());
        EXPECT_EQ(r.make(r.name), r.name);
    }
}

}  // namespace
