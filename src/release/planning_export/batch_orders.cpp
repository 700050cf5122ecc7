// The orders of a planning batch: browse, removal and adding.
#include "src/release/planning_export/batch_orders.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/row_status.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/release/planning_batches/customer_plan_defaults.h"
#include "src/release/planning_export/batch_build.h"
#include "src/release/planning_export/planning_rows.h"
#include "src/release/planning_export/planning_screens.h"
#include "src/release/transport/order_line_walk.h"
#include "src/release/transport/transport_quantities.h"

namespace {

// Lets the operator look through the orders of a batch, take one out, or add more by tagging or by
// ranges. The browses offer rows through filters that read without locks, so add_order_to_batch
// reads the header again under lock before it changes anything. Each single removal or addition is
// its own transaction and ends by rewriting the batch row through batch_changed. Adding by ranges
// is handed to build_planning_batch, which has its own transaction.
constexpr int max_tags = 20;

// Used for orders and lines as well as for the batch itself, where an open status decides whether
// a removed row is deleted or kept as withdrawn.
bool batch_orders_status_open(char status) { return status == ' ' || status == '\0' || status == planning_status::not_in_batch; }

void batch_orders_set_char(char (&field)[2], char value) {
  field[0] = value;
  field[1] = '\0';
}

// The batch row read again under its lock and rewritten with the status a
// change gives it: a planned batch goes back for re-planning. False when it
// could not be (the change then fails with it).
bool batch_changed(tpexpb_rec& batch) {
  if (batch.status[0] == planning_status::planned) batch_orders_set_char(batch.status, planning_status::replan);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", batch.batch);
  // The row read here serves only to take the lock; what is written back is the caller's copy,
  // with the status set above.
  tpexpb_rec held{};
  return (FileRead(tpexpb_file, 2, "D", 1, key, 1, &held, 0) && FileRewrite(tpexpb_file, 2, &batch)) ||
         document_failed(std::string("batch ") + key + " could not be rewritten");
}

// These two give the browse a field to bind its columns to. The text shown comes from
// format_customer and format_alpha, which write straight into the browse's own buffer.
char customer_column[9];
char alpha_column[9];

// The result points to one static record that the next call overwrites, so it must be used at
// once. Channel 3 keeps this read apart from the browse on channel 1 and the locked reads on
// channel 2.
const ophead_rec* browse_header(const char* row) {
  static ophead_rec header{};
  char key[121];
  // The first 10 of the key's 14 characters are the order number, for order rows and line rows
  // alike.
  std::snprintf(key, sizeof key, "%.10s", reinterpret_cast<const optrnsd_rec*>(row)->key);
  // A header that cannot be read is cleared, so its columns show blank and not the previous row's
  // customer.
  if (!FileRead(ophead_file, 3, "D", 1, key, 0, &header, 0)) header = ophead_rec{};
  return &header;
}

void format_customer(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.8s", browse_header(row)->customer);
}

void format_alpha(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.8s", browse_header(row)->cust_alpha);
}

int active_row(char* row) { return reinterpret_cast<const optrnsd_rec*>(row)->action[0] != detail_action::withdrawn; }

int line_offered(char* row);

// An order still to plan: not held, of status "1" to "6", and either
// planned as a whole, not in a batch and without a transport detail, or
// planned by line with a line still to plan.
int order_offered(char* row) {
  const ophead_rec* shown = reinterpret_cast<const ophead_rec*>(row);
  if (shown->hold_indicator[0] == 'H' || shown->status[0] < '1' || shown->status[0] > '6') return 0;
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", shown->order_no);
  ophead_rec header{};
  ophead_xstruct header_ext{};
  // The planning fields are not in the row the browse supplies, so the order is read again,
  // without a lock.
  if (!read_order_planning(order, false, &header, &header_ext)) return 0;
  const char level = header_ext.planning_level[0];
  if (level == planning_level::by_order) {
    if (!batch_orders_status_open(header_ext.planning_status[0])) return 0;
    char key[121];
    std::snprintf(key, sizeof key, "%s", transport_detail_key(header, ""));
    if (FileFindKey(optrnsd_file, 1, "D", 1, key)) return 0;
    // Not finding a detail is not enough: if the table could not be read, the order is not
    // offered.
    return no_row_of(optrnsd_file, 1) ? 1 : 0;
  }
  if (level != planning_level::by_line) return 0;
  // The first line still to plan settles it, and the remaining lines are not read.
  for (const std::string& line_key : order_line_keys(order)) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key.c_str());
    opdet_rec line{};
    if (FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0) && line_offered(reinterpret_cast<char*>(&line))) return 1;
  }
  return 0;
}

