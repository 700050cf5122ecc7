// The purchase analysis code that holds the department.
#include "src/purchasing/department_code.h"

#include <cstdlib>

#include "src/datafile/settings/syskeys.h"

int po_dept_code_index() {
  static const int index = [] {
    const char* value = SysKeyValue("PODEPTCODE", "10");
    const int code = value && *value ? std::atoi(value) - 1 : -1;
    return code >= 0 && code <= 2 ? code : -1;
  }();
  return index;
}
