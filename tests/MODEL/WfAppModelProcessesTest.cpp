// The application model's processes: names of new maps through a run, maps
// opened from files with the checks that follow (an interim format version
// announces the protocol check, which can reject the map; the phase check
// only warns), the failures of an open, the list of open processes, the
// base templates and the library holders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/DllModule.h"
#include "MODEL/ScriptList.h"
#include "MapFileFixture.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "fsm/WfFSM.h"
#include "platform/Prompt.h"

namespace {

// Runs WfAppModel on real map files: MapWith builds a process, WriteMap stores it under a chosen
// format version, and OpenProcess reads it back, runs the checks and returns the process or null.
// Dialogs are played by a pf::PromptScript, which has to hold an answer for each box a test
// expects; Fail turns a problem it reports into a test failure. The tests own the processes they
// get, while the model only lists them, so an open one is taken out with RemoveProcess before it
// is destroyed.
void Fail(const std::string& problem) {
    ADD_FAILURE() << problem;
}

// Compared character for character, the double spaces between its sentences included.
constexpr const char* kInterimText =
    "This map was saved using an interim version of the Process Quarvin.  The map is going to be "
    "checked for possible problems.  This may take a while.";

// An act that only a protocol option brings (the "dissatisfied" act of a
// request): with the option off, a script under it is one the protocol no
// longer knows.
constexpr uint8_t kOptionalAct = 0x0B;
// Has to stay the option that brings kOptionalAct: BreakProtocol switches it off and puts a script
// under that act, and the broken cases depend on the two fitting together.
constexpr int32_t kOptionalActOption = 0x1000;

class Document : public ProcessDocument {
public:
    void SetModifiedFlag(int32_t) override {}
};

class AppModelProcessesTest : public MapFileFixture {
protected:
    // A process of the model holding, besides its primary workflow, a
    // request workflow of each name.
    std::unique_ptr<WfBusProcess> MapWith(WfAppModel& model, std::vector<const char*> names) {
        auto process = std::make_unique<WfBusProcess>(nullptr, "Stored", &model);
        for (const char* name : names) {
            auto* workflow = new WfWorkflow(name, process.get());
            process->AddNewComponent(workflow);
            // The process gives it a numbered name of its own; this one is
            // what the messages show.
            workflow->SetName(name);
            workflow->SetProtocolType(1);
            // -1 has its bits all set, 0x1000 among them, so the optional act is known from the
            // start and BreakProtocol has something to take away.
            workflow->GetWorkflowMachine()->SetOption(-1, 1);
        }
        return process;
    }

    static WfWorkflow* Workflow(WfBusProcess& process, const char* name) {
        for (int32_t i = 0; i < process.GetComponentCount(); ++i) {
            // A component that is no workflow gives null in the cast, and the search goes on to
            // the next.
            auto* workflow = dynamic_cast<WfWorkflow*>(process.GetComponentAt(i));
            if (workflow != nullptr && workflow->GetName().Str() == name) return workflow;
        }
        return nullptr;
    }

    // The workflow's protocol loses the optional act while a script stays
    // under it.
    static void BreakProtocol(WfWorkflow* workflow) {
        workflow->GetWorkflowMachine()->SetOption(kOptionalActOption, 0);
        workflow->GetProcList(0)->SetScript(kOptionalAct, "Beep\r\n");
    }

    static void SetPhases(WfWorkflow* workflow, uint16_t negotiation, bool negotiationSpecified,
                          uint16_t performance, bool performanceSpecified) {
        CycleTime none;
        // Set takes four times in order, with negotiation second and performance third. The first
        // and last keep the default time, and the flags let a test leave a phase unspecified.
        CycleTime second(negotiation);
        second.SetSpecified(negotiationSpecified ? 1 : 0);
        CycleTime third(performance);
        third.SetSpecified(performanceSpecified ? 1 : 0);
        workflow->GetSpecifiedTimes().Set(none, second, third, none);
    }

