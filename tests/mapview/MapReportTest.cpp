// The printed process report: the lines the section writers write for a
// small map (recorded by a writer that keeps lines of text), the print
// dialog's choices as the report takes them, and the report printed to PDF
// on the PDF printer, read back with pdftotext and turned into pictures by
// pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/CycleTime.h"
#include "MODEL/DosMapFileDI.h"
#include "MODEL/FollowUp.h"
#include "MODEL/LinkError.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "ReportDoubles.h"
#include "app/common/ReportPrintDialog.h"
#include "foundation/KelFile.h"
#include "fsm/MolInterface.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapReport.h"
#include "platform/PrintDialog.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "shapes/MapFont.h"
#include "tests/support/PdfText.h"

namespace {

using reporttest::RecordingWriter;
using reporttest::SectionsDouble;

// The report prints only the names of these entries, in this order. The arrays stand at namespace
// scope because the descriptor refers to them without copying them, so they must outlive it.
const MoleculePropertyEntry kProperties[] = {{"Amount", 3, 1, "how much"}, {"Who", 1, 0, nullptr}};
const MoleculeMethodEntry kMethods[] = {{"Start", 1, 0, nullptr}, {"Ping", 3, 0, nullptr}};

// Builds the interface type that gives component "B" its type line and its property and method
// lists. The empty braces zero the fields that are not set below.
MoleculeDescriptor StockDescriptor() {
    MoleculeDescriptor d{};
    d.name = "Stock";
    d.shortName = "Stk";
    d.title = "&Stock\nKeeps the stock\nStock";
    // Both counts are set by hand and must match the lengths of kProperties and kMethods. A third
    // entry in either array needs its count raised too.
    d.propertyCount = 2;
    d.methodCount = 2;
    d.properties = kProperties;
    d.methods = kMethods;
    return d;
}

// The map of the report's tests. Components, in list order: the primary
// workflow "Main", the workflow "a", a component "B" of the interface
// "Stock", an external function "b" without an interface, two workflows
// named "Twin", a conditional, a splitter and a rendezvous. The paths:
//   a --Report Completion--> conditional: else -> Twin (1),
//                                         "x > 1" -> splitter,
//                                         "late" -> Twin (2)
//   splitter -> a, -> rendezvous (on all, return and advance)
//   rendezvous --"done"--> the conditional again (the cycle)
//   a --Declare Satisfaction, stopping a--> B
//   B -> Twin (1)
class ReportMap {
public:
    // The order of the calls matters. Components get their list order from it, which decides which
    // "Twin" comes first, and the links of one anchor are printed in the order they are made here.
    ReportMap() : process(nullptr, "Orders", nullptr) {
        process.SetName("Orders");
        // With 0 the report names the input model "Minimum Performance" and calls the third phase
        // "Performance"; PhaseLabelsFollowTheInputModelAndTheMachine sets 1 and gets "Completion"
        // instead.
        process.SetInputCompletion(0);
        // Runs before AddWorkflow is first called, so the only workflow it can find is the primary
        // one the process made for itself. Later in the constructor the same loop would end on the
        // last workflow added.
        for (int32_t i = 0; i < process.GetComponentCount(); ++i)
            if (auto* w = dynamic_cast<WfWorkflow*>(process.GetComponentAt(i))) main = w;
        main->SetName("Main");
        main->SetShortName("M");
        a = AddWorkflow("a", "A");
        // Takes the address of the member descriptor, which is already filled because member
        // initialisers run before the constructor body.
        stock = std::make_unique<MolInterface>(&descriptor, "", nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, 0, nullptr);
        component = new WfEmbedded(&process, stock.get());
        process.AddNewComponent(component);
        component->SetName("B");
        component->SetShortName("BB");
        // Return mode 2 is printed as "Return to parent to enable continuation". Mode 1 gives
        // "Return to parent and advance", and the workflows and the function that keep their
        // initial mode print "Disable automatic return to parent".
        component->SetReturnMode(2);
        function = new WfExtFunction(&process, nullptr);
        process.AddNewComponent(function);
        function->SetName("b");
        function->SetShortName("bb");
        // The line break splits the script into two report lines, "  Call Ship" and "  Call Bill",
        // each indented under "User Script:".
        function->SetModelText("Call Ship\r\nCall Bill");
        // The two share a name on purpose, so only the short names T1 and T2 tell them apart in
        // sections and in link targets.
        twin1 = AddWorkflow("Twin", "T1");
        twin2 = AddWorkflow("Twin", "T2");
        conditional = new WfConditional("Check");
        process.AddNewComponent(conditional);
        conditional->SetShortName("C");
        splitter = new WfSplitter("Split");
        process.AddNewComponent(splitter);
        splitter->SetShortName("S");
        rendezvous = new WfRendezvous("Join");
        process.AddNewComponent(rendezvous);
        rendezvous->SetShortName("R");
        rendezvous->SetTriggerMode(WfRendezvous::kTriggerAll);
        // Mode 1 adds the line "'Return to parent and advance" under the rendezvous in a link
        // path. With mode 0 that line is left out, as ARendezvousOnAnyAndConditionsOfASplitter
        // expects.
        rendezvous->SetReturnMode(1);

        // The report turns this name into the trigger "Report Completion", and ACT_REQ_S_ACTIVATE
        // at the other end of a link into Act "Activate". Ends at a conditional, splitter or
        // rendezvous have no name and stay empty.
        Link(a, "ACT_REQ_P_REP_COMP", conditional, "");
        // The else link is made first and has no condition text, so it is printed first, as "if ()
        // then"; the two links after it become "else if" branches.
        Link(conditional, "", twin1, "ACT_REQ_S_ACTIVATE")->SetElse(1);
        Link(conditional, "", splitter, "")->SetCondition("x > 1");
        Link(conditional, "", twin2, "ACT_REQ_S_ACTIVATE")->SetCondition("late");
        Link(splitter, "", a, "ACT_REQ_S_ACTIVATE");
        Link(splitter, "", rendezvous, "");
        // Closes the cycle conditional, splitter, rendezvous, conditional. Without a check for
        // nodes already listed, following the paths would never end; the expected text has
        // "(already listed in this link)" at this point.
        WfLink* back = Link(rendezvous, "", conditional, "");
        // A link leaving a rendezvous or a splitter needs this flag besides its condition text.
        // The links leaving the conditional above are given the text alone.
        back->SetConditional(1);
        back->SetCondition("done");
        // The stop flag adds "(Stop A until subprocess is over)" to the trigger line, where A is
        // the short name of the workflow the link starts from.
        Link(a, "ACT_REQ_C_DEC_SAT", component, "Start")->SetStop(1);
        // The names at a component's end are the interface's own method names and are printed as
        // they stand: On "Ping" Trigger here, and BB. "Start" for the link above.
        Link(component, "Ping", twin1, "ACT_REQ_S_ACTIVATE");
    }

