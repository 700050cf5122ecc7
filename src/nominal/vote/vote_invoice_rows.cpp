// The rows of one invoice's vote analysis with their paid-to-date rows.
#include "src/nominal/vote/vote_invoice_rows.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_undo.h"

namespace {

// Loads the rows of one invoice, decodes fields at fixed offsets in their raw bytes, and writes
// invoice and paid-to-date rows back. The run's side picks the row layout and the filter field,
// and the table handles come from the run too, so both must be set before a call. Both rewrites
// read the stored row first and note it with vl_note_change, so that the change can be taken back.
const vl_ledger_layout& invoice_layout() { return vl_layout(vl_run().side); }

// The key is the first 30 bytes of the invoice row. Without a stored row paid is set to zeros,
// which matters because vl_invoice_rows passes the same row object for each read.
bool vote_paid_read(vl_invoice_row& row, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", vl_invoice_key_size, row.bytes.data());
  vl_paid_rec paid{};
  const int status = ARead(vl_run().paid, readmode::exact, key, 1, lock, &paid, sizeof paid);
  row.has_paid = vl_row_found(status, "paid-to-date rows");
  row.paid = row.has_paid ? paid : vl_paid_rec{};
  return row.has_paid;
}

}  // namespace

// A code has 17 characters in a slot of 18 bytes, so slot 2 starts 36 bytes after slot 0. The
// caller must pass a slot the row has.
std::string vl_invoice_row::code(int i) const { return trimmed_right(vl_text(bytes.data(), vl_invoice_at::codes + 18 * i, 17)); }
std::string vl_invoice_row::job(int i) const { return trimmed_right(vl_text(bytes.data(), vl_invoice_at::jobs + 12 * i, 11)); }
std::string vl_invoice_row::expense(int i) const {
  return trimmed_right(vl_text(bytes.data(), vl_invoice_at::expenses + 12 * i, 11));
}
std::string vl_invoice_row::type(int i) const { return vl_text(bytes.data(), invoice_layout().line_types + 2 * i, 1); }
std::string vl_invoice_row::vat_code(int i) const { return vl_text(bytes.data(), invoice_layout().vat_codes + 4 * i, 3); }
double vl_invoice_row::line_amount(int i) const { return vl_double(bytes.data(), vl_invoice_at::amounts + 8 * i); }
double vl_invoice_row::total() const { return vl_double(bytes.data(), vl_invoice_at::total); }
std::string vl_invoice_row::document_text() const { return vl_text(bytes.data(), vl_invoice_at::text, 33); }

std::vector<vl_invoice_row> vl_invoice_rows(const std::string& account, const std::string& reference) {
  const int handle = vl_run().invoice_search;
  std::vector<vl_invoice_row> rows;
  if (handle < 0) return rows;
  const int size = invoice_layout().invoice_size;
  dbi_clrfltr(handle);
  dbi_deffltr(handle, vl_run().side ? "customer" : "supplier", 4, account.c_str());
  dbi_deffltr(handle, "invoice", 4, reference.c_str());
  char key[121] = "";
  vl_invoice_row row;
  row.bytes.assign(static_cast<std::size_t>(size), '\0');
  for (int mode = readmode::first; vl_row_found(ARead(handle, mode, key, 1, 0, row.bytes.data(), size), "invoices");
       mode = readmode::next) {
    // The filter fixes account and reference but not the batch, so a row of another batch ends the
    // list.
    if (!rows.empty() && rows.front().bytes.compare(0, vl_invoice_id_size, row.bytes, 0, vl_invoice_id_size) != 0) break;
    vote_paid_read(row, 0);
    rows.push_back(row);
  }
  dbi_clrfltr(handle);
  return rows;
}

bool vl_invoice_rewrite(const vl_invoice_row& row) {
  const int handle = vl_run().invoices;
  const int size = invoice_layout().invoice_size;
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", vl_invoice_key_size, row.bytes.data());
  std::string before(static_cast<std::size_t>(size), '\0');
  if (ARead(handle, readmode::exact, key, 1, 1, before.data(), size) < 0) return false;
  // Noted before the rewrite, while before still holds what is on file.
  vl_note_change(handle, std::string(key), true, before.data(), size);
  return ARewrite(handle, row.bytes.data(), size, 0) >= 0;
}

bool vl_invoice_paid_rewrite(vl_invoice_row& row) {
  const int handle = vl_run().paid;
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", vl_invoice_key_size, row.bytes.data());
  vl_paid_rec before{};
  const int status = ARead(handle, readmode::exact, key, 1, 1, &before, sizeof before);
  // A missing row is accepted and leads to AWrite below; another error stops before anything is
  // noted.
  if (status < 0 && status != dbstatus::missing) return false;
  vl_note_change(handle, std::string(key), status >= 0, &before, sizeof before);
  // A fresh paid row has a zero key, so the key is taken from the invoice row before it is stored.
  std::memcpy(row.paid.key, row.bytes.data(), vl_invoice_key_size);
  const bool done = status >= 0 ? ARewrite(handle, &row.paid, sizeof row.paid, 0) >= 0
                                : AWrite(handle, &row.paid, sizeof row.paid, 0) >= 0;
  row.has_paid = row.has_paid || done;
  return done;
}

bool vl_create_paid_rows(std::vector<vl_invoice_row>& rows) {
  for (vl_invoice_row& row : rows) {
    row.paid = vl_paid_rec{};
    // A paid row already on file is overwritten with zeros. The first failure ends the loop, with
    // the earlier rows already written and noted.
    if (!vl_invoice_paid_rewrite(row)) return false;
  }
  return true;
}
