#pragma once
// A test host for the script engine: it registers the process's object types
// from their member tables the way the script bridge does, reads its source
// from an in-memory file, collects the engine's messages and checks act and
// state names of calls against small state machines.
#include <map>
#include <string>
#include <vector>

#include "krl/Krl.h"

namespace krltest {

struct HostMessage {
    int kind;
    int code;
    int line;  // 1-based as the engine reports it
    std::string text;
};

// A data item or component property: name and type (4 String, 131 Numeric,
// 133 Date, 0 Identity).
struct Item {
    std::string name;
    int type;
    bool readOnly = false;
};

enum class Kind { Workflow, Component, Rendezvous };

struct Component {
    std::string shortName;
    Kind kind;
    std::vector<Item> properties;
    std::vector<std::string> methods;  // component methods
    std::vector<std::string> acts, states;
};

struct Process {
    std::vector<Item> dataItems;
    std::vector<std::string> roles;  // the first is the default role and gets no member
    std::vector<Component> components;
};

// The member tables of the seven fixed types, one row per property or method.
struct Row {
    const char* type;
    bool method;
    const char* name;
    int ret;                // property type or method return (codes below)
    std::vector<int> args;  // method arguments
    unsigned flags;
};
const std::vector<Row>& FixedRows();

class ScriptHost {
public:
    // library: the session of generation (flags 0x4/0x8) rather than of a
    // check (0x1/0x2). With a process the full context is registered.
    explicit ScriptHost(bool library, const Process* process = nullptr);

    // Compiles the text as the bridge assembles it: the library declarations
    // (with the library), the constants, the component globals, the text and
    // the library procedures (with the library). Answers the number of
    // messages, missing procedures included.
    int Compile(const std::string& text);
    // Compiles the text alone.
    int CompileBare(const std::string& text);

    // The line of the text's first line in the assembled source.
    int TextLine() const { return m_textLine; }

    std::vector<HostMessage> messages;
    std::vector<std::string> missing;
    int fatal = 0;
    uint32_t registerStatus = 0;  // 0, or the first failure
    std::string sysDeclarations, contextSections, libraryProcedures;
    krl::Context context;

    // Files of the host: name -> content.
    std::map<std::string, std::string> files;
    std::map<int, std::pair<std::string, size_t>> open;  // handle -> (name, position)

    std::vector<std::string> requestActs = {"Request", "Agree", "Decline", "Report"};
    std::vector<std::string> requestStates = {"Initial", "Negotiation", "Performance", "Completed"};
    const Process* process = nullptr;

private:
    int Run(const std::string& source);
    int m_textLine = 0;
};

std::string ReadData(const std::string& name);
// The script library text of the program's resource (100 to 103).
std::string LibraryText(int id);

}  // namespace krltest
