#include "app/QuarvinApp.h"

#include "MODEL/DllModule.h"
#include "MODEL/ExportedInterfaces.h"
#include "MODEL/MapReadAhead.h"
#include "MODEL/WfAppModel.h"
#include "app/AboutDlg.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "check/ConsistencyWalk.h"
#include "extlib/rdx/RdxGrid.h"
#include "foundation/IniFile.h"
#include "foundation/VBitMap.h"
#include "pages/SelectComponentDlg.h"
#include "platform/Application.h"
#include "platform/Cursor.h"
#include "platform/FilePreload.h"
#include "platform/FileSystem.h"
#include "platform/HeapReserve.h"
#include "platform/PrintSetupDialog.h"
#include "platform/Printer.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "script/BasicInterface.h"

namespace {
constexpr int kOpenTitle = 61440;     // "Open"
constexpr int kAllFilesName = 61442;  // "All Files (*.*)"
constexpr int kMapsName = 1202, kMapsExt = 1203;
constexpr int kPelloryName = 1200, kPelloryExt = 1201;
constexpr int kObjectName = 1204, kObjectExt = 1205;
constexpr int kNoHelp = 30402;
}  // namespace

CQuarvinApp::CQuarvinApp() : m_icons(*this) {}

CQuarvinApp::~CQuarvinApp() {
    // Documents hold the model's processes: they go first.
    CloseAllDocuments();
    OnIdle();
}

VBitMap* CQuarvinApp::GetBitmap(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(m_bitmaps.size()) || !m_bitmaps[slot]) return nullptr;
    return m_bitmaps[slot]->HasBitmap() ? m_bitmaps[slot].get() : nullptr;
}

