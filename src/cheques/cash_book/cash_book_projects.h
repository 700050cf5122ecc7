// Project allocation of cash-book lines: with projects installed each
// distribution line is charged to a project and an expense code (its
// nominal code derived from them) or to a nominal code directly. A page's
// project codes are kept in its allocation row (prcb.m), which is stored,
// rewritten or deleted with the document in the document's transaction;
// at posting every coded line also gives a project posting line.
#pragma once

#include <cstddef>
#include <cstdio>

#include "src/tables/cash_book/cash_book_rows.h"
#include "src/cheques/cash_book/cash_book_project_rows.h"

struct project_posting_rec;

// Whether the lines go through the project window ("PR_INSTAL" and
// "NL_INSTAL" both "YES").
bool cash_book_projects_on();

// Makes prcb.m (in "CBFILESDD") when the company has none yet, so that
// documents can be entered with projects. False when it cannot be made.
bool project_allocation_table_ensure();

// The allocation row of the page (the first 32 characters of its key): 1
// read, 0 none (the row is cleared and keyed), -1 the table failed.
int project_allocation_read(const char* page_key, prcb_rec* row);
// Whether any line of the row keeps a project or an expense code.
bool project_allocation_used(const prcb_rec& row);
// Stores the row (written new or rewritten), or deletes it when no line
// keeps a code. Runs inside the caller's transaction: true done.
bool project_allocation_store(const prcb_rec& row);
// Deletes the page's row (none there is done too).
bool project_allocation_delete(const char* page_key);
// Deletes the allocation rows of every page of the batch (in the caller's
// transaction). True done.
bool delete_batch_projects(const char* batch);

// Checks the project codes of every line of the batch again before it is
// posted ("CBPRREMAP" "YES"), in the ledger year (two digits) and period:
// a line's nominal code becomes the one its codes map to now, and the
// rows whose codes changed are rewritten, all in one transaction. False
// (after "failed_remap" with the line's codes) when a line's codes no
// longer pass, or a row cannot be read or rewritten: nothing is changed.
bool remap_batch_projects(const char* batch, const char* year, const char* period);

// The amount decimals of the window's amount field (the bank currency's).
void project_amount_decimals(int decimals);

// The project window of one line (from 1) of the page: mode 'N' starts in
// nominal mode, any other in project mode (a line with a code and no
// project starts in nominal mode). F9 checks the line and stores it in the
// page and the allocation row (amount_out receives its amount); F1 opens
// the page's line choice, whose chosen line (line) is opened next; F3, F5,
// F6 and F10 (abandon the document) leave it unchanged. posting_date is the document's effective date,
// period_key the posting period and year the ledger year (two digits) of
// the project check. The key that ended the window: 9, 3, 5, 6 or 10, or
// what the line choice ended with (1, 3, 6, 10).
int project_detail_entry(char mode, int* line, const char* posting_date, const char* period_key, const char* year,
                         cbbatch_rec* page, cbbatch_xstruct* extension, prcb_rec* allocation, double* amount_out,
                         int page_count);

// The page's lines on "pay_form" with a mark to choose one: F9 (or the
// confirm key) chooses the marked line (line) and gives 0; F5 clears the
// chosen line's project and expense codes after a confirmation; F11 shows
// the project descriptions, then the expense descriptions; under the VAT
// registers (DA0370) F4 shows the lines net of their VAT until a key; F1,
// F3, F6 and F10 leave with their key.
int project_lines_choice(int* line, cbbatch_rec* page, cbbatch_xstruct* extension, prcb_rec* allocation,
                         int page_count);

// Shows one line (from 1) of the page on the form.
void project_line_show(const char* form, int line, const cbbatch_rec& page, const prcb_rec& allocation);

// Whether cevat.m holds the VAT code.
bool vat_code_exists(const char* code);

// F2 on a line's nominal code: the choice of the posting-code browse ("f2_nlcode")
// or the short-code browse ("f3_short"); the code chosen is left in code.
void line_code_browse(char* code, std::size_t size);

// Fills the project posting line of one transfer line (the document page's
// line, from 1) and writes it to the open project file: year and period,
// group, nominal code, reference, document, payee, narrative, analysis,
// date and amount. False on a write error.
struct project_posting_source {
  const cbbatch_rec* document;  // the document's header row
  const char* nominal_code;
  const char* reference;  // the transfer reference
  const char* narrative;
  const char* year;  // two digits
  const char* period;
  const char* group;  // the nominal group number
  char mode;          // 'P' payments, 'R' receipts
  double amount;      // signed as the transfer row
};
bool write_project_posting(std::FILE* file, int line, const prcb_rec& allocation, const project_posting_source& source);
