/*
 * Walks the script lists of an anchor and rewrites the header of the first procedure in each
 * script, so that it carries the given prefix and the moment's short text. The procedure scan
 * supplies the place and length of the old header, and the new text is written into the VString
 * the list already holds, so the walk goes on undisturbed.
 */
#include "MODEL/ScriptNames.h"

#include <string>

#include "MODEL/ProcedureScan.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/VOrdCollect.h"

int32_t NormaliseScriptNames(WfAnchor& anchor, const char* prefix, BasicProcess* host) {
    const int32_t lists = anchor.GetProcListCount();
    if (lists == 0) return 1;
    const std::string name = prefix != nullptr ? prefix : anchor.GetShortName().Str();
    if (host == nullptr && anchor.GetProcess() != nullptr)
        host = anchor.GetProcess()->GetScriptHost();
    int32_t result = 1;
    for (int32_t i = 0; i < lists; ++i) {
        ScriptList* list = anchor.GetProcList(i);
        if (list == nullptr) continue;
        auto position = list->GetStartPosition();
        while (position) {
            uint8_t code = 0;
            VString* script = list->GetNextScript(position, code);
            if (script == nullptr || script->IsEmpty()) continue;
            const std::string text = script->Str();
            VOrdCollect found;
            FindProcedures(host, text.c_str(), found);
            if (found.GetCount() == 0) {
                result = 0;
                continue;
            }
            const auto* first = static_cast<const SubInfo*>(found.At(0));
            // Both numbers are copied out before DeleteAll, because the record they come from
            // belongs to the scan's result.
            const size_t offset = static_cast<size_t>(first->offset);
            const size_t length = static_cast<size_t>(first->headerLength);
            found.DeleteAll();
            // Testing the offset first keeps the subtraction from wrapping. With 100 characters,
            // offset 8 and length 11, characters 0 to 7 and those from 19 on are kept.
            if (offset > text.size() || length > text.size() - offset) continue;
            VString moment;
            anchor.GetCodeShortText(i, code, moment);
            // Only the header line is replaced: comment lines before it and
            // the body after it stay.
            *script = VString(text.substr(0, offset) + "Sub " + name + "_" + moment.Str() +
                              "()\r\n" + text.substr(offset + length));
        }
    }
    return result;
}