bool CQuarvinApp::InitInstance() {
    // The framework's own settings go to the model's settings file, so the
    // recent files and the model's options share one file.
    const IniFile settings(WfAppModel::kSettingsFile, WfAppModel::kSettingsVariable);
    SetProfileName(pf::ResolveProfilePath(settings.GetPath().Str()));

    // The model reads its options, scans the program folder for component
    // libraries and loads the forms generator. It is made first, so that
    // a large map named on the command line, read from the disk since the
    // start (main), is loaded into its process while the splash and the
    // main window are made; the open takes it from there.
    m_model = std::make_unique<WfAppModel>();
    // The model's libraries are loaded: the printing system's is mapped
    // meanwhile, for the default printer's look-up below.
    pf::MapPrintingLibraryAside();
    m_exports = std::make_unique<InterfaceExports>(m_model.get());
    pf::FileIdentity named;
    if (!GetCommandLine().empty() && pf::IdentityOfPath(GetCommandLine(), named) &&
        named.size >= MapReadAhead::kLeastSize)
        m_model->ReadMapAhead(GetCommandLine());

    m_splash = std::make_unique<CAboutDlg>(true);
    if (m_splash->CreateSplash()) {
        m_splash->SetWindowPos(
            0, 0, 0, 0,
            pf::swp::kNoMove | pf::swp::kNoSize | pf::swp::kNoZOrder | pf::swp::kShowWindow);
        m_splash->UpdateWindow();
        // The start does not reach the event loop until the map is open:
        // the splash is put on the screen now, or it would never be seen.
        m_splash->ShowOnScreenNow();
    }

    // The list and spin box controls the views' and pages' templates name.
    rdx::InitializeRDX();

    AddDocTemplate(std::make_unique<pf::DocTemplate>(
        kDocTemplate, [this] { return std::make_unique<CQuarvinDoc>(*this); },
        [] { return std::make_unique<CChildFrame>(); },
        [] { return std::make_unique<CQuarvinView>(); }));

    // Every map prints with the page setup's margins until a map has its
    // own.
    const AppOptions& options = m_model->Options();
    m_printer.SetDefaultMargins(options.LeftMargin, options.RightMargin, options.TopMargin,
                                options.BottomMargin);

    auto frame = std::make_unique<CMainFrame>();
    if (!frame->Create(kMainFrame, kFrameStyle, this, m_model.get())) {
        CloseSplash();
        return false;
    }
    SetMainWnd(std::move(frame));

    // The services the model needs from above, before the first process.
    m_scripts = std::make_unique<BasicScriptEngine>(GetMainWnd());
    ModelServices services;
    services.scripts = m_scripts.get();
    services.icons = &m_icons;
    m_walk = std::make_unique<ConsistencyWalk>(GetMainWnd());
    services.walk = m_walk.get();
    m_model->SetServices(services);
    m_model->SetMainWindow(GetMainWnd());
    m_model->GetMapFile().RememberPath(m_model->MapPath.GetText());

    LoadRecentFileList(kRecentSection, kRecentEntry, kRecentFiles, kRecentDisplayLength);
    ShowModelRecentFiles();
    m_programDirectory = pf::ProgramFolder();
    m_printerSetup = 0;
    LoadFrameMenus();
    SetPrinterDefaults();
    if (!LoadBitmaps()) {
        CloseSplash();
        return false;
    }

    GetMainWnd()->SetMenu(GetMainWnd()->GetDefaultMenu());
    if (auto* main = dynamic_cast<CMainFrame*>(GetMainWnd()); main != nullptr) {
        main->ShowGeneralBars();
    }
    if (!GetCommandLine().empty()) {
        // The open puts the map at the top of the recent files; their write
        // to the settings file waits for the disk, so it comes after the
        // window's first paint.
        m_model->HoldRecentFileSaves(true);
        OpenDocumentFile(GetCommandLine());
        m_model->HoldRecentFileSaves(false);
        // What was read ahead for that open and not taken is not kept.
        m_model->DropMapReadAhead();
        pf::DropPreloadedFile();
    } else {
        pf::WaitCursor wait;
        OnFileNew();
    }
    GetMainWnd()->DragAcceptFiles(true);
    GetMainWnd()->ShowWindow(pf::sw::kShowMaximized);
    // On the screen before the splash goes and the heap's room is let go.
    GetMainWnd()->ShowOnScreenNow();
    // The room on the heap set aside for the map named is no longer held.
    if (!GetCommandLine().empty()) pf::EndHeapReserve();
    CloseSplash();
    if (m_model->HasHeldRecentFileSave()) {
        m_heldRecentSave = std::make_unique<pf::Timer>([this] {
            if (m_model) m_model->SaveHeldRecentFiles();
        });
        // Without a loop to run it, the exit writes the list.
        m_heldRecentSave->Start(0, true);
    }
    return true;
}

bool CQuarvinApp::LoadBitmaps() {
    // Our own pictures: a missing one is a fault of the build, not of the
    // user's files, and ends the start instead of drawing nothing later.
    for (size_t slot = 0; slot < kBitmapIds.size(); ++slot) {
        m_bitmaps[slot].reset();
        if (kBitmapIds[slot] == 0) continue;
        m_bitmaps[slot] = std::make_unique<VBitMap>(pf::ResId(kBitmapIds[slot]));
        if (!m_bitmaps[slot]->HasBitmap()) return false;
    }
    return true;
}

void CQuarvinApp::LoadFrameMenus() {
    m_frameMenus.clear();
    for (int id : {CChildFrame::kMapMenu, CChildFrame::kDataMenu, CChildFrame::kFieldsMenu,
                   CChildFrame::kScriptsMenu, CChildFrame::kProtocolMenu}) {
        if (const pf::Menu* menu = pf::FindMenu(pf::ResId(id))) m_frameMenus[id] = *menu;
    }
    // Without the protocol walker there is nothing to test: the items go
    // (the other menus stay as they are).
    WalkerDll* walker = m_model ? m_model->GetWalker() : nullptr;
    if (walker != nullptr && walker->IsLoaded()) return;
    const auto remove = [](std::vector<pf::MenuItem>& items, int command, auto& self) -> bool {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->IsPopup()) {
                if (self(it->items, command, self)) return true;
            } else if (!it->separator && it->id == command) {
                items.erase(it);
                return true;
            }
        }
        return false;
    };
    if (auto it = m_frameMenus.find(CChildFrame::kFieldsMenu); it != m_frameMenus.end()) {
        remove(it->second.items, kFieldsTest, remove);
    }
    if (auto it = m_frameMenus.find(CChildFrame::kProtocolMenu); it != m_frameMenus.end()) {
        remove(it->second.items, kProtocolTest, remove);
    }
}

