// The picking-list program as a suite command.
#include "src/suite/picking_programs.h"

#include "src/despatch/picking/op_pick_list.h"

void pick_list_program(const char*) { op_pick_list(nullptr, nullptr, pick_caller_handles{}); }