// A stock line still to plan: planning asked for, not in a batch, and no
// transport detail of its own yet.
int line_offered(char* row) {
  const opdet_rec* shown = reinterpret_cast<const opdet_rec*>(row);
  if (shown->line_type[0] != opdet_line_type::stock) return 0;
  char key[121];
  // Fourteen characters from order_no on cover the order number and the line number that follows
  // it.
  std::snprintf(key, sizeof key, "%.14s", shown->order_no);
  opdet_rec line{};
  opdet_xstruct line_ext{};
  if (!read_line_planning(key, false, &line, &line_ext)) return 0;
  if (line_ext.planning_required[0] != 'Y' || !batch_orders_status_open(line_ext.planning_status[0])) return 0;
  if (FileFindKey(optrnsd_file, 1, "D", 1, key)) return 0;
  return no_row_of(optrnsd_file, 1) ? 1 : 0;
}

int tagged_keys(char keys[20][15]) {
  int count = 0;
  // The key asked for next is the one numbered count, already raised in the body: three tags mean
  // requests for 0, 1, 2 and 3, the last returning null. The limit must match the 20 places of the
  // callers' arrays.
  for (const char* key = brselkey(0); key && count < max_tags; key = brselkey(count))
    std::snprintf(keys[count++], 15, "%-14.14s", key);
  return count;
}

// F6 in the browse: orders added tagged (F2) or by ranges (F6).
void add_orders(tpexpb_rec& batch) {
  allowkey(fkey::abandon, fkey::lookup, fkey::f6, 0);
  const int way = poplist(fmsg("add_orders_by", 0), "", fmsg("list_126", 0), nullptr);
  if (way == fkey::lookup) {
    char keys[20][15];
    const int count = order_multi_pick(keys);
    // Each order is added in its own transaction, so one that is refused or fails leaves the
    // others in the batch.
    for (int i = 0; i < count; ++i) add_order_to_batch(batch, keys[i]);
    return;
  }
  if (way != fkey::f6) return;
  tplan_selection selection{};
  // The final false makes this an amendment: the batch row is rewritten and the print marks the
  // rows added.
  if (batch_selection_screen(batch, &selection, false)) build_planning_batch(batch, selection, false);
}

}  // namespace

