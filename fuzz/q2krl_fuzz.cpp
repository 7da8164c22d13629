// Old scripts of a map below format 0x300 through the translator: any bytes
// as a moment script and as a condition, with a host that knows one item.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "q2krl/Q2kInterface.h"

namespace {
int32_t g_item = 2;
void* Find(q2krl::Q2kInterface&, void*, const char* name) {
    return std::string(name) == "Amount" ? &g_item : nullptr;
}
int32_t Type(int32_t, void* item) {
    return *static_cast<int32_t*>(item);
}
void* Workflow(q2krl::Q2kInterface& self, const char* name) {
    return std::string(name) == "Wf1" ? self.workflow : nullptr;
}
int32_t Copy(int32_t, void*, char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s", "Wf1");
    return 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int32_t single = 0; single < 2; ++single) {
        q2krl::Q2kInterface q;
        int32_t workflow = 0;
        q.workflow = &workflow;
        q.findDataItem = Find;
        q.dataItemType = Type;
        q.findWorkflowByShortName = Workflow;
        q.findWorkflowByName = Workflow;
        q.copyShortName = Copy;
        q.singleText = single;
        if (q.Translate(text.c_str()) == 0) (void)std::string(q.GetText()).size();
    }
    return 0;
}
