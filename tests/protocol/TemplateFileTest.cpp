// The template file: what an export writes comes back equal on import; the
// checks of an outside file (names, versions, bases, files that cannot be
// opened) hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/TemplateObject.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "platform/Prompt.h"
#include "protocol/TemplateFile.h"
#include "tests/protocol/ProtocolFixture.h"
#include "tests/support/Growth.h"

namespace {

// Writes template files, reads them back and compares the results, then feeds the import files
// that it must refuse in part or whole. Export takes a process and a list of templates; Import
// takes the destination process and a working list whose names count as taken, and hands its
// templates back through a vector that owns them. Both answer 1 on success and -1 when the file
// cannot be used, while Import answers 0 for a file of a newer version. Prompt scripts supply the
// answers to message boxes and record their texts. Most tests import into target, a second process
// on the same model.
void Fail(const std::string& message) {
    ADD_FAILURE() << message;
}

// A template's record without the numbers, which an import makes new.
std::string RecordText(WfTemplate& pattern) {
    StorageSeq seq;
    pattern.Store(&seq);
    // Both numbers are taken out of the stored record before it is dumped, so a text comparison
    // says nothing about the base; the tests check that apart, by pointer.
    seq.RemoveItem(seq.FindItem(WfTemplate::kTagNumber));
    seq.RemoveItem(seq.FindItem(WfTemplate::kTagBaseNumber));
    return seq.DumpText();
}

}  // namespace

class TemplateFileTest : public ProtocolFixture {
protected:
    void SetUp() override {
        ProtocolFixture::SetUp();
        // Shares the model with the fixture's process, so the built-in templates are the same
        // objects on both sides and bases can be compared by address.
        target = std::make_unique<WfBusProcess>(nullptr, model.get());
        // Gives the first template a style, an icon and an entry of its own, so that the round
        // trip has values to carry beyond the name.
        quickOffer->SetForceStyle(1);
        quickOffer->SetStyle(1);
        quickOffer->SetIconIndex(3);
        quickOffer->SetEntryValue(3, 1, kCustomerComment, TemplateObject::kActGroupEntry, 0);
    }
    void TearDown() override {
        // Built on the fixture's model, so it goes before the base class takes down its own state.
        target.reset();
        ProtocolFixture::TearDown();
    }
    std::string Path(const char* name) { return m_dir + "/" + name; }
    // Keeps the order of the process's list. The round trip relies on it when it compares the
    // template read at index i with the one at index i here.
    std::vector<WfTemplate*> ProcessTemplates() {
        std::vector<WfTemplate*> list;
        for (int32_t i = 0; i < process->GetTemplates().GetCount(); ++i)
            list.push_back(process->GetTemplates().At(i));
        return list;
    }

    std::unique_ptr<WfBusProcess> target;
};

TEST_F(TemplateFileTest, ExportThenImportGivesEqualTemplates) {
    // No answer is scripted, as neither the export nor the import should ask anything.
    pf::PromptScript prompts(Fail);
    const std::string path = Path("two.ztt");
    ASSERT_EQ(templatefile::Export(nullptr, path.c_str(), *process, ProcessTemplates()), 1);

    std::vector<std::unique_ptr<WfTemplate>> read;
    ASSERT_EQ(templatefile::Import(nullptr, path.c_str(), *target, {}, read), 1);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RecordText(*read[i]), RecordText(*ProcessTemplates()[i]));
        // An imported template belongs to the process it was imported for, not to the one it was
        // exported from.
        EXPECT_EQ(read[i]->GetProcess(), target.get());
        EXPECT_GE(read[i]->GetNumber(), 2);
    }
    // Each reads its values through the built-in template of its type.
    EXPECT_EQ(read[0]->GetBaseTemplate(), &model->GetOfferTemplate());
    EXPECT_EQ(read[1]->GetBaseTemplate(), &model->GetRequestTemplate());
    EXPECT_NE(read[0]->GetNumber(), read[1]->GetNumber());
    int32_t where = 0;
    const VString* name =
        read[0]->GetEntryText(kOfferPreparation, TemplateObject::kStateEntry, 0, 2, where);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Str(), "Drafting");
    EXPECT_EQ(read[0]->GetIconIndex(), 3);
    EXPECT_EQ(read[0]->GetForceStyle(), 1);
}

