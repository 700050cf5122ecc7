// Order costing in the base currency: the exchange rate from a cost currency
// by conversion record or rate block, converting and marking up costs, the
// failure dialogue with its retry, and the date an order is costed at.
#pragma once

#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"

// Mode 0 no dialogue (message copied out), 1 F1 abandon / F9 retry, 2 F9
// retry, 3 press return. -1 when the operator asked to retry.
int retry_prompt(const char* message, int mode, char* message_out);
// 1 found (the caller's record filled), 0 not.
int cost_rate_by_record(const char* from, const char* base, const char* to, currency_conversion* record,
                        const char* year, const char* type, const char* period, const char* date, int retry_mode,
                        char* message_out);
// -1 found (the caller's block filled), 0 not.
int cost_rate_by_table(const char* from, const char* base, const char* to, exchange_rate_block* block,
                       const char* year, const char* type, const char* period, const char* date, int retry_mode,
                       char* message_out);
double cost_currency_convert(const exchange_rate_block* block, double value, int to_base, int currency_decimals_flag,
                             int round_flag, int decimals, currency_conversion* record);
double apply_percentage(const exchange_rate_block* block, double value, double percentage, int add_flag,
                        int currency_decimals_flag, int round_flag, int decimals);
// -1 after the pop-up when "OPAMENDCST" and "OPTRCOST" are both "YES", else 0.
int cost_keys_check();
// The same test without the pop-up, for runs without an operator.
int cost_keys_both_yes();
// The first non-blank of the order header's dates at 262, 519 and 252, else today.
const char* order_cost_date(const void* header);
