#pragma once
// What the workflow loop's tests need beyond the shared doubles: a view
// that owns the labels a loop adds to it and answers the loop's questions
// (the shared icon cache, the cycle-time switch, the hints it is told),
// sheets that hand back a "Workflow Definition" sheet and answer the
// protocol changes dialog as the test says, the program's built-in icons,
// and a link end that records what the loop asks of it.
#include <memory>
#include <vector>

#include "MODEL/ModelServices.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "ShapeDoubles.h"
#include "app/common/GdiResourceCache.h"
#include "fsm/WfFSM.h"
#include "shapes/MapLoop.h"

namespace looptest {

using shapetest::FakeLink;
using shapetest::FakeSheets;
using shapetest::FakeView;

// The built-in icons 1..7: squares of the icon's index in size steps, red
// on the light grey that takes the icon's background colour.
class FakeIcons : public BuiltInIcons {
public:
    explicit FakeIcons(int32_t size = 32) {
        for (int32_t i = 0; i < 7; ++i) {
            auto icon = std::make_unique<VBitMap>(size, size, false);
            pf::Bitmap* b = icon->GetBitmap();
            for (int32_t y = 0; y < size; ++y)
                for (int32_t x = 0; x < size; ++x)
                    b->SetPixel(
                        x, y, x > 6 && x < size - 6 && y > 6 && y < size - 6 ? 0x0000FF : 0xC0C0C0);
            icons.push_back(std::move(icon));
        }
    }
    VBitMap* GetBuiltInIcon(int32_t index) override {
        ++asked;
        return index >= 1 && index <= 7 ? icons[static_cast<size_t>(index - 1)].get() : nullptr;
    }
    std::vector<std::unique_ptr<VBitMap>> icons;
    int asked = 0;
};

// A "Workflow Definition" sheet: confirmed or not, with the General page's
// protocol and machine, counting what the loop asks.
class FakeWorkflowSheet : public WorkflowSheet {
public:
    struct Script {
        bool confirm = false;
        int32_t type = 1;
        uint8_t protocol = WfFSM::kCurrentProtocol;
        WfFSM* machine = nullptr;  // the test's, or null
        // What "applying the pages" does to the workflow: a new name.
        const char* newName = nullptr;
        WfWorkflow* workflow = nullptr;
        int applied = 0;
    };
    explicit FakeWorkflowSheet(Script* script) : m_script(script) {}
    bool Run() override { return m_script->confirm; }
    int32_t GetProtocolType() override { return m_script->type; }
    uint8_t GetProtocol() override { return m_script->protocol; }
    WfFSM* GetStateMachine() override { return m_script->machine; }
    void ApplyChanges() override {
        ++m_script->applied;
        if (m_script->newName != nullptr && m_script->workflow != nullptr)
            m_script->workflow->SetName(m_script->newName);
    }

private:
    Script* m_script;  // the test's
};

class LoopSheets : public FakeSheets {
public:
    std::unique_ptr<WorkflowSheet> MakeWorkflowSheet(ShapeView*, WfWorkflow*, MapLoop*,
                                                     int32_t startPage,
                                                     bool withFlowPage) override {
        ++sheetsMade;
        lastStartPage = startPage;
        lastWithFlow = withFlowPage;
        return std::make_unique<FakeWorkflowSheet>(&script);
    }
    bool RunProtocolChanges(ShapeView*, MapLoop*, int32_t type, uint8_t, int32_t translated,
                            int32_t removed) override {
        ++changeDialogs;
        lastType = type;
        lastTranslated = translated;
        lastRemoved = removed;
        return changesConfirmed;
    }
    FakeWorkflowSheet::Script script;
    bool changesConfirmed = false;
    int sheetsMade = 0, changeDialogs = 0;
    int32_t lastStartPage = -1, lastType = 0, lastTranslated = 0, lastRemoved = 0;
    bool lastWithFlow = false;
};

class LoopView : public FakeView {
public:
    explicit LoopView(int32_t width = 600, int32_t height = 400) : FakeView(width, height) {}
    ~LoopView() override { DropLabels(); }

    // The labels a loop made are the view's: deleted with it.
    void AddShape(MapShape* shape) override {
        FakeView::AddShape(shape);
        if (auto* label = dynamic_cast<MapLoopLabel*>(shape)) {
            for (auto& held : labels)
                if (held.get() == label) return;
            labels.emplace_back(label);
        }
    }
    void DropLabels() {
        for (auto& label : labels) {
            RemoveMapShape(label.get(), true);
            label.reset();
        }
        labels.clear();
    }
    ShapeSheets* GetSheets() override { return &loopSheets; }
    GdiResourceCache* GetResourceCache() override { return withCache ? &cache : nullptr; }
    void UpdateAllViews(int32_t hint) override { hints.push_back(hint); }
    int32_t GetCycleTimeDisplay() override { return cycleSwitch; }

    std::vector<std::unique_ptr<MapLoopLabel>> labels;
    LoopSheets loopSheets;
    GdiResourceCache cache;
    bool withCache = true;
    std::vector<int32_t> hints;
    int32_t cycleSwitch = 1;
};

// A link end that records the loop's requests.
class RecordingLink : public FakeLink {
public:
    RecordingLink(ShapeView* view, WfComponent* model) : FakeLink(view, model) {}
    void UpdateLabels(MapPort*, int32_t text, int32_t position, int32_t fit,
                      int32_t invalidate) override {
        updates.push_back({text, position, fit, invalidate});
    }
    void ReattachEnd(MapPort*, bool originEnd) override { reattached.push_back(originEnd); }
    void Reroute() override { ++reroutes; }
    struct Masks {
        int32_t text, position, fit, invalidate;
    };
    std::vector<Masks> updates;
    std::vector<bool> reattached;
    int reroutes = 0;
};

}  // namespace looptest
