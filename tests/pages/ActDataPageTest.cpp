// The link sheet's Act Data page: the conversions between durations and
// ZtDate expressions, the durations normalised at the working day when a
// spin box loses the focus, the body's quoting, the check of the three
// expressions, and what OK writes; the page is driven through its controls
// and rendered to PNGs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ActDataDoubles.h"
#include "MODEL/AppOptions.h"
#include "extlib/rdx/RdxGrid.h"
#include "pages/LinkSheet.h"
#include "pages/LnkActDataDlg.h"
#include "pages/LnkGeneralDlg.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "script/BasicInterface.h"

namespace {

using pagetest::PageMap;
using D = LnkActDataDlg;

// Conversions fall back to this pair of zero values when a text can't be read, so the tests
// compare against both. They stand for the same moment in the two modes: the duration shown in the
// spin boxes and the expression shown in the expert's edits.
const std::string kZero = "0 days 0 hours 0 mins";
const std::string kZeroDate = "ZtDate(\"00000000000000O\")";

// Page tests share one process-wide option, the default expert mode, which OK on the sheet
// overwrites. SetUp saves it and TearDown puts it back, so the outcome of one test doesn't depend
// on another having run before it.
class ActDataPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rdx::InitializeRDX(); }
    void SetUp() override {
        savedMode = GetAppOptions().ActDataExpertMode;
        GetAppOptions().ActDataExpertMode = 0;
        // Every carry in the expected texts rests on this value: with 8 hours a day, 10 hours
        // become 1 day 2 hours. Changing it means recomputing the durations and expressions
        // expected below.
        map.map.process.SetHoursPerDay(8);
    }
    void TearDown() override {
        GetAppOptions().ActDataExpertMode = savedMode;
        // Some tests hand the process a pointer to a script engine that is a local of the test
        // body. That engine is already destroyed when TearDown runs, while the map lives on until
        // the fixture goes, so the pointer is dropped here, also after an assertion that left the
        // test early.
        map.map.process.SetServices(ModelServices());
        EXPECT_TRUE(pf::test::Unexpected().empty());
        // Cleared after the check, so that one test's unexpected entries aren't reported again by
        // the next.
        pf::test::ClearUnexpected();
        pf::test::ClearModalHooks();
    }

    // Runs the link's sheet on its Act Data page; the hook acts on it.
    int Run(MapLink* shape, const std::function<void(pf::PropertySheet&, D&)>& act,
            int32_t start = 2) {
        // Tests that loop over cases call Run several times on the same map. Shapes of earlier
        // cases are deselected first, which leaves the link under test as the selected one.
        for (MapShape* other : map.map.view.shapes) other->SetSelected(false, false);
        map.map.view.AddShape(shape);
        shape->SetSelected(true, false);
        LinkSheet sheet(&map.map.view, shape);
        // The hook has to be registered before the sheet runs, because Run is modal and returns
        // only once the sheet has ended. GetPage counts from 0 while the start argument counts
        // from 1, so the default start of 2 and index 1 mean the same page.
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& s = static_cast<pf::PropertySheet&>(dialog);
            auto* page = dynamic_cast<D*>(s.GetPage(1));
            ASSERT_NE(page, nullptr);
            act(s, *page);
            // Ends the sheet for tests that don't press OK themselves. A failed ASSERT inside act
            // returns from act alone, so control still gets here and the modal loop is left. After
            // OK the sheet has already ended and Cancel is skipped.
            if (!s.HasEnded()) s.PressButton(pf::psbtn::kCancel);
        });
        return sheet.Run(nullptr, start);
    }
    MapLink* Link(const char* targetEnd = "A_BEGIN") {
        return map.Link(map.order, "A_SUBMIT", map.ship, targetEnd);
    }
    // Callers must pass an id that exists in the window. The check is an EXPECT because the ASSERT
    // macros return without a value and can't be used in a function that returns a reference; the
    // id is printed to tell which control was missing.
    static pf::Window& Control(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static std::string Text(pf::Window& page, int id) { return Control(page, id).GetWindowText(); }
    static bool Shown(pf::Window& page, int id) { return Control(page, id).IsWindowVisible(); }
    static bool Enabled(pf::Window& page, int id) { return Control(page, id).IsWindowEnabled(); }
    static void Ok(pf::PropertySheet& sheet) { sheet.PressButton(pf::psbtn::kOk); }

    // Built anew for each test, since the test framework makes one fixture object per test. Within
    // a test the links of all its cases gather on it.
    PageMap map;
    int32_t savedMode = 0;
};

