// The state of one vote-ledger period posting run, shared by the ledger
// postings it dispatches to, and the line writers they all use.
#pragma once

#include <cstdio>
#include <string>

// The layouts of the invoice vote-analysis rows and the cash rows, by
// ledger side.
struct vl_ledger_layout {
  int invoice_size;     // plinv.m / slinv.m
  int line_types;       // 10 x 2 bytes
  int vat_codes;        // 10 x 4 bytes
  int second_date;      // 11 bytes
  int cash_size;        // plcash.m / slcash.m and slrefd.m
  int cash_control_key;
  int cash_second_date;
  const char* invoice_table;
  const char* paid_table;
  const char* item_table;
  const char* cash_discount_table;
  const char* origin;   // "PC" / "SC"
};
const vl_ledger_layout& vl_layout(int side);

// Fixed offsets shared by both sides.
namespace vl_invoice_at {
inline constexpr int key = 0, account = 6, reference = 14, date = 42, text = 62, total = 118, codes = 142,
                     jobs = 662, expenses = 782, amounts = 902, status = 1080;
}

struct vl_run_state {
  std::string type;            // the ledger type as the run posts it
  int side = 0;                // 0 purchase ledger, 1 sales ledger
  bool list_mode = false;
  int list_handle = -1;        // the "PX" list table
  int lines_per_page = 30;
  int first_line = 1;
  std::string period;          // the posting period
  std::string ledger_period;   // the vote ledger's "NLPERIOD"
  int local_decimals = 2;
  std::string cb_currency_type = "1";
  bool job_vote = false;
  std::string default_job, default_expense, default_revenue, jc_directory;
  std::string ledger_directory, work_directory, nl_directory;
  int nl_codes = -1;           // the current company's nlcode.m
  int invoice_search = -1;     // the invoice table again, filtered by account and reference
  int invoices = -1, paid = -1, items = -1, cash = -1, cash_discounts = -1, cb_batches = -1, journals = -1;
  bool no_goods = false;       // the cash batch's allocations have no goods part
  std::FILE* posting = nullptr;
  std::FILE* job_file = nullptr;
  std::string posting_name, job_name;
  bool write_failed = false;   // a line could not be written: nothing may be posted
  bool read_failed = false;    // a table of the run failed: nothing may be posted
};
vl_run_state& vl_run();

double vl_round(double amount);
// The sign of the purchase- and sales-ledger lines: -1 for "PR" and "SR".
double vl_ledger_sign(const std::string& type);

// One purchase- or sales-ledger line: vote code, the batch as reference,
// the document date, description, amount and currency amount, a 3-character
// code, the type text ("G", "V" or blank) and the second date.
void vl_write_ledger_line(const std::string& vote_code, const std::string& reference, const std::string& date,
                          const std::string& description, double amount, double currency_amount,
                          const std::string& code3, const std::string& type_text, const std::string& second_date);
// One cash-book line: reference "CB" and the batch, origin "CB".
void vl_write_cb_line(const std::string& vote_code, const std::string& batch, const std::string& date,
                      const std::string& description, double amount, double currency_amount,
                      const std::string& code3, const std::string& type_text, const std::string& second_date);
// Any text line of the posting file (the journal writers').
void vl_write_posting_text(const std::string& text);
// A line of the job-costing batch file.
void vl_write_job_text(const std::string& text);
