// The business process: a new map, its reset from the options, the
// registry of components with its default names, and the flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "SettingsFixture.h"
#include "MODEL/LinkError.h"
#include "fsm/FuncDesc.h"
#include "foundation/StorageSeq.h"
#include "platform/Profile.h"

namespace {

// The settings file and the template file lie in the test's own folder.
class ProcessFixture : public SettingsFixture {
protected:
    // Joins the test data folder, a macro set at build time, with a file name. These files are
    // only read; what a test writes goes to m_dir.
    static std::string Fixture(const char* name) {
        return std::string(QUARVIN_TEST_DATA) + "/" + name;
    }
};

// The platform's currency and number settings, as a test gives them.
bool TestIntl(std::string_view key, std::string& value) {
    // Answers four keys and returns false for the others, so a test sees both replaced values and
    // ones left at their defaults. "iNegCurr" is answered with an empty text, which is a different
    // case from no answer.
    if (key == "sCurrency")
        value = "EUR";
    else if (key == "iCurrDigits")
        value = "3";
    else if (key == "iNegCurr")
        value = "";
    else if (key == "sDecimal")
        value = ",";
    else
        return false;
    return true;
}

// The fixed values the platform answers by default, put back after a test
// that replaced them.
bool DefaultIntl(std::string_view key, std::string& value) {
    static const std::pair<const char*, const char*> kValues[] = {
        {"sCurrency", "$"}, {"iCurrency", "0"}, {"iCurrDigits", "2"}, {"iNegCurr", "0"},
        {"sThousand", ","}, {"sDecimal", "."},  {"iDigits", "2"},     {"iLzero", "1"},
    };
    // The keys are compared exactly, case included. For an unknown key the caller's value is left
    // untouched and false is returned.
    for (const auto& [name, text] : kValues) {
        if (key == name) {
            value = text;
            return true;
        }
    }
    return false;
}

// Installs a reader for the "intl" section for the length of a scope. The destructor also runs
// when an ASSERT leaves the test early, so a replaced reader cannot leak into later tests.
struct IntlReaderScope {
    explicit IntlReaderScope(pf::SystemProfileReader reader) {
        pf::SetSystemProfileReader("intl", reader);
    }
    // This puts back DefaultIntl and not the reader found on entry, so one scope must not be
    // nested in another.
    ~IntlReaderScope() { pf::SetSystemProfileReader("intl", &DefaultIntl); }
};

// Stands in for the document and keeps the last value the process passed to it.
class RecordingDocument : public ProcessDocument {
public:
    void SetModifiedFlag(int32_t modified) override {
        flag = modified;
        ++calls;
    }
    // Starts at -1, which the process does not send in these tests, so "never told" can be told
    // apart from "told 0".
    int32_t flag = -1;
    int32_t calls = 0;
};

}  // namespace

TEST_F(ProcessFixture, NewProcessHasItsPrimaryWorkflowAndTheTemplatesOfTheTemplateFile) {
    AppOptions options;
    // The options are changed after the model is built and the new values still count, so the
    // model works on this object and not on a copy. Declaring the options first keeps them alive
    // longer than the model.
    WfAppModel model(options);
    options.TemplateFile.Assign(Fixture("WfBusProcessTemplates.ztt").c_str());
    options.PWfWidth = 170;
    options.PWfHeight = 90;
    options.InputCompletion = 0;
    RecordingDocument document;
    // The constructor that takes a name builds a new map with its primary workflow. The one
    // without a name, used in the reset test, leaves the process empty.
    WfBusProcess process(&document, "Process1", &model);

    ASSERT_EQ(process.GetComponentCount(), 1);
    auto* primary = dynamic_cast<WfWorkflow*>(process.GetComponentAt(0));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetId(), 1);
    EXPECT_TRUE(primary->IsPrimary());
    EXPECT_EQ(primary->GetName().Str(), "Primary Workflow");
    EXPECT_EQ(primary->GetShortName().Str(), "PWf");
    EXPECT_EQ(primary->GetX(), 400);
    EXPECT_EQ(primary->GetY(), 200);
    EXPECT_EQ(primary->GetWidth(), 170);
    EXPECT_EQ(primary->GetHeight(), 90);
    EXPECT_EQ(primary->GetProcess(), &process);
    EXPECT_EQ(process.GetPrimaryWorkflowId(), 1);
    EXPECT_EQ(process.GetLastComponentId(), 1);
    // The primary workflow uses up an identifier but no workflow number, which is why the next
    // workflow below has identifier 2 and the name "Workflow #1".
    EXPECT_EQ(process.GetWorkflowNameCounter(), 0);
    EXPECT_EQ(process.GetBaseName().Str(), "Process1");
    EXPECT_NE(process.GetCreationDate(), 0);
    EXPECT_EQ(process.GetInputCompletion(), 0);
    // Building the map adds a component and reads templates, yet the finished map must count as
    // unchanged and checked.
    EXPECT_EQ(process.IsModified(), 0);
    EXPECT_EQ(process.NeedsCheck(), 0);

    // The primary workflow's own template takes number 3; each template of
    // the file takes one more, in file order, bound to this process.
    EXPECT_EQ(primary->GetTemplate().GetNumber(), 3);
    ASSERT_EQ(process.GetTemplates().GetCount(), 2);
    auto* first = process.GetTemplates().At(0);
    auto* second = process.GetTemplates().At(1);
    EXPECT_EQ(first->GetName().Str(), "Purchase");
    EXPECT_EQ(first->GetNumber(), 7);  // as the file stores it
    EXPECT_EQ(first->GetProcess(), &process);
    EXPECT_EQ(second->GetName().Str(), "Delivery");
    EXPECT_EQ(second->GetNumber(), 9);
    EXPECT_EQ(second->GetType(), 2);
    // The counter starts at 2. The primary workflow's template makes it 3 and the two from the
    // file make it 5, although those two keep their stored numbers 7 and 9. So number 5 was
    // counted but no template in the list carries it, and the search for it below gives null.
    EXPECT_EQ(process.GetTemplateCounter(), 5);
    EXPECT_EQ(process.FindTemplate(9), second);
    EXPECT_EQ(process.FindTemplate(5), nullptr);

    // Adding the next workflow numbers it from 1.
    auto* next = new WfWorkflow(&process);
    process.AddNewComponent(next);
    EXPECT_EQ(next->GetId(), 2);
    EXPECT_EQ(next->GetName().Str(), "Workflow #1");
    EXPECT_EQ(next->GetShortName().Str(), "Wf1");
}

