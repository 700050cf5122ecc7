// The completion menu of invoice entry.
#include "src/orderentry/invoice/invoice_completion.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/common/screens/spool_tickover.h"
#include "src/common/lines/order_line_values.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/invoice/automatic_invoice.h"
#include "src/orderentry/invoice/header/invoice_after_details.h"
#include "src/orderentry/invoice/invoice_credit_check.h"
#include "src/orderentry/invoice/print/invoice_print_step.h"
#include "src/discounts/prices/last_prices.h"
#include "src/orderlines/order_status_text.h"
#include "src/datafile/access/row_wait.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* invoice_completion_source = "invoice_entry";
constexpr int ship_note_kind = 3;

bool invoice_completion_credit(unsigned mode) { return mode & order_mode::credit_note; }

// Writes the hold flag of a document in status "7" with its legal-paper
// row and audit, inside the menu's transaction; false (the transaction
// marked failed) when the header could not be read again or stored.
bool store_hold_flag(invoice_document* document, char hold) {
  ophead_rec stored{};
  ophead_xstruct extension{};
  // Inside the transaction a header held elsewhere is waited for within
  // the bound, asking nothing.
  int status = read_while_held({"order_locked", document->key, std::string("document ") + document->key, true},
                               [&] { return read_invoice_header(document->mode, document->key, true, &stored, &extension); });
  if (status == 0) {
    document->header.hold_indicator[0] = hold;
    document->header.hold_indicator[1] = '\0';
    stored.hold_indicator[0] = hold;
    stored.hold_indicator[1] = '\0';
    char key[121];
    std::snprintf(key, sizeof key, "%s", document->key);
    select_invoice_header_extensions(document->mode);
    if (!FileRewritex(ophead_file, invoice_header_instance, -1, &stored, &extension, key, 0, sizeof extension))
      status = *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  }
  if (status != 0) {
    dbi_failx(("the document's hold flag could not be stored (" + std::to_string(status) + ")").c_str());
    return false;
  }
  lp_write(lp_write_rewrite, 1, &document->header_lp, lp_record::order_header);
  AuditHeaderAmend(0, audit_kind_header, &stored);
  return true;
}

// What a pass of the menu stores, once its key is in: the hold flag of a
// document in status "7" and, on the first pass, the lines' last prices,
// in one transaction. A refused commit is reported.
void menu_pass_stored(invoice_document* document, bool hold_flag, char hold, bool last_prices) {
  if (!hold_flag && !last_prices) return;
  if (dbi_beginx() < 0) {
    oi_system_error(dbstatus::error);
    return;
  }
  if (hold_flag) store_hold_flag(document, hold);
  if (last_prices) last_prices_update_order(document->key);
  dbi_unlock(invoice_header_handle(), 0);
  lp_unlock(1, lp_record::order_header);
  if (dbi_commitx() >= 0) return;
  entry_document_refused(document->key);
}

// The ship note of the document, and again for the second legal-paper
// document when the legal-paper header names one.
void print_ship_note(invoice_document* document) {
  ship_print_options options{};
  std::memcpy(options.shipdept, document->header.ship_dept, sizeof options.shipdept);
  // The note prints through the picking-list program's messages and forms;
  // its spool file is invoice entry's.
  const SpoolFilesOf spool_files(getprog());
  setapp("op", "op_pick_list", 0);
  open_spool_tickover("printing_shipnote");
  const char* order = reinterpret_cast<const char*>(&document->header);
  auto print = [&] {
    despatch_note_print("", 0, invoice_header_handle(), invoice_line_handle(), 0, -1, order, order, 0, "", -1, 1,
                        ship_note_kind, &options);
  };
  print();
  if (LegalPaperMode() && !blank_text(document->header_lp.lp2_transit_code, 1)) {
    opheadl_rec saved{};
    if (lp_order_header_reset(&document->header, &saved)) {
      print();
      lp_order_header_update(&document->header, &saved);
    }
  }
  close_spool_tickover();
  setapp("op", "invoice_entry", 0);
}

// Reads the document again without lock; after a ship note it keeps the
// order-discount amount it holds, after printing it takes the stored one.
// false when the read fails.
bool read_document_again(invoice_document* document, bool keep_discount) {
  ophead_rec stored{};
  ophead_xstruct extension{};
  if (read_invoice_header(document->mode, document->key, false, &stored, &extension) != 0) return false;
  if (keep_discount && UsingDA0514()) stored.order_discount = document->header.order_discount;
  document->header = stored;
  document->extension = extension;
  return true;
}

// Logs the message and shows it.
void log_and_show(const char* message, const char* value) {
  printlog(fmsg(message, value, 0), 0);
  fpopmsg(message, value, 0);
}

