// The change of an order's planning level between order, line and none,
// carried out on its lines, plans and transport details.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/row_status.h"
#include "src/release/planning_batches/customer_plan_defaults.h"
#include "src/release/transport/order_line_walk.h"
#include "src/release/transport/transport_quantities.h"
#include "src/release/transport/transport_replanning.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Moves the planning data of an order when its planning level changes, inside the caller's
// transaction or one of its own. The old and new levels choose the route: an order's plan is
// copied down to its lines, line plans are gathered into one for the order, or the lines are just
// marked. Row failures are recorded on the transaction while the walks go on, and level_change
// looks for them at the end. Header fields are changed in memory only, so storing the header is
// left to the caller.
constexpr int planning_level_change_update_instance = 2;
constexpr int planning_level_change_slcsttp_file = 1029;

// The key is read from order_no onward past the end of that field, which relies on the line number
// following it directly in the record.
std::string line_key(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

// Writes the row under its key, or rewrites the row that has it.
template <class Row>
bool put_row(int file, const char* key_text, Row& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  Row held{};
  bool stored;
  // Locking doubles as the test whether the row exists. A row that is there is overwritten in full
  // by the new one; what it held is not merged.
  if (FileLockRow(file, planning_level_change_update_instance, key, &held, nullptr, lockwait::retry, 0)) {
    stored = FileRewrite(file, planning_level_change_update_instance, &row) != 0;
    FileUnlock(file, planning_level_change_update_instance);
  } else {
    // A failed lock may also mean a read error, so a new row is written only when the file reports
    // that there is no such row.
    stored = no_row_of(file, planning_level_change_update_instance) && FileWrite(file, planning_level_change_update_instance, &row, 0);
  }
  return stored || document_failed(std::string("a planning row of ") + key + " could not be written");
}

// Tells whether a status is too far along to be handed on unchanged. A planned item is fixed in
// every case, one in a batch only when the OPTPLNLOCK setting says yes.
bool fixed_status(char status) {
  return status == planning_status::planned ||
         (status == planning_status::in_batch && SysKeyYes("OPTPLNLOCK", "10"));
}

// The order was planned as a whole: its plan moves to each planned line.
void from_order_level(const ophead_rec& header, ophead_xstruct& header_ext, const std::string& order_key) {
  opordtp_rec plan{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", order_key.c_str());
  // The order's plan row is erased, but its contents stay in plan, from which each planned line
  // gets its copy below.
  if (FileLockRow(opordtp_file, planning_level_change_update_instance, key, &plan, nullptr, lockwait::retry, 0)) {
    const bool erased = FileDelete(opordtp_file, planning_level_change_update_instance) != 0;
    FileUnlock(opordtp_file, planning_level_change_update_instance);
    if (!erased) return (void)document_failed("the plan of " + order_key + " could not be erased");
  } else {
    if (!no_row_of(opordtp_file, planning_level_change_update_instance))
      return (void)document_failed("the plan of " + order_key + " could not be read");
    // An order without a plan row is no failure: the lines then receive plans that are empty
    // except for the key.
    plan = opordtp_rec{};
  }
  optrnsd_rec order_detail{};
  std::snprintf(key, sizeof key, "%s", order_key.c_str());
  char batch[9] = "";
  // The batch is noted before the order's plan is withdrawn, so the line details written later
  // carry the batch the order was in. Without a detail row it stays empty.
  if (FileRead(optrnsd_file, 1, "D", 1, key, 0, &order_detail, 0))
    std::snprintf(batch, sizeof batch, "%.8s", order_detail.batch_load_drop);
  else if (!no_row_of(optrnsd_file, 1))
    return (void)document_failed("the transport detail of " + order_key + " could not be read");
  if (!withdraw_transport_plan(order_key.c_str(), header_ext.planning_status)) return;
  if (header_ext.planning_status[0] == planning_status::replan && !mark_transport_replan(order_key.c_str())) return;
  // The status is taken after withdraw_transport_plan has been handed the field, so the lines
  // follow what it holds then, not what it held on entry.
  const char order_status = header_ext.planning_status[0];
  const bool by_line = header_ext.planning_level[0] == planning_level::by_line;
  const bool walked = walk_order_lines(order_key.c_str(), true, [&](opdet_rec& line, opdet_xstruct& ext) {
    // When the new level is not by line, this branch takes every line, so a change from order to
    // none ends with no line marked for planning. Answering true has the walk store the mark.
    if (line.line_type[0] == opdet_line_type::comment || ext.planning_required[0] != 'Y' || !by_line) {
      set_row_text(ext.planning_required, "N");
      return true;
    }
    // A line cannot take over a fixed status: lines of a planned order become replan, while those
    // of an order not in a batch stay not in a batch.
    ext.planning_status[0] = fixed_status(order_status) ? planning_status::replan : order_status;
    ext.planning_status[1] = '\0';
    const std::string key_of_line = line_key(line);
    // Each line gets its own copy with only the key exchanged; plan itself must stay unchanged for
    // the lines that follow.
    opordtp_rec line_plan = plan;
    std::snprintf(line_plan.key, sizeof line_plan.key, "%s", key_of_line.c_str());
    // False leaves this line's row as it was on file. It does not end the walk, and the failure is
    // already recorded by put_row.
    if (!put_row(opordtp_file, key_of_line.c_str(), line_plan)) return false;
    // Only lines that are in a batch or waiting for re-planning need a transport detail; for the
    // others the plan row is enough.
    if (ext.planning_status[0] == planning_status::in_batch || ext.planning_status[0] == planning_status::replan) {
      optrnsd_rec detail{};
      line_transport_quantities(line, &detail, 1, 0);
      init_transport_detail("A", header, header_ext, &line, batch, &detail);
      if (!put_row(optrnsd_file, key_of_line.c_str(), detail)) return false;
    }
    return true;
  });
  if (!walked) document_failed("the lines of " + order_key + " could not be read or rewritten");
}

// What the lines allow for a switch from line to order level.
enum class lines_batch { one, mixed, unreadable };

// The lines' details must lie in one batch, and planned lines may not be
// mixed with unplanned ones. The batch found; why a row could not be read.
lines_batch one_batch(const std::string& order_key, std::string& batch, bool& details_found, std::string& why) {
  bool other_status = false;
  bool mixed = false;
  const bool walked = walk_order_lines(order_key.c_str(), false, [&](opdet_rec& line, opdet_xstruct& ext) {
    if (ext.planning_required[0] != 'Y') return true;
    const char status = ext.planning_status[0];
    // Such a line is only remembered here, because whether it matters depends on whether another
    // line turns out to have a detail.
    if (status != planning_status::in_batch && status != planning_status::planned) {
      other_status = true;
      return true;
    }
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key(line).c_str());
    optrnsd_rec detail{};
    if (!FileRead(optrnsd_file, 1, "D", 1, key, 0, &detail, 0)) {
      // A line without a detail row neither sets the batch nor counts as a mixture.
      if (no_row_of(optrnsd_file, 1)) return true;
      why = std::string("the transport detail of ") + key + " could not be read";
      return false;
    }
    // Only the first eight characters, the batch, are compared, so lines in different loads or
    // drops of one batch still agree. strnlen copes with a field that fills its space without a
    // terminator.
    const std::string found(detail.batch_load_drop, strnlen(detail.batch_load_drop, 8));
    // The first detail sets the batch and each later one is measured against it. Details in B1, B1
    // and B2 leave batch at B1 and set mixed.
    if (!details_found) batch = found;
    details_found = true;
    if (found != batch) mixed = true;
    return true;
  });
  if (!walked) {
    if (why.empty()) why = "the lines of " + order_key + " could not be read";
    return lines_batch::unreadable;
  }
  // One line with a detail in B1 beside one not in a batch is mixed. If no line has a detail, the
  // answer is one, with an empty batch and details_found false.
  return mixed || (details_found && other_status) ? lines_batch::mixed : lines_batch::one;
}

// The order's own plan from the customer's defaults.
void customer_plan(const char* customer, const std::string& order_key, const std::string& batch) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  slcust_rec account{};
  slcust_xstruct account_ext{};
  FXSelect(slcust_file_no, planning_level_change_slcsttp_file);
  // Without a customer row no plan is made or changed, and only a failed read is recorded as a
  // failure.
  if (!FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, &account, &account_ext, 0, 0, sizeof account_ext)) {
    if (!no_row_of(slcust_file_no, 1)) document_failed(std::string("customer ") + key + " could not be read");
    return;
  }
  // A plan the operator entered for the order on its header, before the
  // header that makes the order planned as a whole is stored, stands: it
  // takes the lines' batch. Otherwise the customer's defaults make it.
  char plan_key[121];
  std::snprintf(plan_key, sizeof plan_key, "%s", order_key.c_str());
  opordtp_rec plan{};
  if (FileLockRow(opordtp_file, planning_level_change_update_instance, plan_key, &plan, nullptr, lockwait::retry, 0)) {
    std::snprintf(plan.batch, sizeof plan.batch, "%s", batch.c_str());
    const bool rewritten = FileRewrite(opordtp_file, planning_level_change_update_instance, &plan) != 0;
    FileUnlock(opordtp_file, planning_level_change_update_instance);
    if (!rewritten) document_failed("the plan of " + order_key + " could not be written");
    return;
  }
  if (!no_row_of(opordtp_file, planning_level_change_update_instance))
    return (void)document_failed("the plan of " + order_key + " could not be read");
  // The buffer was passed to the failed lock, so it is cleared before the new plan is built in it.
  plan = opordtp_rec{};
  std::snprintf(plan.key, sizeof plan.key, "%s", order_key.c_str());
  std::snprintf(plan.batch, sizeof plan.batch, "%s", batch.c_str());
  plan_row_from_customer(account_ext, &plan);
  if (!FileWrite(opordtp_file, planning_level_change_update_instance, &plan, 0))
    document_failed("the plan of " + order_key + " could not be written");
}

