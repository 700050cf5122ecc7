// The customer row of an account.
#include "src/salesledger/customer_read.h"

#include <cstdio>

#include "src/datafile/access/row_access.h"

bool customer_read(const char* account, slcust_rec* customer) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  return FileRead(slcust_file_no, 1, "D", 1, key, 0, customer, 0) != 0;
}