TEST_F(ProcessFixture, MissingOrDamagedTemplateFileGivesNoTemplates) {
    AppOptions options;
    WfAppModel model(options);
    // The first path names no file at all, the second an existing file of another format. Both
    // must end in the same state.
    for (const std::string& path :
         {m_dir + "/none.ztt", Fixture("WfBusProcessNotATemplateFile.ztt")}) {
        options.TemplateFile.Assign(path.c_str());
        WfBusProcess process(nullptr, "P", &model);
        EXPECT_EQ(process.GetTemplates().GetCount(), 0) << path;
        // The primary workflow does not depend on the template file, so a failed read must not
        // cost the map its first component.
        EXPECT_EQ(process.GetComponentCount(), 1) << path;
    }
}

TEST_F(ProcessFixture, ResetCopiesTheOptionsTheCurrentMapDefaultAndThePlatformCurrency) {
    // The settings must be written before the process is built, since its constructor reads them.
    // The same goes for the reader installed below.
    WriteSettings(
        "[Current Map Default]\r\nShowCOS=ON\r\nShowTitle=Short\r\nShowCustomer=Both\r\n"
        "ShowPerformer=Initialization\r\nShowObservers=RoleAccess\r\nShowRoleNames=Short\r\n"
        "ShowLinkLabels=Substitution\r\nShowNormalLinks=OFF\r\nShowExceptionLinks=OFF\r\n"
        "CycleTimes=Both\r\nShowTextObjects=OFF\r\nPageBreaks=OFF\r\nDataIndicator=DataTable\r\n");
    IntlReaderScope intl(&TestIntl);
    AppOptions options;
    WfAppModel model(options);
    options.HoursPerDay = 7;
    options.TopMargin = 1.25f;
    options.PrintZoom = 80;
    options.fonts[kRoleFont] = FontSetting("Courier New", 12);
    options.fonts[kRoleFont].bold = 1;
    // Set against ShowTitle=Short in the settings file. The display options must keep this 0 while
    // the general settings read 1, which shows that the two sets are filled from separate sources.
    options.ShowTitle = 0;
    WfBusProcess process(nullptr, &model);

    // No primary workflow is made by this constructor, so everything checked below comes from the
    // reset alone.
    EXPECT_EQ(process.GetComponentCount(), 0);
    EXPECT_EQ(process.GetHoursPerDay(), 7);
    EXPECT_FLOAT_EQ(process.GetTopMargin(), 1.25f);
    EXPECT_EQ(process.GetPrintZoom(), 80);
    EXPECT_EQ(process.GetDefaultFontRecord(kRoleFont).face.Str(), "Courier New");
    EXPECT_EQ(process.GetDefaultFontRecord(kRoleFont).size, 12);
    EXPECT_EQ(process.GetDefaultFontRecord(kRoleFont).bold, 1);
    EXPECT_EQ(process.GetDisplayOptions().ShowTitle, 0);
    ASSERT_EQ(process.GetGeneralSettingsPresent(), 1);
    // The words of the file are stored as numbers: ON gives 1, Short gives 1 and DataTable gives
    // 2.
    EXPECT_EQ(process.GetGeneralSettings().ShowCOS, 1);
    EXPECT_EQ(process.GetGeneralSettings().ShowTitle, 1);
    EXPECT_EQ(process.GetGeneralSettings().DataIndicator, 2);
    EXPECT_EQ(process.GetCurrencySymbol().Str(), "EUR");
    EXPECT_EQ(process.GetCurrencyDecimals(), 3);
    EXPECT_EQ(process.GetNegativeCurrency(), 0);  // empty counts as missing
    EXPECT_EQ(process.GetDecimalSeparator().Str(), ",");
    // TestIntl does not answer for the thousand separator, so the default comma stays. It happens
    // to equal the decimal separator that was set to a comma above.
    EXPECT_EQ(process.GetThousandSeparator().Str(), ",");
    EXPECT_EQ(process.GetLeadingZero(), 1);
    EXPECT_EQ(process.GetLoadProcedure().Str(), "Sub BP_Load()\r\n\r\nEnd Sub\r\n");
    EXPECT_EQ(process.GetUnloadProcedure().Str(), "Sub BP_Unload()\r\n\r\nEnd Sub\r\n");
    EXPECT_EQ(process.GetMagic(), 0xBB00);
    EXPECT_EQ(process.GetVersion(), 0xBBB0);
    // 2 is the starting value. With a primary workflow the counter would already stand at 3.
    EXPECT_EQ(process.GetTemplateCounter(), 2);
    // A process that was only reset still asks for a check, unlike the finished new map, which
    // starts with this flag at 0.
    EXPECT_EQ(process.NeedsCheck(), 1);
    EXPECT_EQ(process.GetInputCompletion(), 1);
    EXPECT_EQ(process.GetRoleTable()->GetOwner(), &process);
}

