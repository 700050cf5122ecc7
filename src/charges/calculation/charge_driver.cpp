// The charge calculation's entry and its walk of the schemes: the state of
// the call, the debug prompt, and in each scheme the first rule whose
// criteria hold.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/calculation/charge_chain.h"
#include "src/charges/calculation_state.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/list/linked_list.h"

CGWorkingCharge cg_working{};

void cg_report(const char* key, std::initializer_list<const char*> texts) {
  CGReportError(cg_message(key, texts).c_str());
}

namespace {

template <std::size_t N>
void set_text(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text ? text : "");
}

bool priority_is(const char* priority, const char* wanted) { return _scomp(priority, wanted) == 0; }

// "CGFILTER" set to anything but "Y" asks for a report of a scheme without
// rules; read once a run.
bool report_schemes_without_rules() {
  static const bool report = [] {
    const char* setting = std::getenv("CGFILTER");
    return setting && std::strcmp(setting, "Y") != 0;
  }();
  return report;
}

// The scheme list's entries, read before any scheme is worked out.
std::vector<std::string> scheme_entries(LinkedList* schemes) {
  std::vector<std::string> entries;
  char key[cg_scheme_key_size + 1];
  char entry[cg_scheme_entry_size];
  for (const char* mode = "F"; CGReadScheme(schemes, mode, key, entry); mode = "N")
    entries.emplace_back(entry, sizeof entry);
  return entries;
}

// The scheme list the calculation walks: the caller's, else one built from
// the class list and kept with the calculation.
LinkedList* scheme_list() {
  if (cgglob.SchemeList) return cgglob.SchemeList;
  if (!cgglob.ClassList) {
    cg_trace("No class list\n");
    return nullptr;
  }
  CGFreeSchemeList(cgglob.OwnSchemeList);
  cgglob.OwnSchemeList = CGBuildSchemeList(cgglob.CalculationEntity, cgglob.ClassList);
  if (!cgglob.OwnSchemeList) cg_trace("No Charge Scheme List Created\n");
  cgglob.SchemeList = cgglob.OwnSchemeList;
  return cgglob.SchemeList;
}

// A rule with the criteria text the rule list holds for it (none when the
// rule was read from its table).
struct RuleToTry {
  cgsrule_rec rule;
  const char* criteria;
};

// The scheme's rules in rule-number order, from the rules the calculation
// walks when there are such, else from cgsrule.m.
std::vector<RuleToTry> scheme_rules(const char* scheme) {
  std::vector<RuleToTry> rules;
  if (LinkedList* walked = cg_walked_rules()) {
    cg_rule_rec rule;
    for (const char* mode = "F"; list_read(walked, mode, 0, nullptr, &rule); mode = "N") {
      const int order = std::strncmp(rule.rule.scheme_code, scheme, sizeof rule.rule.scheme_code);
      if (order > 0) break;
      if (order == 0) rules.push_back({rule.rule, rule.criteria});
    }
    return rules;
  }
  for (const cgsrule_rec& row : cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, scheme)) rules.push_back({row, nullptr});
  return rules;
}

// F1 ends the call; F2 shows the parameters, F3 writes them out, F9 writes
// them out and calculates. False when the operator left with F1.
bool debug_prompt() {
  for (;;) {
    const int key = poplist("F1 Do nothing, F2 POP parameters, F3 Parameters to stderr", "F9 calculate", 0);
    switch (key) {
      case fkey::abandon: return false;
      case fkey::lookup: cg_parameters_popped(); break;
      case fkey::f3: cg_parameters_to_stderr(); break;
      case fkey::accept: cg_parameters_to_stderr(); return true;
      default: break;
    }
  }
}

// A read of a table failed since the calculation began: its charges cannot
// be told (a rule or rate line passed over, a base left unsolved).
bool calculation_met_failed_table() { return cg_failed_read_count() != cg_working.failed_reads_before; }

}  // namespace

