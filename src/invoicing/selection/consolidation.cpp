// Invoice consolidation of a batch run: the criteria dialogue, the walk over
// the customers' despatched orders, the source orders marked invoiced and
// the consolidated orders handed to the print-order list.
#include "src/invoicing/selection/consolidation.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/run.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_session.h"
#include "src/audit/header_audit.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/documents/print_order_list.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/selection/consolidation_steps.h"
#include "src/invoicing/selection/order_selection.h"
#include "src/salesledger/customer_read.h"
#include "src/tax/ec/details/ec_head_details.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/intphase.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* form_name = "consolidate";
constexpr std::size_t no_consolidation_at = 646;  // customer row: "Y" never consolidated
constexpr int customer_key = 3;
constexpr int customer_key_length = 8;
constexpr int source_slot = 0;
constexpr int ec_kind_order = 8;
constexpr int lp_slot = 2;

bool customer_no_consolidation(const char* account) {
  slcust_rec customer{};
  if (!customer_read(account, &customer)) return false;
  return reinterpret_cast<const char*>(&customer)[no_consolidation_at] == 'Y';
}

std::string table_path(const invoice_run& run, const char* name) {
  char path[512];
  evalpath(path, run.op_dir.c_str(), name);
  return path;
}

// The source header with lock and its extension; false when it could not
// be read, or another user kept it past the wait. The orders are joined in
// one transaction, so nobody is asked inside it: the wait is bounded at a
// terminal as well, and one that runs out has failed the transaction (the
// orders are then invoiced one by one) and names the order in held, for
// the operator to be told once the transaction has ended.
bool source_lock(consolidation_context& context, const char* order_no, ophead_rec& head, ophead_xstruct& head_x,
                 std::string& held) {
  char key_text[11];
  std::snprintf(key_text, sizeof key_text, "%-10.10s", order_no);
  LockWait wait(std::string("order ") + key_text);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text);
    FXSelect(ophead_file, -1);
    if (readx(ophead_file, context.h_source, "D", 1, key, 1, &head, &head_x, 0, 0, sizeof head_x)) {
      AuditHeaderBefore(source_slot, audit_kind_header, &head);
      return true;
    }
    const int status = *Geterrcode();
    if (status != dbstatus::locked && status != dbstatus::table_held) {
      // Gone since the walk read it: nothing to join. A read that failed
      // fails the consolidation.
      row_read(status, (std::string("order ") + key_text).c_str());
      return false;
    }
    if (!wait.again()) {
      held = key_text;
      return false;
    }
  }
}

// The source order's EC details, written from their defaults when it has
// none; cleared when EC trade is not in use.
void source_lp_read(consolidation_context& context, const ophead_rec& source) {
  context.source_lp = opheadl_rec{};
  if (!context.run.legal_paper) return;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", source.order_no);
  lp_read(1, lp_slot, key, 0, &context.source_lp, lp_record::order_header);
}

void source_ec_read(consolidation_context& context, const ophead_rec& source) {
  context.source_ec = opheade_rec{};
  if (!context.ec_trade) return;
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", source.order_no);
  if (ec_head_read(key, &context.source_ec, ec_kind_order, -1, 0)) return;
  ec_transaction_head_details(key, source.customer, source.customer, ec_kind_order, 1, -1, 0, "", 0);
  ec_head_read(key, &context.source_ec, ec_kind_order, -1, 0);
}

// Joins one locked source order into a consolidated order; the number of
// that order, or "" when none could be made.
std::string consolidate_order(consolidation_context& context, const ophead_rec& source,
                              const ophead_xstruct& source_x) {
  const bool credit = std::strncmp(source.order_no, "CN", 2) == 0;
  consolidation_node* node = cons_find_match(context, source, source_x, credit);
  if (node) {
    cons_header_merge(context, *node, source);
  } else {
    if (!cons_header_create(context, source, source_x, credit)) {
      // Left to be invoiced on its own: the report says so.
      printfld("consolidate_unnumbered", "order", std::string(row_text(source.order_no)).c_str(), 0);
      return "";
    }
    node = &context.nodes.back();
  }
  cons_lines_copy(context, *node, source);
  const std::string number(row_text(node->head.order_no));
  printfld("consolidate", "order", std::string(row_text(source.order_no)).c_str(), "invoice", number.c_str(), 0);
  return number;
}

