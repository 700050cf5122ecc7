// The DETAIL lines of an ASCII despatch file applied to the order's lines.
#include "src/despatch/ascii_file/ascii_line_despatch.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_bundle_check.h"
#include "src/despatch/ascii_file/ascii_line_quantity.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/ascii_traced_check.h"
#include "src/despatch/ascii_file/ascii_traced_support.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/confirmation/lines/despatch_line_row.h"
#include "src/despatch/confirmation/lines/despatch_line_store.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/bundles/bundle_component_despatch.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int bundle_instance = 4;  // the bundle's components, apart from the line walk
// Shared by the reading of the line's allocation rows and by the handles given to AllocateBatches.
constexpr int allocation_instance = 2;

// When this setting is on, a line without a warehouse is despatched at its allocated quantity even
// if the file does not list it.
bool ascii_line_despatch_service_lines_in_full() { return SysKeyYes("OPDESPSERV", "10") == -1; }

// A refusal of the line: logged, the refused-line flag set.
void refuse_line(despatch_run& run, const char* message) {
  ascii_log(*run.ascii, 1, &run.line, message, nullptr);
  run.ascii->refused_line = -1;
}

// The same terms that transfer_cost_refusal uses, so a bundle's check and a single line's check
// work from one currency and period.
ascii_cost_terms cost_terms(despatch_run& run) {
  return {run.base_currency, run.currency_code.c_str(), run.ledger_year, run.currency_type, run.sales_period.c_str()};
}

// With transfer costing the warehouse's cost rate must be found; null, or
// the text that refuses the line.
const char* transfer_cost_refusal(despatch_run& run) {
  exchange_rate_block rate{};
  currency_conversion record{};
  opwhlup_rec lookup{};
  // Static because the pointer is returned. The next call overwrites the text, so the caller has
  // to log it at once.
  static char message[256];
  message[0] = '\0';
  // Only whether a rate exists matters here; the rate itself is dropped.
  if (warehouse_cost_rate(field_text(run.line.warehouse, 2).c_str(), run.base_currency, run.currency_code.c_str(),
                          &rate, run.ledger_year, run.currency_type, run.sales_period.c_str(), Getsysdate(), &lookup,
                          nullptr, nullptr, 0, message, &record) == -1)
    return nullptr;
  return message;
}

// The line's stock row read with lock; false after the refusal. A row
// another user holds is waited for within the run's bound; past it the wait
// fails the order's transaction, so the whole order rolls back.
bool stock_row_locked(despatch_run& run) {
  std::string key = stock_key(run.line.warehouse, run.line.product);
  LockWait wait("stock row " + trimmed_right(key));
  int status;
  // Reads again only while the row is locked and the wait allows another try. When the wait gives
  // up, the status is still locked and is dealt with below.
  while ((status = ARead(run.stock_handle, readmode::exact, key.data(), 1, lockflag::lock, &run.stock,
                         sizeof run.stock)) == dbstatus::locked &&
         wait.again()) {
  }
  if (status == dbstatus::locked || status == dbstatus::missing) {
    refuse_line(run, fmsg(status == dbstatus::locked ? "stock_locked" : "stock_missing", nullptr));
    return false;
  }
  // Any other read error also fails the transaction, unlike a missing row, which costs only this
  // line. ascii_L3000 then stops its walk.
  if (status < 0) {
    refuse_line(run, fmsg("stock_unreadable", dbi_error_text(), nullptr));
    dbi_failx(dbi_error_text());
    return false;
  }
  // A refusal here leaves the stock row locked; ascii_L3000 unlocks it for every line that is
  // passed over.
  if (UsingDA0398()) {
    if (const char* refusal = transfer_cost_refusal(run)) {
      refuse_line(run, refusal);
      return false;
    }
  }
  return true;
}

