// The model's built-in request and offer templates as a process's templates
// 0 and 1 and as the base of a new map's workflows, the force-style setting
// of a base template, and checking a protocol change list before applying.
#include <gtest/gtest.h>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTranslation.h"
#include "MODEL/WfWorkflow.h"
#include "SettingsFixture.h"
#include "fsm/WfFSM.h"

namespace {

// Checks how the two built-in templates of a WfAppModel reach the processes and workflows built
// over it. Each test makes its own model and a WfBusProcess on it, then looks at the process's
// templates or at component 0, the primary workflow the process has from its construction. That
// workflow hangs on a base template of the model by pointer, so a change made to the base shows in
// the workflow. The last test fills the workflow's list of protocol changes, which is judged as a
// whole before it is applied.
class BaseTemplatesTest : public SettingsFixture {};

TEST_F(BaseTemplatesTest, ANewMapTakesTheTemplateOfTheWorkflowType) {
    struct Row {
        uint16_t type;
        bool offer;
    } rows[] = {{1, false}, {2, true}};
    // Type 1 must lead to the request template and type 2 to the offer template; template,
    // protocol and state machine have to agree on the type.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        AppOptions options;
        options.WorkflowType = row.type;
        options.PWfWidth = 180;
        options.PWfHeight = 90;
        WfAppModel model(options);
        WfTemplate* expected = row.offer ? &model.GetOfferTemplate() : &model.GetRequestTemplate();
        // The type is set in the global options only while the process is constructed. It is put
        // back before the first check, because a failing ASSERT leaves the test at once and would
        // carry the changed value into later tests.
        const uint16_t saved = GetAppOptions().WorkflowType;
        GetAppOptions().WorkflowType = row.type;
        WfBusProcess process(nullptr, "P", &model);
        GetAppOptions().WorkflowType = saved;
        EXPECT_EQ(process.GetCurrentTemplate(), expected);
        auto* primary = dynamic_cast<WfWorkflow*>(process.GetComponentAt(0));
        ASSERT_NE(primary, nullptr);
        EXPECT_NE(primary->IsPrimary(), 0);
        EXPECT_EQ(primary->GetTemplate().GetBaseTemplate(), expected);
        EXPECT_EQ(primary->GetProtocolType(), row.type);
        EXPECT_EQ(primary->GetMachine()->GetType(), row.type);
        EXPECT_EQ(primary->GetWidth(), options.PWfWidth);
        EXPECT_EQ(primary->GetHeight(), options.PWfHeight);
    }
}

TEST_F(BaseTemplatesTest, NumbersZeroAndOneFindTheModelsTemplates) {
    AppOptions options;
    WfAppModel model(options);
    WfBusProcess process(nullptr, "P", &model);
    // Pointers are compared, so the process must hand out the model's own template objects and not
    // copies of them.
    EXPECT_EQ(process.FindTemplate(0), &model.GetRequestTemplate());
    EXPECT_EQ(process.FindTemplate(1), &model.GetOfferTemplate());
    EXPECT_EQ(process.FindTemplate(0)->GetName().Str(), "REQUEST");
    EXPECT_EQ(process.FindTemplate(1)->GetName().Str(), "OFFER");
    // Without a model there is no template to answer with, and the lookup gives null, so callers
    // have to check the result.
    WfBusProcess alone;
    EXPECT_EQ(alone.FindTemplate(0), nullptr);
}

TEST_F(BaseTemplatesTest, OnlyForceStyleOneImposesTheTemplatesStyle) {
    AppOptions options;
    WfAppModel model(options);
    WfBusProcess process(nullptr, "P", &model);
    auto* workflow = dynamic_cast<WfWorkflow*>(process.GetComponentAt(0));
    ASSERT_NE(workflow, nullptr);
    WfTemplate* base = workflow->GetTemplate().GetBaseTemplate();
    ASSERT_NE(base, nullptr);
    // The 42 x 42 size is set in icon mode and belongs to that mode. The switch to phased and back
    // only reads the phased width for the last row.
    workflow->SetDisplayMode(WfWorkflow::kIcon);
    workflow->SetWidth(42);
    workflow->SetHeight(42);
    workflow->SetDisplayMode(WfWorkflow::kPhased);
    const int16_t phased = workflow->GetWidth();
    workflow->SetDisplayMode(WfWorkflow::kIcon);
    struct Row {
        int32_t force;
        int32_t style;
        int16_t width;
    } rows[] = {{2, 0, 42}, {0, 0, 42}, {1, 0, phased}};
    // The row with force 1 has to come last: it changes the workflow's width from 42 to the phased
    // one, and a later row expecting 42 would start from the wrong state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.force);
        base->SetForceStyle(row.force);
        base->SetStyle(row.style);
        EXPECT_EQ(workflow->GetWidth(), row.width);
    }
    base->SetForceStyle(2);
}

TEST_F(BaseTemplatesTest, AListWithAnEntryThatCannotBeCarriedOutIsRefusedWhole) {
    AppOptions options;
    WfAppModel model(options);
    WfBusProcess process(nullptr, "P", &model);
    auto* workflow = dynamic_cast<WfWorkflow*>(process.GetComponentAt(0));
    ASSERT_NE(workflow, nullptr);
    // An empty list counts as one that can be carried out.
    EXPECT_TRUE(CanApplyProtocolChanges(*workflow));
    // A participant step whose owner is no workflow, after a sound entry.
    workflow->GetProtocolChanges().Add(new WfTranslation(workflow, protocolchange::kActGroupEntry,
                                                         4, 4, 0x44, 0, nullptr, workflow, 0));
    EXPECT_TRUE(CanApplyProtocolChanges(*workflow));
    workflow->GetProtocolChanges().Add(new WfTranslation(workflow, protocolchange::kParticipantStep,
                                                         4, 0, 0x44, 0, nullptr, nullptr, 0));
    // The first entry passed on its own just above, so one bad entry is enough to refuse the list.
    EXPECT_FALSE(CanApplyProtocolChanges(*workflow));
    workflow->GetProtocolChanges().DeleteAll();
    // This entry stands alone and has both workflow pointers set, so the refusal comes from the
    // entry itself and not from a missing workflow or a neighbour.
    workflow->GetProtocolChanges().Add(new WfTranslation(workflow, protocolchange::kScriptKey, 4, 0,
                                                         0x44, 0, workflow, workflow, 0));
    EXPECT_FALSE(CanApplyProtocolChanges(*workflow));
    workflow->GetProtocolChanges().DeleteAll();
}

}  // namespace
