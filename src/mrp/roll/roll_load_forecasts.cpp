// The forecast loader of the stock roll: periods of forecast groups and of
// the master production schedule, using up the orders already loaded, and
// the rows of the forecast table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_tables.h"

// Sets orders already in the work file against a forecast and returns how much they covered, at
// most the quantity given. The entries' "used" is raised in the file, so orders must be loaded
// first. For a forecast of 100 and orders with 30 and 50 to use, it returns 80 and the caller
// keeps 20.
double mr_roll_use_up(int work_handle, char source, const char* warehouse, const char* product, const char* customer,
                      int day, int period_days, double quantity) {
  const mr_settings s = *mr_get_settings(0);
  // A positive length runs forward and a negative one backward, with the day itself counted: day
  // 100 with 7 gives 100 to 106, with -7 it gives 94 to 100. A length of 0 gives an empty range.
  const int first = period_days > 0 ? day : day + period_days + 1;
  const int last = period_days > 0 ? day + period_days - 1 : day;
  // The lowest class and sequence 0 put the key before the day's entries. The first read only sets
  // the position, so its status is ignored; the loop then steps on from there.
  char key[121] = {};
  stock_roll_key(key, s.multi_warehouse ? "" : warehouse, product, first, roll_class_lowest, 0);
  const std::string prefix(key, stock_roll_prefix_length);
  // An empty customer matches the orders of all customers.
  const std::string party = trimmed_right(customer);
  (void)dbi_read(work_handle, 1, key, 1, 0, nullptr, 0);
  double total = 0;
  mr_roll_entry entry;
  // Key order is date order within a product, so the first entry of another product or of a later
  // day ends the search.
  while (total < quantity && dbi_read(work_handle, 2, key, 1, 0, &entry, sizeof entry) >= 0 &&
         std::memcmp(entry.key, prefix.data(), prefix.size()) == 0 && stock_roll_day(entry) <= last) {
    const bool letter = entry.source == source || (source == 'S' && entry.source == 'J');
    if (!letter || (!party.empty() && field_text(entry.party, sizeof entry.party) != party)) continue;
    // Takes what the order has left, but no more than is still wanted: with 50 to use, 20 used and
    // 25 wanted it takes 25, and 5 remain for a later forecast.
    const double taken = std::min(entry.use_quantity - entry.used, quantity - total);
    if (taken <= 0) continue;
    entry.used += taken;
    // An order whose use could not be raised uses nothing up: the forecast
    // keeps that demand rather than losing it.
    const int status = dbi_rewrt(work_handle, &entry, sizeof entry, 0);
    if (status < 0) {
      fpopmsg("roll_not_written", trimmed_right(product).c_str(), std::to_string(status).c_str(), 0);
      break;
    }
    // Counted only after the rewrite, so the total agrees with what the file holds as used.
    total += taken;
  }
  return total;
}

