// The script library sections of the process record when scripts are
// switched off (no engine): the sections are there, with the process's own
// procedures only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"

namespace {

std::vector<std::string> Texts(StorageSeq& record, int32_t tag) {
    std::vector<std::string> texts;
    StorageSeq* section = record.GetSeq(tag);
    if (section == nullptr) return texts;
    for (int32_t i = 0; i < section->GetCount(); ++i)
        texts.emplace_back(section->ItemAt(i)->GetString());
    return texts;
}

TEST(ScriptLibraryRecord, WithoutAnEngineOnlyTheProceduresAreWritten) {
    WfBusProcess process(nullptr, nullptr);
    process.GetDeclarations().Assign("Declare Sub S Lib \"k\"\r\n");
    process.GetProcedures()[0].Assign("Sub A()\r\nEnd Sub\r\n");
    StorageSeq record;
    process.Store(&record);
    for (int32_t tag : {5620, 5621, 5622})
        EXPECT_EQ(Texts(record, tag), std::vector<std::string>{""}) << tag;
    EXPECT_EQ(record.GetSeq(5628), nullptr);
    EXPECT_EQ(Texts(record, 5623), std::vector<std::string>{"Sub A()\r\nEnd Sub\r\n"});
}

}  // namespace
