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
// business process implements; this folder sits below the model.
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

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"

class WfAnchor;
class WfComponent;

// One procedure (Sub or Function) a text defines.
class SubInfo : public VObject {
public:
    // Marks of the conflict search of the process.
    static constexpr uint16_t kDuplicate = 1;
    static constexpr uint16_t kTaken = 2;
    static constexpr uint16_t kNoList = 0xFFFF;

    VString name;
    int32_t offset = 0;                  // of the header line's start in the text
    int32_t headerLength = 0;            // to the start of the line after the header
    int32_t totalLength = 0;             // to the start of the line after its End line
    int32_t firstLine = 0;               // 0-based line of the header
    int32_t lastLine = 0;                // 0-based line of the End line; 0 until met
    WfAnchor* owner = nullptr;           // not owned
    WfComponent* ownerObject = nullptr;  // the same object as a component
    uint16_t list = kNoList;
    uint8_t code = 0;
    uint16_t mark = 0;
};

// What a script context asks of its process.
class BasicProcess {
public:
    virtual ~BasicProcess() = default;
    // The process's Declarations script.
    virtual const VString& GetDeclarationsText() = 0;
    // The process's procedure slots.
    virtual int32_t GetProcedureSlotCount() = 0;
    virtual const VString& GetProcedureSlot(int32_t index) = 0;
    // The model object a procedure name belongs to: the anchor whose user
    // moment script it is (with its list and code), or none with list 1 for
    // the load procedure, 2 for the unload procedure and 3 for any other.
    virtual void ResolveProcedureOwner(const VString& name, WfAnchor*& owner,
                                       WfComponent*& ownerObject, uint16_t& list,
                                       uint8_t& code) = 0;
};

class BasicInterface : public VObject {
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

    // Compiles the text as section 5 of this context and keeps the messages
    // for CollectErrors; answers the number of messages (0: compiled
    // cleanly), 1 when no engine session could be opened.
    int32_t CompileText(const char* text);
    // Appends one record of code 24 per message of the last compile to the
    // list (which owns them); answers the number of fatal messages. Either
    // count may be null.
    int32_t CollectErrors(VOrdCollect* list, int32_t* warnings, int32_t* informations,
                          int32_t engineTextOnly);
    // Appends one SubInfo per procedure the text defines; answers how many.
    int32_t FindProcedures(const char* text, VOrdCollect& records);
    // 1 when the first procedure the text defines has the name (letter case
    // aside).
    int32_t IsProcedureNamed(const char* text, const char* name);
    // 0 usable; 1 a keyword of the language; 2 a system name.
    int32_t CheckDataName(const char* name, int32_t processLevel);
    // 1 when the condition is usable, 0 when it has fatal errors (message and
    // severity then say what was found).
    int32_t CheckCondition(const char* condition, VString& message, int32_t& severity,
                           int32_t verbose);

    // The section of a 0-based line of the assembled source and its first
    // line, or kNoSection.
    int32_t SectionOfLine(int32_t line, int32_t& firstLine) const;
    static void GetSectionName(int32_t section, VString& out);
    int32_t GetSectionLines(int32_t section) const;

    // The source of the last compile.
    const std::string& GetSource() const { return m_source; }

    struct Message {
        int16_t kind = 0;
        int16_t code = 0;
        int32_t line = 0;  // 0-based in the assembled source; -1 none
        std::string text;
    };
    const std::vector<Message>& GetMessages() const { return m_messages; }
    void AddMessage(Message message) { m_messages.push_back(std::move(message)); }

private:
    BasicProcess* m_process = nullptr;  // not owned
    void* m_ownerWindow = nullptr;
    VString m_systemDeclarations;
    VString m_libraryProcedures;
    VString m_contextSections;
    int32_t m_sectionLines[kSectionCount] = {};
    std::string m_source;
    std::vector<Message> m_messages;
};
