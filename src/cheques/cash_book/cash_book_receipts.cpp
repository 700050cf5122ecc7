// The receipts of cash-book receipt documents.
#include "src/cheques/cash_book/cash_book_receipts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/receipts/cash_receipts.h"

namespace {

// Ties cash-book receipt documents to the receipt functions of the sales ledger, keeping their
// receipts under the ledger name "cb" and the run's batch. A saved document's reference and payee
// are cut from its key and passed with its bank, date, currency and amount to receipt entry. The
// two deletions and the posting step find those receipts again by the same ledger, batch and
// codes, so the codes must be trimmed alike everywhere.
constexpr const char* cash_book_receipts_ledger = "cb";

// A reference or payee of a document key (right-aligned there) as the
// receipts keep it.
std::string cash_book_receipts_code(const char* text, int width) {
  // The width is copied in full before trimming, so text must have that many readable characters.
  return trimmed_left(trimmed_right(std::string(text, width)));
}

}  // namespace

bool cash_book_receipts_on(const cash_book_run& run) { return run.mode == 'R' && UsingDA0538() != 0; }

bool cash_book_receipt_entry(const cash_book_run& run, const cbbatch_rec& header, const cbbatch_xstruct& extension,
                             char* number) {
  const std::string reference = cash_book_receipts_code(header.key + 8, 10);
  const std::string payee = cash_book_receipts_code(header.key + 18, 8);
  std::snprintf(number, 11, "%s", reference.c_str());
  const std::string type = field_text(extension.receipt_type, sizeof extension.receipt_type);
  const std::string bank = field_text(run.bank.account, sizeof run.bank.account);
  const std::string date = field_text(header.date, sizeof header.date);
  const std::string name = field_text(header.name, sizeof header.name);
  // The reference goes in a second time beside number, because number may come back changed.
  return receipt_entry(cash_book_receipts_ledger, payee.c_str(), number, type.c_str(), run.batch, bank.c_str(),
                       date.c_str(), run.currency.c_str(), reference.c_str(), header.amount,
                       receipt_currency_decimals(run.currency.c_str()), name.c_str()) == -1;
}

void cash_book_receipt_deleted(const cash_book_run& run, const char* reference, const char* payee) {
  // The length is measured up to the terminator first, since a shorter reference must not be read
  // for its full ten characters.
  const std::string number = cash_book_receipts_code(reference, static_cast<int>(strnlen(reference, 10)));
  receipts_delete(3, cash_book_receipts_ledger, run.batch,
                  cash_book_receipts_code(payee, static_cast<int>(strnlen(payee, 8))).c_str(), number.c_str(),
                  number.c_str());
}

void cash_book_batch_receipts_deleted(const cash_book_run& run) {
  receipts_delete(4, cash_book_receipts_ledger, run.batch, "", "", "");
}

void cash_book_receipts_posted(const cash_book_run& run) {
  receipts_print_batch(cash_book_receipts_ledger, run.batch);
}
