// What is still outstanding of a purchase-order line's commitments.
#include "src/purchasing/commitments/outstanding_values.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/vote_code_map.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/orders/podetc_table.h"

namespace {

// Works out what is still outstanding on an order line, both as a single figure from its
// quantities and by replaying its stored commitment rows. The replay reads all the rows of the
// line, groups them by nominal code, works out each row's outstanding value and only then rewrites
// them. The last rewrite of a group can also carry the result to the vote ledger's copy, which is
// found by mapping the nominal code in the key.
constexpr int line_key_length = 14;
constexpr int group_key_length = 30;  // line key and nominal code

}  // namespace

// The line's own price is used only when the switch is on and the POCOMMST setting begins with
// "PORDER". Otherwise the cost comes from requisition_link, which must point to a full podetc_rec;
// a null link leaves the zeroed record and a cost of 0.
double commitment_unit_cost(const podet_rec* line, const char* requisition_link) {
  if (UsingDA0585() && std::string(SysKeyValue("POCOMMST", "10")).rfind("PORDER", 0) == 0) return line->unit_price;
  podetc_rec link{};
  if (requisition_link) std::memcpy(&link, requisition_link, sizeof link);
  return link.unit_price;
}

// Adds the part of the VAT that cannot be recovered: 50 percent non-recoverable at 20 percent VAT
// gives 1 + 0.5 * 0.2 = 1.1. Without the switches or the tax record the factor is 1.
double commitment_uplift(const podet_xstruct* tax) {
  if (!UsingDA0370And0361() || !tax) return 1;
  return 1 + tax->non_rec_percent / 100 * (tax->vat_percent / 100);
}

namespace {

double outstanding_values_ordered(const podet_rec* line) { return std::min(double{line->stock_qty}, double{line->stock_qty_outstanding}); }

struct Outstanding {
  std::string key1;
  double outstanding;
  bool group_end = false;  // the group's last row: its vote copy follows
};

// Reads the row again by its key and changes only the outstanding figures; a row that is no longer
// found is skipped.
void rewrite_outstanding(int handle, int vote_handle, bool gross, const Outstanding& change, int base_decimals,
                         currency_conversion* conversion) {
  nlcohis_rec row{};
  std::snprintf(row.key1, sizeof row.key1, "%s", change.key1.c_str());
  const int found = gross ? read_gross_commitment_row(&row, handle, nullptr, 0)
                          : read_commitment_row(&row, handle, nullptr, 0);
  if (!found) return;
  row.outstanding = change.outstanding;
  // A rate of 0 counts as 1 to avoid dividing by zero; 120.00 at a rate of 1.2 gives a base of
  // 100.00.
  row.base_outstanding = UsingDA0659() ? currency_convert(row.outstanding, conversion, -1)
                                       : vemoround(row.outstanding / (row.rate != 0 ? row.rate : 1), base_decimals, 0);
  const bool rewritten = dbi_rewrt(handle, &row, sizeof row, 0) >= 0;
  dbi_unlock(handle, 0);
  if (!commitment_written(rewritten, "commitment row " + std::string(row.key1, 43))) return;
  if (change.group_end && vote_handle >= 0 && (!gross || !SysKeyYes("NLCOMMCURR", "10")))
    refresh_vote_commitment_os_first(&row, vote_handle);
}

void recalc(int handle, int vote_handle, bool gross, const char* line_key, int decimals, int base_decimals,
            currency_conversion* conversion) {
  if (handle < 0) return;
  const std::string key(line_key, strnlen(line_key, line_key_length));
  std::vector<nlcohis_rec> rows;
  if (!document_placed(dbi_read(handle, readmode::exact, key.c_str(), 2, 0, nullptr, 0), "the commitments of " + key))
    return;
  nlcohis_rec row{};
  // The rows are collected before any is changed, so no rewrite takes place on the handle while
  // the scan is under way.
  while (dbi_read(handle, readmode::next, nullptr, 2, 0, &row, sizeof row) >= 0 &&
         std::strncmp(row.key2, key.c_str(), key.size()) == 0)
    rows.push_back(row);
  std::vector<Outstanding> changes;
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t end = first;
    while (end < rows.size() && std::strncmp(rows[end].key2, rows[first].key2, group_key_length) == 0) ++end;
    double committed = 0, invoiced = 0, received = 0;
    for (std::size_t i = first; i < end; ++i) {
      const nlcohis_rec& r = rows[i];
      if (r.type[0] == 'C') committed = r.value;
      if (r.type[0] != 'A' && r.type[0] != 'G') continue;
      double& sum = r.type[0] == 'A' ? invoiced : received;
      sum += r.value;
      // Reductions are negative, so the minimum is the larger of the two: with 100 committed, a
      // receipt of -40 leaves 60, an invoice of -30 still leaves 60, and a second one of -30
      // brings it to 40.
      double outstanding = vemoround(committed + std::min(invoiced, received), decimals, 0);
      // Once the receipts or the invoices alone exceed the commitment, the value stops at 0: -120
      // against 100 gives 0, not -20.
      if (std::fabs(sum) > committed) outstanding = 0;
      changes.push_back({r.key1, outstanding});
    }
    const double lower = std::min(invoiced, received);
    double final_value = vemoround(committed + lower, decimals, 0);
    if (std::fabs(lower) > rows[first].value) final_value = 0;
    changes.push_back({rows[first].key1, final_value});
    // Comes after the running values because changes are applied in order, so the final value wins
    // for a row listed twice. In a group of one row both entries name the same row.
    changes.push_back({rows[end - 1].key1, final_value, true});
    first = end;
  }
  for (const Outstanding& change : changes)
    rewrite_outstanding(handle, vote_handle, gross, change, base_decimals, conversion);
}

}  // namespace