const pf::Menu* CQuarvinApp::GetFrameMenu(int id) const {
    auto it = m_frameMenus.find(id);
    return it != m_frameMenus.end() ? &it->second : nullptr;
}

void CQuarvinApp::CloseSplash() {
    if (!m_splash) return;
    if (GetMainWnd() != nullptr && GetMainWnd()->IsWindow()) {
        GetMainWnd()->SetActiveWindow();
        GetMainWnd()->BringWindowToTop();
    }
    m_splash->DestroyWindow();
    m_splash.reset();
}

void CQuarvinApp::ShowModelRecentFiles() {
    if (!m_model || GetRecentFileList() == nullptr) return;
    std::vector<std::string> paths;
    const VOwnedCollect<VPathString>& files = m_model->GetRecentFiles();
    for (int32_t i = 0; i < files.GetCount(); ++i) paths.emplace_back(files.At(i)->GetText());
    GetRecentFileList()->Assign(paths);
}

void CQuarvinApp::AddToRecentFileList(const std::string& path) {
    if (!m_model) return;
    m_model->AddRecentFile(path.c_str());
    ShowModelRecentFiles();
}

void CQuarvinApp::RemoveFromRecentFileList(int index) {
    if (!m_model || GetRecentFileList() == nullptr || index < 0 ||
        index >= GetRecentFileList()->GetCount()) {
        return;
    }
    m_model->RemoveRecentFile((*GetRecentFileList())[index].c_str());
    ShowModelRecentFiles();
}

void CQuarvinApp::WriteRecentFileList() {
    if (m_model) m_model->SaveRecentFiles();
}

int CQuarvinApp::ExitInstance() {
    m_heldRecentSave.reset();
    WriteRecentFileList();
    CloseAllDocuments();
    OnIdle();
    for (auto& b : m_bitmaps) b.reset();
    if (m_model) m_model->SetMainWindow(nullptr);
    m_exports.reset();
    m_model.reset();
    m_scripts.reset();
    return 0;
}

bool CQuarvinApp::PromptFileName(std::string& path, int titleId, bool open,
                                 const std::vector<int>& names,
                                 const std::vector<int>& extensions) {
    if (names.empty() || extensions.empty()) {
        return DoPromptFileName(path, titleId, open, nullptr);
    }
    pf::FileDialogRequest request;
    request.owner = GetMainWnd();
    request.save = !open;
    request.title = pf::LoadString(titleId);
    request.initialName = path;
    // A name without a folder starts where the last map was.
    if (path.find('/') == std::string::npos && m_model)
        request.initialFolder = m_model->GetMapFile().StartFolder();
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    request.fileMustExist = open;
    request.pathMustExist = true;
    for (size_t i = 0; i < names.size() && i < extensions.size(); ++i) {
        const std::string ext = pf::LoadString(extensions[i]);
        request.filter += pf::LoadString(names[i]) + " (*." + ext + ")|*." + ext + "|";
    }
    request.filter += pf::LoadString(kAllFilesName) + "|*.*|";
    request.filterIndex = 1;
    request.defaultExtension = pf::LoadString(extensions[0]);
    const pf::FileDialogResult result = pf::ShowFileDialog(request);
    if (!result.ok) return false;
    path = result.path;
    return true;
}

void CQuarvinApp::OnFileOpen() {
    std::string path;
    if (!PromptFileName(path, kOpenTitle, true, {kMapsName, kPelloryName, kObjectName},
                        {kMapsExt, kPelloryExt, kObjectExt})) {
        return;
    }
    OpenDocumentFile(path);
}

