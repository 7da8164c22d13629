#pragma once
// The "Conditional Link Definition" sheet of a conditional (string 4081),
// which its diamond shape asks for through the view's ShapeSheets:
// `ConditionalSheet` runs it with the "General" page, and
// `ConditionalSheets` is the ShapeSheets that answers the conditional's
// sheet and asks every other sheet of the sheets handed to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "shapes/ShapeHost.h"

class CndGeneralDlg;
class WfConditional;
namespace pf {
class PropertyPage;
class Window;
}  // namespace pf

class ConditionalSheet {
public:
    static constexpr int32_t kCaption = 4081;  // "Conditional Link Definition"

    ConditionalSheet(ShapeView* view, WfConditional* conditional);
    ~ConditionalSheet();

    CndGeneralDlg* GetGeneralPage() const { return m_general.get(); }
    // A page after "General" (not owned; it applies itself on OK).
    void AddPage(pf::PropertyPage* page) { m_more.push_back(page); }

    // Runs the sheet over the parent on the page of that index; after OK
    // the General page is applied (when it was shown and it did not apply
    // itself). True for OK.
    bool Run(pf::Window* parent, int32_t startPage);

private:
    std::unique_ptr<CndGeneralDlg> m_general;
    std::vector<pf::PropertyPage*> m_more;
};

class ConditionalSheets : public ChainedSheets {
public:
    // others: the application's other sheets (not owned; may be null, and
    // then they are not offered). parent: the sheets' parent window.
    explicit ConditionalSheets(ShapeSheets* others, pf::Window* parent = nullptr)
        : ChainedSheets(others), m_parent(parent) {}

    bool RunConditionalSheet(ShapeView* view, WfConditional* model, int32_t startPage) override;
    // The link's sheet (LinkSheet) over the same parent.
    int RunLinkSheet(ShapeView* view, MapLink* shape, int32_t startPage) override;

private:
    pf::Window* m_parent;
};
