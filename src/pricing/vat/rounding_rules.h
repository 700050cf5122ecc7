// Rounding rules (cerrule.m): rounding a tax amount to a smallest unit, up,
// down or to nearest, in the transaction or the base currency.
#pragma once

#include <cstddef>

constexpr int kCerruleFile = 100;

#pragma pack(push, 1)
struct cerrule_rec {
  char round_rule[4];
  char description[31];
  char round_method[2];  // "0" up, "1" down, "2" nearest halves away, "3" nearest halves towards zero
  char unit_indicator[2];  // "T": one unit of the transaction's last decimal
  double smallest_unit;
};
#pragma pack(pop)
static_assert(sizeof(cerrule_rec) == 47);
static_assert(offsetof(cerrule_rec, round_method) == 35);
static_assert(offsetof(cerrule_rec, smallest_unit) == 39);

// Rounds the value in place by the rule and kind ("NONE", "BASE",
// "TRANSACTION") and sets the base value; a blank currency means rate 1.
void apply_rounding_rule(double* value, double* base_value, const char* rule, double rate, int base_decimals,
                         int transaction_decimals, const char* kind, const char* currency);
// 1 when the rule exists (row copied when given) or is blank and allowed.
// Message mode -1 pop-up, 1 end of run, 0 silent.
int round_rule_read(const char* rule, cerrule_rec* row, int message_mode, int blank_allowed);
// The rounding rule of a VAT code (its extension's round_rule), read
// silently: 1 when code and rule exist (or the rule is blank and allowed).
int vat_rounding_rule(const char* vat_code, cerrule_rec* row, int blank_allowed);
// Browse of the rules of a cerrule.m handle; F9 copies the chosen code (and
// the row when given) back. 1 chosen, 0 not.
int round_rule_browse(int handle, char* code, cerrule_rec* row);
