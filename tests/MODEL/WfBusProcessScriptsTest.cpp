// The process's script texts and where an edited text goes, its script
// contexts, the number and currency formatting, the title, the margins and
// the icon lookup by index and name; fonts, settings, form queries and the
// currency question.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BoundData.h"
#include "MODEL/LinkError.h"
#include "MODEL/OtherBmp.h"
#include "MODEL/ProcedureScan.h"
#include "SettingsFixture.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/VBitMap.h"
#include "foundation/VFont.h"
#include "fsm/FSM.h"
#include "platform/Prompt.h"

namespace {

// Sets up a WfBusProcess in memory and checks how it formats amounts, composes its title, keeps
// margins, fonts and icons, and places edited script text. For scripts, FindConflictingSubs lists
// the procedures of a text and marks clashes, StoreScriptText spreads the text over declarations,
// load procedure, procedure slots and workflows, and GetFullScriptText joins the procedures again.
// Script contexts come from the engine in the ModelServices; without one the process hands out
// checks that find nothing. The currency question needs a prompt script in place before the check
// runs.
void UseFormat(WfBusProcess& process, const char* decimal, const char* thousands, uint16_t decimals,
               int32_t useCurrency = 1) {
    process.SetUseCurrency(useCurrency);
    process.SetCurrencyDecimals(decimals);
    process.GetDecimalSeparator().Assign(decimal);
    process.GetThousandSeparator().Assign(thousands);
}

std::string Digits(WfBusProcess& process, double value, int32_t* answer = nullptr) {
    VString out;
    const int32_t result = process.FormatDigits(value, out);
    if (answer != nullptr) *answer = result;
    return out.Str();
}

}  // namespace

TEST(WfBusProcessFormat, DigitsWithSeparatorsDecimalsAndLeadingZero) {
    WfBusProcess process;
    UseFormat(process, ".", ",", 2);
    struct Case {
        double value;
        const char* text;
    };
    // FormatDigits leaves out the sign, which is FormatAmount's part: -1234.5 gives 1,234.50.
    // Rounding has to come before grouping, or 999.999 would miss the comma in 1,000.00. A value
    // below one keeps a zero before the separator.
    for (const Case& c :
         {Case{1234567.891, "1,234,567.89"}, Case{0.05, "0.05"}, Case{-1234.5, "1,234.50"},
          Case{999.999, "1,000.00"}, Case{123456.0, "123,456.00"}, Case{0.0, "0.00"}})
        EXPECT_EQ(Digits(process, c.value), c.text) << c.value;

    process.SetCurrencyDecimals(0);
    // With no decimals the decimal separator goes as well, and the .4 is rounded away.
    EXPECT_EQ(Digits(process, 1234567.4), "1,234,567");
    EXPECT_EQ(Digits(process, 12.0), "12");

    // Leading zero off, and separators that are empty.
    WfBusProcess bare;
    UseFormat(bare, ".", "", 2);
    // The leading-zero setting has no setter of its own: the profile gives
    // it; the default is on.
    EXPECT_EQ(Digits(bare, 1234567.891), "1234567.89");
    bare.GetDecimalSeparator().Assign("");
    // An empty separator is taken literally: the two decimals of 12.5 follow directly on the 12,
    // so the text no longer shows where the fraction starts.
    EXPECT_EQ(Digits(bare, 12.5), "1250");
}

TEST(WfBusProcessFormat, AnInfiniteAmountIsAnOverflow) {
    WfBusProcess process;
    UseFormat(process, ".", ",", 2);
    int32_t answer = -1;
    // 1e308 is still a finite double, yet it is refused like infinity: FormatDigits answers 0 and
    // writes the overflow text in place of digits.
    EXPECT_EQ(Digits(process, 1e308, &answer), "<Overflow>");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Digits(process, INFINITY, &answer), "<Overflow>");
    EXPECT_EQ(answer, 0);
    // Finite but far longer than any amount: refused the same way.
    EXPECT_EQ(Digits(process, 1e200, &answer), "<Overflow>");
    EXPECT_EQ(answer, 0);
    VString out;
    // FormatAmount answers 1 even here, so a caller can tell the overflow only by the text, which
    // carries no currency symbol.
    EXPECT_EQ(process.FormatAmount(1e308, out), 1);
    EXPECT_EQ(out.Str(), "<Overflow>");
}