void batch_orders_browse(tpexpb_rec& batch) {
  // Each round sets the browse up anew, so after a removal the list is read again from the table.
  for (;;) {
    optrnsd_rec row{};
    char low[121], high[121], key[121];
    std::snprintf(low, sizeof low, "%-8.8s", batch.batch);
    // A tilde sorts after letters and digits in ASCII. The eleven of them cover the 8 characters
    // of load and 3 of drop, so the range takes in the whole batch and nothing of the next.
    std::snprintf(high, sizeof high, "%-8.8s~~~~~~~~~~~", batch.batch);
    std::snprintf(key, sizeof key, "%-8.8s", batch.batch);
    BrTitle(fmsg("select_plo", 0));
    brrange(low, high);
    BrFormat(1, fmsg("order_key", 0), 'S', 14, 0, row.key, 0);
    BrFormat(2, fmsg("customer_code", 0), 'S', 8, 0, customer_column, 0);
    brfmtfld(2, format_customer);
    BrFormat(3, fmsg("alpha_code", 0), 'S', 8, 0, alpha_column, 0);
    brfmtfld(3, format_alpha);
    BrFormat(4, fmsg("WEIGHT", 0), 'N', 12, 2, &row.quantities[0], 0);
    BrFormat(5, fmsg("VOLUME", 0), 'N', 12, 2, &row.quantities[1], 0);
    BrSelrec(active_row, 0);
    brmsg(1, fmsg("tp_remove_key", 0));
    brmsg(2, fmsg("tp_add_key", 0));
    // Both keys end the browse, leaving the current row in row; what they do is decided below from
    // the key pressed.
    brfunc(fkey::f5, brhold);
    brfunc(fkey::f6, brhold);
    browse(5, FileHandle(optrnsd_file, 1), key, 19, 2, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
    const int pressed = *Getgotkey();
    if (pressed == fkey::f5) {
      batch_remove_order(batch, row.key);
      continue;
    }
    // Unlike a removal, adding leaves the browse afterwards, as does any other key.
    if (pressed == fkey::f6) add_orders(batch);
    return;
  }
}

// Releases the order or line first and then deals with its detail row, all in one transaction with
// the batch row. A failure at any step gives up the whole removal.
int batch_remove_order(tpexpb_rec& batch, const char* detail_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", detail_key);
  TransactionScope scope;
  optrnsd_rec row{};
  if (!FileRead(optrnsd_file, 2, "D", 1, key, 1, &row, 0)) {
    scope.fail("its batch row could not be had");
    fpopmsg("could_not_lock_order", detail_key, 0);
    return 0;
  }
  bool done = set_item_planning_status(row.key, planning_status::not_in_batch) != 0;
  if (done) {
    // In a batch still open the detail row is simply deleted. In any other it stays as withdrawn,
    // which the browse and the prints skip.
    if (batch_orders_status_open(batch.status[0])) {
      done = FileDelete(optrnsd_file, 2) != 0;
    } else {
      batch_orders_set_char(row.action, detail_action::withdrawn);
      done = FileRewrite(optrnsd_file, 2, &row) != 0;
    }
  }
  FileUnlock(optrnsd_file, 2);
  // The batch row is touched only when the order's own changes succeeded.
  if (!done || !batch_changed(batch)) {
    scope.fail("the order could not be taken out of the batch");
    fpopmsg("order_not_removed", detail_key, 0);
    return 0;
  }
  if (!scope.commit()) {
    fpopmsg("order_not_removed", detail_key, 0);
    return 0;
  }
  fpopmsg("order_removed", detail_key, 0);
  return -1;
}

// Works in two stages: an unlocked read to ask what has to be asked, then a locked read on which
// all checks and changes rest. Returns -1 when something was added, and 0 after a refusal, a
// failure or no line picked.
int add_order_to_batch(tpexpb_rec& batch, const char* order_number) {
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", order_number);
  // The customer's defaults and the lines of a line-planned order are
  // chosen before anything is held: the operator's tagging is no part of
  // the transaction.
  ophead_rec header{};
  ophead_xstruct header_ext{};
  slcust_xstruct defaults{};
  bool from_defaults = false;
  char defaults_account[9] = "";  // the customer whose defaults were asked for
  char lines[20][15];
  int picked = 0;
  // A failure here is not reported; the locked read below meets it again and chooses the message.
  if (read_order_planning(order, false, &header, &header_ext)) {
    char level = header_ext.planning_level[0];
    if (level == ' ' || level == '\0') {
      std::snprintf(defaults_account, sizeof defaults_account, "%.8s", header.customer);
      from_defaults = customer_tp_defaults(defaults_account, &defaults) != 0;
      if (from_defaults) level = defaults.def_plan_level[0];
    }
    if (level == planning_level::by_line) picked = order_lines_pick(order, lines);
  }
  TransactionScope scope;
  // Cleared so that nothing from the unlocked read can carry over into the one that counts.
  header = ophead_rec{};
  header_ext = ophead_xstruct{};
  if (!read_order_planning(order, true, &header, &header_ext)) {
    // Taken before the scope is failed, since that may itself change the error code.
    const int status = *Geterrcode();
    scope.fail("its header could not be had");
    if (status == dbstatus::locked)
      fpopmsg("could_not_lock_hdr", order, 0);
    else if (dbstatus::no_row(status))
      fpopmsg("order_missing", order, 0);
    else
      fpopmsg("order_not_added", order, 0);
    return 0;
  }
  char account[9];
  std::snprintf(account, sizeof account, "%.8s", header.customer);
  char level = header_ext.planning_level[0];
  // Another user may have set a level in the meantime; it then takes precedence and the defaults
  // already fetched are dropped.
  if (level != ' ' && level != '\0') {
    from_defaults = false;
  } else if (!defaults_account[0] || std::strcmp(account, defaults_account) != 0) {  // not asked, or another customer
    // Defaults fetched for one customer must not be applied to another, so they are looked up
    // again if the header now names a different account.
    from_defaults = customer_tp_defaults(account, &defaults) != 0;
  }
  if (from_defaults) {
    level = defaults.def_plan_level[0];
    batch_orders_set_char(header_ext.planning_level, level);
  }
  const long day = datchk(header.date_required);
  const long window_end = batch.plan_day + SysKeyInt("OPTPLLOGWD", "11");
  // The first reason that applies is kept. The date window concerns only orders planned as a
  // whole; a line-planned order is never refused here, as its lines are checked one by one.
  const char* refusal = nullptr;
  if (level == ' ' || level == '\0')
    refusal = "blank_tp_no_cust";
  else if (level == planning_level::by_order && (day < batch.plan_day || day > window_end))
    refusal = "reqdate_not_in_range";
  else if (level != planning_level::by_line &&
           (level != planning_level::by_order || !batch_orders_status_open(header_ext.planning_status[0])))
    refusal = "order_planned";
  int added = 0;
  if (!refusal) {
    const tplan_selection open{};
    optrnsd_rec order_detail{};
    if (level == planning_level::by_line) {
      // One call per tagged line, each starting order_detail afresh. If the order became
      // line-planned only after the first read, picked is 0 and nothing is added.
      for (int i = 0; i < picked; ++i)
        if (add_order_lines_to_batch(header, header_ext, batch, open, from_defaults ? &defaults : nullptr,
                                     &order_detail, lines[i], nullptr))
          added = -1;
    } else {
      added = add_order_lines_to_batch(header, header_ext, batch, open, from_defaults ? &defaults : nullptr,
                                       &order_detail, "", nullptr);
    }
  }
  // A qualifying line gives -1 even when its row could not be written, so the failure has to be
  // asked for separately.
  if (added && !dbi_failedx()) {
    batch_orders_set_char(header_ext.planning_status, planning_status::in_batch);
    if (!rewrite_order_planning(header, header_ext))
      document_failed(std::string("order header ") + order + " could not be rewritten");
    else if (from_defaults && !plan_from_customer_defaults(transport_detail_key(header, ""), defaults))
      document_failed(std::string("the transport plan of order ") + order + " could not be written");
    else
      (void)batch_changed(batch);  // a failure fails the change
  }
  FileUnlock(ophead_file, 2);
  if (const char* failure = dbi_failedx()) {
    scope.fail(failure);
    fpopmsg("order_not_added", order, 0);
    return 0;
  }
  if (!scope.commit()) {
    fpopmsg("order_not_added", order, 0);
    return 0;
  }
  // A refusal changed nothing, so its transaction commits empty and the reason is shown
  // afterwards. When no line was picked neither message appears.
  if (refusal) fpopmsg(refusal, order, 0);
  if (added) fpopmsg("order_added_to_batch", order, 0);
  return added;
}

int order_multi_pick(char keys[20][15]) {
  ophead_rec row{};
  char key[121] = "";
  BrTitle(fmsg("select_so", 0));
  BrFormat(1, fmsg("order_key", 0), 'S', 10, 0, row.order_no, 0);
  BrFormat(2, fmsg("customer_code", 0), 'S', 8, 0, row.customer, 0);
  BrFormat(3, fmsg("alpha_code", 0), 'S', 8, 0, row.cust_alpha, 0);
  BrSelrec(order_offered, 0);
  BrSelect(0, max_tags, 0, 0);
  browse(3, FileHandle(ophead_file, 1), key, 10, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  // Tags count only when the browse is accepted; leaving it any other way returns 0 with keys
  // untouched.
  if (*Getgotkey() != fkey::accept) return 0;
  return tagged_keys(keys);
}

int order_lines_pick(const char* order_number, char keys[20][15]) {
  opdet_rec row{};
  char low[121], high[121], key[121];
  std::snprintf(low, sizeof low, "%-10.10s", order_number);
  // Four tildes cover the line number: order "12345" is browsed from its ten padded characters
  // alone up to the same followed by "~~~~".
  std::snprintf(high, sizeof high, "%-10.10s~~~~", order_number);
  std::snprintf(key, sizeof key, "%-10.10s", order_number);
  BrTitle(fmsg("select_lso", 0));
  brrange(low, high);
  BrFormat(1, fmsg("OrderLine", 0), 'S', 4, 0, row.lineno, 0);
  BrFormat(2, fmsg("warehouse", 0), 'S', 2, 0, row.warehouse, 0);
  BrFormat(3, fmsg("product", 0), 'S', 20, 0, row.product, 0);
  // The same filter decides in order_offered whether a line-planned order appears at all, so the
  // two browses agree on what is still to plan.
  BrSelrec(line_offered, 0);
  BrSelect(0, max_tags, 0, 0);
  browse(3, FileHandle(opdet_file, 1), key, 14, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  if (*Getgotkey() != fkey::accept) return 0;
  return tagged_keys(keys);
}
