#pragma once
// The one application object of the editor. It starts the program (the
// settings file, the splash screen, the document template, the application
// model with the services it needs from above, the main frame, the recent
// files, the icon bitmaps, then the map named on the command line or a new
// one), answers the application's commands, and at the end writes the
// recent files back and frees what it made.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramIcons.h"
#include "app/common/FindState.h"
#include "app/common/GdiResourceCache.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapView.h"
#include "platform/Timer.h"
#include "platform/WinApp.h"

class BasicScriptEngine;
class ConsistencyWalk;
class CAboutDlg;
class VBitMap;
class InterfaceExports;
class WfAppModel;

class CQuarvinApp : public pf::WinApp, public MapViewCount, public ToolComponents {
public:
    static constexpr int kMainFrame = 128;
    static constexpr int kDocTemplate = 129;
    // An overlapped window whose title carries the document's name.
    static constexpr uint32_t kFrameStyle = 0xCF8000;
    static constexpr int kRecentFiles = 4;
    static constexpr int kRecentDisplayLength = 30;
    static constexpr const char* kRecentSection = "Zantiro Process Quarvin";
    static constexpr const char* kRecentEntry = "LastFile%d";
    // The pictures of the bitmap table by slot (0 for an empty slot).
    static constexpr std::array<int, 16> kBitmapIds = {0, 218, 217, 396, 212, 214, 215, 216,
                                                       0, 0,   332, 333, 348, 347, 346, 312};
    // Commands of the application.
    static constexpr int kHelpContents = 32830;
    static constexpr int kHelpSearch = 32831;
    static constexpr int kPrintSetup = 57606;
    // The update hint of a printer change: every map lays its pages out
    // again.
    static constexpr int kHintPrinterChanged = 128;

    CQuarvinApp();
    ~CQuarvinApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    // The program's folder, ending with '/'.
    const std::string& GetProgramDirectory() const { return m_programDirectory; }
    WfAppModel* GetModel() const { return m_model.get(); }
    GdiResourceCache* GetResourceCache() { return &m_resourceCache; }
    // The bitmap of the slot (0..15), or null.
    VBitMap* GetBitmap(int slot) const;
    // The menus the document's pages put on the frame (map 185, fields 186,
    // scripts 187, data 188, protocol 315), as the start left them: without
    // the protocol walker the fields and protocol menus have no "&Test..."
    // item. Null for another id.
    const pf::Menu* GetFrameMenu(int id) const;
    // The menus' "&Test..." items (fields 33056, protocol 33055).
    static constexpr int kFieldsTest = 33056;
    static constexpr int kProtocolTest = 33055;
    // The splash screen while the start runs, else null.
    CAboutDlg* GetSplash() const { return m_splash.get(); }

    // Open document map views: the limit of open maps counts them.
    int OpenMapViewCount() const { return m_mapViews; }
    // The document map views count themselves here; group windows do not.
    void MapViewOpened() override { ++m_mapViews; }
    void MapViewClosed() override { --m_mapViews; }
    // The map views' component tools: the model's component libraries, and
    // the options saved when Keep Tools changes.
    int32_t GetComponentCount() override;
    MolInterface* GetComponentAt(int32_t index) override;
    void SaveOptions() override;
    // The tool box's "Other...": "Select Process Component" over the parent
    // with every component of the model; the chosen index, or -1.
    int32_t ChooseComponent(pf::Window* parent) override;
    // The application's copy of the map menu, which the map views give the
    // component commands.
    pf::Menu* GetMapMenu() override;
    void SaveAllSettings() override;
    // The printer every map lays its pages out on and prints through.
    MapPrinter* GetPrinter() { return &m_printer; }
    // The one find state of the program, shared by every page that searches.
    FindState* GetFindState() { return &m_findState; }
    // The printer of a fresh start: the system's default printer (the PDF
    // printer when it has none), landscape, letter paper.
    void SetPrinterDefaults();
    // File > Print Setup: the printer all maps share, its paper and
    // orientation; on OK every map lays its pages out again, and from then
    // on a change of the system's printers no longer changes the choice.
    void OnPrintSetup();
    // 1 once the user has run Print Setup.
    int GetPrinterSetupFlag() const { return m_printerSetup; }
    // The system's printers changed (the program notices it when it
    // becomes active): unless the user chose the printer in Print Setup,
    // the default printer is taken again, landscape, and every map lays
    // its pages out again. True when it was followed.
    bool OnPrintersChanged();
    // Becoming active, the program looks whether the system's printers
    // changed meanwhile.
    void OnActivateApp(bool active) override;

    // The program's file dialog with filters of its own: each name and
    // extension (string ids, parallel lists) gives "name (*.ext)|*.ext|",
    // then "All Files (*.*)"; the first is chosen and its extension is the
    // default. Without lists, the framework's dialog. True on OK with the
    // path chosen.
    bool PromptFileName(std::string& path, int titleId, bool open, const std::vector<int>& names,
                        const std::vector<int>& extensions);
    // File Open: maps, Pellory maps, object files, all files.
    void OnFileOpen() override;

    // The model keeps the recent files (it alone writes their keys); the
    // File menu shows its list.
    void AddToRecentFileList(const std::string& path) override;
    void RemoveFromRecentFileList(int index) override;
    void WriteRecentFileList() override;

    bool OnCmdMsg(int id, pf::CmdUI* ui) override;

private:
    void ShowModelRecentFiles();
    void CloseSplash();
    bool LoadBitmaps();
    void LoadFrameMenus();

    std::string m_programDirectory;
    std::unique_ptr<BasicScriptEngine> m_scripts;
    // The consistency walk the model's check runs (check/).
    std::unique_ptr<ConsistencyWalk> m_walk;
    ProgramIcons m_icons;
    // The drawing objects the map shapes share (icons composed on their
    // colours), for every map of the run.
    GdiResourceCache m_resourceCache;
    MapPrinter m_printer;
    FindState m_findState;
    std::unique_ptr<WfAppModel> m_model;
    // Lets the libraries the program loads reach the model's processes.
    std::unique_ptr<InterfaceExports> m_exports;
    std::array<std::unique_ptr<VBitMap>, 16> m_bitmaps;
    std::unique_ptr<CAboutDlg> m_splash;
    // The recent files the open of the start held back, written once the
    // loop runs, after the window's first paint (or at the exit).
    std::unique_ptr<pf::Timer> m_heldRecentSave;
    int m_printerSetup = 0;
    // The system's printers as last seen.
    std::vector<std::string> m_printerState;
    int m_mapViews = 0;
    std::map<int, pf::Menu> m_frameMenus;
};
