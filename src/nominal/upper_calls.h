// Routines of higher subsystems that the nominal ledger calls: the owner of
// each provides it when the program starts, so this folder names no folder
// above it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct cbbatch_rec;
struct cbbatch_xstruct;
struct cecont_rec;
struct cecont_xstruct;
struct prcb_rec;
struct prer_rec;
struct prjx_rec;
struct prpj_rec;

struct NominalUpperCalls {
  // The sales ledger's routines of journal project rows and descriptions,
  // control accounts and the job-costing batch posting
  // (src/salesledger/journal_projects/, posting_files/control_accounts.h,
  // job_costing/job_costing_post.h). Provided by the sales ledger.
  RegisteredCall<void(const char* journal, int page, prjx_rec* row)> journal_ext_key{
      "the project extension key of a journal page"};
  RegisteredCall<void(const char* page_row, int page, prjx_rec* row)> journal_ext_ensure{
      "the project extension row of a journal page"};
  RegisteredCall<int(const prjx_rec* row)> journal_ext_save{"the storing of a journal page's project extension"};
  RegisteredCall<void(int* checks, int mode)> journal_line_checks_reset{"the check switches of a journal line"};
  RegisteredCall<int(prer_rec* expense, const char* code, int on_lindet, int on_prexploded)> show_expense_desc{
      "the description of an expense code"};
  RegisteredCall<int(prpj_rec* project, const char* code, int on_lindet, int on_prexploded)> show_project_desc{
      "the description of a project"};
  RegisteredCall<int(prpj_rec* project, const char* code, int on_lindet, int on_prexploded)> show_target_project_desc{
      "the description of a target project"};
  RegisteredCall<int(const char* ledger, const char* account_code, const char* transaction_code, const char* currency, cecont_rec* record, cecont_xstruct* extension)>
      control_record_default{"the control record of a ledger transaction"};
  RegisteredCall<void(const char* file_name, const char* mode)> jc_batch_posting{"the job-costing batch posting"};
  // The cheques' project window of a cash-book line and the distribution work
  // table (src/cheques/cash_book/cash_book_projects.h,
  // cheque_numbers/distribution_work.h). Provided by cheques.
  RegisteredCall<int(char mode, int* line, const char* posting_date, const char* period_key, const char* year, cbbatch_rec* page, cbbatch_xstruct* extension, prcb_rec* allocation, double* amount_out, int page_count)>
      project_detail_entry{"the project window of a cash-book line"};
  RegisteredCall<void(int decimals)> project_amount_decimals{"the decimals of the project window's amounts"};
  RegisteredCall<int(int action)> cb_work_table{"the distribution work table"};
};

// The calls; owners provide their own entry.
NominalUpperCalls& nominal_upper_calls();
