#pragma once
// The sheets of the annotated texts, the labels and the groups, which their
// shapes ask for through the view's ShapeSheets: "Annotated Text" (string
// 162), "Label Properties" (181) and "Group Properties" (264). `TextSheets`
// answers those three and asks every other sheet of the sheets handed to
// it.
#include <cstdint>
#include <memory>
#include <vector>

#include "shapes/ShapeHost.h"

class MapFont;
class WorkflowPageServices;
namespace pf {
class Window;
}

class TextSheets : public ChainedSheets {
public:
    static constexpr int32_t kTextCaption = 162;   // "Annotated Text"
    static constexpr int32_t kLabelCaption = 181;  // "Label Properties"
    static constexpr int32_t kGroupCaption = 264;  // "Group Properties"

    // others: the application's other sheets (not owned; may be null, and
    // then they are not offered). services: the font dialog of the Styles
    // pages (may be null: Font... is then disabled). parent: the sheets'
    // parent window.
    TextSheets(ShapeSheets* others, WorkflowPageServices* services, pf::Window* parent = nullptr);
    ~TextSheets() override;

    void RunTextSheet(ShapeView* view, WfFreeText* model, MapFreeText* shape, int32_t startPage,
                      TextSheetAnswer& answer) override;
    bool RunLabelSheet(ShapeView* view, WfLabel* model, MapLabel* shape,
                       TextStyles& styles) override;
    bool RunGroupSheet(ShapeView* view, MapGroup* group, bool withGeneral,
                       const std::vector<MapGroup*>& styled, int32_t startPage) override;

private:
    WorkflowPageServices* m_services;
    pf::Window* m_parent;
    // The font of the last Styles page, which the answer points at until
    // the next sheet.
    std::unique_ptr<MapFont> m_lastFont;
};
