#pragma once
// The one application-wide model object of the editor. The application builds
// it once at start-up and deletes it at the end; documents and processes
// reach it through their own pointer.
//
// Its settings half: the application options (AppOptions), the named
// display option sets, the six default fonts, the default map author and
// folder, and the recently used map files, all kept in the settings file
// "ZTS.INI" under the section "Zantiro Process Quarvin". Beside these: the
// process components and script extensions found at start-up
// (MoleculeScan.cpp), and the processes of the open documents with the two
// built-in base templates, the map-file reader and the holders of the
// walker and forms generator libraries (WfAppModelProcesses.cpp).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/DllModule.h"
#include "MODEL/DosMapFileDI.h"
#include "MODEL/GeneralSettings.h"
#include "MODEL/ModelServices.h"
#include "MODEL/WfTemplate.h"
#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VPathString.h"
#include "foundation/VString.h"
#include "platform/Bitmap.h"

class FormsGenDll;
class MolInterface;
class ProcessDocument;
class VFont;
class WalkerDll;
class WfBusProcess;
namespace pf {
class Window;
}

class MapReadAhead;

class WfAppModel : public VObject {
    QUARVIN_DECLARE_CLASS(WfAppModel)

public:
    // Builds the model on the run's one options record, reading the settings
    // file and then the recent-file list.
    WfAppModel();
    // The same on a given options record (a test's own, for one).
    explicit WfAppModel(AppOptions& options);
    ~WfAppModel() override;
    WfAppModel(const WfAppModel&) = delete;
    WfAppModel& operator=(const WfAppModel&) = delete;

    int32_t Free() override;

    AppOptions& Options() { return m_options; }
    const AppOptions& Options() const { return m_options; }

    // The services of the floors above that every process made from now on
    // gets (script engine, consistency walk, built-in icons). The
    // application hands them in at start, before the first document.
    void SetServices(const ModelServices& services) { m_services = services; }
    const ModelServices& GetServices() const { return m_services; }

    // ------------------------------------------------------ main section
    // Reads every key of the main section into the options, MapAuthor and
    // MapPath; a missing key leaves its field as it is. Runs the component
    // scan right after "WorkflowType".
    void LoadSettings();
    // SaveGeneral, SaveOptions, SaveFonts and SavePageSetup, in this order.
    void SaveAllSettings();
    // "WorkflowType", "InputCompletion", "MapAuthor", "MapPath".
    void SaveGeneral();
    // Editor window, option-set list, display, workflow defaults and the
    // general keys that SaveGeneral does not write.
    void SaveOptions();
    // The 30 font keys.
    void SaveFonts();
    // "Border", "Header", "Footer", the four margins and "PrintZoom".
    void SavePageSetup();

    // ------------------------------------------------ display option sets
    // Reads the thirteen display keys of the section named record.name, in
    // their fixed order. Stops at the first missing key and answers 0 (the
    // values read before it stay set); answers 1 when all were present.
    int32_t LoadOptionSet(GeneralSettings& record);
    // Writes the thirteen keys into the section named record.name.
    void SaveOptionSet(const GeneralSettings& record);

    // ---------------------------------------------------- default fonts
    // Set: copies face, size, bold and italic of the font into the record
    // (the character set stays); 0 for no font, else 1.
    // Get: sets the font's face, size, bold and italic from the record; 0 for
    // no font or an empty face, else 1.
    int32_t SetDefaultFont(const VFont* font) { return SetFontRecord(kDefaultFont, font); }
    int32_t GetDefaultFont(VFont* font) const { return GetFontRecord(kDefaultFont, font); }
    int32_t SetDefaultTextFont(const VFont* font) { return SetFontRecord(kTextFont, font); }
    int32_t GetDefaultTextFont(VFont* font) const { return GetFontRecord(kTextFont, font); }
    int32_t SetDefaultCosFont(const VFont* font) { return SetFontRecord(kCosFont, font); }
    int32_t GetDefaultCosFont(VFont* font) const { return GetFontRecord(kCosFont, font); }
    int32_t SetDefaultRoleFont(const VFont* font) { return SetFontRecord(kRoleFont, font); }
    int32_t GetDefaultRoleFont(VFont* font) const { return GetFontRecord(kRoleFont, font); }
    int32_t SetDefaultLabelFont(const VFont* font) { return SetFontRecord(kLabelFont, font); }
    int32_t GetDefaultLabelFont(VFont* font) const { return GetFontRecord(kLabelFont, font); }
    int32_t SetDefaultCycleFont(const VFont* font) { return SetFontRecord(kCycleFont, font); }
    int32_t GetDefaultCycleFont(VFont* font) const { return GetFontRecord(kCycleFont, font); }

