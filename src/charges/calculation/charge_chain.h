// Within the charge calculation: the working values of the charge in
// progress and the steps of the chain from the schemes down to one charge,
// each called only by the step above it.
#pragma once

#include <initializer_list>

struct LinkedList;

// Reports an engine message of the key through the error level.
void cg_report(const char* key, std::initializer_list<const char*> texts);

// Overwritten for every scheme, rule, detail line and rate.
struct CGWorkingCharge {
  char charge_class[5];
  char scheme[5];
  char scheme_priority[3];
  char manual_rate_value[21];      // a manual scheme's, from its scheme-list entry
  char manual_rate_qualifier[23];
  char criteria_id[5];
  char charge_code[9];
  char gl_code[17];
  char detail_sequence[5];
  char g_basefield[13];            // the detail line's base-calculation id
  char rate_code[13];
  char rate_sequence[5];
  char base_qualifier[11];
  char rate_qualifier[23];
  char rate_value[21];
  int g_charge_type;
  double g_base_value;
  bool invalid_charge;
  int charges_made;                // by the calculation in progress
  int failed_reads_before;         // cg_failed_read_count() as it began
};

extern CGWorkingCharge cg_working;

int LProcessSchemes();
// 1 when the scheme had a rule row or a rule was met, else 0.
int LProcessRuleCodes(const char* scheme_entry);
// 1 when the criteria of the key (given text, or none: read by the key)
// hold, 0 when they do not, -1 when a table failed while they were read or
// solved (reported): then neither answer stands.
int LCriteriaMet(const char* criteria_key, const char* criteria);
int LProcessChargeCode();
int LProcessChargeCodeDetails();
int LProcessRateCode(const char* rate_code);
int LProcessRateCodeDetails(const char* rate_code, const char* rate_qualifier);
// -1 when a charge was made and added to the repository list, else 0.
int LetsCalculate();

// Writes the parameters of the call to the standard error stream, or shows
// each in a pop-up; the calculation's debug prompt.
void cg_parameters_to_stderr();
void cg_parameters_popped();