// ---- the conversions, at an 8-hour working day

TEST(ActDataConversions, DurationsBecomeDatesAndBack) {
    struct Case {
        const char* name;
        std::string duration;
        std::string expression;
    };
    // The 14 digits read as four for the year, one more digit, three for the days, then two each
    // for hours, minutes and seconds. So 2 days 3 hours 30 mins gives 0000 0 002 03 30 00. Three
    // digits make 999 the highest day count, and 7 hours 59 mins is the last minute of an 8-hour
    // day.
    const Case cases[] = {
        {"days hours minutes", "2 days 3 hours 30 mins", "ZtDate(\"00000002033000O\")"},
        {"zero", kZero, kZeroDate},
        {"most days", "999 days 7 hours 59 mins", "ZtDate(\"00000999075900O\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(D::DurationToExpression(c.duration, 8), c.expression);
        EXPECT_EQ(D::ExpressionToDuration(c.expression, 8), c.duration);
    }
}

// Two outcomes are told apart here: a text that can't be read gives the zero value of the other
// form, while a readable one with too large parts is carried into the next higher unit.
TEST(ActDataConversions, OtherTextsBecomeZero) {
    struct Case {
        const char* name;
        std::string text;
        std::string result;
        bool toExpression;
    };
    // The carried duration: 61 mins are 1 hour 1 min, which makes 10 hours, and these are 1 day 2
    // hours at 8 hours a day, hence 001 02 01 00. With seconds, 59 mins and 90 seconds make 60
    // mins, and the 30 seconds left over are dropped. 1000 days don't fit three digits and become
    // zero; they aren't cut down to 999.
    const Case cases[] = {
        {"empty duration", "", kZeroDate, true},
        {"unreadable duration", "soon", kZeroDate, true},
        {"1000 days", "1000 days 0 hours 0 mins", kZeroDate, true},
        {"carried duration", "0 days 9 hours 61 mins", "ZtDate(\"00000001020100O\")", true},
        {"empty expression", "", kZero, false},
        {"another call", "Now()", kZero, false},
        {"too few digits", "ZtDate(\"0000000203O\")", kZero, false},
        {"hours past the day", "ZtDate(\"00000000100000O\")", "1 days 2 hours 0 mins", false},
        {"seconds carry", "ZtDate(\"00000000005990O\")", "0 days 1 hours 0 mins", false},
        {"year and digit ignored", "ZtDate(\"00127003000000O\")", "3 days 0 hours 0 mins", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.toExpression ? D::DurationToExpression(c.text, 8)
                                 : D::ExpressionToDuration(c.text, 8),
                  c.result);
    }
}

// Returns 0 for an accepted text and 1 for a refused one. The conversion can't tell these apart,
// since a typed zero duration and an unreadable text both give the zero expression; this check
// can.
TEST(ActDataConversions, TheDurationCheck) {
    EXPECT_EQ(D::CheckDuration("999 days 0 hours 0 mins", 8), 0);
    EXPECT_EQ(D::CheckDuration("1000 days 0 hours 0 mins", 8), 1);
    EXPECT_EQ(D::CheckDuration("two days", 8), 1);
    EXPECT_EQ(D::CheckDuration("0 days 0 hours 0 mins", 8), 0);
}

// Inside a string of the script a quote is written twice. The last column is kept apart from the
// plain text because the way back doesn't restore everything: blanks around the text and quotes
// typed around it are gone.
TEST(ActDataConversions, BodiesAreOneStringOfTheScript) {
    struct Case {
        const char* name;
        std::string plain;
        std::string quoted;
        std::string back;  // the plain text the quoted body gives again
    };
    // A pair of quotes enclosing the whole text is taken as the string's own and isn't doubled. In
    // the last case the quotes stand inside the text, so both are doubled; left single, the first
    // would end the string and the rest would be read as a Kill statement. A blank body gives an
    // empty text, not a pair of quotes.
    const Case cases[] = {
        {"plain", "abc", "\"abc\"", "abc"},
        {"trimmed", "  abc \r\n", "\"abc\"", "abc"},
        {"empty", "   ", "", ""},
        {"typed quotes", "\"abc\"", "\"abc\"", "abc"},
        {"quote inside", "He said \"hi\" twice", "\"He said \"\"hi\"\" twice\"",
         "He said \"hi\" twice"},
        {"code after a quote", "a\" : Kill \"x", "\"a\"\" : Kill \"\"x\"", "a\" : Kill \"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(D::QuoteBody(c.plain), c.quoted);
        EXPECT_EQ(D::UnquoteBody(c.quoted), c.back);
    }
    EXPECT_EQ(D::UnquoteBody("abc\""), "abc") << "a quote only at the end goes alone";
}

// ---- the page

TEST_F(ActDataPageTest, DurationsAreNormalisedWhenTheSpinBoxLosesTheFocus) {
    struct Case {
        const char* typed;
        std::string shown;
    };
    // At 8 hours a day, 10 hours carry 1 day into 8 and leave 2 hours; 24 hours carry 3 days. The
    // limit of 999 days holds for the result as well: 998 days 8 hours just reaches it, whereas
    // 1000 days is refused and the box falls back to zero.
    const Case cases[] = {
        {"8 days 10 hours 0 mins", "9 days 2 hours 0 mins"},
        {"1 days 24 hours 0 mins", "4 days 0 hours 0 mins"},
        {"0 days 0 hours 90 mins", "0 days 1 hours 30 mins"},
        {"999 days 0 hours 0 mins", "999 days 0 hours 0 mins"},
        {"1000 days 0 hours 0 mins", kZero},
        {"998 days 8 hours 0 mins", "999 days 0 hours 0 mins"},
        {"next week", kZero},
    };
    MapLink* shape = Link();
    shape->GetLinkModel()->SetExpertMode(0);
    pf::PromptScript prompts;  // a refused text beeps
    Run(shape, [&](pf::PropertySheet&, D& page) {
        // The link starts without act data, so the page's controls wait for Enable. It is clicked
        // once, before the loops, as a second click would switch it off again.
        ASSERT_TRUE(Enabled(page, D::kEnable));
        ASSERT_TRUE(pf::test::Click(Control(page, D::kEnable)));
        for (int id : {D::kCompleteBySpin, D::kRespondBySpin}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(id));
                ASSERT_TRUE(pf::test::SetText(Control(page, id), c.typed));
                // Moving the focus to the body is the step under test: the spin box rewrites its
                // text when it loses the focus, not while the text is being set.
                ASSERT_TRUE(pf::test::SetFocus(Control(page, D::kBody)));
                EXPECT_EQ(Text(page, id), c.shown);
            }
        }
    });
}

