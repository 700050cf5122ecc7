// The purchase analysis code that holds the department.
#include "src/purchasing/department_code.h"

#include <cstdlib>

#include "src/datafile/settings/syskeys.h"
#include "src/pricing/upper_calls.h"

int po_dept_code_index() {
  static const int index = [] {
    const char* value = SysKeyValue("PODEPTCODE", "10");
    const int code = value && *value ? std::atoi(value) - 1 : -1;
    return code >= 0 && code <= 2 ? code : -1;
  }();
  return index;
}

namespace {
// Provided to pricing: the purchase analysis code of the department.
[[maybe_unused]] const bool po_dept_code_index_provided_to_pricing =
    pricing_upper_calls().po_dept_code_index.provide(po_dept_code_index);
}  // namespace
