// Reads of the contract tables from the order lines.
#include "src/orderlines/contracts/contract_table_reads.h"

#include <string>

#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/orderlines/row_status.h"

bool no_such_row(int file, int instance, const char* table) {
  if (no_row_of(file, instance)) return true;
  const int status = *Geterrcode();
  fpopmsg("file_error", table, std::to_string(status).c_str(), 0);
  return false;
}
