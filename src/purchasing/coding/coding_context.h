// The coding context of purchase lines: which ledgers a company codes to,
// its nominal validation, the conversion of coded values into base currency;
// and checking, filling and defaulting the code of a line.
#pragma once

#include <cstdint>

#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/nominal/nominal_coding.h"

struct po_nl_context {
  int nominal = 0;      // "NL_INSTAL" begins with "Y": codes validated through codes
  int projects = 0;     // "PR_INSTAL" "YES"
  int job_costing = 0;  // without projects, "JC_INSTAL" and "PLJCPOST" begin with "Y"
  int job_segments[5] = {};
  int job_heads = 0;
  int jcmast_handle = -1;
  int jcexps_handle = -1;
  currency_conversion conversion{};  // with DA0659
  double rate = 1;                   // without
  int coding_handle = -1;            // ponlcode.m
  nl_coding codes{};
};

// The run's context (opened by po_nl_codes_open).
po_nl_context& po_nl_context_of_run();

// Opens the context for the company (its system keys through the company
// directory with "POPLMULTI" "YES", else the current company's): the
// ledgers' flags, the nominal validation with posting-code mapping, no
// creation and pop-ups, the job-costing tables, and the conversion (the
// current conversion record with DA0659, else rate).
void po_nl_codes_open(const char* company, double rate);
// Closes what po_nl_codes_open opened.
void po_nl_codes_close();
// A new conversion: the current conversion record with DA0659, else rate.
void po_nl_codes_set_rate(double rate);

// The base-currency value of a coded value: converted with the context's
// conversion record with DA0659, else divided by its rate; rounded.
double po_nl_base_value(double value, int decimals);

// With the nominal ledger: fills the "?" of a code (17 bytes) — segment 1
// from segment_text, the segments "POANAL1" to "POANAL3" name from the
// transaction codes A, B and C (analysis: three texts of 11 bytes) — and
// validates it: 0 valid, else the validation's failure number. 0 without
// the nominal ledger.
int po_nl_code_fill(char* code, const char* analysis, const char* segment_text, const char* project);
// Fills the code quietly and, unless skip_check, validates it with its
// project; -1 valid, 0 refused (the validation's pop-up, or "account_missing"
// when its pop-ups are off). Leaves the direct-posting check on.
int po_nl_code_check(char* code, const char* analysis, const char* segment_text, int skip_check,
                     const char* project);
// An empty code takes "PONLACC" followed by the category, else "PONLACC",
// and is then filled quietly.
void po_nl_default_code(char* code, const char* category, const char* analysis, const char* segment_text);
