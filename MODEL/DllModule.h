#pragma once
// Holders of the outside libraries that the program loads at run time from
// its own folder: the protocol walker ("WALKER.DLL"), the forms generator
// ("FORMSGEN.DLL") and the script extension libraries ("*.BX"). A holder loads its library when it
// is made and frees it when it goes; a library that is missing or cannot be loaded is not reported:
// the holder stays usable and answers null for every entry.
//
// The application model makes one holder of each at start-up and deletes
// them with itself; the protocol views and the document's Generate reach
// them through the model. The calls into the libraries (the walk of a
// protocol, the generation of forms) come with those callers.

#include <cstdint>
#include <string>

#include "platform/Library.h"

class FSM;
class WfAnchor;
class WfTemplate;
namespace pf {
class Window;
}

class DllModule {
public:
    // Loads the library of that file name from the program's folder only,
    // never through the system's search path.
    explicit DllModule(const char* fileName,
                       pf::LibraryLifetime lifetime = pf::LibraryLifetime::kUntilFreed);
    virtual ~DllModule();
    DllModule(const DllModule&) = delete;
    DllModule& operator=(const DllModule&) = delete;

    // The address of the entry, or null when the library is not loaded or
    // has no such entry.
    void* GetProcAddress(const char* entryName) const;
    bool IsLoaded() const { return m_library != nullptr; }
    // The full path the library was looked for at.
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
    pf::LibraryHandle m_library = nullptr;
};

class WalkerDll : public DllModule {
public:
    static constexpr const char* kFileName = "WALKER.DLL";
    static constexpr const char* kEntryName = "WalkFSM";
    // The walker shows its dialog with its own copy of the window layer,
    // so its code stays mapped once it is freed (see pf::LibraryLifetime).
    WalkerDll() : DllModule(kFileName, pf::LibraryLifetime::kProgram) {}

    // The walk of a protocol in the library's dialog: the library gets the
    // calling window, an interface object over the anchor (when it is a
    // workflow; else none) and a callback that moves the state machine
    // given. Answers the library's result, or 0 when there is no library or
    // it has no "WalkFSM".
    int32_t Walk(pf::Window* window, WfAnchor* anchor, FSM* machine, WfTemplate* pattern);
};

// A script extension library ("*.BX" in the program's folder). The model
// loads each one at start-up and keeps it loaded until it goes itself;
// nothing is looked up in it or called: being loaded into the program for
// the whole run is all it is for. A file that does not load stays in the
// model's list, not loaded, and nothing is reported.
class BxModule : public DllModule {
public:
    explicit BxModule(const char* fileName) : DllModule(fileName) {}
    ~BxModule() override = default;
};

class WfBusProcess;

// The forms generator receives a generated business process after its
// object file was written.
class FormsGenDll : public DllModule {
public:
    static constexpr const char* kFileName = "FORMSGEN.DLL";
    // The entry the library offers (extlib/formsgen/FormsGenAbi.h).
    static constexpr const char* kEntryName = "GenerateForms";
    FormsGenDll() : DllModule(kFileName) {}

    // Hands the process to the library's entry as an interface object that
    // holds one reference for the call, with the current folder set to
    // `folder` (the object file's; empty leaves it) for the call, where the
    // library writes. 0 when the library or its entry is missing; else the
    // entry's answer. The process must stay unchanged during the call.
    int Generate(void* mainWindow, WfBusProcess* process, const std::string& folder = {});
};
