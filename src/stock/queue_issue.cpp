// Automatic issue from the cost queues, and issue of items without queues.
#include "src/stock/queue_issue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dates.h"
#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/combined_switches.h"
#include "src/stock/alloc_diagnostics.h"
#include "src/stock/bin_selection.h"
#include "src/stock/memo_allocations.h"
#include "src/stock/queue_consistency.h"
#include "src/stock/queue_records.h"
#include "src/stock/stock_history.h"
#include "platform/core/lock_wait.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/stock_table.h"

namespace {

// Takes a quantity of one item out of stock and works out its cost. QueueIssue checks the request
// and fills one Issue that the helpers share. Where no queue is kept the quantity leaves at
// average cost; otherwise it comes from the queue records, for letter S out of the line's
// allocations before free stock. There take adds up quantity and cost and writes memo and history
// rows, while its caller rewrites the locked queue record. The totals then go to the movement
// costs in stock_settings, and UpdateStockAfterIssue carries the quantity into the stock row.
constexpr const char* kLetters = "VRS";

// Takes a fixed length from the start of warehouse without looking for a terminator, so blanks
// stay in the key and memcmp over the same length can match it.
std::string stock_key_of(const stock_rec* stock) { return std::string(stock->warehouse, kStockKeyLength); }

// One issue in progress. The pointers are borrowed from QueueIssue's arguments; wanted stays as
// asked while issued and costs grow. QueueIssue fills the members by position, so their order here
// matters.
struct Issue {
  const char* letter;
  const char* module;
  stock_rec* stock;
  const char* date;
  const char* account;
  const char* reference;
  const char* memo_text;
  const char* batch_text;
  const char* history_type;
  const char* narrative;
  const char* time_text;
  const char* project;
  int decimals;
  double wanted;
  double issued = 0;
  double costs[4] = {0, 0, 0, 0};
};

// The history row of a quantity leaving stock; record null: not from a queue.
void write_history(const Issue& issue, const stque_rec* record, double quantity) {
  WriteStockHistory(stock_key_of(issue.stock).c_str(), issue.date, issue.reference, issue.history_type,
                    issue.narrative, -quantity, record, issue.letter, issue.stock, issue.time_text, nullptr,
                    issue.project);
}

// Takes the quantity from the locked queue record: costs, memo row, history.
void take(Issue& issue, const stque_rec& record, double quantity) {
  const int value_dec = stock_settings.value_dec;
  // Modes 1 and 2 value the issue at the item's averages, other modes at the costs held on the
  // queue record.
  const bool average = stock_settings.cost_mode == 1 || stock_settings.cost_mode == 2;
  const double unit[4] = {average ? issue.stock->average_cost : record.unit_cost,
                          average ? issue.stock->average_labour : record.unit_labour,
                          average ? issue.stock->average_overhead : record.unit_overhead,
                          average ? issue.stock->average_subcontract : record.unit_outwork};
  // Rounded per record, so the total is a sum of rounded amounts: with value_dec 2, three records
  // of 1 at 0.333 cost 0.99, not 1.00.
  for (int i = 0; i < 4; ++i) issue.costs[i] += vemoround(quantity * unit[i], value_dec, 0);
  issue.issued += quantity;
  WriteMemoAllocation(issue.module, &record, quantity, issue.date, issue.account, issue.reference,
                      issue.batch_text, issue.memo_text);
  write_history(issue, &record, quantity);
}

// A queue record issued from goes to the outbound publishing as a copy
// whose remaining quantity is the quantity taken, negated.
void publish_taken(const stque_rec& record, double quantity) {
  if (!OutboundInstalled()) return;
  stque_rec taken = record;
  taken.qty_remaining = -quantity;
  PublishIfChanged(oupste_file, &taken, nullptr, -1);
}

// Both figures are rounded before the subtraction, so that tiny binary remainders do not keep a
// loop going. The difference itself is not rounded; callers round the quantity they derive from
// it.
double still_wanted(const Issue& issue) {
  return vemoround(issue.wanted, issue.decimals, 0) - vemoround(issue.issued, issue.decimals, 0);
}

// Reads the queue record with lock, asking while another user holds it.
bool lock_queue_record(int queue, const char* queue_key, stque_rec* record) {
  LockWait wait(std::string("queue record ") + queue_key);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%.28s", queue_key);
    const int status = dbi_read(queue, 1, key, 1, 1, record, sizeof *record);
    if (status >= 0) return true;
    // Status -8 means the row is held and may be tried again; other failures are reported and end
    // the attempt.
    if (status != -8) {
      StockShow("queue_gone", key);
      return false;
    }
    // When the wait is given up, both callers pass over this record and go on with the next.
    if (!StockRowHeld(wait, "queue_locked", key)) return false;
  }
}

