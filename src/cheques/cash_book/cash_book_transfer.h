// The transfer records of a cash-book batch: the nominal transfer rows
// (cbnlpt.m in "CBFILESDD") with their lines of the nominal posting file,
// and the cash-book transfer text "cbr<n>.t" that the cash-book batch
// posting reads.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include "src/cheques/cash_book/cash_book_run.h"

#pragma pack(push, 1)
struct cbnlpt_rec {
  char key[34];  // "%-16.16s%-16.16s" bank account and nominal code
  char reference[12];
  char date[10];
  char narrative[22];
  double local_amount;
  double bank_amount;
  char currency[4];
  char rate_operator[2];
  double rate;
  char vat_code[4];
  char period[3];
  char effective_date[9];
  char effective_period[3];
  char effective_year[5];
};
// The transfer row numbered per bank and nominal code ("CBNLEXT" "YES").
struct cbnlptx_rec {
  char key[38];  // "%-32.32s%-6.6s": bank account, nominal code, sequence "%06.0f"
  char pad_38[2];
  char body[98];  // the transfer row from its reference (byte 34) on
  double rate;
  char rate_operator[2];
  double cross_rate;
  char cross_operator[2];
  char analysis[3][11];
};
#pragma pack(pop)
static_assert(sizeof(cbnlptx_rec) == 191);
static_assert(offsetof(cbnlptx_rec, body) == 40);
static_assert(offsetof(cbnlptx_rec, rate) == 138);
static_assert(offsetof(cbnlptx_rec, analysis) == 158);
static_assert(sizeof(cbnlpt_rec) == 132);
static_assert(offsetof(cbnlpt_rec, reference) == 34);
static_assert(offsetof(cbnlpt_rec, narrative) == 56);
static_assert(offsetof(cbnlpt_rec, local_amount) == 78);
static_assert(offsetof(cbnlpt_rec, rate) == 100);
static_assert(offsetof(cbnlpt_rec, vat_code) == 108);
static_assert(offsetof(cbnlpt_rec, effective_date) == 115);
static_assert(offsetof(cbnlpt_rec, effective_year) == 127);

// The transfer of one batch: the transfer table, the nominal posting file
// and the bank side's totals per effective year and period.
class cash_book_transfer {
 public:
  explicit cash_book_transfer(const cash_book_run& run);
  ~cash_book_transfer();
  cash_book_transfer(const cash_book_transfer&) = delete;
  cash_book_transfer& operator=(const cash_book_transfer&) = delete;

  // Opens the transfer table (created when missing) and, with the nominal
  // ledger posted, the posting file with its header. False on failure.
  bool open();
  // Writes the distribution lines of a document page (sign and VAT split
  // applied); the document's header row gives its dates and reference.
  bool write_page(const cbbatch_rec& document, const cbbatch_rec& page, const std::string& reference);
  // Writes the bank side: one row per effective year and period with the
  // negated totals. False on failure.
  bool write_bank_side();
  // The nominal posting file's name ("" when the ledger is not posted).
  const std::string& posting_file() const { return posting_name_; }
  // Closes the table and the posting file.
  void close();

 private:
  bool write_row(cbnlpt_rec row, const cbbatch_rec* document);
  bool write_stored(cbnlpt_rec* row);
  bool write_numbered(const cbnlpt_rec& row, const cbbatch_rec* document);
  const cash_book_run& run_;
  int handle_ = -1;
  std::FILE* posting_ = nullptr;
  std::string posting_name_;
  struct period_total {
    double local = 0, bank = 0;
    std::string date;
  };
  std::map<std::string, period_total> totals_;  // effective year and period
};

// Writes the cash-book transfer text of the batch: one line per document
// with its cheque number (the documents' keys of 26 characters to their
// cheque texts) or reference. The file's name; "" when it cannot be written.
std::string cash_book_transfer_text(const cash_book_run& run, const std::map<std::string, std::string>& cheques);