    // Writes the process as a map file of that format version.
    std::string WriteMap(WfBusProcess& process, int16_t version, const char* name) {
        const std::string path = PathOf(name);
        // The process is told that a map file is under way before it stores itself, and
        // EndLoadSave below ends that state once the file is committed.
        process.SetCurrentOperation(WfBusProcess::kOperationMapFile);
        KelFile file(path.c_str(), KelFile::kWrite);
        // EXPECT rather than ASSERT, because a function that returns a value cannot leave through
        // a fatal assertion.
        EXPECT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        // The old version item goes first, or two items would carry the tag. Only the number is
        // changed: the process is still stored as it is today, which is enough for checks that go
        // by the version.
        root->RemoveItem(root->FindItem(KelFile::kVersionTag));
        root->PutShort(version, KelFile::kVersionTag);
        root->PutShort(DosMapFileDI::kMapFileKind, DosMapFileDI::kTagFileKind);
        root->PutObjectOne(&process);
        EXPECT_GE(file.Write(), 0);
        file.Close();
        EXPECT_EQ(file.Commit(1), 1);
        process.EndLoadSave();
        return path;
    }

    static std::vector<std::string> Texts(const pf::PromptScript& prompts) {
        std::vector<std::string> texts;
        for (const auto& box : prompts.Boxes()) texts.push_back(box.request.text);
        return texts;
    }

    AppOptions m_options;
    Document m_document;
};

TEST_F(AppModelProcessesTest, NewMapsAreNumberedThroughTheRunAlsoAcrossAnOpenedMap) {
    WfAppModel model(m_options);
    model.MapAuthor.Assign("A. Author");
    // No names are given, so the process holds just its primary workflow.
    auto stored = MapWith(model, {});
    const std::string path = WriteMap(*stored, StorageSeq::kCurrentVersion, "stored.ztm");

    // No answer is queued, so a box during the next three calls would be a failure.
    pf::PromptScript prompts(Fail);
    std::unique_ptr<WfBusProcess> first(model.NewProcess(&m_document));
    ASSERT_NE(first, nullptr);
    // The opened map takes number 2 of the run as its base name though it keeps its own path, so
    // the next new map is Process3, not Process2.
    std::unique_ptr<WfBusProcess> opened(model.OpenProcess(&m_document, path.c_str(), 1));
    ASSERT_NE(opened, nullptr);
    std::unique_ptr<WfBusProcess> second(model.NewProcess(&m_document));
    EXPECT_TRUE(prompts.Boxes().empty());
    // The same map picked in the open dialog is a map of its own.
    prompts.AnswerFile(path);
    std::unique_ptr<WfBusProcess> picked(model.OpenProcess(&m_document, nullptr, 1));
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->GetPath().Str(), path);
    EXPECT_EQ(picked->GetBaseName().Str(), "Process4");
    // Taken out at once, so the list checked below holds three. Its number stays used, and
    // NameNewDocument later gives Process5.
    model.RemoveProcess(picked.get());

    EXPECT_EQ(first->GetPath().Str(), "Process1.ztm");
    EXPECT_EQ(first->GetBaseName().Str(), "Process1");
    EXPECT_EQ(opened->GetPath().Str(), path);
    EXPECT_EQ(opened->GetBaseName().Str(), "Process2");
    EXPECT_EQ(second->GetPath().Str(), "Process3.ztm");
    EXPECT_EQ(second->GetBaseName().Str(), "Process3");

    // A new map is unsaved, has the author and its primary workflow; an
    // opened one is saved.
    EXPECT_EQ(first->GetNotYetSaved(), 1);
    EXPECT_EQ(opened->GetNotYetSaved(), 0);
    EXPECT_EQ(first->GetMapAuthor().Str(), "A. Author");
    EXPECT_EQ(first->GetDocument(), &m_document);
    EXPECT_EQ(opened->GetDocument(), &m_document);
    EXPECT_EQ(first->GetAppModel(), &model);
    EXPECT_NE(first->FindComponent(first->GetPrimaryWorkflowId()), nullptr);

