// Numbering of the orders the load creates: the next free number of the
// order or invoice series, taken under the series record's lock.
#pragma once

#include <functional>
#include <string>

#include "src/cyclor/load/order_load_state.h"
#include "src/datafile/settings/series_records.h"

// The series record of a load mode: "OPLASTORD" for orders ("O"), "OPLASTINO"
// for invoices and credit notes ("I").
const char* order_series_key(char load_mode);

// The 10-character number text of n: six digits and four blanks, or for a
// credit note "CN", six digits and two blanks.
std::string order_number_text(long n, bool credit_note);

// The first number after last (series_max is followed by 1) whose text is not
// in use, trying each number of the series at most once; "" when all are.
std::string next_free_order_number(long last, bool credit_note,
                                   const std::function<bool(const std::string&)>& in_use,
                                   long series_max = order_series_max);

// The series value written back for a number text: the whole text for orders
// and invoices, its six digits for a credit note.
std::string series_value_of(const std::string& number_text);

// Local subroutine of the load: replaces run.order_no by the next free number
// of the series. run.number_taken tells whether a number was taken; without
// one (series record missing, or every number in use) the order is refused.
void NextOrderNo(order_load_state& run);