// The file in the tests' data: read, written again, read again, equal.
TEST_F(TemplateFileTest, AFixtureFileSurvivesARoundTrip) {
    pf::PromptScript prompts(Fail);
    const std::string fixture = std::string(QUARVIN_TEST_DATA) + "/templates.ztt";
    std::vector<std::unique_ptr<WfTemplate>> first;
    ASSERT_EQ(templatefile::Import(nullptr, fixture.c_str(), *target, {}, first), 1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->GetName().Str(), "Quick Offer");
    EXPECT_EQ(first[2]->GetName().Str(), "Derived Request");
    // Based in the file on the second one, so here on what it became.
    EXPECT_EQ(first[2]->GetBaseTemplate(), first[1].get());

    // Plain pointers for the export; first remains the owner and must outlive the call.
    std::vector<WfTemplate*> out;
    for (auto& pattern : first) out.push_back(pattern.get());
    const std::string path = Path("again.ztt");
    ASSERT_EQ(templatefile::Export(nullptr, path.c_str(), *target, out), 1);
    // A process of its own, so the second reading does not depend on what the first one did to
    // target.
    WfBusProcess third(nullptr, model.get());
    std::vector<std::unique_ptr<WfTemplate>> second;
    ASSERT_EQ(templatefile::Import(nullptr, path.c_str(), third, {}, second), 1);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RecordText(*second[i]), RecordText(*first[i]));
    }
    // The base must be the template of this second reading, not the equal one still held in first.
    EXPECT_EQ(second[2]->GetBaseTemplate(), second[1].get());
}