TEST_F(ActDataPageTest, TheModeConvertsDatesAndBody) {
    MapLink* shape = Link();
    WfLink* link = shape->GetLinkModel();
    // With act data already on, the page opens enabled and the test can fill its controls without
    // clicking Enable first.
    link->SetActData(1);
    link->SetExpertMode(0);
    Run(shape, [&](pf::PropertySheet& sheet, D& page) {
        ASSERT_TRUE(pf::test::SetText(Control(page, D::kCompleteBySpin), "2 days 3 hours 30 mins"));
        ASSERT_TRUE(pf::test::SetText(Control(page, D::kBody), "abc"));
        EXPECT_FALSE(Shown(page, D::kValidate)) << "Novice hides the expert's buttons";
        EXPECT_FALSE(Shown(page, D::kCompleteByExpression));
        EXPECT_FALSE(Shown(page, D::kRespondByExpression));
        EXPECT_FALSE(Shown(page, D::kCompleteByEdit));
        EXPECT_TRUE(pf::test::SaveImage(sheet, "link-actdata-novice.png"));
        // Choosing Expert converts both durations to expressions and puts quotes around the body;
        // choosing Novice below does the reverse. The respond-by box wasn't touched, so its
        // expression is the zero date and not an empty text.
        ASSERT_TRUE(pf::test::Click(Control(page, D::kExpert)));
        EXPECT_EQ(Text(page, D::kCompleteByEdit), "ZtDate(\"00000002033000O\")");
        EXPECT_EQ(Text(page, D::kRespondByEdit), kZeroDate);
        EXPECT_EQ(Text(page, D::kBody), "\"abc\"");
        EXPECT_TRUE(Shown(page, D::kValidate));
        EXPECT_FALSE(Shown(page, D::kCompleteBySpin));
        EXPECT_TRUE(pf::test::SaveImage(sheet, "link-actdata-expert.png"));
        ASSERT_TRUE(pf::test::Click(Control(page, D::kNovice)));
        EXPECT_EQ(Text(page, D::kCompleteBySpin), "2 days 3 hours 30 mins");
        EXPECT_EQ(Text(page, D::kBody), "abc");
        // An expression of another form comes back as the zero duration;
        // a body quoted only at its end loses just that quote.
        ASSERT_TRUE(pf::test::Click(Control(page, D::kExpert)));
        ASSERT_TRUE(pf::test::SetText(Control(page, D::kRespondByEdit), "Now() + 1"));
        ASSERT_TRUE(pf::test::SetText(Control(page, D::kBody), "abc\""));
        ASSERT_TRUE(pf::test::Click(Control(page, D::kNovice)));
        EXPECT_EQ(Text(page, D::kRespondBySpin), kZero);
        EXPECT_EQ(Text(page, D::kBody), "abc");
    });
    EXPECT_EQ(link->GetNoviceCompleteBy().Str(), "") << "Cancel leaves the link";
    EXPECT_EQ(GetAppOptions().ActDataExpertMode, 0) << "Cancel leaves the default mode";
}

