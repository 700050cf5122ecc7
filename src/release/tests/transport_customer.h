// Writes customer CUST1's transport-planning columns for the tests: the
// customer row read with them, changed by the caller and rewritten.
#pragma once

#include <gtest/gtest.h>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"

template <class Change>
void change_cust1_transport(Change change) {
  char key[121] = "CUST1   ";
  slcust_rec account{};
  slcust_xstruct ext{};
  FXSelect(slcust_file_no, 1029);
  ASSERT_TRUE(FileReadx(slcust_file_no, 2, -1, "D", 1, key, 1, &account, &ext, 0, 0, sizeof ext));
  change(ext);
  FXSelect(slcust_file_no, 1029);
  ASSERT_TRUE(FileRewritex(slcust_file_no, 2, -1, &account, &ext, nullptr, 0, sizeof ext));
  FileUnlock(slcust_file_no, 2);
}