double receipt_outstanding_value(const podet_rec* line, const char* requisition_link, int decimals,
                                 const podet_xstruct* tax) {
  // With 10 ordered, 4 received and a cost of 2.50 this gives 15.00; an uplift of 1.1 then makes
  // it 16.50, rounded a second time.
  double value = vemoround((outstanding_values_ordered(line) - line->qty_received) * commitment_unit_cost(line, requisition_link), decimals, 0);
  if (UsingDA0370And0361() && tax) value = vemoround(value * commitment_uplift(tax), decimals, 0);
  return value;
}

// Lines invoiced by quantity deduct the larger of received and invoiced. Others compare values:
// for 10 at 5.00 with 4 received, an amount of 15.00 is below the received 20.00 and leaves 6 *
// 5.00 = 30.00, while an amount of 30.00 leaves 50.00 - 30.00 = 20.00.
double invoice_outstanding_value(const podet_rec* line, const char* requisition_link, int decimals) {
  const double cost = commitment_unit_cost(line, requisition_link);
  const double quantity = outstanding_values_ordered(line);
  if (line->invoice_by_qty[0] == 'Y')
    return vemoround((quantity - std::max(double{line->qty_received}, double{line->qty_invoiced})) * cost, decimals, 0);
  const double received = vemoround(line->qty_received * cost, decimals, 0);
  if (received >= line->amount) return vemoround((quantity - line->qty_received) * cost, decimals, 0);
  return vemoround(quantity * cost - line->amount, decimals, 0);
}

void recalc_line_outstanding(int handle, int vote_handle, const char* line_key, int decimals, int base_decimals,
                             currency_conversion* conversion) {
  recalc(handle, vote_handle, false, line_key, decimals, base_decimals, conversion);
}

void recalc_line_outstanding_gross(int handle, int vote_handle, const char* line_key, int decimals, int base_decimals,
                                   currency_conversion* conversion) {
  recalc(handle, vote_handle, true, line_key, decimals, base_decimals, conversion);
}

namespace {

// The whole vote row is written back, so it must have just been read from vote_handle.
void copy_outstanding(nlcohis_rec* vote, const nlcohis_rec* row, int vote_handle) {
  vote->outstanding = row->outstanding;
  vote->base_outstanding = row->base_outstanding;
  const bool rewritten = dbi_rewrt(vote_handle, vote, sizeof *vote, 0) >= 0;
  dbi_unlock(vote_handle, 0);
  commitment_written(rewritten, "vote-ledger commitment row " + std::string(vote->key1, 43));
}

}  // namespace

void refresh_vote_commitment_os(const nlcohis_rec* row, int vote_handle) {
  nlcohis_rec vote{};
  // Only the nominal code is replaced; the other 27 characters of the 43-character key are kept,
  // so exactly the matching vote row is updated.
  std::snprintf(vote.key1, sizeof vote.key1, "%-16.16s%-27.27s", vl_map_code(std::string(row->key1, 16).c_str()),
                row->key1 + 16);
  if (read_commitment_row(&vote, vote_handle, nullptr, 1)) copy_outstanding(&vote, row, vote_handle);
}

void refresh_vote_commitment_os_first(const nlcohis_rec* row, int vote_handle) {
  char prefix[commitment_line_prefix_length + 1];
  // Keeps only 15 characters after the mapped code, leaving out the final numbers of the key, so
  // the group's last row can update the first vote row of the line.
  std::snprintf(prefix, sizeof prefix, "%-16.16s%-15.15s", vl_map_code(std::string(row->key1, 16).c_str()),
                row->key1 + 16);
  if (!document_placed(dbi_read(vote_handle, readmode::exact, prefix, 1, 0, nullptr, 0),
                         std::string("the vote-ledger commitments of ") + prefix))
    return;
  nlcohis_rec vote{};
  if (read_first_commitment_row(&vote, vote_handle, prefix, nullptr)) copy_outstanding(&vote, row, vote_handle);
}
