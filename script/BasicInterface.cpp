#include "script/BasicInterface.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "MODEL/LinkError.h"
#include "MODEL/ProcedureScan.h"
#include "extlib/krl/Krl.h"
#include "foundation/TextCase.h"

QUARVIN_IMPLEMENT_CLASS(BasicInterface, VObject)

namespace {

// String ids of the texts the context writes.
constexpr int32_t kStrOnLine = 22356;
constexpr int32_t kStrFatal = 22372;
constexpr int32_t kStrWarning = 22373;
constexpr int32_t kStrInformation = 22374;
constexpr int32_t kStrFirstSectionName = 22375;
constexpr int32_t kStrGeneralSection = 22382;
constexpr int32_t kStrConditionProbe = 22417;
constexpr int32_t kStrInvalidBoolean = 21075;

// Lines of a text: its line ends, and one more for an unterminated last line.
int32_t CountLines(std::string_view text) {
    int32_t lines = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            ++lines;
        }
    }
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') ++lines;
    return lines;
}

// A text that goes into the source ends with a line end.
void EndLine(std::string& text) {
    if (text.empty()) return;
    if (text.back() == '\r')
        text += '\n';
    else if (text.back() != '\n')
        text += "\r\n";
}

int16_t OnEngineError(krl::CallContext& call, int16_t kind, int16_t code, int16_t line,
                      int32_t /*column*/, const char* text) {
    krl::Context* engine = nullptr;
    void* host = nullptr;
    if (call.GetEngine(&engine) != 0 || engine == nullptr || engine->GetHost(&host) != 0 ||
        host == nullptr)
        return 0;
    BasicInterface::Message message;
    message.kind = kind;
    message.code = code;
    message.line = line > 0 ? line - 1 : -1;
    message.text = text != nullptr ? text : "";
    static_cast<BasicInterface*>(host)->AddMessage(std::move(message));
    return 0;
}

int16_t OnMissingProcedure(krl::CallContext&, const char*) {
    return 0;
}

// The first and the last blank-separated words of a text.
std::string FirstWord(const std::string& text) {
    const size_t blank = text.find(' ');
    return blank == std::string::npos ? text : text.substr(0, blank);
}
std::string LastWord(const std::string& text) {
    const size_t blank = text.rfind(' ');
    return blank == std::string::npos ? text : text.substr(blank + 1);
}

// The names that data items may not take.
constexpr const char* kKeywords[] = {
    "abs",         "access",       "additem",      "alias",
    "and",         "any",          "appactive",    "appactivate",
    "append",      "as",           "assert",       "atn",
    "base",        "basiclib",     "begin",        "binary",
    "button",      "buttongroup",  "byref",        "byval",
    "call",        "cancelbutton", "caption",      "case",
    "ccur",        "cdbl",         "checkbox",     "cint",
    "circle",      "clear",        "clng",         "close",
    "cls",         "combobox",     "compare",      "const",
    "control",     "cos",          "crtemit",      "csng",
    "cstr",        "currency",     "cvar",         "cvdate",
    "date",        "declare",      "defcur",       "defdbl",
    "defint",      "deflng",       "defsng",       "defstr",
    "defvar",      "dialog",       "dim",          "do",
    "doevents",    "double",       "drag",         "dropcombobox",
    "droplistbox", "else",         "elseif",       "emit",
    "end",         "enddoc",       "eqv",          "erase",
    "err",         "error",        "exit",         "exp",
    "explicit",    "fix",          "fn",           "for",
    "form",        "function",     "get",          "getcurvalues",
    "getdata",     "getformat",    "gettext",      "global",
    "gosub",       "goto",         "groupbox",     "hex",
    "hide",        "if",           "imp",          "input",
    "instr",       "int",          "integer",      "is",
    "lbound",      "len",          "let",          "lib",
    "like",        "line",         "linkexecute",  "linkpoke",
    "linkrequest", "linksend",     "listbox",      "lng",
    "loadpicture", "local",        "lock",         "log",
    "long",        "loop",         "lset",         "mid",
    "minute",      "mod",          "month",        "move",
    "name",        "new",          "newpage",      "next",
    "noecho",      "not",          "nothing",      "null",
    "oct",         "okbutton",     "on",           "open",
    "option",      "optional",     "optionbutton", "optiongroup",
    "or",          "output",       "paramarray",   "picture",
    "point",       "preserve",     "print",        "printform",
    "private",     "pset",         "pushbutton",   "put",
    "qbcolor",     "random",       "read",         "redim",
    "refresh",     "removeitem",   "resume",       "return",
    "rgb",         "rset",         "savepicture",  "scale",
    "second",      "seek",         "select",       "set",
    "setdata",     "setfocus",     "settext",      "shared",
    "show",        "sin",          "single",       "sng",
    "spc",         "sqr",          "static",       "staticcombobox",
    "step",        "stop",         "str",          "strcomp",
    "string",      "sub",          "tab",          "tan",
    "text",        "textbox",      "textheight",   "textwidth",
    "then",        "time",         "timeserial",   "timevalue",
    "to",          "type",         "typeof",       "ubound",
    "unlock",      "until",        "using",        "variant",
    "weekday",     "wend",         "while",        "width",
    "with",        "write",        "xor",          "year"};

