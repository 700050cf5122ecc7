// The state of one sales-ledger invoice posting run, shared by its steps.
#pragma once

#include <string>
#include <vector>

#include "src/datafile/list/linked_list.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"

// The settings a run reads once at its start.
struct invoice_post_settings {
  int local_decimals = 2;
  std::string sl_period, sl_year;       // two characters each
  bool period_mode = true;              // control accounts by contra method
  bool nominal_lines = false;           // "NL_INSTAL" and "SLNLPOST"
  bool job_costing_lines = false;       // "JC_INSTAL" and "SLJCPOST"
  bool projects = false;                // "PR_INSTAL": project lines with the nominal lines
  bool project_remap = false;           // with "SLPRREMAP" as well: accounts remapped first
  bool multi_company = false;           // "SLMULTCOMP"
  bool close_zero = false;              // "SLCLOSZERO"
  int credit_days = 0;                  // "SLCREDDAYS"
  bool credit_by_invoice_date = false;  // "SLCRCHECK" beginning "I"
  bool order_balance_counts = false;    // "OP_INSTAL" and "OPOUTORD"
  bool general_credit_check = false;    // "SLCREDGEN", or DA0799 with DA0417
  bool payment_letters = false;         // "CM_INSTAL"
  bool vat_registers = true;            // not "VATREG" "NO"
  bool invoice_history = false;         // DA0848
};

struct invoice_post_totals {
  int read = 0;
  int posted = 0;
  int errors = 0;
  int accounts_missing = 0;
  double amount = 0;  // base amounts of the posted invoices
  double vat = 0;
  double tax = 0;     // sales tax, DA0460
};

struct invoice_nominal_files;
struct invoice_job_file;
struct invoice_project_file;

struct invoice_fixed_assets;

struct invoice_posting {
  invoice_post_settings settings;
  invoice_post_totals totals;
  std::string batch;          // six characters
  std::string document;       // ten characters, for a single invoice
  bool single = false;
  std::string application;    // two characters
  bool unattended = false;
  int invoice_handle = -1;    // slinv.m
  std::string group_number;   // the run's nominal posting group
  std::string last_document;  // the document last posted, for the turnover errors
  LinkedList turnover{};      // customer turnover of the run
  int file_number = 0;        // the unique number that names the run's hand-over files
  invoice_nominal_files* nominal = nullptr;  // with nominal lines
  invoice_job_file* jobs = nullptr;          // with job-costing lines
  invoice_project_file* projects = nullptr;  // with projects
  LinkedList remap_errors{};  // invoices whose project remapping failed
  int remap_result = -1;      // 0 once an invoice's remapping failed
  int nominal_lines = 0;      // distribution lines written
  invoice_fixed_assets* assets = nullptr;  // with the fixed-asset integration carrying templates out
  bool ec_invoice_posted = false;  // an invoice of EC trade: "SLESLPOST" at the end
  std::vector<std::string> letter_remittances;  // letters created by the run, printed once it stands
};

// The posting report's blocks of form "sys_form1" on the system log.
void invoice_post_log(const char* block, const char* name1, const char* value1, const char* name2 = nullptr,
                      const char* value2 = nullptr, const char* name3 = nullptr, const char* value3 = nullptr,
                      const char* name4 = nullptr, const char* value4 = nullptr);