bool CQuarvinApp::OnCmdMsg(int id, pf::CmdUI* ui) {
    switch (id) {
        case pf::cmd::kAppAbout:
            if (ui == nullptr) {
                CAboutDlg about;
                about.DoModal();
            }
            return true;
        case kPrintSetup:
            if (ui == nullptr) OnPrintSetup();
            return true;
        case kHelpContents:
        case kHelpSearch:
            // No help files are part of the program.
            if (ui == nullptr) {
                pf::MessageBox(GetMainWnd(), pf::LoadString(kNoHelp), "",
                               pf::kMbOk | pf::kMbIconInformation);
            }
            return true;
        default:
            return pf::WinApp::OnCmdMsg(id, ui);
    }
}

void CQuarvinApp::SetPrinterDefaults() {
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->device = pf::DefaultPrinterName();
    settings->landscape = true;
    settings->paperSize = pf::paper::kLetter;
    m_printer.SetPrinterSettings(std::move(settings));
    m_printer.ReadPrinterCaps(0);
    m_printerState = pf::SystemPrinterState();
}

namespace {

// Every map of every open document lays its pages out again.
void UpdateAllDocuments(pf::WinApp& app, int hint) {
    for (pf::Document* document : app.GetDocuments()) document->UpdateAllViews(nullptr, hint);
}

}  // namespace

void CQuarvinApp::OnPrintSetup() {
    pf::PrinterSettings edited;
    if (const pf::PrinterSettings* current = m_printer.GetPrinterSettings()) edited = *current;
    // A file is chosen for each print, not here.
    edited.outputFile.clear();
    edited.outputAsked = false;
    pf::PrintSetupDialog dialog(edited, GetMainWnd());
    if (dialog.DoModal() != pf::dlgid::kOk) return;
    m_printer.SetPrinterSettings(std::make_unique<pf::PrinterSettings>(edited));
    m_printer.ReadPrinterCaps(0);
    UpdateAllDocuments(*this, kHintPrinterChanged);
    m_printerSetup = 1;
}

bool CQuarvinApp::OnPrintersChanged() {
    m_printerState = pf::SystemPrinterState();
    // The user's own choice stays.
    if (m_printerSetup != 0) return false;
    const pf::PrinterSettings* current = m_printer.GetPrinterSettings();
    auto settings = current != nullptr ? std::make_unique<pf::PrinterSettings>(*current)
                                       : std::make_unique<pf::PrinterSettings>();
    settings->device = pf::DefaultPrinterName();
    settings->outputFile.clear();
    settings->outputAsked = false;
    settings->landscape = true;
    m_printer.SetPrinterSettings(std::move(settings));
    m_printer.ReadPrinterCaps(0);
    UpdateAllDocuments(*this, kHintPrinterChanged);
    return true;
}

void CQuarvinApp::OnActivateApp(bool active) {
    if (active && pf::SystemPrinterState() != m_printerState) OnPrintersChanged();
}

int32_t CQuarvinApp::GetComponentCount() {
    return m_model ? m_model->GetMoleculeCount() : 0;
}

MolInterface* CQuarvinApp::GetComponentAt(int32_t index) {
    return m_model ? m_model->GetMoleculeAt(index) : nullptr;
}

void CQuarvinApp::SaveOptions() {
    if (m_model) m_model->SaveOptions();
}

// The tool box's "Other..." command.
void CQuarvinApp::SaveAllSettings() {
    if (m_model) m_model->SaveAllSettings();
}

pf::Menu* CQuarvinApp::GetMapMenu() {
    auto it = m_frameMenus.find(CChildFrame::kMapMenu);
    return it != m_frameMenus.end() ? &it->second : nullptr;
}

int32_t CQuarvinApp::ChooseComponent(pf::Window* parent) {
    std::vector<MolInterface*> components;
    for (int32_t i = 0; i < GetComponentCount(); ++i) components.push_back(GetComponentAt(i));
    int32_t chosen = -1;
    SelectComponentDlg dialog(parent, components, chosen);
    if (dialog.DoModal() != pf::dlgid::kOk) return -1;
    return chosen;
}
