#pragma once
// The workflow templates dialog's map: the document's loop shapes, through
// the document's shape registry.
#include "protocol/TemplatesDlg.h"

class ShapeRegistry;

class ShapeTemplateMap : public TemplateMap {
public:
    explicit ShapeTemplateMap(ShapeRegistry* registry) : m_registry(registry) {}
    // A workflow without a shape cannot follow on the map: 0.
    int32_t ApplyTemplateProtocol(WfWorkflow& workflow, int32_t type, uint8_t protocol,
                                  WfFSM& machine, int32_t flag) override;
    void RefreshTemplateStyle(WfWorkflow& workflow, bool layout) override;

private:
    ShapeRegistry* m_registry;
};
