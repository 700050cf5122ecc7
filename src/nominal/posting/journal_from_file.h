// A held nominal journal made from a posting file that could not be posted.
#pragma once

#include "src/datafile/list/linked_list.h"

// Writes the detail lines of the file as journal pages of a new held ("H")
// journal, page 0 carrying the totals and line count of the whole journal,
// and the analysis codes of lines that carry them; the number, its register
// row and every page are written together or not at all. 0 with its number
// (11 bytes) when written; -1 when the file or a table cannot be opened, no
// number can be had or a row cannot be written. The lines come from the
// registry list of the file when the caller holds one.
int nl_journal_from_posting_file(const char* file_name, char* journal_number, LinkedList* list = nullptr);
