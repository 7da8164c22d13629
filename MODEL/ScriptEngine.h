#pragma once
// What the model asks of the script engine. The engine bridge stands above
// the model (script/): it implements ScriptEngine, and the application hands
// it to the model through ModelServices. Without one the model answers as
// with scripts switched off: every text compiles cleanly, every condition and
// data name is usable, and no message is collected.

#include <cstdint>
#include <memory>

#include "foundation/VString.h"

class BasicProcess;
class VOrdCollect;

// The script checks that map elements ask of their process's script engine.
class ScriptChecks {
public:
    virtual ~ScriptChecks() = default;
    // Compiles the text in the engine's session; 0 when it compiled cleanly.
    virtual int32_t CompileText(const char* text) = 0;
    // 1 when the condition is usable; otherwise the message text and the
    // severity of what was found.
    virtual int32_t CheckCondition(const char* condition, VString& message, int32_t& severity,
                                   int32_t verbose) = 0;
    // 0 when the name may name a data item; 1 or 2 when it is a reserved
    // word of the script language (flag 1 process level, 0 workflow level).
    virtual int32_t CheckDataName(const char* name, int32_t processLevel) = 0;
};

// One script-engine context of a process: its declarations and procedures
// gathered around whatever text is compiled in it.
class ScriptContext : public ScriptChecks {
public:
    // Appends one record of code 24 (LinkError) per message of the last
    // compile to the list, which owns them; answers the number of fatal
    // messages. Either count may be null.
    virtual int32_t CollectErrors(VOrdCollect* list, int32_t* warnings, int32_t* informations,
                                  int32_t engineTextOnly) = 0;
    // The texts of the context that the process record keeps as its script
    // library: kSystemDeclarations, kLibraryProcedures, or kContextSections
    // (the declarations of the components, of the process and of its
    // procedures).
    static constexpr int32_t kSystemDeclarations = 1;
    static constexpr int32_t kLibraryProcedures = 2;
    static constexpr int32_t kContextSections = 3;
    // A context of no library has none of them.
    virtual VString GetSectionText(int32_t /*which*/) { return VString(); }
};

// The maker of a process's contexts.
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;
    // libraryFlag: 1 for the generation context (the library sections go
    // in), 0 for a check context. text: null takes the process's
    // Declarations script (with the full context) and declares its procedure
    // slots; a given text (also an empty one) stands in their place.
    virtual std::unique_ptr<ScriptContext> MakeContext(BasicProcess* process, int32_t libraryFlag,
                                                       const char* text, int32_t fullContext) = 0;
    // The texts of the script library's two constant sections; either may
    // be null.
    // An engine without a library has empty ones.
    virtual void LoadConstantSections(VString* first, VString* second) {
        if (first != nullptr) first->Clear();
        if (second != nullptr) second->Clear();
    }
    // The library names of the text's Declare statements, each once; the
    // list is emptied first (without deleting) and owns what it gets.
    virtual void CollectDeclareLibraries(const char* text, VOrdCollect& names);
};

// The context of a process that has no engine: scripts switched off.
class ScriptsSwitchedOff final : public ScriptContext {
public:
    int32_t CompileText(const char*) override { return 0; }
    int32_t CheckCondition(const char*, VString& message, int32_t& severity, int32_t) override {
        message.Clear();
        severity = 0;
        return 1;
    }
    int32_t CheckDataName(const char*, int32_t) override { return 0; }
    int32_t CollectErrors(VOrdCollect*, int32_t* warnings, int32_t* informations,
                          int32_t) override {
        if (warnings != nullptr) *warnings = 0;
        if (informations != nullptr) *informations = 0;
        return 0;
    }
};
