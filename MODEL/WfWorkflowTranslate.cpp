// The scripts of maps below format 0x300: their workflows' moment scripts
// and the conditions of their conditionals are in an older script form,
// which the translator (extlib/q2krl) turns into the current dialect. A
// translated moment script becomes its moment's procedure; what cannot be
// translated keeps its text and is counted, so the loader can say so.

#include <cstdio>
#include <cstring>
#include <memory>

#include "MODEL/BoundData.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/q2krl/Q2kInterface.h"
#include "foundation/TextCase.h"
#include "platform/Prompt.h"

namespace {

constexpr int32_t kStrConditionNotTranslated = 7219;
constexpr int32_t kStrWarning = 7008;

WfBusProcess* ProcessOf(q2krl::Q2kInterface& self) {
    return static_cast<WfBusProcess*>(self.process);
}

// A given workflow is searched in its own table only; the process's data items are used when no
// workflow is given. Null stands for a missing table, name or item alike.
void* FindDataItem(q2krl::Q2kInterface& self, void* workflow, const char* name) {
    BoundDataTable* table = nullptr;
    if (workflow != nullptr)
        table = static_cast<WfWorkflow*>(workflow)->GetDataTable();
    else if (WfBusProcess* process = ProcessOf(self))
        table = process->GetDataItems();
    return table != nullptr && name != nullptr ? table->FindByName(name) : nullptr;
}

// Passes on only the types from kCharacter to kDate. Any type outside that range answers 0, the
// same as no item.
int32_t DataItemType(int32_t, void* item) {
    if (item == nullptr) return 0;
    const int32_t type = static_cast<BoundData*>(item)->GetType();
    return type >= BoundData::kCharacter && type <= BoundData::kDate ? type : 0;
}

void* FindWorkflow(q2krl::Q2kInterface& self, const char* name, bool byShortName) {
    WfBusProcess* process = ProcessOf(self);
    if (process == nullptr || name == nullptr) return nullptr;
    // The collection is made anew for each search and belongs to this call.
    const std::unique_ptr<VOrdCollect> workflows = process->GetWorkflows();
    for (int32_t i = 0; i < workflows->GetCount(); ++i) {
        auto* workflow = static_cast<WfWorkflow*>(workflows->At(i));
        const VString& own = byShortName ? workflow->GetShortName() : workflow->GetName();
        // Case is ignored, and the first match in the collection's order wins if two workflows
        // share a name.
        if (EqualNoCase(own.Str(), name)) return workflow;
    }
    return nullptr;
}

void* FindByShortName(q2krl::Q2kInterface& self, const char* name) {
    return FindWorkflow(self, name, true);
}

void* FindByName(q2krl::Q2kInterface& self, const char* name) {
    return FindWorkflow(self, name, false);
}

// Cuts a name that is too long to size - 1 characters and ends it with a null. A null object gives
// an empty text, and the answer is 1 even if there is no buffer to write to.
int32_t CopyShortName(int32_t, void* object, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 1;
    const char* name =
        object != nullptr ? static_cast<WfAnchor*>(object)->GetShortName().GetText() : "";
    std::snprintf(buffer, size, "%s", name);
    return 1;
}

// Connects the translator to the process and the workflow. The callbacks above find their process
// again through `self`, so it must be set before Translate runs.
void Fill(q2krl::Q2kInterface& translator, WfWorkflow& workflow, int32_t systemFlag,
          int32_t singleText) {
    translator.process = workflow.GetProcess();
    translator.workflow = &workflow;
    translator.findDataItem = FindDataItem;
    translator.dataItemType = DataItemType;
    translator.findWorkflowByShortName = FindByShortName;
    translator.findWorkflowByName = FindByName;
    translator.copyShortName = CopyShortName;
    translator.systemFlag = systemFlag;
    translator.singleText = singleText;
}

// The text from its first character that is no blank, tab or line end.
const char* SkipSpace(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    return text;
}

}  // namespace