namespace {

// One pass over the product's periods; true when some period waits for the
// second pass (use-up on, a group without a customer).
bool forecast_pass(int work_handle, mr_roll_load_state& state, int headers, int periods, const char* warehouse,
                   const char* product, bool second_pass) {
  const mr_settings& s = state.settings;
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", product);
  mrgrph_rec header;
  // The header is kept from one period to the next, so following periods of the same group do not
  // read it again.
  bool header_held = false, waiting = false;
  mrgrpd_rec period;
  // A return inside this function only passes over the one period; the walk goes on with the next.
  roll_each_row(periods, 2, product_key, offsetof(mrgrpd_rec, product), period, [&] {
    if (!s.multi_warehouse && std::strncmp(period.warehouse, warehouse, 2) != 0) return;
    if (period.quantity <= 0) return;
    int day = roll_six_digit_day(&period, offsetof(mrgrpd_rec, day));
    if (day <= 0) {
      fpopmsg("bad_gd_date", field_text(period.group_number, 10).c_str(), 0);
      return;
    }
    if (!header_held || std::memcmp(header.group_number, period.group_number, 10) != 0) {
      char key[121] = {};
      std::memcpy(key, period.group_number, 10);
      const int status = dbi_read(headers, 1, key, 1, 0, &header, sizeof header);
      header_held = status >= 0;
      if (!header_held) {
        // A group not on file is passed over; one that cannot be read is told.
        if (status != dbstatus::missing) roll_walk_failed(status);
        return;
      }
    }
    const bool mps = header.type == 'M';
    const int demand_fence = mps ? s.mps_demand_fence : s.group_demand_fence;
    const int plan_fence = mps ? s.mps_plan_fence : s.group_plan_fence;
    const bool use_up = (mps ? s.mps_use_up : s.group_use_up) != 0;
    const bool without_customer = blank(header.customer, sizeof header.customer);
    // A group without a customer can use up the orders of all customers, so it waits until the
    // groups with a customer have taken theirs. Handled earlier, it could take the very orders
    // that a customer's own forecast needs.
    if (use_up && without_customer && !second_pass) {
      waiting = true;
      return;
    }
    // The second pass handles only what the first put off; otherwise the other periods would be
    // written twice.
    if (second_pass && !(use_up && without_customer)) return;
    double quantity = period.quantity;
    // With today 1000 and a fence of 10, a period starting at 1005 lies inside it. If it lasts 7
    // days and use-up is on, it reaches past the fence and moves to day 1010; if it lasts 3 days,
    // its quantity becomes 0. Context 0 leaves the fence out.
    if (s.context != 0 && demand_fence > 0 && day < s.today + demand_fence) {
      if (use_up && day + period.period_days - 1 >= s.today + demand_fence) day = s.today + demand_fence;
      else quantity = 0;
    }
    // Only periods that start before the plan fence are reduced. The master schedule uses up
    // entries with source 'F', the groups those with 'S' or 'J'.
    if (use_up && period.period_days != 0 && day < s.today + plan_fence)
      quantity -= mr_roll_use_up(work_handle, mps ? 'F' : 'S', warehouse, product, header.customer, day,
                                 period.period_days, quantity);
    mr_roll_entry entry = mr_roll_new_entry(state, period.warehouse, product, day, roll_class_demand,
                                            mps ? 'M' : header.type == 'P' ? 'Y' : 'X');
    // The precision limits the copy to the ten characters of the group number; a blank and the
    // terminator fill the rest of the field.
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", period.group_number);
    std::snprintf(entry.party, sizeof entry.party, "%-9.9s", header.customer);
    // Keeps the forecast as entered beside what is left of it. The entry is written even when
    // nothing is left.
    entry.gross_quantity = period.quantity;
    entry.quantity = quantity;
    mr_roll_write_entry(work_handle, state, entry);
  });
  return waiting;
}

}  // namespace

// Loads the periods first, then the rows of the forecast table. It has to run after the order
// loaders, because the use-up works on the entries they wrote.
void mr_roll_load_forecasts(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                            int group_option, int mps_option) {
  const mr_settings& s = state.settings;
  // The two options decide only whether a table that cannot be opened is reported. The entries are
  // loaded whatever the options say.
  const bool reported = group_option || mps_option;
  mr_roll_loading(state, "loading_gr");
  {
    TableHandle headers, periods;
    if (!roll_open_table(mrgrph_file, headers)) {
      // Leaving here ends the whole load, so the rows of the forecast table are not read either.
      if (reported) roll_cannot_open("cannot_open_gh", s.mr_directory, mrgrph_file);
      return;
    }
    if (!roll_open_table(mrgrpd_file, periods)) {
      if (reported) roll_cannot_open("cannot_open_gd", s.mr_directory, mrgrpd_file);
      return;
    }
    if (forecast_pass(work_handle, state, headers.handle(), periods.handle(), warehouse, product, false))
      forecast_pass(work_handle, state, headers.handle(), periods.handle(), warehouse, product, true);
  }
  mr_roll_loading(state, "loading_gr_2");
  TableHandle rows;
  if (!roll_open_table(mrgrpr_file, rows)) {
    if (reported) roll_cannot_open("cannot_open_gr", s.mr_directory, mrgrpr_file);
    return;
  }
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", product);
  mrgrpr_rec row;
  // These rows are neither cut by the time fences nor reduced by orders, so quantity and gross
  // quantity are the same. Rows flagged 'R' are passed over.
  roll_each_row(rows.handle(), 2, product_key, offsetof(mrgrpr_rec, product), row, [&] {
    if (row.flag == 'R') return;
    if (!s.multi_warehouse && std::strncmp(row.warehouse, warehouse, 2) != 0) return;
    if (row.quantity <= 0) return;
    const int day = roll_six_digit_day(&row, offsetof(mrgrpr_rec, day));
    if (day <= 0) {
      fpopmsg("bad_gr_date", field_text(row.group_number, 10).c_str(), 0);
      return;
    }
    mr_roll_entry entry = mr_roll_new_entry(state, row.warehouse, product, day, roll_class_demand, 'Y');
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", row.group_number);
    entry.quantity = entry.gross_quantity = row.quantity;
    mr_roll_write_entry(work_handle, state, entry);
  });
}
