// The discount rows of the charge repository kept in step with a despatch.
#include "src/despatch/confirmation/order/despatch_discount_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/discounts/charges/order_discounts.h"
#include "src/release/backorders/discount_split.h"

namespace {

// Rescales or deletes "DISC" charge rows when an order or line changes. for_each_discount_row
// walks an entity's rows on one file instance and hands each to a visitor; rewrite and erase then
// act on that instance's current row, so a visitor must finish with a row before the walk moves
// on. line_discount_reapportion sends a line's rows to the percentage or amount routine and
// settles the rounding afterwards, while discount_rows_scale applies a single ratio. A failed
// read, rewrite or delete ends in change_failed.
constexpr int instance = 2;
constexpr int active = 'Y';

bool kind_is(const cgrepos_rec& row, const char* kind) { return std::strncmp(row.chg_type, kind, 3) == 0; }

bool percentage_row(const cgrepos_rec& row) { return std::strncmp(row.ratequal, "PERCENTAGE", 10) == 0; }

// A discount row that cannot be changed: the despatch's document cannot
// commit without it.
void change_failed() {
  dbi_failx(fmsg("discount_not_written", std::to_string(*Geterrcode()).c_str(), nullptr));
}

// Calls the visitor with each "DISC" row of the entity, the repository's
// current row.
void for_each_discount_row(const char* entity_key, const std::function<void(cgrepos_rec&)>& visit) {
  if (FileHandle(cgrepos_file, instance) < 0) FileOpen(cgrepos_file, instance, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", CGRepKey(active, "DISC", "OPORD", entity_key, ""));
  cgrepos_rec row{};
  bool found = FileReadFrom(cgrepos_file, instance, 1, key, &row);
  // The walk ends at the first row whose key no longer matches the entity, or when no further row
  // is found.
  for (; found && CGRepMatch(active, "DISC", "OPORD", entity_key, row.repos_key1) == 0;
       found = FileRead(cgrepos_file, instance, "N", 1, key, lockflag::none, &row, 0))
    visit(row);
  // A row that cannot be read is not the last: the difference would go onto
  // the row before it and the rest stay unchanged.
  if (!found && !dbstatus::no_row(*Geterrcode())) change_failed();
}

void rewrite(const cgrepos_rec& row) {
  if (!FileRewrite(cgrepos_file, instance, &row)) change_failed();
}

// Takes no key: it deletes whichever row the instance read last.
void erase() {
  if (!FileDelete(cgrepos_file, instance)) change_failed();
}

}  // namespace

// total grows only in the quantity branch, since line_discount_reapportion settles a rounding
// difference only when the value before is 0. A row is left untouched when the old and new values
// round to the same amount, or when both the value and the quantity before are 0.
void line_discount_percent_rows(cgrepos_rec* row, const opdet_rec& line, double value_before, int decimals,
                                double quantity_now, double quantity_before, double* total) {
  if (value_before == 0 && quantity_before != 0 && quantity_now != 0) {
    // Without a value before, quantity is the remaining measure: from 10 to 4 the ratio is 0.4, so
    // a trancurrval of 25.00 becomes 10.00.
    const double ratio = quantity_now / quantity_before;
    row->baseval = vemoround(row->baseval * ratio, decimals, 0);
    row->basecurrval *= ratio;
    row->trancurrval = vemoround(row->trancurrval * ratio, decimals, 0);
    *total += row->trancurrval;
    rewrite(*row);
  } else if (quantity_now == 0) {
    erase();
  } else if (value_before != 0 && vemoround(value_before, decimals, 0) != vemoround(line.value, decimals, 0)) {
    // From a line value of 200 to 150 the ratio is 0.75, and a baseval of 80 becomes 60.
    const double ratio = line.value / value_before;
    row->baseval = vemoround(ratio * row->baseval, decimals, 0);
    row->basecurrval *= ratio;
    row->trancurrval *= ratio;
    rewrite(*row);
  }
}

// Unlike the percentage rows, these keep their baseval; only basecurrval and trancurrval are
// scaled.
void line_discount_amount_rows(cgrepos_rec* row, double value_before, double line_value, double basis_quantity,
                               int decimals, double quantity_now, double quantity_before, double* total) {
  if (basis_quantity == 0) {
    erase();
  } else if (value_before == 0) {
    // With neither a value nor a quantity before there is no ratio to form, so the row stays as it
    // is and the division below never meets 0.
    if (quantity_before == 0) return;
    const double ratio = quantity_now / quantity_before;
    row->basecurrval *= ratio;
    row->trancurrval = vemoround(row->trancurrval * ratio, decimals, 0);
    *total += row->trancurrval;
    rewrite(*row);
  } else {
    const double ratio = line_value / value_before;
    row->basecurrval *= ratio;
    row->trancurrval *= ratio;
    rewrite(*row);
  }
}

void line_discount_reapportion(const opdet_rec& line, const char* line_key, double value_before, int kind,
                               int decimals, double quantity_before) {
  // Kind 3 mixes the two quantities: amounts are scaled to the despatched quantity, but an amount
  // row is deleted only when the allocated quantity is 0. Kind 2 uses the despatched quantity for
  // both, other kinds the allocated one.
  const double quantity_now = kind == 2 || kind == 3 ? line.qty_despatched : line.qty_allocated;
  const double basis_quantity = kind == 2 ? line.qty_despatched : line.qty_allocated;
  double total = 0;
  std::string last_key;
  char entity[41];
  std::snprintf(entity, sizeof entity, "%-14.14s", line_key);
  for_each_discount_row(entity, [&](cgrepos_rec& row) {
    // These rows are neither scaled nor counted, and cannot become the row that takes the rounding
    // difference.
    if (kind_is(row, "FOC")) return;
    if (percentage_row(row))
      line_discount_percent_rows(&row, line, value_before, decimals, quantity_now, quantity_before, &total);
    else
      line_discount_amount_rows(&row, value_before, line.value, basis_quantity, decimals, quantity_now,
                                quantity_before, &total);
    last_key.assign(row.repos_key1, sizeof row.repos_key1);
  });
  if (value_before != 0 || total == 0 || last_key.empty()) return;
  // Three rows rounded to 33.33 total 99.99; with a quantity of 4 at a list price of 25.00 the
  // target is 100.00, so 0.01 goes onto the last row visited.
  const double difference = vemoround(quantity_now * line.list_price, decimals, 0) - total;
  if (difference != 0) cgrepos_add_amount(last_key.c_str(), difference);
}

double discount_rows_scale(double new_amount, double old_amount, const char* entity_key) {
  // Without an old amount there is nothing to scale from: the rows stay.
  const double ratio = old_amount != 0 ? new_amount / old_amount : 1;
  double total = 0;
  const bool shares = UsingDA0514And0864() != 0;
  // The entity key may be longer than an order number, so at most its first ten characters are
  // taken.
  const std::string order(entity_key, strnlen(entity_key, 10));
  for_each_discount_row(entity_key, [&](cgrepos_rec& row) {
    if (shares) {
      const std::optional<double> moved =
          back_order_discount_split(CGExtractChargeScheme(row.repos_key2, cgrepos_file), &row, 0, order, "");
      // A value here means the split has dealt with the row, which must not be scaled again; an
      // empty result falls through to the ordinary ratio.
      if (moved) {
        total += *moved;
        return;
      }
    }
    if (new_amount == 0) {
      erase();
      return;
    }
    row.baseval *= ratio;
    row.chg_value *= ratio;
    row.basecurrval *= ratio;
    row.trancurrval *= ratio;
    // An "AMT" row's rate is itself an amount, held as text, so it has to follow the ratio too:
    // 12.5 at a ratio of 0.5 is stored as 6.250000, right-aligned in 20 characters.
    if (kind_is(row, "AMT"))
      std::snprintf(row.rateval, sizeof row.rateval, "%20.*f", 6, std::atof(row.rateval) * ratio);
    total += row.chg_value;
    rewrite(row);
  });
  return -total;
}