    // Makes a workflow, hands it to the process and returns a plain pointer for the tests to
    // change it through. The name is set again after the adding, because adding is what may
    // renumber it.
    WfWorkflow* AddWorkflow(const char* name, const char* shortName) {
        auto* workflow = new WfWorkflow(name, &process);
        process.AddNewComponent(workflow);
        // The process numbers a name it already has; the map keeps its own.
        workflow->SetName(name);
        workflow->SetShortName(shortName);
        workflow->SetProtocolType(1);
        return workflow;
    }
    // Joins two anchors by their ids, so both must exist before the call. The link is returned so
    // that the caller can add a condition, the else mark or the stop flag.
    WfLink* Link(WfAnchor* from, const char* fromName, WfAnchor* to, const char* toName) {
        auto* link = new WfLink(&process);
        process.AddNewComponent(link);
        link->SetFromId(from->GetId());
        link->SetToId(to->GetId());
        link->SetFromEndName(fromName);
        link->SetToEndName(toName);
        return link;
    }

    // Declared before stock and process, so it is filled first and destroyed last; the interface
    // built on its address never outlives it.
    MoleculeDescriptor descriptor = StockDescriptor();
    std::unique_ptr<MolInterface> stock;
    // Members are destroyed from last to first, so the process goes before the interface that
    // component "B" was given as a raw pointer.
    WfBusProcess process;
    // These pointers only point at components made with new and handed to the process; ReportMap
    // never deletes them itself.
    WfWorkflow* main = nullptr;
    WfWorkflow* a = nullptr;
    WfWorkflow* twin1 = nullptr;
    WfWorkflow* twin2 = nullptr;
    WfEmbedded* component = nullptr;
    WfExtFunction* function = nullptr;
    WfConditional* conditional = nullptr;
    WfSplitter* splitter = nullptr;
    WfRendezvous* rendezvous = nullptr;
};

// Turns lines into one string, so that a failed comparison shows a line-by-line difference instead
// of two long vectors. Each line gets its own line end, which keeps an empty list ("") apart from
// a list with one empty line ("\n").
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The report of the map with the switches given, as recorded lines.
struct Switches {
    // The initial values ask for one copy of the process part with its summary. Tests that look at
    // sections set summary to 0, so that the process part shrinks to four lines.
    int32_t summary = 1, policy = 0, components = 0, links = 0, data = 0, scripts = 0, forms = 0,
            protocol = 0, roles = 0, copies = 1;
};

// Each test gets a fresh map, so changes made to it do not reach other tests. Within one test the
// map and the calls noted by sections last across several Record calls.
class MapReportTest : public ::testing::Test {
protected:
    // Writes the report straight to a recording writer, without dialog or printer settings. The
    // switches are copied one by one, so a new field in Switches has no effect until it is copied
    // here as well.
    std::vector<std::string> Record(const Switches& s) {
        MapReport report(&printer, &sections, 0);
        report.summary = s.summary;
        report.policyDocument = s.policy;
        report.components = s.components;
        report.links = s.links;
        report.applicationData = s.data;
        report.scripts = s.scripts;
        report.formFields = s.forms;
        report.protocol = s.protocol;
        report.roles = s.roles;
        report.copies = s.copies;
        // Each call replaces the writer, so writer->Count and writer->pages tell about the latest
        // recording only. The lines are returned as a copy and stay valid after the next call.
        writer = std::make_unique<RecordingWriter>();
        report.WriteCopies(&map.process, *writer);
        return writer->lines;
    }
    // The lines of the section whose name line is `name` (the n-th of that
    // name), from its heading to the rule before the next section.
    std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& name,
                                     int nth = 1) {
        // The label is filled up to 15 columns: five characters of "Name:" and ten spaces. Role
        // names are indented by two spaces, so a role called like a component does not match.
        const std::string nameLine = "Name:          " + name;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The count goes down only on a matching line, because the right side of the || is
            // skipped otherwise. With nth = 2 the first match leaves 1 and is passed over; the
            // second leaves 0 and is taken.
            if (lines[i] != nameLine || --nth > 0) continue;
            size_t end = i;
            while (end < lines.size() && lines[end] != "----") ++end;
            // Starts one line above the name, at the heading "Workflow" or "Component". The rule
            // itself is left out, and the last section, which has no rule after it, runs to the
            // end of the lines.
            return {lines.begin() + static_cast<long>(i - 1),
                    lines.begin() + static_cast<long>(end)};
        }
        // No such section gives an empty list. A test that expects something to be absent must
        // therefore check first that the section is there.
        return {};
    }
    // Cuts out the lines from first to last, both included. A missing first gives an empty list; a
    // missing last gives everything from first to the end.
    static std::vector<std::string> From(const std::vector<std::string>& lines,
                                         const std::string& first, const std::string& last) {
        auto begin = std::find(lines.begin(), lines.end(), first);
        if (begin == lines.end()) return {};
        // The search begins at first, so an empty string as last means the next blank line, which
        // ends a block such as "Participants:". Blank lines before the block do not count.
        auto end = std::find(begin, lines.end(), last);
        return {begin, end == lines.end() ? end : end + 1};
    }
    // Compares whole lines, so "Type:" does not match "Type:          Stock". Tests rely on this
    // to show that a value is empty.
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    ReportMap map;
    MapPrinter printer;
    SectionsDouble sections;
    std::unique_ptr<RecordingWriter> writer;
};

