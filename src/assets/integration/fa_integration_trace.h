// What the fixed-asset integration leaves behind for each template carried
// out: a line on the integration report (print form "fai_creation" on the
// posting program's spool), an entry in the system log (form "sys_form"),
// and, with nominal transfer entries asked for, the entries of a posting
// file in the nominal ledger's interface format.
#pragma once

#include <cstdio>
#include <string>

// The kinds of report line: 1 created, 2 posted to the nominal ledger,
// 3 disposed of, 4 adjusted; 0, -1, -2 the creation, disposal or adjustment
// failed.
namespace fa_report {
constexpr int creation_failed = 0, created = 1, posted = 2, disposed = 3, adjusted = 4;
constexpr int disposal_failed = -1, adjustment_failed = -2;
}  // namespace fa_report

// Prints the template's line (two for a failure) on the report, naming it
// from its row re-read under lock through the handle. Always 1.
int fa_report_line(int kind, const char* template_no, int template_handle, const char* reference,
                   const char* nominal_code);
// The heading of the report, once per report ("fa_integration" with the date
// and time).
void fa_report_heading();

// A change of an adjustment: its label, old and new value (50 bytes each).
struct fa_change_block {
  char label[50];
  char old_value[50];
  char new_value[50];
};
// One entry in the system log for an addition ('n'), disposal ('d') or
// adjustment ('a') of the asset; the source ledger "op" names the order.
void fa_log_entry(FILE* log, const char* asset_no, const char* template_key, const char* reference, char action,
                  const char* source_ledger, const fa_change_block* change);

// What the posting file's lines take from the invoice.
struct fa_invoice_view {
  std::string batch;           // 6 characters
  std::string invoice_no;      // 10
  std::string account;         // customer or supplier, 8
  std::string currency;        // blank for the local currency
  double rate = 0;             // exchange rate
  double line_amount[10] = {};
  double currency_amount[10] = {};
  std::string line_code[10];   // 3 characters a line
  std::string analysis[3];     // 10 characters each
  std::string posting_date;    // with DA0789
};

// A posting file of the current directory, made afresh: prefix ("slfn" or
// "plfn"), a unique number and ".t". An existing file of the name is never
// truncated: the next number is tried.
struct fa_post_file {
  FILE* file = nullptr;
  std::string name;
  bool has_entries = false;
};
// True when created; false (and no file) when none could be made.
bool fa_post_file_create(fa_post_file* post, const char* prefix);
// Closes the file and removes it when it holds no entries; a file with
// entries is kept for the nominal posting after the commit (fa_pending_done).
void fa_post_file_finish(fa_post_file* post);
// The header line: batch, date, summary text, the posting program's code,
// the group number of the ledger ("sl" or "pl"). Always 1.
int fa_post_file_header(FILE* file, const char* batch, const char* code, const char* ledger);
// One entry of the invoice line (0-9) to the nominal code with the sign (+1
// or -1), and the "0838" line after it where DA0838 or DA0789 asks for it.
// Always 1.
int fa_post_file_lines(FILE* file, int line, const char* nominal_code, const fa_invoice_view& invoice,
                       const char* first_code, const char* second_code, int sign);