// Nothing is written to the settings file and no reader is replaced, so this is the counterpart of
// the reset test: the general settings are reported as absent and the currency and number formats
// keep their standard values.
TEST_F(ProcessFixture, WithoutTheMapDefaultSetOrPlatformProfileTheDefaultsStay) {
    AppOptions options;
    WfAppModel model(options);
    WfBusProcess process(nullptr, &model);
    EXPECT_EQ(process.GetGeneralSettingsPresent(), 0);
    EXPECT_EQ(process.GetCurrencySymbol().Str(), "$");
    EXPECT_EQ(process.GetCurrencyPosition(), 0);
    EXPECT_EQ(process.GetCurrencyDecimals(), 2);
    EXPECT_EQ(process.GetThousandSeparator().Str(), ",");
    EXPECT_EQ(process.GetDecimalSeparator().Str(), ".");
    EXPECT_EQ(process.GetNumberDecimals(), 2);
}

// ------------------------------------------------------------ names

TEST(WfBusProcessNames, DefaultNamesFollowTheKindOfComponent) {
    WfBusProcess process;
    // Adds under the given identifier and hands the component back, so each line can create, add
    // and keep the pointer. The process owns the component from then on.
    auto add = [&](WfComponent* component, uint16_t id) {
        EXPECT_EQ(process.AddComponent(component, id), 1);
        return component;
    };
    // The result of the cast is not tested, so this may be called only for components that are a
    // WfAnchor.
    auto shortName = [](WfComponent* c) {
        return dynamic_cast<WfAnchor*>(c)->GetShortName().Str();
    };

    WfComponent* w1 = add(new WfWorkflow(&process), 1);
    // Workflows are numbered by a counter of their own. Here it agrees with the identifiers, but
    // the groups below show that a number need not follow the identifier.
    WfComponent* w2 = add(new WfWorkflow(&process), 2);
    EXPECT_EQ(w1->GetName().Str(), "Workflow #1");
    EXPECT_EQ(shortName(w1), "Wf1");
    EXPECT_EQ(w2->GetName().Str(), "Workflow #2");
    EXPECT_EQ(shortName(w2), "Wf2");

    // Splitters and rendezvous take their number from the identifier, padded to six digits in the
    // short name: 7 gives "Splitter #7" and "Split000007".
    WfComponent* s7 = add(new WfSplitter(""), 7);
    EXPECT_EQ(s7->GetName().Str(), "Splitter #7");
    EXPECT_EQ(shortName(s7), "Split000007");
    // Number 8 is taken by the name alone: the pair moves on to 9... here
    // the short name of 8 is taken, so the next splitter 8 becomes 9.
    auto* taken = new WfRendezvous("Splitter #8");
    // Only the long name "Splitter #8" is in use now; "Split000008" is still free.
    taken->SetShortName("Other");
    // Identifier 20 leaves 8 free, so the next add is not refused and the clash is one of names
    // alone.
    add(taken, 20);
    WfComponent* s8 = add(new WfSplitter(""), 8);
    // One half of the pair being taken is enough to move both on, so the long and the short name
    // always carry the same number, here 9 for a component added as 8.
    EXPECT_EQ(s8->GetName().Str(), "Splitter #9");
    EXPECT_EQ(shortName(s8), "Split000009");

    WfComponent* r = add(new WfRendezvous(""), 11);
    EXPECT_EQ(r->GetName().Str(), "Rendezvous #11");
    EXPECT_EQ(shortName(r), "Rende000011");

    WfComponent* g = add(new WfGroup(""), 12);
    // Groups count from 1 whatever their identifier: this one was added as 12.
    EXPECT_EQ(g->GetName().Str(), "Group #1");
    EXPECT_EQ(shortName(g), "Group1");

    // Kinds that the process does not name keep their empty names.
    WfComponent* c = add(new WfConditional(""), 13);
    EXPECT_TRUE(c->GetName().IsEmpty());
    EXPECT_TRUE(shortName(c).empty());
    WfComponent* l = add(new WfLink(), 14);
    EXPECT_TRUE(l->GetName().IsEmpty());
}

TEST(WfBusProcessNames, ValidNamesStayAndClashesAreRenumbered) {
    WfBusProcess process;
    // The control case: both names are valid and free, so neither is touched. The clashes in the
    // table below are against this workflow.
    auto* named = new WfWorkflow("Order", &process);
    named->SetShortName("Ord");
    ASSERT_EQ(process.AddComponent(named, 1), 1);
    EXPECT_EQ(named->GetName().Str(), "Order");
    EXPECT_EQ(named->GetShortName().Str(), "Ord");

    // In each case one of the two names is at fault and the other would be acceptable. The loop
    // expects both to be replaced.
    struct Case {
        const char* name;
        const char* shortName;
    } cases[] = {
        {"order", "Other"},              // the name of another component, in any case
        {"Other", "ORD"},                // the short name of another component
        {"Anyone", "Fine"},              // the name of a role
        {"A, B", "Fine2"},               // a comma
        {"Fine3", "9lives"},             // not an identifier
        {"Fine4", "abcdefghijklmnopq"},  // 17 characters
        {"   ", "Fine5"},                // blank
    };
    uint16_t id = 2;
    for (const Case& c : cases) {
        auto* workflow = new WfWorkflow(c.name, &process);
        // The names are set before the add, because AddComponent is where they are judged. A name
        // at fault does not refuse the component; the add still returns 1.
        workflow->SetShortName(c.shortName);
        ASSERT_EQ(process.AddComponent(workflow, id++), 1);
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with the prefix. The number after it is left open. A replaced name is also free again:
        // "Other", the short name dropped in the first case, is no obstacle as a name in the
        // second.
        EXPECT_EQ(workflow->GetName().Str().rfind("Workflow #", 0), 0u)
            << c.name << "/" << c.shortName;
        EXPECT_EQ(workflow->GetShortName().Str().rfind("Wf", 0), 0u)
            << c.name << "/" << c.shortName;
    }
}