// The source order marked invoiced, pointing to its consolidated order.
void source_mark_invoiced(consolidation_context& context, ophead_rec& head, ophead_xstruct& head_x,
                          const std::string& consolidated, const char* invoice_date) {
  set_row_text(head.status, "8");
  set_row_text(head.consol_ord, consolidated);
  set_row_text(head.invoice_date, invoice_date);
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", head.order_no);
  FXSelect(ophead_file, -1);
  if (!rewritex(ophead_file, context.h_source, &head, &head_x, key, 0, sizeof head_x))
    document_failed("order " + std::string(key) + " could not be marked consolidated");
  AuditHeaderAmend(source_slot, audit_kind_header, &head);
  if (UsingDA0514()) cons_charges_move(std::string(row_text(head.order_no)).c_str(), consolidated.c_str(), true);
}

bool past_last_customer(const ophead_rec& head, const invoice_run_params& params) {
  const std::string_view customer(head.customer, strnlen(head.customer, customer_key_length));
  std::string last(params.customer_to, strnlen(params.customer_to, sizeof params.customer_to));
  while (!last.empty() && last.back() == ' ') last.pop_back();
  std::string_view shown = customer;
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  return shown > std::string_view(last);
}

void open_tables(consolidation_context& context, int& walk) {
  const std::string headers = table_path(context.run, "ophead.m");
  walk = dbi_open(headers.c_str(), 0, 0, 0);
  context.h_consolidated = dbi_open(headers.c_str(), 2, 0, 0);
  context.h_source = dbi_open(headers.c_str(), 2, 0, 0);
  if (context.memo_work >= 0) context.h_memo = dbi_open(table_path(context.run, "opmem.m").c_str(), 0, 0, 0);
}

void close_tables(consolidation_context& context, int walk) {
  for (int handle : {walk, context.h_consolidated, context.h_source, context.h_memo})
    if (handle >= 0) dbi_close(handle, 0);
}

// The consolidated orders of the run into the print-order list.
void nodes_to_print_list(consolidation_context& context, const invoice_run_params& params) {
  const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(params.sort_letter[0])));
  int index[3];
  for (int i = 0; i < 3; ++i) std::memcpy(&index[i], params.anal_index[i], sizeof index[i]);
  for (const consolidation_node& node : context.nodes)
    print_order_list(node.head.order_no, context.h_consolidated, kind, print_order_mode::add, index[0], index[1],
                     index[2]);
  context.nodes.clear();
}

}  // namespace

void consolidate_criteria_form(consolidation_criteria& criteria) {
  char (*fields[7])[2] = {&criteria.indclass, &criteria.territory, &criteria.region,  &criteria.pricelist,
                          &criteria.tranref1, &criteria.tranref2,  &criteria.tranref3};
  const char* names[7] = {"indclass", "territory", "region", "pricelist", "tranref1", "tranref2", "tranref3"};
  useform(form_name);
  screen_set_location("GETFIELD", __FILE__, __LINE__);
  for (int i = 0; i < 7; ++i) putfield(form_name, names[i], *fields[i], 0);
  fkeys(fmsg("f9_accept", 0), 0);
  int current = 1;
  for (;;) {
    screen_set_location("GET", __FILE__, __LINE__);
    getfield(form_name, current, 1, names[0], *fields[0], "U1", names[1], *fields[1], "U1", names[2], *fields[2],
             "U1", names[3], *fields[3], "U1", names[4], *fields[4], "U1", names[5], *fields[5], "U1", names[6],
             *fields[6], "U1", 0);
    const bool accepted = *Getgotkey() == fkey::accept;
    bool valid = true;
    for (int i = 0; i < 7 && valid; ++i) {
      char& value = (*fields[i])[0];
      if (value == ' ' || value == '\0') set_row_text(*fields[i], "N");
      if (value != 'Y' && value != 'N') {
        fpopmsg("Y_or_N", 0);
        current = i + 1;
        valid = false;
      }
      putfield(form_name, names[i], *fields[i], 0);
    }
    if (accepted && valid) break;
  }
  fkeys(0);
  putfield(form_name, "run_in_progress", fmsg("consolidating", 0), 0);
  scrflush(0);
}

