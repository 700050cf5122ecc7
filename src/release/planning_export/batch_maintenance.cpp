// Deleting and printing planning batches.
#include "src/release/planning_export/batch_maintenance.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/storage/work_table.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/orderlines/row_status.h"
#include "src/release/planning_export/planning_rows.h"
#include "src/release/transport/transport_quantities.h"
#include "src/release/transport/transport_replanning.h"

namespace {

// Deletes a planning batch and prints two reports, one of all batches and one of a single batch.
// Deletion frees the batch's orders and lines, erases their detail rows one by one and removes the
// batch row only if all of that worked. The reports share open_report and print_line, and both
// leave withdrawn rows out. The report of one batch first passes its rows through a work table to
// get them into order-key order.
constexpr int batch_maintenance_report_class = 4;

// A class-4 spool titled with the program, the form in use on it; null
// when it cannot be opened ("cannot_open_spool").
FILE* open_report(const char* form, int* number) {
  FILE* spool = nullptr;
  // The spool number handed back through number is needed again by spoolcl, so the caller keeps it
  // until the report is closed.
  if (spoolopn(batch_maintenance_report_class, getprog(), &spool, number, "") < 0 || !spool) {
    fpopmsg("cannot_open_spool", 0);
    return nullptr;
  }
  useprint(form, spool);
  return spool;
}

// A block that meets a full page is printed again on the new one. Printing everything through here
// keeps the page break from swallowing a line.
void print_line(FILE* spool, const char* block, const std::vector<PrintValue>& values) {
  if (print_block(block, values) == printstatus::page_full) {
    printpg(spool);
    print_block(block, values);
  }
}

// Reads at most width characters, so a field filled to its end without a terminator is still cut
// correctly. Trailing blanks are kept.
std::string fixed(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

}  // namespace

int delete_planning_batch(const char* batch) {
  TransactionScope scope;
  // The keys are gathered first so that no row is deleted while the walk is still reading the
  // table.
  std::vector<std::string> keys;
  // If the walk breaks off, the rows found so far are still handled, but the false result keeps
  // the batch row in place.
  bool all_removed = for_each_batch_detail(batch, [&](const optrnsd_rec& row) {
    keys.emplace_back(row.key, strnlen(row.key, 14));
    return true;
  });
  for (const std::string& wanted : keys) {
    char key[121];
    std::snprintf(key, sizeof key, "%-14.14s", wanted.c_str());
    optrnsd_rec row{};
    // A row another user holds is waited for: inside the transaction a
    // bounded wait that, run out, fails the whole deletion.
    if (!FileLockRow(optrnsd_file, 2, key, &row, nullptr, lockwait::retry, 0)) {
      all_removed = false;
      continue;
    }
    // A withdrawn row had its order or line released when it was taken out, so its status is not
    // touched a second time.
    const bool returned = row.action[0] == detail_action::withdrawn ||
                          set_item_planning_status(row.key, planning_status::not_in_batch) != 0;
    // The detail row goes only after its order or line has been released. Otherwise an item could
    // stay marked as in a batch with no row left to show which one.
    if (!returned || !FileDelete(optrnsd_file, 2)) all_removed = false;
    FileUnlock(optrnsd_file, 2);
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", batch);
  tpexpb_rec row{};
  // The tests stop at the first failure, so the batch row is neither read nor erased while one of
  // its detail rows remains.
  const bool removed = all_removed && FileRead(tpexpb_file, 2, "D", 1, key, 1, &row, 0) && FileDelete(tpexpb_file, 2);
  FileUnlock(tpexpb_file, 2);
  // What could be taken out of the batch stays out, as the message says.
  if (scope.commit() && removed) {
    fpopmsg("batch_deleted", batch, 0);
    return -1;
  }
  fpopmsg("batch_not_removed", batch, 0);
  return 0;
}

void list_planning_batches() {
  int number = 0;
  FILE* spool = open_report("print_all_batches", &number);
  if (!spool) return;
  print_line(spool, "header", {});
  char key[121] = "";
  tpexpb_rec batch{};
  // Remembers the last batch printed, for the message when the list breaks off; it stays empty if
  // the very first read fails.
  std::string last_listed;
  for (int found = FileRead(tpexpb_file, 1, "F", 1, key, 0, &batch, 0); found;
       found = FileRead(tpexpb_file, 1, "N", 1, key, 0, &batch, 0)) {
    int active = 0;
    const bool counted = for_each_batch_detail(batch.batch, [&](const optrnsd_rec& row) {
      // Withdrawn rows remain in the table but do not count: three rows with one withdrawn are
      // listed as 2.
      if (row.action[0] != detail_action::withdrawn) ++active;
      return true;
    });
    char count[16];
    if (counted)
      std::snprintf(count, sizeof count, "%d", active);
    else
      std::snprintf(count, sizeof count, "?");  // its rows could not be read
    const std::string status = planning_status_text(batch.status[0]).substr(0, 22);
    print_line(spool, "detail_line",
               {{"batch_number", 0, fixed(batch.batch, 8).c_str()}, {"batch_status", 0, status.c_str()},
                {"no_in_batch", 0, count}});
    last_listed = fixed(batch.batch, 8);
  }
  // A table that fails part way is no shorter list of batches: the list
  // says where it stops.
  const bool whole = no_row_of(tpexpb_file, 1);
  endprint("print_all_batches");
  spoolcl(spool, number);
  if (!whole) fpopmsg("batches_not_all_listed", last_listed.c_str(), 0);
}

void print_planning_batch(const tpexpb_rec& batch, const std::set<std::string>* added_this_run) {
  // The first 14 bytes of each record serve as the key, so reading the work table from first to
  // next returns the rows by order key.
  WorkTable ordered(static_cast<int>(sizeof(optrnsd_rec)), 14);
  if (ordered.handle() < 0) {
    fpopmsg("work_table_error", 0);
    return;
  }
  int number = 0;
  FILE* spool = open_report("print_batch", &number);
  if (!spool) return;
  const int weight = product_type_slot("WEIGHT");
  const int volume = product_type_slot("VOLUME");
  char prompts[2][16] = {"", ""};
  // The slot number picks the heading, so it stands above the quantities of the same slot: with
  // volume in slot 0 its text becomes the first prompt. There is room for two slots only.
  if (weight >= 0) std::snprintf(prompts[weight], 16, "%.15s", fmsg("WEIGHT", 0));
  if (volume >= 0) std::snprintf(prompts[volume], 16, "%.15s", fmsg("VOLUME", 0));
  // The second column is printed only when both types are set up; otherwise its heading,
  // quantities and total stay blank.
  const bool both_types = weight >= 0 && volume >= 0;
  const std::string status = planning_status_text(batch.status[0]);
  print_line(spool, "header",
             {{"batch_number", 0, fixed(batch.batch, 8).c_str()}, {"batch_status", 0, status.c_str()},
              {"prod1_prompt", 0, prompts[0]}, {"prod2_prompt", 0, both_types ? prompts[1] : ""}});
  bool sorted = true;
  const bool walked = for_each_batch_detail(batch.batch, [&](const optrnsd_rec& row) {
    // A withdrawn row is passed over and leaves sorted true; a failed write makes it false and is
    // handed back to the walk.
    if (row.action[0] != detail_action::withdrawn) sorted = dbi_write(ordered.handle(), &row, sizeof row, 0) >= 0;
    return sorted;
  });
  // The form and spool are already open with the header printed, so both are closed before
  // leaving.
  if (!walked || !sorted) {
    endprint("print_batch");
    spoolcl(spool, number);
    fpopmsg("work_table_error", 0);
    return;
  }
  double totals[2] = {0, 0};
  int count = 0;
  char key[121] = "";
  optrnsd_rec row{};
  for (int status_code = dbi_read(ordered.handle(), readmode::first, key, 1, 0, &row, sizeof row);
       status_code == 0; status_code = dbi_read(ordered.handle(), readmode::next, key, 1, 0, &row, sizeof row)) {
    char batch_part[9], load[9], drop[4];
    // The combined field splits into batch, load and drop of at most 8, 8 and 3 characters, each
    // buffer having one more for the terminator.
    split_batch_load_drop(row.batch_load_drop, batch_part, load, drop);
    char batch_key[24], arrival[10] = "", quantities[2][24];
    std::snprintf(batch_key, sizeof batch_key, "%s %s %s", batch_part, load, drop);
    // A day of zero or less means no arrival has been planned, and the column stays blank.
    if (row.arrival_day > 0) datconv(arrival, row.arrival_day);
    for (int slot = 0; slot < 2; ++slot) {
      std::snprintf(quantities[slot], sizeof quantities[slot], "%.2f", row.quantities[slot]);
      totals[slot] += row.quantities[slot];
    }
    const std::string order_key = fixed(row.key, 14);
    // Without a list nothing is marked. The key is cut to the same 14 characters under which
    // store_detail recorded it.
    const bool added = added_this_run && added_this_run->count(order_key);
    print_line(spool, "detail_line",
               {{"order_key", 0, order_key.c_str()},
                {"batch_key", 0, batch_key},
                {"trans_plan_date", 0, arrival},
                {"arrival_time", 0, fixed(row.arrival_time, 5).c_str()},
                {"product1_qty", 0, quantities[0]},
                {"product2_qty", 0, both_types ? quantities[1] : ""},
                {"new_this_time", 0, added ? fmsg("added_this_run", 0) : ""}});
    ++count;
  }
  char total_texts[2][24], count_text[16];
  for (int slot = 0; slot < 2; ++slot) std::snprintf(total_texts[slot], sizeof total_texts[slot], "%.2f", totals[slot]);
  std::snprintf(count_text, sizeof count_text, "%d", count);
  // Printed for a batch without active rows too, with zero totals and a count of 0.
  print_line(spool, "total_line",
             {{"prod1_total", 0, total_texts[0]}, {"prod2_total", 0, both_types ? total_texts[1] : ""},
              {"count", 0, count_text}});
  endprint("print_batch");
  spoolcl(spool, number);
}
