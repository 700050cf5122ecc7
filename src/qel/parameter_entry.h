// Report parameters entered on a form: the standard form "parameter_entry"
// of the report language or a form of the report's own, each value checked
// by its type, choices picked from a list of allowed values, and every
// value finally rewritten into the form the report language reads.
#pragma once

#include "src/qel/compile/parameters.h"

namespace qel {

// 1 when the operator abandoned the entry or the form cannot be opened,
// else 0. A form name selects the report's own form in the screen file of
// the module and application; none the standard form. With no_prompts no
// form is shown: every value is its default (80 characters), clamped.
int enter_parameters(const char* module, const char* application, int count, const char* form_name,
                     formal_param* records, const char* report_no, const char* batch_no, bool no_prompts);

}  // namespace qel