// An untraced product line despatched beyond its allocation (DA0812): the
// quantity allocated from the queues on the spot. False when it cannot be.
bool untraced_allocations(despatch_run& run) {
  ascii_import_ctx& ctx = *run.ascii;
  opdet_rec& line = run.line;
  double total = ascii_line_allocations(ctx, line, run.stock);
  // A negative total means that the rows could not be read. ascii_line_allocations has logged that
  // already, so only the flag is set here.
  if (total < 0) {
    dbi_unlock(run.stock_handle, 0);
    ctx.refused_line = -1;
    return false;
  }
  if (line.qty_despatched > total) {
    // Taken before AllocateBatches adds rows, so that what the line held earlier can be told from
    // what this call added.
    const allocation_rows held = line_allocation_rows(line);
    char reference[16];
    std::snprintf(reference, sizeof reference, "S%-14.14s", line.order_no);
    char project[23];
    std::snprintf(project, sizeof project, "%s", oi_line_project(std::string(line.order_no, 14).c_str()));
    // Asks only for the shortfall: with 10 despatched and 6 held, 4 are requested. If 3 are found
    // the total is 9, and the new allocations go back.
    total += AllocateBatches(reference, "op", &run.stock, "", line.qty_despatched - total, "", "",
                             traced_queue_handle(allocation_instance), traced_allocation_handle(allocation_instance),
                             project);
    // The small tolerance keeps rounding in the floating-point sum from refusing a line that is
    // fully covered.
    if (line.qty_despatched > total + 1e-9) {
      // Only what this call allocated goes back: the line keeps what it held.
      allocations_put_back(line, held);
      dbi_unlock(run.stock_handle, 0);
      ascii_log(ctx, 1, &line, fmsg("cant_allocate", stock_key(line.warehouse, line.product).c_str(), nullptr),
                nullptr);
      return false;
    }
  }
  // A notice, not a refusal: 10 despatched against 6 allocated logs an excess of 4.00000 and the
  // line goes on.
  if (line.qty_despatched > line.qty_allocated) {
    char excess[32];
    std::snprintf(excess, sizeof excess, "%10.5f", line.qty_despatched - line.qty_allocated);
    ascii_log(ctx, 1, &line,
              fmsg("been_over_despatched", stock_key(line.warehouse, line.product).c_str(), excess, nullptr), nullptr);
  }
  return true;
}

// The stock of a product line or bundle header issued; false when the
// bundle's components cannot follow it.
bool issue_stock(despatch_run& run, const ascii_line_units& units) {
  // A bundle header issues its components through bundle_allocate; a product line issues its own
  // stock through update_stock. The caller holds the stock row's lock and releases it after either
  // result.
  opdet_rec& line = run.line;
  if (despatch_bundle_header(line)) {
    // Opened once and then kept, as a separate instance, so that reading components does not move
    // the walk over the order's lines.
    if (FileHandle(opdet_file, bundle_instance) < 0) FileOpen(opdet_file, bundle_instance, 0);
    bundle_despatch_args args;
    args.header = &run.header;
    args.lp_header = run.legal_paper ? &run.header_lp : nullptr;
    args.with_operator = false;
    args.history_type = std::string(fmsg("sale", nullptr)).substr(0, 4);
    args.memo_text = run.alloc_ref;
    // The comment may still hold the text of an earlier order, so it is used only when this order
    // gave one.
    if (run.ascii->header_given[ascii_header_field::comment])
      args.description = field_text(run.ascii->comment, sizeof run.ascii->comment - 1);
    args.time_text = Getsystime();
    bundle_despatch_rate(&args);
    // Only -1 means that the components were despatched; any other answer refuses the bundle line.
    if (bundle_allocate(0, FileHandle(opdet_file, bundle_instance), &line, 0, line.qty_ordered, nullptr, nullptr,
                        nullptr, 0, &args) != -1) {
      ascii_log(*run.ascii, 1, &line, fmsg("bundle_invalid_qty", trimmed_left(field_text(line.lineno, 4)).c_str(),
                                           nullptr), nullptr);
      return false;
    }
  } else {
    // update_stock receives nothing but the run, so the decimals must be set there before the
    // call.
    run.line_qty_decimals = units.qty_dec;
    run.gosub.call("update_stock", [&] { update_stock(run); });
  }
  return true;
}