// The order was planned line by line and is now planned as a whole.
int to_order_level(const ophead_rec& header, ophead_xstruct& header_ext, const char* customer,
                   const std::string& order_key) {
  std::string batch;
  bool details_found = false;
  std::string why;
  // The lines are checked before anything is written, so a refusal leaves plans and details as
  // they were.
  const lines_batch lines = one_batch(order_key, batch, details_found, why);
  if (lines == lines_batch::unreadable) return document_failed(why) ? -1 : 0;
  if (lines == lines_batch::mixed) {
    // The message is put off until the transaction is over, as this can run inside one that is
    // still open.
    tell_after_transaction("mix_of_lines", 0);
    return 0;
  }
  bool replanned = false;
  // Every line's plan is withdrawn, even where planning is not required. Answering true stores the
  // status the line then has, and one required line left at replan is enough to make the whole
  // order replan.
  if (!walk_order_lines(order_key.c_str(), true, [&](opdet_rec& line, opdet_xstruct& ext) {
        if (!withdraw_transport_plan(line_key(line).c_str(), ext.planning_status)) return false;
        if (ext.planning_required[0] == 'Y' && ext.planning_status[0] == planning_status::replan) replanned = true;
        return true;
      }))
    document_failed("the lines of " + order_key + " could not be read or rewritten");
  // A visit that answers false does not stop a locked walk, so failures inside the visits show up
  // here and not in the walk's result.
  if (dbi_failedx()) return 0;
  customer_plan(customer, order_key, batch);
  // Without line details there is nothing to add up: the order gets its plan but no transport
  // detail, and the header's status stays as it is.
  if (!details_found || dbi_failedx()) return dbi_failedx() ? 0 : -1;
  optrnsd_rec detail{};
  double sums[2] = {0, 0};
  // This walk only reads. Service and comment lines add nothing to the order's quantities, nor do
  // lines for which line_transport_quantities answers false.
  const bool summed = walk_order_lines(order_key.c_str(), false, [&](opdet_rec& line, opdet_xstruct& ext) {
    const char type = line.line_type[0];
    if (type == opdet_line_type::service || type == opdet_line_type::comment || ext.planning_required[0] != 'Y')
      return true;
    optrnsd_rec quantities{};
    if (line_transport_quantities(line, &quantities, 0, 0)) {
      sums[0] += quantities.quantities[0];
      sums[1] += quantities.quantities[1];
    }
    return true;
  });
  if (!summed) return document_failed("the lines of " + order_key + " could not be read") ? -1 : 0;
  // Rounding is done once on the totals, not line by line: two lines giving 1.4 each are rounded
  // as 2.8.
  detail.quantities[0] = vemoround(sums[0], 0, 0);
  detail.quantities[1] = vemoround(sums[1], 0, 0);
  // The null line makes this the detail of the order as a whole, where from_order_level passes the
  // line concerned.
  init_transport_detail("A", header, header_ext, nullptr, batch.c_str(), &detail);
  if (!put_row(optrnsd_file, order_key.c_str(), detail)) return 0;
  header_ext.planning_status[0] = replanned ? planning_status::replan : planning_status::not_in_batch;
  header_ext.planning_status[1] = '\0';
  return mark_transport_replan(order_key.c_str()) ? -1 : 0;
}

