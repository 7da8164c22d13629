// The script library of the process record: the sections the run time
// reads, written from the bridge's generation and check contexts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "script/BasicInterface.h"

namespace {

// Reads the strings of one section. A tag that the record lacks gives an empty vector, so a
// missing section fails a comparison instead of dereferencing null.
std::vector<std::string> Texts(StorageSeq& record, int32_t tag) {
    std::vector<std::string> texts;
    StorageSeq* section = record.GetSeq(tag);
    if (section == nullptr) return texts;
    for (int32_t i = 0; i < section->GetCount(); ++i)
        texts.emplace_back(section->ItemAt(i)->GetString());
    return texts;
}

// Takes the expected text from the same resources as the library, so a change to a resource needs
// no change here.
std::string Library(uint16_t id) {
    VString text;
    text.LoadRcData(id);
    return text.Str();
}

TEST(RecordLibrary, SectionsOfTheGenerationAndCheckContexts) {
    BasicScriptEngine engine;
    WfBusProcess process;
    ModelServices services;
    services.scripts = &engine;
    process.SetServices(services);
    auto* order = new WfWorkflow(&process);
    process.AddNewComponent(order);
    order->SetShortName("Order");
    // "sound" and "SOUND" are one library to the list in section 5628, which keeps the spelling
    // met first.
    process.GetDeclarations().Assign(
        "Declare Function Beep Lib \"sound\" (n As Integer) As Integer\r\n"
        "Declare Sub Other Lib \"SOUND\"\r\nDeclare Sub Clock Lib \"time\"\r\n");
    process.GetLoadProcedure().Clear();
    process.GetUnloadProcedure().Clear();
    // Filled out of order on purpose: the record lists the procedures by slot, so First in slot 1
    // comes before Calc in slot 3.
    process.GetProcedures()[3].Assign("Sub Calc()\r\nEnd Sub\r\n");
    process.GetProcedures()[1].Assign("Sub First()\r\nEnd Sub\r\n");

    StorageSeq record;
    process.Store(&record);
    const std::string constants = Library(102);
    // A context consists of the components' globals, the declarations as written, and one Declare
    // line for each filled procedure, in this order.
    const std::string context = "Global Order as New Order_TYPE\r\n" +
                                process.GetDeclarations().Str() +
                                "Declare Sub First()\r\nDeclare Sub Calc()\r\n";
    // Sections 5620 and 5622 differ only by Library(100) at the front, which the generation
    // context has and the check context lacks.
    EXPECT_EQ(Texts(record, 5620), std::vector<std::string>{Library(100) + constants + context});
    EXPECT_EQ(Texts(record, 5621), std::vector<std::string>{Library(101)});
    EXPECT_EQ(Texts(record, 5622), std::vector<std::string>{constants + context});
    EXPECT_EQ(Texts(record, 5628), (std::vector<std::string>{"sound", "time"}));
    EXPECT_EQ(Texts(record, 5623), std::vector<std::string>{"Sub First()\r\nEnd Sub\r\n"
                                                            "Sub Calc()\r\nEnd Sub\r\n"});
    // The sections are in the record's order, before the declarations.
    std::vector<int32_t> tags;
    // Lookup by tag would not reveal the order, so the record is walked item by item. The order is
    // not numeric: 5628 precedes 5623, and 5625 comes last.
    for (int32_t i = 0; i < record.GetCount(); ++i) {
        const int32_t tag = record.ItemAt(i)->GetTag();
        if (tag >= 5620 && tag <= 5630) tags.push_back(tag);
    }
    EXPECT_EQ(tags, (std::vector<int32_t>{5620, 5621, 5622, 5628, 5623, 5624, 5629, 5630, 5625}));
}

}  // namespace