int consolidate_invoices(invoice_run& run, const char* despatch_date, const invoice_run_params& params,
                         char company, const char* invoice_date, int memo_work) {
  consolidation_context context{run, {}, memo_work, false, false, {}, {}, -1, -1, -1, {}, {}};
  context.intphase = intphase_check() != 0;
  context.ec_trade = ec_trade_active() == -1;
  for (auto* criterion : {&context.criteria.indclass, &context.criteria.territory, &context.criteria.region,
                          &context.criteria.pricelist, &context.criteria.tranref1, &context.criteria.tranref2,
                          &context.criteria.tranref3})
    set_row_text(*criterion, "N");
  selection_settings(run);
  openform(form_name);
  consolidate_criteria_form(context.criteria);
  // The orders are joined in one transaction, begun once the operator's
  // answers are in: none waits on the form.
  TransactionScope joined;
  int walk = -1;
  open_tables(context, walk);
  if (UsingDA0514()) cons_section_rows_load(context);
  FILE* log = sysopen();
  useprint("sys_form", log);
  const long date_limit = despatch_date ? datchk(despatch_date) : 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", customer_key_length, customer_key_length, params.customer_from);
  // Positions before the first customer of the range; its own key is
  // seldom a row's, so "no row" is the usual answer.
  const int placed = walk >= 0 ? ARead(walk, 1, key, customer_key, 0, nullptr, 0) : dbstatus::ok;
  if (placed != dbstatus::ok && !dbstatus::no_row(placed)) {
    document_failed("the orders to consolidate could not be read");
    walk = -1;
  }
  ophead_rec head{};
  std::string held;
  int status = dbstatus::end_of_file;
  while (walk >= 0 && (status = ARead(walk, 2, key, customer_key, 0, &head, sizeof head)) >= 0 &&
         !past_last_customer(head, params)) {
    if (head.consol_flag[0] != 'O' || !invoice_selectable(run, head, params, company, date_limit) ||
        customer_no_consolidation(head.customer))
      continue;
    ophead_rec source{};
    ophead_xstruct source_x{};
    if (!source_lock(context, head.order_no, source, source_x, held)) {
      if (!held.empty()) break;  // the transaction has failed: nothing more is joined
      continue;
    }
    source_ec_read(context, source);
    source_lp_read(context, source);
    const std::string consolidated = consolidate_order(context, source, source_x);
    if (!consolidated.empty()) source_mark_invoiced(context, source, source_x, consolidated, invoice_date);
    dbi_unlock(context.h_source, 0);
  }
  // A walk that a failed read ended has not seen every order of the range.
  if (read_failed(status)) row_read(status, "the orders to consolidate");
  // Only stored consolidated orders go to the print-order list: after a
  // roll-back there are none, and their sources are invoiced one by one.
  const bool committed = joined.commit();
  if (committed)
    nodes_to_print_list(context, params);
  else
    context.nodes.clear();
  close_tables(context, walk);
  if (!committed) {
    printlog(fmsg("consolidation_failed", 0), 0);
    note_run_errors();
  }
  if (!held.empty()) fpopmsg("con_msg_locked", held.c_str(), 0);
  endprint("sys_form");
  sysclose(log);
  closform(form_name);
  return 0;
}