// The line's own allocation rows first: allocated quantity is out of the
// free quantity already.
void issue_own_allocations(Issue& issue, int queue, const char* alloc_reference) {
  const int allocations = dbi_open(buildpath("STFILESDD", "stalloc.m"), 2, 0, 0);
  if (allocations < 0) return;
  char ref[16];
  std::snprintf(ref, sizeof ref, "%-15.15s", alloc_reference);
  const std::string stock_key = stock_key_of(issue.stock);
  char key[121];
  std::snprintf(key, sizeof key, "%s", ref);
  stalloc_rec row{};
  int status = dbi_read(allocations, 1, key, 2, 1, &row, sizeof row);
  if (status == -2) status = dbi_read(allocations, 2, key, 2, 1, &row, sizeof row);
  while (status >= 0 && std::memcmp(row.alloc_ref, ref, 15) == 0 && still_wanted(issue) > 0) {
    stque_rec record{};
    // Rows under the reference may belong to another stock key, so that is compared too, before
    // the queue record is locked.
    if (row.qty_allocated > 0 && std::memcmp(row.queue_key, stock_key.data(), kStockKeyLength) == 0 &&
        lock_queue_record(queue, row.queue_key, &record)) {
      const double allocated = row.qty_allocated;
      double quantity = std::min(still_wanted(issue), allocated);
      // The record's remaining quantity is a further limit: wanted 8, allocated 6 and remaining 5
      // give 5, and the allocation row keeps 1.
      if (record.qty_remaining < quantity) quantity = record.qty_remaining;
      quantity = vemoround(quantity, issue.decimals, 0);
      if (quantity > 0) {
        take(issue, record, quantity);
        row.qty_allocated = vemoround(row.qty_allocated - quantity, 10, 0);
        if (row.qty_allocated <= 0)
          dbi_erase(allocations, 1);
        else
          dbi_rewrt(allocations, &row, sizeof row, 1);
        record.qty_remaining = vemoround(record.qty_remaining - quantity, 10, 0);
        const double free = record.qty_free, remaining = record.qty_remaining;
        // Allocated stock left the free quantity when it was earmarked, so free is not lowered
        // again, just capped at what remains. Remaining 10 and free 4, less 6 allocated, leaves 4
        // and 4.
        record.qty_free = vemoround(std::min(free, remaining), 10, 0);
        dbi_rewrt(queue, &record, sizeof record, 1);
        publish_taken(record, quantity);
      }
      dbi_unlock(queue, 0);
    }
    dbi_unlock(allocations, 0);
    status = dbi_read(allocations, 2, key, 2, 1, &row, sizeof row);
  }
  dbi_unlock(allocations, 0);
  dbi_close(allocations, 0);
}

