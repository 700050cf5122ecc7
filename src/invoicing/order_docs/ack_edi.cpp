// EDI acknowledgements: the partner test, the day's two tables and their rows.
#include "src/invoicing/order_docs/ack_edi.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/edi/edi_rows.h"

namespace {

// Decides whether an order's partner takes EDI acknowledgements, and writes orders and their lines
// to two tables named after the run date. ack_edi_open prepares the handles held in ack_edi_files;
// the two write functions use those handles, so they need an open that ended with the on flag set.
// The partner test stands apart and opens and closes eostatic.m itself. One function picks the
// partner account for both the test and the head row, so the two agree on the account.
constexpr std::size_t ack_edi_partner_text = 896;

std::string ack_edi_path(const std::string& directory, const std::string& name) {
  char path[512];
  evalpath(path, directory.c_str(), name.c_str());
  return path;
}

// At most width characters of the text up to its zero, then a zero.
template <std::size_t N>
void ack_edi_put(char (&field)[N], const char* text, std::size_t width) {
  // The whole field is cleared first, so the bytes after a short text are zero in the stored row.
  std::memset(field, 0, N);
  copy_text(field, text, width);
}

// The text of a row field: the bytes up to the first zero, at most width.
std::string ack_edi_row_text(const void* row, std::size_t offset, std::size_t width) {
  const char* text = static_cast<const char*>(row) + offset;
  // strnlen stops at width, so a field filled to its end without a zero is still read within its
  // bounds.
  return std::string(text, strnlen(text, width));
}

}  // namespace

std::string ack_edi_partner_account(const ophead_rec& header, const std::string& invoice_ref) {
  std::string_view account = row_text(header.customer_stat);
  if (invoice_ref == "INVOICE") account = row_text(header.customer_inv);
  else if (invoice_ref == "GROUP") account = row_text(header.customer_grp);
  return std::string(account.substr(0, 9));
}

int edi_partner_active(const ophead_rec* header, const char* directory, const char* invoice_ref) {
  int handle = -1;
  if (AOpen(ack_edi_path(directory, "eostatic.m").c_str(), nullptr, 0, &handle, 1, 0) < 0 || handle < 0) return 0;
  char key[121];
  // Pads with blanks to exactly 9 characters: account "AB12" is looked up as those 4 characters
  // and 5 blanks.
  std::snprintf(key, sizeof key, "%-9.9s", ack_edi_partner_account(*header, invoice_ref).c_str());
  eo_static_row partner{};
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &partner, sizeof partner);
  *Geterrcode() = dbi_close(handle, 0);
  if (status < 0) {
    *Geterrcode() = status;
    return 0;
  }
  return blank(ack_edi_row_text(&partner, ack_edi_partner_text, 100)) ? 0 : -1;
}

std::string ack_edi_table_name(const char* prefix, const char* run_date) {
  // Characters 1-2, 4-5 and 7-8 of "dd/mm/yy".
  char name[32];
  // Prefix "ah" with "05/11/24" gives "ah051124.". The date needs at least six characters, since
  // the last part is read from offset 6.
  std::snprintf(name, sizeof name, "%s%.2s%.2s%.2s.", prefix, run_date, run_date + 3, run_date + 6);
  return name;
}

void ack_edi_open(ack_edi_files& edi, const char* run_date) {
  // Off until both tables are open, so every early return below leaves EDI off.
  edi.on = false;
  int partners = -1;
  // Opened only to learn whether the partner table can be had; the handle is closed at once.
  if (AOpen(ack_edi_path(edi.directory, "eostatic.m").c_str(), nullptr, 1, &partners, 0, 0) < 0 || partners < 0)
    return;
  dbi_close(partners, 0);
  const std::string head_path = ack_edi_path(edi.directory, ack_edi_table_name("ah", run_date));
  edi.head = dbi_open(head_path.c_str(), 1, 1, 0);
  if (edi.head < 0) {
    // The pairs 0/10, 12/8 and 22/8 are offset and length of the key segments and must follow the
    // layout of ack_edi_head_row.
    if (dbi_create(head_path.c_str(), -1, ack_edi_head_size, -1, 1, 0, 10, 12, 8, 22, 8, 0, 0) < 0) return;
    edi.head = dbi_open(head_path.c_str(), 1, 1, 0);
    if (edi.head < 0) return;
  }
  const std::string detail_path = ack_edi_path(edi.directory, ack_edi_table_name("ad", run_date));
  if (AOpen(detail_path.c_str(), nullptr, 1, &edi.detail, 0, 0) < 0 || edi.detail < 0) {
    edi.detail = -1;
    if (dbi_create(detail_path.c_str(), 0, ack_edi_detail_size, -1, 1, 0, 18, 0, 0) < 0 ||
        AOpen(detail_path.c_str(), nullptr, 1, &edi.detail, 0, 0) < 0 || edi.detail < 0) {
      // The head table is closed again when the detail table fails, so a run has both tables or
      // neither.
      dbi_close(edi.head, 0);
      edi.head = edi.detail = -1;
      return;
    }
  }
  edi.on = true;
}

int ack_edi_write_head(const ack_edi_files& edi, const ophead_rec& header) {
  ack_edi_head_row row{};
  ack_edi_put(row.order_no, header.order_no, 11);
  // A key column: blank-padded as the partner table's key is.
  char partner[16];
  std::snprintf(partner, sizeof partner, "%-9.9s", ack_edi_partner_account(header, edi.invoice_ref).c_str());
  ack_edi_put(row.partner, partner, 9);
  ack_edi_put(row.customer, header.customer, 9);
  // The name, address lines, postcode and field 242 stay blank: the run
  // names no source for them.
  ack_edi_put(row.order_date, header.date_entered, 11);
  ack_edi_put(row.customer_order, header.customer_order, 21);
  ack_edi_put(row.date_required, header.date_required, 11);
  ack_edi_put(row.date_received, header.date_received, 9);
  ack_edi_put(row.carrier, header.carrier_code, 10);
  return AWrite(edi.head, &row, sizeof row, 1);
}

int ack_edi_write_detail(const ack_edi_files& edi, const ophead_rec& header, const opdet_rec& line) {
  ack_edi_detail_row row{};
  char key[21];
  const std::string line_key = ack_edi_row_text(&line, 0, 14);
  // The asterisk takes 18 as the width: a 14-character line key gets 4 blanks to fill the key
  // segment.
  std::snprintf(key, sizeof key, "%-*s", 18, line_key.c_str());
  ack_edi_put(row.line_key, key, 18);
  ack_edi_put(row.warehouse, line.warehouse, 3);
  ack_edi_put(row.product, line.product, 21);
  ack_edi_put(row.unit, line.unit, 11);
  ack_edi_put(row.description, line.description2, 41);
  ack_edi_put(row.date_required, header.date_required, 11);
  // These are the line's stock-unit figures, not the unit_ fields that the printed line may show.
  row.qty_allocated = line.qty_allocated;
  row.list_price = line.list_price;
  row.net_price = line.net_price;
  row.qty_ordered = line.qty_ordered;
  return AWrite(edi.detail, &row, sizeof row, 1);
}