TEST_F(TemplateFileTest, ADuplicateNameIsRefusedAndTheRestIsRead) {
    // Differs from Quick Offer in letter case alone. The export does not object to it, so the file
    // holds Quick Offer, Quick Request and QUICK offer, in that order.
    auto* copy = new WfTemplate(process.get());
    copy->SetName(VString("QUICK offer"));
    process->GetTemplates().Add(copy);
    const std::string path = Path("dup.ztt");
    {
        pf::PromptScript prompts(Fail);
        ASSERT_EQ(templatefile::Export(nullptr, path.c_str(), *process, ProcessTemplates()), 1);
    }
    struct Case {
        const char* question;
        bool inProcess;
        bool inWorking;
        size_t accepted;
        int refusals;
    };
    // Traced through the three names of the file: with nothing taken, QUICK offer clashes with the
    // Quick Offer just read, so 2 come in and 1 is refused. Against the process all 3 are refused.
    // With quick request in the working list, Quick Request and QUICK offer are refused and 1
    // comes in.
    const Case cases[] = {
        {"two of one file", false, false, 2, 1},
        {"all taken by the process", true, false, 0, 3},
        {"one taken by the working list", false, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        WfBusProcess into(nullptr, model.get());
        std::vector<WfTemplate*> working;
        WfTemplate listed(&into);
        listed.SetName(VString("quick request"));
        if (c.inWorking) working.push_back(&listed);
        WfBusProcess& destination = c.inProcess ? *process : into;
        pf::PromptScript prompts(Fail);
        // Each refused template brings up its own box, so each needs its own answer.
        for (int i = 0; i < c.refusals; ++i) prompts.Answer(pf::IDOK);
        std::vector<std::unique_ptr<WfTemplate>> read;
        // Refused names do not make the import fail: the answer is 1 even when no template was
        // accepted.
        EXPECT_EQ(templatefile::Import(nullptr, path.c_str(), destination, working, read), 1);
        EXPECT_EQ(read.size(), c.accepted);
        ASSERT_EQ(static_cast<int>(prompts.Boxes().size()), c.refusals);
        for (const auto& box : prompts.Boxes())
            EXPECT_EQ(box.request.text, "Duplicate Template Name!");
    }
}

// A file whose template list holds a record under another tag (one whose
// tag was damaged) or an item that is no record would import short: it is
// refused whole, with the file's message, and nothing is taken.
TEST_F(TemplateFileTest, AListWithItemsUnderOtherTagsIsRefusedWhole) {
    using Fill = void (*)(StorageSeq& list, StorageSeq& icons, WfTemplate& pattern);
    const std::pair<const char*, Fill> cases[] = {
        {"a template under a damaged tag",
         [](StorageSeq& list, StorageSeq&, WfTemplate& pattern) {
             // The record itself is whole, but one more bit in its tag keeps it from being found
             // as a template.
             list.PutObject(&pattern, templatefile::kTagTemplate | 0x01000000);
         }},
        {"a number under the template tag",
         [](StorageSeq& list, StorageSeq&, WfTemplate&) {
             // The opposite damage: the tag is right, but the item is a short number and no
             // object.
             list.PutShort(1, templatefile::kTagTemplate);
         }},
        {"an icon under a damaged tag",
         [](StorageSeq&, StorageSeq& icons, WfTemplate&) {
             // The icon list is held to the same rule, although both records in the template list
             // are in order in this case except for what the case itself changes there.
             icons.PutShort(1, templatefile::kTagIcon | 0x01000000);
         }},
    };
    for (const auto& [what, fill] : cases) {
        SCOPED_TRACE(what);
        const std::string path = Path("retagged.ztt");
        {
            // Builds the file by hand, since an export would not write such a list. The calls go
            // in this order: open, fill the root sequence, write, close, commit.
            KelFile file(path.c_str(), KelFile::kWrite);
            ASSERT_EQ(file.Open(0), 1);
            StorageSeq* root = file.GetSequence();
            auto* list = root->NewSequence();
            auto* icons = root->NewSequence();
            // A good record comes first in each case, so an import that took what it could read
            // would return one template and fail the checks below.
            list->PutObject(quickOffer, templatefile::kTagTemplate);
            WfTemplate second(process.get());
            second.SetName(VString("Second"));
            fill(*list, *icons, second);
            root->PutSeq(list, templatefile::kRootTemplates);
            root->PutSeq(icons, templatefile::kRootIcons);
            ASSERT_GE(file.Write(), 0);
            file.Close();
            ASSERT_EQ(file.Commit(1), 1);
        }
        const int32_t templates = target->GetTemplates().GetCount();
        pf::PromptScript prompts(Fail);
        prompts.Answer(pf::IDOK);
        std::vector<std::unique_ptr<WfTemplate>> read;
        EXPECT_EQ(templatefile::Import(nullptr, path.c_str(), *target, {}, read), -1);
        EXPECT_TRUE(read.empty());
        // The destination must be untouched as well, not just the vector of templates read.
        EXPECT_EQ(target->GetTemplates().GetCount(), templates);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_NE(prompts.Boxes()[0].request.text.find("cannot be opened"), std::string::npos);
    }
}

TEST_F(TemplateFileTest, ANewerFileIsRefusedAndTheVersionComesBack) {
    const std::string path = Path("newer.ztt");
    {
        KelFile file(path.c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        // The version item that the root already holds goes first, so that the raised number is
        // the only one under its tag.
        root->RemoveItem(root->FindItem(KelFile::kVersionTag));
        root->PutShort(StorageSeq::kCurrentVersion + 1, KelFile::kVersionTag);
        auto* list = root->NewSequence();
        list->PutObject(quickOffer, templatefile::kTagTemplate);
        root->PutSeq(list, templatefile::kRootTemplates);
        ASSERT_GE(file.Write(), 0);
        file.Close();
        ASSERT_EQ(file.Commit(1), 1);
    }
    // LoadVersion is static and so shared by all loading. If a refused import left the file's
    // number in it, later loads would run under the wrong version.
    const int16_t before = StorageSeq::LoadVersion;
    pf::PromptScript prompts(Fail);
    prompts.Answer(pf::IDOK);
    std::vector<std::unique_ptr<WfTemplate>> read;
    // Answers 0 here, which lets a caller tell a newer file from one that cannot be opened, where
    // the answer is -1.
    EXPECT_EQ(templatefile::Import(nullptr, path.c_str(), *target, {}, read), 0);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(StorageSeq::LoadVersion, before);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_NE(prompts.Boxes()[0].request.text.find("newer version"), std::string::npos);
}

TEST_F(TemplateFileTest, AFileThatCannotBeOpenedIsTold) {
    struct Case {
        const char* question;
        bool exporting;
        std::string path;
    };
    const Case cases[] = {
        {"import of a missing file", false, Path("none.ztt")},
        {"import of a file that is no container", false, Path("text.ztt")},
        {"export into a missing folder", true, Path("no/such/folder/out.ztt")},
    };
    // Made before the loop so that the second case finds a file that exists but has the wrong
    // content; none.ztt is left missing on purpose.
    FILE* text = std::fopen(Path("text.ztt").c_str(), "w");
    ASSERT_NE(text, nullptr);
    std::fputs("not a template file\n", text);
    std::fclose(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        pf::PromptScript prompts(Fail);
        prompts.Answer(pf::IDOK);
        std::vector<std::unique_ptr<WfTemplate>> read;
        // Both directions must give the same answer and the same message. In the export case read
        // is not passed on and simply stays empty.
        const int32_t answer =
            c.exporting
                ? templatefile::Export(nullptr, c.path.c_str(), *process, ProcessTemplates())
                : templatefile::Import(nullptr, c.path.c_str(), *target, {}, read);
        EXPECT_EQ(answer, -1);
        EXPECT_TRUE(read.empty());
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_NE(prompts.Boxes()[0].request.text.find("cannot be opened"), std::string::npos);
    }
}

// A base that the file names later, or that is of the other type, is not
// taken: bases never run in a circle.
TEST_F(TemplateFileTest, BasesComeOnlyFromEarlierTemplatesOfTheFile) {
    auto* first = new WfTemplate(process.get());
    first->SetName(VString("First"));
    auto* second = new WfTemplate(process.get());
    second->SetName(VString("Second"));
    // A circle of two. In file order First names a later template, so it falls back to the
    // built-in request template, while Second names an earlier one and keeps it.
    first->SetBaseTemplate(second);
    second->SetBaseTemplate(first);
    const std::string path = Path("circle.ztt");
    pf::PromptScript prompts(Fail);
    ASSERT_EQ(templatefile::Export(nullptr, path.c_str(), *process, {first, second}), 1);
    std::vector<std::unique_ptr<WfTemplate>> read;
    ASSERT_EQ(templatefile::Import(nullptr, path.c_str(), *target, {}, read), 1);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->GetBaseTemplate(), &model->GetRequestTemplate());
    EXPECT_EQ(read[1]->GetBaseTemplate(), read[0].get());
    // These two were not added to a process's list, so the test frees them itself.
    delete first;
    delete second;
}

// Importing a file of many templates takes time in proportion to them:
// each name is looked up among the names taken, not compared with every
// template before it.
TEST_F(TemplateFileTest, ImportTimeGrowsLinearlyWithTheTemplates) {
    // Keeps the path for each count, so a repeated measurement reads the file already written.
    std::map<int, std::string> files;
    auto fileOf = [&](int n) {
        auto& path = files[n];
        if (!path.empty()) return path;
        path = Path(("many" + std::to_string(n) + ".ztt").c_str());
        // Lives only while the file is written; the lambda hands back nothing but the path.
        WfBusProcess source(nullptr, model.get());
        std::vector<WfTemplate*> list;
        for (int i = 0; i < n; ++i) {
            auto* pattern = new WfTemplate(&source);
            pattern->SetName(VString(("Template " + std::to_string(i)).c_str()));
            source.GetTemplates().Add(pattern);
            list.push_back(pattern);
        }
        pf::PromptScript prompts(Fail);
        EXPECT_EQ(templatefile::Export(nullptr, path.c_str(), source, list), 1);
        return path;
    };
    auto timed = [&](int n) {
        // Fetched before the clock starts, so that building and exporting the templates is not
        // measured.
        const std::string path = fileOf(n);
        WfBusProcess into(nullptr, model.get());
        std::vector<std::unique_ptr<WfTemplate>> read;
        pf::PromptScript prompts(Fail);
        const double seconds = growth::Seconds(
            [&] { EXPECT_EQ(templatefile::Import(nullptr, path.c_str(), into, {}, read), 1); });
        // Shows that the measured run took in every template, and did not look fast because it
        // stopped early.
        EXPECT_EQ(static_cast<int>(read.size()), n);
        return seconds;
    };
    // Comparing each name with all before it would cost n(n-1)/2 steps, about 2 billion for 64000
    // templates, and time would grow about fourfold when the count doubles. Growth in proportion
    // only doubles it.
    EXPECT_LT(growth::DoublingRatio(timed, 1000, 64000, growth::kLinear, 0.2), growth::kLinear);
}