TEST_F(MapReportTest, TheDefaultIsTheProcessPartWithItsSummaryOnly) {
    map.process.SetMapAuthor("A. Author");
    map.process.SetSuite("Sales");
    CycleTime projected;
    projected.Set(1, 2, 30);
    // A pending check would put "<Recalculation Required>" on the computed line in place of the
    // duration.
    map.process.SetNeedsCheck(0);
    // The getter returns a reference, so this assignment changes the process itself. Only the
    // projected time is set, which is why the computed line stays at 0 days 0 hours 0 mins.
    map.process.GetProjectedCycleTime() = projected;
    const std::vector<std::string> lines = Record(Switches{});
    // Values start at column 15 where the label fits and at column 30 where it does not. "  Normal
    // Links:" is exactly 15 characters long, so its ON follows without a space; "  Exception
    // Links:" has 18 and is filled up to 30.
    const std::vector<std::string> expected = {
        "",
        "Business Process",
        "Name:          Orders",
        "",
        "Map Author:    A. Author",
        "Projected Cycle Time:         1 days 2 hours 30 mins",
        "Computed Cycle Time:          0 days 0 hours 0 mins",
        "Business Process Suite:       Sales",
        "Working Hours Per Day:        8",
        "",
        "Input Model:   Minimum Performance",
        "",
        "Display Options:",
        "  Option Name: Current Map Default",
        "  Conditions Of Satisfaction: OFF",
        "  Component Names:            Long Names",
        "  Customer:    None",
        "  Performer:   None",
        "  Observers:   None",
        "  Workflow Roles:             Long Names",
        "  Link Labels: ON",
        "  Normal Links:ON",
        "  Exception Links:            ON",
        "  Cycle Times: None",
        "  Annotations: ON",
        "  Page Breaks: ON",
        "  Data Indicator:             None",
        "",
        "Default Fonts:",
        "  Annotations: Arial 10",
        "  Component Names:            Arial 10",
        "  Workflow Roles:             Arial 8",
        "  Conditions Of Satisfaction: Arial 8",
        "  Link Labels: Arial 8",
        "  Cycle Times: Arial 10",
        "",
    };
    EXPECT_EQ(Joined(lines), Joined(expected));
    // The data, scripts, protocol and forms boxes are off, so the section writers must not be
    // called at all.
    EXPECT_TRUE(sections.calls.empty());
}

TEST_F(MapReportTest, WithEveryBoxOffTheProcessPartIsFourLines) {
    Switches none;
    none.summary = 0;
    EXPECT_EQ(Joined(Record(none)), Joined({"", "Business Process", "Name:          Orders", ""}));
}

// The line has three possible contents, tried in a fixed order: a pending check hides errors, and
// errors hide the duration. The first case sets both conditions, and it is the one that shows
// which wins.
TEST_F(MapReportTest, TheComputedCycleTimeTellsAPendingCheckBeforeErrors) {
    struct Case {
        const char* name;
        int32_t needsCheck;
        bool error;
        const char* line;
    };
    const Case cases[] = {
        {"pending check and errors", 1, true, "<Recalculation Required>"},
        {"pending check", 1, false, "<Recalculation Required>"},
        {"errors only", 0, true, "<Inconsistent Map>"},
        {"neither", 0, false, "1 days 2 hours 30 mins"},
    };
    // The line labelled "Computed" takes its duration from the process's specified cycle time, as
    // the last case shows.
    map.process.GetSpecifiedCycleTime().Set(1, 2, 30);
    for (const Case& c : cases) {
        // The errors stay in the process between cases, so without this the case "neither" would
        // still see the error of "errors only".
        map.process.ClearErrors();
        if (c.error) map.process.AddError(new LinkError(10, map.a, LinkError::kFatal, 0));
        map.process.SetNeedsCheck(c.needsCheck);
        const std::vector<std::string> lines = Record(Switches{});
        EXPECT_TRUE(Has(lines, std::string("Computed Cycle Time:          ") + c.line)) << c.name;
    }
    // A warning is no error.
    map.process.ClearErrors();
    // The same kind of entry with 0 in place of kFatal. It must leave the duration on the line, so
    // having entries in the error list is not enough to call the map inconsistent.
    map.process.AddError(new LinkError(11, map.a, 0, 0));
    map.process.SetNeedsCheck(0);
    EXPECT_TRUE(Has(Record(Switches{}), "Computed Cycle Time:          1 days 2 hours 30 mins"));
}

TEST_F(MapReportTest, DisplayValuesOutsideTheirTablesAndTheDefaultFonts) {
    DisplayOptions& o = map.process.GetDisplayOptions();
    // A number without a text in its table prints the label alone instead of failing. That holds
    // for 7 here, for 9 as the data indicator and also for 0 as the role name setting; 3 is a real
    // choice, "Both".
    o.ShowTitle = 7;
    o.ShowCustomer = 3;
    o.ShowRoleNames = 0;
    o.CycleTimes = 3;
    o.DataIndicator = 9;
    o.ShowCOS = 1;
    map.process.GetDefaultFontRecord(kTextFont) = FontSetting("Arial", 12);
    map.process.GetDefaultFontRecord(kTextFont).bold = 1;
    map.process.GetDefaultFontRecord(kTextFont).italic = 1;
    map.process.GetDefaultFontRecord(kDefaultFont) = FontSetting("", 10);
    // A face with size 0 counts as no font, just like an empty face with size 10 above: both lines
    // end after their label.
    map.process.GetDefaultFontRecord(kCycleFont) = FontSetting("Times New Roman", 0);
    map.process.GetDefaultFontRecord(kCosFont) = FontSetting("Arial", 9);
    map.process.GetDefaultFontRecord(kCosFont).italic = 1;
    const std::vector<std::string> lines = Record(Switches{});
    // The bare "  Cycle Times:" can only be the font line, because the display option of the same
    // label has the value "Both" in this test.
    for (const char* line :
         {"  Component Names:", "  Customer:    Both", "  Workflow Roles:", "  Cycle Times: Both",
          "  Data Indicator:", "  Conditions Of Satisfaction: ON",
          "  Annotations: Arial 12 Bold Italic", "  Conditions Of Satisfaction: Arial 9 Italic",
          "  Cycle Times:"})
        EXPECT_TRUE(Has(lines, line)) << line;
    // Without a face the font line is its label alone.
    const std::vector<std::string> fonts = From(lines, "Default Fonts:", "  Cycle Times:");
    // The heading and six font lines; the one for cycle times comes last and ends the cut.
    ASSERT_EQ(fonts.size(), 7u);
    EXPECT_EQ(fonts[2], "  Component Names:");
}

TEST_F(MapReportTest, TheOptionNameIsTheSetTheMapShows) {
    struct Case {
        const char* set;
        const char* line;
    };
    for (const Case& c : {Case{"", "  Option Name: Current Map Default"},
                          Case{"Presentation", "  Option Name: Presentation"}}) {
        SCOPED_TRACE(c.set);
        map.process.GetDisplaySetName().Assign(c.set);
        const std::vector<std::string> lines = Record(Switches{});
        // The cut is the heading, the option name and the first option after it. A size of 3 thus
        // shows that the name takes exactly one line.
        const std::vector<std::string> options =
            From(lines, "Display Options:", "  Conditions Of Satisfaction: OFF");
        ASSERT_EQ(options.size(), 3u);
        EXPECT_EQ(options[1], c.line);
    }
}

