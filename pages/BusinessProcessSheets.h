#pragma once
// The process-wide sheets of a document's tabbed view: "Business Process
// Definition" (General, Policy Document, Input Model) and "Business Process
// Roles" (Roles). The view keeps the definition page to open next; the
// sheets are run here, so the view only hands in what they edit.
#include <cstdint>

class RolesPageHost;
class WfAppModel;
class WfBusProcess;

namespace pf {
class Window;
}

// `page` 1..3 opens that page (and remembers it in `nextPage`), 0 the page
// in `nextPage` (0 General, 1 Policy Document, 2 Input Model). After OK
// every page that was shown is applied, in order, and the model saves its
// general settings; after Cancel the next page is General again. True after
// OK.
bool RunDefinitionSheet(pf::Window* owner, WfBusProcess* process, WfAppModel* model, int& nextPage,
                        int32_t page);

// The "Business Process Roles" sheet over the process's role table; its
// answer is of no use to the caller.
void RunRolesSheet(pf::Window* owner, WfBusProcess* process, RolesPageHost* host);
