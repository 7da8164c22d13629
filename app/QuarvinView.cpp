#include "app/QuarvinView.h"

#include "app/QuarvinApp.h"
#include "dataforms/DataView.h"
#include "dataforms/FormsView.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapView.h"
#include "platform/Document.h"
#include "platform/Resources.h"
#include "protocol/SettingsView.h"
#include "script/views/ScriptView.h"

namespace {
// Labels (string ids) and help ids of the five pages, in tab order.
constexpr int kMapLabel = 1220, kDataLabel = 1221, kScriptsLabel = 1223, kProtocolLabel = 269,
              kFieldsLabel = 1222;
constexpr int kMapHelp = 127, kDataHelp = 133, kScriptsHelp = 172, kProtocolHelp = 316,
              kFieldsHelp = 134;

template <class Page>
CTabView::PageMaker MakerOf() {
    return [] { return std::make_unique<Page>(); };
}
}  // namespace

CQuarvinView::CQuarvinView() = default;
CQuarvinView::~CQuarvinView() = default;

void CQuarvinView::OnInitialUpdate() {
    if (m_app == nullptr && GetDocument() != nullptr) {
        m_app = dynamic_cast<CQuarvinApp*>(GetDocument()->GetApp());
        if (m_app != nullptr) m_app->MapViewOpened();
    }
    int x = 0;
    int y = 0;
    GetPageOffsets(x, y);
    // One undo history per document; the map's own views and the process
    // tell it their part once the map view keeps shapes.
    m_undo = std::make_unique<UndoMgr>(nullptr, nullptr);
    pf::Document* doc = GetDocument();
    auto add = [&](const PageMaker& maker, int label, int help, int indent) {
        const std::string text = pf::LoadString(label);
        return AddTab(maker, doc, text.c_str(), help, true, false, kTabWidth, indent);
    };
    m_mapPage =
        static_cast<MapView*>(add(MakerOf<MapView>(), kMapLabel, kMapHelp, x + kToolBoxRoom));
    m_dataPage = static_cast<DataView*>(add(MakerOf<DataView>(), kDataLabel, kDataHelp, 0));
    m_scriptsPage =
        static_cast<ScriptView*>(add(MakerOf<ScriptView>(), kScriptsLabel, kScriptsHelp, 0));
    m_protocolPage =
        static_cast<SettingsView*>(add(MakerOf<SettingsView>(), kProtocolLabel, kProtocolHelp, 0));
    m_fieldsPage = static_cast<FormsView*>(add(MakerOf<FormsView>(), kFieldsLabel, kFieldsHelp, 0));
    m_definitionPage = 0;
    CTabView::OnInitialUpdate();
}

void CQuarvinView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    (void)sender;
    (void)hint;
    (void)hintObject;
}

void CQuarvinView::OnDestroy() {
    if (m_app != nullptr) m_app->MapViewClosed();
    m_app = nullptr;
    CTabView::OnDestroy();
}
