#pragma once
// The document of one open process map. It holds the one business process
// and hands every file operation to the application model and the map-file
// code: New asks the model for an empty process, Open reads a map, Pellory
// or object file, Save writes the process back. Generate writes the checked
// process as an object file and hands it to the forms generator.
#include <memory>
#include <string>

#include "MODEL/WfBusProcess.h"
#include "platform/Document.h"
#include "platform/FileLock.h"

class CQuarvinApp;
class WfAppModel;

class CQuarvinDoc : public pf::Document, public ProcessDocument {
public:
    // The most maps open at once.
    static constexpr int kMaxOpenMaps = 20;
    static constexpr int kTooManyMaps = 304;
    static constexpr int kCommitEdits = 16;  // update hint before a save

    explicit CQuarvinDoc(CQuarvinApp& app);
    ~CQuarvinDoc() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    bool DoSave(const std::string& path, bool replace = true) override;
    // 0 when the check found errors or the object file could not be
    // written, else 1 (also when the user cancelled the file dialog).
    int Generate();

    // The name Save As proposes for an untitled map: the title cut after 8
    // characters and before the first blank, '#', '%', ';', '/' or '\',
    // with the extension.
    static std::string ProposedName(const std::string& title, const std::string& extension);

    WfBusProcess* GetProcess() const { return m_process.get(); }
    WfAppModel* GetModel() const { return m_model; }
    // A page view with an invalid pending edit sets it during the commit
    // hint; the save is then abandoned.
    void SetSaveRefused(int refused) { m_saveRefused = refused; }
    int GetSaveRefused() const { return m_saveRefused; }

    // The process keeps the modified flag in step.
    void SetModifiedFlag(int32_t modified) override;
    void SetModifiedFlag(bool modified = true) override { pf::Document::SetModifiedFlag(modified); }
    // A map opened read-only (damaged, or open in another window) is saved
    // under another name.
    bool IsReadOnly() const override;
    // The claim on the map's file, held while the map is open here (none for
    // a new map, or one open in another window).
    const pf::FileLock& GetClaim() const { return m_claim; }

    // Group windows do not keep the document open: the document's own
    // frame asks to save while they are still there.
    bool CanCloseFrame(pf::MdiChild* frame) override;

private:
    bool TooManyMapsOpen() const;
    // Before a map is read: a name that is no file gets one message saying
    // what it is; false then.
    bool IsMapFileKind(const std::string& path) const;
    // What a save of the map cut short left beside it: a newer whole work
    // file is offered in the map's place, the rest removed. False when the
    // user chose to open nothing.
    bool TakeLeftovers(const std::string& path);
    // After a save to the map's own file: the claim moves to the new file
    // (the save put another file under the name).
    void ClaimSaved(const std::string& path);
    // True when the path is the map's own file and someone changed or
    // replaced it since it was opened or last saved here.
    bool ChangedSinceOpened(const std::string& path) const;
    void TellInUse(const std::string& path) const;
    // Hint 16 to every view but the first; false when one refused.
    bool CommitPendingEdits(bool honourRefusal);

    int m_saveRefused = 0;
    CQuarvinApp& m_app;
    WfAppModel* m_model;
    std::unique_ptr<WfBusProcess> m_process;
    pf::FileLock m_claim;
};