    // The list of open processes in the order they came, until the
    // documents take theirs out.
    ASSERT_EQ(model.GetOpenProcessCount(), 3);
    EXPECT_EQ(model.GetOpenProcessAt(0), first.get());
    EXPECT_EQ(model.GetOpenProcessAt(1), opened.get());
    EXPECT_EQ(model.GetOpenProcessAt(2), second.get());
    EXPECT_EQ(model.GetOpenProcessAt(3), nullptr);
    EXPECT_EQ(model.GetOpenProcessAt(-1), nullptr);
    model.RemoveProcess(opened.get());
    // Removing a process a second time, one that was never listed, or null changes nothing: the
    // count goes from 3 to 2 just once.
    model.RemoveProcess(opened.get());
    model.RemoveProcess(stored.get());
    model.RemoveProcess(nullptr);
    ASSERT_EQ(model.GetOpenProcessCount(), 2);
    EXPECT_EQ(model.GetOpenProcessAt(1), second.get());

    VPathString next;
    model.NameNewDocument(next);
    EXPECT_EQ(next.Str(), "Process5.ztm");
    model.RemoveProcess(first.get());
    model.RemoveProcess(second.get());
}

TEST_F(AppModelProcessesTest, AFailedOpenDeletesTheProcessAndSaysInvalidFileOnlyForANonMap) {
    WfAppModel model(m_options);
    const std::string junk = PathOf("junk.ztm");
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the map is opened.
    std::ofstream(junk, std::ios::binary) << "this is not a map file";
    // A map of a newer editor: the reader asks whether to go on.
    const std::string newer = PathOf("newer.ztm");
    {
        KelFile file(newer.c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        // Built by hand with just the kind, the magic number and an editor version one above the
        // current: enough to bring up the reader's question, which the test declines.
        root->PutShort(DosMapFileDI::kMapFileKind, DosMapFileDI::kTagFileKind);
        StorageSeq* record = root->NewSequence();
        record->SetId(WfBusProcess::kRecordId);
        record->PutShort(static_cast<int16_t>(WfBusProcess::kMagicMap), 3003);
        record->PutShort(static_cast<int16_t>(WfBusProcess::kEditorVersion + 1), 3004);
        root->PutSeq(record, DosMapFileDI::kTagProcess);
        ASSERT_GE(file.Write(), 0);
        file.Close();
        ASSERT_EQ(file.Commit(1), 1);
    }

    struct Case {
        std::string path;
        int answer;  // of the reader's own question, 0 for none
        std::vector<std::string> boxes;
        std::string lastCaption;
    };
    const Case cases[] = {
        {junk, 0, {"Invalid File: " + junk}, "Error"},
        // The reader names the missing file, and the model adds its own
        // word as for every file the reader could not read.
        {PathOf("missing.ztm"),
         0,
         {"File " + PathOf("missing.ztm") + " Not Found", "Invalid File: " + PathOf("missing.ztm")},
         "Error"},
        {newer, pf::IDNO, {}, "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        pf::PromptScript prompts(Fail);
        // Answers are used up in the order queued. The missing file needs two, one for the
        // reader's box and one for the model's; the newer file needs only the No.
        if (c.answer != 0) prompts.Answer(c.answer);
        for (size_t i = 0; i < c.boxes.size(); ++i) prompts.Answer(pf::IDOK);
        EXPECT_EQ(model.OpenProcess(&m_document, c.path.c_str(), 1), nullptr);
        const std::vector<std::string> texts = Texts(prompts);
        // The declined newer file shows the reader's question and nothing
        // of the model.
        ASSERT_EQ(texts.size(), c.answer != 0 ? 1u : c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(texts[i], c.boxes[i]);
        if (!c.lastCaption.empty()) {
            EXPECT_EQ(prompts.Boxes().back().request.caption, c.lastCaption);
        }
        // A process that failed to load must not stay in the list, which would then point at a
        // deleted object.
        EXPECT_EQ(model.GetOpenProcessCount(), 0);
    }

    // Without a path the user is asked first; cancelling is no invalid file.
    {
        pf::PromptScript prompts(Fail);
        prompts.CancelFile();
        EXPECT_EQ(model.OpenProcess(&m_document, nullptr, 1), nullptr);
        EXPECT_EQ(prompts.FileDialogs().size(), 1u);
        EXPECT_TRUE(prompts.Boxes().empty());
    }

    // No number of the run was taken by the failures.
    VPathString next;
    model.NameNewDocument(next);
    EXPECT_EQ(next.Str(), "Process1.ztm");
}

TEST_F(AppModelProcessesTest, OnlyInterimVersionsAreCheckedForProtocols) {
    WfAppModel model(m_options);
    auto process = MapWith(model, {"Order"});
    struct Case {
        int32_t version;
        bool checked;
    };
    // The interim range runs from 0x300 to 0x30F with both ends included; 0x2FF and 0x310 stand
    // just outside.
    for (Case c :
         {Case{0x2FF, false}, {0x300, true}, {0x30A, true}, {0x30F, true}, {0x310, false}}) {
        SCOPED_TRACE(c.version);
        process->SetFileFormatVersion(c.version);
        pf::PromptScript prompts(Fail);
        if (c.checked) prompts.Answer(pf::IDOK);
        // Start values that would show a missing write: the count is set to 0 even when the
        // version rules the check out, while the name is written only when a workflow fails.
        int32_t count = -1;
        VString name("untouched");
        EXPECT_EQ(model.CheckProtocols(process.get(), count, name), 1);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(name.Str(), "untouched");
        ASSERT_EQ(prompts.Boxes().size(), c.checked ? 1u : 0u);
        if (c.checked) {
            EXPECT_EQ(prompts.Boxes()[0].request.text, kInterimText);
            EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");
            EXPECT_EQ(prompts.Boxes()[0].request.icon, pf::BoxIcon::Information);
        }
    }

    // A broken protocol outside the interim versions is not looked at.
    BreakProtocol(Workflow(*process, "Order"));
    process->SetFileFormatVersion(0x310);
    pf::PromptScript prompts(Fail);
    int32_t count = 0;
    VString name;
    // The answer is 1 although the protocol is broken, because 0x310 lies past the interim range.
    EXPECT_EQ(model.CheckProtocols(process.get(), count, name), 1);
    EXPECT_TRUE(prompts.Boxes().empty());
}

TEST_F(AppModelProcessesTest, ProtocolCheckCountsTheWorkflowsAndNamesTheFirst) {
    WfAppModel model(m_options);
    auto process = MapWith(model, {"Order", "Invoice", "Delivery"});
    BreakProtocol(Workflow(*process, "Invoice"));
    BreakProtocol(Workflow(*process, "Delivery"));
    process->SetFileFormatVersion(0x30A);

    pf::PromptScript prompts(Fail);
    // One OK, for the announcement. CheckProtocols gives its verdict through answer, count and
    // name; the message about it appears when OpenProcess runs the check.
    prompts.Answer(pf::IDOK);
    int32_t count = 0;
    VString name;
    EXPECT_EQ(model.CheckProtocols(process.get(), count, name), 0);
    EXPECT_EQ(count, 2);
    // Invoice and Delivery are both broken, and the name is that of the one added first.
    EXPECT_EQ(name.Str(), "Invoice");
    // Nothing was applied: the lists are empty again and the scripts stay.
    for (const char* each : {"Order", "Invoice", "Delivery"}) {
        WfWorkflow* workflow = Workflow(*process, each);
        EXPECT_EQ(workflow->GetProtocolChanges().GetCount(), 0) << each;
    }
    EXPECT_NE(Workflow(*process, "Delivery")->GetProcList(0)->GetScript(kOptionalAct), nullptr);
}

TEST_F(AppModelProcessesTest, AnInterimMapWithIncompatibleProtocolsIsNotOpened) {
    WfAppModel model(m_options);
    struct Case {
        std::vector<const char*> broken;
        std::string message;
    };
    const Case cases[] = {
        {{"Invoice"},
         "The protocol for workflow 'Invoice' is incompatible with the current version. Please "
         "consult the release notes."},
        {{"Invoice", "Delivery"},
         "This map contains 2 workflows with incompatible protocols and cannot be loaded. Please "
         "consult the release notes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto stored = MapWith(model, {"Order", "Invoice", "Delivery"});
        // The damage is done before writing, so it has to travel through the file: the option
        // comes back off and the script is still under its act.
        for (const char* name : c.broken) BreakProtocol(Workflow(*stored, name));
        const std::string path = WriteMap(*stored, 0x30A, "interim.ztm");

        pf::PromptScript prompts(Fail);
        // The first OK closes the announcement, the second the rejection. With one broken workflow
        // the text names it, with two it gives their number instead.
        prompts.Answer(pf::IDOK).Answer(pf::IDOK);
        EXPECT_EQ(model.OpenProcess(&m_document, path.c_str(), 1), nullptr);
        ASSERT_EQ(Texts(prompts), (std::vector<std::string>{kInterimText, c.message}));
        EXPECT_EQ(prompts.Boxes()[1].request.caption, "Warning");
        EXPECT_EQ(prompts.Boxes()[1].request.icon, pf::BoxIcon::Information);
        EXPECT_EQ(model.GetOpenProcessCount(), 0);
    }

    // The same map without a broken protocol opens after the announcement.
    auto sound = MapWith(model, {"Order", "Invoice"});
    const std::string path = WriteMap(*sound, 0x30A, "sound.ztm");
    pf::PromptScript prompts(Fail);
    prompts.Answer(pf::IDOK);
    std::unique_ptr<WfBusProcess> opened(model.OpenProcess(&m_document, path.c_str(), 1));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Texts(prompts), (std::vector<std::string>{kInterimText}));
    EXPECT_EQ(model.GetOpenProcessAt(0), opened.get());
    model.RemoveProcess(opened.get());
}

TEST_F(AppModelProcessesTest, PhaseCheckWarnsOnlyUnderTheCompletionModel) {
    WfAppModel model(m_options);
    struct Case {
        int32_t completion;
        uint16_t negotiation;
        bool negotiationSpecified;
        uint16_t performance;
        bool performanceSpecified;
        int32_t count;
    };
    // Only the first row warns: completion on, both phases specified, and 2 greater than 1. The
    // next four rows each change one condition, the equal pair 2 and 2 among them, and the last
    // makes negotiation the shorter phase.
    for (Case c : {Case{1, 2, true, 1, true, 1},
                   {0, 2, true, 1, true, 0},
                   {1, 2, true, 1, false, 0},
                   {1, 2, false, 1, true, 0},
                   {1, 2, true, 2, true, 0},
                   {1, 1, true, 2, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.completion) + " " + std::to_string(c.negotiation) + "/" +
                     std::to_string(c.performance));
        auto process = MapWith(model, {"Order"});
        process->SetInputCompletion(c.completion);
        SetPhases(Workflow(*process, "Order"), c.negotiation, c.negotiationSpecified, c.performance,
                  c.performanceSpecified);
        int32_t count = -1;
        VString name;
        // The answer is 1 for a process without findings and 0 otherwise, and the name stays empty
        // when there is nothing to name.
        EXPECT_EQ(model.CheckPhases(process.get(), count, name), c.count == 0 ? 1 : 0);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(name.Str(), c.count == 0 ? "" : "Order");
    }
}

TEST_F(AppModelProcessesTest, APhaseWarningLeavesTheMapOpen) {
    WfAppModel model(m_options);
    struct Case {
        std::vector<const char*> longer;
        std::string message;
    };
    const Case cases[] = {
        {{"Invoice"},
         "Negotiation phase is bigger than Completion for the workflow 'Invoice' in this map. "
         "Negotiation phase should be lesser or equal."},
        {{"Invoice", "Delivery"},
         "This map contains some workflows that have the Negotiation phase bigger than the "
         "Completion phase.  Negotiation phase should be lesser or equal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto stored = MapWith(model, {"Order", "Invoice", "Delivery"});
        stored->SetInputCompletion(1);
        // 3 against 1, both specified, breaks the rule for the workflows listed; the others keep
        // the times they were created with and are not reported.
        for (const char* name : c.longer) SetPhases(Workflow(*stored, name), 3, true, 1, true);
        const std::string path = WriteMap(*stored, StorageSeq::kCurrentVersion, "phases.ztm");

        pf::PromptScript prompts(Fail);
        // One OK is enough, since the current format version brings no announcement. One long
        // phase is reported with the workflow's name, two with a text that gives neither names nor
        // a number.
        prompts.Answer(pf::IDOK);
        std::unique_ptr<WfBusProcess> opened(model.OpenProcess(&m_document, path.c_str(), 1));
        ASSERT_NE(opened, nullptr);
        ASSERT_EQ(Texts(prompts), std::vector<std::string>{c.message});
        EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");
        ASSERT_EQ(model.GetOpenProcessCount(), 1);
        EXPECT_EQ(model.GetOpenProcessAt(0), opened.get());
        model.RemoveProcess(opened.get());
    }
}

TEST_F(AppModelProcessesTest, BaseTemplatesAndLibraryHolders) {
    // Set up before the model, so a box shown while the model is built would be caught too.
    pf::PromptScript prompts(Fail);
    WfAppModel model(m_options);
    WfTemplate& request = model.GetRequestTemplate();
    WfTemplate& offer = model.GetOfferTemplate();
    EXPECT_EQ(request.GetName().Str(), "REQUEST");
    // Number and base number agree in the two base templates, 0 for the request and 1 for the
    // offer.
    EXPECT_EQ(request.GetNumber(), 0);
    EXPECT_EQ(request.GetType(), WfTemplate::kRequest);
    EXPECT_EQ(request.GetBaseNumber(), 0);
    EXPECT_EQ(request.GetProcess(), nullptr);
    EXPECT_EQ(offer.GetName().Str(), "OFFER");
    EXPECT_EQ(offer.GetNumber(), 1);
    EXPECT_EQ(offer.GetType(), WfTemplate::kOffer);
    EXPECT_EQ(offer.GetBaseNumber(), 1);
    EXPECT_EQ(offer.GetStateMachine().GetType(), WfTemplate::kOffer);

    // The holders look in the program's folder only; what is not there (or
    // is no library) leaves them empty, without a word.
    std::ofstream(PathOf("FORMSGEN.DLL"), std::ios::binary) << "not a library";
    // A second model is needed because the holders look for their libraries when the model is
    // built, and the first was built before this file was there.
    WfAppModel again(m_options);
    // The casts give both entries one pointer type, which the braced list needs for its element
    // type.
    for (const DllModule* holder : {static_cast<const DllModule*>(again.GetWalker()),
                                    static_cast<const DllModule*>(again.GetFormsGenerator())}) {
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->IsLoaded());
        EXPECT_EQ(holder->GetProcAddress("GenerateForms"), nullptr);
    }
    // The path stays readable after a failed load, so a caller can still tell which library was
    // looked for.
    EXPECT_EQ(again.GetWalker()->GetPath(), pf::ProgramFolder() + "WALKER.DLL");
    EXPECT_EQ(again.GetFormsGenerator()->GetPath(), PathOf("FORMSGEN.DLL"));
    EXPECT_TRUE(prompts.Boxes().empty());
    EXPECT_EQ(model.GetMainWindow(), nullptr);
}

}  // namespace
