// The DETAIL blocks of one order in an ASCII despatch file.
#include "src/despatch/ascii_file/ascii_details.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/despatch/ascii_file/ascii_lines.h"
#include "src/despatch/ascii_file/ascii_lists.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/ascii_traced_blocks.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Reads the blocks of one order and builds ctx.details from the lines that pass.
// ascii_read_details dispatches on the current keyword; a DETAIL block goes through
// ascii_read_detail, which feeds its fields to ascii_detail_field and lists the line once its
// number and quantity are present. The line, extension and stock rows loaded on the way stay in
// buffers, and the SERIAL, BATCH and COMPONENT blocks that follow are judged by them, so their
// DETAIL must come first. A refused DETAIL, SERIAL or BATCH block has its line dropped again if
// the number had been accepted.
constexpr int line_contract_extension = 155;  // opdetr.m
constexpr int order_line_instance = 1;
constexpr int stock_instance = 1;
constexpr int line_no_width = 4;
constexpr double most_labels = 9999;  // the order line's four digits

enum class block_result { none, accepted, refused };

int ascii_details_refuse(ascii_import_ctx& ctx, const ascii_line_buffers& buffers, const char* message) {
  ascii_log(ctx, 1, &buffers.line, message, nullptr);
  return 0;
}

bool contracted_line(const ascii_line_buffers& buffers) {
  return buffers.ext.contracted[0] == 'S' || buffers.ext.contracted[0] == 'E';
}

// The checks of the line a DETAIL block names; null when it may be despatched,
// else the refusal's message key.
const char* line_refusal(ascii_import_ctx& ctx, ascii_line_buffers& buffers, const char* line_no) {
  ascii_detail_entry listed{};
  char list_key[5];
  std::snprintf(list_key, sizeof list_key, "%-4.4s", line_no);
  // A refused line is logged under the order and line number it was given.
  std::memcpy(buffers.line.order_no, ctx.order_number, sizeof buffers.line.order_no);
  std::memcpy(buffers.line.lineno, list_key, sizeof buffers.line.lineno);
  // The list is searched before the table, so a line listed twice is refused before its rows are
  // read again.
  if (list_read(&ctx.details, "D", 0, list_key, &listed) == -1) return "detail_duplicated";
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", ctx.order_number, line_no);
  FXSelect(opdet_file, line_contract_extension);
  if (!FileReadx(opdet_file, order_line_instance, -1, "D", 1, key, 0, &buffers.line, &buffers.ext, 0,
                 sizeof buffers.line, sizeof buffers.ext)) {
    // Clears whatever the failed read left and puts back the order and line number, which the log
    // entry needs.
    buffers.ext = opdet_xstruct{};
    buffers.line = opdet_rec{};
    std::memcpy(buffers.line.order_no, ctx.order_number, sizeof buffers.line.order_no);
    std::memcpy(buffers.line.lineno, list_key, sizeof buffers.line.lineno);
    return "detail_missing";
  }
  const char type = buffers.line.line_type[0];
  if (type == 'C') return "detail_comment";
  if (type == 'B' || type == 'b') return "detail_bundle_header";
  const char status = buffers.line.order_line_status[0];
  if (status == 'D' || status == 'P') return "detail_despatched";
  buffers.stock = stock_rec{};
  if (type == 'P') {
    char stock_key[23];
    set_stock_key(stock_key, buffers.line.warehouse, buffers.line.product);
    if (!FileRead(stock_file, stock_instance, "D", 1, stock_key, 0, &buffers.stock, 0)) {
      buffers.stock = stock_rec{};
      return "stock_missing";
    }
  }
  return nullptr;
}

}  // namespace

int ascii_detail_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_detail_entry& entry,
                       const char* name, const char* value) {
  const bool line_no_field = std::strcmp(name, "order_line_no") == 0;
  // The number must come first because checking it loads the line that refusals of later fields
  // are logged under.
  if (!ctx.line_given && !line_no_field) return ascii_details_refuse(ctx, buffers, fmsg("line_no_not_first", nullptr));
  if (line_no_field) {
    if (ctx.line_given) return ascii_details_refuse(ctx, buffers, fmsg("dup_detail_field", name, nullptr));
    if (!ascii_value_fits(value, line_no_width)) return ascii_details_refuse(ctx, buffers, fmsg("bad_detail_value", name, nullptr));
    if (const char* refusal = line_refusal(ctx, buffers, value)) return ascii_details_refuse(ctx, buffers, fmsg(refusal, nullptr));
    std::snprintf(entry.line_no, sizeof entry.line_no, "%-4.4s", value);
    // Set only after line_refusal passes. ascii_read_details relies on this: a repeated DETAIL
    // refused as duplicated leaves the flag 0, so the line listed earlier is not dropped.
    ctx.line_given = 1;
    return -1;
  }
  if (std::strcmp(name, "despatched_qty") == 0) {
    if (ctx.quantity_given) return ascii_details_refuse(ctx, buffers, fmsg("dup_detail_field", name, nullptr));
    if (!ascii_value_fits(value, sizeof entry.despatched_qty - 1))
      return ascii_details_refuse(ctx, buffers, fmsg("bad_detail_value", name, nullptr));
    // Stays text here: turning it into a number needs the line's unit decimals, which
    // bundle_component_qty applies for bundle components.
    std::snprintf(entry.despatched_qty, sizeof entry.despatched_qty, "%-20.20s", value);
    ctx.quantity_given = 1;
    return -1;
  }
  if (std::strcmp(name, "no_of_labels") == 0) {
    if (entry.labels_given) return ascii_details_refuse(ctx, buffers, fmsg("dup_detail_field", name, nullptr));
    // The whole value is the count, and the order line holds four digits.
    double count = 0;
    // Takes 0 to 9999 with no decimals; a count of 12 is stored as 12 and three blanks.
    if (numchk(value, &count, 0) < 0 || count < 0 || count > most_labels)
      return ascii_details_refuse(ctx, buffers, fmsg("bad_detail_value", name, nullptr));
    std::snprintf(entry.no_of_labels, sizeof entry.no_of_labels, "%-5d", static_cast<int>(count));
    entry.labels_given = 1;
    return -1;
  }
  if (std::strcmp(name, "packaging") == 0) {
    if (entry.packaging_given) return ascii_details_refuse(ctx, buffers, fmsg("dup_detail_field", name, nullptr));
    char code[11];
    // Padded to ten characters for the look-up and copied with its null, so the entry holds the
    // code exactly as checked.
    std::snprintf(code, sizeof code, "%-10.10s", value);
    if (narrative_check("019", code, 0, 1) != -1) return ascii_details_refuse(ctx, buffers, fmsg("bad_detail_value", name, nullptr));
    std::memcpy(entry.packaging, code, sizeof code);
    entry.packaging_given = 1;
    return -1;
  }
  return ascii_details_refuse(ctx, buffers, fmsg("bad_detail_field", name, nullptr));
}