TEST_F(MapReportTest, PolicyDocumentLinesAndRoles) {
    // The text is split at its line break, and the second line is indented by 30 columns to stand
    // under the first.
    map.process.GetPolicyDocument().Assign("Ship within a day.\r\nBill at month end.");
    // The new role follows "Anyone", which the table has from the start. "Anyone" has no
    // description, so its line ends right after the label, without filling spaces.
    map.process.GetRoleTable()->AddRole(std::string("Clerk"), 0, std::string("CLK"),
                                        std::string("Takes the orders"));
    Switches s;
    s.summary = 0;
    s.policy = 1;
    s.roles = 1;
    const std::vector<std::string> lines = Record(s);
    const std::vector<std::string> expected = {
        "",
        "Business Process",
        "Name:          Orders",
        "",
        "Policy Document:              Ship within a day.",
        "                              Bill at month end.",
        "",
        "Roles:",
        "  Name:        Anyone",
        "  Short Name:  Anyone",
        "  Description:",
        "",
        "  Name:        Clerk",
        "  Short Name:  CLK",
        "  Description: Takes the orders",
        "",
    };
    EXPECT_EQ(Joined(lines), Joined(expected));
}

TEST_F(MapReportTest, WorkflowsAndComponentsInByteOrderEachAfterARule) {
    Switches s;
    s.summary = 0;
    s.components = 1;
    const std::vector<std::string> lines = Record(s);
    std::vector<std::string> names;
    // Joins the heading after each rule with the name on the next line; substr(15) drops the label
    // column, so "Component" and "Name:          B" become "Component B". The process part has no
    // rule above it and does not appear.
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i - 1] == "----") names.push_back(lines[i] + " " + lines[i + 1].substr(15));
    // Upper case before lower case; both workflows named "Twin" are there,
    // in the order of the map.
    const std::vector<std::string> expected = {"Component B",   "Workflow Main", "Workflow Twin",
                                               "Workflow Twin", "Workflow a",    "Component b"};
    EXPECT_EQ(Joined(names), Joined(expected));
    // Index 2 is the short name, after the heading and the name line. T1 before T2 shows that
    // equal names keep their map order.
    EXPECT_EQ(Section(lines, "Twin", 1)[2], "Short Name:    T1");
    EXPECT_EQ(Section(lines, "Twin", 2)[2], "Short Name:    T2");
    EXPECT_FALSE(Has(lines, "Links:")) << "the links need their box";
}

