// The checks the coding screen's rows of a purchase line must pass before
// they are stored: a page's rows, the project and job of a row, the total.
#pragma once

#include "src/purchasing/coding/coding_row_nodes.h"

// Checks the rows of the page from page_start against each other and the
// whole list from head; 0 when they pass, else (after the refusal's pop-up)
// the number of the field at which input resumes: row index x fields per
// row + the field of the row. Posting codes are expanded on the way (the
// screen's redisplay flag set). 0 at once in an enquiry (analysis and
// segment_text both null). line_kind "P": one account for project lines.
int po_nl_page_check(po_nl_row* page_start, po_nl_row* head, const char* analysis, const char* segment_text,
                     const char* posting_date, char line_kind, double line_value);

// The project posting check of a row for the later of "PRPERIOD" and the
// purchasing period "POYEAR" + "POPERIOD"; code_out (17 bytes) receives the
// nominal code of a valid combination. Positive: valid.
int po_project_posting_check(const char* project, const char* exprev, char* code_out, const char* posting_date);

// 0 when the job and its expense code are valid, else the field of the row
// to resume at (3 the job, 4 the expense) after a pop-up.
int po_job_expense_check(const char* job, const char* job_expense);

// Checks every row's code and the total of the list: null when they pass,
// else the row at which to resume (the head for a wrong total).
po_nl_row* po_nl_rows_total_check(po_nl_row* head, double line_value, int calc_type);
