// The walk over an order's lines and the choice of a line's row writer.
#include "src/despatch/picking/lines/pick_line_walk.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/picking/lines/bundle_stock_keys.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/picking/pick_writers.h"

bool pick_next_line(pick_run& run, const std::string& order) {
  int status;
  if (MasterOrDA0651() && run.bundle_list_open && bundle_stock_keys(2, run.bundle_line_key, &run.bundle_list_open, 0)) {
    status = pick_read_line(run, FileHandle(opdet_file, 3), "D", run.bundle_line_key);
  } else {
    char key[opdet_key_length + 1];
    std::snprintf(key, sizeof key, "%-14.14s", reinterpret_cast<const char*>(&run.line_row));
    status = pick_read_line(run, run.opdet_handle, "N", key);
  }
  // A line that cannot be read fails the pass: the order is never listed
  // short of its later lines as though they were not there.
  pick_read_refused(status, "opdet.m");
  return status >= 0 && std::memcmp(&run.line_row, order.data(), 10) == 0;
}

void pick_line_to_writer(pick_run& run) {
  ++run.order_lines_picked;
  const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(run.line_row.line_type[0])));
  if (run.line_row.line_type[0] == opdet_line_type::service) {
    run.gosub.call("pl_serv", [&] { pl_serv(run); });
    ++run.service_lines;
  } else if (std::tolower(static_cast<unsigned char>(run.show_batches)) == 'n' || type == opdet_line_type::bundle) {
    run.gosub.call("pl_noall", [&] { pl_noall(run); });
  } else {
    run.gosub.call("pl_all", [&] { pl_all(run); });
  }
  if (MasterOrDA0651() && type == opdet_line_type::bundle)
    bundle_stock_keys(1, reinterpret_cast<char*>(&run.line_row), &run.bundle_list_open, run.opdet_handle);
}