TEST(WfBusProcessNames, AccentedNamesClashInEitherCase) {
    WfBusProcess process;
    // The bytes are single-byte Western characters: 0xC9 and 0xE9 are the capital and small e with
    // acute accent. The second workflow has the same three letters with each case swapped, so a
    // comparison folding only A to Z would miss the clash.
    auto* first = new WfWorkflow("\xC9t\xE9", &process);
    first->SetShortName("Ete");
    ASSERT_EQ(process.AddComponent(first, 1), 1);
    auto* second = new WfWorkflow("\xE9T\xC9", &process);
    second->SetShortName("Ete2");
    ASSERT_EQ(process.AddComponent(second, 2), 1);
    EXPECT_EQ(second->GetName().Str().rfind("Workflow #", 0), 0u) << second->GetName().Str();
    // The multiplication and division signs are no pair.
    auto* third = new WfWorkflow("\xC9t\xE9 \xF7", &process);
    // 0xD7 and 0xF7 lie 0x20 apart just as the letter pairs do, so folding the whole range by that
    // distance would wrongly make these two names equal.
    auto* fourth = new WfWorkflow("\xC9t\xE9 \xD7", &process);
    third->SetShortName("Ete3");
    fourth->SetShortName("Ete4");
    ASSERT_EQ(process.AddComponent(third, 3), 1);
    ASSERT_EQ(process.AddComponent(fourth, 4), 1);
    EXPECT_EQ(fourth->GetName().Str(), "\xC9t\xE9 \xD7");
}

TEST(WfBusProcessNames, NamesChangedAfterAddingAreStillSeen) {
    // The names of the components in the process, however they came by
    // them since they were added, are the ones a new component must avoid.
    WfBusProcess process;
    auto* first = new WfWorkflow("First", &process);
    first->SetShortName("Fst");
    ASSERT_EQ(process.AddComponent(first, 1), 1);
    auto* second = new WfWorkflow("Second", &process);
    second->SetShortName("Snd");
    ASSERT_EQ(process.AddComponent(second, 2), 1);

    // One step: a change to the components already present, then a new workflow whose names are
    // tested against the result.
    struct Case {
        const char* what;
        // Returning void matters: the ASSERT macros used in some of these changes leave the
        // function with a plain return. Such a failure ends only the change, and the loop goes on.
        std::function<void()> change;
        const char* name;       // then a new workflow with these names
        const char* shortName;  // keeps them (true) or is renumbered
        bool kept;
    };
    // The cases build on each other and must stay in this order. "First" is free in the second
    // case only because the first one renamed its owner, and "Renamed" becomes free only while
    // that component is out of the process. The last name has a trailing blank, which does not
    // make it a different name.
    const Case cases[] = {
        {"renamed", [&] { first->SetName("Renamed"); }, "RENAMED", "New1", false},
        {"its old name is free", [] {}, "first", "New2", true},
        {"short name set", [&] { second->SetShortName("Changed"); }, "New3", "changed", false},
        {"its old short name is free", [] {}, "New4", "SND", true},
        {"read again from a record",
         [&] {
             StorageSeq record;
             record.PutString(VString("Loaded"), WfComponent::kTagName);
             // The qualified call runs only the base class part of loading, for which a record
             // holding nothing but a name is enough. It sets the name without going through
             // SetName.
             second->WfComponent::Load(&record);
         },
         "loaded", "New5", false},
        {"taken out", [&] { ASSERT_EQ(process.RemoveComponent(first), 1); }, "Renamed", "New6",
         true},
        {"put back", [&] { ASSERT_EQ(process.ReinsertComponent(first), 1); }, "renamed ", "New7",
         false},
    };
    // Starting at 10 keeps clear of the identifiers 1 and 2 used above.
    uint16_t id = 10;
    for (const Case& c : cases) {
        c.change();
        auto* added = new WfWorkflow(c.name, &process);
        added->SetShortName(c.shortName);
        ASSERT_EQ(process.AddComponent(added, id++), 1) << c.what;
        // Both names must have survived, since a clash in either one renumbers the pair.
        const bool kept =
            added->GetName().Str() == c.name && added->GetShortName().Str() == c.shortName;
        EXPECT_EQ(kept, c.kept) << c.what << ": " << added->GetName().Str() << "/"
                                << added->GetShortName().Str();
    }
    // The one taken out is the caller's again until it is put back; it is
    // back now, and the process deletes it.
}

// ---------------------------------------------------------- registry

