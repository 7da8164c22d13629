// The processes half of the application model: new and opened processes
// with the checks that follow a read, the names of new maps, the list of
// the processes of the open documents, and the two built-in base templates.

#include <memory>
#include <string>

#include "MODEL/CycleTime.h"
#include "MODEL/MapReadAhead.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/VReport.h"
#include "fsm/WfFSM.h"
#include "platform/Prompt.h"

namespace {

constexpr int32_t kStrInvalidFileNamed = 29114;  // "Invalid File: %s"
constexpr int32_t kStrErrorCaption = 7002;
constexpr int32_t kStrMapFilter = 1039;
constexpr int32_t kStrOpenTitle = 7030;
constexpr int32_t kStrWarning = 8020;
constexpr int32_t kStrInterimVersion = 22520;
constexpr int32_t kStrProtocolOne = 22521;
constexpr int32_t kStrProtocolMany = 22522;
constexpr int32_t kStrPhaseOne = 22523;
constexpr int32_t kStrPhaseMany = 22524;

constexpr const char* kNewMapPrefix = "Process";
constexpr const char* kMapExtension = "ztm";

// Format versions whose maps the protocol check looks at: those written
// between the converted older format and the current one.
constexpr int32_t kFirstInterimVersion = 0x300;
constexpr int32_t kCurrentVersion = 0x310;

// The workflow of a component-list entry, or null for any other kind.
WfWorkflow* AsWorkflow(VObject* entry) {
    auto* component = dynamic_cast<WfComponent*>(entry);
    if (component == nullptr || component->GetType() != WfComponent::kWorkflow) return nullptr;
    return dynamic_cast<WfWorkflow*>(component);
}

bool BeginsWithLetter(const VString& text) {
    if (text.IsEmpty()) return false;
    const char c = text.Str()[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A file name up to its first dot.
std::string BaseNameOf(const VString& name) {
    const std::string& text = name.Str();
    return text.substr(0, text.find('.'));
}

}  // namespace

// ---------------------------------------------------------- base templates

void WfAppModel::InitBaseTemplates() {
    requestTemplate.SetName(VString("REQUEST"));
    requestTemplate.SetNumber(0);
    requestTemplate.SetType(WfTemplate::kRequest);
    offerTemplate.SetName(VString("OFFER"));
    offerTemplate.SetType(WfTemplate::kOffer);
    offerTemplate.SetNumber(1);
}

// ---------------------------------------------------------- new-map names

void WfAppModel::NameNewDocument(VPathString& name) {
    name.Format("%s%d.%s", kNewMapPrefix, newDocumentCounter, kMapExtension);
    ++newDocumentCounter;
}

void WfAppModel::NameReadProcess(WfBusProcess* process) {
    if (BeginsWithLetter(process->GetBaseName())) return;
    VPathString name;
    NameNewDocument(name);
    process->SetBaseName(BaseNameOf(name).c_str());
}

// ------------------------------------------------------------ processes

WfBusProcess* WfAppModel::NewProcess(ProcessDocument* document) {
    VPathString name;
    NameNewDocument(name);
    auto* process = new WfBusProcess(document, BaseNameOf(name).c_str(), this);
    process->GetPath().Assign(name);
    process->SetNotYetSaved(1);
    process->SetMapAuthor(MapAuthor.GetText());
    openProcesses.Add(process);
    return process;
}

WfBusProcess* WfAppModel::OpenProcess(ProcessDocument* document, const char* path,
                                      int32_t updateRecent) {
    // Without a path the user picks one first: cancelling that is no
    // invalid file, so it ends here without a word.
    std::unique_ptr<VPathString> asked;
    if (path == nullptr) {
        asked = mapFile.AskOpenPath(mainWindow, LoadedString(kStrMapFilter).GetText(),
                                    LoadedString(kStrOpenTitle).GetText());
        if (asked == nullptr) return nullptr;
        path = asked->GetText();
    }
    DosMapFileDI::RecordRead early;
    WfBusProcess* process = TakeMapReadAhead(document, path, early);
    const bool readAhead = process != nullptr;
    if (!readAhead) process = new WfBusProcess(document, this);
    const int32_t answer =
        mapFile.Open(this, mainWindow, process, path, updateRecent, readAhead ? &early : nullptr);
    if (answer != DosMapFileDI::kRead) {
        delete process;
        // Any other answer was already explained to the user, or the user
        // declined.
        if (answer == DosMapFileDI::kFailed) {
            VString text;
            text.Format(LoadedString(kStrInvalidFileNamed).GetText(), path);
            VReport::ReportTextWithCaption(LoadedString(kStrErrorCaption).GetText(), mainWindow,
                                           text.GetText());
        }
        return nullptr;
    }
    // A map keeps no base name of its own, so a read map takes a number of
    // the run as a new one does. The reader's own naming step may already
    // have given it one; then it stays.
    NameReadProcess(process);

    int32_t count = 0;
    VString name;
    if (CheckProtocols(process, count, name) == 0) {
        VString text;
        if (count == 1) {
            text.Format(LoadedString(kStrProtocolOne).GetText(), name.GetText());
        } else {
            text.Format(LoadedString(kStrProtocolMany).GetText(), static_cast<int>(count));
        }
        ShowWarning(text);
        delete process;
        return nullptr;
    }

    openProcesses.Add(process);
    count = 0;
    name.Clear();
    if (CheckPhases(process, count, name) == 0) {
        VString text;
        if (count == 1) {
            text.Format(LoadedString(kStrPhaseOne).GetText(), name.GetText());
        } else {
            text = LoadedString(kStrPhaseMany);
        }
        ShowWarning(text);
    }
    return process;
}

void WfAppModel::ReadMapAhead(const std::string& path) {
    m_readAhead.reset();
    if (path.empty()) return;
    // Read from the disk since the start, when it was begun there.
    m_readAhead = MapReadAhead::Adopt(*this, path);
    if (!m_readAhead) m_readAhead = std::make_unique<MapReadAhead>(*this, path);
}

void WfAppModel::DropMapReadAhead() {
    m_readAhead.reset();
    MapReadAhead::DropBegun();
}

void WfAppModel::WaitForMapReadAhead() {
    if (m_readAhead) m_readAhead->Wait();
}

WfBusProcess* WfAppModel::TakeMapReadAhead(ProcessDocument* document, const char* path,
                                           DosMapFileDI::RecordRead& read) {
    if (!m_readAhead) return nullptr;
    std::unique_ptr<WfBusProcess> process = m_readAhead->Take(path, read);
    // Taken or not, the reading is over; one not taken goes with it.
    m_readAhead.reset();
    if (!process) return nullptr;
    // Made before the services were handed in and before its document: it
    // takes both now, and the document takes the process's modified flag,
    // which the read set without it.
    process->SetServices(m_services);
    process->SetDocument(document);
    process->SetModified(process->IsModified(), 0);
    return process.release();
}

void WfAppModel::RemoveProcess(WfBusProcess* process) {
    if (process != nullptr) openProcesses.Remove(process);
}

WfBusProcess* WfAppModel::GetOpenProcessAt(int32_t index) const {
    if (index < 0 || index >= openProcesses.GetCount()) return nullptr;
    return static_cast<WfBusProcess*>(openProcesses.At(index));
}

void WfAppModel::ShowWarning(const VString& text) {
    const VString caption = LoadedString(kStrWarning);
    VReport(pf::kMbOk | pf::kMbIconInformation, caption.GetText(), mainWindow, text.GetText());
}

// ----------------------------------------------------------- the checks

int32_t WfAppModel::CheckProtocols(WfBusProcess* process, int32_t& count, VString& name) {
    count = 0;
    if (process == nullptr) return 1;
    const int32_t version = process->GetFileFormatVersion();
    if (version < kFirstInterimVersion || version >= kCurrentVersion) return 1;

    ShowWarning(LoadedString(kStrInterimVersion));
    VOrdCollect& components = process->GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        WfWorkflow* workflow = AsWorkflow(components.At(i));
        if (workflow == nullptr) continue;
        WfFSM* machine = workflow->GetWorkflowMachine();
        if (machine == nullptr) continue;
        // Against its own machine, forced: what the map holds that the
        // workflow's protocol no longer reads the same way.
        if (ComputeProtocolChanges(*workflow, *machine, 1, 1, 1, 0, 0, 0) != 1) continue;
        int32_t translated = 0;
        int32_t removed = 0;
        if (CountProtocolChanges(*workflow, translated, removed) > 0) {
            if (++count == 1) name = workflow->GetName();
        }
        // Not applied: only empties the list again.
        ApplyProtocolChanges(*workflow, *machine, 0, 0);
    }
    return count == 0 ? 1 : 0;
}

int32_t WfAppModel::CheckPhases(WfBusProcess* process, int32_t& count, VString& name) {
    count = 0;
    if (process == nullptr || process->GetInputCompletion() != 1) return 1;
    VOrdCollect& components = process->GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        WfWorkflow* workflow = AsWorkflow(components.At(i));
        if (workflow == nullptr) continue;
        const WfCycleTime& times = workflow->GetSpecifiedTimes();
        const CycleTime* negotiation = times.GetPhase(2);
        const CycleTime* performance = times.GetPhase(3);
        if (negotiation == nullptr || performance == nullptr) continue;
        if (negotiation->GetSpecified() == 0 || performance->GetSpecified() == 0) continue;
        if (!negotiation->IsGreaterThan(*performance)) continue;
        if (++count == 1) name = workflow->GetName();
    }
    return count == 0 ? 1 : 0;
}
