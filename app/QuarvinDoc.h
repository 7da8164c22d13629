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
    // Group windows do not keep the document open: the document's own
    // frame asks to save while they are still there.
    bool CanCloseFrame(pf::MdiChild* frame) override;

private:
    bool TooManyMapsOpen() const;
    // Hint 16 to every view but the first; false when one refused.
    bool CommitPendingEdits(bool honourRefusal);

    int m_saveRefused = 0;
    CQuarvinApp& m_app;
    WfAppModel* m_model;
    std::unique_ptr<WfBusProcess> m_process;
};