// Fields of the process object that data items of the process may not take.
constexpr const char* kProcessFields[] = {"Archive",
                                          "BPID",
                                          "BPInitiator",
                                          "BPInitiatorName",
                                          "BPInitiatorRole",
                                          "BPInstanceName",
                                          "BPLastModified",
                                          "BPPropertyList",
                                          "BPStartTime",
                                          "BPStateName",
                                          "BPStatus",
                                          "RevCtr",
                                          "BPDefID",
                                          "Category",
                                          "Keyword_1",
                                          "Keyword_2",
                                          "Keyword_3",
                                          "Keyword_4",
                                          "Priority",
                                          "Project",
                                          ".=",
                                          "PeopleCount",
                                          "Concat",
                                          "IsEmpty",
                                          "IsEqual",
                                          "IsEquivalent",
                                          "IsSubSetOf",
                                          "Member",
                                          "Name",
                                          "Role"};

// Fields of the workflow object that data items of a workflow may not take.
constexpr const char* kWorkflowFields[] = {"Body",
                                           "Customer",
                                           "CustomerExpComp",
                                           "CustomerForm",
                                           "CustomerName",
                                           "CustomerRespDue",
                                           "CustomerRole",
                                           "FirstActID",
                                           "GroupID",
                                           "IsClosed",
                                           "IsGroup",
                                           "IsInstantiated",
                                           "IsOpen",
                                           "IsWaiting",
                                           "LastAct",
                                           "LastActBy",
                                           "LastActByName",
                                           "LastActByRole",
                                           "LastActID",
                                           "LastActTime",
                                           "ObserverForm",
                                           "ObserverNames",
                                           "ObserverRoles",
                                           "Observers",
                                           "ParentWFID",
                                           "PendingAct",
                                           "PendingAction",
                                           "PendingBy",
                                           "PendingByName",
                                           "PendingByRole",
                                           "PendingName",
                                           "PendingTime",
                                           "PendingTo",
                                           "PendingToName",
                                           "PendingToRole",
                                           "Performer",
                                           "PerformerCompDue",
                                           "PerformerForm",
                                           "PerformerName",
                                           "PerformerRespDue",
                                           "PerformerRole",
                                           "PhaseName",
                                           "PropertyList",
                                           "StartTime",
                                           "StateName",
                                           "StateNameCanon",
                                           "Status",
                                           "WFCustVQ",
                                           "WFDefShortName",
                                           "WFID",
                                           "WFName",
                                           "WFObsVQ",
                                           "WFPerfVQ",
                                           "WFVolQueue",
                                           "Category",
                                           "Keyword_1",
                                           "Keyword_2",
                                           "Keyword_3",
                                           "Keyword_4",
                                           "Priority",
                                           "Project",
                                           "WFDefID",
                                           "WFProtocol",
                                           "WFType",
                                           "WFCategory",
                                           "Current",
                                           "GroupType",
                                           "CurrentPartIndex",
                                           "PartCount",
                                           "PartInPreparationCount",
                                           "PartInNegotiationCount",
                                           "PartInCounteredCount",
                                           "PartInPerformanceCount",
                                           "PartInAcceptanceCount",
                                           "PartInSatisfiedCount",
                                           "PartInCanceledCount",
                                           "PartInDeclinedCount",
                                           "PartInRevokeCount",
                                           "DefaultGroupProcessing"};

template <size_t N>
bool InList(const char* const (&list)[N], std::string_view name) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* word) { return EqualNoCase(word, name, CaseRule::kAscii); });
}

}  // namespace

