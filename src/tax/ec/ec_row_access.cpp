// Reads and writes of the EC extension rows by entity kind.
#include "src/tax/ec/ec_row_access.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/audit/header_audit.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// The flag decides, not the handle's value: a given handle of -1 is passed on as it is, and the
// read and write helpers then answer 0 instead of falling back to the table's instance 2.
int kind_handle(const ec_kind_table& table, int handle, int handle_given) {
  return handle_given ? handle : FileHandle(table.file, 2);
}

// Width and precision are both the key length, so a short key is filled with blanks and a long one
// cut: for a warehouse (length 2) "A" becomes "A " and "ABC" becomes "AB". A null key becomes all
// blanks. The buffer holds keys of up to 120 characters; the longest in the table is 30.
std::string padded_key(const ec_kind_table& table, const char* key) {
  char text[121];
  std::snprintf(text, sizeof text, "%-*.*s", table.key_length, table.key_length, key ? key : "");
  return text;
}

// The row's copy with its key blank-padded, as the key is stored and read.
std::vector<char> keyed_copy(const ec_kind_table& table, const void* row) {
  // Works on a copy, so the caller's row keeps its zero-ended key. Everything from the first zero
  // to the key length turns blank: account "C12" becomes "C12" and five blanks. strnlen is bounded
  // because a full key need not have a zero within its length, as with the 30 bytes of line_key.
  std::vector<char> copy(static_cast<const char*>(row), static_cast<const char*>(row) + table.row_bytes);
  const std::size_t text = strnlen(copy.data(), static_cast<std::size_t>(table.key_length));
  std::memset(copy.data() + text, ' ', static_cast<std::size_t>(table.key_length) - text);
  return copy;
}

// True for an empty key as well as for one of blanks, since the scan stops at the first zero. The
// header, line and ec_row_save writes use it to refuse a row without a key.
bool key_blank(const ec_kind_table& table, const void* row) {
  const char* key = static_cast<const char*>(row);
  for (int i = 0; i < table.key_length && key[i]; ++i)
    if (key[i] != ' ') return false;
  return true;
}

// Reads the row of the key through the handle: -1 found, 0 not there (the
// row cleared). A read that failed rather than found no row is 0 too, and
// marks the document in hand failed (or tells the run's log). A null row
// only positions.
// The status of the last read that failed, 0 when it was answered.
int last_read_failure = 0;

// The status is reset before the handle is looked at, so after a negative handle
// ec_last_read_failure answers 0 and the row counts as missing.
int read_through(int handle, const ec_kind_table& table, const char* key, void* row) {
  std::string text = padded_key(table, key);
  last_read_failure = 0;
  if (handle < 0) {
    if (row) std::memset(row, 0, static_cast<std::size_t>(table.row_bytes));
    return 0;
  }
  // The read goes into a buffer of its own, and the caller's row is filled from it only when the
  // row was found; otherwise it is cleared to its full table size.
  std::vector<char> found(row ? static_cast<std::size_t>(table.row_bytes) : 0);
  const int status =
      ARead(handle, readmode::exact, text.data(), 1, lockflag::none, row ? found.data() : nullptr, row ? table.row_bytes : 0);
  if (status >= 0) {
    if (row) std::memcpy(row, found.data(), found.size());
    return -1;
  }
  // A missing row also gives a negative status; read_failed separates the two, so that only a real
  // failure is kept for ec_last_read_failure.
  if (read_failed(status)) last_read_failure = status;
  row_read(status, ("EC row of " + std::string(FileName(table.file))).c_str());
  if (row) std::memset(row, 0, static_cast<std::size_t>(table.row_bytes));
  return 0;
}

int read_kind(int kind, const char* key, void* row, int handle = -1, int handle_given = 0) {
  return ec_kind_read(kind, key, row, handle, handle_given);
}

std::string row_name(const ec_kind_table& table) { return std::string("EC row of ") + FileName(table.file); }

// Writes the row new; -1 when written. A write that fails marks the
// document in hand failed, so that it is not stored without its EC row.
int write_new(int handle, const ec_kind_table& table, const void* row) {
  // A table without a handle counts as not written, and here the document is not marked failed.
  if (handle < 0) return 0;
  const std::vector<char> copy = keyed_copy(table, row);
  return row_changed(AWrite(handle, copy.data(), table.row_bytes, 0), row_name(table).c_str()) ? -1 : 0;
}

