// An order's stored order-level charges: their walk, the total of the
// flagged charge codes and the list that shares them out over the lines.
#include "src/charges/repository/order_charges.h"

#include <cstdio>

#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int repository_instance = 1;
// Table reads count keys from 1, so 3 stands for repos_key3.
constexpr int entity_scheme_key = 3;

}  // namespace

int charge_code_flagged(const cgrepos_rec& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", CGExtractChargeCode(row.repos_key2, cgrepos_file));
  cgchcode_rec code{};
  const int found = cg_table_read(cgchcode_file, "D", key, &code);
  if (found <= 0) return found;
  // An unknown code has already returned 0 and a failed read a negative number, so callers can
  // skip the first and stop on the second.
  return code.split_discount[0] == 'Y' || code.split_discount[0] == 'y' ? 1 : 0;
}

void each_order_charge_row(const char* order_no, const std::function<bool(const cgrepos_rec&)>& visit) {
  char key[121];
  // The empty scheme becomes four blanks, which places the start ahead of the order's rows with a
  // scheme filled in.
  std::snprintf(key, sizeof key, "%s", CGEntitySchemeKey("OPORD", order_no, ""));
  cgrepos_rec row{};
  bool read = FileReadFrom(cgrepos_file, repository_instance, entity_scheme_key, key, &row);
  while (read && CGIsOrderChargeRow(row.repos_key3, order_no)) {
    if (!visit(row)) return;
    // The walk goes on from the position held by this instance, so a visit must not read cgrepos
    // on instance 1.
    read = FileRead(cgrepos_file, repository_instance, "N", entity_scheme_key, key, 0, &row, 0);
  }
  // A read also ends without a row at the end of the table; only a real failure is reported.
  if (!read && cg_read_failed()) cg_report_failed_read(cgrepos_file);
}

double order_charge_total(const char* order_no) {
  double total = 0;
  each_order_charge_row(order_no, [&](const cgrepos_rec& row) {
    const int flagged = charge_code_flagged(row);
    if (flagged > 0) total += row.trancurrval;
    // A failed code lookup stops the walk and the sum so far is returned; an unflagged or unknown
    // code adds nothing and the walk goes on.
    return flagged >= 0;
  });
  return total;
}

LinkedList* order_charge_list(const char* order_no) {
  LinkedList* list = CGCreateApportionmentList();
  each_order_charge_row(order_no, [&](const cgrepos_rec& row) {
    int flag = 0, stop = 0;
    char calculation_code[5], linked_scheme[5];
    // The -1 tells the extractor that the text begins at key 3, where the scheme follows the
    // qualifier and entity key. The linked scheme found here goes into the apportionment record
    // below.
    CGSchemeCalcCode(&flag, calculation_code, linked_scheme, CGExtractChargeScheme(row.repos_key3, -1));
    CGOrderChargeRecord(&stop, linked_scheme, "ENQUIRY", "", order_no, &row, list);
    return true;
  });
  return list;
}