TEST(WfBusProcessFormat, CurrencySymbolBeforeOrAfterByPosition) {
    WfBusProcess process;
    UseFormat(process, ".", ",", 2);
    process.GetCurrencySymbol().Assign("$");
    // Odd positions put the symbol after the number, and positions 2 and 3 add a blank between the
    // two.
    const char* expected[] = {"$12.50", "12.50$", "$ 12.50", "12.50 $"};
    for (uint16_t position = 0; position < 4; ++position) {
        process.SetCurrencyPosition(position);
        VString out;
        EXPECT_EQ(process.FormatAmount(12.5, out), 1);
        EXPECT_EQ(out.Str(), expected[position]) << position;
    }
    VString out;
    // The position is still 3 from the loop, but a negative amount goes by its own format: format
    // 0 puts the symbol first all the same. The variable can be used again because each call
    // replaces its text.
    process.SetNegativeCurrency(10);
    process.FormatAmount(-12.5, out);
    EXPECT_EQ(out.Str(), "12.50 $-");
    process.SetNegativeCurrency(0);
    process.FormatAmount(-12.5, out);
    EXPECT_EQ(out.Str(), "($12.50)");

    process.SetUseCurrency(0);
    process.FormatAmount(-12.5, out);
    EXPECT_EQ(out.Str().find('$'), std::string::npos);
}

TEST(WfBusProcessFormat, EachNegativeCurrencyFormat) {
    WfBusProcess process;
    UseFormat(process, ".", ",", 2);
    process.GetCurrencySymbol().Assign("$");
    // The eleven negative formats in their usual order: the symbol first in
    // formats 0 to 3 and 9.
    const char* expected[] = {"($1,234.50)", "-$1,234.50", "$-1,234.50", "$1,234.50-",
                              "(1,234.50$)", "-1,234.50$", "1,234.50-$", "1,234.50$-",
                              "-1,234.50 $", "-$ 1,234.50", "1,234.50 $-"};
    for (uint16_t format = 0; format <= 10; ++format) {
        // The digits stay 1,234.50 throughout; what changes is the place of the symbol, the minus
        // or brackets, and the blank.
        process.SetNegativeCurrency(format);
        VString out;
        EXPECT_EQ(process.FormatAmount(-1234.5, out), 1);
        EXPECT_EQ(out.Str(), expected[format]) << "format " << format;
    }
}

TEST(WfBusProcessFormat, InsertCharAnswersTheNewLengthPlusOne) {
    std::string text = "abc";
    // One character added to three makes a length of 4 and the answer 5. An index past the end, 99
    // below, appends instead of failing: length 5, answer 6.
    EXPECT_EQ(WfBusProcess::InsertChar(text, 1, '-'), 5);
    EXPECT_EQ(text, "a-bc");
    EXPECT_EQ(WfBusProcess::InsertChar(text, 99, '!'), 6);
    EXPECT_EQ(text, "a-bc!");
}

TEST(WfBusProcessTitle, FileNameThenTheMarksInOrder) {
    WfBusProcess process;
    process.GetTitle().Assign("Untitled");
    EXPECT_EQ(process.GetTitleText().Str(), "Untitled");

    process.GetPath().Assign("/maps/Orders.wfm");
    // The marks are set in another order than the title shows them, because their order in the
    // title is fixed. Once there is a path, its last part replaces the text Untitled.
    process.SetModified(1, 0);
    process.SetReadOnly(1);
    process.SetNotYetSaved(1);
    EXPECT_EQ(process.GetTitleText().Str(), "Orders.wfm[Read-Only][New File][Modified]");
    process.SetReadOnly(0);
    process.SetNotYetSaved(0);
    EXPECT_EQ(process.GetTitleText().Str(), "Orders.wfm[Modified]");
}

