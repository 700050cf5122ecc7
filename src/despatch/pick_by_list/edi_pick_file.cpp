// An EDI pick file returned by a warehouse system.
#include "src/despatch/pick_by_list/edi_pick_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/screen/text_view.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/ascii_file/ascii_details.h"
#include "src/despatch/ascii_file/ascii_header.h"
#include "src/despatch/ascii_file/ascii_lines.h"
#include "src/despatch/ascii_file/ascii_lists.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/line_decimals.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/pick_by_list/pick_allocate.h"
#include "src/despatch/pick_by_list/pick_bundle.h"
#include "src/despatch/pick_by_list/pick_by_list_run.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/pick_by_list/pick_list_prompt.h"
#include "src/despatch/pick_by_list/pick_order_despatch.h"
#include "src/despatch/pick_by_list/picked_quantity.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Works through a returned pick file order by order: header, order checks, detail lines, quantity
// checks, then allocation. The state of the file, its current order, details and counters travels
// in one ascii_import_ctx, while pick_by_list_run carries the options and receives the picked
// orders. The ASCII readers and the log run inside short ascii_file_app scopes, and the lists must
// be created before the first order and freed after the last. An order that fails is logged and
// the loop goes on with the next HEADER.
constexpr int edi_pick_file_instance = pick_by_list_table::instance;

// The ASCII despatch file's readers and run log take their messages and
// print form from the file run of despatch confirmation.
class ascii_file_app : public ScopedApp {
 public:
  ascii_file_app() : ScopedApp("op", "despatch_confirm_A") {}
};

// Finds the file's detail for an order line by its number, padded to four characters to match the
// list key. Only -1 counts as found.
bool detail_of(ascii_import_ctx& ctx, const opdet_rec& line, ascii_detail_entry& detail) {
  char key[5];
  std::snprintf(key, sizeof key, "%-4.4s", line.lineno);
  return list_read(&ctx.details, "D", 0, key, &detail) == -1;
}

// The field may be filled to its last byte without a terminator, hence the bounded length.
std::string detail_quantity(const ascii_detail_entry& detail) {
  return std::string(detail.despatched_qty, strnlen(detail.despatched_qty, sizeof detail.despatched_qty));
}

// One order of the file after its HEADER was read.
void edi_order(pick_by_list_run& run, ascii_import_ctx& ctx, int& made_ready) {
  ophead_rec header{};
  if (!edi_order_check(ctx, header)) {
    edi_log(ctx, 2, nullptr, fmsg("order_rejected", nullptr));
    ascii_file_app app;
    // Passes over the rejected order's details so the main loop resumes at the next HEADER.
    ascii_skip_to(ctx, "HEADER", nullptr);
    return;
  }
  ascii_lists_clear(ctx);
  ascii_line_buffers buffers;
  int read = 0;
  {
    ascii_file_app app;
    read = ascii_read_details(ctx, buffers);
  }
  // Details that read well (-1) but leave no line with a usable quantity reject the order just as
  // a failed read does.
  if (read == -1 && edi_pick_quantities_check(run, ctx) == 0) read = 0;
  if (read != -1) {
    ++ctx.orders_rejected;
    return;
  }
  // A report run ends here: the checks are logged, but nothing is allocated or added to the list.
  if (run.report_only) return;
  const bool ready = edi_order_allocate(run, ctx) == 1;
  // The order joins the list even when allocation fails, flagged skipped. made_ready is only ever
  // raised, so one ready order is enough for the run's result.
  pick_order_add(run, ctx.order_number, ready ? pick_order_flag::ready : pick_order_flag::skipped);
  if (ready) made_ready = 1;
}

}  // namespace

void edi_log(ascii_import_ctx& ctx, int level, const opdet_rec* line, const char* message) {
  // Copied before the application is switched, so the text no longer depends on the caller's
  // buffer; null becomes an empty message.
  const std::string text = message ? message : "";
  ascii_file_app app;
  ascii_log(ctx, level, line, text.c_str(), nullptr);
}

// Gives 1 when the order may be picked, else 0. A missing order ends the check at once, as the
// other tests need its header; those tests all run, so the log shows every reason together.
int edi_order_check(ascii_import_ctx& ctx, ophead_rec& header) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", ctx.order_number);
  // A row that cannot be read is told as such, never as one not on file.
  if (FileRead(ophead_file, edi_pick_file_instance, "D", 1, key, 0, &header, 0) != 1) {
    const int status = *Geterrcode();
    edi_log(ctx, 0, nullptr,
            dbstatus::no_row(status) ? fmsg("order_missing", key, nullptr)
                                     : fmsg("order_unreadable", key, status_name(status), nullptr));
    return 0;
  }
  int passed = 1;
  char customer_key[11];
  std::snprintf(customer_key, sizeof customer_key, "%-10.10s", header.customer);
  slcust_rec customer{};
  if (FileRead(slcust_file_no, edi_pick_file_instance, "D", 1, customer_key, 0, &customer, 0) == 1) {
    // Kept in the context for later use, and set only when the customer row was read.
    std::snprintf(ctx.customer_name, sizeof ctx.customer_name, "%s",
                  field_text(customer.name, sizeof customer.name).c_str());
  } else {
    const int status = *Geterrcode();
    edi_log(ctx, 0, nullptr,
            dbstatus::no_row(status) ? fmsg("customer_missing", customer_key, nullptr)
                                     : fmsg("customer_unreadable", customer_key, status_name(status), nullptr));
    passed = 0;
  }
  if (header.hold_indicator[0] == 'H') {
    edi_log(ctx, 0, nullptr, fmsg("order_held", nullptr));
    passed = 0;
  }
  if (header.ship_flag[0] == 'H') {
    edi_log(ctx, 0, nullptr, fmsg("shipnote_held", nullptr));
    passed = 0;
  }
  if (blank_text(header.picking_status, 6)) {
    edi_log(ctx, 0, nullptr, fmsg("no_picklist", nullptr));
    passed = 0;
  }
  const char status = header.status[0];
  if (status != '4' && status != '5' && status != '6') {
    const std::string text(1, status);
    edi_log(ctx, 0, nullptr, fmsg("order_not_status_X", text.c_str(), nullptr));
    passed = 0;
  }
  return passed;
}

