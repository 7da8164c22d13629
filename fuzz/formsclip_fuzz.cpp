// The form field view's clipboard block ("ZtsSpecs", from any program): any
// bytes are read as one. A block that reads gives specifications whose
// cells, written again, read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "dataforms/FormsClipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::unique_ptr<BDFieldAttrib>> specs;
    std::string problem;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!formsclip::DecodeSpecs(bytes, specs, problem)) {
        if (!specs.empty() || problem.empty()) std::abort();
        return 0;
    }
    std::vector<BDFieldAttrib*> list;
    for (const auto& spec : specs) list.push_back(spec.get());
    const std::string again = formsclip::EncodeSpecs(list);
    std::vector<std::unique_ptr<BDFieldAttrib>> second;
    if (!formsclip::DecodeSpecs(again, second, problem) || second.size() != specs.size())
        std::abort();
    for (size_t i = 0; i < specs.size(); ++i)
        for (int32_t scope = 0; scope < 4; ++scope)
            if (second[i]->GetCell(scope) != specs[i]->GetCell(scope)) std::abort();
    return 0;
}
