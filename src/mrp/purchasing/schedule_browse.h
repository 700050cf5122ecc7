// The look-up window over purchase schedules, or over purchase contracts,
// with the filters the calling program sets first.
#pragma once

// The filters of the next browses: contract mode (type "A" rows; off: the
// schedules, types "B" and "C"), a supplier, a company, a buyer (null or
// empty: none) and open contracts only (completion flag "N").
void schedule_contract_mode(bool contracts);
void schedule_filter_supplier(const char* code);
void schedule_filter_company(const char* code);
void schedule_filter_buyer(const char* code);
void schedule_filter_open_only(bool open_only);

// Browses from the number in the buffer (11 bytes); 1 with the chosen
// number there, or 0. A filter's own column is left out.
int schedule_browse(char* number);
// Offers this buyer's rows or all of them, then browses: what
// schedule_browse answers, or 0 when nothing was picked. The buyer filter
// is on only for the buyer's browse.
int schedule_pick(const char* buyer, char* number);
