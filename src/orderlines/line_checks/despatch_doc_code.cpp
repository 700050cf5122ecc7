// Warehouse codes that make an order line a comment line.
#include "src/orderlines/line_checks/despatch_doc_code.h"

#include <cstring>
#include <initializer_list>

#include "src/orderentry/shipping/no_ds_warehouse.h"

int is_despatch_doc_code(const char* warehouse) {
  for (const char* code : {"d ", "dx", "di"})
    if (std::strncmp(warehouse, code, 2) == 0) return 1;
  return no_ds_warehouse(warehouse) != 0 ? 1 : 0;
}