    // ---------------------------------------------------- components
    // The component folder: "WFX/" in the program's folder.
    static constexpr const char* kComponentFolder = "WFX/";
    static std::string ComponentFolder();
    // Fills the components from the component folder: every description
    // file "*.WIX", then every library "*.WFX", each in name order; the ones
    // that give an interface are appended. LoadSettings runs it right after
    // "WorkflowType". The list is made once: map nodes point into it, so a
    // later run (settings read again) keeps it as it is.
    void ScanMolecules();
    // The interface of a description file (settings-file format, section
    // "General"), or null when its bitmap cannot be loaded (after the
    // message "Bitmap %1 could not be opened").
    std::unique_ptr<MolInterface> ReadMoleculeDescription(const char* fullPath);
    // The interface of a component library, or null (the library unloaded
    // again) when it cannot be loaded, lacks "ZtInitMolecule", answers no
    // descriptor or a descriptor that does not pass the checks of
    // IsUsableMoleculeDescriptor. Only libraries inside the component
    // folder are loaded.
    std::unique_ptr<MolInterface> LoadMoleculeLibrary(const char* fullPath);
    // The picture of a bitmap file; empty when the file is missing, cannot
    // be read or is no sound bitmap.
    static pf::Bitmap LoadBitmapFile(const char* path);
    // The lines of a text file joined by CR LF, leading empty lines dropped,
    // no line break at the end; read in pieces of at most 511 characters.
    // False (text empty) when the file does not exist.
    static bool ReadTextFile(const char* path, VString& text);
    // The text with every backslash-n pair turned into CR LF.
    static void ExpandLineBreaks(VString& text);

    int32_t GetMoleculeCount() const { return static_cast<int32_t>(components.size()); }
    // Null when the index is negative or not below the number of components.
    MolInterface* GetMoleculeAt(int32_t index) const;
    // The first component whose name equals the text, byte for byte.
    MolInterface* FindMoleculeByName(const VString& name) const;
    MolInterface* FindMolecule(const MolInterface* molInterface) const;

    // The script extension files "*.BX" of the program's folder, by name in
    // the order the file search gives them, each loaded (BxModule) and kept
    // loaded while the model lives; a file that does not load keeps its
    // place in the list. Nothing is looked up in them or called.
    void ScanScriptExtensions();
    const std::vector<std::string>& GetScriptExtensions() const { return scriptExtensions; }
    const std::vector<std::unique_ptr<BxModule>>& GetScriptExtensionModules() const {
        return scriptExtensionModules;
    }

    // ---------------------------------------------------- open processes
    // A new, empty process for a new document: named with the next new-map
    // name (path "ProcessN.ztm", base name "ProcessN"), marked not yet saved,
    // with MapAuthor as its author; appended to the open processes.
    WfBusProcess* NewProcess(ProcessDocument* document);
    // Reads the map file (asked for with the open dialog when path is null;
    // a cancelled dialog answers null without a message) into a new process
    // and runs the protocol and phase checks. Null when the file was not
    // read ("Invalid File!" when the reader answered that it could not read
    // it; nothing more when the user declined)
    // or when the protocol check rejects the map (with its message). A
    // failed phase check only warns. A read process is appended to the open
    // processes. updateRecent: the recent files follow the open.
    // The map named at the start, when it was read ahead (ReadMapAhead)
    // from the same file, is taken instead of read here; the rest of the
    // open is as for any map.
    WfBusProcess* OpenProcess(ProcessDocument* document, const char* path, int32_t updateRecent);
    // Starts reading the map at the path into a process of its own on
    // another thread (see MapReadAhead), for the open of that map that
    // follows; a reading begun at the start for that path (MapReadAhead::
    // Begin) is adopted instead. One at a time; a second call drops the
    // first.
    void ReadMapAhead(const std::string& path);
    // Waits for the map read ahead and drops it, when the open did not
    // take it (the start's open is over), and any reading begun and not
    // adopted.
    void DropMapReadAhead();
    // Waits for the map read ahead to end (tests).
    void WaitForMapReadAhead();
    // Takes the process out of the open processes (nothing when it is not
    // there); the document calls it before it destroys its process.
    void RemoveProcess(WfBusProcess* process);
    // "Process<n>.ztm" with the next number of the run (from 1, never reset).
    void NameNewDocument(VPathString& name);
    // Maps of format versions 0x300 up to 0x30F only: announces the check,
    // then counts the workflows whose own protocol would change codes of the
    // map (count, and name the first of them); 1 when none, else 0. Any
    // other version answers 1 at once, count 0.
    int32_t CheckProtocols(WfBusProcess* process, int32_t& count, VString& name);
    // Under the completion input model only: counts the workflows whose
    // specified negotiation phase is longer than their specified performance
    // phase (both specified); name gets the first. 1 when none, else 0.
    int32_t CheckPhases(WfBusProcess* process, int32_t& count, VString& name);
    // The processes of the open documents, in the order they were made or
    // read; not owned.
    const VOrdCollect& GetOpenProcesses() const { return openProcesses; }
    int32_t GetOpenProcessCount() const { return openProcesses.GetCount(); }
    // Null outside the list.
    WfBusProcess* GetOpenProcessAt(int32_t index) const;

    // The built-in base templates: number 0 "REQUEST" (type 1) and number 1
    // "OFFER" (type 2), without a process.
    void InitBaseTemplates();
    WfTemplate& GetRequestTemplate() { return requestTemplate; }
    WfTemplate& GetOfferTemplate() { return offerTemplate; }

