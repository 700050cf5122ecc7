// The ledgers' posting choices: the posting-type menu and the cash book's
// choice between batch and item posting.
#pragma once

#include <cstdio>

// The menu of form "main" over its five posting types; the chosen option's
// number as a one-character text (2 bytes), "0" when none was chosen.
void posting_type_menu(char* choice);

// Asks on form "post_method_cb" whether the cash book posts by batch ("B")
// or by item ("I"): -1 for batch posting, else 0. With check_date set the
// date must lie in a period (filling period and year, 3 bytes each), else
// 0 at once. For batch posting with restart set the work file (its name
// mapped, and only inside the work directory) is made empty again and
// reopened for writing; the status code is 0 when that worked, else -1.
int cb_posting_method(const char* date, const char* work_file_name, char* period, char* year, FILE** work_file,
                      int restart, int check_date);