// Reads the stored row of the row's key into the image and rewrites it
// with the row: -1 rewritten, 0 when the key is not stored or the rewrite
// failed (a failed read or rewrite marks the document in hand failed).
// on_stored sees the stored image before the rewrite.
template <class OnStored>
int rewrite_stored(int handle, const ec_kind_table& table, const void* row, OnStored on_stored) {
  // The row is replaced whole, not merged field by field: the stored image serves on_stored and
  // shows that the key exists. A caller that wants to keep stored fields must read the row first
  // and change that.
  if (handle < 0) return 0;
  const std::vector<char> copy = keyed_copy(table, row);
  std::string key(copy.data(), static_cast<std::size_t>(table.key_length));
  std::vector<char> image(static_cast<std::size_t>(table.row_bytes));
  const std::string name = row_name(table);
  const int stored = ARead(handle, readmode::exact, key.data(), 1, lockflag::none, image.data(), table.row_bytes);
  // A missing key and a failed read both end here with 0, and nothing is written new in their
  // place; row_read sorts out which of them it was. last_read_failure is not set on this path.
  if (stored < 0) {
    row_read(stored, name.c_str());
    return 0;
  }
  // Must come before the rewrite, as ec_head_write hands this image to the audit as the state
  // before the change.
  on_stored(image.data());
  return row_changed(ARewrite(handle, copy.data(), table.row_bytes, 1), name.c_str()) ? -1 : 0;
}

// Folds any other kind into stock_product, so the result has an entry in the kind table and
// callers may dereference ec_kind_entry without a null test. The two helpers below do the same for
// headers and lines.
int item_kind_of(int kind) {
  return kind == ec_kind::purchase_service || kind == ec_kind::sales_service ? kind : ec_kind::stock_product;
}

int header_kind_of(int kind) { return kind == ec_kind::invoice_header ? kind : ec_kind::order_header; }

int line_kind_of(int kind) {
  return kind == ec_kind::order_line || kind == ec_kind::invoice_line ? kind : ec_kind::purchase_invoice_line;
}

// The weight and units as texts of their decimals, left-justified in the width.
void weight_texts(double weight, double units, int width, char* weight_text, char* units_text) {
  // Each text needs a buffer of 32 bytes. The width is a minimum: with 3 decimals, 2.5 in width 13
  // gives "2.500" and eight blanks, and in width 0 just "2.500".
  if (weight_text) std::snprintf(weight_text, 32, "%-*.*f", width, ec_kg_decimals(), weight);
  if (units_text) std::snprintf(units_text, 32, "%-*.*f", width, ec_su_decimals(), units);
}

void empty_texts(char* weight_text, char* units_text) {
  if (weight_text) weight_text[0] = '\0';
  if (units_text) units_text[0] = '\0';
}

}  // namespace

int ec_last_read_failure() { return last_read_failure; }

int ec_kind_read(int kind, const char* key, void* row, int handle, int handle_given) {
  const ec_kind_table* table = ec_kind_entry(kind);
  if (!ec_in_use() || !table) return 0;
  return read_through(kind_handle(*table, handle, handle_given), *table, key, row);
}

int ec_cust_supp_read(const char* account, slcuste_rec* row, int supplier, const char* company) {
  // Customers take the ordinary path through the table's own handle. Suppliers need plsuppe.m of a
  // chosen company, so that file is opened for this one read, and the test for EC trade is made
  // here because read_through does not make it.
  if (!supplier) return read_kind(ec_kind::customer, account, row);
  if (!ec_in_use()) return 0;
  // Starts negative so that, if the open sets no handle, read_through clears the row and answers 0
  // and the close is skipped.
  int handle = -1;
  CompanyAOpen(company ? company : "", nullptr, "plsuppe.m", 1, &handle, 1, 0);
  const int found = read_through(handle, *ec_kind_entry(ec_kind::supplier), account, row);
  if (handle >= 0) dbi_close(handle, 0);
  return found;
}

int ec_item_read(const char* item_key, stocke_rec* row, char* weight_text, char* units_text, int kind) {
  if (!ec_in_use()) return 0;
  // Read into a local row, so that the texts can be filled even when the caller passes no row.
  // With EC trade not in use, neither the row nor the texts are touched.
  stocke_rec found_row{};
  const int found = read_kind(item_kind_of(kind), item_key, &found_row);
  if (found)
    weight_texts(found_row.weight, found_row.su_scalar, 0, weight_text, units_text);
  else
    empty_texts(weight_text, units_text);
  if (row) *row = found_row;
  return found;
}

int ec_item_write(const stocke_rec* row, int kind, const char* mode) {
  if (!ec_in_use()) return 0;
  const ec_kind_table& table = *ec_kind_entry(item_kind_of(kind));
  const int handle = FileHandle(table.file, 2);
  // A null mode writes new here, whereas the header and line writes take anything but "W", null
  // included, as a rewrite.
  if (mode && std::strcmp(mode, "R") == 0) return rewrite_stored(handle, table, row, [](const char*) {});
  return write_new(handle, table, row);
}

int ec_wh_read(const char* warehouse, stkwhe_rec* row) { return read_kind(ec_kind::warehouse, warehouse, row); }

int ec_head_read(const char* key, opheade_rec* row, int kind, int handle, int handle_given) {
  return read_kind(header_kind_of(kind), key, row, handle, handle_given);
}

