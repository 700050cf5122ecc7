// The prompt of despatch by pick list: the pick list number or the EDI
// pick file and its three answers.
#pragma once

struct pick_by_list_run;

// Asks on the form "main" until the operator accepts with F8 or F9 (kept in
// run.accept_key) or leaves with F1. 1 to go on, 0 when abandoned.
int pick_list_prompt(pick_by_list_run& run);

// Whether a typed EDI file name is a plain name of the order-processing
// directory: not empty, without "/" or "\\" and without "..".
bool edi_file_name_plain(const char* name);

// 1 when the pick file holds a row of the list.
int pick_list_has_orders(const char* list_no);
