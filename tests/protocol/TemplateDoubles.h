#pragma once
// The map as the Workflow Templates dialog sees it: records what it is
// asked to do.
#include <vector>

#include "MODEL/WfWorkflow.h"
#include "protocol/TemplatesDlg.h"

class TemplateMapDouble : public TemplateMap {
public:
    struct Applied {
        WfWorkflow* workflow;
        int32_t type;
        uint8_t protocol;
        int32_t flag;
    };
    std::vector<Applied> applied;
    std::vector<WfWorkflow*> restyled;
    int32_t ApplyTemplateProtocol(WfWorkflow& workflow, int32_t type, uint8_t protocol, WfFSM&,
                                  int32_t flag) override {
        applied.push_back(Applied{&workflow, type, protocol, flag});
        return 1;
    }
    void RefreshTemplateStyle(WfWorkflow& workflow, bool) override {
        restyled.push_back(&workflow);
    }
};