TEST_F(ActDataPageTest, OkInNoviceStoresDurationsExpressionsAndTheQuotedBody) {
    MapLink* shape = Link();
    WfLink* link = shape->GetLinkModel();
    // The link opens in expert mode with only a complete-by expression, so the switch to Novice
    // has a stored expression to convert: day digits 001 become 1 day.
    link->SetExpertMode(1);
    link->GetExpertCompleteBy().Assign("ZtDate(\"00000001000000O\")");
    link->GetBody().Assign("\"old\"");
    EXPECT_EQ(
        Run(shape,
            [&](pf::PropertySheet& sheet, D& page) {
                EXPECT_EQ(page.IsDlgButtonChecked(D::kExpert), 1);
                EXPECT_EQ(Text(page, D::kBody), "\"old\"");
                ASSERT_TRUE(pf::test::Click(Control(page, D::kEnable)));
                ASSERT_TRUE(pf::test::Click(Control(page, D::kNovice)));
                EXPECT_EQ(Text(page, D::kCompleteBySpin), "1 days 0 hours 0 mins");
                ASSERT_TRUE(
                    pf::test::SetText(Control(page, D::kRespondBySpin), "0 days 9 hours 0 mins"));
                // Takes the focus off the spin box before OK, so that 9 hours are carried to 1 day
                // 1 hour and the stored values below are the normalised ones.
                ASSERT_TRUE(pf::test::SetFocus(Control(page, D::kBody)));
                ASSERT_TRUE(pf::test::SetText(Control(page, D::kBody), "Ship \"now\" : Kill \"x"));
                Ok(sheet);
            }),
        pf::dlgid::kOk);
    EXPECT_EQ(link->GetActData(), 1);
    EXPECT_EQ(link->GetExpertMode(), 0);
    // OK in novice mode writes both forms of each date. The expressions are derived from the
    // durations: 1 day 1 hour gives 001 01 00 00.
    EXPECT_EQ(link->GetNoviceCompleteBy().Str(), "1 days 0 hours 0 mins");
    EXPECT_EQ(link->GetNoviceRespondBy().Str(), "1 days 1 hours 0 mins");
    EXPECT_EQ(link->GetExpertCompleteBy().Str(), "ZtDate(\"00000001000000O\")");
    EXPECT_EQ(link->GetExpertRespondBy().Str(), "ZtDate(\"00000001010000O\")");
    EXPECT_EQ(link->GetBody().Str(), "\"Ship \"\"now\"\" : Kill \"\"x\"");
    EXPECT_EQ(GetAppOptions().ActDataExpertMode, 0);
    EXPECT_EQ(shape->GetStartPage(), D::kPageIndex);
}

