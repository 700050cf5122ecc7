// Routines of higher subsystems that pricing calls: the owner of each provides
// it when the program starts, so this folder names no folder above it. A call
// no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct nlacc_rec;
struct nlcost_rec;
struct opdet_rec;
struct opdet_xstruct;
struct ophead_rec;

struct PricingUpperCalls {
  // 0 when the environment hands a ledger's period dates to the core library
  // (src/tax/intphase.h). Provided by tax.
  RegisteredCall<int()> intphase_check{"the INTPHASE switch"};
  // The Australian sales tax's copy of the order header and the tax of a
  // line's value (src/tax/australian/australian_tax.h). Provided by tax.
  RegisteredCall<ophead_rec*(const ophead_rec* header)> aus_header_copy{"the order header of the Australian tax"};
  RegisteredCall<void(double value, opdet_rec* line, int decimals, const ophead_rec* header, double quantity)>
      aus_line_value_tax{"the Australian sales tax of a line's value"};
  // The excise of a value stored in the line extension
  // (src/tax/excise/excise.h). Provided by tax.
  RegisteredCall<void(opdet_xstruct* extension, double value, int decimals)> excise_line_amount{"the excise of a line"};
  // The company the nominal ledger posts to
  // (src/nominal/intercompany/target_company.h). Provided by the nominal
  // ledger.
  RegisteredCall<int(char* company, int action)> nl_target_company{"the target company of the nominal ledger"};
  // Whether a missing code may be created from its cost centre and account,
  // and a user group's grade for a security short code
  // (src/nominal/auto_create.h, code_security.h). Provided by the nominal
  // ledger.
  RegisteredCall<int(const char* code, int cost_centre_length, int account_length, nlcost_rec* cost_centre, nlacc_rec* account, const char* directory)>
      nl_auto_create_check{"the creation check of a missing nominal code"};
  RegisteredCall<int(const char* short_code)> nl_code_security{"the grade of a security short code"};
  // Which purchase analysis code holds the department
  // (src/purchasing/department_code.h). Provided by purchasing.
  RegisteredCall<int()> po_dept_code_index{"the purchase analysis code of the department"};
  // Whether resource-ledger rows still use a code about to be deleted:
  // timesheets, integration groups, resources, resource types and rate rules
  // (src/nominal/resource_code_use.h). Provided by the nominal ledger.
  RegisteredCall<int(const char* code, int kind)> rl_timesheet_uses_code{
      "the resource-ledger timesheets' use of a code"};
  RegisteredCall<int(const char* code, int kind)> rl_item_group_uses_code{
      "the resource-ledger item groups' use of a code"};
  RegisteredCall<int(const char* code, int kind)> rl_rate_uses_code{"the resource-ledger rates' use of a code"};
  RegisteredCall<int(const char* code, int kind)> rl_rate_table_uses_code{
      "the resource-ledger rate tables' use of a code"};
  RegisteredCall<int(const char* code, int kind)> rl_rule_uses_code{"the resource-ledger rules' use of a code"};
  RegisteredCall<double(const char* code)> excise_rate{"the rate of an excise code"};
};

// The calls; owners provide their own entry.
PricingUpperCalls& pricing_upper_calls();