// Gives the number of lines left after dropping the refused ones: three details of which one reads
// "1O" give 2. Zero is accepted as a number, a negative quantity is not.
int edi_pick_quantities_check(pick_by_list_run& run, ascii_import_ctx& ctx) {
  // Refused details are collected first and dropped after the walk, so the list does not change
  // while "N" steps through it.
  std::vector<ascii_detail_entry> refused;
  int left = 0;
  ascii_detail_entry detail{};
  for (int found = list_read(&ctx.details, "F", 0, nullptr, &detail); found;
       found = list_read(&ctx.details, "N", 0, nullptr, &detail)) {
    char key[opdet_key_length + 1];
    std::snprintf(key, sizeof key, "%-10.10s%-4.4s", ctx.order_number, detail.line_no);
    opdet_rec line{};
    const bool read = FileRead(opdet_file, edi_pick_file_instance, "D", 1, key, 0, &line, 0) == 1;
    // The whole text is the quantity: "1O" is no number, never 1.
    double quantity = 0;
    const bool number =
        read && numchk(detail_quantity(detail).c_str(), &quantity, line_qty_decimals(line)) == 0 && quantity >= 0;
    if (number && pick_qty_valid(line, quantity, run.despatch_less)) {
      ++left;
      continue;
    }
    // An order line that could not be read is logged as an invalid quantity, since its text was
    // never tested.
    if (read && !number)
      edi_log(ctx, 1, &line,
              fmsg("pick_qty_not_number", trimmed_right(detail_quantity(detail)).c_str(), nullptr));
    else
      edi_log(ctx, 1, &line, fmsg("pick_qty_invalid", nullptr));
    refused.push_back(detail);
  }
  for (const ascii_detail_entry& entry : refused) ascii_drop_line(ctx, entry);
  return left;
}

// Hands pick_make_ready two steps: one allocates the lines and gives 0 at the first failure, the
// other applies the file's header values to the order header.
int edi_order_allocate(pick_by_list_run& run, ascii_import_ctx& ctx) {
  // Takes exactly ten characters, whether or not a terminator follows.
  const std::string order_no(ctx.order_number, 10);
  return pick_make_ready(
      order_no.c_str(),
      [&] {
        const std::vector<opdet_rec> lines = pick_order_lines(order_no.c_str());
        for (const opdet_rec& line : lines) {
          // Bundle components are not allocated by themselves; their header line passes all the
          // order's lines to pick_allocate_bundle.
          if (!blank_text(line.bundle_link, sizeof line.bundle_link)) continue;
          ascii_detail_entry detail{};
          // A stock line the file does not mention gets no allocation here, unless it is a bundle
          // header.
          if (line.line_type[0] == opdet_line_type::stock && detail_of(ctx, line, detail)) {
            if (!pick_allocate_line(&ctx, pick_line_key(line).c_str(), detail_quantity(detail).c_str(), run.batch_info,
                                    false))
              return 0;
          } else if (despatch_bundle_header(line) && !pick_allocate_bundle(&ctx, lines, line)) {
            return 0;
          }
        }
        return 1;
      },
      [&](ophead_rec& header) {
        ascii_file_app app;
        ascii_apply_header(ctx, header);
      },
      false, &ctx);
}

// Gives 1 when at least one order was made ready, else 0. Problems with the file or its orders are
// reported through run.file_errors.
int edi_pick_file_run(pick_by_list_run& run) {
  ascii_import_ctx ctx;
  ctx.file_name = run.edi_file.c_str();
  const std::string path = system_directory("OPFILESDD") + "/" + run.edi_file;
  // A name that is not plain is never opened and ends in the same error as a file that cannot be
  // opened.
  if (edi_file_name_plain(run.edi_file.c_str())) ctx.file = topen(rmc(path.c_str()), "r", 0);
  if (!ctx.file) {
    printlog(fmsg("ascii_file_error", run.edi_file.c_str(), nullptr), nullptr);
    run.file_errors = true;
    // Returns before the lists and the log exist, so there is nothing to release.
    return 0;
  }
  int made_ready = 0;
  {
    ascii_file_app app;
    ascii_log_start(ctx.file_name);
    ascii_lists_create(ctx);
    ascii_skip_to_first_header(ctx);
  }
  while (ascii_keyword_is(ctx, "HEADER")) {
    ++ctx.orders_processed;
    int header_read = 0;
    {
      ascii_file_app app;
      header_read = ascii_read_header(ctx);
      // After a failed header, skips ahead only when the reader is not already at the next HEADER.
      if (header_read != -1 && !ascii_keyword_is(ctx, "HEADER")) ascii_skip_to(ctx, "HEADER", nullptr);
    }
    if (header_read == -1) edi_order(run, ctx, made_ready);
  }
  {
    ascii_file_app app;
    ascii_lists_free(ctx);
    ascii_log_end(ctx);
  }
  tclose(ctx.file);
  if (ctx.error_flag != 0) run.file_errors = true;
  // Shown only after ascii_log_end has finished the log.
  if (run.report_only) lview(ascii_log_path().c_str());
  return made_ready;
}
