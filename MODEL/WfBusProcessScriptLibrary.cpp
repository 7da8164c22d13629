// The script library that a stored process carries for the run time: the
// declarations and procedures of the library with the process's own
// declarations, in a generation context (5620, 5621) and in a check context
// (5622, with the libraries its Declare statements name, 5628), and the
// process's procedures (5623); each followed by the script texts of the
// process components' libraries. These sections are written, never read.

#include <memory>
#include <vector>

#include "MODEL/ScriptEngine.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "fsm/MolInterface.h"

namespace {

// Builds four tagged text sections, plus one of library names, from two script contexts made one
// after the other, and puts them into the sequence it is given. The declarations and library
// procedures come from the contexts, the procedure texts from the process's own slots. One helper
// frames the four text sections alike and takes a member pointer that says which text of each
// component library belongs in that section.
constexpr int32_t kTagGenerationDeclarations = WfBusProcess::kScriptLibraryTags[0];
constexpr int32_t kTagGenerationProcedures = WfBusProcess::kScriptLibraryTags[1];
constexpr int32_t kTagCheckDeclarations = WfBusProcess::kScriptLibraryTags[2];
constexpr int32_t kTagProcedureTexts = WfBusProcess::kScriptLibraryTags[3];
constexpr int32_t kTagDeclareLibraries = WfBusProcess::kScriptLibraryTags[4];
constexpr int32_t kTagText = 4514;
constexpr int32_t kTagLibraryName = 5627;

using LibraryText = const VString& (MolInterface::*)() const;

// The process's text goes in first, even when empty, and the libraries' texts follow in vector
// order. Libraries with an empty text are skipped, so an entry's position does not tell which
// library it came from.
void PutSection(StorageSeq* seq, int32_t tag, const VString& text,
                const std::vector<MolInterface*>& libraries, LibraryText part) {
    StorageSeq* section = seq->NewSequence();
    section->PutString(text, kTagText);
    for (MolInterface* library : libraries) {
        const VString& own = (library->*part)();
        if (!own.IsEmpty()) section->PutString(own, kTagText);
    }
    seq->PutSeq(section, tag);
}

}  // namespace

void WfBusProcess::StoreScriptLibrary(StorageSeq* seq,
                                      const std::vector<MolInterface*>& libraries) {
    ScriptEngine* engine = m_services.scripts;
    VString constants;
    VString empty;
    {
        std::unique_ptr<ScriptContext> generation = MakeScripts(1, nullptr, 1);
        if (engine != nullptr) engine->LoadConstantSections(&constants, &empty);
        VString first = generation->GetSectionText(ScriptContext::kSystemDeclarations);
        first.Append(generation->GetSectionText(ScriptContext::kContextSections));
        PutSection(seq, kTagGenerationDeclarations, first, libraries,
                   &MolInterface::GetScriptText3);
        VString second = generation->GetSectionText(ScriptContext::kLibraryProcedures);
        second.Append(empty);
        PutSection(seq, kTagGenerationProcedures, second, libraries, &MolInterface::GetScriptText4);
    }
    std::unique_ptr<ScriptContext> check = MakeScripts(0, nullptr, 1);
    if (engine != nullptr) engine->LoadConstantSections(&constants, &empty);
    // Same two parts as for generation, but taken from the mode 0 context and paired with a
    // different library text.
    VString first = check->GetSectionText(ScriptContext::kSystemDeclarations);
    first.Append(check->GetSectionText(ScriptContext::kContextSections));
    PutSection(seq, kTagCheckDeclarations, first, libraries, &MolInterface::GetScriptText1);
    if (engine != nullptr) {
        VOrdCollect names;
        engine->CollectDeclareLibraries(first.GetText(), names);
        if (names.GetCount() > 0) {
            StorageSeq* list = seq->NewSequence();
            for (int32_t i = 0; i < names.GetCount(); ++i)
                list->PutString(*static_cast<VString*>(names.At(i)), kTagLibraryName);
            seq->PutSeq(list, kTagDeclareLibraries);
        }
        names.DeleteAll();
    }
    // The procedures loaded from the engine come first, then the filled slots in slot order,
    // joined into one string entry.
    VString procedures = empty;
    for (const VString& procedure : m_procedures)
        if (!procedure.IsEmpty()) procedures.Append(procedure);
    PutSection(seq, kTagProcedureTexts, procedures, libraries, &MolInterface::GetScriptText2);
}

void ScriptEngine::CollectDeclareLibraries(const char*, VOrdCollect& names) {
    names.RemoveAll();
}
