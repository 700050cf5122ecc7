// Operation and route costing.
#include "src/mrp/works_orders/operation_cost.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/works_orders/wo_create_run.h"

namespace {

// Callers pass 11-byte targets: ten characters are copied unconditionally, so the terminator has
// to be set here.
void operation_code_copy(char* target, const void* row, int at) {
  std::memcpy(target, wo_at(row, at), 10);
  target[10] = '\0';
}

bool operation_code_blank(const char* code) { return wo_blank(code, 0, 10); }

// A rate table that is there but cannot be read ends the run: costing the
// operation at no rate would be a wrong cost told as a right one.
[[noreturn]] void operation_rate_unreadable(int file, const char* code, int status) {
  aborterr(fmsg("rate_unreadable", FileName(file), trimmed_right(code).c_str(), status_name(status), 0));
}

// The hourly rate at the offset of the resource's row, 0 when the resource
// or its whole table is not on file; read through the costing's tables.
double operation_rate(ws_resource_tables& rates, int file, int size, int at, const char* code) {
  // A blank code ends here, before the table is looked up, so an operation without a resource
  // cannot end the run over an unreadable table.
  if (operation_code_blank(code)) return 0;
  const int handle = rates.handle(file);
  // Must come before the test below, which would end the run for a missing table too.
  if (handle == dbstatus::missing) return 0;
  if (handle < 0) operation_rate_unreadable(file, code, handle);
  // Has to be at least as long as the largest row size the callers pass, since the read fills it
  // by that size.
  char row[400] = {};
  char key[121];
  // Keys are ten characters padded with spaces: "M12" is looked up as "M12" and seven spaces.
  std::snprintf(key, sizeof key, "%-10.10s", code);
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, row, size);
  if (dbstatus::no_row(status)) return 0;
  if (status < 0) operation_rate_unreadable(file, code, status);
  return wo_double(row, at);
}

double operation_labour_rate(ws_resource_tables& rates, char type, const char* code) {
  if (type == 'S') return operation_rate(rates, wssk_file, sizeof(wssk_rec), 202, code);
  if (type == 'O') return operation_rate(rates, wsem_file, sizeof(wsem_rec), 126, code);
  return 0;
}

int operation_cost_with(ws_resource_tables& rates, const wo_operation_record& operation, double* accumulator,
                        double batch_quantity);

}  // namespace

// The offsets are byte positions in the stored operation row, so a change to that row's layout has
// to be followed here.
wo_operation_record operation_from_wo_op(const wswop_rec& operation) {
  wo_operation_record record;
  record.quantity = wo_double(&operation, 366);
  record.resource_type = *wo_at(&operation, 154);
  operation_code_copy(record.resource_code, &operation, 142);
  record.operation_type = *wo_at(&operation, 20);
  record.first_time = wo_int(&operation, 134);
  record.first_time_percentage = wo_double(&operation, 448);
  record.setup_minutes = wo_int(&operation, 118);
  record.run_minutes = wo_int(&operation, 130);
  record.run_quantity = static_cast<int>(wo_double(&operation, 122));
  operation_code_copy(record.setup_labour_code, &operation, 188);
  record.setup_labour_type = *wo_at(&operation, 200);
  operation_code_copy(record.run_labour_code, &operation, 238);
  record.run_labour_type = *wo_at(&operation, 250);
  record.overhead_percentage = wo_double(&operation, 296);
  return record;
}

// Reads the same fields that route_operation_fill copies into an operation row, so a route line
// and the operation loaded from it cost alike at equal quantities. Keep the three sets of offsets
// in step.
wo_operation_record operation_from_route_line(const wsroutd_rec& line, double quantity) {
  wo_operation_record record;
  record.quantity = quantity;
  record.resource_type = *wo_at(&line, 156);
  operation_code_copy(record.resource_code, &line, 144);
  record.operation_type = *wo_at(&line, 34);
  record.first_time = wo_int(&line, 136);
  record.first_time_percentage = wo_double(&line, 228);
  record.setup_minutes = wo_int(&line, 120);
  record.run_minutes = wo_int(&line, 132);
  record.run_quantity = static_cast<int>(wo_double(&line, 124));
  operation_code_copy(record.setup_labour_code, &line, 158);
  record.setup_labour_type = *wo_at(&line, 170);
  operation_code_copy(record.run_labour_code, &line, 172);
  record.run_labour_type = *wo_at(&line, 184);
  record.overhead_percentage = wo_double(&line, 194);
  return record;
}

// Looks up its rates through a set of tables of its own on each call; route_cost shares one set
// over all its lines.
int operation_cost_add(const wo_operation_record& operation, double* accumulator, double batch_quantity) {
  ws_resource_tables rates;
  return operation_cost_with(rates, operation, accumulator, batch_quantity);
}