// The change carried out inside the open transaction: -1 done, 0 refused
// or failed (the transaction then marked failed, or nothing written).
int level_change(const ophead_rec& header, ophead_xstruct& header_ext, const char* customer,
                 const char* order_key, char previous_level) {
  const char level = header_ext.planning_level[0];
  int done = -1;
  // Leaving order level takes the same route whatever the new level is; from_order_level itself
  // looks at the header to tell line from none. Pairs that match no branch, such as line to line,
  // change nothing and count as done.
  if (previous_level == planning_level::by_order) {
    from_order_level(header, header_ext, order_key);
  } else if (previous_level == planning_level::by_line && level == planning_level::by_order) {
    done = to_order_level(header, header_ext, customer, order_key);
  } else if (previous_level == planning_level::by_line && level == planning_level::none) {
    if (!walk_order_lines(order_key, true, [](opdet_rec& line, opdet_xstruct& ext) {
          if (!withdraw_transport_plan(line_key(line).c_str(), ext.planning_status)) return false;
          set_row_text(ext.planning_required, "N");
          set_row_text(ext.planning_status, "0");
          return true;
        }))
      document_failed(std::string("the lines of ") + order_key + " could not be read or rewritten");
  } else if (previous_level == planning_level::none &&
             (level == planning_level::by_order || level == planning_level::by_line)) {
    if (!walk_order_lines(order_key, true, [](opdet_rec& line, opdet_xstruct& ext) {
          // Only stock lines are marked for planning. False merely skips the rewrite, so the other
          // lines keep their columns and the walk continues.
          if (line.line_type[0] != opdet_line_type::stock) return false;
          set_row_text(ext.planning_required, "Y");
          set_row_text(ext.planning_status, "0");
          return true;
        }))
      document_failed(std::string("the lines of ") + order_key + " could not be read or rewritten");
    set_row_text(header_ext.planning_status, "0");
  }
  // Several branches return no result of their own, so a recorded failure is picked up here for
  // all of them and overrides done.
  if (const char* failure = dbi_failedx()) {
    tell_after_transaction("planning_level_not_changed", trimmed_right(order_key).c_str(), failure, 0);
    return 0;
  }
  return done;
}

}  // namespace