// The status, counts, value and tax of the line at its despatched quantity.
void settle_line(despatch_run& run) {
  opdet_rec& line = run.line;
  const bool component = opdet_bundle_component(line) != 0;
  // With 10 allocated, 10 or 12 despatched sets the despatched status and 6 the alternative one,
  // while 0 leaves the status alone. With nothing allocated, 0 still sets the despatched status.
  if (line.qty_despatched >= line.qty_allocated) {
    line.order_line_status[0] = opdet_line_status::despatched;
  } else if (line.qty_despatched > 0) {
    line.order_line_status[0] = opdet_line_status::despatched_alt;
    if (!component) ++run.lines_part_despatched;
  }
  // A part-despatched line is counted in both counters; one with quantity 0 is in neither. Bundle
  // components are left out, as their header stands for them.
  if (!component && line.qty_despatched > 0) ++run.lines_despatched;
  if (line.qty_despatched < 0) return;
  // Must come before line_value_tax, which is given this legal paper header.
  run.header_lp.lp_flags = lp_basis_4(run.header_lp.lp_flags);
  line_value_tax(&line.value, line.unit_qty_despatched, line.unit_net_price, &line, run.local_decimals, &run.line_lp,
                 &run.header_lp, &run.line_ext);
}

// The detail record of the line from the list; false when the file does
// not list it.
bool listed_detail(despatch_run& run, ascii_detail_entry& detail) {
  char key[5];
  // The list is keyed by the four characters of the line number, padded with blanks, so the key
  // must be built the same way as when the list was filled.
  std::snprintf(key, sizeof key, "%-4.4s", run.line.lineno);
  return list_read(&run.ascii->details, "D", 0, key, &detail) == -1;
}

// Despatches run.line from the file; false when it is passed over.
bool despatch_line(despatch_run& run) {
  // The order of steps matters: the stock row is locked before quantities and traced stock are
  // checked, the stock is issued next, and the value is settled last from the quantity really
  // issued. A false return leaves the line unstored.
  ascii_import_ctx& ctx = *run.ascii;
  opdet_rec& line = run.line;
  const char type = line.line_type[0];
  const bool bundle = despatch_bundle_header(line);
  const bool service_in_full = blank_text(line.warehouse, 2) && ascii_line_despatch_service_lines_in_full();
  ascii_detail_entry detail{};
  // A bundle header has its own check and no lookup in the detail list, so its detail stays empty.
  if (bundle) {
    if (!ascii_bundle_check(ctx, line, run.multi_unit, cost_terms(run))) return false;
  } else if (service_in_full) {
    line.unit_qty_despatched = line.unit_qty_allocated;
    // An unlisted service line goes on with an empty detail, cleared again in case the failed
    // lookup wrote to it.
    if (!listed_detail(run, detail)) detail = ascii_detail_entry{};
  } else if (!listed_detail(run, detail)) {
    // A line that the file does not list is simply passed over, without a log entry or the refused
    // flag.
    return false;
  }
  // A line without a warehouse has no stock row to lock.
  if (!blank_text(line.warehouse, 2) && !stock_row_locked(run)) return false;
  ascii_line_units units;
  // Null means accepted, with units filled for the stock issue and the conversion further down.
  if (const char* refusal = ascii_line_quantity(run, detail, units, service_in_full)) {
    refuse_line(run, refusal);
    return false;
  }
  const bool product = type == opdet_line_type::stock;
  // Bundles, and products whose batch flag is not 'N', are matched against their traced stock.
  // Other products are allocated on the spot, and only under DA0812.
  if (bundle || (product && run.stock.batch_flag[0] != 'N')) {
    if (!traced_line_check(ctx, run.stock, line, run.header_ext)) {
      ctx.refused_line = -1;
      return false;
    }
  } else if (product && UsingDA0812() && !untraced_allocations(run)) {
    return false;
  }
  // The line keeps its own label count and package code unless its DETAIL block gave new ones.
  if (detail.labels_given) std::snprintf(line.label_qty, sizeof line.label_qty, "%-4.4s", detail.no_of_labels);
  if (detail.packaging_given) std::memcpy(line.package_code, detail.packaging, sizeof line.package_code);
  // Remembered because issuing the stock may change the quantity; the comparison below depends on
  // it.
  const double requested = line.qty_despatched;
  if ((product || bundle) && line.qty_despatched > 0 && run.stock_installed) {
    const bool issued = issue_stock(run, units);
    // Unlocked before the result is looked at, so that a failed issue does not keep the row from
    // other users.
    dbi_unlock(run.stock_handle, 0);
    if (!issued) return false;
  }
  line.unit_cost =
      factor_convert_b(line.cost, run.value_decimals, despatch_line_factor(line), despatch_factor_operator(line));
  // If the issue changed the quantity, the quantity in selling units is worked out again, as
  // settle_line values the line from it. Zero needs no conversion.
  if (line.qty_despatched != requested)
    line.unit_qty_despatched =
        line.qty_despatched == 0 ? 0
                                 : factor_unconvert(line.qty_despatched, units.unit_dec, despatch_line_factor(line),
                                                    despatch_factor_operator(line));
  settle_line(run);
  return true;
}

}  // namespace

