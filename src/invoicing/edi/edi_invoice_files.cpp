// The day's EDI invoice tables: opening them and writing the head row of a
// document, which replaces a head row of the same order written earlier the
// same day together with its detail rows.
#include "src/invoicing/edi/edi_invoice_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/screen/popups.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/edi/edi_fields.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/postcode_address.h"
#include "src/salesledger/customer_read.h"
#include "platform/globals/status.h"

namespace {

std::string in_edi_directory(const invoice_run& run, const std::string& name) {
  char path[512];
  evalpath(path, run.eo_dir, name.c_str());
  return path;
}

// Opens the day's table, creating it first when it is not there: the
// handle, or the failure of the open or of the creation.
int day_table(const std::string& path, const char* table, int size, const std::vector<KeyPair>& keys) {
  const int handle = dbi_genopen(path.c_str(), table, 2, 0, 0);
  if (handle != dbstatus::missing) return handle;
  const int created = dbi_gencreate_keys(path.c_str(), table, 0, size, 0, 0, keys);
  return created < 0 ? created : dbi_genopen(path.c_str(), table, 2, 0, 0);
}

// Whether the table opened; false after "cannot_open" naming it.
bool opened(int handle, const std::string& path) {
  if (handle >= 0) return true;
  fpopmsg("cannot_open", path.c_str(), 0);
  return false;
}

void edi_invoice_files_close_handle(int& handle) {
  if (handle >= 0) dbi_close(handle, 0);
  handle = -1;
}

// The five address lines of the head row by the partner's address source.
void fill_address(const invoice_run& run, const eo_static_row* partner, const slcust_rec* customer,
                  eo_head_row& row) {
  const char source = partner ? partner->address_source : '\0';
  if (source == 'C' && customer) {
    eo_put_text(row.address[0], row_text(customer->name));
    for (int i = 0; i < 4; ++i) eo_put_text(row.address[i + 1], row_text(customer->address[i]));
    eo_put_text(row.reference, row_text(customer->postcode));
  } else if (source == 'O') {
    for (int i = 0; i < 5; ++i) eo_put_text(row.address[i], row_text(run.head.address[i]));
  } else if (source == 'E') {
    // The partner row holds lines 2 to 5; the first line is the order's
    // name line.
    eo_put_text(row.address[0], row_text(run.head.address[0]));
    for (int i = 0; i < 3; ++i) eo_put_text(row.address[i + 1], row_text(partner->address[i]));
    eo_put_text(row.address[4], row_text(partner->reference));
    eo_put_text(row.reference, row_text(partner->reference));
  }
}

void fill_head(const invoice_run& run, eo_head_row& row) {
  const ophead_rec& h = run.head;
  row = eo_head_row{};
  eo_put_text(row.order_no, row_text(h.order_no));
  eo_put_text(row.customer_ref, eo_partner_account(run));
  eo_put_text(row.customer, row_text(h.customer));
  slcust_rec customer{};
  const bool customer_found = customer_read(h.customer, &customer);
  if (customer_found && !UsingDA0820()) postcode_address(&customer, "OP");
  eo_static_row partner{};
  const bool partner_found = eo_static_read(run, &partner);
  fill_address(run, partner_found ? &partner : nullptr, customer_found ? &customer : nullptr, row);
  eo_put_date(row.document_date, row_text(run.doc_inv_date));
  eo_put_text(row.customer_order, row_text(h.customer_order));
  eo_put_date(row.order_date, row_text(h.date_received));
  eo_put_text(row.invoice_no, row_text(run.inv_no));
  eo_put_date(row.despatch_date, row_text(h.date_despatched));
  eo_put_text(row.credited_ref, run.is_credit ? row_text(run.edi_credit_ref) : "");
  eo_put_text(row.credited_date, run.is_credit ? row_text(run.edi_credit_date) : "");
  for (auto& code : row.vat_codes) eo_put_text(code, "");
  eo_put_text(row.text, "");
  row.order_discount = h.order_discount;
}

// Erases every detail row of the order.
void delete_details(invoice_run& run, const char* key_text) {
  LockWait wait(std::string("EDI detail ") + key_text);
  eo_det_row row{};
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text);
    const int status = ARead(run.h_eo_det, 1, key, 1, 1, &row, sizeof row);
    if (status == -8 && wait.again()) continue;
    if (status < 0) {
      // Held past the wait (the transaction has failed with it) or gone.
      if (status != -8 && !dbstatus::no_row(status)) document_failed("the EDI details of " + std::string(key_text) + " could not be read");
      break;
    }
    if (AErase(run.h_eo_det) < 0) {
      document_failed("an EDI detail of " + std::string(key_text) + " could not be removed");
      break;
    }
  }
  dbi_unlock(run.h_eo_det, 0);
}

}  // namespace

