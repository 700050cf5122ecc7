// The run log of an ASCII despatch file.
#include "src/despatch/ascii_file/ascii_run_log.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/ascii_import_context.h"

namespace {

constexpr const char* log_form = "syslog_form1";

void print_on(FILE* stream, const char* block, const std::vector<PrintValue>& values) {
  useprint(log_form, stream);
  print_block(block, values);
  endprint(log_form);
}

// This run's work file: named by ascii_log_start; empty once it could not be
// made, so that the run says so once and goes on with the system log alone.
std::string work_file_path;

// Prints the block to the system log and to the work file, created anew
// when fresh is set, else added to.
void print_twice(const char* block, const std::vector<PrintValue>& values, bool fresh) {
  if (FILE* system_log = sysopen()) {
    print_on(system_log, block, values);
    sysclose(system_log);
  }
  if (work_file_path.empty()) return;
  // Created exclusively: never another run's file, nor one planted at the name.
  FILE* work_file = topen(work_file_path.c_str(), fresh ? "wx" : "a", 0);
  if (!work_file) {
    // Nobody may be there to answer a pop-up: the run goes on without it.
    run_notice(fmsg("ascii_detail_log", work_file_path.c_str(), nullptr));
    work_file_path.clear();
    return;
  }
  print_on(work_file, block, values);
  tclose(work_file);
}

std::string number_text(int value) { return std::to_string(value); }

}  // namespace

std::string ascii_log_path() { return work_file_path; }

void ascii_log_start(const char* file_name) {
  // One file a run, named by the process's number, so that runs side by side
  // never write into each other's log. A file of that name is left by an
  // ended run of an earlier process: it goes first.
  char name[32];
  std::snprintf(name, sizeof name, "opdent%d.tmp", uniqueno());
  const std::string directory = system_directory("WORKDD");
  work_file_path = rmc((directory.empty() ? std::string(name) : directory + "/" + name).c_str());
  _unlink(work_file_path.c_str());
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string date = Getsysdate(), time = Getsystime(), user = ch_getuser();
  print_twice("start",
              {{"date", 0, date.c_str()}, {"time", 0, time.c_str()}, {"who", 0, user.c_str()},
               {"ascii_file", 0, file_name}},
              true);
}

void ascii_log(ascii_import_ctx& ctx, int level, const opdet_rec* line, const char* message,
               const char* message2) {
  if (level == 1 || level == 2) ctx.error_flag = -2;
  if (level == 2) ++ctx.orders_rejected;
  const std::string text = message ? message : "";
  if (!line) {
    print_twice("header",
                {{"order_number", 0, ctx.order_number}, {"customer_name", 0, ctx.customer_name},
                 {"message", 0, text.c_str()}},
                false);
    return;
  }
  const std::string second = message2 ? message2 : "";
  const std::string line_no = field_text(line->lineno, sizeof line->lineno);
  const std::string warehouse = field_text(line->warehouse, 2);
  const std::string product = field_text(line->product, sizeof line->product);
  const std::string description = field_text(line->description, sizeof line->description);
  print_twice("detail",
              {{"order_number", 0, ctx.order_number},
               {"line_number", 0, line_no.c_str()},
               {"warehouse", 0, warehouse.c_str()},
               {"product", 0, product.c_str()},
               {"description", 0, description.c_str()},
               {"message", 0, text.c_str()},
               {"message2", 0, second.c_str()}},
              false);
}

void ascii_log_end(const ascii_import_ctx& ctx) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string date = Getsysdate(), time = Getsystime();
  const std::string counts[] = {number_text(ctx.orders_processed),        number_text(ctx.details_processed),
                                number_text(ctx.orders_rejected),         number_text(ctx.orders_fully_despatched),
                                number_text(ctx.orders_part_despatched),  number_text(ctx.orders_unchanged),
                                number_text(ctx.back_orders_created)};
  print_twice("end",
              {{"date", 0, date.c_str()},
               {"time", 0, time.c_str()},
               {"ascii_file", 0, ctx.file_name ? ctx.file_name : ""},
               {"orders_processed", 0, counts[0].c_str()},
               {"details_processed", 0, counts[1].c_str()},
               {"orders_rejected", 0, counts[2].c_str()},
               {"orders_fully_desp", 0, counts[3].c_str()},
               {"orders_part_desp", 0, counts[4].c_str()},
               {"orders_no_change", 0, counts[5].c_str()},
               {"back_orders_created", 0, counts[6].c_str()}},
              false);
}
