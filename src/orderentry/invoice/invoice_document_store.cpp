// The header of invoice entry's document stored, and its lines entered.
#include "src/orderentry/invoice/invoice_document_store.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/oi_discount_rules.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderentry/header/legal_paper_lines.h"
#include "src/orderentry/header/order_legal_paper.h"
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/invoice/header/invoice_after_details.h"
#include "src/orderentry/invoice/invoice_change.h"
#include "src/orderentry/invoice/invoice_credit_check.h"
#include "src/orderentry/invoice/invoice_order_context.h"
#include "src/orderlines/line_steps/order_lines_entry.h"
#include "src/orderlines/order_status_text.h"
#include "src/pricing/prices/price_tables.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

namespace {

bool invoice_document_store_credit(unsigned mode) { return mode & order_mode::credit_note; }
bool acn_features() { return UsingProject("DA0611") || UsingProject("DA0263"); }

// Writes a new header or rewrites an existing one with its extension
// tables; the storage status (0 written).
int write_header(invoice_document* document) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", document->header.order_no);
  select_invoice_header_extensions(document->mode);
  const bool written =
      document->existing
          ? FileRewritex(ophead_file, invoice_header_instance, -1, &document->header, &document->extension, key, 0,
                         sizeof document->extension) != 0
          : FileWritex(ophead_file, invoice_header_instance, -1, &document->header, &document->extension, 0, 0,
                       sizeof document->extension) != 0;
  return written ? 0 : (*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error);
}

// A changed customer: the value already counted goes from the old
// customer's order balance (with "OPSTATORD" its statistical customer's,
// when it had one) to the new one's, with the header. A balance that cannot
// be changed marks the transaction failed.
void invoice_document_store_customer_value_moved(const invoice_entry_run& run, invoice_document* document) {
  if (!document->customer_changed) return;
  ophead_rec old_header = document->header;
  std::snprintf(old_header.customer, sizeof old_header.customer, "%-8.8s", document->read_customer);
  std::snprintf(old_header.customer_stat, sizeof old_header.customer_stat, "%-8.8s", document->read_customer_stat);
  const bool statement = run.settings.credit.statistical_orders;
  if (field_text(order_balance_account(old_header, statement), 8) ==
      field_text(order_balance_account(document->header, statement), 8))
    return;
  if (invoice_balance_add(run, *document, old_header, -document->counted_value))
    invoice_balance_add(run, *document, document->header, document->counted_value);
}

// With legal paper, an amended document whose state, tax codes, rates or
// IPI flag changed on the details has its lines' legal-paper rows brought
// in line and totalled again; false when a line could not be.
bool invoice_document_store_legal_paper_lines_follow(invoice_document* document) {
  if (!LegalPaperMode() || !document->existing ||
      !legal_paper_keys_changed(&document->header_lp, &document->legal_paper_keys))
    return true;
  const int decimals = document->currency.value_decimals;
  if (!legal_paper_lines_update(&document->header, &document->header_lp, invoice_line_handle(), decimals)) {
    // Told once the header's transaction has been rolled back.
    tell_after_transaction("lp_lines_not_updated", document->key, 0);
    return false;
  }
  lp_header_tax_totals(&document->header_lp, document->key, invoice_line_handle(), decimals);
  invoice_totals_recount(document);
  return true;
}

invoice_credit_result run_credit_check(const invoice_entry_run& run, invoice_document* document, double total) {
  invoice_credit_request request;
  request.header = &document->header;
  request.document_total = total;
  request.counted_value = document->counted_value;
  request.check_on = document->check_on;
  const invoice_credit_result result = invoice_credit_check(run.settings.credit, request, document->customer);
  ShowCreditCheckResults(document->header.customer_amount, result, document->currency.value_format);
  return result;
}

// Reads the header again with its lock, its legal-paper row and its
// before-image; the read's status.
int reread_locked(invoice_document* document) {
  int status;
  while ((status = read_invoice_header(document->mode, document->key, true, &document->header,
                                       &document->extension)) == dbstatus::locked)
    fpopmsg("order_locked", document->key, 0);
  if (status != 0) return status;
  char lp_key[121];
  std::snprintf(lp_key, sizeof lp_key, "%s", document->key);
  lp_read(1, 1, lp_key, 1, &document->header_lp, lp_record::order_header);
  AuditHeaderBefore(0, audit_kind_header, &document->header);
  return 0;
}

void unlock_header() {
  dbi_unlock(invoice_header_handle(), 0);
  lp_unlock(1, lp_record::order_header);
}

