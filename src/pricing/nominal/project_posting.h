// Validation of a posting to a project and an expense or revenue code, and
// the nominal (G/L) code it goes to, mapped from the project's integration
// codes.
#pragma once

#include "src/assets/projects/project_posting_block.h"

struct prpj_rec;
struct prig_rec;

// Results above 0: the posting is valid through that integration code (1 to
// 5) and the nominal code (16 characters) is in nominal_out. 0: no
// integration code gave a usable nominal code ("all_blank!" or
// "none_map_up!"). Below 0 the reason:
namespace project_posting_result {
constexpr int bad_project = -1;        // "invalid_project", "access_error"
constexpr int bad_code = -2;           // "invalid_expense", "access_error"
constexpr int bad_group = -3;          // "invalid_intg_code"
constexpr int bad_indicator = -4;      // "bad_ind"
constexpr int missing_account = -5;    // "invalid_nlcode"
constexpr int bad_post_missing = -6;   // "invalid_syskey" "PRPOSTMISS"
constexpr int no_posting = -7;         // "proj_suspended", "no_posting"
constexpr int not_detail = -8;         // "exp_not_detail"
constexpr int inactive_period = -9;    // "per_inactive"
constexpr int no_project_period = -10; // "invalid_syskey" "PRPERIOD"
constexpr int closed_period = -11;     // "bad_period"
constexpr int code_not_listed = -12;   // "proj_exp_bad"
constexpr int account_suspended = -13; // "code_suspended"
constexpr int account_refused = -14;   // "map_gl_inv", "map_gl_inv_skip"
constexpr int not_read = -15;          // "table_not_read": a table of the check failed
constexpr int warning = -4000;         // the code of a warning that does not change the result
}  // namespace project_posting_result

// Tells that a table of the check (its file name) could not be read, with
// the status; not_read, for the caller to return.
int project_table_not_read(const char* table);

// Checks a posting of the period (YYPP) and, when given, the posting date
// ("dd/mm/yy"), its findings given in the mode of the two flags
// (set_project_message_mode); nominal_out holds 17 bytes.
int project_posting_check(const char* project, const char* exprev_code, char* nominal_out, int log_flag,
                          int popup_flag, const char* period, const char* posting_date);
// The same in the mode already chosen.
int project_posting_validate(const char* project, const char* exprev_code, char* nominal_out, const char* period,
                             const char* posting_date);
// Reads the project (its row into *project_row when given) and the code and
// fills the block; an attribute of a row not found stays blank.
void posting_block_fill(const char* project, const char* exprev_code, project_posting_block* block,
                        const char* posting_date);
// The checks of the project and the code, then the mapping.
int project_setup_check(const project_posting_block* block, char* nominal_out, const char* period);
// The mapping over the project's five integration codes.
int project_gl_mapping(const prpj_rec* project, const project_posting_block* block, char* nominal_out);
// The nominal code one integration group builds: 1 built, 0 not, -1 when
// a mapping detail could not be read (told as "table_not_read").
int gl_code_from_mapping(const prig_rec* group, const project_posting_block* block, char* nominal_out);
// One step: the mapped text of step (from 0) merged into the nominal code;
// 1 done, 0 when its mapping detail row is missing, -1 when it could not
// be read.
int mapping_step_apply(char* nominal, const project_posting_block* block, const prig_rec* group,
                       const char* indicators, int step);
// The mapped text of a step from the attributes whose indicator is its
// digit: 1, 0 when its row is missing, -1 when it could not be read.
int mapping_detail_value(char* value, const char* attributes, const project_posting_block* block,
                         const prig_rec* group, int step);
// Places a code part into the nominal code by the mask, as the part is
// given (trailing blanks left out): over the length of the "NLCODESTR"
// structure (a blank code starts as hyphens), a mask "X" takes the part's
// next character, a mask character equal to it consumes it, any other
// keeps the position.
void nl_code_merge(char* nominal, const char* part, const char* mask);
// nl_code_merge of a project mapping's text, which loses its hyphens first.
void mask_merge(char* nominal, const char* mapped, const char* mask);
// The check of a mapped account: integration index + 1 when usable, 0 to
// skip to the next integration code (skip flag set), else a reason.
int mapped_gl_code_check(const char* nominal, const char* post_missing, const char* gl_indicator, int index,
                         int* skip);

// The single steps with a message mode of their own.
int project_setup_check_with_mode(const project_posting_block* block, char* nominal_out, int log_flag,
                                  int popup_flag, const char* period);
int gl_mapping_with_mode(const prpj_rec* project, const project_posting_block* block, char* nominal_out,
                         int log_flag, int popup_flag);
int gl_code_check_with_mode(const char* nominal, const char* post_missing, const char* gl_indicator, int index,
                            int* skip, int log_flag, int popup_flag);
