// The state of one run of the nominal posting routine, shared by its
// reading phase and its posting phase.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/intercompany_lines.h"
#include "src/nominal/posting/nl_balances.h"
#include "src/nominal/posting/posting_file.h"
#include "src/pricing/nominal/nominal_coding.h"

struct nl_posting_settings {
  std::string nl_directory;       // "NLFILESDD"
  std::string nl_base;            // "NLBASECURR"
  std::string base_currency;      // "BASECURR", else "NLBASECURR"
  std::string currency_type;      // "NLCURRTYPE"
  std::string rounding_account;   // "NLROUNDACC", 16
  double rounding_tolerance = 0;  // "NLROUNDTOL"
  std::string period;             // "NLPERIOD", 2
  std::string year;               // "NLYEAR", 2
  std::string work_directory;     // "WORKDD"
  int local_decimals = 2;         // "LOCALDEC"
  int short_decimals = 2;         // percentages of short codes
  bool adjustments_open = false;  // "NLADJOPEN"
  bool post_zero = false;         // "NLPOSTZERO"
  bool account_base_when_blank = false;  // "NLMULTFOR" "YES" or "NLFORCURR" empty
  bool master_mode = false;       // the consolidation master or DA0651
  bool discrete_numbers = false;  // master mode with "CONNLDISCR" "YES"
  bool report_balance = false;    // "NLREPTBAL": account-currency amounts balance per currency
  bool multi = false;             // "NLMULTI": codes of several companies, balanced per company
  std::string cost_centres;       // "NLCCSTR": its first segment names a code's company
};

struct nl_posting_run {
  nl_posting_settings s;
  bool vote = false;               // option "V": the vote-ledger company's settings
  bool vote_routine = false;       // run for the vote-ledger posting routine
  std::string vote_company;        // its "VLCOMPANY": where a failed file's journal goes
  std::string journal_number;      // the journal being posted, "" for none
  // "NLMULTI": the company the batch is posted for, its pair look-ups and
  // the tables they read.
  std::string posting_company;
  intercompany_context interco;
  intercompany_pair_cache pairs;
  nl_posting_header header;
  nl_coding codes{};
  int currency_handle = -1;        // cencur.m
  std::string file_name;
  std::string work_path;
  int work_handle = -1;
  std::FILE* log = nullptr;
  std::FILE* trace = nullptr;      // "NL.debug" when "DEBUG" begins with "Y"
  double batch_total = 0;
  bool missing_accounts = false;
  std::string error;               // the text the run failed with
  nl_posting_line last_line;       // the last line read: the rounding line takes its reference
  // Numbers the reading phase counted per counter (master mode with "CONNLDISCR").
  int sequence_count = 0;
  int group_count = 0;
  // Raised by the postings of the run.
  bool period_flag = false, year_flag = false, adjustment_flag = false;
  // "NLREPTBAL": the account-currency total of each company part and
  // account currency ("%-16.16s%-3.3s").
  std::map<std::string, double> currency_totals;
};

// The three amounts of one posting.
struct posting_amounts {
  double base = 0;
  double currency = 0;
  double account = 0;
};

// Prints the log line "err_line" (the run's failure) or "warn_line".
void posting_error_line(nl_posting_run& run, const std::string& text);
void posting_warning_line(nl_posting_run& run, const std::string& text);
// The message text of the routine's message file.
std::string posting_text(const char* key, const char* a = "", const char* b = "", const char* c = "");
// Pops the message up when an operator is there; always logged as an error line.
void posting_failure(nl_posting_run& run, const char* key, const char* a = "", const char* b = "");

// The reading phase and the rounding step: every line checked, converted
// and collected in the work table. False when the run fails (run.error set).
bool posting_read_lines(nl_posting_run& run, posting_source& source);
bool posting_balance_batch(nl_posting_run& run);
// With "NLREPTBAL": each account currency's total within its tolerance goes
// to its rounding account (currency row), else the run fails.
bool posting_balance_currencies(nl_posting_run& run);
// The posting phase: transactions and balances, in one storage transaction.
bool posting_write_postings(nl_posting_run& run);

// Byte offsets within the transaction row of a work row.
namespace nltran_at {
inline constexpr int key = 0, elements = 22, account_code = 92, reference = 109, date = 121, description = 131,
                     posting_date = 153, second_reference = 163, origin = 181, code3 = 185, base = 189,
                     second_period = 197, currency = 201, currency_amount = 205, transaction_date = 233,
                     currency_type = 243, amount_code = 247, analysis = 249, rate_operator = 337, rate = 339,
                     account_amount = 347, base_again = 355, account_again = 363, group = 371, sequence = 381,
                     batch_reference = 392;
}