TEST_F(MapReportTest, EveryWorkflowButThePrimaryAndEveryComponentHasAFlowLine) {
    Switches s;
    s.summary = 0;
    s.components = 1;
    const std::vector<std::string> lines = Record(s);
    struct Case {
        const char* name;
        int nth;
        const char* flow;  // null: no Flow line
    };
    // The primary workflow is the only one expected without the line. "B" has return mode 2, and
    // the others have the mode they were created with.
    const Case cases[] = {
        {"Main", 1, nullptr},
        {"Twin", 1, "Flow:          Disable automatic return to parent"},
        {"a", 1, "Flow:          Disable automatic return to parent"},
        {"B", 1, "Flow:          Return to parent to enable continuation"},
        {"b", 1, "Flow:          Disable automatic return to parent"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> section = Section(lines, c.name, c.nth);
        // Without this stop, a missing section would pass the case of "Main", which expects no
        // Flow line.
        ASSERT_FALSE(section.empty()) << c.name;
        int flows = 0;
        for (const std::string& line : section)
            if (line.rfind("Flow:", 0) == 0) ++flows;
        // Counting the lines also catches a second Flow line, which the search for the exact text
        // below would let through.
        EXPECT_EQ(flows, c.flow != nullptr ? 1 : 0) << c.name;
        if (c.flow != nullptr) {
            EXPECT_TRUE(Has(section, c.flow)) << c.name;
        }
    }
}

TEST_F(MapReportTest, AWorkflowSection) {
    CycleTime negotiation;
    negotiation.Set(1, 2, 30);
    // A phase prints its duration only when it is marked as specified; the three plain CycleTime
    // values print "Computed". The total here equals the negotiation time, the only one given.
    negotiation.SetSpecified(1);
    map.a->GetSpecifiedTimes().Set(CycleTime(), negotiation, CycleTime(), CycleTime());
    map.a->GetConditions().Assign("Goods received");
    map.a->GetNotes().Assign("Call first");
    map.a->SetReturnMode(1);
    // A reference into the workflow, so the settings below change the map. The late performer
    // response is left alone and is expected as "Disabled".
    FollowUp& f = map.a->GetFollowUp();
    f.CustomerResponse().enabled = 1;
    f.CustomerResponse().delay.Set(0, 4, 0);
    f.CustomerResponse().repeat = FollowUp::kWeekly;
    f.CustomerResponse().times = 3;
    f.LateCompletion().enabled = 1;
    f.LateCompletion().delay.Set(2, 0, 0);
    // An unknown period prints as an empty word between its commas: "2 days 0 hours 0 mins, , 1
    // times".
    f.LateCompletion().repeat = 9;  // no period of that number
    f.LateCompletion().times = 1;
    // The reminder has a delay but neither period nor count, so its line is the duration alone.
    f.SetReminderEnabled(1);
    f.ReminderDelay().Set(0, 0, 15);
    Switches s;
    s.summary = 0;
    s.components = 1;
    const std::vector<std::string> section = Section(Record(s), "a");
    const std::vector<std::string> expected = {
        "Workflow",
        "Name:          a",
        "Short Name:    A",
        "Type:          Request",
        "Template:      None",
        "",
        "Participants:",
        "  Customer:",
        "    Role Access:              Anyone",
        "    Default Role:             (None)",
        "  Performer:",
        "    Role Access:              Anyone",
        "    Default Role:             (None)",
        "  Observers:",
        "    Role Access:              Anyone",
        "    Default Role:             (None)",
        "",
        "Cycle Times:",
        "  Preparation: Computed",
        "  Negotiation: 1 days 2 hours 30 mins",
        "  Performance: Computed",
        "  Acceptance:  Computed",
        "  Totals:      1 days 2 hours 30 mins",
        "",
        "Follow Up And Reminders:",
        "  Late Customer Response:",
        "    0 days 4 hours 0 mins, Weekly, 3 times",
        "  Late Performer Response:",
        "    Disabled",
        "  Late Performer Completion:",
        "    2 days 0 hours 0 mins, , 1 times",
        "  Performer Reminder:",
        "    0 days 0 hours 15 mins",
        "",
        "Conditions Of Satisfaction:   Goods received",
        "",
        "Notes:         Call first",
        "",
        "Flow:          Return to parent and advance",
        "",
    };
    EXPECT_EQ(Joined(section), Joined(expected));
}

TEST_F(MapReportTest, PhaseLabelsFollowTheInputModelAndTheMachine) {
    Switches s;
    s.summary = 0;
    s.components = 1;
    // Turns the input model round from the 0 set in ReportMap. Both checks are needed: the new
    // label must be there and the old one gone.
    map.process.SetInputCompletion(1);
    const std::vector<std::string> section = Section(Record(s), "a");
    EXPECT_TRUE(Has(section, "  Completion:  Computed"));
    EXPECT_FALSE(Has(section, "  Performance: Computed"));
}

TEST_F(MapReportTest, ParticipantsByAssignmentMode) {
    RoleTable* table = map.process.GetRoleTable();
    table->AddRole(std::string("Clerk"), 0, std::string("CLK"), std::string(""));
    // The participant below needs the role object itself, not its name, so it is looked up after
    // adding it.
    BPRole* clerk = table->FindByName("Clerk");
    ASSERT_NE(clerk, nullptr);
    Participant& customer = map.a->GetCustomer();
    // Each participant shows one mode: 1 prints a default role, 2 the line about the queue, and 3
    // "Initialize From:" followed by availability and comments.
    customer.SetMode(1);
    customer.SetInitRole(clerk);
    map.a->GetPerformer().SetMode(2);
    Participant& observers = map.a->GetObservers();
    observers.SetMode(3);
    observers.SetNotes("Ask the clerk");
    struct Case {
        const char* name;
        uint16_t object;
        const char* step;
        const char* line;  // null: no availability line
    };
    const Case cases[] = {
        {"object and step", map.component->GetId(), "Done", "    Available on Done of object B"},
        {"object only", map.component->GetId(), "", "    Available on object B"},
        {"object gone", 999, "Done", nullptr},
    };
    Switches s;
    s.summary = 0;
    s.components = 1;
    for (const Case& c : cases) {
        // The object is kept by id and looked up when the report is written. No component has the
        // id 999, so the availability line is dropped even though a step is set, while "Initialize
        // From:" and the comments stay.
        observers.SetAvailableOn(c.object);
        observers.SetAvailableStep(c.step);
        const std::vector<std::string> section = Section(Record(s), "a");
        // Ends at the first blank line, which the expected list therefore has as its last entry.
        const std::vector<std::string> part = From(section, "Participants:", "");
        std::vector<std::string> expected = {
            "Participants:",
            "  Customer:",
            "    Role Access:              Anyone",
            "    Default Role:             Clerk",
            "  Performer:",
            "    Role Access:              Anyone",
            "    Assign Identity From Queue:",
            "  Observers:",
            "    Role Access:              Anyone",
            "    Initialize From:",
        };
        if (c.line != nullptr) expected.push_back(c.line);
        expected.push_back("    Comments:  Ask the clerk");
        expected.push_back("");
        EXPECT_EQ(Joined(part), Joined(expected)) << c.name;
    }
}

TEST_F(MapReportTest, LinkPathsThroughConditionalsSplittersAndRendezvous) {
    Switches s;
    s.summary = 0;
    s.components = 1;
    s.links = 1;
    const std::vector<std::string> lines = Record(s);
    const std::vector<std::string> a =
        From(Section(lines, "a"), "Links:", "Flow:          Disable automatic return to parent");
    // Blocks follow the order in which the links were made, and each node passed on the way
    // indents by two more columns. Targets carry their short names, which is how T1 and T2 stay
    // apart although both are named "Twin".
    const std::vector<std::string> expected = {
        "Links:",
        "",
        "On \"Report Completion\" Trigger",
        "  'Conditional:",
        // The first link is the else link: it still opens the conditional.
        "  if () then",
        "    T1.Act \"Activate\"",
        "  else if (x > 1) then",
        "    'Splitter:",
        "      A.Act \"Activate\"",
        "      'Rendezvous On All:",
        "      'Return to parent and advance",
        "      if (done) then",
        "        'Conditional (already listed in this link)'",
        "      endif'",
        "    endif'",
        "  else if (late) then",
        "    T2.Act \"Activate\"",
        "  endif'",
        "",
        "On \"Declare Satisfaction\" Trigger (Stop A until subprocess is over)",
        "  BB. \"Start\"",
        "",
        "Flow:          Disable automatic return to parent",
    };
    EXPECT_EQ(Joined(a), Joined(expected));
    // In a component the links stand before the properties, so "Properties:" marks the end of the
    // block.
    const std::vector<std::string> b = From(Section(lines, "B"), "Links:", "Properties:");
    EXPECT_EQ(Joined(b), Joined({"Links:", "", "On \"Ping\" Trigger", "  T1.Act \"Activate\"", "",
                                 "Properties:"}));
    // Anchors without outgoing links have no block.
    EXPECT_TRUE(From(Section(lines, "Main"), "Links:", "").empty());
    EXPECT_TRUE(From(Section(lines, "b"), "Links:", "").empty());
}

TEST_F(MapReportTest, ARendezvousOnAnyAndConditionsOfASplitter) {
    map.rendezvous->SetTriggerMode(WfRendezvous::kTriggerAny);
    map.rendezvous->SetReturnMode(0);
    // ReportMap keeps no pointers to its links, so the one from the splitter to "a" is found by
    // its two ends. The cast gives null for components that are not links, and those are passed
    // over.
    for (int32_t i = 0; i < map.process.GetComponentCount(); ++i) {
        auto* link = dynamic_cast<WfLink*>(map.process.GetComponentAt(i));
        if (link != nullptr && link->GetFromId() == map.splitter->GetId() &&
            link->GetToId() == map.a->GetId()) {
            link->SetConditional(1);
            link->SetCondition("rush");
        }
    }
    Switches s;
    s.summary = 0;
    s.components = 1;
    s.links = 1;
    // Lines are compared with their indentation, so the cut ends at the splitter's own "
    // endif'" with four spaces and not at the one inside the rendezvous, which has six.
    const std::vector<std::string> part =
        From(Section(Record(s), "a"), "    'Splitter:", "    endif'");
    const std::vector<std::string> expected = {
        "    'Splitter:",
        "    if (rush) then",
        "      A.Act \"Activate\"",
        "      'Rendezvous On Any:",
        "      if (done) then",
        "        'Conditional (already listed in this link)'",
        "      endif'",
        "    endif'",
    };
    EXPECT_EQ(Joined(part), Joined(expected));
}

TEST_F(MapReportTest, AComponentWithAnInterfaceAndOneWithout) {
    Switches s;
    s.summary = 0;
    s.components = 1;
    const std::vector<std::string> lines = Record(s);
    // The links box is off, so no "Links:" block stands between the type and the properties,
    // although "B" has a link.
    EXPECT_EQ(Joined(Section(lines, "B")),
              Joined({"Component", "Name:          B", "Short Name:    BB", "Type:          Stock",
                      "", "Properties:", "  Amount", "  Who", "", "Methods:", "  Start", "  Ping",
                      "", "Flow:          Return to parent to enable continuation", ""}));
    // No interface: an empty type and no members; the user script's lines
    // stay at its column.
    EXPECT_EQ(Joined(Section(lines, "b")),
              Joined({"Component", "Name:          b", "Short Name:    bb", "Type:", "",
                      "Properties:", "", "Methods:", "", "User Script:", "  Call Ship",
                      "  Call Bill", "", "Flow:          Disable automatic return to parent", ""}));
}

TEST_F(MapReportTest, TheOtherPagesWriteTheirSectionsWhereTheirBoxesAsk) {
    Switches s;
    s.summary = 0;
    s.components = 1;
    s.data = 1;
    s.scripts = 1;
    s.protocol = 1;
    s.forms = 1;
    const std::vector<std::string> lines = Record(s);
    // The range below takes the first four calls, so there must be at least that many before its
    // end is formed.
    ASSERT_GE(sections.calls.size(), 4u);
    // The process part is written before any section, so its calls come first, in the order data,
    // scripts, protocol, forms.
    const std::vector<std::string> process(sections.calls.begin(), sections.calls.begin() + 4);
    EXPECT_EQ(Joined(process), Joined({"<data process 1>", "<scripts process 0>",
                                       "<protocol process 1>", "<forms process 1>"}));
    // A component gets its scripts only; each workflow its four.
    EXPECT_EQ(Joined(From(Section(lines, "B"),
                          "Methods:", "Flow:          Return to parent to enable continuation")),
              Joined({"Methods:", "  Start", "  Ping", "", "<scripts B 2>", "",
                      "Flow:          Return to parent to enable continuation"}));
    EXPECT_EQ(Joined(From(Section(lines, "Main"), "<data Main 0>", "<forms Main 0>")),
              Joined({"<data Main 0>", "", "<scripts Main 1>", "", "<protocol Main 0>", "",
                      "<forms Main 0>"}));
    // The process makes 4 calls, the workflows Main, a and the two Twins 4 each, and the
    // components B and b one each: 4 + 16 + 2 = 22.
    EXPECT_EQ(sections.calls.size(), 4u + 4 * 4 + 2) << "four workflows, two components";
}

TEST_F(MapReportTest, CollatedCopiesFollowOneAnotherWithoutAPageBreak) {
    Switches s;
    s.copies = 3;
    s.components = 1;
    const std::vector<std::string> lines = Record(s);
    EXPECT_EQ(writer->Count("Business Process"), 3u);
    // Two workflows of that name in each of three copies.
    EXPECT_EQ(writer->Count("Name:          Twin"), 6u);
    EXPECT_EQ(writer->pages, 0);
    // The second copy starts on the line below the first one's last.
    const std::vector<std::string> one = Record(Switches{.components = 1});
    // Must stop the test on failure, because the ranges below reach up to twice the length of one
    // copy.
    ASSERT_EQ(lines.size(), 3 * one.size());
    EXPECT_EQ(Joined({lines.begin() + static_cast<long>(one.size()),
                      lines.begin() + static_cast<long>(2 * one.size())}),
              Joined(one));
}

TEST(MapReportFormat, DurationsAndFonts) {
    CycleTime time;
    time.Set(1, 2, 30);
    VString text;
    MapReport::FormatDuration(time, text);
    EXPECT_EQ(text.Str(), "1 days 2 hours 30 mins");
    // The largest value of 16 unsigned bits; treated as signed it would print as -1. The text
    // object is used again, so this also shows that the formatting replaces the old content and
    // does not add to it.
    time.Set(65535, 0, 0);
    MapReport::FormatDuration(time, text);
    EXPECT_EQ(text.Str(), "65535 days 0 hours 0 mins");
    MapFont font("Arial", 12, true, true);
    MapReport::FormatFont(text, font);
    EXPECT_EQ(text.Str(), "Arial 12 Bold Italic");
    MapFont plain("Courier New", 8);
    MapReport::FormatFont(text, plain);
    EXPECT_EQ(text.Str(), "Courier New 8");
}

// ---------------------------------------------------------------- printing

std::string OutputFolder() {
    // Does nothing when the folder is already there. The folder is made under the working
    // directory, and the absolute path keeps the name valid for the printer and for the tools run
    // on the file.
    std::filesystem::create_directories("printing");
    return std::filesystem::absolute("printing").string();
}

// Landscape is the initial choice because the report prints in portrait: the tests can then tell
// whether the report changed the orientation and whether the old one came back.
std::unique_ptr<pf::PrinterSettings> PdfPrinter(const std::string& file, bool landscape = true) {
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->device = pf::kPdfPrinterName;
    settings->outputFile = file;
    settings->resolution = 150;
    settings->landscape = landscape;
    return settings;
}

std::string RunTool(const std::string& command) {
    return testpdf::RunTool(command);
}

// Moves on by one character after each match, so overlapping matches are counted too: "aa" is
// found twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// Given to PromptScript to report its problems as test failures. The failure is not fatal, so the
// test goes on to its own checks.
void Fail(const std::string& problem) {
    ADD_FAILURE() << problem;
}

TEST(MapReportDialog, TheBoxesCopiesAndCollationAsTheReportTakesThem) {
    struct Case {
        const char* name;
        bool collate;
        int32_t reportCopies;
        int printerCopies;
    };
    // Either way three reports come out: 3 copies from the report times 1 from the printer, or 1
    // times 3. If both sides took the 3, there would be nine.
    const Case cases[] = {
        {"collated: the report three times", true, 3, 1},
        {"not collated: the printer makes the copies", false, 1, 3},
    };
    for (const Case& c : cases) {
        MapPrinter printer;
        printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf"));
        printer.ReadPrinterCaps(0);
        MapReport report(&printer, nullptr, 0);
        // Has to be set before RunPrintDialog, which does not return until its dialog is closed.
        // The hook works the controls from inside that call, so it may refer to the local
        // variables of this round.
        pf::test::OnNextModal([&](pf::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Print Report");
            // Links bring the components; roles on, the summary off.
            pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kLinks));
            pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kRoles));
            pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kSummary));
            pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kCopies), "3");
            // A click flips the box, so it is clicked only when its state differs from the one
            // wanted. The test does not depend on how the dialog sets the box at the start.
            if (c.collate != (d.IsDlgButtonChecked(pf::PrintDialog::kCollate) != 0))
                pf::test::Click(*d.GetDlgItem(pf::PrintDialog::kCollate));
            pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
        });
        ASSERT_EQ(report.RunPrintDialog(), 1) << c.name;
        EXPECT_EQ(report.summary, 0) << c.name;
        EXPECT_EQ(report.components, 1) << c.name;
        EXPECT_EQ(report.links, 1) << c.name;
        EXPECT_EQ(report.roles, 1) << c.name;
        // The boxes that were not clicked, added up: a sum of 0 covers all five in one check.
        EXPECT_EQ(report.policyDocument + report.applicationData + report.scripts +
                      report.formFields + report.protocol,
                  0)
            << c.name;
        EXPECT_EQ(report.copies, c.reportCopies) << c.name;
        ASSERT_NE(printer.GetPrinterSettings(), nullptr);
        EXPECT_EQ(printer.GetPrinterSettings()->copies, c.printerCopies) << c.name;
        // PdfPrinter asks for landscape, so this shows that the dialog's result was changed to
        // portrait.
        EXPECT_FALSE(printer.GetPrinterSettings()->landscape) << "the report prints in portrait";
        EXPECT_EQ(report.GetDeviceName().Str(), pf::kPdfPrinterName);
        EXPECT_EQ(report.GetOutputName().Str(), OutputFolder() + "/unused.pdf");
    }
}