int CGChargeCalculation(const char* option_name, const char* calculation_entity, const char* entity_qualifier,
                        LinkedList* entities, LinkedList* classes, LinkedList* schemes, LinkedList* repository,
                        const char* effective_date, const char* year, const char* period,
                        const char* currency_type, int calculation_mode, const char* account, const char* item,
                        const char* entity_key, const char* line_or_order, const char* base_currency,
                        const char* transaction_currency) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("ce", "ce_charge_calc", 10);
  cg_unit_warning = 1;
  set_text(cgglob.OptionName, option_name);
  set_text(cgglob.CalculationEntity, calculation_entity);
  set_text(cgglob.EntityQualifier, entity_qualifier);
  cgglob.EntityList = entities;
  cgglob.ClassList = classes;
  cgglob.SchemeList = schemes;
  cgglob.RepositoryList = repository;
  set_text(cgglob.EffectiveDate, effective_date);
  set_text(cgglob.Year, year);
  set_text(cgglob.Period, period);
  set_text(cgglob.CurrencyType, currency_type);
  cgglob.CalculationMode = calculation_mode;
  set_text(cgglob.Account, account);
  set_text(cgglob.Item, item);
  set_text(cgglob.EntityKey, entity_key);
  set_text(cgglob.LineOrOrder, line_or_order);
  set_text(cgglob.BaseCurrency, base_currency);
  set_text(cgglob.TransactionCurrency,
           transaction_currency && transaction_currency[0] ? transaction_currency : base_currency);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  set_text(cgglob.SystemDate, Getsysdate());
  set_text(cgglob.ChargeClass, "");
  set_text(cgglob.ChargeScheme, "");
  set_text(cgglob.PrintingGroup, "");
  if (CGDebugOn() && !debug_prompt()) {
    restapp(saved);
    return 0;
  }
  popup(fmsg("cg_calculating", 0), 0);
  CGTokenValueCache(0, "");
  cg_working.failed_reads_before = cg_failed_read_count();
  int count = LProcessSchemes();
  CGTokenValueCache(2, "");
  popdown();
  if (calculation_met_failed_table()) {
    cg_report("cg_calculation_failed", {trimmed_right(cgglob.EntityKey).c_str()});
    count = cg_calculation_failed;
  }
  cg_trace("\n**** CGChargeCalculation - Finished *****\n\n");
  restapp(saved);
  return count;
}

int LProcessSchemes() {
  cg_working.charges_made = 0;
  LinkedList* schemes = scheme_list();
  if (!schemes) return 0;
  for (const std::string& entry : scheme_entries(schemes)) {
    char charge_class[5], level[2], priority[5], scheme[5];
    CGSplitSchemeEntry(entry.data(), charge_class, level, priority, scheme);
    if (priority_is(priority, "X") || priority_is(priority, "XM") || _scomp(level, cgglob.LineOrOrder) != 0)
      continue;
    char key[121];
    std::snprintf(key, sizeof key, "%-4.4s", scheme);
    cgchgsch_rec header{};
    cg_table_read(cgchgsch_file, "D", key, &header);
    set_text(cg_working.scheme_priority, header.priority);
    const bool manual = priority_is(header.priority, "M");
    set_text(cg_working.manual_rate_value, manual ? entry.data() + cg_scheme_rate_value_offset : "");
    set_text(cg_working.manual_rate_qualifier, manual ? entry.data() + cg_scheme_rate_qualifier_offset : "");
    std::snprintf(cgglob.PrintingGroup, sizeof cgglob.PrintingGroup, "%.4s", header.printing_group);
    LProcessRuleCodes(entry.data());
    if (calculation_met_failed_table()) break;
  }
  return cg_working.charges_made;
}

int LProcessRuleCodes(const char* scheme_entry) {
  char charge_class[5], level[2], priority[5], scheme[5];
  CGSplitSchemeEntry(scheme_entry, charge_class, level, priority, scheme);
  set_text(cgglob.ChargeClass, charge_class);
  set_text(cgglob.ChargeScheme, scheme);
  set_text(cg_working.charge_class, charge_class);
  set_text(cg_working.scheme, scheme);
  const std::vector<RuleToTry> rules = scheme_rules(scheme);
  const RuleToTry* chosen = nullptr;
  for (const RuleToTry& rule : rules) {
    char key[16];
    std::snprintf(key, sizeof key, "C%-4.4s%-4.4s", scheme, rule.rule.criteria_id);
    const int met = LCriteriaMet(key, rule.criteria);
    if (met < 0) return 1;  // a later rule must not stand in for this one
    if (met) {
      chosen = &rule;
      break;
    }
  }
  if (rules.empty() && report_schemes_without_rules()) {
    cg_report("no_rule", {trimmed_right(scheme).c_str()});
  } else if (chosen) {
    std::snprintf(cg_working.criteria_id, sizeof cg_working.criteria_id, "%.4s", chosen->rule.criteria_id);
    std::snprintf(cg_working.charge_code, sizeof cg_working.charge_code, "%.8s", chosen->rule.charge_code);
    LProcessChargeCode();
  }
  return !rules.empty() || chosen ? 1 : 0;
}

int LCriteriaMet(const char* criteria_key, const char* criteria) {
  const int failed_before = cg_failed_read_count();
  char* built = nullptr;
  if (!criteria) CGCriteriaText(&built, criteria_key);
  int result = 0;
  const int solved = SolveCriteria(criteria ? criteria : built, &result);
  CGFree(built);
  if (cg_failed_read_count() != failed_before) return -1;
  return solved && result ? 1 : 0;
}
