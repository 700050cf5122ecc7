// Routines of higher subsystems that tax calls: the owner of each provides it
// when the program starts, so this folder names no folder above it. A call no
// owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct posting_code_context;

struct TaxUpperCalls {
  // The nominal ledger's posting-code look-ups
  // (src/nominal/posting_code_browse.h, posting_code_lookup.h). Provided by
  // the nominal ledger.
  RegisteredCall<int(int handle, void* master_row, int preselect, const char* completeness, const char* direct_posting, const char* status, const char* company_prefix)>
      posting_code_browse{"the posting-code look-up window"};
  RegisteredCall<int(char* code, const posting_code_context* context)> posting_code_lookup{"the posting-code look-up"};
  // The next number of a number range and whether its earlier-date question
  // waits (src/salesledger/number_ranges.h), and the next VAT protocol numbers
  // (src/salesledger/vat_protocol_counters.h). Provided by the sales ledger.
  RegisteredCall<int(const char* series, const char* sub_code, char* detail, const char* application, char* number, const char* date, const char* first_reference, const char* second_reference)>
      next_range_number{"the next number of a number range"};
  RegisteredCall<bool()> range_date_question_waiting{"the earlier-date question of a number range"};
  RegisteredCall<int(char* out, const char* ledger, const char* letters, int missing_mode)> vat_protocol_next{
      "the next VAT protocol numbers"};
};

// The calls; owners provide their own entry.
TaxUpperCalls& tax_upper_calls();
