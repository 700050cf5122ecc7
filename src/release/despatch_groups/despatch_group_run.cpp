// The despatch-group run: back orders for a group's orders, despatch
// confirmation of what the group produced, and deleting a group.
#include "src/release/despatch_groups/despatch_group_run.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/row_status.h"
#include "src/datafile/access/row_wait.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/release/backorders/back_order_create.h"
#include "src/release/backorders/back_order_lines.h"
#include "src/release/despatch_groups/despatch_group_tables.h"
#include "src/release/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Runs a despatch group: makes back orders for its orders, confirms the orders that result, and
// deletes a group. despatch_group_backorders collects the covered lines into a temporary work
// file, then splits each order in a transaction. The order rows link the steps: the split stores
// the number of the order it made in group_order, and a later confirmation takes its orders from
// there. So confirmation must follow the back-order step, and a blank number means nothing to
// confirm.
constexpr int kDespatchGroupRunReadInstance = 1;
// Look-ups go through instance 1 and locked or rewritten rows through instance 2, which keeps a
// plain read from moving the handle an update depends on.
constexpr int kDespatchGroupRunUpdateInstance = 2;
constexpr int kHeaderLpSlot = 1;  // instance 2 of the legal-paper header table

std::string despatch_group_run_text(const char* field, std::size_t size) {
  // Reading stops at a zero byte or at the field's size, so the field need not be terminated. A
  // blank field gives an empty string, which confirm_orders relies on.
  std::string value(field, strnlen(field, size));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// Walks the group's order rows through the handle; the callback sees each.
template <class Visit>
void for_each_order_row(const char* despatch_no, int opdespo_handle, Visit visit) {
  // The number is brought to its key form, since rows are compared with it over the full length of
  // the key.
  const std::string group = despatch_number_key(despatch_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", group.c_str());
  opdespo_rec row{};
  // The next row is read through the same handle after visit returns, so the walk goes on from
  // where the callback left the handle.
  for (int found = read_from_key(opdespo_file, opdespo_handle, 1, key, &row);
       found && std::strncmp(row.despatch_no, group.c_str(), despatch_number_length) == 0;
       found = HandleFileRead(opdespo_file, opdespo_handle, "N", 1, key, lockflag::none, &row, 0))
    visit(row);
}

// The decimals of the order customer's currency (the local ones for a
// customer not on file); false when the customer cannot be read.
bool customer_decimals(const ophead_rec& header, int* decimals) {
  slcust_rec customer{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", header.customer);
  if (!FileRead(slcust_file_no, kDespatchGroupRunReadInstance, "D", 1, key, lockflag::none, &customer, 0)) {
    // A customer not on file is no error and gets the local decimals. Another read error returns
    // false, so no order is split with guessed decimals.
    if (!no_row_of(slcust_file_no, kDespatchGroupRunReadInstance)) return false;
    *decimals = currency_decimals("");
    return true;
  }
  *decimals = currency_decimals(despatch_group_run_text(customer.currency, sizeof customer.currency).c_str());
  return true;
}

// Back-order creation for one order of the group; the number it answers
// ("" when it created none or stopped).
std::string order_backorder(int ophead, int opdet_handle, ophead_rec* header, int decimals,
                            opheadl_rec& legal_paper, const std::string& work_file_name) {
  char work_text[128];
  // The buffer works both ways: it takes the work file's name in and holds the new order number
  // when creation succeeds.
  std::snprintf(work_text, sizeof work_text, "%s", work_file_name.c_str());
  double moved = 0;
  const int done = create_back_order(header, ophead, opdet_handle, decimals,
                                     back_order_kind::despatch_group, &moved, 0, &legal_paper, 0, 0, nullptr, 1,
                                     nullptr, nullptr, -1, FileHandle(oporigx_file, kDespatchGroupRunUpdateInstance),
                                     FileHandle(opsect_file, kDespatchGroupRunUpdateInstance), work_text);
  if (!done) {
    // The caller took the legal-paper lock before this call, so each way out releases it.
    lp_unlock(kHeaderLpSlot, lp_record::order_header);
    return "";
  }
  // The source keeps the status back-order creation gave it: with its part
  // order, or not at all (the open transaction is failed).
  const bool stored = ARewrite(ophead, header, sizeof *header, 0) >= 0 &&
                      legal_paper_done(lp_write(lp_write_rewrite, kHeaderLpSlot, &legal_paper, lp_record::order_header));
  // The lock goes whether or not the rows were stored. The legal-paper row is written after the
  // header, and is not tried when the header failed.
  lp_unlock(kHeaderLpSlot, lp_record::order_header);
  if (!stored) {
    document_failed("order header " + despatch_group_run_text(header->order_no, 10) + " could not be rewritten");
    return "";
  }
  // An empty result tells the caller to roll back and to drop the order from the group, so a
  // success must bring a number.
  return despatch_group_run_text(work_text, sizeof work_text);
}

// The order row read again by its key and erased (a roll-back may have
// moved the handle); told when it cannot be.
void erase_order_row(int opdespo_handle, const opdespo_rec& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s",
                group_order_key(std::string(row.despatch_no, sizeof row.despatch_no).c_str(),
                                std::string(row.order_no, sizeof row.order_no).c_str())
                    .c_str());
  opdespo_rec current{};
  // The lock is taken with the read, so the row deleted next is the one just found. A row already
  // gone needs no message.
  if (HandleFileRead(opdespo_file, opdespo_handle, "D", 1, key, lockflag::lock, &current, 0)) {
    if (!HandleFileDelete(opdespo_file, opdespo_handle)) fpopmsg("group_row_not_erased", key, dbi_error_text(), 0);
  } else if (!dbstatus::no_row(*Geterrcode())) {
    fpopmsg("group_row_not_erased", key, dbi_error_text(), 0);
  }
}

void confirm_orders(const char* despatch_no, int opdespo_handle, bool kept_only) {
  // The numbers are gathered before the first confirmation, so the walk is finished and cannot be
  // upset by what confirm does to the tables.
  std::vector<std::string> orders;
  for_each_order_row(despatch_no, opdespo_handle, [&](const opdespo_rec& row) {
    orders.push_back(despatch_group_run_text(row.group_order, sizeof row.group_order));
  });
  const auto& confirm = release_upper_calls().despatch_confirm;
  for (const std::string& order_no : orders) {
    // A row without a number had no back order made and is no split part, so there is nothing to
    // confirm.
    if (order_no.empty()) continue;
    if (kept_only) {
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s", order_no.c_str());
      ophead_rec header{};
      // In the kept_only run an order whose header cannot be read is passed over.
      if (!FileRead(ophead_file, kDespatchGroupRunReadInstance, "D", 1, key, lockflag::none, &header, 0)) continue;
      // Both marks must be there: T in blank_366 and D in status. An order with one of them is
      // left out.
      if (header.blank_366[0] != 'T' || header.status[0] != 'D') continue;
    }
    confirm("N", order_no.c_str(), nullptr);
  }
}

}  // namespace

int despatch_group_backorders(const char* despatch_no, int opdespd_handle, int opdespo_handle, int opdet_handle,
                              char* group_status) {
  char name[32];
  // A unique number of 123 gives op00123g.t; the number keeps the work files of separate runs
  // apart.
  std::snprintf(name, sizeof name, "op%05dg.t", uniqueno());
  // An empty directory is tested before the create call, so no file is made under a path that
  // starts at the root.
  const std::string directory = work_directory();
  const std::string path = directory + "/" + name;
  if (directory.empty() ||
      dbi_create(path.c_str(), 1, covered_line_row, 1, 0, 0, covered_line_key, 0, 0) < 0) {
    fpopmsg("work_file_error", name, 0);
    return 0;
  }
  const int work = dbi_open(path.c_str(), 2, 0, 0);
  if (work < 0) {
    // The file exists from here on, so each later way out drops it.
    dbi_drop(path.c_str(), 0, 1);
    fpopmsg("work_file_error", name, 0);
    return 0;
  }
  const std::string failure = despatch_group_collect(opdespd_handle, despatch_no, work, opdespo_handle);
  // Closed before its name is handed to back-order creation and before it is dropped.
  dbi_close(work, 0);
  // A collection that failed in part stops the run before an order is split, since the work file
  // may lack lines.
  if (!failure.empty()) {
    dbi_drop(path.c_str(), 0, 1);
    fpopmsg("group_not_collected", failure.c_str(), 0);
    return 0;
  }
  int processed = 0;
  // The count takes in every order row of the group, including those written before this run. With
  // none, group_status is left untouched and the answer is 0.
  if (despatch_orders_count(despatch_no, opdespo_handle) > 0) {
    despatch_orders_backorder(despatch_no, opdespo_handle, opdet_handle, name, group_status);
    processed = -1;
  }
  dbi_drop(path.c_str(), 0, 1);
  return processed;
}

int despatch_orders_count(const char* despatch_no, int opdespo_handle) {
  int count = 0;
  for_each_order_row(despatch_no, opdespo_handle, [&](const opdespo_rec&) { ++count; });
  return count;
}

void despatch_orders_backorder(const char* despatch_no, int opdespo_handle, int opdet_handle,
                               const std::string& work_file_name, char* group_status) {
  // The group starts as picked and one order can turn it to allocated; nothing in the loop turns
  // it back. group_status needs room for two characters.
  std::snprintf(group_status, 2, "%c", despatch_status::picked);
  const int ophead = FileHandle(ophead_file, kDespatchGroupRunUpdateInstance);
  const int links = FileHandle(oporigx_file, kDespatchGroupRunReadInstance);
  for_each_order_row(despatch_no, opdespo_handle, [&](const opdespo_rec& found) {
    // A copy, because group_order is changed below and the walk hands out its row as constant.
    opdespo_rec row = found;
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", std::string(row.order_no, sizeof row.order_no).c_str());
    // Each order's split stands or falls whole (unless the caller holds a
    // transaction of its own, which then takes it).
    const bool own_transaction = dbi_beginx() == dbstatus::ok;
    ophead_rec header{};
    const std::string shown = despatch_group_run_text(key, 10);
    // The header is read with a lock, and the read is repeated while another user holds it. The
    // lock keeps the status and quantities from being changed during the split.
    const int status = read_while_held({"header_locked", shown, "order header " + shown, run_attended()}, [&] {
      return ARead(ophead, readmode::exact, key, 1, lockflag::lock, &header, sizeof header);
    });
    // An order that cannot be had is told, once its transaction is over,
    // and left on the group for the next run.
    auto not_had = [&](const std::string& why) {
      // The order matters: the roll-back comes first and the message last, so no transaction or
      // lock is held while the user reads it.
      if (own_transaction) dbi_abortx();
      lp_unlock(kHeaderLpSlot, lp_record::order_header);
      dbi_unlock(ophead, 0);
      tell_after_transaction("dg_order_not_had", shown.c_str(), why.c_str(), 0);
    };
    if (status < 0) {
      // A gone order has nothing to split.
      if (dbstatus::no_row(status)) {
        if (own_transaction) dbi_abortx();
        // This return leaves the callback, not the run: the walk goes on with the next order, and
        // the group status is not changed by this one.
        return;
      }
      // The text of a failed transaction goes before the last database error, which may come from
      // a later call.
      return not_had(dbi_failedx() ? dbi_failedx() : dbi_error_text());
    }
    // An order that is already a split part is not split again; its header is read for the group
    // status below.
    if (!is_split_order_part(links, key)) {
      int decimals = 0;
      if (!customer_decimals(header, &decimals))
        return not_had(std::string("customer ") + despatch_group_run_text(header.customer, 8) + ": " +
                       dbi_error_text());
      opheadl_rec legal_paper{};
      // The legal-paper row is locked along with the header. Its absence matters just when legal
      // paper is in use and the error is something other than a missing row.
      if (!lp_read(1, kHeaderLpSlot, key, lockflag::lock, &legal_paper, lp_record::order_header) &&
          LegalPaperMode() && !dbstatus::no_row(*Geterrcode()))
        return not_had(std::string("its legal-paper row: ") + dbi_error_text());
      // header is passed by address, so after this call it holds the status that back-order
      // creation gave it.
      std::string answer = order_backorder(ophead, opdet_handle, &header, decimals, legal_paper, work_file_name);
      // Without a number nothing was split, and whatever was written on the way is rolled back
      // before the order row is erased.
      if (own_transaction && answer.empty()) dbi_abortx();
      if (!answer.empty()) {
        // The new number is what despatch_group_confirm will later read as the order to confirm.
        std::snprintf(row.group_order, sizeof row.group_order, "%-10.10s", answer.c_str());
        // Rewritten before the commit, so the number and the split stand or fall together. The
        // handle must still be on this row, as no new read is made here.
        if (!HandleFileRewrite(opdespo_file, opdespo_handle, &row))
          document_failed("the group row of order " + despatch_group_run_text(row.order_no, sizeof row.order_no) + " could not be rewritten");
        if (own_transaction && dbi_commitx() != dbstatus::ok) answer.clear();  // rolled back whole
      }
      // The erase comes after the transaction is over; inside it, the roll-back would bring the
      // row back. A failed commit arrives here too, because it empties the answer.
      if (answer.empty()) erase_order_row(opdespo_handle, row);
    } else if (own_transaction) {
      dbi_abortx();  // nothing was written: only the header's lock goes
    }
    // Releases the header for the split and unsplit orders alike, after the transaction has ended.
    dbi_unlock(ophead, 0);
    // Uses the status as it stands after the split. One order at or below awaiting despatch is
    // enough to keep the whole group at allocated.
    if (header.status[0] <= ophead_status::awaiting_despatch)
      std::snprintf(group_status, 2, "%c", despatch_status::allocated);
  });
}

void despatch_group_confirm(const char* despatch_no, int opdespo_handle) {
  // Confirms each order that has a number, without looking at its header first.
  confirm_orders(despatch_no, opdespo_handle, false);
}

void despatch_group_confirm_kept(const char* despatch_no, int opdespo_handle) {
  // The same walk, with the header of each order tested before it is confirmed.
  confirm_orders(despatch_no, opdespo_handle, true);
}

void despatch_group_delete(int opdespd_handle, int opdespo_handle, const char* despatch_no) {
  const std::string group = despatch_number_key(despatch_no);
  // The walk leaves the entry handle on the row it hands out, so the deletion below needs no key.
  const int walked = for_each_group_entry(opdespd_handle, despatch_no, [&](const opdespd_rec& entry) {
    char order_key[121];
    // Built before the entry is deleted, as it serves both for the order row and for the messages.
    std::snprintf(order_key, sizeof order_key, "%s",
                  group_order_key(group.c_str(), std::string(entry.order_no, sizeof entry.order_no).c_str()).c_str());
    if (!HandleFileDelete(opdespd_file, opdespd_handle)) {
      fpopmsg("group_row_not_erased", order_key, dbi_error_text(), 0);
      // When the entry stays, its order row stays too, so the two tables keep agreeing; the walk
      // goes on with the next entry.
      return;
    }
    opdespo_rec row{};
    // Several entries can share one order row. With two line entries of one order, the first
    // deletes the row and the second finds none, which is not an error.
    if (HandleFileRead(opdespo_file, opdespo_handle, "D", 1, order_key, lockflag::none, &row, 0)) {
      if (!HandleFileDelete(opdespo_file, opdespo_handle)) fpopmsg("group_row_not_erased", order_key, dbi_error_text(), 0);
    } else if (!dbstatus::no_row(*Geterrcode())) {
      fpopmsg("group_row_not_erased", order_key, dbi_error_text(), 0);
    }
  });
  // Entries past one that cannot be read stay: the deletion says so.
  if (walked) fpopmsg("group_row_not_erased", group.c_str(), std::to_string(walked).c_str(), 0);
}
