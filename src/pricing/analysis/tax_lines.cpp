// The tax analysis lines of invoice postings and their number series.
#include "src/pricing/analysis/tax_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/purchasing/plinv_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/tax/tax_codes.h"

namespace {

const dictionary::Registration cestaxa_definition({
    cestaxa_file, "cestaxa", "cestaxa.m", "CEFILESDD", "Sales-tax analysis lines", 'S', sizeof(cestaxa_rec),
    {DICTIONARY_FIELD_CHARS("line_no", 1, cestaxa_rec, line_number),
     DICTIONARY_FIELD("tax_code", 1, cestaxa_rec, tax_code),
     DICTIONARY_FIELD("account", 1, cestaxa_rec, account),
     DICTIONARY_FIELD("code_text", 1, cestaxa_rec, code_text),
     DICTIONARY_FIELD("inv_amount", 5, cestaxa_rec, taxable_total),
     DICTIONARY_FIELD("tax_amount", 5, cestaxa_rec, tax_amount),
     DICTIONARY_FIELD("inv_date", 1, cestaxa_rec, invoice_date),
     DICTIONARY_FIELD("invoice", 1, cestaxa_rec, invoice)},
    {{"cestaxa_key", {"line_no"}, true}},
    {}});

const dictionary::Registration cewtaxa_definition({
    cewtaxa_file, "cewtaxa", "cewtaxa.m", "CEFILESDD", "Withholding-tax analysis lines", 'S', sizeof(cewtaxa_rec),
    {DICTIONARY_FIELD_CHARS("line_no", 1, cewtaxa_rec, line_number),
     DICTIONARY_FIELD("account_code", 1, cewtaxa_rec, account_code),
     DICTIONARY_FIELD("code_text", 1, cewtaxa_rec, code_text),
     DICTIONARY_FIELD("inv_amount", 5, cewtaxa_rec, document_amount),
     DICTIONARY_FIELD("tax_amount", 5, cewtaxa_rec, withholding_amount),
     DICTIONARY_FIELD("doc_date", 1, cewtaxa_rec, document_date),
     DICTIONARY_FIELD("doc_flag", 1, cewtaxa_rec, document_flag),
     DICTIONARY_FIELD("doc_number", 1, cewtaxa_rec, document_number),
     DICTIONARY_FIELD("doc_text", 1, cewtaxa_rec, document_text)},
    {{"cewtaxa_key", {"line_no"}, true}},
    {}});

constexpr int sysdir_file = 0;
constexpr int counter_instance = 2;

// The counter of a number series, held under its lock from the first line
// to the last.
class TaxNumbers {
 public:
  explicit TaxNumbers(const char* name) : name_(name) {}
  ~TaxNumbers() {
    if (locked_) FileUnlock(sysdir_file, counter_instance);
  }
  TaxNumbers(const TaxNumbers&) = delete;
  TaxNumbers& operator=(const TaxNumbers&) = delete;

  // Writes a line under the next number, taking the number after it while
  // the number is already used. false when the write failed otherwise.
  bool write(const std::function<bool(const char* number)>& write_line) {
    if (!locked_ && !lock()) return false;
    for (;;) {
      char number[32];
      std::snprintf(number, sizeof number, "%010ld", ++last_);
      if (write_line(number)) return true;
      if (*Geterrcode() != dbstatus::duplicate) return false;
    }
  }
  // Stores the last number used; true when done (or nothing was numbered).
  bool store() {
    if (!locked_) return true;
    std::snprintf(row_.value, sizeof row_.value, "%010ld", last_);
    return FileRewrite(sysdir_file, counter_instance, &row_) != 0;
  }

 private:
  // Reads the counter with its lock, waiting while another user holds it.
  // The lines' transaction is open by then, so nobody is asked: the wait
  // runs within the bound (false then, the status telling why). A missing
  // counter ends the run.
  bool lock() {
    LockWait wait(std::string("system key ") + name_);
    for (;;) {
      char key[121];
      std::snprintf(key, sizeof key, "%s", name_);
      if (FileRead(sysdir_file, counter_instance, "D", 1, key, 1, &row_, 0)) break;
      if (*Geterrcode() != dbstatus::locked) aborterr(fmsg("no_system_key", name_, 0));
      if (!wait.again()) return false;
    }
    locked_ = true;
    last_ = std::atol(row_.value);
    return true;
  }

