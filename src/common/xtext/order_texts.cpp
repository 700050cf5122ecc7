// Deleting the extended texts of a whole order.
#include "src/common/xtext/order_texts.h"

#include <cstdio>

#include "src/common/lines/line_texts.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/datafile/access/transaction_scope.h"

void order_xtext_delete_all(const char* order_no) {
  TransactionScope together;
  // Line texts are kept under their line keys, the order number
  // left-aligned in its 10 characters.
  char prefix[11];
  std::snprintf(prefix, sizeof prefix, "%-10.10s", order_no ? order_no : "");
  if (xtext_delete(5, order_no) && FileDeleteByPrefix(opxtxt_file, 1, prefix, 10) >= 0) together.commit();
}
