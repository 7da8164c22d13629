#pragma once
// The forms generator's work, apart from its entry so that tests can run
// it in their own process: walks the process through its interface objects
// and writes one form file per top-level workflow into a folder.

#include <string>
#include <vector>

#include "extlib/formsgen/FormsGenAbi.h"

namespace formsgen {

// The text of one workflow's form file (see README.md for the format).
std::string DescribeWorkflow(WorkflowRef* workflow, const std::string& processName);

// A file name for the workflow's form: the name with every character that
// is not a letter, digit, space, '-' or '_' made '_', "Workflow" when
// nothing is left, then ".frm"; `taken` (the names given so far) makes it
// unique with " (2)", " (3)", ...
std::string FormFileName(const std::string& workflowName, std::vector<std::string>& taken);

// Writes the forms of every top-level workflow into `folder` (ending with
// '/', or empty for the current folder). Answers the number of files, or -1
// when one could not be written.
int32_t WriteForms(IBusProcess* process, const std::string& folder);

}  // namespace formsgen
