// The pages of a cash-book document as VAT document rows.
#include "src/cheques/cash_book/cash_book_vat_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"

namespace {

// A page row and its vat_doc_row hold the same ten slots, so slot i is line i of the page in both
// directions.
constexpr int vat_lines_per_page = 10;
// Document part of a page key; the page number follows it, right-aligned in six places, giving 32
// characters.
constexpr int vat_document_key_length = 26;

bool vat_lines_extended() { return FXActiveCount(cbbatch_file) > 0; }

// Reads a page row with its extension through the handle: 1 read, else 0
// with the status in the status code.
int vat_lines_read(int handle, const char* mode, char* key, int lock, cbbatch_rec* row, cbbatch_xstruct* extension) {
  // With the extension file active, row and extension are read in one call; otherwise the row is
  // read alone and the extension is zeroed, so callers can use it either way.
  if (vat_lines_extended()) {
    FXSelect(cbbatch_file, -1);
    return FileReadx(cbbatch_file, 0, handle, mode, 1, key, lock, row, extension, 0, sizeof *row, sizeof *extension);
  }
  *extension = cbbatch_xstruct{};
  // Every mode not starting with 'N' is an exact read by key; a next read depends on the handle's
  // position and passes no key.
  const int read_mode = mode[0] == 'N' ? readmode::next : readmode::exact;
  const int status = read_mode == readmode::next ? dbi_read(handle, read_mode, nullptr, 1, lock, row, sizeof *row)
                                                 : dbi_read(handle, read_mode, key, 1, lock, row, sizeof *row);
  *Geterrcode() = status < 0 ? status : 0;
  return status >= 0 ? 1 : 0;
}

// The precision stops at the smaller field's size less one, so a source field without a terminator
// is not read past its end.
void vat_lines_text(char* to, std::size_t to_size, const char* from, std::size_t from_size) {
  std::memset(to, 0, to_size);
  std::snprintf(to, to_size, "%.*s", static_cast<int>(std::min(to_size - 1, from_size - 1)), from);
}

}  // namespace

// Clears the whole record first, so the register amounts and rates stay zero when their setting is
// off.
void cb_row_to_vat_line(const cbbatch_rec& row, const cbbatch_xstruct& extension, vat_doc_row* record) {
  *record = vat_doc_row{};
  vat_lines_text(record->head, sizeof record->head, row.key, sizeof row.key);
  const bool registers = UsingDA0370() != 0;
  for (int i = 0; i < vat_lines_per_page; ++i) {
    vat_lines_text(record->slot_nominal[i], sizeof record->slot_nominal[i], row.codes[i], sizeof row.codes[i]);
    vat_lines_text(record->slot_text[i], sizeof record->slot_text[i], row.narratives[i], sizeof row.narratives[i]);
    vat_lines_text(record->slot_type[i], sizeof record->slot_type[i], row.gorv[i], sizeof row.gorv[i]);
    vat_lines_text(record->slot_vat_code[i], sizeof record->slot_vat_code[i], row.vat_codes[i],
                   sizeof row.vat_codes[i]);
    record->slot_amount[i] = row.amounts[i];
    record->slot_rate[i] = row.vat_rates[i];
    if (registers) {
      record->slot_amount_base[i] = extension.second_amounts[i];
      record->slot_nonrec[i] = extension.vat_amounts[i];
    }
  }
  // Under DA0659 the conversion is whatever current_conversion holds at the time of the call.
  // Otherwise, with DA0370, the stored rate is inverted: 0.8 gives 1.25, and a zero rate gives 1
  // instead of a division by zero.
  if (UsingDA0659())
    std::memcpy(record->conversion, &current_conversion, sizeof record->conversion);
  else if (registers)
    record->exchange_rate = row.rates[0] != 0 ? 1 / row.rates[0] : 1;
}

// Overwrites only the key and the line fields, so the caller must first fill the row with a stored
// page or the header fields are lost. The record's conversion and exchange rate are not carried
// back.
void vat_line_to_cb_row(const vat_doc_row& record, cbbatch_xstruct* extension, cbbatch_rec* row) {
  vat_lines_text(row->key, sizeof row->key, record.head, sizeof record.head);
  const bool registers = UsingDA0370() != 0;
  for (int i = 0; i < vat_lines_per_page; ++i) {
    // The stored forms of an unused line: 16 blanks, 20 blanks, " ", "   ".
    std::snprintf(row->codes[i], sizeof row->codes[i], "%-16.16s", record.slot_nominal[i]);
    std::snprintf(row->narratives[i], sizeof row->narratives[i], "%-20.20s", record.slot_text[i]);
    std::snprintf(row->gorv[i], sizeof row->gorv[i], "%-1.1s", record.slot_type[i]);
    std::snprintf(row->vat_codes[i], sizeof row->vat_codes[i], "%-3.3s", record.slot_vat_code[i]);
    row->amounts[i] = record.slot_amount[i];
    row->vat_rates[i] = record.slot_rate[i];
    if (registers) {
      extension->second_amounts[i] = record.slot_amount_base[i];
      extension->vat_amounts[i] = record.slot_nonrec[i];
    }
  }
}