TEST(WfBusProcessPage, MarginsByIndexAndNothingOutside) {
    WfBusProcess process;
    process.SetMarginValues(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_FLOAT_EQ(process.GetMargin(0), 0.25f);
    EXPECT_FLOAT_EQ(process.GetMargin(3), 1.0f);
    EXPECT_FLOAT_EQ(process.GetMargin(4), 0.0f);
    EXPECT_FLOAT_EQ(process.GetMargin(-1), 0.0f);
    // SetMargin answers the value it replaces. For an index outside 0 to 3 it answers 0 and stores
    // nothing; the sum below shows that none of the four margins took the 9.
    EXPECT_FLOAT_EQ(process.SetMargin(1, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(process.GetMargin(1), 2.0f);
    EXPECT_FLOAT_EQ(process.SetMargin(4, 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(process.GetTopMargin() + process.GetLeftMargin() + process.GetBottomMargin() +
                        process.GetRightMargin(),
                    0.25f + 2.0f + 0.75f + 1.0f);
}

TEST(WfBusProcessIcons, BuiltInByIndexElseTheStoredBitmapOfExactlyThatName) {
    struct Icons : BuiltInIcons {
        VBitMap builtIn{3, 3, false};
        // The null for other indexes is what sends the process on to its stored bitmaps.
        VBitMap* GetBuiltInIcon(int32_t index) override { return index == 4 ? &builtIn : nullptr; }
    } icons;
    WfBusProcess process;
    ModelServices services;
    services.icons = &icons;
    process.SetServices(services);
    auto* stored = new OtherBmp(&process);
    stored->SetName("stamp.bmp");
    stored->SetBitmap(new VBitMap(2, 2, false));
    process.GetBitmapsRead().Add(stored);

    // A built-in icon wins even when the name fits a stored bitmap. Index 0 has none here, so the
    // name decides, and it is compared as it stands: another case or a folder in front finds
    // nothing.
    EXPECT_EQ(process.GetIconBitmap(4, "stamp.bmp"), &icons.builtIn);
    EXPECT_EQ(process.GetIconBitmap(0, "stamp.bmp"), stored->GetBitmap());
    for (const char* other : {"STAMP.BMP", "ICONS/stamp.bmp", "../stamp.bmp", ""})
        EXPECT_EQ(process.GetIconBitmap(0, other), nullptr) << other;

    // A bitmap the map already read is not stored twice.
    auto* again = new OtherBmp(&process);
    again->SetName("stamp.bmp");
    process.AddStoredBitmap(again);
    auto* fresh = new OtherBmp(&process);
    fresh->SetName("fresh.bmp");
    process.AddStoredBitmap(fresh);
    ASSERT_EQ(process.GetBitmapsToWrite().GetCount(), 1);
    EXPECT_EQ(process.GetBitmapsToWrite().At(0), fresh);
}

// ------------------------------------------------------------ scripts

namespace {

const char* kTwoSubs =
    "Sub First()\r\n"
    "  x = 1\r\n"
    "End Sub\r\n"
    "Sub Second()\r\n"
    "End Sub\r\n";

}  // namespace

TEST(WfBusProcessScripts, TwoSubsEditedAsAllProceduresFillTwoSlots) {
    WfBusProcess process;
    process.GetProcedures()[0].Assign("Sub Old()\r\nEnd Sub\r\n");
    // List 3 stands for the process's procedures; key 0 means all of them, a key from 1 up a
    // single slot. The answer tells whether text went elsewhere than the place edited, which is
    // not so here. Sub Old disappears because the whole list was edited and the new text lacks it.
    EXPECT_FALSE(process.StoreScriptText(kTwoSubs, nullptr, 3, 0, nullptr, nullptr));
    EXPECT_EQ(process.IsModified(), 1);
    EXPECT_EQ(process.GetProcedures()[0].Str(), "Sub First()\r\n  x = 1\r\nEnd Sub\r\n");
    EXPECT_EQ(process.GetProcedures()[1].Str(), "Sub Second()\r\nEnd Sub\r\n");
    EXPECT_TRUE(process.GetProcedures()[2].IsEmpty());
    EXPECT_TRUE(process.GetDeclarations().IsEmpty());

    // Editing them again puts each back into its own slot, replaced.
    process.StoreScriptText(kTwoSubs, nullptr, 3, 0, nullptr, nullptr);
    EXPECT_EQ(process.GetProcedures()[0].Str(), "Sub First()\r\n  x = 1\r\nEnd Sub\r\n");
    EXPECT_EQ(process.GetProcedures()[1].Str(), "Sub Second()\r\nEnd Sub\r\n");
    EXPECT_TRUE(process.GetProcedures()[2].IsEmpty());
}

TEST(WfBusProcessScripts, TextOfOneSlotGoesWhereItsProceduresBelong) {
    WfBusProcess process;
    process.GetDeclarations().Assign("Dim a");
    // Cleared so that the exact comparison below sees nothing but the text brought in.
    process.GetLoadProcedure().Clear();
    process.GetProcedures()[4].Assign("Sub Helper()\r\nEnd Sub\r\n");
    const char* text =
        "\r\n  Dim b\r\n"
        "Sub BP_Load()\r\n  y = 2\r\nEnd Sub\r\n"
        "Sub Helper()\r\n  z = 3\r\nEnd Sub\r\n";
    // The designer edited slot 1 (key 1); the text brought a load procedure
    // and a procedure that lives in slot 5.
    EXPECT_TRUE(process.StoreScriptText(text, nullptr, 3, 1, nullptr, nullptr));
    // A line break is added after Dim a, which ended without one, while the blank line and the
    // indent before Dim b are dropped.
    EXPECT_EQ(process.GetDeclarations().Str(), "Dim a\r\nDim b\r\n");
    EXPECT_EQ(process.GetLoadProcedure().Str(), "Sub BP_Load()\r\n  y = 2\r\nEnd Sub\r\n");
    // Slot 5 held Helper already: the text is appended, not replaced.
    EXPECT_EQ(process.GetProcedures()[4].Str(),
              "Sub Helper()\r\nEnd Sub\r\nSub Helper()\r\n  z = 3\r\nEnd Sub\r\n");
    // No part of the text belongs to the edited slot any more, so it ends empty.
    EXPECT_TRUE(process.GetProcedures()[0].IsEmpty());
}

TEST(WfBusProcessScripts, ProceduresDifferingOnlyInCaseAreDuplicatesAndBothKept) {
    WfBusProcess process;
    const char* text =
        "Sub Total()\r\nEnd Sub\r\nSub TOTAL()\r\n  n = 1\r\nEnd Sub\r\nSub Other()\r\nEnd Sub\r\n";
    VOrdCollect found;
    // The collection receives an entry for each procedure of the text, marked or not, and the
    // answer tells whether there is a conflict. Both procedures of a clashing pair get the mark,
    // not just the later one.
    EXPECT_TRUE(process.FindConflictingSubs(text, found, nullptr));
    ASSERT_EQ(found.GetCount(), 3);
    EXPECT_EQ(static_cast<SubInfo*>(found.At(0))->mark, SubInfo::kDuplicate);
    EXPECT_EQ(static_cast<SubInfo*>(found.At(1))->mark, SubInfo::kDuplicate);
    EXPECT_EQ(static_cast<SubInfo*>(found.At(2))->mark, 0);

    // The duplicates share one slot in the order of the text, so neither script is lost, and Other
    // follows in the next slot. The entries stay the caller's to delete, also after they were
    // handed in here.
    EXPECT_FALSE(process.StoreScriptText(text, nullptr, 3, 0, &found, nullptr));
    EXPECT_EQ(process.GetProcedures()[0].Str(),
              "Sub Total()\r\nEnd Sub\r\nSub TOTAL()\r\n  n = 1\r\nEnd Sub\r\n");
    EXPECT_EQ(process.GetProcedures()[1].Str(), "Sub Other()\r\nEnd Sub\r\n");
    found.DeleteAll();

    // A procedure whose place holds a script is marked as taken.
    EXPECT_TRUE(process.FindConflictingSubs("Sub Other()\r\nEnd Sub\r\n", found, nullptr));
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(static_cast<SubInfo*>(found.At(0))->mark, SubInfo::kTaken);
    // Other sits at index 1 of the procedures, and the code of its entry says so.
    EXPECT_EQ(static_cast<SubInfo*>(found.At(0))->code, 1);
    found.DeleteAll();
    EXPECT_FALSE(process.FindConflictingSubs("", found, nullptr));
    EXPECT_FALSE(process.FindConflictingSubs("Sub New()\r\nEnd Sub\r\n", found, nullptr));
    found.DeleteAll();
}

TEST(WfBusProcessScripts, TextBetweenAndAfterProceduresIsKeptWithTheDeclarations) {
    WfBusProcess process;
    const char* text =
        "Sub First()\r\nEnd Sub\r\n"
        "  ' between\r\n"
        "Sub Second()\r\nEnd Sub\r\n"
        "\r\n\t\r\n"
        "Sub Third()\r\nEnd Sub\r\n"
        "Dim after";
    // The answer is true because text left the procedures for the declarations. The indent before
    // the remark and the lines of mere white space are dropped; the last line is kept although it
    // has no line end.
    EXPECT_TRUE(process.StoreScriptText(text, nullptr, 3, 0, nullptr, nullptr));
    EXPECT_EQ(process.GetDeclarations().Str(), "' between\r\nDim after");
    EXPECT_EQ(process.GetProcedures()[1].Str(), "Sub Second()\r\nEnd Sub\r\n");
    EXPECT_EQ(process.GetProcedures()[2].Str(), "Sub Third()\r\nEnd Sub\r\n");
}

TEST(WfBusProcessScripts, SubNameOnlyForExactlyOneProcedure) {
    WfBusProcess process;
    VString name("stale");
    // A function counts as well as a sub. For a text with two procedures the name is cleared, so
    // the caller is not left with the earlier one.
    EXPECT_EQ(process.GetSubName("Function Rate(x)\r\nEnd Function\r\n", name), 1);
    EXPECT_EQ(name.Str(), "Rate");
    EXPECT_EQ(process.GetSubName(kTwoSubs, name), 0);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(process.GetSubName("Dim a\r\n", name), 0);
    EXPECT_EQ(process.IsProcedureDefined("SECOND", nullptr), 0);
    // One slot can hold several procedures. The search has to look past the first of them and to
    // ignore case to find Second here.
    process.GetProcedures()[3].Assign(kTwoSubs);
    EXPECT_EQ(process.IsProcedureDefined("SECOND", nullptr), 1);
}

TEST(WfBusProcessScripts, FullTextAndClearingEverything) {
    WfBusProcess process;
    process.GetLoadProcedure().Assign("L;");
    process.GetUnloadProcedure().Assign("U;");
    process.GetProcedures()[2].Assign("P2;");
    process.GetProcedures()[0].Assign("P0;");
    process.GetDeclarations().Assign("D;");
    VString full;
    EXPECT_EQ(process.GetFullScriptText(full), 0);
    // The order is fixed whatever was assigned first: load, unload, then the slots by index. The
    // declarations are not part of this text, which is why clearing them is checked separately
    // below.
    EXPECT_EQ(full.Str(), "L;U;P0;P2;");
    process.ClearAllScripts();
    process.GetFullScriptText(full);
    EXPECT_TRUE(full.IsEmpty());
    EXPECT_TRUE(process.GetDeclarations().IsEmpty());
}

// An engine that counts the contexts it makes and answers every compile
// with one message.
class CountingEngine : public ScriptEngine {
public:
    struct Context : ScriptContext {
        // A process without an engine answers 0 to the same call, so this 1 lets a test tell which
        // kind of context it holds.
        int32_t CompileText(const char*) override { return 1; }
        int32_t CheckCondition(const char*, VString&, int32_t&, int32_t) override { return 0; }
        int32_t CheckDataName(const char*, int32_t) override { return 1; }
        int32_t CollectErrors(VOrdCollect*, int32_t*, int32_t*, int32_t) override { return 0; }
    };
    std::unique_ptr<ScriptContext> MakeContext(BasicProcess* process, int32_t libraryFlag,
                                               const char* text, int32_t) override {
        // A null text is recorded as a word of its own. That keeps it apart from an empty text,
        // and a std::string must not be built from a null pointer.
        made.push_back({process != nullptr, libraryFlag, text == nullptr ? "(null)" : text});
        return std::make_unique<Context>();
    }
    struct Made {
        bool withProcess;
        int32_t libraryFlag;
        std::string text;
        bool operator==(const Made&) const = default;
    };
    std::vector<Made> made;
};

TEST(WfBusProcessScripts, WithoutAnEngineScriptsAreSwitchedOff) {
    WfBusProcess process;
    ScriptChecks* check = process.GetCheckInterface();
    // Without an engine the process still hands out an object, and the same one on the next call.
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(process.GetCheckInterface(), check);
    EXPECT_EQ(check->CompileText("this is not BASIC"), 0);
    EXPECT_EQ(check->CheckDataName("Dim", 1), 0);
    VString message("old");
    int32_t severity = -1;
    // Even an unfinished condition is accepted. The values set beforehand show that the call
    // itself empties the message and sets the severity to 0.
    EXPECT_EQ(check->CheckCondition("\"a\" = ", message, severity, 0), 1);
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(severity, 0);
    process.GetProcedures()[0].Assign("Sub Broken()\r\n  n = undeclared\r\nEnd Sub\r\n");
    int32_t warnings = -1;
    // The script uses an undeclared name, yet no error or warning is counted. The error list
    // exists all the same and is empty.
    EXPECT_EQ(process.CheckScripts(1, &warnings, nullptr), 0);
    EXPECT_EQ(warnings, 0);
    ASSERT_NE(process.GetErrors(), nullptr);
    EXPECT_EQ(process.GetErrors()->GetCount(), 0);
}

class ScriptServicesFixture : public SettingsFixture {};

TEST_F(ScriptServicesFixture, ContextsComeFromTheEngineHandedIn) {
    CountingEngine engine;
    ModelServices services;
    services.scripts = &engine;
    AppOptions options;
    WfAppModel model(options);
    // The process is given no services of its own and reaches the engine through the model, so the
    // model gets them first. Engine and model are declared before the process and outlive it.
    model.SetServices(services);
    WfBusProcess process(nullptr, &model);

    ScriptChecks* check = process.GetCheckInterface();
    EXPECT_EQ(process.GetCheckInterface(), check);
    EXPECT_EQ(check->CompileText("x"), 1);
    process.GetScriptInterface();
    process.GetGenerationInterface();
    // Rebuilding asks the engine for another context, so the pointer in check is not used after
    // this. The four entries below follow the order of the calls: check, script, generation,
    // rebuilt check. The repeated GetCheckInterface made none.
    process.RebuildCheckInterface();
    using Made = CountingEngine::Made;
    EXPECT_EQ(engine.made,
              (std::vector<Made>{
                  {true, 0, "(null)"}, {true, 0, ""}, {true, 1, "(null)"}, {true, 0, "(null)"}}));

    // Other services: the contexts made so far go, the next come from none.
    process.SetServices(ModelServices());
    EXPECT_EQ(process.GetCheckInterface()->CompileText("x"), 0);
    EXPECT_EQ(engine.made.size(), 4u);
}

// ---------------------------------------------------- fonts and settings

TEST(WfBusProcessFonts, DefaultFontsGoIntoTheirRecordsAndComeBack) {
    WfBusProcess process;
    VFont bold("Courier New", 14, true, false);
    EXPECT_EQ(process.SetDefaultFont4(&bold), 1);
    // A null font is refused with 0, and the record keeps the font set before, as the checks below
    // show.
    EXPECT_EQ(process.SetDefaultFont4(nullptr), 0);
    const FontSetting& record = process.GetDefaultFontRecord(kRoleFont);
    EXPECT_EQ(record.face.Str(), "Courier New");
    EXPECT_EQ(record.size, 14);
    EXPECT_EQ(record.bold, 1);
    EXPECT_EQ(record.italic, 0);

    VFont out("Arial", 8);
    EXPECT_EQ(process.GetDefaultFont4(&out), 1);
    EXPECT_EQ(out.GetFaceName(), "Courier New");
    EXPECT_EQ(out.GetSize(), 14);
    EXPECT_TRUE(out.IsBold());
    // A record without a face leaves the font as it was.
    process.GetDefaultFontRecord(kCycleFont).face.Clear();
    EXPECT_EQ(process.GetDefaultFont6(&out), 0);
    EXPECT_EQ(out.GetFaceName(), "Courier New");
}

TEST(WfBusProcessSettings, GeneralSettingsOnlyOnceSetAndNeverTheName) {
    WfBusProcess process;
    GeneralSettings settings("Mine");
    // Until settings have been set the process answers 0, so a caller can tell that there are none
    // to use.
    EXPECT_EQ(process.GetGeneralSettings(settings), 0);
    settings.ShowTitle = 1;
    settings.DataIndicator = 3;
    process.SetGeneralSettings(settings);
    EXPECT_EQ(process.GetGeneralSettingsPresent(), 1);
    // The target has a name of its own to show that only the values are copied into it.
    GeneralSettings read("Other");
    EXPECT_EQ(process.GetGeneralSettings(read), 1);
    EXPECT_EQ(read.ShowTitle, 1);
    EXPECT_EQ(read.DataIndicator, 3);
    EXPECT_EQ(read.name.Str(), "Other");
}

TEST(WfBusProcessForms, DataItemsInTheFormsAreFoundAndRemovedEverywhere) {
    WfBusProcess process;
    auto* item = new BoundData;
    item->SetName("Amount");
    item->SetId(7);
    process.GetDataItems()->Add(item);
    auto* workflow = new WfWorkflow(&process);
    process.AddNewComponent(workflow);
    // Being in the process's table of data items does not yet count as being used in a form.
    EXPECT_EQ(process.IsDataItemUsedInFieldSpecs(item), 0);

    auto* spec = new BDFieldAttrib(&workflow->GetFieldSpecs());
    spec->SetDataItem(item, workflow);
    workflow->GetFieldSpecs().Add(spec);
    auto* base = new BDFieldAttrib(&process.GetBaseForm());
    base->SetDataItem(item, nullptr);
    process.GetBaseForm().Add(base);
    EXPECT_EQ(process.IsDataItemUsedInFieldSpecs(item), 1);
    EXPECT_EQ(process.IsDataItemSpecifiedInWorkflows(item), 1);

    // One call has to clear both the workflow's specifications and the base form; a specification
    // left behind would go on referring to the item.
    process.RemoveFieldSpecsOfDataItem(item);
    EXPECT_EQ(process.IsDataItemUsedInFieldSpecs(item), 0);
    EXPECT_EQ(workflow->GetFieldSpecs().GetCount(), 0);
    EXPECT_EQ(process.GetBaseForm().GetCount(), 0);
    EXPECT_EQ(process.IsDataItemUsedAsSource(item, nullptr), 0);
}

TEST(WfBusProcessCurrency, ASettingThatDiffersFromThePlatformIsOffered) {
    WfBusProcess process;
    process.GetPath().Assign("/maps/a.wfm");
    {
        // The process took the platform's settings: nothing is asked.
        pf::PromptScript prompts;
        EXPECT_EQ(process.CheckCurrencySettings(), 1);
        EXPECT_TRUE(prompts.Boxes().empty());
    }
    const std::string platformSymbol = process.GetCurrencySymbol().Str();
    process.GetCurrencySymbol().Assign("XYZ");
    {
        pf::PromptScript prompts;
        prompts.Answer(pf::IDNO);
        // After a no the symbol stays XYZ and the process unmodified. The call answers 1 just as
        // it does after a yes, so the result does not tell what the user chose.
        EXPECT_EQ(process.CheckCurrencySettings(), 1);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");
        EXPECT_NE(prompts.Boxes()[0].request.text.find("/maps/a.wfm"), std::string::npos);
        EXPECT_EQ(process.GetCurrencySymbol().Str(), "XYZ");
        EXPECT_EQ(process.IsModified(), 0);
    }
    {
        pf::PromptScript prompts;
        prompts.Answer(pf::IDYES);
        process.SetCurrencyDecimals(5);
        // Symbol and decimals both differ now, yet one question covers them. A yes replaces both
        // and marks the process as modified.
        EXPECT_EQ(process.CheckCurrencySettings(), 1);
        EXPECT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(process.GetCurrencySymbol().Str(), platformSymbol);
        EXPECT_NE(process.GetCurrencyDecimals(), 5);
        EXPECT_EQ(process.IsModified(), 1);
    }
}

TEST(WfBusProcessScripts, AMomentProcedureGoesToItsWorkflow) {
    WfBusProcess process;
    auto* workflow = new WfWorkflow(&process);
    process.AddNewComponent(workflow);
    workflow->SetShortName("Order");
    uint16_t count = 0;
    CodeList states = workflow->GetMachine()->GetStates(count);
    ASSERT_GT(count, 1);
    const uint8_t state = states[1];
    VString moment;
    ASSERT_EQ(workflow->GetCodeShortText(1, state, moment), 1);
    ASSERT_FALSE(moment.IsEmpty());
    // The name is made of the workflow's short name, an underscore and the short text of the
    // state. It says order where the workflow is called Order, so the match has to ignore case.
    const std::string procedure = "Sub order_" + moment.Str() + "()\r\n  n = 1\r\nEnd Sub\r\n";

    // Written in the process's procedures, it lands in the workflow's list
    // of states under the state's code.
    EXPECT_TRUE(process.StoreScriptText(procedure.c_str(), nullptr, 3, 0, nullptr, nullptr));
    const VString* stored = workflow->GetProcScript(1, state);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Str(), procedure);
    EXPECT_TRUE(process.GetProcedures()[0].IsEmpty());
    VString full;
    process.GetFullScriptText(full);
    EXPECT_NE(full.Str().find(procedure), std::string::npos);

    // Edited as the workflow's own script it stays there; a second text of
    // the same place is appended.
    EXPECT_FALSE(process.StoreScriptText(procedure.c_str(), workflow, 1, state, nullptr, nullptr));
    EXPECT_EQ(workflow->GetProcScript(1, state)->Str(), procedure);
    VOrdCollect found;
    EXPECT_TRUE(process.FindConflictingSubs(procedure.c_str(), found, nullptr));
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(static_cast<SubInfo*>(found.At(0))->owner, workflow);
    EXPECT_EQ(static_cast<SubInfo*>(found.At(0))->mark, SubInfo::kTaken);
    found.DeleteAll();

    process.ClearAllScripts();
    // A state without a script answers null rather than an empty text, so callers have to check
    // before using the pointer.
    EXPECT_EQ(workflow->GetProcScript(1, state), nullptr);
}

TEST(WfBusProcessScripts, TheProcedureScanFollowsLinesContinuationsAndStrings) {
    WfBusProcess process;
    const std::string text =
        "Dim s As String\n"
        "Sub Long(a, _\n"
        "         b)\n"
        "  s = \"End Sub\"\n"
        "End Sub\n"
        "Private Sub Hidden()\n"
        "End Sub\n"
        "Function Open()\n";
    VOrdCollect found;
    // Private Sub Hidden is passed over, while the unfinished Open is listed, which makes two.
    EXPECT_EQ(FindProcedures(process.GetScriptHost(), text.c_str(), found), 2);
    ASSERT_EQ(found.GetCount(), 2);
    const auto* first = static_cast<const SubInfo*>(found.At(0));
    EXPECT_EQ(first->name.Str(), "Long");
    EXPECT_EQ(first->offset, 16);
    EXPECT_EQ(first->firstLine, 1);
    EXPECT_EQ(first->headerLength,
              static_cast<int32_t>(std::string("Sub Long(a, _\n         b)\n").size()));
    EXPECT_EQ(first->lastLine, 4);
    EXPECT_EQ(text.substr(16, static_cast<size_t>(first->totalLength)),
              "Sub Long(a, _\n         b)\n  s = \"End Sub\"\nEnd Sub\n");
    EXPECT_EQ(first->list, 3);
    const auto* open = static_cast<const SubInfo*>(found.At(1));
    EXPECT_EQ(open->name.Str(), "Open");
    EXPECT_EQ(open->firstLine, 7);
    // Without an End Function the last line stays 0 and the procedure reaches to the end of the
    // text.
    EXPECT_EQ(open->lastLine, 0);
    EXPECT_EQ(open->offset + open->totalLength, static_cast<int32_t>(text.size()));
    found.DeleteAll();
    EXPECT_EQ(IsProcedureNamed(text.c_str(), "LONG"), 1);
    // The name is matched without regard to case, but Open is not answered for, although the scan
    // above lists it without an end.
    EXPECT_EQ(IsProcedureNamed(text.c_str(), "Open"), 0);
}