TEST(MapReportDialog, CancelOrNoPrinterSettingsPrintNothing) {
    MapPrinter printer;
    MapReport without(&printer, nullptr, 0);
    // No hook is set for this call, since no dialog may appear; the count of waiting hooks below
    // confirms that none is left over.
    EXPECT_EQ(without.RunPrintDialog(), 0) << "no printer settings: no dialog";
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);

    ReportMap map;
    const std::string pdf = OutputFolder() + "/cancelled.pdf";
    // A file from an earlier run would make the check that nothing was printed fail. Removing a
    // file that does not exist is no error.
    std::filesystem::remove(pdf);
    printer.SetPrinterSettings(PdfPrinter(pdf));
    printer.ReadPrinterCaps(0);
    const int32_t width = printer.GetPageWidth();
    pf::test::OnNextModal(
        [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel)); });
    EXPECT_EQ(MapReport::PrintReport(&printer, &map.process, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    ASSERT_NE(printer.GetPrinterSettings(), nullptr);
    // Cancelling must leave the printer as it was, both in its settings and in the page width read
    // from them.
    EXPECT_TRUE(printer.GetPrinterSettings()->landscape);
    EXPECT_EQ(printer.GetPageWidth(), width);
}

TEST(MapReportDialog, APrinterThatCannotBeOpenedIsToldAndAnswersZero) {
    ReportMap map;
    struct Case {
        const char* name;
        std::string device;
        std::string file;
    };
    // Two ways for the opening to fail: the device is not known, or the device is known but its
    // output file cannot be created.
    const Case cases[] = {
        {"unknown printer", "No Such Printer", ""},
        {"PDF file in a missing folder", pf::kPdfPrinterName, "/nonexistent-folder/x/report.pdf"},
    };
    for (const Case& c : cases) {
        MapPrinter printer;
        auto settings = std::make_unique<pf::PrinterSettings>();
        settings->device = c.device;
        settings->outputFile = c.file;
        printer.SetPrinterSettings(std::move(settings));
        MapReport report(&printer, nullptr, 0);
        pf::PromptScript prompts(Fail);
        // The answer is laid ready before Print runs, because the message box is shown and
        // answered inside that call.
        prompts.Answer(pf::IDOK);
        // Print is called directly, without the dialog, so the settings reach the printer exactly
        // as the case gives them.
        EXPECT_EQ(report.Print(&map.process), 0) << c.name;
        ASSERT_EQ(prompts.Boxes().size(), 1u) << c.name;
        EXPECT_EQ(prompts.Boxes()[0].request.text,
                  "The printer could not be opened. The report was not printed.");
    }
}

TEST(MapReportPrinting, CollatedCopiesInOneDocumentUncollatedOnce) {
    struct Case {
        const char* name;
        bool collate;
        size_t reports;
    };
    const Case cases[] = {{"collated", true, 3}, {"not collated", false, 1}};
    for (const Case& c : cases) {
        ReportMap map;
        const std::string pdf = OutputFolder() + "/report-copies.pdf";
        // Both cases print to the same file, so the first one's result has to go before the second
        // case runs.
        std::filesystem::remove(pdf);
        MapPrinter printer;
        printer.SetPrinterSettings(PdfPrinter(pdf));
        printer.ReadPrinterCaps(0);
        pf::test::OnNextModal([&](pf::Dialog& d) {
            pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kCopies), "3");
            if (c.collate != (d.IsDlgButtonChecked(pf::PrintDialog::kCollate) != 0))
                pf::test::Click(*d.GetDlgItem(pf::PrintDialog::kCollate));
            pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
        });
        ASSERT_EQ(MapReport::PrintReport(&printer, &map.process, nullptr), 1) << c.name;
        const std::string text = RunTool("pdftotext '" + pdf + "' -");
        // The line end in the search text matters: it counts the heading and leaves out the
        // "Business Process Suite:" line of the summary. Uncollated, the report itself is written
        // once and the number of copies is left to the printer.
        EXPECT_EQ(Occurrences(text, "Business Process\n"), c.reports) << c.name << "\n" << text;
        // The printer's settings of before are back.
        EXPECT_TRUE(printer.GetPrinterSettings()->landscape) << c.name;
        // During an uncollated print the setting is 3, as the dialog test shows, so 1 means that
        // the earlier settings were put back.
        EXPECT_EQ(printer.GetPrinterSettings()->copies, 1) << c.name;
    }
}

