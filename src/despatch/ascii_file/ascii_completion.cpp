// The completion of an order despatched from an ASCII despatch file.
#include "src/despatch/ascii_file/ascii_completion.h"

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/despatch_completion.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/despatch_support.h"
#include "src/release/backorders/back_order_create.h"

namespace {

namespace field = ascii_header_field;

bool given_as(const ascii_import_ctx& ctx, int id, const char* value, char letter) {
  return ctx.header_given[id] && value[0] == letter;
}

void hold_when_asked(despatch_run& run) {
  if (given_as(*run.ascii, field::hold_order, run.ascii->hold_order, 'Y')) run.header.hold_indicator[0] = 'H';
}

// Whether the undespatched rest becomes a back order: by the order's
// remainder code with DA0683, else when the HEADER asks for a split.
bool back_order_wanted(const despatch_run& run) {
  if (UsingDA0683()) return run.header_ext.partial_release[0] != 'N';
  return given_as(*run.ascii, field::split_order, run.ascii->split_order, 'S');
}

void raise_back_order(despatch_run& run) {
  ascii_import_ctx& ctx = *run.ascii;
  const int mode = UsingDA0683() && run.header_ext.partial_release[0] == 'D' ? 0 : 1;
  const int held = given_as(ctx, field::hold_back_order, ctx.hold_back_order, 'Y') ? 1 : 0;
  double value = 0;
  char number[11] = {};
  // Nobody is there to answer the back-order routine: what stops it goes
  // to the process log instead of a pop-up.
  order_ctx unattended{};
  unattended.mode = order_mode::no_operator;
  const int created = create_back_order(&run.header, run.ophead_handle, run.opdet_handle, run.local_decimals, 2,
                                        &value, 0, &run.header_lp, held, 0, number, mode, &unattended,
                                        &run.header_ext, 0, 0, 0, nullptr);
  if (created != -1) {
    // The remainder is not left without its back order: the order's
    // document fails, and the run log tells why.
    despatch_document_fail(run, fmsg("back_order_not_made", field_text(run.header.order_no, 10).c_str(), nullptr));
    return;
  }
  if (mode == 1) {
    ascii_log(ctx, 0, nullptr, fmsg(held ? "back_order_createdH" : "back_order_created", number, nullptr), nullptr);
    ++ctx.back_orders_created;
    add_customer_order_balance(run.header.customer, value, 1);
  }
  run.header.status[0] = '7';
  hold_when_asked(run);
}

}  // namespace

void ascii_order_complete(despatch_run& run) {
  ascii_import_ctx& ctx = *run.ascii;
  if (ctx.refused_line && UsingDA0683() && run.header_ext.partial_release[0] == 'D') run.despatch_outcome = -1;
  if (run.lines_despatched == 0) run.despatch_outcome = -1;
  if (run.despatch_outcome < 0) {
    ascii_log(ctx, 0, nullptr, fmsg("order_no_change", nullptr), nullptr);
    ++ctx.orders_unchanged;
    return;
  }
  if (run.despatch_outcome == 0) {
    if (back_order_wanted(run)) raise_back_order(run);
    if (despatch_document_failed(run)) return;
    despatch_header_rewrite(run);
    ascii_log(ctx, 0, nullptr, fmsg("order_part_desp", nullptr), nullptr);
    ++ctx.orders_part_despatched;
    return;
  }
  release_order_batches(run);
  despatch_set_status(run);
  hold_when_asked(run);
  despatch_header_rewrite(run);
  const bool held = run.header.hold_indicator[0] == 'H';
  ascii_log(ctx, 0, nullptr, fmsg(held ? "order_fully_despH" : "order_fully_desp", nullptr), nullptr);
  ++ctx.orders_fully_despatched;
}
