// The demand of a product per stock period, kept on its stock row, and the
// system-log entry of each change.
#pragma once

#include <cstdint>

struct stock_rec;

// Adds the quantity to the demand of the period (1 to 28) of the stock row,
// whose own quantity decimals win over the decimals given. A zero quantity
// changes and logs nothing; update flag 0 changes nothing but logs (answer
// F8). Otherwise demand letter "U" updates and "N" does not, unless no_ask
// is set; else, with the ask flag set, "list_48" asks (F4 update, F8 not) or,
// in deferred operation or when the caller asked it beforehand (asked), a
// preset key other than 0 answers; without the ask
// flag the demand is updated unasked. The answer is left in the got-key
// value. The change goes to the pending list when one is started, else onto
// the row, which is rewritten on the stock handle (its current row) and read
// again with lock. Every change is logged unless DA0729 is on. -1 when
// updated through F4 or "U", else 0.
int update_period_demand(const char* line_key, int stock_handle, stock_rec* stock, int period, int ask,
                         int update, double quantity, int decimals, const char* demand_mode, const char* due_date,
                         int no_ask, const std::int32_t* period_dates, int preset, bool asked = false);

// Writes one demand change to the system log ("syslog_form" block
// "sys_demand"): the demand change is the quantity unless the got-key value
// says F8 (not updated). The period of the due date comes from the calendar
// under the new period handling, else from the period-date table.
void demand_change_log(const char* line_key, const stock_rec* stock, double quantity, int decimals, int period,
                       const char* due_date, const std::int32_t* period_dates);

// The demand decision for a whole document: letter "U" updates, "N" does
// not, anything else asks with "list_48d" (F4 update, F8 not). The answer is
// left in the got-key value; -1 when it is to update, else 0.
int ask_demand_update(const char* demand_mode);
