// The deletion of a document of invoice entry and the reversal of its stock.
#include "src/orderentry/invoice/invoice_document_delete.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/common/lines/line_texts.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/discounts/line_history.h"
#include "src/discounts/charges/section_charges.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"
#include "src/orderentry/invoice/header/invoice_after_details.h"
#include "src/orderentry/invoice/invoice_change.h"
#include "src/orderentry/invoice/invoice_order_context.h"
#include "src/orderentry/row_walk.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int invoice_document_delete_line_instance = invoice_update_instance;

bool invoice_document_delete_credit(unsigned mode) { return mode & order_mode::credit_note; }

// Moves the stock of one line back: an invoice line's stock is received,
// a credit line's issued again. false when the movement asked for the
// transaction to be started again.
bool stock_update(order_ctx* order, line_ctx* line) {
  stock_context stock{};
  char stock_key[23];
  set_stock_key(stock_key, line->line.warehouse, line->line.product);
  std::memcpy(line->summary.stock_key, stock_key, sizeof stock_key - 1);
  const double asked = line->line.qty_despatched;
  double quantity = asked;
  double cost = line->line.cost;
  const int result = invoice_document_delete_credit(order->mode)
                         ? oi_issue_line_stock(order, line, &stock, &quantity, &cost, stock_key)
                         : oi_return_line_stock(nullptr, order, line, &stock, &quantity, &cost, 0, stock_key);
  if (result == -2) return false;
  // Where each line is committed on its own, a credit line whose stock could
  // not all be issued again says so; the issued quantity stands.
  if (invoice_document_delete_credit(order->mode) && MasterOrDA0651()) WarnIssueReduced(&stock.row, quantity, asked);
  return true;
}

// Removes a line with its extension rows, history, discount charges,
// legal-paper row and EC row; false when the line could not be erased.
bool remove_line(const opdet_rec& line) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  FXSelect(opdet_file, -1);
  if (!FileDeletex(opdet_file, invoice_document_delete_line_instance, -1, key, 1)) return false;
  if (UsingProject("DA0514")) {
    line_history_delete(key);
    line_discount_charges_delete(key);
  }
  lp_delete(1, key, lp_record::order_line);
  if (ec_trade_active()) ec_extension_delete(key, ec_kind::order_line, 0, 0, "");
  return true;
}

// What goes with a line whether or not its row stays: the fixed-asset
// templates of an invoice line and the line's texts. False when the
// templates could not be dropped (the texts fail the transaction themselves).
bool remove_line_links(unsigned mode, const opdet_rec& line) {
  char key[15];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  if (UsingProject("DA0476") && !invoice_document_delete_credit(mode) && !line_fa_templates_drop(key)) return false;
  if (UsingProject("DA0720")) opxtxt_delete_all(key);
  return true;
}

// The document's header read again with lock, waiting while another user
// holds it; the read's status.
int read_header_again(invoice_document* document) {
  int status;
  while ((status = read_invoice_header(document->mode, document->key, true, &document->header,
                                       &document->extension)) == dbstatus::locked)
    fpopmsg("order_locked", document->key, 0);
  return status;
}

// The rows that hang off a deleted header: history and discount charges,
// section charges, the Australian registration, the EC row, the invoice
// texts and the letter terms. False when the letter terms could not be
// deleted (the others fail the transaction themselves).
bool remove_header_links(const char* key, const ophead_rec& header) {
  if (UsingProject("DA0514")) {
    line_history_delete(key);
    line_discount_charges_delete(key);
    if (UsingProject("DA0864")) opheadsc_delete(key, 1);
  }
  if (UsingProject("DA0418")) aus_header_reg(&header, aus_row::erase, nullptr, 0, nullptr);
  if (ec_trade_active()) ec_extension_delete(key, ec_kind::order_header, 0, 0, "");
  if (UsingProject("DA0720")) opihtxt_delete_all(key);
  return !cm_installed() || delete_letter_terms(key) == 0;
}

void invoice_document_delete_log_deletion(const char* number) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form", log);
  printfld("deleted", "deleted_order", number, "deleted_date", Getsysdate(), 0);
  endprint("sys_form");
  sysclose(log);
}

// The header marked "9" or erased with its rows; false when it could not
// be stored.
bool remove_header(const invoice_entry_run& run, invoice_document* document) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", document->key);
  if (run.settings.mark_deleted) {
    set_row_text(document->header.status, "9");
    select_invoice_header_extensions(document->mode);
    if (!FileRewritex(ophead_file, invoice_header_instance, -1, &document->header, &document->extension, key, 0,
                      sizeof document->extension))
      return false;
    lp_write(lp_write_rewrite, 1, &document->header_lp, lp_record::order_header);
    AuditHeaderAmend(0, audit_kind_header, &document->header);
    AuditHeaderDelete(0, audit_kind_header);
    return true;
  }
  FXSelect(ophead_file, -1);
  if (!FileDeletex(ophead_file, invoice_header_instance, -1, key, 1)) return false;
  lp_delete(1, key, lp_record::order_header);
  AuditHeaderDelete(0, audit_kind_header);
  return remove_header_links(key, document->header);
}