int ascii_read_detail(ascii_import_ctx& ctx, ascii_line_buffers& buffers) {
  ascii_detail_entry entry{};
  // Both flags live in ctx and still carry the state of the previous block, so they are reset
  // before the first field.
  ctx.line_given = 0;
  ctx.quantity_given = 0;
  const bool accepted = ascii_read_fields(ctx, [&](const char* name, const char* value) {
    return ascii_detail_field(ctx, buffers, entry, name, value);
  });
  if (!accepted) return 0;
  // Reached only when no field was refused, so these tests find fields left out. The entry is
  // listed only past both of them.
  if (!ctx.line_given) return ascii_details_refuse(ctx, buffers, fmsg("miss_detail_field", "order_line_no", nullptr));
  if (!ctx.quantity_given) return ascii_details_refuse(ctx, buffers, fmsg("miss_detail_field", "despatched_qty", nullptr));
  list_write(&ctx.details, &entry);
  return -1;
}

int ascii_read_details(ascii_import_ctx& ctx, ascii_line_buffers& buffers) {
  block_result result = block_result::none;
  int order_result = 0;
  do {
    if (ascii_keyword_is(ctx, "DETAIL")) {
      ++ctx.details_processed;
      // The previous line counts only now, because a SERIAL or BATCH block after its DETAIL could
      // still refuse it. An accepted DETAIL followed by a refused BATCH adds nothing; if another
      // accepted DETAIL ends the order, the answer is -1.
      if (result == block_result::accepted) order_result = -1;
      buffers = ascii_line_buffers{};
      result = ascii_read_detail(ctx, buffers) == -1 ? block_result::accepted : block_result::refused;
    } else if (ascii_keyword_is(ctx, "SERIAL")) {
      if (buffers.line.serial_ind[0] == 'S') {
        result = ascii_read_serial(ctx, buffers) == -1 ? block_result::accepted : block_result::refused;
      } else {
        result = block_result::refused;
        ascii_details_refuse(ctx, buffers, fmsg("detail_not_serial", nullptr));
      }
    } else if (ascii_keyword_is(ctx, "BATCH")) {
      if (buffers.stock.batch_flag[0] != 'N' && buffers.line.serial_ind[0] != 'S') {
        result = ascii_read_batch(ctx, buffers) == -1 ? block_result::accepted : block_result::refused;
      } else {
        result = block_result::refused;
        ascii_details_refuse(ctx, buffers, fmsg("detail_not_batch", nullptr));
      }
    } else if (ascii_keyword_is(ctx, "COMPONENT")) {
      if (ctx.refused_line != 0) {
        ascii_skip_block(ctx, "COMPONENT");
      } else if (contracted_line(buffers)) {
        // A refused COMPONENT block sets refused_line but leaves result alone, so the line is not
        // dropped here.
        ctx.refused_line = ascii_read_component(ctx, buffers) == -1 ? 0 : 1;
      } else {
        ascii_details_refuse(ctx, buffers, fmsg("detail_not_component", nullptr));
        // Reading still stands at COMPONENT; with this mark set, the next pass takes the first
        // branch and skips the block.
        ctx.refused_line = -1;
      }
    }
    if (result == block_result::refused) {
      // Passes over the remaining SERIAL, BATCH and COMPONENT blocks of the refused line, which
      // would otherwise be applied to a line no longer listed.
      if (!ascii_keyword_is(ctx, "DETAIL") && !ascii_keyword_is(ctx, "HEADER") && !ascii_keyword_is(ctx, ""))
        ascii_skip_to(ctx, "DETAIL", "HEADER");
      if (ctx.line_given) {
        ascii_detail_entry dropped{};
        std::memcpy(dropped.line_no, buffers.line.lineno, 4);
        ascii_drop_line(ctx, dropped);
        ctx.line_given = 0;
      }
      if (contracted_line(buffers)) ctx.refused_line = -1;
    }
  } while (!ascii_keyword_is(ctx, "HEADER") && !ascii_keyword_is(ctx, ""));
  // The last line has no following DETAIL to count it, so it is counted here.
  if (result == block_result::accepted) order_result = -1;
  return order_result;
}
