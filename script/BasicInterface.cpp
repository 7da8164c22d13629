/*
 * Gathers the texts that surround a compiled script, sends sources to a script session and turns
 * the engine's messages into link errors placed in a procedure or a section. The constructor
 * collects system, library and context texts and counts the lines of each section as it goes.
 * SectionOfLine uses these counts to map a line of the full source back to its section, and
 * CollectErrors builds on that. The name, expression and condition checks compile small probe
 * texts through the same CompileText and so overwrite the failure flag CollectErrors reads; errors
 * have to be collected before the next check runs.
 */
#include "script/BasicInterface.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "MODEL/LinkError.h"
#include "MODEL/ProcedureScan.h"
#include "extlib/krl/Krl.h"
#include "foundation/TextCase.h"
#include "script/ScriptSession.h"

QUARVIN_IMPLEMENT_CLASS(BasicInterface, VObject)

namespace {

// String ids of the texts the context writes.
constexpr int32_t kStrOnLine = 22356;
constexpr int32_t kStrFatal = 22372;
constexpr int32_t kStrWarning = 22373;
constexpr int32_t kStrInformation = 22374;
// Section names take consecutive ids from here, section 0 at 22375 up to section 6 at 22381. A
// section 7 would fall on the id of the general name.
constexpr int32_t kStrFirstSectionName = 22375;
constexpr int32_t kStrGeneralSection = 22382;
constexpr int32_t kStrConditionProbe = 22417;
constexpr int32_t kStrInvalidBoolean = 21075;
constexpr int32_t kStrVariableProbe = 22362;
constexpr int32_t kStrNumericProbe = 22364;
constexpr int32_t kStrProcedureProbe = 22420;
constexpr int32_t kStrEngineUnavailable = 22383;
constexpr uint16_t kRcDeclarations = 100;
constexpr uint16_t kRcProcedures = 101;
constexpr uint16_t kRcConstants = 102;
constexpr uint16_t kRcEmpty = 103;

// A text that goes into the source ends with a line end.
void EndLine(std::string& text) {
    // An empty text stays empty, so it adds no blank line to the counted source. "x" and "x\r"
    // both become "x\r\n", and "x\n" is left alone.
    if (text.empty()) return;
    if (text.back() == '\r')
        text += '\n';
    else if (text.back() != '\n')
        text += "\r\n";
}

// The text of a format of the string table with one text put in place of its
// "%s" (the text is a value, never a format).
std::string Probe(int32_t id, const char* value) {
    std::string text = LoadedString(id).Str();
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value != nullptr ? value : "");
    return text;
}

std::string LibraryText(uint16_t id) {
    VString text;
    text.LoadRcData(id);
    return text.Str();
}

// The sections in the order the source holds them.
constexpr int32_t kSourceOrder[BasicInterface::kSectionCount] = {1, 0, 2, 3, 4, 5, 6};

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

// The array is taken by reference so that its length is deduced, and a list can grow without a
// count to maintain. Case is ignored for ASCII letters: "ABS" matches "abs".
template <size_t N>
bool InList(const char* const (&list)[N], std::string_view name) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* word) { return EqualNoCase(word, name, CaseRule::kAscii); });
}

}  // namespace

