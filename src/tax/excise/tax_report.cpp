// The tax report rows written for the invoices of Indian legal paper: a
// header per document and its numbered lines.
#include "src/tax/excise/tax_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/locked_reads.h"

namespace {

// Keeps the tax figures of a document in two tables: one header row, rewritten when it already
// exists, and detail rows added under rising sequence numbers. Both keys begin with the same
// blank-padded document type and number. A detail write first obtains the next key, then fills the
// row from the order line and its extension and inserts it. All table calls go through one
// instance, and a read that fails for any reason but a missing row ends the work with 0.
constexpr int report_instance = 2;
constexpr int last_sequence = 999;
// Also the offset of the sequence digits in a detail key.
constexpr int document_key_width = tax_doc_type_width + tax_doc_number_width;

// Each part is padded with blanks and cut to its width, so the sequence sits at a fixed offset and
// a prefix compare covers the whole document key. A null part becomes all blanks.
std::string document_key(const char* document_type, const char* document_number) {
  char key[document_key_width + 1];
  std::snprintf(key, sizeof key, "%-*.*s%-*.*s", tax_doc_type_width, tax_doc_type_width,
                document_type ? document_type : "", tax_doc_number_width, tax_doc_number_width,
                document_number ? document_number : "");
  return key;
}

double per_unit(double amount, double divisor, int decimals) {
  return vemoround(amount / divisor, decimals, 0);
}

}  // namespace

int tax_report_header_write(double amount, const char* document_type, const char* document_number,
                            const char* first_text, const char* second_text) {
  const std::string key = document_key(document_type, document_number);
  cetaxrph_rec row{};
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  // Another user holds the row for a moment: read again, up to the run's
  // lock-wait bound.
  const int found = FileReadLockedRetrying(cetaxrph_file, report_instance, 1, buffer, &row);
  // Only a missing row leads on to a new one; after any other failed read nothing is written.
  if (!found && !dbstatus::no_row(*Geterrcode())) return 0;
  if (!found) {
    // Drops whatever the failed read left in the row. A row that was found keeps its key and its
    // other fields.
    row = {};
    std::snprintf(row.key, sizeof row.key, "%s", key.c_str());
  }
  std::snprintf(row.first_text, sizeof row.first_text, "%s", first_text ? first_text : "");
  std::snprintf(row.second_text, sizeof row.second_text, "%s", second_text ? second_text : "");
  row.amount = amount;
  const int stored = found ? FileRewrite(cetaxrph_file, report_instance, &row)
                           : FileWrite(cetaxrph_file, report_instance, &row, 0);
  // The unlock may change the status code, so the store's own status is put back for the caller.
  const int status = *Geterrcode();
  FileUnlock(cetaxrph_file, report_instance);
  *Geterrcode() = status;
  return stored;
}

int tax_report_next_key(cetaxrpd_rec* row, const char* document_type, const char* document_number) {
  const std::string document = document_key(document_type, document_number);
  char key[121];
  std::snprintf(key, sizeof key, "%s%03d", document.c_str(), last_sequence);
  cetaxrpd_rec found{};
  // Past the document's last sequence number: the reads place the table
  // after the document's last row, found or not.
  if (!FileRead(cetaxrpd_file, report_instance, "D", 1, key, 0, &found, 0) && !dbstatus::no_row(*Geterrcode()))
    return 0;
  if (!FileRead(cetaxrpd_file, report_instance, "N", 1, key, 0, &found, 0) && !dbstatus::no_row(*Geterrcode()))
    return 0;
  int sequence = 1;
  if (FileRead(cetaxrpd_file, report_instance, "P", 1, key, 0, &found, 0)) {
    // The row before that position may belong to an earlier document; then the sequence stays 1. A
    // last line of 007 gives 8, stored as 008.
    if (std::strncmp(found.key, document.c_str(), document_key_width) == 0)
      sequence = std::atoi(std::string(found.key + document_key_width, 3).c_str()) + 1;
  } else if (!dbstatus::no_row(*Geterrcode())) {
    return 0;
  }
  std::snprintf(row->key, sizeof row->key, "%s%03d", document.c_str(), sequence);
  return 1;
}

int tax_report_detail_write(const char* document_type, const char* document_number,
                            const opdet_rec* line, const opdet_xstruct* extension,
                            const char* caller_text, const char* caller_code, double quantity,
                            int decimals) {
  cetaxrpd_rec row{};
  if (!tax_report_next_key(&row, document_type, document_number)) return 0;
  set_stock_key(row.stock_key, line->warehouse, line->product);
  std::snprintf(row.use_code, sizeof row.use_code, "%s", extension->use_code);
  std::snprintf(row.vat_code, sizeof row.vat_code, "%s", line->vat_code);
  std::snprintf(row.excise_code, sizeof row.excise_code, "%s", extension->excise_code);
  std::snprintf(row.caller_text, sizeof row.caller_text, "%.3s", caller_text ? caller_text : "");
  std::snprintf(row.caller_code, sizeof row.caller_code, "%.2s", caller_code ? caller_code : "");
  std::snprintf(row.excise_included, sizeof row.excise_included, "%.1s", extension->excise_included);
  std::snprintf(row.vat_included, sizeof row.vat_included, "%.1s", line->vat_ind);
  // A quantity that rounds to 0 at 6 decimals, such as 0.0000001, counts as 0, so the per-unit
  // figures then equal the rounded full amounts.
  const double rounded_quantity = vemoround(quantity, 6, 0);
  const double divisor = rounded_quantity == 0 ? 1 : rounded_quantity;
  row.vat_amount = line->vat_amount;
  row.excise_amount = extension->excise_amount;
  row.vat_per_unit = per_unit(line->vat_amount, divisor, decimals);
  row.excise_per_unit = per_unit(extension->excise_amount, divisor, decimals);
  row.vat_rate = line->vat_rate;
  row.excise_rate = extension->excise_rate;
  row.net_value = line->value;
  return FileWrite(cetaxrpd_file, report_instance, &row, 0);
}
