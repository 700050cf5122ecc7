// Small routines of the project posting check: the validity of an expense or
// revenue code for a project, the project status on a date, the attributes
// of a posting block, the step indicators of an integration group and the
// warning-level notice.
#pragma once

struct project_posting_block;
struct prig_rec;

// 1 when prvt.m holds the project (20), the kind as one digit and the code
// (20), else 0. A table that cannot be read ends the run (table_read_failed)
// rather than answer "not listed".
int prvt_row_exists(const char* project, int kind, const char* exprev_code);
// The status (10 characters) of the project's latest status-history row dated
// on or before the date ("dd/mm/yy") whose reason is not blank; empty when
// there is none. Of rows of one date the last in key order wins. A table
// that cannot be read ends the run.
void project_status_at_date(const char* project, const char* date, char* status);
// Appends attribute 1 to 9 of the block to the text; other numbers append
// nothing.
void posting_block_attribute(int attribute, const project_posting_block* block, char* text);
// The nine step indicators of the group joined into a text of 9 characters.
void integration_indicators(const prig_rec* group, char* text);
// Under module "pr", program "pr_valid_set_up": the notice "warn_level"
// (code 37) with the integration number as a digit and the warn level, when
// the digit is not below the warn level's first character.
void project_warn_level_check(int integration, const char* warn_level);
// The mode of the two flags (set_project_message_mode), then the check.
void project_warn_level_report(int integration, const char* warn_level, int log_flag, int popup_flag);

// 1 when the cost-centre code fills every segment of the structure of system
// key NLCCSTR and is on file in nlcost.m, else 0. The code (room for 17
// bytes) gets its hyphens back at the segment boundaries. A table that
// cannot be read ends the run rather than answer 0.
int cost_centre_code_valid(char* code);

// The project set-up error code kept for the run (0 at the start): a
// non-zero flag stores the value; the code stored.
int project_last_error(int flag, int value);

// Explains a project set-up error code (0: the code kept by the posting
// check): the part lengths of the expense and revenue code for 2 and 3, else
// the code's message ("unknown_err" for a code not known).
void project_setup_error_show(int code);