double ascii_line_allocations(ascii_import_ctx& ctx, const opdet_rec& line, const stock_rec& stock) {
  if (FileHandle(kStallocFile, allocation_instance) < 0) FileOpen(kStallocFile, allocation_instance, 0);
  char reference[16];
  // The reference is "S" and 14 characters from order_no on, 15 in all, which is the length the
  // loop compares.
  std::snprintf(reference, sizeof reference, "S%-14.14s", line.order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", reference);
  stalloc_rec row{};
  double total = 0;
  const std::string item = stock_key(stock.warehouse, stock.product);
  bool found = FileReadFrom(kStallocFile, allocation_instance, 2, key, &row) != 0;
  // Rows come in reference order, so the first one with another reference ends the sum. In that
  // case found is still true and the error check below does not apply.
  for (; found && std::memcmp(row.alloc_ref, reference, 15) == 0;
       found = FileRead(kStallocFile, allocation_instance, "N", 2, key, lockflag::none, &row, 0) != 0) {
    // The sum so far is dropped as well: one row of another stock item makes the whole answer 0.
    if (std::memcmp(row.queue_key, item.data(), kStockKeyLength) != 0) {
      ascii_log(ctx, 1, &line,
                fmsg("bad_batch", field_text(row.queue_key, kQueueKeyLength).c_str(), item.c_str(), nullptr),
                nullptr);
      return 0;
    }
    total += row.qty_allocated;
  }
  // Allocations that cannot be read are never taken for none: the line
  // would be allocated again what it holds.
  if (!found && !dbstatus::no_row(*Geterrcode())) {
    ascii_log(ctx, 1, &line, fmsg("allocations_unreadable", trimmed_right(item).c_str(), dbi_error_text(), nullptr), nullptr);
    return -1;
  }
  return total;
}

void ascii_walk_reposition(int instance, const opdet_rec& line) {
  char key[opdet_key_length + 1];
  // Copies the key as one run of bytes starting at order_no, so the members that form it must stay
  // next to each other in opdet_rec. The terminator is added because the copy brings none.
  std::memcpy(key, line.order_no, opdet_key_length);
  key[opdet_key_length] = '\0';
  if (!FileFindKey(opdet_file, instance, "D", 1, key)) dbi_failx(fmsg("line_walk_lost", key, nullptr));
}

void ascii_L3000(despatch_run& run) {
  run.gosub.enter("ascii_L3000");
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  char key[121];
  despatch_lines_position(run, order, key);
  while (despatch_next_entry_line(run, key, order)) {
    // Releases a stock row still held from the previous line, for instance one with quantity 0,
    // where nothing was issued.
    dbi_unlock(run.stock_handle, 0);
    if (dbi_failedx()) break;  // the order rolls back whole: no further line
    opdet_rec& line = run.line;
    const char status = line.order_line_status[0];
    // Bundle components are skipped because issue_stock despatches them with their header; walking
    // them too would issue them twice.
    if (line.line_type[0] == opdet_line_type::comment || status == 'D' || status == 'P' ||
        opdet_bundle_component(line))
      continue;
    // Taken before despatch_line, which overwrites the value and tax; update_despatch_totals needs
    // both the old and the new figures.
    const double old_value = line.value;
    const double old_gross = despatch_line_gross(line, run.line_ext);
    // A refused line may already be changed in memory, but it is neither stored nor added to the
    // totals.
    if (!despatch_line(run)) {
      dbi_unlock(run.stock_handle, 0);
      continue;
    }
    if (run.ascii->header_given[ascii_header_field::vehicle_reference])
      std::snprintf(line.dt_vehicle_ref, sizeof line.dt_vehicle_ref, "%-10.10s", run.ascii->vehicle_reference);
    despatched_line_store(run);
    update_despatch_totals(line, old_value, old_gross, &run.order_value, &run.order_gross, &run.legal_paper_total,
                           run.line_lp, run.line_ext);
  }
  // The unlock at the top of the loop is not reached after the last line, so its stock row is
  // released here.
  dbi_unlock(run.stock_handle, 0);
}