namespace {

// operation_cost_add with the rate tables the costing holds.
int operation_cost_with(ws_resource_tables& rates, const wo_operation_record& operation, double* accumulator,
                        double batch_quantity) {
  if (operation.operation_type == 'C') return 0;
  // Place 5 is left out of this sum, so earlier percentage overhead never enters the growth taken
  // at the end.
  const double before = accumulator[1] + accumulator[2] + accumulator[3];
  const double quantity = operation.quantity;
  // A batch quantity of 0 leaves the batches undefined: the operation is
  // one batch.
  const double batches = batch_quantity == 0 ? 1 : std::ceil(quantity / batch_quantity);
  // Turns an hourly rate into one per minute: with a setting of 1, a rate of 30 costs 0.5 a
  // minute.
  const double factor = SysKeyFloat("WSRATEFACT", "10") / 60;
  double setup_rate = 0, run_rate = 0;
  // Another resource type leaves both rates at 0: it adds no resource cost, but its minutes and
  // labour still count.
  if (operation.resource_type == 'M') {
    setup_rate = operation_rate(rates, wsmc_file, sizeof(wsmc_rec), 80, operation.resource_code) * factor;
    run_rate = operation_rate(rates, wsmc_file, sizeof(wsmc_rec), 72, operation.resource_code) * factor;
  } else if (operation.resource_type == 'W') {
    setup_rate = run_rate = operation_rate(rates, wswc_file, sizeof(wswc_rec), 208, operation.resource_code) * factor;
  }
  // Not rounded up, unlike the batches: quantity 50 at a run quantity of 20 gives 2.5, so 8 run
  // minutes become 20.
  const double run_share = operation.run_quantity == 0 ? 1 : quantity / operation.run_quantity;
  // Setup is charged per batch, while first time is charged once, at the run rate and only by its
  // percentage: 10 minutes at 0.5 and 50 percent add 2.5.
  double* resource_to = operation.operation_type == 'Y' ? &accumulator[3] : &accumulator[2];
  *resource_to += operation.setup_minutes * setup_rate * batches +
                  operation.first_time * run_rate * operation.first_time_percentage / 100 +
                  operation.run_minutes * run_share * run_rate;
  // Counted in full, without the percentage applied to its cost.
  accumulator[4] += operation.first_time;
  accumulator[7] += operation.run_minutes * run_share;

  const double setup_labour =
      operation_labour_rate(rates, operation.setup_labour_type, operation.setup_labour_code) * factor;
  const double run_labour = operation_labour_rate(rates, operation.run_labour_type, operation.run_labour_code) * factor;
  // Subcontracted labour joins its resource cost in place 3, so places 1 and 2 stay untouched by
  // such an operation.
  double* labour_to = operation.operation_type == 'Y' ? &accumulator[3] : &accumulator[1];
  *labour_to += operation.setup_minutes * setup_labour * batches + operation.run_minutes * run_share * run_labour;
  // Quantity 25 in batches of 10 makes 3 batches, so 20 setup minutes add 60.
  accumulator[6] += operation.setup_minutes * batches;

  // What this operation alone added, resource and labour together; a growth of 100 at 15 percent
  // puts 15 into place 5.
  const double growth = accumulator[1] + accumulator[2] + accumulator[3] - before;
  accumulator[5] += growth * operation.overhead_percentage / 100;
  // Means the operation was costed, not that it failed.
  return -1;
}

}  // namespace

int route_cost(const wsrouth_rec& route, double* accumulator, double quantity, bool alternative) {
  // Places 4 to 7 go on adding to what the caller left in them.
  for (int i = 0; i < 4; ++i) accumulator[i] = 0;
  int handle = -1;
  const int file = alternative ? wsaltrd_file : wsroutd_file;
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  const int opened = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  if (opened < 0 || handle < 0) return opened < 0 ? opened : dbstatus::error;
  const TableHandle lines(handle);
  char wanted[23];
  // Padded to the full 22 characters because the loop compares that many bytes with each line's
  // route key.
  std::snprintf(wanted, sizeof wanted, "%-22.22s", route.route_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  wsroutd_rec line{};
  ws_resource_tables rates;  // held for the route's lines
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &line, sizeof line);
  // When no row matches the bare route key, the next row in key order is the route's first line,
  // if it has one.
  if (status == -2) status = ARead(handle, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  while (status >= 0 && std::memcmp(line.route_key, wanted, 22) == 0) {
    // A line with a suffix is a parallel operation and is passed over, yet the read below must
    // still move past it.
    if (line.suffix[0] == ' ' || line.suffix[0] == '\0')
      operation_cost_with(rates, operation_from_route_line(line, quantity), accumulator, route.batch_size);
    status = ARead(handle, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  }
  // Running out of rows is the normal end of the last route; after another failure the accumulator
  // holds only the lines costed so far.
  return status < 0 && !dbstatus::no_row(status) ? status : 0;
}
