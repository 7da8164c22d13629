// The initial value of every type, typed into the page as a user types it and
// checked by the program's own script engine when the row is left.
#include <gtest/gtest.h>

#include "DataViewFixture.h"
#include "MODEL/ModelServices.h"
#include "platform/Prompt.h"
#include "script/BasicInterface.h"

namespace {

// The engine outlives the process, which keeps contexts of it.
struct EngineFixture {
    BasicScriptEngine engine;
    datatest::Fixture f;
    EngineFixture() {
        ModelServices services;
        services.scripts = &engine;
        f.process.SetServices(services);
    }
    ~EngineFixture() { f.process.SetServices(ModelServices()); }
};

constexpr int kCharacter = 0;
constexpr int kNumeric = 1;
constexpr int kDate = 2;
constexpr int kIdentity = 3;

struct ValueCase {
    int entry;
    const char* typed;    // null: the type's default stays
    const char* message;  // empty: accepted
    const char* stored;   // the cell and the item's value after an accepted check
};

TEST(DataValueChecks, EveryTypesValueIsCheckedWhenTheRowIsLeft) {
    const ValueCase cases[] = {
        {kCharacter, "any text at all", "", "any text at all"},
        {kNumeric, nullptr, "", "0"},
        {kNumeric, "5", "", "5"},
        {kNumeric, " 12.5 ", "", "12.5"},
        {kNumeric, "-3 * 2", "", "-3 * 2"},
        {kNumeric, "1 +", "Numeric's initial value has incorrect format.", nullptr},
        {kNumeric, "\"five\"", "Numeric's initial value has incorrect format.", nullptr},
        {kNumeric, "1 : x = 2", "Numeric's initial value has incorrect format.", nullptr},
        {kDate, nullptr, "", "00000000000000N"},
        {kDate, "20240229133000A", "", "20240229133000A"},
        {kDate, "2024", "Date's initial value has incorrect format.", nullptr},
        {kIdentity, nullptr, "", "Anyone"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << " value "
                                        << (c.typed != nullptr ? c.typed : "(default)"));
        EngineFixture e;
        datatest::Fixture& f = e.f;
        f.SelectNode(nullptr);
        const int row = f.view.RowCount() - 1;  // the blank row
        f.TypeInto(DataView::kColName, row, "Total");
        f.ChooseType(row, c.entry);
        if (c.typed != nullptr) f.TypeInto(DataView::kColValue, row, c.typed);
        pf::PromptScript script;
        if (*c.message != '\0') script.Answer(pf::IDOK);
        // The user clicks another row: the left row's value is checked.
        f.ClickCell(DataView::kColName, 0);
        BoundData* item = f.process.GetDataItems()->At(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(), c.entry + 1);
        if (*c.message == '\0') {
            EXPECT_TRUE(script.Boxes().empty())
                << (script.Boxes().empty() ? "" : script.Boxes()[0].request.text);
            EXPECT_EQ(f.Cell(DataView::kColValue, row), c.stored);
            if (c.entry != kIdentity)
                EXPECT_STREQ(item->GetInitialValue().GetText(), c.stored);
            else
                EXPECT_EQ(item->GetRoles().JoinNames(), "Anyone");
            // The page may be left and the document saved.
            f.view.OnUpdate(nullptr, DataView::kHintPageHidden, nullptr);
            EXPECT_TRUE(script.Boxes().empty());
            EXPECT_EQ(f.host.tabRefusals, 0);
        } else {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].request.text, c.message);
            int column = 0, current = 0;
            f.view.List().GetCurrentCell(column, current);
            EXPECT_EQ(column, DataView::kColValue) << "back to the refused value";
            EXPECT_EQ(current, row);
        }
    }
}

}  // namespace
