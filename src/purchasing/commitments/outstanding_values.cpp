// What is still outstanding of a purchase-order line's commitments.
#include "src/purchasing/commitments/outstanding_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/core/numbers.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/orders/podetc_table.h"

namespace {

constexpr int line_key_length = 14;
constexpr int group_key_length = 30;  // line key and nominal code

double unit_cost(const podet_rec* line, const char* requisition_link) {
  if (UsingDA0585() && std::string(SysKeyValue("POCOMMST", "10")).rfind("PORDER", 0) == 0) return line->unit_price;
  podetc_rec link{};
  if (requisition_link) std::memcpy(&link, requisition_link, sizeof link);
  return link.unit_price;
}

double ordered(const podet_rec* line) { return std::min(line->stock_qty, line->stock_qty_outstanding); }

struct Outstanding {
  std::string key1;
  double outstanding;
};

void rewrite_outstanding(int handle, bool gross, const Outstanding& change, int base_decimals,
                         currency_conversion* conversion) {
  nlcohis_rec row{};
  std::snprintf(row.key1, sizeof row.key1, "%s", change.key1.c_str());
  const int found = gross ? read_gross_commitment_row(&row, handle, nullptr, 0)
                          : read_commitment_row(&row, handle, nullptr, 0);
  if (!found) return;
  row.outstanding = change.outstanding;
  row.base_outstanding = UsingDA0659() ? currency_convert(row.outstanding, conversion, -1)
                                       : vemoround(row.outstanding / (row.rate != 0 ? row.rate : 1), base_decimals, 0);
  dbi_rewrt(handle, &row, sizeof row, 0);
  dbi_unlock(handle, 0);
}

void recalc(int handle, bool gross, const char* line_key, int decimals, int base_decimals,
            currency_conversion* conversion) {
  if (handle < 0) return;
  const std::string key(line_key, strnlen(line_key, line_key_length));
  std::vector<nlcohis_rec> rows;
  dbi_read(handle, readmode::exact, key.c_str(), 2, 0, nullptr, 0);
  nlcohis_rec row{};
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
      double outstanding = vemoround(committed + std::min(invoiced, received), decimals, 0);
      if (std::fabs(sum) > committed) outstanding = 0;
      changes.push_back({r.key1, outstanding});
    }
    const double lower = std::min(invoiced, received);
    double final_value = vemoround(committed + lower, decimals, 0);
    if (std::fabs(lower) > rows[first].value) final_value = 0;
    changes.push_back({rows[first].key1, final_value});
    changes.push_back({rows[end - 1].key1, final_value});
    first = end;
  }
  for (const Outstanding& change : changes) rewrite_outstanding(handle, gross, change, base_decimals, conversion);
}

}  // namespace

double receipt_outstanding_value(const podet_rec* line, const char* requisition_link, int decimals,
                                 const podet_xstruct* tax) {
  double value = vemoround((ordered(line) - line->qty_received) * unit_cost(line, requisition_link), decimals, 0);
  if (UsingDA0370And0361() && tax)
    value = vemoround(value * (1 + tax->non_rec_percent / 100 * (tax->vat_percent / 100)), decimals, 0);
  return value;
}

double invoice_outstanding_value(const podet_rec* line, const char* requisition_link, int decimals) {
  const double cost = unit_cost(line, requisition_link);
  const double quantity = ordered(line);
  if (line->invoice_by_qty[0] == 'Y')
    return vemoround((quantity - std::max(line->qty_received, line->qty_invoiced)) * cost, decimals, 0);
  const double received = vemoround(line->qty_received * cost, decimals, 0);
  if (received >= line->amount) return vemoround((quantity - line->qty_received) * cost, decimals, 0);
  return vemoround(quantity * cost - line->amount, decimals, 0);
}

void recalc_line_outstanding(int handle, const char* line_key, int decimals, int base_decimals,
                             currency_conversion* conversion) {
  recalc(handle, false, line_key, decimals, base_decimals, conversion);
}

void recalc_line_outstanding_gross(int handle, const char* line_key, int decimals, int base_decimals,
                                   currency_conversion* conversion) {
  recalc(handle, true, line_key, decimals, base_decimals, conversion);
}
