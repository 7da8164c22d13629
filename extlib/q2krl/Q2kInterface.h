#pragma once
// The translator of scripts written in the older script form of maps below
// format 0x300 into the current BASIC dialect. The host makes an interface
// object, fills in its process, workflow, flags and the five callbacks
// through which the translator asks about data items and workflows, and
// calls Translate; the translated text stays in the object until it is
// destroyed. The older form is described in README.md.
#include <cstddef>
#include <cstdint>
#include <string>

namespace q2krl {

class Q2kInterface {
public:
    // A data item of the workflow (null: of the process) by name, or null.
    using FindDataItem = void* (*)(Q2kInterface& self, void* workflow, const char* name);
    // 1 Character, 2 Numeric, 3 Date, 0 for any other item.
    using DataItemType = int32_t (*)(int32_t ignored, void* item);
    // A top-level workflow of the process by short name or by name (letter
    // case aside), or null.
    using FindWorkflow = void* (*)(Q2kInterface& self, const char* name);
    // Copies the object's short name into the buffer (size bytes with the
    // terminating zero); 1.
    using CopyShortName = int32_t (*)(int32_t ignored, void* object, char* buffer, size_t size);

    Q2kInterface();
    ~Q2kInterface();
    Q2kInterface(const Q2kInterface&) = delete;
    Q2kInterface& operator=(const Q2kInterface&) = delete;

    // Fields in the order the host fills them.
    void* process = nullptr;
    void* workflow = nullptr;
    FindDataItem findDataItem = nullptr;
    DataItemType dataItemType = nullptr;
    FindWorkflow findWorkflowByShortName = nullptr;
    FindWorkflow findWorkflowByName = nullptr;
    CopyShortName copyShortName = nullptr;
    Q2kInterface* self = this;
    int32_t systemFlag = 0;  // 1 for system scripts and single texts
    int32_t singleText = 0;  // 1 for one text (a condition) on its own

    // 0 when the text was translated (the text is then GetText()), else the
    // code of the first fault (see README.md).
    int32_t Translate(const char* text);
    const char* GetText() const { return m_text.c_str(); }

    static constexpr int32_t kUnclosedString = 1;
    static constexpr int32_t kUnclosedReference = 2;
    static constexpr int32_t kUnknownDataItem = 3;
    static constexpr int32_t kUnknownWorkflow = 4;
    static constexpr int32_t kItemOfNoKind = 5;
    static constexpr int32_t kMoreThanOneLine = 6;
    static constexpr int32_t kNoCallbacks = 7;

private:
    int32_t Reference(const std::string& inside, std::string& out);
    std::string ShortName(void* object);

    std::string m_text;
};

}  // namespace q2krl
