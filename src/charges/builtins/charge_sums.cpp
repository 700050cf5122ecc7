// The built-in functions over charges: the currencies of the calculation and
// the sums of the charges already made (by class, by scheme order, stored
// on the order's lines), and the test function.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/builtins/function_support.h"
#include "src/charges/calculation_state.h"
#include "src/charges/engine_support.h"
#include "src/charges/repository/charge_repository.h"

namespace {

constexpr int by_key1 = 0;

// "Y" and the class as the key holds them: the active rows of the class.
std::string active_class(const char* charge_class) {
  char prefix[6];
  std::snprintf(prefix, sizeof prefix, "Y%-4.4s", charge_class);
  return prefix;
}

bool scheme_is(const cgrepos_rec& row, const char* scheme) {
  return _scomp(CGExtractChargeScheme(row.repos_key2, cgrepos_file), scheme) == 0;
}

// The row is of the scheme in progress (none: no row is).
bool in_progress(const cgrepos_rec& row) { return cgglob.ChargeScheme[0] && scheme_is(row, cgglob.ChargeScheme); }

// The sum of the stored rows of the class on the calculation's entity as
// given (for an order, its lines too), without the entity's own rows and,
// when asked, without those of the scheme in progress.
double stored_sum(const char* charge_class, bool without_scheme_in_progress) {
  const std::string prefix = active_class(charge_class) + cgglob.EntityQualifier + cgglob.EntityKey;
  const std::string own(CGRepKey('Y', charge_class, cgglob.EntityQualifier, cgglob.EntityKey, ""),
                        cg_repos_prefix_length);
  double sum = 0;
  cgrepos_rec row;
  for (int first = 1; CGRepReadNextByPrefix(cgrepos_scan_instance, prefix.c_str(), &row, &first);) {
    if (std::strncmp(row.repos_key1, own.c_str(), own.size()) == 0) continue;
    if (without_scheme_in_progress && in_progress(row)) continue;
    sum += row.trancurrval;
  }
  return sum;
}

}  // namespace

TokenValue TestFunction(LinkedList* parameters) {
  static TokenValue slots[1] = {{tvtype::text, {}}};
  cg_trace("Inside TestFunction\n");
  TokenValue result{};
  if (!cg_start_call("TestFunction", 1, slots, parameters, &result)) return result;
  return cg_text_value(cg_slot_text(slots[0]));
}

TokenValue CGGetBaseCurr(LinkedList*) {
  cg_trace("CGGetBaseCurr: STARTED\n");
  return cg_text_value(cgglob.BaseCurrency, 3);
}

TokenValue CGGetTranCurr(LinkedList*) {
  cg_trace("CGGetTranCurr: STARTED\n");
  return cg_text_value(cgglob.TransactionCurrency, 3);
}

TokenValue CGGetALLDISCValue(LinkedList*) {
  cg_trace("CGGetALLDISCValue: STARTED\n");
  double sum = 0;
  CGRepListEach(cgglob.RepositoryList, by_key1, active_class("DISC"), [&sum](const cgrepos_rec& row) {
    if (in_progress(row)) return false;
    sum += row.trancurrval;
    return true;
  });
  return cg_sum_value(sum);
}

TokenValue CGALLLINEDISCValue(LinkedList*) {
  cg_trace("CGALLLINEDISCValue: STARTED\n");
  return cg_value_unless_read_failed([] { return cg_sum_value(stored_sum("DISC", true)); });
}

TokenValue ClassChargeValue(LinkedList* parameters) {
  static TokenValue slots[1] = {{tvtype::text, {}}};
  TokenValue result{};
  if (!cg_start_call("ClassChargeValue", 1, slots, parameters, &result)) return result;
  double sum = 0;
  CGRepListEach(cgglob.RepositoryList, by_key1, active_class(cg_slot_text(slots[0])), [&sum](const cgrepos_rec& row) {
    sum += row.trancurrval;
    return true;
  });
  return cg_sum_value(sum);
}

TokenValue ClassSubChargeValue(LinkedList* parameters) {
  static TokenValue slots[1] = {{tvtype::text, {}}};
  TokenValue result{};
  if (!cg_start_call("ClassSubChargeValue", 1, slots, parameters, &result)) return result;
  return cg_value_unless_read_failed([] { return cg_sum_value(stored_sum(cg_slot_text(slots[0]), false)); });
}

TokenValue CGAfterDisc(LinkedList* parameters) {
  static TokenValue slots[2] = {{tvtype::text, {}}, {tvtype::text, {}}};
  TokenValue result{};
  if (!cg_start_call("CGAfterDisc", 2, slots, parameters, &result)) return result;
  const char* line_or_order = cg_slot_text(slots[0]);
  const char* scheme = cg_slot_text(slots[1]);
  double sum = 0;
  bool reached = false;
  CGRepListEach(cgglob.RepositoryList, by_key1, active_class("DISC"), [&](const cgrepos_rec& row) {
    if (in_progress(row)) return false;
    if (_scomp(row.lineord, line_or_order) != 0) return true;
    sum += row.trancurrval;
    reached = scheme_is(row, scheme);
    return !reached;
  });
  return cg_sum_value(reached || !scheme[0] ? sum : 0);
}