// The fixture map's report with its components and links, on a portrait
// page of a 150-dpi PDF printer whose application setting is landscape.
TEST(MapReportPrinting, TheReportOfTheMapPrintedToPdf) {
    ReportMap map;
    map.process.GetHeaderText() = "Weekly";
    map.process.GetFooterText() = "Confidential";
    // Only the file name may reach the footer, which is expected as "Confidential - orders.ztm"
    // without the folders.
    map.process.GetPath() = "C:\\maps\\orders.ztm";
    map.process.SetBorder(1);
    const std::string pdf = OutputFolder() + "/orders-report.pdf";
    std::filesystem::remove(pdf);
    MapPrinter printer;
    printer.SetPrinterSettings(PdfPrinter(pdf));
    printer.ReadPrinterCaps(0);
    const int32_t landscapeWidth = printer.GetPageWidth();
    int32_t portraitWidth = 0;
    // The links box also turns on the components. The summary box is not touched and stays on,
    // which is where "Computed" comes from.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kLinks));
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kRoles));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    SectionsDouble sections;
    ASSERT_EQ(MapReport::PrintReport(&printer, &map.process, &sections), 1);
    // Read after the print, when the landscape settings are back, so it must equal the width from
    // before. That the pages were portrait is shown by the page size in the PDF.
    portraitWidth = printer.GetPageWidth();
    EXPECT_EQ(portraitWidth, landscapeWidth) << "the landscape printer is back";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = RunTool("pdfinfo '" + pdf + "'");
    double w = 0, h = 0;
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    // A result of 2 means that both numbers were read; otherwise w and h would keep their zeros.
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &w, &h), 2) << info;
    EXPECT_GT(h, w) << "portrait\n" << info;
    // The -layout option keeps texts of one printed line together, so that header and footer can
    // be found as whole phrases.
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    // "Page 2" also shows that the report runs over a page end, which the two pictures at the end
    // of the test depend on.
    for (const char* words :
         {"Weekly - Orders", "Confidential - orders.ztm Page 1", "Confidential - orders.ztm Page 2",
          "Business Process", "Computed", "'Conditional (already listed in this link)'",
          "On \"Report Completion\" Trigger", "T2.Act \"Activate\"",
          "(Stop A until subprocess is over)", "Call Bill"})
        EXPECT_NE(text.find(words), std::string::npos) << words;
    // Both workflows named Twin, and B before a before b.
    EXPECT_EQ(Occurrences(text, "Twin"), 2u);
    // The raw text is searched with a single space after the label. The line end keeps "Name: B"
    // apart from "Short Name: BB", and the case of the letter keeps "Name: a" apart from "Short
    // Name: A".
    const std::string raw = RunTool("pdftotext -raw '" + pdf + "' -");
    const size_t upperB = raw.find("Name: B\n");
    const size_t lowerA = raw.find("Name: a\n");
    const size_t lowerB = raw.find("Name: b\n");
    // Only this position needs its own check. npos is the largest value, so a missing "B" or "a"
    // fails one of the comparisons below, but a missing "b" would pass them.
    ASSERT_NE(lowerB, std::string::npos) << raw;
    EXPECT_LT(upperB, lowerA) << raw;
    EXPECT_LT(lowerA, lowerB) << raw;
    const std::string png = OutputFolder() + "/orders-report-page";
    // Draws pages 1 and 2 at 60 dpi. The tool adds the page number to the name, filled with zeros
    // to the width of the page count, so a report of ten pages or more would end in -01.png.
    RunTool("pdftoppm -png -r 60 -f 1 -l 2 '" + pdf + "' '" + png + "'");
    EXPECT_TRUE(std::filesystem::exists(png + "-1.png"));
    EXPECT_TRUE(std::filesystem::exists(png + "-2.png"));
}

