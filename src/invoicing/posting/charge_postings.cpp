// Postings of the charge engine's charges on an invoice: the discounts
// ("DISC", free-of-charge lines at their list price) of an order or a line,
// and the surcharges ("SAUT") of a line.
#include "src/invoicing/posting/charge_postings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/line_history.h"
#include "src/invoicing/driver/document_support.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/vat/vat_codes.h"

namespace {

constexpr std::size_t vat_code_at = 133;  // of a repository row
constexpr std::size_t text_at = 355;

std::string row_field(const cgrepos_rec& row, std::size_t offset, std::size_t width) {
  const char* bytes = reinterpret_cast<const char*>(&row) + offset;
  return std::string(bytes, strnlen(bytes, width));
}

// The list key of the free-of-charge lines an entity earned.
std::string earning_key(const char* entity_key) {
  char key[16];
  if (strnlen(entity_key, 14) > 10) std::snprintf(key, sizeof key, "%-14.14s", entity_key);
  else std::snprintf(key, sizeof key, "%-10.10s~~~~", entity_key);
  return key;
}

// The n-th free-of-charge line of the entity, read into line: 1 read, 0
// missing or of another order, -1 when a read failed (the document is
// failed with the reason).
int free_line(invoice_run& run, const char* entity_key, int n, opdet_rec& line) {
  generated_line_rows rows(earning_key(entity_key).c_str());
  opdeth_rec listed{};
  for (int i = 0; i < n; ++i)
    if (!rows.next(&listed)) return read_failed(*Geterrcode()) ? -1 : 0;
  char key[121] = {};
  std::memcpy(key, listed.line_key, 14);
  const int status = ARead(run.h_opdet, readmode::exact, key, 1, lockflag::none, &line, sizeof line);
  if (read_failed(status)) {
    row_read(status, ("free-of-charge line " + std::string(key, strnlen(key, 14))).c_str());
    return -1;
  }
  return status == 0 && std::strncmp(line.order_no, entity_key, 10) == 0;
}

// After a walk of the entity's repository rows: true when every read was
// sound. A walk that ended at a failed read is no end of the charges: the
// document fails rather than post without the rest of them.
bool charges_read(int failed_before, const char* charge_class, const char* entity_key) {
  if (cg_failed_read_count() == failed_before) return true;
  return document_failed(std::string("the ") + charge_class + " charges of " + entity_key + " could not be read");
}

}  // namespace

void foc_discounts_post(invoice_run& run, const char* entity_key, double goods_total, double* non_foc_sum,
                        const opdet_rec& line) {
  const bool split_vat = SysKeyYes("OPSPLITVAT", "10");
  int free_rows = 0;
  bool last_line_level = false;
  double smallest = 0;
  std::string smallest_nl, smallest_vat;
  cgrepos_rec row{};
  const int failed_before = cg_failed_read_count();
  for (int first = 1; CGRepReadNext(cgrepos_scan_instance, 'Y', "DISC", "OPORD", entity_key, &row, &first);) {
    put_padded(run.post_nl, row_field(row, offsetof(cgrepos_rec, gl_code), 17), 16);
    last_line_level = row.lineord[0] == 'L';
    if (std::strncmp(row.chg_type, "FOC", 3) == 0) {
      opdet_rec free{};
      const int found = free_line(run, entity_key, ++free_rows, free);
      if (found < 0) return;
      if (found == 0) {
        printlog(fmsg("FOC_line_missing", entity_key, row_field(row, text_at, 11).c_str(), 0), 0);
        ++run.error_count;
        continue;
      }
      run.post_amount = -(free.list_price * free.qty_despatched);
    } else {
      run.post_amount = -vemoround(row.trancurrval, run.doc_dec, 0);
      *non_foc_sum += run.post_amount;
    }
    const std::string vat = row_field(row, vat_code_at, 3);
    const bool blank_vat = vat.find_first_not_of(' ') == std::string::npos;
    put_padded(run.post_vat, blank_vat ? std::string(run.def_vat_code) : vat, 3);
    if (split_vat && row.lineord[0] == 'O' && goods_total != 0) spread_settlement_discount(run);
    else post_add(run);
    if (last_line_level && run.post_amount < smallest) {
      smallest = run.post_amount;
      smallest_nl = std::string(field_view(run.post_nl));
      smallest_vat = std::string(field_view(run.post_vat));
    }
  }
  if (!charges_read(failed_before, "DISC", entity_key) || !last_line_level) return;
  const double remainder = vemoround(line.list_price * line.qty_despatched, run.doc_dec, 0) - line.value + *non_foc_sum;
  if (vemoround(remainder, run.doc_dec, 0) == 0) return;
  put_padded(run.post_nl, smallest_nl, 16);
  put_padded(run.post_vat, smallest_vat, 3);
  run.post_amount = -remainder;
  post_add(run);
}

int surcharge_post(invoice_run& run, const opdet_rec& line) {
  char entity[16];
  std::snprintf(entity, sizeof entity, "%-10.10s%4.4s", line.order_no, line.lineno);
  cgrepos_rec row{};
  const int failed_before = cg_failed_read_count();
  for (int first = 1; CGRepReadNext(cgrepos_scan_instance, 'Y', "SAUT", "OPORD", entity, &row, &first);) {
    std::string nominal = row_field(row, offsetof(cgrepos_rec, gl_code), 17);
    if (nominal.find_first_not_of(' ') == std::string::npos) {
      cevat_rec vat{};
      if (vat_code_read(run.def_vat_code, &vat, 0, 0, UsingDA0370() ? "R " : "", nullptr))
        nominal = std::string(vat.nominal_account, strnlen(vat.nominal_account, sizeof vat.nominal_account));
    }
    put_padded(run.post_nl, nominal, 16);
    run.post_amount = row.trancurrval;
    put_padded(run.post_vat, row_field(row, vat_code_at, 3), 3);
    put_padded(run.post_type, "V", 1);
    post_add(run);
  }
  charges_read(failed_before, "SAUT", entity);
  return 0;
}