BasicInterface::BasicInterface(BasicProcess* process, int32_t libraryFlag, void* ownerWindow,
                               const char* text, int32_t fullContext)
    : m_process(process), m_ownerWindow(ownerWindow) {
    // The script library's texts are not part of this build: the system
    // declarations and the library procedures stay empty (sections 1 and 6).
    (void)libraryFlag;
    m_sectionLines[1] = CountLines(m_systemDeclarations.Str());
    m_sectionLines[6] = CountLines(m_libraryProcedures.Str());

    std::string declarations;
    if (text != nullptr)
        declarations = text;
    else if (fullContext != 0 && m_process != nullptr)
        declarations = m_process->GetDeclarationsText().Str();
    if (!declarations.empty()) {
        EndLine(declarations);
        m_contextSections.Append(declarations.c_str());
        m_sectionLines[2] = CountLines(declarations);
    }

    std::string procedures;
    if (text != nullptr) {
        procedures = text;
    } else if (m_process != nullptr) {
        for (int32_t i = 0; i < m_process->GetProcedureSlotCount(); ++i)
            procedures += m_process->GetProcedureSlot(i).Str();
    }
    VOrdCollect found;
    FindProcedures(procedures.c_str(), found);
    std::string block;
    for (int32_t i = 0; i < found.GetCount(); ++i) {
        const auto* sub = static_cast<const SubInfo*>(found.At(i));
        std::string header = procedures.substr(static_cast<size_t>(sub->offset),
                                               static_cast<size_t>(sub->headerLength));
        block += "Declare ";
        block += header;
        if (header.empty() || (header.back() != '\r' && header.back() != '\n')) block += "\r\n";
    }
    found.DeleteAll();
    if (!block.empty()) {
        m_contextSections.Append(block.c_str());
        m_sectionLines[3] = CountLines(block);
    }
}

BasicInterface::~BasicInterface() = default;

int32_t BasicInterface::CompileText(const char* text) {
    m_messages.clear();
    std::string compiled = text != nullptr ? text : "";
    EndLine(compiled);
    m_sectionLines[5] = CountLines(compiled);
    m_source = m_systemDeclarations.Str();
    m_source += m_contextSections.Str();
    m_source += compiled;
    m_source += m_libraryProcedures.Str();

    krl::Context* engine = nullptr;
    if (krl::Context::Open(&engine, m_ownerWindow) != 0 || engine == nullptr) return 1;
    engine->SetHost(this);
    engine->CompileText(m_source, &OnEngineError, &OnMissingProcedure);
    krl::Context::Close(engine);
    return static_cast<int32_t>(m_messages.size());
}

int32_t BasicInterface::SectionOfLine(int32_t line, int32_t& firstLine) const {
    if (line < 0) return kNoSection;
    int32_t start = 0;
    for (int32_t section = 0; section < kSectionCount; ++section) {
        const int32_t count = m_sectionLines[section];
        if (count == 0) continue;
        if (line >= start && line < start + count) {
            firstLine = start;
            return section;
        }
        start += count;
    }
    return kNoSection;
}

void BasicInterface::GetSectionName(int32_t section, VString& out) {
    if (section >= 0 && section < kSectionCount)
        out.LoadString(kStrFirstSectionName + section);
    else
        out.LoadString(kStrGeneralSection);
}

int32_t BasicInterface::GetSectionLines(int32_t section) const {
    return section >= 0 && section < kSectionCount ? m_sectionLines[section] : 0;
}

