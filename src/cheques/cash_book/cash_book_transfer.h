// The transfer records of a cash-book batch: the nominal transfer rows
// (cbnlpt.m in "CBFILESDD"; cbnlpte.m with the rates of their conversion
// under DA0659) with their lines of the nominal posting file, and the
// cash-book transfer text "cbr<n>.t" that the cash-book batch posting
// reads.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "src/cheques/cash_book/cash_book_projects.h"
#include "src/cheques/cash_book/cash_book_run.h"
#include "src/cheques/cash_book/transfer_rows.h"

// The transfer of one batch: the transfer table, the nominal posting file
// and the bank side's totals per effective year and period.
class cash_book_transfer {
 public:
  explicit cash_book_transfer(const cash_book_run& run);
  ~cash_book_transfer();
  cash_book_transfer(const cash_book_transfer&) = delete;
  cash_book_transfer& operator=(const cash_book_transfer&) = delete;

  // Opens the transfer table (created when missing), with the nominal
  // ledger posted the posting file with its header, and with projects the
  // project posting file. False on failure.
  bool open();
  // Writes the distribution lines of a document page (sign and VAT split
  // applied: a gross line with a VAT code gives the VAT amount its
  // extension record keeps for it, else the VAT its rate puts in it, to the
  // VAT code's account); the document's header row gives its dates and
  // reference, its conversion (DA0659) the local amounts. A line of the
  // page's allocation row with project codes also gives its project posting
  // line. A cheque number given goes into each line's narrative after its
  // first ten characters.
  bool write_page(const cbbatch_rec& document, const cbbatch_rec& page, const cbbatch_xstruct& extension,
                  const std::string& reference, const prcb_rec* allocation, const currency_conversion& conversion,
                  const std::string& cheque = "");
  // Writes the bank side of the lines written since the last bank side: one
  // row per effective year and period with the negated totals, under the
  // reference, at the conversion of the last document written (DA0659).
  // False on failure.
  bool write_bank_side(const std::string& reference);
  // The nominal posting file's name ("" when the ledger is not posted).
  const std::string& posting_file() const { return posting_name_; }
  // The project posting file's name ("" without projects).
  const std::string& project_file() const { return project_name_; }
  // The nominal group number the batch posts under, taken on opening.
  const std::string& group() const { return group_; }
  // Closes the table and the posting files: false when a file's last
  // lines could not be written.
  bool close();

 private:
  // The row with its nominal posting line: the document's analysis codes
  // and the line's project codes go with it; under DA0659 the rates of its
  // conversion too.
  bool write_row(const cbnlpt_rec& row, const cbbatch_rec* document, const currency_conversion& conversion,
                 const std::string& project = "", const std::string& expense = "");
  bool write_stored(const cbnlpt_rec& row, const currency_conversion& conversion);
  bool write_numbered(const cbnlpt_rec& row, const cbbatch_rec* document, const currency_conversion& conversion);
  // The row's rate columns and amounts at the conversion (DA0659) or the
  // batch's rate.
  cbnlpt_rec converted(cbnlpt_rec row, double bank_amount, const currency_conversion& conversion) const;
  // The row's nominal period and the date of its posting line.
  std::pair<std::string, std::string> period_of(const cbnlpt_rec& row);
  const cash_book_run& run_;
  int handle_ = -1;
  std::FILE* posting_ = nullptr;
  std::string posting_name_;
  std::FILE* projects_ = nullptr;
  std::string project_name_;
  std::string group_;  // the nominal group number of the batch
  struct period_total {
    double local = 0, bank = 0;
    std::string date;
  };
  std::map<std::string, period_total> totals_;  // effective year and period
  currency_conversion last_conversion_{};         // of the last document written
  std::map<std::string, std::string> period_ends_;  // effective year and period: its end ("" none)
};

// Writes the cash-book transfer text of the batch: one line per document
// with its cheque number (the documents' keys of 26 characters to their
// cheque texts) or reference, its amounts as the bank's movement (a receipt
// adds to the bank's balance, a payment takes from it), the local amount at
// its conversion (the
// documents' keys to them, DA0659) and the nominal group of the batch's
// transfer. The file's name; "" when it cannot be written.
std::string cash_book_transfer_text(const cash_book_run& run, const std::map<std::string, std::string>& cheques,
                                    const std::map<std::string, currency_conversion>& conversions,
                                    const std::string& group);