// The automatic invoice of the credit note, when the customer's credit
// limit allows it: a document of its own, made in its own transaction with
// its number, lines, the credit note's link to it and its value in the
// order balance; the outcome is logged and shown once it is stored or
// rolled back.
void make_automatic_invoice(const invoice_entry_run& run, invoice_document* document) {
  document->check_on = true;
  ophead_rec checked = document->header;
  checked.customer_amount = document->customer.credit_limit;
  invoice_credit_request request;
  request.header = &checked;
  request.document_total =
      order_lines_total(document->key, invoice_line_handle()) + document->header.order_discount;
  request.counted_value = document->counted_value;
  request.check_on = true;
  request.exclude_current = true;
  const invoice_credit_result result = credit_check(run.settings.credit, request);
  ShowCreditCheckResults(checked.customer_amount, result, document->currency.value_format);
  if (result.over) {
    log_and_show("auto_credit_error", nullptr);
    return;
  }
  const ophead_xstruct extension_before = document->extension;
  if (dbi_beginx() < 0) {
    oi_system_error(dbstatus::error);
    return;
  }
  if (auto_invoice_from_credit(&document->header, &document->extension)) {
    ophead_rec invoice = document->header;
    std::snprintf(invoice.order_no, sizeof invoice.order_no, "%-10.10s",
                  field_text(document->extension.auto_inv_created, 10).c_str());
    order_balance_add(invoice_customer_handle(),
                      order_balance_account(invoice, run.settings.credit.statistical_orders),
                      auto_invoice_value(invoice.order_no));
  } else if (!dbi_failedx()) {
    dbi_failx("the automatic invoice could not be made");
  }
  if (dbi_commitx() < 0) {
    document->extension = extension_before;
    log_and_show("cr_auto_inv_failed", nullptr);
    return;
  }
  log_and_show("auto_inv_created", trimmed_right(field_text(document->extension.auto_inv_created, 10)).c_str());
}

}  // namespace

bool completion_offers_auto_invoice(unsigned mode, const ophead_xstruct& extension) {
  return invoice_completion_credit(mode) && UsingProject("DA0611") && !blank_text(extension.acn_from_order, 10) &&
         blank_text(extension.auto_inv_created, 10);
}

const char* completion_ship_note_key(unsigned mode, const ophead_rec& header) {
  if (invoice_completion_credit(mode) || header.status[0] == 'C') return nullptr;
  if (header.ship_flag[0] == 'Y') return "f11_print_shipnote";
  if (header.ship_flag[0] == 'P') return "f11_reprint_shipnote";
  return nullptr;
}

char completion_hold_flag(char status, int key) { return status == '7' && key == fkey::abandon ? 'H' : '\0'; }

void completion_menu(invoice_entry_run* run, invoice_document* document) {
  for (bool first_pass = true;; first_pass = false) {
    const bool entered = document->header.status[0] == '7';
    const char* ship_note = completion_ship_note_key(document->mode, document->header);
    std::vector<const char*> keys;
    std::vector<int> allowed = {fkey::abandon};
    if (entered) {
      keys.push_back("f9_confirm");
      allowed.push_back(fkey::accept);
    }
    if (completion_offers_auto_invoice(document->mode, document->extension)) {
      keys.push_back("f4_auto_invoice");
      allowed.push_back(fkey::f4);
    }
    const char* print_key = completion_print_key(*run, document->mode, document->header);
    if (print_key) {
      keys.push_back(print_key);
      allowed.push_back(fkey::f10);
    }
    if (ship_note) {
      keys.push_back(ship_note);
      allowed.push_back(fkey::f11);
    }
    keys.push_back(entered ? "f1_suspend" : "f1_continue");
    fkeys(join_msgs_list(keys), 0);
    allowkey_list(allowed);
    WRecordSourceLocation("GETKEY", invoice_completion_source, __LINE__);
    const int key = getkey(1);
    // F10 on a document in status "7" first fixes its print rate.
    bool print = key == fkey::f10 && print_key && print_rate_fixed(*document);
    const bool auto_invoice = key == fkey::f4 && completion_offers_auto_invoice(document->mode, document->extension);
    if (auto_invoice) make_automatic_invoice(*run, document);
    // The document's value is in the order balance already: each change of
    // its lines and header carried it.
    menu_pass_stored(document, entered && key != fkey::f11, completion_hold_flag(document->header.status[0], key),
                     first_pass && !document->reprint);
    // The header stays locked while the menu runs.
    int status;
    while ((status = read_invoice_header(document->mode, document->key, true, &document->header,
                                         &document->extension)) == dbstatus::locked)
      fpopmsg("order_locked", document->key, 0);
    if (status != 0) {
      oi_system_error(status);
      break;
    }
    if (auto_invoice) continue;
    if (key == fkey::f11) {
      print_ship_note(document);
      if (read_document_again(document, true)) continue;
      break;
    }
    if (print) print = print_register_checks_pass(*document);
    if (!print) break;
    // A refused print leaves the document as it was; a printed one comes
    // back invoiced ("8", or "C" consolidated) with its reprint keys.
    if (invoice_print_step(*run, *document) != 0) continue;
    if (!read_document_again(document, false)) break;
    show_order_status("main", document->header.status, document->mode, document->header.hold_indicator);
    invoice_totals_recount(document);
  }
  show_order_status("main", document->header.status, document->mode, document->header.hold_indicator);
}
