// Building current_conversion for two currencies, from the rate tables for a
// type, year, period and date, or from rates the caller has: directly or
// through a cross currency, with a usable fallback on every failure.
#pragma once

// 0, or the failure number (1-15) whose message is in error_text.
int currency_convert_dated(const char* target, const char* source, const char* type, const char* year,
                           const char* period, const char* date, const char* company, int popup_flag,
                           int log_flag);
int currency_convert_rates(const char* target, const char* source, double rate1, const char* operator1,
                           double rate2, const char* operator2, const char* date, const char* company,
                           int popup_flag, int log_flag);
// The common routine: a null operator1 selects the tables.
int conversion_build(const char* target, const char* source, const char* type, const char* year,
                     const char* period, double rate1, const char* operator1, double rate2,
                     const char* operator2, const char* date, const char* company, int popup_flag,
                     int log_flag);
// Fills current_conversion with the fallback: the given rates, or 1 "*".
void conversion_fallback(const char* target, const char* source, double rate1, const char* operator1, double rate2,
                         const char* operator2);