  const char* name_;
  sysdir_rec row_{};
  bool locked_ = false;
  long last_ = 0;
};

// What the sales-tax lines read of a ledger's invoice batch rows.
struct InvoiceRows {
  int file, extension_file;
  std::size_t row_size, extension_size;
  std::size_t slot_types, tax_codes;  // the offsets of the slot types and (in the extension) their codes
};
constexpr InvoiceRows sales_rows = {slinv_file, slinva_file, sizeof(slinv_rec), sizeof(slinv_xstruct),
                                    offsetof(slinv_rec, goods_vat), offsetof(slinv_xstruct, tax_code)};
constexpr InvoiceRows purchase_rows = {plinv_file, plinva_file, sizeof(plinv_rec), sizeof(plinv_xstruct),
                                       offsetof(plinv_rec, slot_type), offsetof(plinv_xstruct, tax_code)};
constexpr std::size_t first_amounts = offsetof(slinv_rec, foreign_value);
constexpr std::size_t second_amounts = offsetof(slinv_rec, value);
static_assert(first_amounts == offsetof(plinv_rec, first_amount) && second_amounts == offsetof(plinv_rec, second_amount));

double double_at(const char* row, std::size_t offset) {
  double value = 0;
  std::memcpy(&value, row + offset, sizeof value);
  return value;
}

void text_at(char* out, std::size_t size, const char* row, std::size_t offset, int width) {
  std::snprintf(out, size, "%.*s", width, row + offset);
}

using DocumentRows = std::vector<std::pair<std::vector<char>, std::vector<char>>>;

// Every row of the document with its extension record, in key order. False
// when the table failed (the status code tells how): a document read in
// part would give wrong tax lines.
bool document_rows(const InvoiceRows& rows, const char* document_key, DocumentRows& found) {
  char key[121];
  std::snprintf(key, sizeof key, "%-24.24s", document_key ? document_key : "");
  const std::string document = key;
  // The document's key alone matches no row: the failed exact read places
  // the table before the document's first row.
  if (!FileFindKey(rows.file, 1, "D", 1, key) && !dbstatus::no_row(*Geterrcode())) return false;
  for (;;) {
    std::vector<char> row(rows.row_size), extension(rows.extension_size);
    FXSelect(rows.file, rows.extension_file);
    if (!FileReadx(rows.file, 1, -1, "N", 1, key, 0, row.data(), extension.data(), 0, 0,
                   static_cast<unsigned>(rows.extension_size)))
      return dbstatus::no_row(*Geterrcode());
    if (document.compare(0, 24, row.data(), 24) != 0) return true;
    found.emplace_back(std::move(row), std::move(extension));
  }
}

// The text of a code of a code table, blank when the code is missing.
template <class Row>
void code_text(int file, const char* code, std::size_t offset, char* text) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  Row row{};
  if (FileRead(file, 1, "D", 1, key, 0, &row, 0))
    text_at(text, 11, reinterpret_cast<const char*>(&row), offset, 10);
  else
    text[0] = '\0';
}

// Writes a line through the extension table when it is in use.
bool write_line(int file, int extension_file, void* row, tax_line_xstruct* extension) {
  if (!UsingDA0525()) return FileWrite(file, 2, row, 0) != 0;
  FXSelect(file, extension_file);
  return FileWritex(file, 2, -1, row, extension, 0, 0, sizeof *extension) != 0;
}

// Stores the lines and the counter together, or reports the line that could
// not be written.
int finish(TaxNumbers& numbers, TransactionScope& together, bool written, const char* table) {
  if (written && numbers.store() && together.commit()) return 1;
  const int status = *Geterrcode();
  together.fail("a tax analysis line could not be written");
  tell_after_transaction("tax_line_not_written", table, std::to_string(status).c_str(), 0);
  return 0;
}

}  // namespace