// Free quantity of the product's queue records, in issue order; bin by bin
// where bins say where the quantity comes from.
void issue_free_stock(Issue& issue, int queue) {
  BinList bins;
  std::string bin;
  double bin_quantity = 0;
  bool by_bins = false;
  if (BinIssueActive()) {
    BinSelect(issue.letter[0], "", "", queue, -1, issue.stock, still_wanted(issue), issue.decimals, &bins, &bin,
              &bin_quantity);
    by_bins = bin_quantity > 0;
  }
  const std::string stock_key = stock_key_of(issue.stock);
  char key[121];
  // Puts the scan back ahead of the product's first record, since the bare stock key sorts before
  // the longer queue keys. A new bin needs this because its records may lie before the point
  // reached.
  const auto from_start = [&] {
    std::snprintf(key, sizeof key, "%s", stock_key.c_str());
    dbi_read(queue, 1, key, 1, 0, nullptr, 0);
  };
  from_start();
  stque_rec candidate{};
  while (still_wanted(issue) > 0) {
    // A bin used up gives way to the next; after the last one the scan goes
    // on from where it stands, from any bin.
    if (by_bins && vemoround(bin_quantity, issue.decimals, 0) <= 0) {
      if (BinNext(&bins, &bin, &bin_quantity))
        from_start();
      else
        by_bins = false;
      continue;
    }
    if (dbi_read(queue, 2, key, 1, 0, &candidate, sizeof candidate) < 0 ||
        std::memcmp(candidate.queue_key, stock_key.data(), kStockKeyLength) != 0) {
      // The records ran out with this bin still short of its planned quantity, so the next bin
      // gets a scan of its own.
      if (by_bins && BinNext(&bins, &bin, &bin_quantity)) {
        from_start();
        continue;
      }
      break;
    }
    if (by_bins && !BinIs(candidate.bin, bin)) continue;
    if (candidate.qty_free <= 0) continue;
    if (candidate.inspected[0] == 'N' && stock_settings.inspection == 'F') continue;
    // The candidate was read without lock and its free quantity may have changed since; the
    // quantity is worked out from this locked reading, and may come to nothing.
    stque_rec record{};
    if (!lock_queue_record(queue, candidate.queue_key, &record)) continue;
    const double free = record.qty_free;
    double quantity = std::min(still_wanted(issue), free);
    if (by_bins) quantity = std::min(quantity, bin_quantity);
    quantity = vemoround(quantity, issue.decimals, 0);
    if (quantity > 0) {
      take(issue, record, quantity);
      if (by_bins) bin_quantity = vemoround(bin_quantity - quantity, issue.decimals, 0);
      record.qty_free = vemoround(record.qty_free - quantity, 10, 0);
      // Free and remaining fall together here, unlike in issue_own_allocations.
      record.qty_remaining = vemoround(record.qty_remaining - quantity, 10, 0);
      dbi_rewrt(queue, &record, sizeof record, 1);
      publish_taken(record, quantity);
    }
    dbi_unlock(queue, 0);
    std::snprintf(key, sizeof key, "%.28s", candidate.queue_key);
  }
}

// The operator's choice where batches are traced: F4 automatic issue, F1
// nothing (a reversal asks first whether to abandon it).
bool operator_agrees(const char* letter, const stock_rec* stock) {
  if (stock_settings.batch_info != 'Y' || stock->batch_flag[0] == 'N' || !StockOperatorPresent()) return true;
  const std::string text = trimmed_right(stock_key_of(stock));
  for (;;) {
    allowkey(fkey::abandon, fkey::f4, 0);
    if (poplist(fmsg("select_batches", text.c_str(), 0), nullptr) == fkey::f4) return true;
    // For V and S, F1 ends the issue at once. For R it has to be confirmed, and declining brings
    // the first question back.
    if (letter[0] != 'R') return false;
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("abandon_reverse", 0), nullptr) == fkey::accept) return false;
  }
}

}  // namespace

// Changes the caller's record first and rewrites it last, so after a failed rewrite the record in
// memory already carries the issue although -1 is returned. The quantity comes negated: -5 makes q
// 5, and 20 in stock becomes 15. A null abort_flag is allowed.
int UpdateStockAfterIssue(const char* letter, int stock_handle, stock_rec* stock, const char* date,
                          double negated_quantity, const char*, int* abort_flag) {
  const int decimals = StockQtyDecimals(stock);
  const double q = -negated_quantity;
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock->warehouse);
  stock_rec held{};
  if (dbi_read(stock_handle, 1, key, 1, 1, &held, sizeof held) < 0) {
    if (abort_flag) *abort_flag = 1;
    return -1;
  }
  stock->qty_in_stock = vemoround(stock->qty_in_stock - q, decimals, 0);
  // Reversals go to slot 7 with the sign turned: 5 under R adds -5 there, while V and S add 5 to
  // slot 0.
  const int slot = letter[0] == 'R' ? 7 : 0;
  const double movement = letter[0] == 'R' ? -q : q;
  stock->movement_qty_a[slot] = vemoround(stock->movement_qty_a[slot] + movement, decimals, 0);
  stock->movement_qty_b[slot] = vemoround(stock->movement_qty_b[slot] + movement, decimals, 0);
  if (letter[0] == 'S') {
    if (AllocDiagOn()) AllocDiagLog(stock, "fifo_out", "", 1, 0, stock->allocated_qty, -q);
    stock->allocated_qty = vemoround(stock->allocated_qty - q, decimals, 0);
  }
  // The date moves forward but not back, so a back-dated issue keeps the later date.
  if (letter[0] != 'R' && datchk(date) > datchk(stock->last_movement_date))
    std::snprintf(stock->last_movement_date, sizeof stock->last_movement_date, "%-8.8s", date);
  if (dbi_rewrt(stock_handle, stock, sizeof *stock, 1) < 0) {
    if (abort_flag) *abort_flag = 1;
    return -1;
  }
  return 0;
}

double QueueIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                  const char* date, const char* account, const char* reference, const char* history_type,
                  const char* narrative, const char* memo_text, char* batch_text, const char* time_text,
                  int* abort_flag, const char* project) {
  const bool transaction = MasterOrDA0651() != 0;
  if (transaction && abort_flag) *abort_flag = 0;
  double issued = 0;
  {
    StockAppScope scope;
    // Cleared before the checks, so that a refused call does not leave the previous movement's
    // value behind.
    stock_settings.move_value = stock_settings.move_labour = stock_settings.move_overhead =
        stock_settings.move_outwork = 0;
    // The empty letter needs its own test, because strchr also finds the terminating zero of
    // kLetters.
    if (!letter || !letter[0] || !std::strchr(kLetters, letter[0])) {
      StockShow("bad_movement");
      return 0;
    }
    if (quantity <= 0) {
      StockShow("bad_que_qty");
      return 0;
    }
    Issue issue{letter,       module,    stock,     date,    account,           reference, memo_text,
                batch_text,   history_type, narrative, time_text, project, StockQtyDecimals(stock), quantity};
    if (stock_settings.queue_method != 'L' && stock_settings.queue_method != 'F') {
      // No queue: the whole quantity leaves at the item's average costs.
      const double unit[4] = {stock->average_cost, stock->average_labour, stock->average_overhead,
                              stock->average_subcontract};
      // Left unrounded here; the rounding to value_dec below serves both ways of issuing.
      for (int i = 0; i < 4; ++i) issue.costs[i] = quantity * unit[i];
      issue.issued = vemoround(quantity, issue.decimals, 0);
      write_history(issue, nullptr, issue.issued);
    } else if (operator_agrees(letter, stock)) {
      const int queue = dbi_open(buildpath("STFILESDD", "stque.m"), 2, 0, 0);
      if (queue >= 0) {
        if (letter[0] == 'S') {
          char alloc_reference[32];
          // Allocation rows carry the letter before the reference: S and 000123 make S000123,
          // which issue_own_allocations pads to 15 characters.
          std::snprintf(alloc_reference, sizeof alloc_reference, "%c%s", letter[0], reference);
          issue_own_allocations(issue, queue, alloc_reference);
        }
        issue_free_stock(issue, queue);
        dbi_close(queue, 0);
      }
    }
    const int value_dec = stock_settings.value_dec;
    stock_settings.move_value = vemoround(issue.costs[0], value_dec, 0);
    stock_settings.move_labour = vemoround(issue.costs[1], value_dec, 0);
    stock_settings.move_overhead = vemoround(issue.costs[2], value_dec, 0);
    stock_settings.move_outwork = vemoround(issue.costs[3], value_dec, 0);
    issued = issue.issued;
    if (issued > 0) UpdateStockAfterIssue(letter, stock_handle, stock, date, -issued, module, abort_flag);
    // Queue changes must not stand without the matching stock row, so the whole transaction is
    // dropped and 0 returned.
    if (transaction && abort_flag && *abort_flag) {
      dbi_abortx();
      return 0;
    }
    if (!transaction && StockOperatorPresent() &&
        vemoround(quantity, issue.decimals, 0) > vemoround(issued, issue.decimals, 0)) {
      char asked[32], done[32];
      std::snprintf(asked, sizeof asked, "%.*f", issue.decimals, quantity);
      std::snprintf(done, sizeof done, "%.*f", issue.decimals, issued);
      const std::string text = trimmed_right(stock_key_of(stock));
      const std::string only = fmsg("issued_only", done, asked, 0);
      StockShow("issue_reduced", text.c_str(), only.c_str());
    }
  }
  fkeys(0);
  // Placed last because the check needs queue records and stock row in their final state.
  CheckQueueConsistency(stock->warehouse, letter);
  return issued;
}
