// The picking-list program as a suite command.
#pragma once

// "op:op_pick_list": an interactive run of the picking-list program.
void pick_list_program(const char* argument);