// Returns -1 with the record filled, or 0 at the end of the document. The handle must already
// stand just before the wanted page.
int cb_vat_line_next(int handle, void* record, const char* document_key) {
  cbbatch_rec row{};
  cbbatch_xstruct extension{};
  char key[121] = "";
  if (!vat_lines_read(handle, "N", key, lockflag::none, &row, &extension)) {
    // The VAT routines take no row for the document's end: a page that
    // cannot be read fails the transaction rather than end the document
    // short of it.
    if (!dbstatus::no_row(*Geterrcode())) dbi_failx("a cash-book page could not be read (cbbatch.m)");
    return 0;
  }
  // Only the 26 document characters are compared, so pages of one document match whatever their
  // number; the first row of another document ends the walk.
  if (std::strncmp(row.key, document_key, vat_document_key_length) != 0) return 0;
  cb_row_to_vat_line(row, extension, static_cast<vat_doc_row*>(record));
  return -1;
}

// Reads the stored page again under a lock and lays the lines over it, so that fields the VAT
// record does not hold survive the rewrite.
int cb_vat_line_rewrite(int handle, void* record) {
  const vat_doc_row& line = *static_cast<const vat_doc_row*>(record);
  char key[121];
  std::snprintf(key, sizeof key, "%.32s", line.head);
  cbbatch_rec row{};
  cbbatch_xstruct extension{};
  // A failed read without a negative status is returned as missing, so it cannot pass for success.
  if (!vat_lines_read(handle, "D", key, lockflag::lock, &row, &extension))
    return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::missing;
  vat_line_to_cb_row(line, &extension, &row);
  if (vat_lines_extended()) {
    FXSelect(cbbatch_file, -1);
    return file_status(FileRewritex(cbbatch_file, 0, handle, &row, &extension, key, sizeof row, sizeof extension));
  }
  return dbi_rewrt(handle, &row, sizeof row, 0);
}

// The new page's key comes from the record's head, which must be set beforehand, as
// cb_vat_line_key does.
int cb_vat_line_write(int handle, void* record, const char* document_key) {
  const vat_doc_row& line = *static_cast<const vat_doc_row*>(record);
  // The document's first page gives the header fields of the new page.
  char key[121];
  std::snprintf(key, sizeof key, "%-26.26s%6d", document_key, 1);
  cbbatch_rec row{};
  cbbatch_xstruct extension{};
  if (!vat_lines_read(handle, "D", key, lockflag::none, &row, &extension))
    return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::missing;
  vat_line_to_cb_row(line, &extension, &row);
  // The amount came along with the copy of page 1 and must not be repeated on the new page.
  row.amount = 0;
  if (vat_lines_extended()) {
    FXSelect(cbbatch_file, -1);
    return file_status(FileWritex(cbbatch_file, 0, handle, &row, &extension, 0, sizeof row, sizeof extension));
  }
  return dbi_write(handle, &row, sizeof row, 0);
}

// Page 12 becomes four blanks and "12" after the document key, which is padded to 26 characters.
void cb_vat_line_key(void* record, const char* document_key, int page) {
  vat_doc_row& line = *static_cast<vat_doc_row*>(record);
  std::memset(line.head, 0, sizeof line.head);
  std::snprintf(line.head, sizeof line.head, "%-26.26s%6d", document_key, page);
}

// The caller's buffer needs 27 bytes, for the key and its terminator.
void cb_vat_doc_key(const void* record, char* document_key) {
  std::snprintf(document_key, vat_document_key_length + 1, "%.26s", static_cast<const vat_doc_row*>(record)->head);
}

// Copies exactly six characters before converting, so nothing beyond the page number is parsed;
// leading blanks are skipped and an all-blank number gives 0.
void cb_vat_line_page(const void* record, int* page) {
  const vat_doc_row& line = *static_cast<const vat_doc_row*>(record);
  *page = std::atoi(std::string(line.head + vat_document_key_length, 6).c_str());
}