TEST(WfBusProcessRegistry, AddFindRemoveAndReinsert) {
    WfBusProcess process;
    auto* zero = new WfRendezvous("Zero");
    zero->SetShortName("Z");
    // Identifier 0 is valid here and can be found again like the others.
    EXPECT_EQ(process.AddComponent(zero, 0), 1);
    EXPECT_EQ(process.FindComponent(0), zero);
    EXPECT_EQ(process.AddComponent(nullptr, 3), 0);

    auto* clash = new WfSplitter("Clash");
    // The identifier is taken, so the component is refused and stays with the caller, who deletes
    // it. The process pointer is already set by then, so that pointer alone does not prove that a
    // component is listed.
    EXPECT_EQ(process.AddComponent(clash, 0), 0);
    EXPECT_EQ(process.GetComponentCount(), 1);
    EXPECT_EQ(clash->GetProcess(), &process);  // set before the refusal
    delete clash;

    auto* link = new WfLink();
    // The adds above have raised both flags; they are cleared so that the next checks show the
    // effect of this one call.
    process.SetModified(0, 0);
    process.SetNeedsCheck(0);
    ASSERT_EQ(process.AddComponent(link, 5), 1);
    EXPECT_EQ(process.IsModified(), 1);
    EXPECT_EQ(process.NeedsCheck(), 1);

    process.SetNeedsCheck(0);
    // Taking a component out hands it to the caller; it is not deleted, and its process pointer is
    // cleared.
    EXPECT_EQ(process.RemoveComponent(link), 1);
    EXPECT_EQ(process.NeedsCheck(), 1);
    EXPECT_EQ(link->GetProcess(), nullptr);
    EXPECT_EQ(process.FindComponent(5), nullptr);
    // The map is built afresh from the list, so the removed link would turn up again here if it
    // had been left in the list.
    process.RebuildIdMap();
    EXPECT_EQ(process.FindComponent(5), nullptr);
    // A second removal finds nothing and returns 0, so it can be repeated without harm to the
    // list.
    EXPECT_EQ(process.RemoveComponent(link), 0);
    EXPECT_EQ(process.RemoveComponent(nullptr), 0);

    process.SetModified(0, 0);
    process.SetNeedsCheck(0);
    // The link kept its identifier 5 while it was out and returns under it. It goes to the end of
    // the list, position 1 after "Zero", and belongs to the process again, which is why the test
    // does not delete it.
    EXPECT_EQ(process.ReinsertComponent(link), 1);
    EXPECT_EQ(process.FindComponent(5), link);
    EXPECT_EQ(link->GetProcess(), &process);
    EXPECT_EQ(process.GetComponentAt(1), link);
    EXPECT_EQ(process.IsModified(), 1);  // an undo changes the map too
    EXPECT_EQ(process.NeedsCheck(), 1);
    EXPECT_EQ(process.ReinsertComponent(nullptr), 0);
}

TEST(WfBusProcessRegistry, RemovingAComponentRemovesTheErrorsThatNameIt) {
    WfBusProcess process;
    auto* gone = new WfRendezvous("Gone");
    gone->SetShortName("Gone");
    auto* kept = new WfSplitter("Kept");
    kept->SetShortName("Kept");
    process.AddComponent(gone, 1);
    process.AddComponent(kept, 2);
    // Errors about: kept, gone, gone, kept, the process, gone.
    WfComponent* objects[] = {kept, gone, gone, kept, nullptr, gone};
    // The code is the position in the array plus one, so the codes left over tell which errors
    // survived. Each list gets an object of its own, because both lists would otherwise hold the
    // same pointer.
    for (int32_t code = 1; code <= 6; ++code) {
        process.AddError(new LinkError(code, objects[code - 1], 1, 0));
        process.AddScriptError(new LinkError(code, objects[code - 1], 1, 0));
    }
    ASSERT_EQ(process.RemoveComponent(gone), 1);
    for (VOrdCollect* list : {process.GetErrors(), process.GetScriptErrors()}) {
        // Errors 2 and 3 sit side by side and both name the removed component: a loop that steps
        // forward after each deletion would skip 3. Number 5 names no component and has to stay.
        ASSERT_EQ(list->GetCount(), 3);
        EXPECT_EQ(static_cast<LinkError*>(list->At(0))->GetCode(), 1);
        EXPECT_EQ(static_cast<LinkError*>(list->At(1))->GetCode(), 4);
        EXPECT_EQ(static_cast<LinkError*>(list->At(2))->GetCode(), 5);
    }
    // The component may go only now, after the errors that pointed to it have been removed.
    delete gone;
}

