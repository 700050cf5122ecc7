// What the VAT routines of a ledger document share: the totals list of the
// running operation and the small steps on the document's rows.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "src/pricing/vat/vat_tables.h"
#include "src/tax/registers/vat_document.h"

// The totals of the running operation, in list order.
std::list<vat_total>& vat_totals_list();
// The VAT code row with its extension tables, through the handle when one is
// given; false when the code is not on file.
bool vat_document_code(const char* code, int vat_handle, cevat_rec* row, cevat_xstruct* extension);
bool vat_slot_in_use(const vat_doc_row& row, int slot);
// Positions the caller's handle before the document's first row; a table
// that fails ends the run (row_or_stop).
void vat_document_position(int handle, const char* document_key);
// The status of a change of the caller's rows (vat_doc_ops rewrite or
// write): one not made marks the document in hand failed.
void vat_document_row_changed(int handle, int status);
// The slot's base amounts from its amounts: the same without a currency,
// else divided by the exchange rate (0 counts as 1), or with DA0659
// converted through the run's current conversion.
void vat_slot_bases(vat_doc_row* row, int slot);
// With the shared conversion in use (DA0659), the row's conversion record
// becomes the run's current one.
void vat_document_conversion(const vat_doc_row& row);
// A row buffer for the caller's rows.
struct vat_row_buffer {
  std::vector<char> bytes = std::vector<char>(vat_document_row_size);
  vat_doc_row* row() { return reinterpret_cast<vat_doc_row*>(bytes.data()); }
  void* data() { return bytes.data(); }
};
