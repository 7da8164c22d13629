#pragma once
// The script-engine context of one business process: everything a script of
// the process may refer to (its declarations and the declarations of its own
// procedures) gathered around a text, so that any text, from the whole
// process script to one condition, is compiled in the right surroundings.
// On top of it: the probes of names and conditions, the scan of the
// procedures a text defines, and the conversion of the engine's messages
// into consistency error records (code 24).
//
// The context knows the process only through BasicProcess, which the
// business process implements. It is the model's ScriptContext; the model
// gets its contexts from BasicScriptEngine, which the application hands to
// the application model.
//
// The assembled source, by section (the line bookkeeping takes the sections
// in number order):
//   0 component declarations, 1 system declarations, 2 the declarations
//   text, 3 "Declare " lines of the process's procedures, 4 declarations of
//   generated procedures, 5 the text being compiled, 6 library procedures.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/ProcedureScan.h"
#include "MODEL/ScriptEngine.h"
#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"

class ScriptSession;

class BasicInterface : public VObject, public ScriptContext {
    QUARVIN_DECLARE_CLASS(BasicInterface)

public:
    static constexpr int32_t kSectionCount = 7;
    static constexpr int32_t kNoSection = 0xFFFF;
    // Severities of engine messages as error records.
    static constexpr int32_t kErrorCode = 24;

    // libraryFlag: 1 for the generation context (the library sections go in),
    // 0 for a check context. text: null takes the process's Declarations
    // script (with the full context) and declares its procedure slots; a
    // given text (also an empty one) stands in their place.
    BasicInterface(BasicProcess* process, int32_t libraryFlag, void* ownerWindow, const char* text,
                   int32_t fullContext);
    BasicInterface(const BasicInterface&) = delete;
    BasicInterface& operator=(const BasicInterface&) = delete;
    ~BasicInterface() override;

    // The texts of the constant library sections (resources 102 and 103);
    // either may be null.
    static void LoadConstantSections(VString* first, VString* second);

    // Compiles the text as section 5 of this context and keeps the messages
    // for CollectErrors; answers the number of messages (0: compiled
    // cleanly), or 1, 2003, 2004 when the engine could not be given the
    // source.
    int32_t CompileText(const char* text) override;
    // 0 usable; 1 rejected by the compiler; 2 a name of the process object.
    int32_t CheckVariableName(const char* name);
    int32_t CheckProcedureName(const char* name);
    // 0 valid, 3 invalid.
    int32_t CheckNumericExpression(const char* expression);
    // Appends one record of code 24 per message of the last compile to the
    // list (which owns them); answers the number of fatal messages. Either
    // count may be null.
    int32_t CollectErrors(VOrdCollect* list, int32_t* warnings, int32_t* informations,
                          int32_t engineTextOnly) override;
    VString GetSectionText(int32_t which) override;
    // Appends one SubInfo per procedure the text defines; answers how many.
    int32_t FindProcedures(const char* text, VOrdCollect& records);
    // 1 when the first procedure the text defines has the name (letter case
    // aside).
    int32_t IsProcedureNamed(const char* text, const char* name);
    // 0 usable; 1 a keyword of the language; 2 a system name.
    int32_t CheckDataName(const char* name, int32_t processLevel) override;
    // 1 when the condition is usable, 0 when it has fatal errors (message and
    // severity then say what was found).
    int32_t CheckCondition(const char* condition, VString& message, int32_t& severity,
                           int32_t verbose) override;

    // The section of a 0-based line of the assembled source and its first
    // line, or kNoSection.
    int32_t SectionOfLine(int32_t line, int32_t& firstLine) const;
    static void GetSectionName(int32_t section, VString& out);
    int32_t GetSectionLines(int32_t section) const;

    void SetSectionLines(int32_t section, int32_t count);
    void AddSectionLines(int32_t section, int32_t count);
    void ResetSectionLines();

    // The source of the last compile.
    const std::string& GetSource() const;
    ScriptSession* GetSession() { return m_session.get(); }
    void SetSession(ScriptSession*) {}

    // What the session asks of its context.
    BasicProcess* GetProcess() { return m_process; }
    const VOrdCollect& GetComponents() const { return m_components; }
    const VString& GetSystemDeclarations() const { return m_systemDeclarations; }
    const VString& GetContextSections() const { return m_contextSections; }
    const VString& GetLibraryProcedures() const { return m_libraryProcedures; }
    // Appends to the context sections and counts the lines to the section.
    void AppendContextSection(int32_t section, const char* text);

private:
    BasicProcess* m_process = nullptr;  // not owned
    VOrdCollect m_components;           // the process's, not owned
    VString m_systemDeclarations;
    VString m_libraryProcedures;
    VString m_contextSections;
    int32_t m_sectionLines[kSectionCount] = {};
    bool m_bridgeFailed = false;
    std::unique_ptr<ScriptSession> m_session;
};

// The library names of the Declare statements of a text, without
// duplicates (letter case aside); the list is emptied first and owns the
// names it gets.
void CollectDeclareLibraries(const char* text, VOrdCollect& names);

// The script engine of the application: it makes the contexts of the
// processes. The application builds one and hands it to the application
// model; a test builds its own.
class BasicScriptEngine : public ScriptEngine {
public:
    explicit BasicScriptEngine(void* ownerWindow = nullptr) : m_ownerWindow(ownerWindow) {}
    std::unique_ptr<ScriptContext> MakeContext(BasicProcess* process, int32_t libraryFlag,
                                               const char* text, int32_t fullContext) override;
    void LoadConstantSections(VString* first, VString* second) override;
    void CollectDeclareLibraries(const char* text, VOrdCollect& names) override;

private:
    void* m_ownerWindow;
};