// The fixture map file orders-report.ztm is the map of ReportMap saved as a
// map file. Read back, it prints the same report.
TEST(MapReportOfAFile, TheSavedFixtureMapPrintsItsReport) {
    const std::string path = std::string(QUARVIN_TEST_DATA) + "/orders-report.ztm";
    WfBusProcess read(nullptr, nullptr);
    DosMapFileDI reader;
    // The two constants differ in meaning: KelFile::kRead is the mode the file is opened in,
    // DosMapFileDI::kRead the answer that the map was read.
    ASSERT_EQ(reader.Read(nullptr, &read, path.c_str(), KelFile::kRead), DosMapFileDI::kRead);
    MapPrinter printer;
    // One report object writes both maps, so the two recordings have the same switches. Those not
    // set here keep the report's own initial values.
    MapReport report(&printer, nullptr, 0);
    report.components = 1;
    report.links = 1;
    RecordingWriter fromFile;
    report.WriteCopies(&read, fromFile);

    std::vector<std::string> names;
    // The upper bound leaves room for the line after the heading, which holds the name.
    for (size_t i = 1; i + 1 < fromFile.lines.size(); ++i)
        if (fromFile.lines[i - 1] == "----") names.push_back(fromFile.lines[i + 1]);
    EXPECT_EQ(Joined(names),
              Joined({"Name:          B", "Name:          Main", "Name:          Twin",
                      "Name:          Twin", "Name:          a", "Name:          b"}));
    // Checked one by one before the full comparison, so that a failure names the feature that was
    // lost in reading: link conditions, the stop flag, the trigger mode or the interface of "B".
    for (const char* line :
         {"  Preparation: Computed", "        'Conditional (already listed in this link)'",
          "On \"Report Completion\" Trigger",
          "On \"Declare Satisfaction\" Trigger (Stop A until subprocess is over)",
          "      'Rendezvous On All:", "  if () then", "  else if (late) then", "  BB. \"Start\"",
          "Type:          Stock", "Type:"})
        EXPECT_EQ(fromFile.Count(line) > 0, true) << line;

    ReportMap map;
    RecordingWriter built;
    report.WriteCopies(&map.process, built);
    // Compares everything, so a change to ReportMap that shows in the report needs the fixture map
    // saved anew, or this test fails.
    EXPECT_EQ(Joined(fromFile.lines), Joined(built.lines));
}

}  // namespace