int sales_tax_lines_write(const char* document_key, const char* ledger) {
  const InvoiceRows& rows = ledger && std::strcmp(ledger, "AR") == 0 ? sales_rows : purchase_rows;
  DocumentRows document;
  if (!document_rows(rows, document_key, document)) {
    tell_after_transaction("document_not_read", document_key ? document_key : "", FileName(rows.file),
                           std::to_string(*Geterrcode()).c_str(), 0);
    return 0;
  }
  double goods_first = 0, goods_second = 0;
  for (const auto& [row, extension] : document)
    for (int slot = 0; slot < invoice_slots; ++slot)
      if (row[rows.slot_types + 2 * slot] == 'G') {
        goods_first += double_at(row.data(), first_amounts + 8 * slot);
        goods_second += double_at(row.data(), second_amounts + 8 * slot);
      }

  TaxNumbers numbers("CELASTSTAX");
  TransactionScope together;
  bool written = true;
  for (const auto& [row, extension] : document) {
    for (int slot = 0; written && slot < invoice_slots; ++slot) {
      if (row[rows.slot_types + 2 * slot] != 'T') continue;
      cestaxa_rec line{};
      text_at(line.tax_code, sizeof line.tax_code, extension.data(), rows.tax_codes + 4 * slot, 3);
      text_at(line.account, sizeof line.account, row.data(), 6, 8);
      code_text<cestax_rec>(cestax_file, line.tax_code, 52, line.code_text);
      line.taxable_total = goods_second;
      line.tax_amount = double_at(row.data(), second_amounts + 8 * slot);
      text_at(line.invoice_date, sizeof line.invoice_date, row.data(), 42, 8);
      text_at(line.invoice, sizeof line.invoice, row.data(), 14, 10);
      tax_line_xstruct line_extension{goods_first, double_at(row.data(), first_amounts + 8 * slot),
                                      double_at(row.data(), 110), {}};
      text_at(line_extension.currency, sizeof line_extension.currency, row.data(), 106, 3);
      written = numbers.write([&](const char* number) {
        std::snprintf(line.line_number, sizeof line.line_number, "%s", number);
        return write_line(cestaxa_file, cestaxaa_file, &line, &line_extension);
      });
    }
  }
  // Nothing to number: nothing was written, and the caller's transaction
  // is left as it was.
  return finish(numbers, together, written, "cestaxa.m");
}

int withholding_tax_lines_write(const char* sales_document, const withholding_details* sales_details,
                                const char* purchase_document, const withholding_details* purchase_details,
                                const char* ledger) {
  const bool sales = ledger && std::strcmp(ledger, "AR") == 0;
  const char* document = sales ? sales_document : purchase_document;
  const withholding_details* details = sales ? sales_details : purchase_details;
  if (!document || !details) return 0;
  TaxNumbers numbers("CELASTWTAX");
  TransactionScope together;
  bool written = true;
  for (int slot = 0; written && slot < 3; ++slot) {
    if (details->amount[slot] <= 0) continue;
    cewtaxa_rec line{};
    char code[4];
    std::snprintf(code, sizeof code, "%.3s", details->code[slot]);
    std::snprintf(line.account_code, sizeof line.account_code, "%-8.8s%-3.3s", document + 6, code);
    code_text<cewtax_rec>(cewtax_file, code, offsetof(cewtax_rec, text), line.code_text);
    line.document_amount = UsingDA0525() && details->rate != 0
                               ? vemoround(details->document_amount / details->rate, 6, 0)
                               : details->document_amount;
    line.withholding_amount = details->amount[slot];
    text_at(line.document_date, sizeof line.document_date, document, 30, 8);
    text_at(line.document_flag, sizeof line.document_flag, document, sales ? 1480 : 1479, 1);
    text_at(line.document_number, sizeof line.document_number, document, 14, 11);
    text_at(line.document_text, sizeof line.document_text, document, 92, 10);
    tax_line_xstruct line_extension{details->document_amount, details->amount[slot], details->rate, {}};
    text_at(line_extension.currency, sizeof line_extension.currency, document, 88, 3);
    written = numbers.write([&](const char* number) {
      std::snprintf(line.line_number, sizeof line.line_number, "%s", number);
      return write_line(cewtaxa_file, cewtaxaa_file, &line, &line_extension);
    });
  }
  // Nothing to number: nothing was written, and the caller's transaction
  // is left as it was.
  return finish(numbers, together, written, "cewtaxa.m");
}