int32_t BasicInterface::CollectErrors(VOrdCollect* list, int32_t* warnings, int32_t* informations,
                                      int32_t engineTextOnly) {
    int32_t fatal = 0;
    int32_t warningCount = 0;
    int32_t informationCount = 0;
    VOrdCollect procedures;
    bool scanned = false;
    for (const Message& entry : m_messages) {
        std::string text = entry.text;
        int16_t kind = entry.kind;
        if (entry.code == krl::kCodeMember) {
            if (text.find("REV") != std::string::npos) {
                text = "Operator not supported among these datatypes";
            } else {
                text = FirstWord(entry.text) + " is either not a member of the class " +
                       LastWord(entry.text) + " or is a read only property";
                kind = krl::kKindFatal;
            }
        } else if (entry.code == krl::kCodeVariable) {
            const std::string word = LastWord(entry.text);
            text = "There is either no DIM statement for variable " + word + ", or " + word +
                   " is a read only property";
            kind = krl::kKindFatal;
        }
        int32_t severity = LinkError::kInformation;
        int32_t label = kStrInformation;
        if (kind == krl::kKindFatal) {
            severity = LinkError::kFatal;
            label = kStrFatal;
            ++fatal;
        } else if (kind == krl::kKindWarning) {
            severity = LinkError::kWarning;
            label = kStrWarning;
            ++warningCount;
        } else {
            ++informationCount;
        }

        int32_t sectionStart = 0;
        const int32_t section = SectionOfLine(entry.line, sectionStart);
        const SubInfo* holder = nullptr;
        if (section == 5 || section == 6) {
            if (!scanned) {
                FindProcedures(m_source.c_str(), procedures);
                scanned = true;
            }
            int32_t at = -1;
            for (int32_t i = 0; i < procedures.GetCount(); ++i)
                if (static_cast<const SubInfo*>(procedures.At(i))->firstLine <= entry.line) at = i;
            // A run of procedures of one name stands for its earliest.
            while (at > 0) {
                const auto* here = static_cast<const SubInfo*>(procedures.At(at));
                const auto* before = static_cast<const SubInfo*>(procedures.At(at - 1));
                if (!EqualNoCase(here->name.Str(), before->name.Str(), CaseRule::kAscii)) break;
                --at;
            }
            if (at >= 0) holder = static_cast<const SubInfo*>(procedures.At(at));
        }

        auto* error = new LinkError(kErrorCode, nullptr, severity, 1);
        VString scriptName;
        int32_t line = 0;
        if (holder != nullptr) {
            error->SetObject(holder->ownerObject);
            uint8_t code = holder->code;
            if (holder->owner == nullptr && holder->list == 3 && m_process != nullptr) {
                for (int32_t i = 0; i < m_process->GetProcedureSlotCount(); ++i)
                    if (IsProcedureNamed(m_process->GetProcedureSlot(i).GetText(),
                                         holder->name.GetText()))
                        code = static_cast<uint8_t>(i);
            }
            error->SetSection(holder->list);
            error->SetScriptKey(code);
            line = entry.line - holder->firstLine + 1;
            scriptName = holder->name;
        } else {
            error->SetSection(section == 2 ? 0 : LinkError::kNoSection);
            error->SetScriptKey(0);
            line = entry.line - sectionStart + 1;
            GetSectionName(section, scriptName);
        }
        error->SetLine(line);
        error->SetScriptName(scriptName.GetText());
        if (engineTextOnly != 0) {
            error->AddArgument(text.c_str());
        } else {
            VString labelText;
            labelText.LoadString(label);
            VString onLine;
            onLine.LoadString(kStrOnLine);
            VString lineText;
            lineText.Format(onLine.GetText(), line > 0 ? line : 0);
            VString argument;
            argument.Format("%s %s %s:%s", labelText.GetText(), lineText.GetText(),
                            scriptName.GetText(), text.c_str());
            error->AddArgument(argument.GetText());
        }
        if (list != nullptr)
            list->Add(error);
        else
            delete error;
    }
    procedures.DeleteAll();
    if (warnings != nullptr) *warnings = warningCount;
    if (informations != nullptr) *informations = informationCount;
    return fatal;
}

int32_t BasicInterface::FindProcedures(const char* text, VOrdCollect& records) {
    return ::FindProcedures(m_process, text, records);
}

int32_t BasicInterface::IsProcedureNamed(const char* text, const char* name) {
    return ::IsProcedureNamed(text, name);
}

int32_t BasicInterface::CheckDataName(const char* name, int32_t processLevel) {
    if (name == nullptr) return 0;
    const std::string_view word(name);
    if (processLevel != 0) {
        if (InList(kKeywords, word)) return 1;
        if (InList(kProcessFields, word)) return 2;
        return 0;
    }
    if (InList(kWorkflowFields, word)) return 2;
    if (InList(kKeywords, word)) return 1;
    return 0;
}

int32_t BasicInterface::CheckCondition(const char* condition, VString& message, int32_t& severity,
                                       int32_t verbose) {
    message.Clear();
    VString probeFormat;
    probeFormat.LoadString(kStrConditionProbe);
    VString probe;
    probe.Format(probeFormat.GetText(), condition != nullptr ? condition : "");
    if (CompileText(probe.GetText()) == 0 || m_messages.empty()) return 1;
    int32_t fatal = 0;
    int32_t warningsSeen = 0;
    bool booleanShown = false;
    for (const Message& entry : m_messages) {
        int32_t label = kStrInformation;
        if (entry.kind == krl::kKindFatal) {
            label = kStrFatal;
            ++fatal;
        } else if (entry.kind == krl::kKindWarning) {
            label = kStrWarning;
            ++warningsSeen;
        }
        VString text(entry.text);
        if (entry.code == krl::kCodeInvalidCondition ||
            entry.code == krl::kCodeInvalidBooleanOperand) {
            if (booleanShown) continue;
            booleanShown = true;
            text.LoadString(kStrInvalidBoolean);
        }
        if (verbose != 0) {
            VString labelText;
            labelText.LoadString(label);
            message.Append(labelText);
            message.Append(": ");
            message.Append(text);
            message.Append("\r\n");
        } else if (entry.kind == krl::kKindFatal) {
            message.Append(text);
            message.Append("\r\n");
        }
    }
    severity = fatal > 0 ? 1 : (warningsSeen > 0 ? 0 : 2);
    return fatal > 0 ? 0 : 1;
}

std::unique_ptr<ScriptContext> BasicScriptEngine::MakeContext(BasicProcess* process,
                                                              int32_t libraryFlag, const char* text,
                                                              int32_t fullContext) {
    return std::make_unique<BasicInterface>(process, libraryFlag, m_ownerWindow, text, fullContext);
}