// A run of removals (a whole selection deleted, a paste undone) leaves the
// list as the same removals one by one leave it: the components that stay
// keep their order, and what is put back comes at the end, in the order it
// came back, whatever is asked or nested in between. Steps: "-k" takes
// component k out, "+k" puts it back, "?" asks the list (it closes up
// there), "(" and ")" begin and end a run.
TEST(WfBusProcessRegistry, ARunOfRemovalsLeavesTheOrderOfRemovalsOneByOne) {
    struct Case {
        const char* name;
        const char* steps;
    };
    // For example, "put back inside the run" starts from 0 to 11. Taking out 2 and 5, putting back
    // 2, taking out 7, putting back 5 and taking out 0 must leave 1 3 4 6 8 9 10 11 2 5.
    const Case cases[] = {
        {"one by one", "-3 +3 -0 -11"},
        {"the first ones, front to back", "( -0 -1 -2 -3 )"},
        {"the last ones, back to front", "( -11 -10 -9 -8 )"},
        {"every other one", "( -1 -3 -5 -7 -9 -11 )"},
        {"all of them", "( -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11 )"},
        {"all of them, back to front", "( -11 -10 -9 -8 -7 -6 -5 -4 -3 -2 -1 -0 )"},
        {"put back inside the run", "( -2 -5 +2 -7 +5 -0 )"},
        {"put back, then taken out again", "-3 -6 ( +3 -3 +6 -0 -6 )"},
        {"the list asked in between", "( -2 -5 ? -7 -1 ? -11 )"},
        {"taken out twice", "( -4 -4 -9 )"},
        {"runs inside a run", "( -1 ( -3 -8 ) -5 ( ) -10 )"},
        {"a run that takes nothing out", "( ) -6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WfBusProcess process;
        // Anchors with links between them, interleaved as a map lists them.
        std::vector<WfComponent*> all;
        std::vector<WfAnchor*> anchors;
        for (int k = 0; k < 12; ++k) {
            WfComponent* component = nullptr;
            // Every third component is a link between the two anchors just before it: 2 joins 0
            // and 1, 5 joins 3 and 4, 8 joins 6 and 7, and 11 joins 9 and 10. The anchors were
            // added in earlier rounds, so their identifiers are already set when the link copies
            // them.
            if (k % 3 == 2 && anchors.size() >= 2) {
                auto* link = new WfLink();
                link->SetFromId(anchors[anchors.size() - 2]->GetId());
                link->SetToId(anchors.back()->GetId());
                component = link;
            } else {
                // Both branches are cast to the base pointer because the conditional operator
                // needs one common type.
                auto* anchor = k % 2 == 0 ? static_cast<WfAnchor*>(new WfSplitter(""))
                                          : static_cast<WfAnchor*>(new WfRendezvous(""));
                anchors.push_back(anchor);
                component = anchor;
            }
            // Identifiers are the component numbers plus one, so number 0 has identifier 1.
            ASSERT_EQ(process.AddComponent(component, static_cast<uint16_t>(k + 1)), 1);
            all.push_back(component);
        }
        // A plain model of the list: a removal erases the number and a return appends it. The
        // process has to match it whatever it postpones during a run.
        std::vector<int> expected;  // the list, as the components' numbers
        for (int k = 0; k < 12; ++k) expected.push_back(k);
        // Marks the components that are out at the moment. They belong to the test, which must
        // delete them at the end.
        std::vector<bool> out(all.size(), false);
        // Reads the list through the public calls and translates pointers back to numbers. Asking
        // makes the process close up its list, so this is called only at "?" and at the end;
        // calling it after each step would leave the postponed state untested.
        auto listed = [&] {
            std::vector<int> order;
            for (int32_t i = 0; i < process.GetComponentCount(); ++i)
                for (int k = 0; k < 12; ++k)
                    if (process.GetComponentAt(i) == all[static_cast<size_t>(k)])
                        order.push_back(k);
            return order;
        };
        std::istringstream steps(c.steps);
        std::string step;
        while (steps >> step) {
            SCOPED_TRACE(step);
            if (step == "(") {
                process.BeginRemovals();
            } else if (step == ")") {
                process.EndRemovals();
            } else if (step == "?") {
                EXPECT_EQ(listed(), expected);
            } else {
                const int k = std::stoi(step.substr(1));
                WfComponent* component = all[static_cast<size_t>(k)];
                if (step[0] == '-') {
                    const auto at = std::find(expected.begin(), expected.end(), k);
                    // Taking out what is already out must return 0, as with the second "-4" in
                    // "taken out twice".
                    EXPECT_EQ(process.RemoveComponent(component), at != expected.end() ? 1 : 0);
                    if (at != expected.end()) expected.erase(at);
                    out[static_cast<size_t>(k)] = true;
                } else {
                    // A failure here ends the test at once, since the model below would no longer
                    // match the process.
                    ASSERT_EQ(process.ReinsertComponent(component), 1);
                    expected.push_back(k);
                    out[static_cast<size_t>(k)] = false;
                }
                // The registry answers at once, in the run as out of it.
                EXPECT_EQ(process.FindComponent(component->GetId()),
                          out[static_cast<size_t>(k)] ? nullptr : component);
            }
        }
        EXPECT_EQ(listed(), expected);
        // The link queries answer in list order what is still listed.
        for (WfAnchor* anchor : anchors) {
            // Anchors that were taken out are asked too. Removing an anchor does not remove its
            // links, and the query goes by identifier, so a listed link is still found from an
            // anchor that is gone.
            VOrdCollect found;
            process.GetOutgoingLinks(anchor, found);
            std::vector<int> links;
            for (int32_t i = 0; i < found.GetCount(); ++i)
                for (int k = 0; k < 12; ++k)
                    if (found.At(i) == all[static_cast<size_t>(k)]) links.push_back(k);
            // The expected answer is worked out by walking the model list, so a link that was put
            // back must also appear at its new place in the order.
            std::vector<int> walked;
            for (int k : expected)
                if (auto* link = dynamic_cast<WfLink*>(all[static_cast<size_t>(k)]);
                    link != nullptr && link->GetFromId() == anchor->GetId())
                    walked.push_back(k);
            EXPECT_EQ(links, walked) << "from " << anchor->GetId();
        }
        // The process deletes what it still lists. The ones left out are the test's, and deleting
        // any others here would free them twice.
        for (size_t k = 0; k < all.size(); ++k)
            if (out[k]) delete all[k];
    }
}

TEST(WfBusProcessRegistry, LinkAndWorkflowQueries) {
    WfBusProcess process;
    auto* a = new WfWorkflow(&process);
    auto* b = new WfWorkflow(&process);
    auto* c = new WfWorkflow(&process);
    auto* cond = new WfConditional("");
    process.AddNewComponent(a);
    process.AddNewComponent(b);
    process.AddNewComponent(c);
    process.AddNewComponent(cond);
    // The ends are set only after the link has been added, so the queries must work from the
    // current identifiers and not from those at the time of the add.
    auto link = [&](WfAnchor* from, WfAnchor* to) {
        auto* l = new WfLink();
        process.AddNewComponent(l);
        l->SetFromId(from->GetId());
        l->SetToId(to->GetId());
        return l;
    };
    WfLink* ab = link(a, b);
    link(a, cond);
    link(cond, c);
    link(cond, b);

    VOrdCollect found;
    ASSERT_TRUE(process.GetOutgoingLinks(a, found));
    EXPECT_EQ(found.GetCount(), 2);
    EXPECT_EQ(found.At(0), ab);
    // A null anchor gives false and also empties the collection, so the two links of the previous
    // answer do not linger in it.
    EXPECT_FALSE(process.GetOutgoingLinks(nullptr, found));
    EXPECT_TRUE(found.IsEmpty());
    ASSERT_TRUE(process.GetIncomingLinks(static_cast<const WfAnchor*>(b), found));
    EXPECT_EQ(found.GetCount(), 2);

    // The caller provides the array, which must have room for one position per link found. Here 16
    // is ample for two.
    int32_t positions[16] = {};
    ASSERT_TRUE(process.GetOutgoingLinkPositions(a, found, positions));
    // Positions are those in the component list. The four anchors fill 0 to 3, so the two links
    // leaving "a" are at 4 and 5.
    EXPECT_EQ(positions[0], 4);
    EXPECT_EQ(positions[1], 5);

    VOrdCollect workflows;
    ASSERT_TRUE(process.GetAdjacentWorkflows(a, workflows));
    // b directly (once, though also through the conditional), c through it.
    ASSERT_EQ(workflows.GetCount(), 2);
    EXPECT_EQ(workflows.At(0), b);
    EXPECT_EQ(workflows.At(1), c);
    // The collection is emptied by hand so that the next count stands for the next query alone.
    workflows.RemoveAll();
    // The search goes backwards through the conditional: its link leads to "c", and the workflow
    // in front of it is "a". The conditional itself is not reported.
    ASSERT_TRUE(process.GetPrecedingWorkflows(c, workflows));
    ASSERT_EQ(workflows.GetCount(), 1);
    EXPECT_EQ(workflows.At(0), a);

    // The collection is built for the caller, who owns it. The conditional is not counted among
    // the three.
    std::unique_ptr<VOrdCollect> all = process.GetWorkflows();
    EXPECT_EQ(all->GetCount(), 3);
}

TEST(WfBusProcessFlags, SetModifiedNeverClearsTheNeedsCheckFlag) {
    // The check flag is raised only when both arguments are set, and otherwise keeps its old
    // value. So modified 0 with needsCheck 1 leaves a 0 at 0, while modified 1 with needsCheck 1
    // turns it into 1.
    struct Case {
        int32_t modified, needsCheck, before, expectedNeedsCheck;
    } cases[] = {{1, 0, 0, 0}, {1, 0, 1, 1}, {0, 1, 0, 0},
                 {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        RecordingDocument document;
        WfBusProcess process(&document, nullptr);
        process.SetNeedsCheck(c.before);
        process.SetModified(c.modified, c.needsCheck);
        EXPECT_EQ(process.IsModified(), c.modified);
        EXPECT_EQ(process.NeedsCheck(), c.expectedNeedsCheck);
        // The document is told the modified value in both directions, so clearing the flag reaches
        // it too.
        EXPECT_EQ(document.flag, c.modified);
    }
}

// Every change of the component list reaches the document's own flag, the
// one Close asks from; the process's flag alone would let the change go
// without a question.
TEST_F(ProcessFixture, EveryChangeOfTheComponentListMarksTheDocument) {
    AppOptions options;
    WfAppModel model(options);
    RecordingDocument document;
    WfBusProcess process(&document, "Process1", &model);
    // A new map is unchanged, for the document too (its primary workflow is
    // no change of it).
    EXPECT_EQ(process.IsModified(), 0);
    EXPECT_EQ(document.flag, 0);

    auto* text = new WfFreeText("Note", WfComponent::kFreeText);
    auto* label = new WfLabel("", WfComponent::kLoopLabel);
    // Identifier 1 is the primary workflow, so the label has an existing owner when it is added.
    label->SetOwnerId(1);
    // The steps share their objects and must run in this order: the text is added in the second,
    // taken out in the fifth and put back in the last, after which the process owns it again.
    const struct Step {
        const char* what;
        std::function<int32_t()> run;
    } steps[] = {
        {"a new component", [&] { return process.AddNewComponent(new WfWorkflow(&process)); }},
        {"a component of its identifier", [&] { return process.AddComponent(text, 40); }},
        {"a label", [&] { return process.AddNewComponent(label); }},
        {"a link", [&] { return process.AddNewComponent(new WfLink(&process)); }},
        {"a component taken out", [&] { return process.RemoveComponent(text); }},
        {"a component put back", [&] { return process.ReinsertComponent(text); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // As after a save.
        process.SetModified(0, 0);
        // Makes sure that the clearing reached the document; otherwise a 1 left from the previous
        // step would pass for the effect of this one.
        ASSERT_EQ(document.flag, 0);
        ASSERT_EQ(step.run(), 1);
        EXPECT_EQ(process.IsModified(), 1);
        EXPECT_EQ(document.flag, 1);
    }
    // What is refused changes nothing.
    process.SetModified(0, 0);
    auto* clash = new WfRendezvous("Clash");
    // Identifier 40 belongs to the text, so this add is refused and the component stays with the
    // test. A refused call must leave the document's flag at 0.
    EXPECT_EQ(process.AddComponent(clash, 40), 0);
    delete clash;
    EXPECT_EQ(process.RemoveComponent(nullptr), 0);
    EXPECT_EQ(document.flag, 0);
}

TEST(WfBusProcessFlags, EndLoadSaveDeletesTheOperationObject) {
    WfBusProcess process;
    process.SetCurrentOperation(WfBusProcess::kOperationPaste);
    // The object must come from new, because the process takes it over and deletes it when the
    // operation ends. The caller must not delete it or use it afterwards.
    process.SetOperationObject(new VString("operation"));
    EXPECT_EQ(process.GetOperationKind(), 1);
    process.EndLoadSave();
    EXPECT_EQ(process.GetOperationObject(), nullptr);
    EXPECT_EQ(process.GetCurrentOperation(), 0);
}

// Adds nothing to the settings fixture; it only gives the test a suite name of its own.
class WfBusProcessDays : public SettingsFixture {};

TEST_F(WfBusProcessDays, EveryDurationOfTheProcessComputesWithOneWorkingDayLength) {
    AppOptions options;
    options.HoursPerDay = 6;
    WfAppModel model(options);
    WfBusProcess process(nullptr, &model);
    auto* workflow = new WfWorkflow(&process);
    process.AddNewComponent(workflow);

    struct Row {
        const char* name;
        uint16_t setting;
        int16_t modelDefault;
        uint16_t expected;
    };
    // The process's own hours win unless they are 0, which stands for "not set". Then the model's
    // default applies, raised to at least 1, so a length of zero never comes out: 10 with 6 gives
    // 10, 0 with 6 gives 6, and 0 with 0 gives 1.
    const Row rows[] = {
        {"the process's own setting", 10, 6, 10},
        {"no setting: the model's default", 0, 6, 6},
        {"a default below one counts as one", 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        process.SetHoursPerDay(row.setting);
        // Changing the options after the process was built must take effect at once, so the length
        // has to be looked up on each call and not stored at construction.
        options.HoursPerDay = row.modelDefault;
        EXPECT_EQ(process.GetWorkingDayLength(), row.expected);
        // A component asks its process, never the application alone.
        EXPECT_EQ(workflow->GetHoursPerDay(), row.expected);
    }
}

TEST(WfBusProcessLists, FunctionDescriptionsAreOwnedByTheProcessUntilTakenOut) {
    WfBusProcess process;
    // Ownership moves into the process with the unique_ptr. The pointer returned is only for
    // access and must not be deleted.
    FuncDesc* first = process.AddFunctionDescription(std::make_unique<FuncDesc>());
    FuncDesc* second = process.AddFunctionDescription(std::make_unique<FuncDesc>());
    ASSERT_EQ(process.GetFunctionDescriptions().GetCount(), 2);

    // Taken out by identity, the caller owns it; one not in the list gives
    // nothing back.
    std::unique_ptr<FuncDesc> taken = process.RemoveFunctionDescription(first);
    EXPECT_EQ(taken.get(), first);
    // The object is still alive in "taken", so this asks about a valid pointer that is simply no
    // longer listed.
    EXPECT_EQ(process.RemoveFunctionDescription(first), nullptr);
    ASSERT_EQ(process.GetFunctionDescriptions().GetCount(), 1);
    EXPECT_EQ(process.GetFunctionDescriptions().At(0), second);

    // A new set replaces the old one (deleted) in its order; anything else in
    // the collection stays with the caller.
    VOrdCollect replacement;
    auto* a = new FuncDesc;
    auto* b = new FuncDesc;
    // Lives on the stack, so the process must neither keep nor delete it.
    VString notADescription("text");
    replacement.Add(a);
    replacement.Add(&notADescription);
    replacement.Add(b);
    // The process takes the two descriptions out of the collection and becomes their owner,
    // leaving only the string behind. The old entry is deleted in the same call, so "second" must
    // not be used from here on.
    process.SetFunctionDescriptions(replacement);
    ASSERT_EQ(process.GetFunctionDescriptions().GetCount(), 2);
    EXPECT_EQ(process.GetFunctionDescriptions().At(0), a);
    EXPECT_EQ(process.GetFunctionDescriptions().At(1), b);
    ASSERT_EQ(replacement.GetCount(), 1);
    EXPECT_EQ(replacement.At(0), &notADescription);

    // No library was added, so even position 0 is outside the list and gives null.
    EXPECT_EQ(process.GetLibraryAt(0), nullptr);
}

// Identifiers are 16 bits: past the last one a new component is refused
// and said so, never given an identifier in use (which would leave it out
// of the process while its owner names a component it is not).
TEST(WfBusProcessIds, ANewComponentPastTheLastIdentifierIsRefusedAndTheProcessSaysSo) {
    // Even without a model the constructor with a name makes the primary workflow, which serves
    // below as the component that must not be disturbed.
    WfBusProcess process(nullptr, "Ids", nullptr);
    WfComponent* primary = process.GetComponentAt(0);
    ASSERT_NE(primary, nullptr);
    const uint16_t primaryId = primary->GetId();
    // Moves the counter to one before the end, so the next component gets 0xFFFF, the last 16-bit
    // value, without 65534 real ones being added.
    process.SetLastComponentId(0xFFFE);

    auto* last = new WfLabel("", WfComponent::kLinkLabel);
    EXPECT_EQ(process.AddNewComponent(last), 1);
    EXPECT_EQ(last->GetId(), 0xFFFF);
    EXPECT_EQ(process.GetIdsRanOut(), 0);
    // Counted after the last successful add, so that the refusal can be seen to leave the list as
    // it was.
    const int32_t count = process.GetComponentCount();

    auto* refused = new WfLabel("", WfComponent::kLinkLabel);
    // One more than 0xFFFF would wrap to 0 in 16 bits, and 0 is an identifier that AddComponent
    // accepts. The end therefore has to be recognised before counting on.
    EXPECT_EQ(process.AddNewComponent(refused), 0);
    EXPECT_EQ(process.GetIdsRanOut(), 1);
    EXPECT_EQ(process.GetComponentCount(), count);
    // Here the refusal comes before the component is tied to the process, unlike AddComponent with
    // a taken identifier, which leaves the pointer set.
    EXPECT_EQ(refused->GetProcess(), nullptr);
    EXPECT_EQ(refused->GetId(), 0);  // names none of the process's components
    // The counter stays at the last value and does not wrap, so later attempts are refused as
    // well.
    EXPECT_EQ(process.GetLastComponentId(), 0xFFFF);
    EXPECT_EQ(process.FindComponent(0xFFFF), last);
    EXPECT_EQ(process.FindComponent(primaryId), primary);
    // A refused component is never taken over, so the caller has to delete it.
    delete refused;
}