// Inside the deletion's transaction: each line's stock moved back and the
// line removed, the header marked or erased, the document links cleared and
// the value counted taken off the customer's balance. False (the
// transaction marked failed with the reason) when any of it failed.
bool document_removed(invoice_entry_run* run, invoice_document* document, order_ctx* order, line_ctx* line) {
  const auto failed = [](const std::string& why) {
    dbi_failx(why.c_str());
    return false;
  };
  if (const int status = read_header_again(document); status != 0)
    return failed("the document's header could not be read again (" + std::to_string(status) + ")");
  char key[121];
  std::snprintf(key, sizeof key, "%s", document->key);
  const std::string number = document->key;
  // The line reads go on from the table's position: it is set at the
  // document's key first, so that a deletion run again finds its lines
  // from the first.
  if (const int lines = FileHandle(opdet_file, invoice_document_delete_line_instance); lines >= 0) {
    char start[121];
    std::snprintf(start, sizeof start, "%s", document->key);
    if (!walk_placed(lines, start))
      return failed("the document's lines could not be read (" + std::to_string(*Geterrcode()) + ")");
  }
  for (;;) {
    FXSelect(opdet_file, -1);
    if (!FileReadx(opdet_file, invoice_document_delete_line_instance, -1, "N", 1, key, 1, &line->line, &line->line_ext, 0, 0,
                   sizeof line->line_ext)) {
      const int status = *Geterrcode();
      if (status == dbstatus::end_of_file || status == dbstatus::missing) break;
      return failed("a line could not be read (" + std::to_string(status) + ")");
    }
    if (std::strncmp(key, number.c_str(), 10) != 0) {
      FileUnlock(opdet_file, invoice_document_delete_line_instance);
      break;
    }
    if (run->settings.stock_installed && line_stock_reversed(document->mode, line->line, line->line_ext) &&
        !stock_update(order, line))
      return failed("the stock of line " + std::string(key, 14) + " could not be moved back");
    if (!run->settings.mark_deleted && !remove_line(line->line))
      return failed("line " + std::string(key, 14) + " could not be erased (" + std::to_string(*Geterrcode()) + ")");
    if (!remove_line_links(document->mode, line->line))
      return failed("the asset templates of line " + std::string(key, 14) + " could not be dropped (" +
                    std::to_string(*Geterrcode()) + ")");
    FileUnlock(opdet_file, invoice_document_delete_line_instance);
  }
  if (document->mode & order_mode::credits_invoice) acn_unlink_invoice(&document->extension);
  if (document->mode & order_mode::names_document) auto_invoice_unlink(&document->extension);
  if (!remove_header(*run, document))
    return failed("the document's header could not be stored (" + std::to_string(*Geterrcode()) + ")");
  document->totals = order_totals{};
  return invoice_balance_add(*run, *document, document->header, -document->counted_value);
}

}  // namespace

bool line_stock_reversed(unsigned mode, const opdet_rec& line, const opdet_xstruct& extension) {
  if (mode & order_mode::returned_goods) return false;
  if (line.line_type[0] != 'P' || std::strncmp(line.unit, "*value", 6) == 0) return false;
  const bool automatic = mode & (order_mode::credits_invoice | order_mode::names_document);
  if (automatic && UsingProject("DA0611")) return extension.update_stk[0] == 'y';
  return true;
}

bool delete_invoice_document(invoice_entry_run* run, invoice_document* document) {
  if (!AConfDel(invoice_header_handle(), 0, nullptr)) return false;
  const bool kept_ask = document->ask_demand;
  invoice_order_context context(*run, document);
  order_ctx* order = context.get();
  const auto line = std::make_unique<line_ctx>();
  line->reading = -1;
  if (!invoice_document_delete_credit(document->mode)) line->demand_updated = ask_demand_update(order->demand_mode);
  document->ask_demand = false;
  popup(fmsg("delete_in_progress", 0), nullptr);

  // The operator's answers are in: the whole document goes in one
  // transaction, or nothing of it does. A question of a line's stock met
  // inside it (a receipt's, oi_line_questions.h) is asked with the
  // transaction rolled back, and the deletion run again from its start with
  // the answer.
  const std::string number = document->key;
  const line_question_scope questions;
  const line_ctx kept_line = *line;
  bool removed = false;
  for (;;) {
    if (dbi_beginx() < 0) {
      popdown();
      document->ask_demand = kept_ask;
      oi_system_error(dbstatus::error);
      return false;
    }
    line_question_rerun_possible(true);
    removed = document_removed(run, document, order, line.get());
    line_question_rerun_possible(false);
    if (!line_question_waiting()) break;
    dbi_abortx();
    FileUnlock(opdet_file, invoice_document_delete_line_instance);
    // The roll back gave back the header's lock taken inside the
    // transaction: it is taken again before the question, so that nobody
    // changes the document while the operator answers.
    if (read_header_again(document) != 0) {
      popdown();
      document->ask_demand = kept_ask;
      entry_document_refused(number.c_str());
      return false;
    }
    line_question_ask_waiting();
    *line = kept_line;
  }
  dbi_unlock(invoice_header_handle(), 0);
  lp_unlock(1, lp_record::order_header);
  // A removal that failed has marked the transaction: its commit rolls back.
  const bool deleted = dbi_commitx() >= 0 && removed;
  popdown();
  document->ask_demand = kept_ask;
  if (!deleted) {
    entry_document_refused(number.c_str());
    if (read_header_again(document) == 0) invoice_totals_recount(document);
    return false;
  }
  document->counted_value = 0;
  invoice_document_delete_log_deletion(number.c_str());
  return true;
}
