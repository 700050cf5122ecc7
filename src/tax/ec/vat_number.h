// VAT registration numbers checked by the rule of the state that issued
// them: a table of rules named "VALIDVAT" and the state code.
#pragma once

// One state's rule: non-zero when the number passes.
using vat_number_rule = int (*)(const char* number);

struct vat_number_rule_entry {
  char name[20];
  vat_number_rule rule;
};

// The rules, ended by an entry with an empty name.
extern const vat_number_rule_entry vat_number_rules[];

// -1 when the number passes its state's rule; 0 when it fails (the text of
// message "<rule name>_failed" is shown unless it is empty) or when the
// state has no rule (pop-up "no_function").
int vat_number_valid(const char* state, const char* number);
// The index of the rule of that name, -1 when none.
int vat_number_rule_index(const char* name);

// Italy: eleven digits (trailing blanks ignored), the last the Luhn check
// digit of the first ten.
int vat_number_check_it(const char* number);
// France: every number passes.
int vat_number_check_fr(const char* number);
