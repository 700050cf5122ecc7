// Warehouse codes that make an order line a comment line.
#include "src/orderlines/line_checks/despatch_doc_code.h"

#include <cstring>
#include <initializer_list>

#include "src/orderlines/upper_calls.h"

int is_despatch_doc_code(const char* warehouse) {
  for (const char* code : {"d ", "dx", "di"})
    if (std::strncmp(warehouse, code, 2) == 0) return 1;
  return orderlines_upper_calls().no_ds_warehouse(warehouse) != 0 ? 1 : 0;
}