// Asks ahead, without changing a row, whether the switch would be refused. Only line to order can
// be; to_order_level repeats the check when the change is carried out, as the lines may have
// changed in between.
bool planning_level_change_allowed(const ophead_xstruct& header_ext, const char* order_number, char previous_level) {
  if (previous_level != planning_level::by_line || header_ext.planning_level[0] != planning_level::by_order)
    return true;
  char order_key[15];
  // The key of an order has the length of a line key with the line number blank: "4711" is
  // followed by ten blanks.
  std::snprintf(order_key, sizeof order_key, "%-14.14s", order_number);
  std::string batch;
  bool details_found = false;
  std::string why;
  switch (one_batch(order_key, batch, details_found, why)) {
    case lines_batch::one:
      return true;
    case lines_batch::mixed:
      fpopmsg("mix_of_lines", 0);
      return false;
    case lines_batch::unreadable:
      fpopmsg("planning_level_not_changed", trimmed_right(order_key).c_str(), why.c_str(), 0);
      return false;
  }
  return false;
}

// Returns -1 when the change was carried out and 0 when not. With its own transaction it also
// restores header_ext on failure; inside a caller's transaction the header is left as level_change
// made it, and undoing is up to the caller.
int change_planning_level(const ophead_rec& header, ophead_xstruct& header_ext, const char* customer,
                          const char* order_number, char previous_level) {
  char order_key[15];
  std::snprintf(order_key, sizeof order_key, "%-14.14s", order_number);
  // Within the caller's document the change is part of it.
  if (dbi_in_transaction()) return level_change(header, header_ext, customer, order_key, previous_level);
  // Otherwise the plans, details and lines change together or not at all,
  // and the batches sent back for re-planning are told once they stand.
  const ophead_xstruct before = header_ext;
  // This object has to exist before the work starts, and its notices are told only after the
  // commit, so a change that is rolled back announces nothing.
  replan_notices_kept replan_notices;
  if (dbi_beginx() < 0) {
    fpopmsg("planning_level_not_changed", trimmed_right(order_key).c_str(), dbi_error_text(), 0);
    return 0;
  }
  const int done = level_change(header, header_ext, customer, order_key, previous_level);
  // A rollback undoes the rows but not the header in memory, so that is put back from the copy.
  if (done != -1) {
    dbi_abortx();
    header_ext = before;
    return 0;
  }
  if (dbi_commitx() < 0) {
    header_ext = before;
    fpopmsg("planning_level_not_changed", trimmed_right(order_key).c_str(), dbi_error_text(), 0);
    return 0;
  }
  replan_notices.tell();
  return done;
}
