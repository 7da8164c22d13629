// Arbitrary text through the script compiler: it must answer with messages,
// never crash, hang or read outside its input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "krl/Krl.h"

namespace {

int16_t OnError(krl::CallContext&, int16_t, int16_t, int16_t, int32_t, const char*) {
    return 0;
}
int16_t OnMissing(krl::CallContext&, const char*) {
    return 0;
}
int16_t Check(const krl::CallInfo& call, int32_t count, const krl::CallArgument* args,
              krl::CallContext& context) {
    // Fail every call whose first literal argument is empty, to reach that path.
    for (int32_t i = 0; i < count; ++i)
        if (args[i].kind == krl::kArgString && args[i].value[0] == '\0') {
            context.MarkFailed(1);
            return context.SetMessage("Expecting a valid 'State'");
        }
    return 0;
}

// A small object model: a component type with properties, overloads and
// operators, a derived type, a default object and a global.
krl::Context* MakeContext() {
    auto* c = new krl::Context;
    c->PrepareTypes(1);
    const uint32_t member = (1u << 16) + 1;
    uint32_t getStr[] = {member};
    uint32_t putStr[] = {member, krl::kString + krl::kPutValueOffset};
    uint32_t oneStr[] = {krl::kString};
    uint32_t self[] = {krl::kSelf};
    krl::MemberDescriptor base[] = {
        {"_new", nullptr, 0, 0, krl::kMethod, 0, krl::kSelfReturn},
        {"State", getStr, 1, 5, krl::kGet, 0, krl::kString},
        {"State", putStr, 2, 4, krl::kPut, 8, krl::kNone},
        {"Act", oneStr, 1, 11, krl::kMethod, 8, krl::kNone},
        {".EQ", self, 1, 5, krl::kMethod, 0, krl::kInteger},
        {".=", self, 1, 5, krl::kMethod, 0, krl::kNone},
        {"IsInState", oneStr, 1, 12, krl::kMethod, 8, krl::kInteger},
    };
    uint16_t status = 0;
    uint32_t h = c->RegisterType("Workflow", false, nullptr, 7, base, &status);
    krl::MemberDescriptor derived[] = {
        {"_new", nullptr, 0, 0, krl::kMethod, 0, krl::kSelfReturn},
        {"Amount", getStr, 1, 3, krl::kGet, 0, krl::kNumeric},
    };
    uint32_t d = c->RegisterType("Wf1_TYPE", true, &h, 2, derived, &status);
    c->DeclareGlobalObject("BP", d, 2);
    c->SetDefaultObject("BP");
    static const krl::ArgumentCheckEntry check{1, Check};
    c->SetArgumentChecks(1, &check);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static krl::Context* context = MakeContext();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    context->CompileText(text, OnError, OnMissing);
    return 0;
}
