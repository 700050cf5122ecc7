// The printed lists of a subcontract order run: the lines raised (form
// "print_form") and the operations that got none (form "print_errors").
#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/subcontract/sc_orders_run.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/purchase_service_table.h"

namespace {

// Turns the finished work rows into two lists on one spool stream. sc_orders_print opens the spool
// and makes two passes over the same rows, split by status: a row marked raised goes to the first
// list and any other to the second, so no row is listed twice or left out of both. The rows carry
// little more than keys, so each pass fetches names and descriptions from the files as it prints.
// Nothing here changes a row.
constexpr int sc_print_instance = 1;

// Reads the row of the key for the list; a missing row prints blank.
template <typename Row>
Row sc_print_row(int file, const std::string& key, const char* what) {
  Row row{};
  char at[121];
  std::snprintf(at, sizeof at, "%s", key.c_str());
  // The row is cleared again on a miss, so whatever the read may have left in it is not printed.
  if (!file_row_or_stop(FileRead(file, sc_print_instance, "D", 1, at, 0, &row, 0), what)) row = Row{};
  return row;
}

std::string sc_print_count(int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", count);
  return text;
}

scsupp_rec sc_print_subcontractor(const sc_work_row& row) {
  return sc_print_row<scsupp_rec>(scsupp_file, row.subcontractor, "scsupp.m");
}

void sc_print_raised(const sc_work_rows& rows) {
  printhdx("header", 0);
  int listed = 0;
  for (const auto& [key, row] : rows) {
    if (row.status != sc_status::raised) continue;
    const wsscwop_rec operation = sc_print_row<wsscwop_rec>(wsscwop_file, row.operation, "wsscwop.m");
    char line_key[32];
    // The key is 14 characters: order "P100" padded to ten, then line "   3" as its four.
    std::snprintf(line_key, sizeof line_key, "%-10.10s%-4.4s", row.order_number.c_str(), row.order_line.c_str());
    const podet_rec line = sc_print_row<podet_rec>(podet_file, line_key, "podet.m");
    const scsupp_rec subcontractor = sc_print_subcontractor(row);
    char service_key[32];
    // The precision stops the read after 20 characters, so the service field needs no terminator
    // within them.
    std::snprintf(service_key, sizeof service_key, "%-20.20s", operation.service);
    const poserv_rec service = sc_print_row<poserv_rec>(poserv_file, service_key, "poserv.m");
    printfld("detail", "wokey", row.operation.c_str(), "sukey", field_text(subcontractor.code, 8).c_str(), "sualpha",
             field_text(subcontractor.alpha, 8).c_str(), "suname", field_text(subcontractor.name, 33).c_str(),
             "phorn", field_text(line.order_no, 10).c_str(), "pdline", field_text(line.line_no, 4).c_str(), "psvkey",
             field_text(service.service, 20).c_str(), "psvdesc", field_text(service.description, 21).c_str(), 0);
    ++listed;
  }
  printfld("count", "count_po", sc_print_count(listed).c_str(), 0);
}

// Status '3' gives "po_failure_1" and '2' gives "po_failure_2". A row still at '0' takes the
// default.
const char* sc_print_failure(char status) {
  switch (status) {
    case sc_status::no_service_code: return "po_failure_1";
    case sc_status::no_service: return "po_failure_2";
    default: return "po_not_written";
  }
}

void sc_print_failed(const sc_work_rows& rows) {
  printhdx("err_header", 0);
  int listed = 0;
  for (const auto& [key, row] : rows) {
    if (row.status == sc_status::raised) continue;
    const scsupp_rec subcontractor = sc_print_subcontractor(row);
    // The code comes from the work row, so it prints even when the subcontractor's own row is
    // missing and the name is blank.
    printfld("err_detail", "err_wokey", row.operation.c_str(), "err_sucode", trimmed_right(row.subcontractor).c_str(),
             "err_sualpha", field_text(subcontractor.alpha, 8).c_str(), "err_suname",
             field_text(subcontractor.name, 33).c_str(), "err_fail_reason", fmsg(sc_print_failure(row.status), 0), 0);
    ++listed;
  }
  printfld("err_count", "err_count_po", sc_print_count(listed).c_str(), 0);
}

}  // namespace

// Runs after the raising is over, so a spool that does not open costs the lists but leaves the
// orders as they are. That return comes before the pop-up is shown, which keeps popup and popdown
// paired.
void sc_orders_print(const sc_work_rows& rows, bool attended) {
  OpenSpool spool;
  if (!spool.open(2, getprog())) {
    if (attended) fpopmsg("no_spool", 0);
    return;
  }
  if (attended) popup(fmsg("printing_in_progress", 0), 0);
  // Each form is ended before the next is begun on the same stream, and the stream is closed after
  // both. With no rows, both lists still print a header and a count of "   0".
  useprint("print_form", spool.stream);
  sc_print_raised(rows);
  endprint("print_form");
  useprint("print_errors", spool.stream);
  sc_print_failed(rows);
  endprint("print_errors");
  if (attended) popdown();
  spool.close();
}