int ec_head_write(const opheade_rec* row, const char* mode, int kind, int handle, int handle_given) {
  kind = header_kind_of(kind);
  const ec_kind_table& table = *ec_kind_entry(kind);
  if (!ec_in_use() || key_blank(table, row)) return 0;
  const int table_handle = kind_handle(table, handle, handle_given);
  // Invoice headers share this routine but are written without audit.
  const bool audited = kind == ec_kind::order_header;
  if (mode && std::strcmp(mode, "W") == 0) {
    const int written = write_new(table_handle, table, row);
    if (audited) AuditHeaderCreate(audit_kind_ec_header, row);
    return written;
  }
  // The audit is called twice around a rewrite: with the stored image first, then with the new row
  // once the rewrite has succeeded. When the key is not stored, neither call is made.
  const int rewritten = rewrite_stored(table_handle, table, row, [&](const char* stored) {
    if (audited) AuditHeaderAmend(0, audit_kind_ec_header, stored);
  });
  if (rewritten && audited) AuditHeaderAmend(0, audit_kind_ec_header, row);
  return rewritten;
}

int ec_detail_read(const char* key, opdete_rec* row, int kind, int handle, int handle_given) {
  return read_kind(line_kind_of(kind), key, row, handle, handle_given);
}

void ec_detail_handle(int* handle, int kind) {
  if (kind == ec_kind::order_line || kind == ec_kind::invoice_line || kind == ec_kind::purchase_invoice_line)
    *handle = FileHandle(ec_kind_entry(kind)->file, 2);
}

int ec_detail_write(const opdete_rec* row, const char* mode, int kind, int handle, int handle_given) {
  const ec_kind_table& table = *ec_kind_entry(line_kind_of(kind));
  if (!ec_in_use() || key_blank(table, row)) return 0;
  const int table_handle = kind_handle(table, handle, handle_given);
  if (mode && std::strcmp(mode, "W") == 0) return write_new(table_handle, table, row);
  // No audit for lines, so the stored image is ignored; its read still decides whether there is a
  // row to rewrite.
  return rewrite_stored(table_handle, table, row, [](const char*) {});
}

int ec_po_header_read(const char* po_number, poheade_rec* row) { return read_kind(ec_kind::po_header, po_number, row); }

int ec_po_line_read(const char* po_line, char* weight_text, char* units_text, podete_rec* row) {
  if (!ec_in_use()) return 0;
  podete_rec found_row{};
  const int found = read_kind(ec_kind::po_line, po_line, &found_row);
  if (found)
    weight_texts(found_row.weight, found_row.supp_units, 13, weight_text, units_text);
  else
    empty_texts(weight_text, units_text);
  if (row) *row = found_row;
  return found;
}

void ec_po_line_weight_write(const char* po_line, const char* warehouse, const char* item, const char* line_type,
                             double weight) {
  if (!ec_in_use()) return;
  const char type = line_type ? line_type[0] : '\0';
  // Only the first character of the line type counts. A null or empty type is neither "P" nor "S",
  // so it also deletes the row.
  if (type != 'P' && type != 'S') {
    ec_extension_delete(po_line, ec_kind::po_line, 0, 0, "");
    return;
  }
  char item_key[32];
  // A product is keyed by warehouse and product together, a purchase service by its code alone;
  // the warehouse plays no part for a service.
  if (type == 'P')
    set_stock_key(item_key, warehouse, item);
  else
    std::snprintf(item_key, sizeof item_key, "%s", item ? item : "");
  stocke_rec item_row{};
  const bool found = ec_item_read(item_key, &item_row, nullptr, nullptr,
                                  type == 'P' ? ec_kind::stock_product : ec_kind::purchase_service);
  podete_rec row{};
  ec_set(row.po_line, po_line ? po_line : "");
  // An item without an EC row leaves item_row zero, so supp_units is then 0, while the weight is
  // replaced by the caller's below. For example, item weight 2.5 and caller's weight 3: a service
  // found on file keeps 2.5, one not found gets 3, and a product found gets 3 only if
  // ec_weight_from_stock() holds.
  row.weight = item_row.weight;
  row.supp_units = item_row.su_scalar;
  if (!found || (type == 'P' && ec_weight_from_stock())) row.weight = weight;
  // Only asks whether the line already has a row, so that ec_row_save rewrites it or writes it
  // new.
  const int stored = ec_po_line_read(po_line, nullptr, nullptr, nullptr);
  ec_row_save(ec_kind::po_line, &row, stored, -1, 0);
}

int ec_transfer_read(const char* key, opdete_rec* row, int handle, int handle_given) {
  return read_kind(ec_kind::transfer_line, key, row, handle, handle_given);
}

int ec_row_save(int kind, const void* row, int stored, int handle, int handle_given) {
  // The kind is taken as given, not folded to a default, so kind 10 or one outside 0 to 14 has no
  // table and saves nothing.
  const ec_kind_table* table = ec_kind_entry(kind);
  if (!ec_in_use() || !table || key_blank(*table, row)) return 0;
  const int table_handle = kind_handle(*table, handle, handle_given);
  if (stored) return rewrite_stored(table_handle, *table, row, [](const char*) {});
  return write_new(table_handle, *table, row);
}