// What invoice entry stores with each row of the lines: the document's
// totals counted again into its header and the change of its value in the
// customer's order balance, in the row's transaction.
class invoice_line_settlement final : public line_entry_settlement {
 public:
  invoice_line_settlement(const invoice_entry_run& run, invoice_document* document)
      : run_(run), document_(document) {}
  bool settle(order_ctx*) override { return invoice_value_settled(run_, document_, &value_); }
  void ended(order_ctx*, bool committed) override {
    if (committed)
      document_->counted_value = value_;
    else
      invoice_change_refused(document_);
  }

 private:
  const invoice_entry_run& run_;
  invoice_document* document_;
  double value_ = 0;
};

}  // namespace

double credit_note_value(const char* number, double order_discount) {
  return order_lines_total(number, FileHandle(opdet_file, 3)) + order_discount;
}

void release_credited_invoice(invoice_document* document) {
  if (!document->existing && (document->mode & order_mode::credits_invoice))
    acn_unlink_invoice(&document->extension);
}

store_result store_invoice_header(invoice_entry_run* run, invoice_document* document) {
  std::snprintf(document->key, sizeof document->key, "%-10.10s", document->header.order_no);
  // The customer as the document was read at the number prompt.
  const std::string old_customer = field_text(document->read_customer, 8);
  document->customer_changed = document->existing && !old_customer.empty() &&
                               old_customer != field_text(document->header.customer, 8);
  // The header, its legal-paper and audit rows, the value moved to a new
  // customer and, for a new automatic credit note, its lines and the order
  // balance stand or fall together.
  if (dbi_beginx() < 0) {
    oi_system_error(dbstatus::error);
    return store_result::not_stored;
  }
  if (!invoice_document_store_legal_paper_lines_follow(document)) {
    dbi_abortx();
    return store_result::not_stored;
  }
  const int status = write_header(document);
  if (status == dbstatus::duplicate) {
    dbi_abortx();
    fpopmsg("order_just_used", 0);
    return store_result::number_taken;
  }
  if (status != 0) {
    dbi_abortx();
    fpopmsg("order_error", std::to_string(status).c_str(), 0);
    release_credited_invoice(document);
    finish(exit_status::failed);
  }
  if (document->existing) {
    lp_write(lp_write_rewrite, 1, &document->header_lp, lp_record::order_header);
    AuditHeaderAmend(0, audit_kind_header, &document->header);
  } else {
    lp_write(lp_write_new, 1, &document->header_lp, lp_record::order_header);
    AuditHeaderCreate(audit_kind_header, &document->header);
  }
  if (UsingProject("DA0418"))
    aus_header_reg(&document->header, document->existing ? aus_row::rewrite : aus_row::write, nullptr, 0, nullptr);
  invoice_document_store_customer_value_moved(*run, document);
  const bool new_acn = !document->existing && (document->mode & order_mode::credits_invoice) && acn_features();
  double counted = document->counted_value;
  if (new_acn) {
    document_lines_copy(document->extension.acn_from_order, document->key, "ACN", &document->extension);
    const double value = credit_note_value(document->key, document->header.order_discount);
    invoice_balance_add(*run, *document, document->header, value);
    // Counted now: what follows books only a change of it.
    counted = value;
  }
  unlock_header();
  if (dbi_commitx() < 0) {
    entry_document_refused(document->key);
    return store_result::not_stored;
  }
  document->counted_value = counted;
  // The value now stands in this customer's balance.
  std::snprintf(document->read_customer, sizeof document->read_customer, "%.10s", document->header.customer);
  std::snprintf(document->read_customer_stat, sizeof document->read_customer_stat, "%.10s",
                document->header.customer_stat);
  if (reread_locked(document) != 0) return store_result::not_reread;
  const bool was_new = !document->existing;
  if (was_new) {
    openform(oi_line_form());
    run->line_form_open = true;
    invoice_totals_recount(document);
    oi_clear_rows(1, 8, 0);
  }
  if (new_acn) document->existing = true;
  closform("header_details");
  if (document->customer_changed) run_credit_check(*run, document, 0);
  return store_result::stored;
}

void enter_invoice_lines(invoice_entry_run* run, invoice_document* document) {
  if (!run->line_form_open) {
    openform(oi_line_form());
    run->line_form_open = true;
  }
  invoice_order_context context(*run, document);
  unlock_header();
  invoice_line_settlement settlement(*run, document);
  order_lines_entry(context.get(), document->update_demand ? -1 : 0, &settlement);

  if (reread_locked(document) != 0) aborterr("Failed to write Audit Record (HD)");
  after_details(*run, document, context.get());
  // The header as the details after the lines left it, with its totals and
  // the balance.
  invoice_change(*run, document).commit();
  if (!invoice_document_store_credit(document->mode)) {
    document->check_on = true;
    if (run_credit_check(*run, document, document->totals.net_value).over) fpopmsg("cr_limit_exceeded", 0);
  }
  show_order_status("main", document->header.status, document->mode, document->header.hold_indicator);
}
