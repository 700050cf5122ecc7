// The checks of a bundle header despatched from an ASCII despatch file.
#include "src/despatch/ascii_file/ascii_bundle_check.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_line_despatch.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/line_decimals.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Works out how many bundles go out from the component quantities in the file, and refuses a
// bundle whose components do not agree. ascii_bundle_check runs three steps in order:
// bundle_ratio_check sets header.unit_qty_despatched, bundle_components_check tests the components
// against that figure and completes their entries in ctx.details, and bundle_stock_lock locks the
// stock rows. The second step leans on the first, which has already turned away a zero header
// allocation that would otherwise be its divisor. Logged refusals go through refuse, which also
// marks ctx.refused_line.
constexpr int detail_lines = 1;     // order-line instance of the listed lines
constexpr int component_walk = 2;   // order-line instance walking the bundle
constexpr int locked_stock = 2;     // stock instance of the locked rows

// The 0 it returns lets callers log and refuse in one statement. The mark matters at completion:
// with DA0683 and remainder code D, ascii_order_complete leaves the order unchanged while
// refused_line is nonzero.
int refuse(ascii_import_ctx& ctx, const opdet_rec& against, const char* message) {
  ascii_log(ctx, 1, &against, message, nullptr);
  ctx.refused_line = -1;
  return 0;
}

// When on, service components need not be listed and their quantities do not set the number of
// bundles.
bool service_lines_in_full() { return SysKeyYes("OPDESPSERV", "10") == -1; }

// Whether the line is a component of the bundle whose header is given.
bool in_bundle(const opdet_rec& line, const opdet_rec& header) {
  // The first character of bundle_link is not part of the line number, so the comparison starts at
  // the second.
  return std::memcmp(line.bundle_link + 1, header.lineno, sizeof header.lineno) == 0;
}

std::string line_key(const opdet_rec& header, const char* line_no) {
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", header.order_no, line_no);
  return key;
}

// Calls visit for each line after the header that belongs to its bundle, in
// order, until visit answers false. False when a visit did.
template <class Visit>
bool walk_components(const opdet_rec& header, Visit visit) {
  std::string key = line_key(header, header.lineno);
  opdet_rec line{};
  if (!FileRead(opdet_file, component_walk, "D", 1, key.data(), 0, &line, 0)) return true;
  // The read at the header only positions the walk, so the header itself is not visited. The first
  // line of another order or outside the bundle ends it, so components must follow their header
  // without a gap.
  while (FileRead(opdet_file, component_walk, "N", 1, key.data(), 0, &line, 0) &&
         std::memcmp(line.order_no, header.order_no, sizeof header.order_no) == 0 && in_bundle(line, header)) {
    if (!visit(line)) return false;
  }
  return true;
}

// Allows for binary error in the division: 0.3 / 0.1 gives 2.9999999999999996 and still counts as
// 3.
bool whole_number(double value) { return std::fabs(value - vemoround(value, 0, 0)) < 1e-9; }

}  // namespace

int bundle_component_qty(ascii_import_ctx& ctx, const char* quantity_text, double* quantity, double* converted,
                         const opdet_rec& component, int multiple_unit_mode, const opdet_rec& header) {
  if (numchk(quantity_text, quantity, line_unit_decimals(component, multiple_unit_mode)) < 0 ||
      load_unaligned(quantity) <= 0) {
    const std::string line_no = trimmed_left(field_text(component.lineno, sizeof component.lineno));
    return refuse(ctx, header, fmsg("bundle_invalid_qty", line_no.c_str(), nullptr));
  }
  // The target may be an unaligned member of a list entry, hence the store and load helpers.
  store_unaligned(converted, factor_convert(load_unaligned(quantity), line_qty_decimals(component), component.conv_factor,
                                            component.conv_operator));
  return -1;
}

int bundle_ratio_check(ascii_import_ctx& ctx, opdet_rec& header, int multiple_unit_mode) {
  const bool services_in_full = service_lines_in_full();
  bool product_seen = false, service_seen = false, kept = false;
  opdet_rec component{};
  char quantity_text[sizeof(ascii_detail_entry::despatched_qty)] = {};
  ascii_detail_entry entry{};
  // The list can hold entries of other lines of the order, and those outside this bundle are
  // passed over. The first product ends the search and replaces a service kept earlier.
  for (int found = list_read(&ctx.details, "F", 0, nullptr, &entry); found == -1 && !product_seen;
       found = list_read(&ctx.details, "N", 0, nullptr, &entry)) {
    std::string key = line_key(header, entry.line_no);
    opdet_rec line{};
    if (!FileRead(opdet_file, detail_lines, "D", 1, key.data(), 0, &line, 0) || !in_bundle(line, header)) continue;
    const char type = line.line_type[0];
    if (type == 'P') {
      product_seen = true;
    } else if (type == 'S' && !service_seen) {
      service_seen = true;
      if (services_in_full) continue;
    } else {
      continue;
    }
    component = line;
    std::memcpy(quantity_text, entry.despatched_qty, sizeof quantity_text);
    kept = true;
  }
  if ((product_seen || service_seen) && header.unit_qty_allocated == 0)
    return refuse(ctx, header, fmsg("bundle_zero_qty", nullptr));
  // With none of its product or service components listed, the bundle is refused without a log
  // entry or mark.
  if (!product_seen && !service_seen) return 0;
  // Only services were listed and they go out in full, so the header takes its whole allocation.
  if (!product_seen && services_in_full) {
    header.unit_qty_despatched = header.unit_qty_allocated;
  } else if (kept) {
    if (component.unit_qty_allocated == 0) return refuse(ctx, header, fmsg("bundle_zero_qty", nullptr));
    double quantity = 0, converted = 0;
    if (!bundle_component_qty(ctx, quantity_text, &quantity, &converted, component, multiple_unit_mode, header))
      return 0;
    // With 10 bundles and 20 of the component allocated, a despatched 6 gives 10 * 6 / 20 = 3
    // bundles; a 5 gives 2.5, which the next check refuses.
    header.unit_qty_despatched = header.unit_qty_allocated * quantity / component.unit_qty_allocated;
  }
  if (!whole_number(header.unit_qty_despatched)) return refuse(ctx, header, fmsg("bundle_imbalance", nullptr));
  if (!UsingDA0812() && header.unit_qty_despatched > header.unit_qty_allocated)
    return refuse(ctx, header, fmsg("quantity_greaterB", nullptr));
  return 1;
}

