// Compiling generated-style code: 100,000 lines through the script checker,
// reported as lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "krl/Krl.h"

namespace {

// Times the compiling of one long generated script against a set of registered types. Build makes
// the types and the text once, and the benchmark then compiles that same text in every iteration
// with the same context. The types are registered from the base down, because later ones need the
// handles of earlier ones. The script's names and argument types must agree with what is
// registered, or the run is reported as an error.
constexpr int kWorkflows = 50;

struct Model {
    krl::Context context;
    std::string source;
    int lines = 0;
};

// Wraps RegisterType for member lists written in place. A null parent also clears the flag that
// says there is one.
uint32_t Register(krl::Context& c, const char* name, const uint32_t* parent,
                  std::initializer_list<krl::MemberDescriptor> members) {
    uint16_t status = 0;
    return c.RegisterType(name, parent != nullptr, parent, static_cast<uint16_t>(members.size()),
                          members.begin(), &status);
}

// Answers 0 without looking at the call, so the argument check itself adds next to nothing to the
// measured time.
int16_t Check(const krl::CallInfo&, int32_t, const krl::CallArgument*, krl::CallContext&) {
    return 0;
}

Model& Build() {
    // The library may call the benchmark function several times while it settles on an iteration
    // count; the static keeps the setup to one run. The model is kept until the program exits.
    static Model* model = [] {
        auto* mp = new Model;
        Model& m = *mp;
        krl::Context& c = m.context;
        c.PrepareTypes(1);
        // In the descriptors below, the number after an argument array is that array's length, so
        // the two must be changed together.
        static const uint32_t mn[] = {(1u << 16) + 1};
        static const uint32_t putInt[] = {(1u << 16) + 1, krl::kInteger + krl::kPutValueOffset};
        static const uint32_t putStr[] = {(1u << 16) + 1, krl::kString + krl::kPutValueOffset};
        static const uint32_t str[] = {krl::kString};
        // The second slot needs the handle of ActData, so it stays 0 until that type is registered
        // and must be filled before Workflow uses the array.
        static uint32_t strAd[] = {krl::kString, 0};
        static uint32_t self[] = {krl::kSelf};
        uint32_t ad = Register(c, "ActData", nullptr,
                               {{"_new", nullptr, 0, 0, krl::kMethod, 0, krl::kSelfReturn},
                                {"Body", mn, 1, 3, krl::kGet, 0, krl::kString},
                                {"Body", putStr, 2, 2, krl::kPut, 8, krl::kNone}});
        strAd[1] = ad + 256;
        const char* props[] = {
            "ParentPath",           "ChildPath",       "ActiveChildren", "ChildIncarnation",
            "InheritedIncarnation", "ChildPathStatus", "IsOpen"};
        std::vector<krl::MemberDescriptor> zc = {
            {"_new", nullptr, 0, 0, krl::kMethod, 0, krl::kSelfReturn},
            {".EQ", self, 1, 5, krl::kMethod, 0, krl::kInteger},
            {".=", self, 1, 5, krl::kMethod, 0, krl::kNone}};
        // Every property gets a reader and a writer under the same name, which makes 3 + 7 * 2 =
        // 17 members in all.
        for (const char* p : props) {
            zc.push_back({p, mn, 1, 5, krl::kGet, 0, krl::kInteger});
            zc.push_back({p, putInt, 2, 4, krl::kPut, 0, krl::kNone});
        }
        uint16_t status = 0;
        uint32_t zcHandle = c.RegisterType("ZantiroComponent", false, nullptr,
                                           static_cast<uint16_t>(zc.size()), zc.data(), &status);
        // Workflow derives from ZantiroComponent and the Wf types from Workflow, so one global can
        // be passed for either parameter type in the declared routines. The two forms of Act
        // differ by the ActData argument; the script uses the longer one.
        uint32_t wf = Register(c, "Workflow", &zcHandle,
                               {{"Act", str, 1, 11, krl::kMethod, 8, krl::kNone},
                                {"Act", strAd, 2, 11, krl::kMethod, 8, krl::kNone}});
        static const krl::ArgumentCheckEntry check{1, Check};
        c.SetArgumentChecks(1, &check);

        std::string& s = m.source;
        s += "Global AD As ActData\r\n";
        s += "Declare Function StartComp Lib \"lib\" (Child As ZantiroComponent, Parent As "
             "Workflow, Initiator As ZantiroComponent, StateBased As Integer, StByBro As "
             "Integer, WaitFlag As Integer, NewPathNo As Integer, StartingAct As String, bAD As "
             "Integer, AD As ActData) As Integer\r\n";
        s += "Declare Sub IncParentDep Lib \"lib\" (Child As ZantiroComponent, Parent As "
             "Workflow, CurrentPath As Integer)\r\n";
        s += "Declare Sub ReportParent Lib \"lib\" (Child As ZantiroComponent, Parent As "
             "Workflow, CurrentPath As Integer, NewChildPath As Integer, ForceParentScript As "
             "Integer)\r\n";
        for (int w = 0; w < kWorkflows; ++w) {
            std::string t = "Wf" + std::to_string(w) + "_TYPE";
            Register(c, t.c_str(), &wf,
                     {{"_new", nullptr, 0, 0, krl::kMethod, 0, krl::kSelfReturn}});
            s += "Global Wf" + std::to_string(w) + " as New " + t + "\r\n";
        }
        for (int i = 0; i < 64; ++i) s += "\r\n";
        // The header is counted from the text itself: 4 declarations, 50 globals and 64 blank
        // lines give 118.
        int n = 0;
        for (char c2 : s)
            if (c2 == '\n') ++n;
        // Whole subs are added until the count reaches 100,000: 8,324 of them, ending at 100,006
        // lines. Neighbouring workflows are paired, wrapping at the end, so k = 49 pairs Wf49 with
        // Wf0.
        for (int k = 0; n < 100000; ++k) {
            std::string a = "Wf" + std::to_string(k % kWorkflows);
            std::string b = "Wf" + std::to_string((k + 1) % kWorkflows);
            std::string p = std::to_string(k % 30000 + 1);
            s += "sub " + a + "_Sys_Moment" + std::to_string(k) + "()\r\n";
            s += "if " + a + ".ParentPath = " + p + " then\r\n";
            s += "AD.Body = \"Please handle \" & \"order\"\r\n";
            s += " if StartComp (" + b + ", " + a + ", " + a + ", 0, 0, 1, " + p +
                 ", \"Request\", 1, AD) = 1 then\r\n";
            s += "IncParentDep " + b + ", " + a + ", " + p + "\r\n";
            s += "end if\r\n";
            s += b + ".Act \"Agree\", AD\r\n";
            s += "ReportParent " + a + ", " + b + ", " + p + ", 1, 0\r\n";
            s += "end if\r\n";
            s += "\r\nend sub\r\n\r\n";
            // Must equal the line ends written above: nine single lines and three in the closing
            // string.
            n += 12;
        }
        m.lines = n;
        return mp;
    }();
    return *model;
}

// Keeps no record of the messages; the benchmark judges the compile by the value CompileText
// returns.
int16_t CountError(krl::CallContext&, int16_t, int16_t, int16_t, int32_t, const char*) {
    return 0;
}

void BM_CompileGeneratedCode(benchmark::State& state) {
    // Fetched before the timed loop, so registering types and writing the script stay out of the
    // result.
    Model& m = Build();
    int16_t fatal = 0;
    for (auto _ : state) {
        fatal = m.context.CompileText(m.source, CountError, nullptr);
        benchmark::DoNotOptimize(fatal);
    }
    // Looks at the last iteration's result, which stands for the others because the text is the
    // same each time.
    if (fatal != 0) state.SkipWithError("the generated code does not compile cleanly");
    state.counters["lines"] = m.lines;
    // The rate option divides this total by the measured time, so the lines of all iterations are
    // needed, not those of one.
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(m.lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileGeneratedCode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