TEST_F(ActDataPageTest, AnExpressionChosenInTheEditorIsWrittenAtOkAlone) {
    struct Case {
        const char* name;
        int button;  // 1380 or 1381
        int field;   // the edit it fills
        const char* completeBy;
        const char* respondBy;
    };
    // Must outlive the cases, which keep bare pointers into this string and into the zero date.
    const std::string chosen = "ZtDate(\"00000003000000O\")";
    const Case cases[] = {
        {"complete by", D::kCompleteByExpression, D::kCompleteByEdit, chosen.c_str(),
         kZeroDate.c_str()},
        {"respond by", D::kRespondByExpression, D::kRespondByEdit, kZeroDate.c_str(),
         chosen.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapLink* shape = Link();
        WfLink* link = shape->GetLinkModel();
        link->SetActData(1);
        link->SetExpertMode(1);
        Run(shape, [&](pf::PropertySheet& sheet, D& page) {
            // This second hook answers the expression editor. It is registered before the click
            // because the click opens the editor modally and comes back only after the hook has
            // pressed the editor's OK.
            pf::test::OnNextModal([&](pf::Dialog& editor) {
                pf::test::SetText(Control(editor, 1186), chosen);
                pf::test::Click(Control(editor, pf::dlgid::kOk));
            });
            // The editor's choice is the only change on the page.
            ASSERT_TRUE(pf::test::Click(Control(page, c.button)));
            EXPECT_EQ(Text(page, c.field), chosen);
            Ok(sheet);
        });
        // The date that wasn't edited is expected as the zero expression, so a choice written to
        // the wrong field would fail in both cases.
        EXPECT_EQ(link->GetExpertCompleteBy().Str(), c.completeBy);
        EXPECT_EQ(link->GetExpertRespondBy().Str(), c.respondBy);
    }
}

TEST_F(ActDataPageTest, TheModeChosenBecomesTheDefaultOnOk) {
    MapLink* shape = Link();
    shape->GetLinkModel()->SetExpertMode(0);
    Run(shape, [&](pf::PropertySheet& sheet, D& page) {
        EXPECT_FALSE(Enabled(page, D::kExpert)) << "the mode waits for Enable";
        ASSERT_TRUE(pf::test::Click(Control(page, D::kEnable)));
        ASSERT_TRUE(pf::test::Click(Control(page, D::kExpert)));
        // The click changes the page alone; the option, like the link's own mode and act data
        // flag, is expected to change with OK.
        EXPECT_EQ(GetAppOptions().ActDataExpertMode, 0) << "not before the sheet is applied";
        Ok(sheet);
    });
    EXPECT_EQ(GetAppOptions().ActDataExpertMode, 1);
    EXPECT_EQ(shape->GetLinkModel()->GetExpertMode(), 1);
    EXPECT_EQ(shape->GetLinkModel()->GetActData(), 1);
}

TEST_F(ActDataPageTest, EnableNeedsAnActOfAWorkflowAtTheTarget) {
    struct Case {
        const char* name;
        bool toState;
        bool toRendezvous;
    };
    const Case cases[] = {{"state target", true, false}, {"rendezvous target", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapLink* shape = c.toRendezvous
                             ? map.Link(map.order, "A_SUBMIT", map.Node<WfRendezvous>(300, 300), "")
                             : Link(c.toState ? "S_OPEN" : "A_BEGIN");
        // Act data is switched on although the target can't take it, so the test shows that the
        // page opens with Enable unchecked regardless of the link, and that OK then clears the
        // stored flag.
        shape->GetLinkModel()->SetActData(1);
        Run(shape, [&](pf::PropertySheet& sheet, D& page) {
            EXPECT_FALSE(Enabled(page, D::kEnable));
            EXPECT_EQ(page.IsDlgButtonChecked(D::kEnable), 0);
            EXPECT_FALSE(Enabled(page, D::kBody));
            EXPECT_FALSE(Enabled(page, D::kCompleteBySpin));
            EXPECT_TRUE(Shown(page, D::kCompleteBySpin));
            Ok(sheet);
        });
        EXPECT_EQ(shape->GetLinkModel()->GetActData(), 0);
    }
}

TEST_F(ActDataPageTest, AStateChosenOnTheGeneralPageDisablesEnable) {
    map.ship->SetDisplayMode(1);  // iconic: its end offers acts and states
    MapLink* shape = Link("A_ESCALATE");
    Run(
        shape,
        [&](pf::PropertySheet& sheet, D& page) {
            auto* general = dynamic_cast<LnkGeneralDlg*>(sheet.GetPage(0));
            ASSERT_NE(general, nullptr);
            ASSERT_TRUE(pf::test::Click(Control(*general, linkpage::kTargetOtherStates)));
            LinkActListBox& list = general->GetTargetList();
            ASSERT_TRUE(pf::test::ChooseEntry(list, list.FindStringExact(-1, "Open")));
            // The act data page learns of the new target when it becomes active, so each choice on
            // the General page is followed by a page change before Enable is checked. A state
            // turns it off and an act turns it on again.
            ASSERT_TRUE(sheet.SetActivePage(1));
            EXPECT_FALSE(Enabled(page, D::kEnable));
            ASSERT_TRUE(sheet.SetActivePage(0));
            ASSERT_TRUE(pf::test::Click(Control(*general, linkpage::kTargetOtherActs)));
            ASSERT_TRUE(pf::test::ChooseEntry(list, list.FindStringExact(-1, "Finish")));
            ASSERT_TRUE(sheet.SetActivePage(1));
            EXPECT_EQ(page.GetTargetAct(), 11);
            EXPECT_TRUE(Enabled(page, D::kEnable));
        },
        1);
}

TEST_F(ActDataPageTest, ValidateTellsTheFailuresTopDownAndFocusesTheTopmost) {
    struct Case {
        const char* name;
        std::vector<std::string> failing;
        std::string body;
        std::string text;
        int focus;
    };
    // A focus of 0 means that nothing fails and the focus stays on the Validate button. The
    // failing fragments are the assignments' left sides; each expression is compiled in a text of
    // its own, so a fragment fails just its own expression.
    const Case cases[] = {
        {"none", {}, "\"b\"", "No errors found.", 0},
        {"all",
         {"a.completeby", "a.respondby", "a.body"},
         "\"b\"",
         "Syntax error in CompleteBy expression.\nSyntax error in RespondBy expression.\n"
         "Syntax error in Body expression.",
         D::kCompleteByEdit},
        {"respond by and body",
         {"a.respondby", "a.body"},
         "\"b\"",
         "Syntax error in RespondBy expression.\nSyntax error in Body expression.",
         D::kRespondByEdit},
        {"body only", {"a.body"}, "\"b\"", "Syntax error in Body expression.", D::kBody},
        {"empty body unchecked", {"a.body"}, "", "No errors found.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so that the list of compiled texts starts empty and can be
        // counted.
        pagetest::CompileEngine engine;
        engine.failing = c.failing;
        ModelServices services;
        services.scripts = &engine;
        map.map.process.SetServices(services);
        MapLink* shape = Link();
        shape->GetLinkModel()->SetExpertMode(1);
        shape->GetLinkModel()->SetActData(1);
        shape->GetLinkModel()->GetBody().Assign(c.body.c_str());
        pf::PromptScript prompts;
        // Validate reports through a message box, which needs its answer prepared before the
        // click.
        prompts.Answer(pf::IDOK);
        Run(shape, [&](pf::PropertySheet&, D& page) {
            ASSERT_TRUE(pf::test::Click(Control(page, D::kValidate)));
            if (c.focus != 0) {
                EXPECT_EQ(pf::test::Focus(), &Control(page, c.focus));
            } else {
                EXPECT_EQ(pf::test::Focus(), &Control(page, D::kValidate));
            }
        });
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, c.text);
        EXPECT_EQ(prompts.Boxes()[0].request.caption, pf::LoadString(128));
        // An empty body isn't compiled at all, which leaves the two dates. That is why the last
        // case finds no errors although its engine would refuse a body.
        const size_t compiled = c.body.empty() ? 2u : 3u;
        ASSERT_EQ(engine.compiled.size(), compiled);
        if (!c.body.empty()) {
            EXPECT_EQ(engine.compiled[0],
                      "Sub foo\r\nDim a as actdata\r\na.body = \"b\"\r\nEnd Sub\r\n");
        }
        // The texts are compiled bottom up, the body first and complete-by last, while the message
        // lists the failures top down. The tests rely on both orders.
        EXPECT_EQ(engine.compiled.back(),
                  "Sub foo\r\nDim a as actdata\r\na.completeby = " + kZeroDate + "\r\nEnd Sub\r\n");
        // The engine ends with this pass of the loop, so the process must let go of it before the
        // next case builds its link.
        map.map.process.SetServices(ModelServices());
    }
}

TEST_F(ActDataPageTest, ABodyWithAQuoteCompilesAsOneString) {
    // Uses the Basic engine itself instead of the recording double, since the question is whether
    // the quoted body really parses as one string.
    BasicScriptEngine engine;
    ModelServices services;
    services.scripts = &engine;
    map.map.process.SetServices(services);
    MapLink* shape = Link();
    shape->GetLinkModel()->SetExpertMode(0);
    shape->GetLinkModel()->SetActData(1);
    pf::PromptScript prompts;
    // One answer for each of the two Validate clicks, used in order.
    prompts.Answer(pf::IDOK).Answer(pf::IDOK);
    Run(shape, [&](pf::PropertySheet& sheet, D& page) {
        ASSERT_TRUE(pf::test::SetText(Control(page, D::kBody), "Ship \"now\" : Kill \"x"));
        // The switch to Expert is what quotes the text and doubles its inner quotes, so the first
        // Validate compiles a single string.
        ASSERT_TRUE(pf::test::Click(Control(page, D::kExpert)));
        ASSERT_TRUE(pf::test::Click(Control(page, D::kValidate)));
        // The same text quoted without doubling is script code, and fails.
        ASSERT_TRUE(pf::test::SetText(Control(page, D::kBody), "\"Ship \"now\" : Kill \"x\""));
        ASSERT_TRUE(pf::test::Click(Control(page, D::kValidate)));
        // Going back to Novice turns the refused text into plain text again, and OK quotes it anew
        // with doubled quotes. The stored body therefore compiles although the expert's text
        // didn't.
        ASSERT_TRUE(pf::test::Click(Control(page, D::kNovice)));
        Ok(sheet);
    });
    ASSERT_EQ(prompts.Boxes().size(), 2u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "No errors found.");
    EXPECT_EQ(prompts.Boxes()[1].request.text, "Syntax error in Body expression.");
    // What OK stored goes into the generated code as one string.
    const std::string stored = shape->GetLinkModel()->GetBody().Str();
    std::unique_ptr<ScriptContext> context =
        engine.MakeContext(map.map.process.GetScriptHost(), 1, nullptr, 1);
    // The same frame that Validate puts around a body, so a result of 0 here means the stored text
    // would pass that check too.
    const std::string sub = "Sub foo\r\nDim a as actdata\r\na.body = " + stored + "\r\nEnd Sub\r\n";
    EXPECT_EQ(context->CompileText(sub.c_str()), 0) << stored;
}

}  // namespace