int bundle_components_check(ascii_import_ctx& ctx, const opdet_rec& header, int multiple_unit_mode,
                            const ascii_cost_terms& terms) {
  const bool services_in_full = service_lines_in_full();
  const bool transfer_costed = UsingDA0398() != 0;
  return walk_components(header, [&](const opdet_rec& line) {
           const char type = line.line_type[0];
           if (type != 'P' && !(type == 'S' && !services_in_full)) return true;
           char key[5];
           std::snprintf(key, sizeof key, "%-4.4s", line.lineno);
           ascii_detail_entry entry{};
           if (list_read(&ctx.details, "D", 0, key, &entry) != -1)
             return refuse(ctx, header, fmsg("bundle_invalid", nullptr)) != 0;
           if (!bundle_component_qty(ctx, entry.despatched_qty, &entry.despatch_qty, &entry.despatch_unit_qty, line,
                                     multiple_unit_mode, header))
             return false;
           // Stores the quantity in both units on the entry before the proportion is tested, so a
           // later refusal leaves the entries completed so far in the list.
           list_rewrite(&ctx.details, &entry);
           const int decimals = line_unit_decimals(line, multiple_unit_mode);
           // The reverse of the ratio step: 3 bundles despatched of 10, with 20 of this component
           // allocated, call for 3 * 20 / 10 = 6.
           const double expected = vemoround(
               header.unit_qty_despatched * line.unit_qty_allocated / header.unit_qty_allocated, decimals, 0);
           if (d_compare(entry.despatch_qty, expected, decimals) != 0)
             return refuse(ctx, header, fmsg("bundle_imbalance", nullptr)) != 0;
           // Only the success of the look-up counts here: its results are discarded, and a failure
           // refuses the bundle with the look-up's own message.
           if (transfer_costed && type == 'P') {
             const std::string warehouse = field_text(line.warehouse, 2);
             exchange_rate_block rate{};
             currency_conversion record{};
             opwhlup_rec lookup{};
             char message[256] = {};
             if (warehouse_cost_rate(warehouse.c_str(), terms.base_currency, terms.order_currency, &rate, terms.year,
                                     terms.currency_type, terms.period, Getsysdate(), &lookup, nullptr, nullptr, 0,
                                     message, &record) != -1)
               return refuse(ctx, header, message) != 0;
           }
           return true;
         })
             ? 1
             : 0;
}

int bundle_stock_lock(ascii_import_ctx& ctx, const opdet_rec& header) {
  return walk_components(header, [&](const opdet_rec& line) {
           if (line.line_type[0] != 'P') return true;
           char key[23];
           set_stock_key(key, line.warehouse, line.product);
           stock_rec stock{};
           if (FileRead(stock_file, locked_stock, "D", 1, key, lockflag::lock, &stock, 0)) return true;
           // Taken before any other call, because the code belongs to the read that just failed.
           const int status = *Geterrcode();
           const std::string warehouse = field_text(line.warehouse, 2);
           const std::string product = field_text(line.product, sizeof line.product);
           refuse(ctx, line,
                  fmsg(status == dbstatus::locked ? "stock_lockedB" : "stock_missingB", warehouse.c_str(),
                       product.c_str(), nullptr));
           // Locks from earlier components of the walk would otherwise outlast the refusal.
           dbi_unlock(FileHandle(stock_file, locked_stock), 0);
           return false;
         })
             ? -1
             : 0;
}

int ascii_bundle_check(ascii_import_ctx& ctx, opdet_rec& header, int multiple_unit_mode,
                       const ascii_cost_terms& terms) {
  // A step runs only if the one before it passed; the -1 of bundle_stock_lock is turned into the 1
  // that callers expect.
  int result = bundle_ratio_check(ctx, header, multiple_unit_mode);
  if (result) result = bundle_components_check(ctx, header, multiple_unit_mode, terms);
  if (result) result = bundle_stock_lock(ctx, header) == -1 ? 1 : 0;
  // Runs after a refusal too, since the walks move instance 2 off the header line.
  ascii_walk_reposition(component_walk, header);
  return result;
}
