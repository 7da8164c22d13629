#pragma once
// For the tests of the conditional's Description page, the notes dialog,
// the annotated text and label pages and the group pages: a font dialog
// that answers as told, views whose sheets are the pages' own, and the
// groups of a process with the program's icons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../shapes/GroupDoubles.h"
#include "../shapes/ShapeDoubles.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfLabel.h"
#include "pages/TextSheets.h"
#include "pages/WorkflowPageServices.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "shapes/MapFont.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapLabel.h"

namespace textpagestest {

// Only the font dialog: it counts the requests and, when told, gives the
// font a face, a size and bold; else it is cancelled.
class FontDialog : public WorkflowPageServices {
public:
    bool RunProtocolWizard(pf::Window*, WfWorkflow*, WfFSM*, WfTemplate*, int32_t) override {
        return false;
    }
    bool RunParticipantSheet(pf::Window*, WfBusProcess*, Participant*, int32_t, const std::string&,
                             const std::string&) override {
        return false;
    }
    bool EditNotes(pf::Window*, int32_t, VString&) override { return false; }
    bool ChooseFont(pf::Window*, MapFont& font, int32_t minSize, int32_t maxSize) override {
        ++asked;
        lastMin = minSize;
        lastMax = maxSize;
        if (!choose) return false;
        font.SetFace(face.c_str());
        font.SetSize(size);
        font.SetBold(bold);
        return true;
    }
    bool Offers(Service service) const override { return service == kFont; }

    bool choose = false;
    std::string face = "Courier New";
    int32_t size = 14;
    bool bold = true;
    int asked = 0;
    int32_t lastMin = 0, lastMax = 0;
};

// A view whose texts and labels ask the pages' sheets.
class TextView : public shapetest::FakeView {
public:
    TextView() : FakeView(400, 300) {}
    ShapeSheets* GetSheets() override { return &textSheets; }
    FontDialog fonts;
    TextSheets textSheets{nullptr, &fonts};
};

// A view of groups whose groups ask the pages' sheets.
class GroupSheetView : public grouptest::GroupView {
public:
    explicit GroupSheetView(WfBusProcess* process) : GroupView(process, nullptr, nullptr) {}
    ShapeSheets* GetSheets() override { return &textSheets; }
    FontDialog fonts;
    TextSheets textSheets{nullptr, &fonts};
};

// A label of no owner: it is seen while its text is shown.
class LooseLabel : public MapLabel {
public:
    LooseLabel(ShapeView* view, WfComponent* model) : MapLabel(view, model) {}
    MapShape* GetOwner() override { return nullptr; }
};

// Runs `act` inside the next sheet or dialog; the act ends it.
inline void OnSheet(std::function<void(pf::PropertySheet&)> act) {
    pf::test::OnNextModal(
        [act](pf::Dialog& dialog) { act(dynamic_cast<pf::PropertySheet&>(dialog)); });
}

template <typename Page>
Page& PageOf(pf::PropertySheet& sheet) {
    Page* page = dynamic_cast<Page*>(sheet.GetActivePage());
    EXPECT_NE(page, nullptr);
    return *page;
}

inline pf::Window& Control(pf::Window& page, int id) {
    pf::Window* control = pf::test::FindControl(page, id);
    EXPECT_NE(control, nullptr) << id;
    return *control;
}

inline void Shot(pf::Window& window, const char* file) {
    EXPECT_TRUE(pf::test::SaveImage(window, file)) << file;
}

}  // namespace textpagestest
