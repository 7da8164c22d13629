#pragma once
// The tabbed view's side of the Fields page for tests: it records which
// sheets Properties asked for.
#include <vector>

#include "dataforms/DataView.h"

namespace formstest {

class SheetHost : public DataViewHost {
public:
    void RefuseTabSwitch() override {}
    void RefuseSave() override {}
    void ShowProperties(WfWorkflow* workflow) override { asked.push_back(workflow); }

    std::vector<WfWorkflow*> asked;  // null: the definition sheet
};

}  // namespace formstest