// A text given by the caller takes the place of the process's own and serves twice, as the
// declarations section and as the source of the procedure headers. Without it the procedures come
// from the slots of the process, and the declarations too, but only when fullContext is set.
// libraryFlag adds the library's declarations and procedures. The process may be null, and then
// its parts are left out.
BasicInterface::BasicInterface(BasicProcess* process, int32_t libraryFlag, void* ownerWindow,
                               const char* text, int32_t fullContext)
    : m_process(process) {
    if (m_process != nullptr) m_process->CollectScriptComponents(m_components);
    m_session = std::make_unique<ScriptSession>(this, libraryFlag, ownerWindow, fullContext);

    if (libraryFlag != 0) m_systemDeclarations.Assign(LibraryText(kRcDeclarations).c_str());
    VString constants;
    VString empty;
    // The constants belong to the system declarations with or without the library. The lines are
    // counted once, after the last append, so that section 1 covers all the parts.
    LoadConstantSections(&constants, &empty);
    m_systemDeclarations.Append(constants);
    m_systemDeclarations.Append(empty);
    AddSectionLines(1, CountLines(m_systemDeclarations.GetText()));
    if (libraryFlag != 0) {
        m_libraryProcedures.Assign(LibraryText(kRcProcedures).c_str());
        AddSectionLines(6, CountLines(m_libraryProcedures.GetText()));
    }

    std::string declarations;
    if (text != nullptr)
        declarations = text;
    else if (fullContext != 0 && m_process != nullptr)
        declarations = m_process->GetDeclarationsText().Str();
    // Sections 2, 3 and 4 go into one text in this order, which has to be the order SectionOfLine
    // counts them in. Without the closing line end the first Declare of the next section would
    // land on the last line of this one.
    if (!declarations.empty()) {
        EndLine(declarations);
        AppendContextSection(2, declarations.c_str());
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
    // Each procedure header is repeated with Declare in front: "Sub Foo()" becomes "Declare Sub
    // Foo()" and a line end. Offset and length refer to the string that was scanned, so it must
    // not change between the scan and this loop.
    for (int32_t i = 0; i < found.GetCount(); ++i) {
        const auto* sub = static_cast<const SubInfo*>(found.At(i));
        std::string header = procedures.substr(static_cast<size_t>(sub->offset),
                                               static_cast<size_t>(sub->headerLength));
        block += "Declare ";
        block += header;
        if (header.empty() || (header.back() != '\r' && header.back() != '\n')) block += "\r\n";
    }
    found.DeleteAll();
    if (!block.empty()) AppendContextSection(3, block.c_str());

    // The library's context declares the generated procedures that belong
    // to no moment (rendezvous and splitters), which the generated code of
    // the components calls.
    if (libraryFlag != 0 && m_process != nullptr) {
        VString generated;
        if (m_process->GetNonMomentDeclarations(generated) > 0)
            AppendContextSection(4, generated.GetText());
    }
}

BasicInterface::~BasicInterface() {
    // The session was built with a pointer to this object, so it goes first, while the object's
    // other members still exist.
    m_session.reset();
    m_components.RemoveAll();
}

// Either pointer may be null when the caller wants just one of the two texts.
void BasicInterface::LoadConstantSections(VString* first, VString* second) {
    if (first != nullptr) first->Assign(LibraryText(kRcConstants).c_str());
    if (second != nullptr) second->Assign(LibraryText(kRcEmpty).c_str());
}

VString BasicInterface::GetSectionText(int32_t which) {
    switch (which) {
        case kSystemDeclarations:
            return m_systemDeclarations;
        case kLibraryProcedures:
            return m_libraryProcedures;
        case kContextSections:
            return m_contextSections;
        default:
            return VString();
    }
}

// Text and count are updated together; a text added without its lines would put the lines after it
// in the wrong section. The order of the calls becomes the order of the text.
void BasicInterface::AppendContextSection(int32_t section, const char* text) {
    m_contextSections.Append(text);
    AddSectionLines(section, CountLines(text));
}

void BasicInterface::SetSectionLines(int32_t section, int32_t count) {
    if (section >= 0 && section < kSectionCount) m_sectionLines[section] = count;
}

void BasicInterface::AddSectionLines(int32_t section, int32_t count) {
    if (section >= 0 && section < kSectionCount) m_sectionLines[section] += count;
}

void BasicInterface::ResetSectionLines() {
    for (int32_t& count : m_sectionLines) count = 0;
}

// The static string gives the returned reference something to refer to when there is no session or
// no error list.
const std::string& BasicInterface::GetSource() const {
    static const std::string none;
    return m_session != nullptr && m_session->GetErrors() != nullptr
               ? m_session->GetErrors()->GetSource().Str()
               : none;
}

// m_bridgeFailed describes the latest call only. A nonzero result without any message sets it, and
// CollectErrors then adds a fatal entry of its own; a nonzero result with messages leaves it
// false, since those messages already tell what went wrong.
int32_t BasicInterface::CompileText(const char* text) {
    const int32_t result =
        m_session != nullptr ? m_session->Compile(text) : ScriptSession::kNotAssociated;
    // The failures of the bridge itself come with no message of the engine.
    const ScriptErrors* errors = m_session != nullptr ? m_session->GetErrors() : nullptr;
    const int32_t messages = errors != nullptr ? errors->GetCount() : 0;
    m_bridgeFailed = result != 0 && messages == 0;
    return result;
}

// Tests the name by compiling a small probe text with the name put in. 1 means that the probe
// failed, 2 that it compiled but the name is already a member, 0 that neither is the case.
// Membership is asked last, so a name failing both ways gives 1.
int32_t BasicInterface::CheckVariableName(const char* name) {
    if (CompileText(Probe(kStrVariableProbe, name).c_str()) != 0) return 1;
    return ScriptSession::IsMemberOf(name, 2) != 0 ? 2 : 0;
}

int32_t BasicInterface::CheckProcedureName(const char* name) {
    if (CompileText(Probe(kStrProcedureProbe, name).c_str()) != 0) return 1;
    return ScriptSession::IsMemberOf(name, 2) != 0 ? 2 : 0;
}

int32_t BasicInterface::CheckNumericExpression(const char* expression) {
    return CompileText(Probe(kStrNumericProbe, expression).c_str()) != 0 ? 3 : 0;
}

int32_t BasicInterface::SectionOfLine(int32_t line, int32_t& firstLine) const {
    if (line < 0) return kNoSection;
    int32_t start = 0;
    // The sections are counted in the order the source holds them: the
    // system declarations come before the component declarations.
    for (const int32_t section : kSourceOrder) {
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

// Returns the number of fatal entries and gives the other two counts through the pointers, each of
// which may be null. A null list makes it a pure count: the entries are still built but deleted at
// once. With a list, they are left in it for the caller.
int32_t BasicInterface::CollectErrors(VOrdCollect* list, int32_t* warnings, int32_t* informations,
                                      int32_t engineTextOnly) {
    int32_t fatal = 0;
    int32_t warningCount = 0;
    int32_t informationCount = 0;
    VOrdCollect procedures;
    bool scanned = false;
    ScriptErrors* errors = m_session != nullptr ? m_session->GetErrors() : nullptr;
    // A compile the engine never saw checked nothing: that must not pass for
    // a clean script.
    if (m_bridgeFailed) {
        auto* error = new LinkError(kErrorCode, nullptr, LinkError::kFatal, 1);
        error->SetSection(LinkError::kNoSection);
        error->SetScriptKey(0);
        error->SetLine(0);
        VString name;
        GetSectionName(kNoSection, name);
        error->SetScriptName(name.GetText());
        error->AddArgument(LoadedString(kStrEngineUnavailable).GetText());
        ++fatal;
        if (list != nullptr)
            list->Add(error);
        else
            delete error;
    }
    const int32_t count = errors != nullptr ? errors->GetCount() : 0;
    for (int32_t e = 0; e < count; ++e) {
        const ScriptError& entry = *errors->GetAt(e);
        std::string text = entry.text.Str();
        int32_t kind = entry.kind;
        // The new wording is built from the first and the last word of the engine's text: "Foo x
        // Bar" would become "Foo is either not a member of the class Bar or is a read only
        // property", and the kind is raised to fatal. A text containing "REV" gets the operator
        // message instead and keeps the kind the engine gave it.
        if (entry.code == krl::kCodeMember) {
            if (text.find("REV") != std::string::npos) {
                text = "Operator not supported among these datatypes";
            } else {
                text = FirstWord(entry.text.Str()) + " is either not a member of the class " +
                       LastWord(entry.text.Str()) + " or is a read only property";
                kind = krl::kKindFatal;
            }
        } else if (entry.code == krl::kCodeVariable) {
            const std::string word = LastWord(entry.text.Str());
            text = "There is either no DIM statement for variable " + word + ", or " + word +
                   " is a read only property";
            kind = krl::kKindFatal;
        }
        // The kind is judged after the rewording above, so messages raised there count as fatal.
        // Information is the fallback for a kind that is neither fatal nor warning.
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
        // Only in these two sections is an error traced to a procedure. The scan runs once, at the
        // first error that needs it, and covers the whole source, which keeps firstLine on the
        // same scale as entry.line.
        if (section == 5 || section == 6) {
            if (!scanned) {
                FindProcedures(errors->GetSource().GetText(), procedures);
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
            // For such a procedure the script key is the number of the process slot that holds it,
            // found by name; when several slots match, the last one counts. The key is one byte
            // wide, so it can hold slots 0 to 255.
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
            // Section 2, the declarations, is reported as section 0 of the link error; other
            // places outside a procedure have no section there. When SectionOfLine finds none, the
            // start is still 0, so the line is that of the full source, counted from 1.
            error->SetSection(section == 2 ? 0 : LinkError::kNoSection);
            error->SetScriptKey(0);
            line = entry.line - sectionStart + 1;
            GetSectionName(section, scriptName);
        }
        error->SetLine(line);
        error->SetScriptName(scriptName.GetText());
        // The short form carries the message alone. The long one puts severity, line and place in
        // front, and the message goes in as an argument, so percent signs in it are not read as a
        // format.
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

// The leading :: selects the free function; without it the name would resolve to this member,
// which would then call itself without end.
int32_t BasicInterface::IsProcedureNamed(const char* text, const char* name) {
    return ::IsProcedureNamed(text, name);
}

// 1 stands for a reserved word, 2 for an existing member or field, 0 for no clash. A null name
// gives 0 before the string_view is made, which can't be built from null. The order of the tests
// decides for a word in both groups: at process level "Name" is found among the keywords first and
// gives 1, while at workflow level a word in both gives 2.
int32_t BasicInterface::CheckDataName(const char* name, int32_t processLevel) {
    if (name == nullptr) return 0;
    const std::string_view word(name);
    if (processLevel != 0) {
        if (InList(kKeywords, word)) return 1;
        if (ScriptSession::IsMemberOf(name, 2) != 0 || InList(kProcessFields, word)) return 2;
        return 0;
    }
    if (ScriptSession::IsMemberOf(name, 10) != 0 || ScriptSession::IsMemberOf(name, 3) != 0 ||
        InList(kWorkflowFields, word))
        return 2;
    if (InList(kKeywords, word)) return 1;
    return 0;
}

// Returns 0 only when a fatal message was found, so a condition with mere warnings passes. A
// compile that succeeds or brings no messages returns 1 early, with an empty message and severity
// left as the caller set it.
int32_t BasicInterface::CheckCondition(const char* condition, VString& message, int32_t& severity,
                                       int32_t verbose) {
    message.Clear();
    VString probe;
    probe.Assign(Probe(kStrConditionProbe, condition).c_str());
    ScriptErrors* errors = m_session != nullptr ? m_session->GetErrors() : nullptr;
    if (CompileText(probe.GetText()) == 0 || errors == nullptr || errors->GetCount() == 0) return 1;
    int32_t fatal = 0;
    int32_t warningsSeen = 0;
    bool booleanShown = false;
    for (int32_t e = 0; e < errors->GetCount(); ++e) {
        const ScriptError& entry = *errors->GetAt(e);
        int32_t label = kStrInformation;
        // The counting comes before repeated texts are dropped below, so a skipped message still
        // weighs in the severity.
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
        // The verbose form labels and shows each entry that gets here; the other shows the text of
        // fatal ones alone, so with warnings only the message stays empty.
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
    // The values do not rise with gravity: 1 is fatal, 0 is warnings without a fatal message, 2 is
    // neither. Two warnings alone give severity 0 and result 1.
    severity = fatal > 0 ? 1 : (warningsSeen > 0 ? 0 : 2);
    return fatal > 0 ? 0 : 1;
}

std::unique_ptr<ScriptContext> BasicScriptEngine::MakeContext(BasicProcess* process,
                                                              int32_t libraryFlag, const char* text,
                                                              int32_t fullContext) {
    return std::make_unique<BasicInterface>(process, libraryFlag, m_ownerWindow, text, fullContext);
}

// Scans the text by itself, without BasParser, and reads only the first quoted string of a logical
// line that opens with Declare: from Declare Sub a Lib "x" Alias "b" it takes x and passes over b.
// The list is emptied first, even for a null text. The names are new VString objects left in the
// list for the caller.
void CollectDeclareLibraries(const char* text, VOrdCollect& names) {
    names.RemoveAll();
    if (text == nullptr) return;
    const std::string_view all(text);
    size_t at = 0;
    // A blank followed by "_" joins a line with the next.
    auto skipSpace = [&](size_t& p) {
        for (;;) {
            while (p < all.size() && (all[p] == ' ' || all[p] == '\t')) ++p;
            // Handles a line that begins with nothing but a continuation, so that p ends at the
            // first real character of the logical line. Here the line end has to follow the
            // underscore directly, and CR LF is passed as one.
            if (p + 1 < all.size() && all[p] == '_' && p > 0 &&
                (all[p - 1] == ' ' || all[p - 1] == '\t') &&
                (all[p + 1] == '\r' || all[p + 1] == '\n')) {
                ++p;
                if (all[p] == '\r' && p + 1 < all.size() && all[p + 1] == '\n') ++p;
                ++p;
                continue;
            }
            return;
        }
    };
    auto lineEnd = [&](size_t p) {
        // The end of the logical line: past continuations.
        for (;;) {
            // Take Declare Sub a Lib _ with "x" on the next line and CR LF between them. The first
            // line end is at 19; the underscore at 18 with a blank at 17 sends the search on from
            // 21, and the result is the end of the second line. Blanks after the underscore are
            // allowed here, other text is not.
            size_t e = all.find_first_of("\r\n", p);
            if (e == std::string_view::npos) return all.size();
            size_t back = e;
            while (back > p && (all[back - 1] == ' ' || all[back - 1] == '\t')) --back;
            if (back > p && all[back - 1] == '_' && back - 1 > 0 &&
                (all[back - 2] == ' ' || all[back - 2] == '\t')) {
                p = e + ((all[e] == '\r' && e + 1 < all.size() && all[e + 1] == '\n') ? 2 : 1);
                continue;
            }
            return e;
        }
    };
    while (at < all.size()) {
        size_t p = at;
        skipSpace(p);
        // The end is never below p, so the unsigned difference in the length test can't wrap.
        const size_t end = lineEnd(p);
        const bool skipped = p < all.size() && all[p] == '_';
        if (!skipped && end - p >= 7 &&
            EqualNoCase(all.substr(p, 7), "Declare", CaseRule::kAscii)) {
            const size_t open = all.find('"', p);
            if (open != std::string_view::npos && open < end) {
                const size_t close = all.find('"', open + 1);
                // A quote left open at the end of the text ends the
                // collection; one left open on its line names nothing.
                if (close == std::string_view::npos) return;
                if (close > end) {
                    // The position is left on the line end; the next round sees an empty line
                    // there and steps over it.
                    at = end;
                    continue;
                }
                std::string name(all.substr(open + 1, close - open - 1));
                // A library name continued over " _" line ends is joined.
                for (size_t j = name.find(" _"); j != std::string::npos; j = name.find(" _", j)) {
                    // The blank stays while the underscore and the line ends go: "us _", CR LF and
                    // "er" become "us er". An underscore with no line end behind it, as in "my
                    // _lib", is part of the name.
                    size_t k = j + 2;
                    while (k < name.size() && (name[k] == '\r' || name[k] == '\n')) ++k;
                    if (k == j + 2) {
                        ++j;
                        continue;
                    }
                    name.erase(j + 1, k - j - 1);
                }
                // The first spelling is kept: after "User" a later "USER" is taken as known.
                bool known = false;
                for (int32_t i = 0; i < names.GetCount() && !known; ++i)
                    known = EqualNoCase(static_cast<VString*>(names.At(i))->Str(), name,
                                        CaseRule::kAscii);
                if (!known) names.Add(new VString(name.c_str()));
            }
        }
        at = end;
        while (at < all.size() && (all[at] == '\r' || all[at] == '\n')) {
            if (all[at] == '\r' && at + 1 < all.size() && all[at + 1] == '\n') ++at;
            ++at;
            break;
        }
        if (at == end) ++at;
    }
}

void BasicScriptEngine::LoadConstantSections(VString* first, VString* second) {
    BasicInterface::LoadConstantSections(first, second);
}

// Here too the :: is needed, or this member would call itself.
void BasicScriptEngine::CollectDeclareLibraries(const char* text, VOrdCollect& names) {
    ::CollectDeclareLibraries(text, names);
}