    DosMapFileDI& GetMapFile() { return mapFile; }
    // Owner of the model's message boxes and of the map-file dialogs; the
    // application sets it once its main window exists (null before).
    pf::Window* GetMainWindow() const { return mainWindow; }
    void SetMainWindow(pf::Window* window) { mainWindow = window; }
    // The holders of the protocol walker and forms generator libraries,
    // made at the end of construction (never null afterwards; a holder whose
    // library is missing has no library).
    WalkerDll* GetWalker() const { return walker.get(); }
    FormsGenDll* GetFormsGenerator() const { return formsGenerator.get(); }

    // ------------------------------------------------------ recent files
    // The model is the only writer of "LastFiles" and "LastFile1".."LastFile4":
    // the shell's recent-file menu shows this list and changes it only
    // through AddRecentFile and RemoveRecentFile.
    static constexpr int32_t kMaxRecentFiles = 4;
    // Empties the list, then reads "LastFiles" and "LastFile1".."LastFile4".
    int32_t LoadRecentFiles();
    // Writes "LastFiles" and one key per entry, in list order; 1, or -1 when
    // a key could not be written.
    int32_t SaveRecentFiles();
    // Puts the path at the front (an entry equal to it ignoring case goes
    // first), keeps at most four entries and saves the list; answers as
    // SaveRecentFiles. A path with a line break cannot be kept in the
    // settings file: the list stays as it is and the answer is 0.
    int32_t AddRecentFile(const char* path);
    // For a path that cannot be kept in the list (a line break in it): tells
    // the user so in one line and answers true; false for any other path.
    static bool TellNotRecent(pf::Window* parent, const char* path);
    // Takes out the first entry equal to the path ignoring case and saves;
    // answers as SaveRecentFiles.
    int32_t RemoveRecentFile(const char* path);
    // While held, a save of the list is noted and not written: the map
    // named at the start is read before the window is first painted, and a
    // write of the settings file waits for the disk. Letting go keeps a
    // noted save for SaveHeldRecentFiles (or the next save of the list).
    void HoldRecentFileSaves(bool hold) { recentSavesHeld = hold; }
    bool HasHeldRecentFileSave() const { return recentSavePending; }
    // Writes the list when a save of it was held; answers as
    // SaveRecentFiles, 1 when none was held.
    int32_t SaveHeldRecentFiles() { return recentSavePending ? SaveRecentFiles() : 1; }
    // Most recent first; VPathString entries owned by the model.
    const VOwnedCollect<VPathString>& GetRecentFiles() const { return recentFiles; }

    // The settings file's name, the environment variable that may name its
    // folder, and the main section.
    static constexpr const char* kSettingsFile = "ZTS.INI";
    static constexpr const char* kSettingsVariable = "QUARVIN";
    static constexpr const char* kMainSection = "Zantiro Process Quarvin";
    // The template file of new processes when the settings name none.
    static constexpr const char* kDefaultTemplateFile = "default.ztt";

    // Default folder of map files and author of new processes.
    VString MapPath;
    VString MapAuthor;

private:
    void Construct();
    // The template path as the settings give it, made full: a bare name or a
    // path without a full directory is taken from the program's folder.
    static void ResolveTemplateFile(VString& path);

    int32_t SetFontRecord(int kind, const VFont* font);
    int32_t GetFontRecord(int kind, VFont* font) const;

    void DeleteMolecules();

    // Gives a process read from a file the base name of the next new-map
    // name when it has none that begins with a letter.
    void NameReadProcess(WfBusProcess* process);
    // An information box owned by the main window, captioned "Warning".
    void ShowWarning(const VString& text);

    // The map read ahead into a process made before the document that
    // will own it: the process the open takes, with the document and the
    // model's services of now; null when there is none to take.
    WfBusProcess* TakeMapReadAhead(ProcessDocument* document, const char* path,
                                   DosMapFileDI::RecordRead& read);

    AppOptions& m_options;
    ModelServices m_services;
    VOwnedCollect<VPathString> recentFiles;
    bool recentSavesHeld = false;
    bool recentSavePending = false;
    std::vector<std::unique_ptr<MolInterface>> components;  // in the order found
    bool m_moleculesScanned = false;
    std::vector<std::string> scriptExtensions;                      // file names, without folder
    std::vector<std::unique_ptr<BxModule>> scriptExtensionModules;  // in the same order
    std::unique_ptr<WalkerDll> walker;
    std::unique_ptr<FormsGenDll> formsGenerator;
    VOrdCollect openProcesses;  // of WfBusProcess, not owned
    DosMapFileDI mapFile;
    pf::Window* mainWindow = nullptr;  // not owned
    WfTemplate requestTemplate;
    WfTemplate offerTemplate;
    // The number of the next new-map name; only grows during a run.
    int32_t newDocumentCounter = 1;
    // Last, so that it goes first: its thread reads the model.
    std::unique_ptr<MapReadAhead> m_readAhead;
};