bool eo_files_open(invoice_run& run) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string day = eo_ddmmyy(Getsysdate());
  const std::string head = in_edi_directory(run, "eoH" + day), detail = in_edi_directory(run, "eoD" + day),
                    partners = in_edi_directory(run, "eostatic.m");
  run.h_eo_head = day_table(head, eo_head_table, eo_head_size, {{0, eo_order_key_length, true}, {12, 8, false}});
  if (!opened(run.h_eo_head, head)) return false;
  run.h_eo_det = day_table(detail, eo_det_table, eo_det_size, {{0, eo_order_key_length, false}});
  if (!opened(run.h_eo_det, detail)) return false;
  // Without the partners' table the documents go out without partner rows;
  // one that is there but cannot be opened refuses the run.
  run.h_eostatic = dbi_open(partners.c_str(), 0, 0, 0);
  run.eo_static_ok = run.h_eostatic >= 0 ? -1 : 0;
  return run.h_eostatic == dbstatus::missing || opened(run.h_eostatic, partners);
}

void eo_files_close(invoice_run& run) {
  edi_invoice_files_close_handle(run.h_eo_head);
  edi_invoice_files_close_handle(run.h_eo_det);
  edi_invoice_files_close_handle(run.h_eostatic);
  run.eo_static_ok = 0;
}

void eo_head_write(invoice_run& run) {
  eo_head_row row{};
  const std::string key_text = eo_order_key(run.head.order_no);
  const int status = eo_head_read_locked(run, row);
  // Whether this document's row is there already; a row of an earlier
  // document of the run says nothing about this one.
  run.eo_head_exists = status >= 0 ? -1 : 0;
  for (int i = 0; i < 10; ++i) {
    eo_put_text(run.eo_vat_codes[i], "");
    run.eo_vat_counts[i] = 0;
  }
  // A row still held by another user: the wait has already failed the
  // order's transaction. A table that failed fails it here: the document
  // must not go out without its EDI head.
  if (status < 0 && status != -2) {
    if (status != dbstatus::locked) row_read(status, ("the EDI head " + key_text).c_str());
    return;
  }
  fill_head(run, row);
  if (run.eo_head_exists) {
    if (ARewrite(run.h_eo_head, &row, sizeof row, 0) != 0) document_failed("the EDI head " + key_text + " could not be rewritten");
    eo_overwrite_warn(row.order_no);
    delete_details(run, key_text.c_str());
  } else if (AWrite(run.h_eo_head, &row, sizeof row, 0) < 0) {
    document_failed("the EDI head " + key_text + " could not be written");
  }
  dbi_unlock(run.h_eo_head, 0);
}

void eo_overwrite_warn(const char* order_no) {
  std::string number(order_no);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  char text[80];
  std::snprintf(text, sizeof text, "Invoice no : %s has been over-written in header file", number.c_str());
  FILE* log = sysopen();
  useprint("sys_form", log);
  printfld("edi_warn", "edi_warn_line", text, 0);
  endprint("sys_form");
  sysclose(log);
}