// Answers the number of scripts that could not be translated. Translated ones are replaced within
// their lists.
int32_t WfWorkflow::TranslateScripts() {
    q2krl::Q2kInterface translator;
    int32_t failed = 0;
    // The system scripts by act and by state, then the designer's by act,
    // by state and by notification; the business list is not translated.
    struct Pass {
        int32_t system;
        int32_t list;
    };
    // The second number is the index handed to GetSysList or GetProcList, and the first says which
    // of the two is asked. MakeSysProcName gets both, so the procedure's name depends on them.
    constexpr Pass kPasses[] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}, {0, 2}};
    for (const Pass& pass : kPasses) {
        ScriptList* scripts = pass.system != 0 ? GetSysList(pass.list) : GetProcList(pass.list);
        if (scripts == nullptr) continue;
        // Set again for each pass, because the system flag changes between them.
        Fill(translator, *this, pass.system, 0);
        ScriptList::Position position = scripts->GetStartPosition();
        while (position != 0) {
            uint8_t code = 0;
            // The position moves on here, before any of the skips below, so a `continue` goes on
            // to the next script.
            VString* text = scripts->GetNextScript(position, code);
            if (text == nullptr || text->IsEmpty()) continue;
            // An answer other than 0 is a failure. The script is then left without the wrapping
            // too, so it stays exactly as it was stored.
            if (translator.Translate(text->GetText()) != 0) {
                ++failed;
                continue;
            }
            VString name;
            MakeSysProcName(*this, pass.system, pass.list, code, name);
            // For a procedure named P and the translation T, the script becomes "sub P()", T and
            // "end sub", each ended by CR LF.
            std::string wrapped =
                "sub " + name.Str() + "()\r\n" + translator.GetText() + "\r\nend sub\r\n";
            text->Assign(wrapped.c_str());
        }
    }
    return failed;
}

// Translates one loose text without wrapping it in a procedure. The answer runs opposite to the
// translator's: 1 is success, also for an empty text, and 0 is failure, with `out` then holding
// the text unchanged.
int32_t WfWorkflow::TranslateText(const char* text, VString& out) {
    out.Clear();
    if (text == nullptr || *text == '\0') return 1;
    q2krl::Q2kInterface translator;
    Fill(translator, *this, 1, 1);
    if (translator.Translate(text) != 0) {
        out.Assign(text);
        return 0;
    }
    out.Assign(translator.GetText());
    return 1;
}

// Goes through the components once and answers the failed scripts and conditions together. Both
// output pointers may be null; otherwise they are cleared first and then keep the first failure of
// their kind.
int32_t WfBusProcess::TranslateScripts(WfWorkflow** firstFailed, WfWorkflow** firstConditional) {
    if (firstFailed != nullptr) *firstFailed = nullptr;
    if (firstConditional != nullptr) *firstConditional = nullptr;
    int32_t failed = 0;
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        WfComponent* component = m_components.At(i);
        if (auto* workflow = dynamic_cast<WfWorkflow*>(component)) {
            const int32_t count = workflow->TranslateScripts();
            if (count != 0) {
                failed += count;
                if (firstFailed != nullptr && *firstFailed == nullptr) *firstFailed = workflow;
            }
            continue;
        }
        auto* conditional = dynamic_cast<WfConditional*>(component);
        if (conditional == nullptr) continue;
        VOrdCollect incoming;
        VOrdCollect outgoing;
        GetIncomingLinks(static_cast<const WfAnchor*>(conditional), incoming);
        if (!GetOutgoingLinks(conditional, outgoing)) continue;
        // Conditions are translated in the context of a workflow: the first one found at the far
        // end of an incoming link. A conditional that has none is passed over, and its conditions
        // are not counted.
        WfWorkflow* source = nullptr;
        for (int32_t k = 0; k < incoming.GetCount() && source == nullptr; ++k) {
            auto* link = static_cast<WfLink*>(incoming.At(k));
            source = dynamic_cast<WfWorkflow*>(link->GetFromAnchor(0));
        }
        if (source == nullptr) continue;
        bool conditionFailed = false;
        for (int32_t k = 0; k < outgoing.GetCount(); ++k) {
            auto* link = static_cast<WfLink*>(outgoing.At(k));
            const char* condition = SkipSpace(link->GetCondition().GetText());
            if (*condition == '\0') continue;
            VString translated;
            // A failed condition stays on its link as it was, because SetCondition is called only
            // on success.
            if (source->TranslateText(condition, translated) != 0) {
                link->SetCondition(translated.GetText());
            } else {
                conditionFailed = true;
                ++failed;
            }
        }
        if (conditionFailed) {
            // Receives the workflow that leads into the conditional, not the conditional itself.
            if (firstConditional != nullptr && *firstConditional == nullptr)
                *firstConditional = source;
            // Shown after all links of the conditional are done, so several failed conditions in
            // it still give one message.
            pf::MessageBox(nullptr, LoadedString(kStrConditionNotTranslated).Str(),
                           LoadedString(kStrWarning).Str(), pf::kMbOk);
        }
    }
    return failed;
}
