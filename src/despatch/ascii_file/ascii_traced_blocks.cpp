// The SERIAL, BATCH and COMPONENT blocks of a line in an ASCII despatch file.
#include "src/despatch/ascii_file/ascii_traced_blocks.h"

#include <cstdio>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/despatch/ascii_file/ascii_details.h"
#include "src/despatch/ascii_file/ascii_lines.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/ascii_file/line_decimals.h"

namespace {

// Turns the SERIAL, BATCH and COMPONENT blocks of a despatch line into entries of the lists in
// ctx. Each reader clears its "given" flags in ctx, lets ascii_read_fields pass the fields to its
// parser, and then checks that the required ones came. The flags carry what has been seen from one
// field to the next, which is how a repeated or missing field is noticed. A refused block is
// logged against the line and its entry is not written to the list.
int ascii_traced_blocks_refuse(ascii_import_ctx& ctx, const ascii_line_buffers& buffers, const char* message) {
  ascii_log(ctx, 1, &buffers.line, message, nullptr);
  return 0;
}

// The text of a fixed-width field of a list record.
std::string code_text(const char* field, int width) { return std::string(field, static_cast<std::size_t>(width)); }

}  // namespace

// Checks the name, then repetition, then the value, and sets serial_given last, so a refused value
// never counts as given.
int ascii_serial_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_serial_entry& entry,
                       const char* name, const char* value) {
  const std::string so_far = code_text(entry.serial_no, sizeof entry.serial_no);
  if (std::strcmp(name, "serial_number") != 0)
    return ascii_traced_blocks_refuse(ctx, buffers, fmsg("bad_serial_field", name, so_far.c_str(), nullptr));
  if (ctx.serial_given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("dup_serial_field", name, so_far.c_str(), nullptr));
  char record[sizeof(ascii_serial_entry)];
  // Padding and cutting to fixed widths lets entries be compared byte by byte: line "0012" with
  // serial "SN7" becomes "0012SN7" and 17 blanks. The same text serves as the entry and as the key
  // of the duplicate lookup.
  std::snprintf(record, sizeof record, "%-4.4s%-20.20s", buffers.line.lineno, value);
  std::memcpy(&entry, record, sizeof record);
  const std::string serial = code_text(entry.serial_no, sizeof entry.serial_no);
  if (blank(serial.c_str())) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("serial_blank", nullptr));
  ascii_serial_entry listed{};
  // The key starts with the line number, so the same serial under another line is not a duplicate.
  if (list_read(&ctx.serials, "D", 0, record, &listed) == -1)
    return ascii_traced_blocks_refuse(ctx, buffers, fmsg("serial_duplicated", serial.c_str(), nullptr));
  ctx.serial_given = 1;
  return -1;
}

int ascii_read_serial(ascii_import_ctx& ctx, ascii_line_buffers& buffers) {
  ascii_serial_entry entry{};
  // Blanks fill the text up to end, which keeps the zero from the initialiser. A message built
  // before the serial is given then shows blanks and not zero bytes.
  std::memset(&entry, ' ', offsetof(ascii_serial_entry, end));
  ctx.serial_given = 0;
  const bool accepted = ascii_read_fields(ctx, [&](const char* name, const char* value) {
    return ascii_serial_field(ctx, buffers, entry, name, value);
  });
  if (!accepted) return 0;
  if (!ctx.serial_given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("miss_serial_field", "serial_number", nullptr));
  list_write(&ctx.serials, &entry);
  return -1;
}

// The three codes share one path through a table of flag, target field and width; the quantity is
// handled apart because it is a number.
int ascii_batch_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_batch_entry& entry,
                      const char* name, const char* value) {
  const bool lots = UsingProject("DA0627") != 0;
  struct code_field {
    const char* name;
    std::int32_t* given;
    char* field;
    int width;
  } codes[] = {{"batch_number", &ctx.batch_given, entry.batch, 10},
               {"pallet_number", &ctx.pallet_given, entry.pallet, 20},
               {"lot_number", &ctx.lot_given, entry.lot, 10}};
  for (code_field& code : codes) {
    if (std::strcmp(name, code.name) != 0) continue;
    // Without the project switch a pallet or lot number leaves the loop, matches no further name
    // and is refused as an unknown field.
    if (code.field != entry.batch && !lots) break;
    if (*code.given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("dup_batch_field", name, nullptr));
    // Room for the widest code, the pallet's 20 characters, and the terminating zero.
    char text[21];
    std::snprintf(text, sizeof text, "%-*.*s", code.width, code.width, value);
    if (blank(text)) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("bad_batch_value", name, nullptr));
    // The record is rebuilt around the codes given so far.
    std::memcpy(entry.line_no, buffers.line.lineno, sizeof entry.line_no);
    // The zero is not copied: the fields are fixed-width and a terminator would run into the next
    // one.
    std::memcpy(code.field, text, static_cast<std::size_t>(code.width));
    *code.given = 1;
    return -1;
  }
  if (std::strcmp(name, "despatched_qty") == 0) {
    if (ctx.quantity_given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("dup_batch_field", name, nullptr));
    double quantity = 0;
    // Zero is a valid quantity and negative ones are refused. That is why quantity_given exists: a
    // value of 0 could not tell "given as zero" from "not given".
    if (numchk(value, &quantity, line_qty_decimals(buffers.line)) < 0 || quantity < 0)
      return ascii_traced_blocks_refuse(ctx, buffers, fmsg("bad_batch_value", name, nullptr));
    entry.despatched_qty = quantity;
    ctx.quantity_given = 1;
    return -1;
  }
  return ascii_traced_blocks_refuse(ctx, buffers, fmsg("bad_batch_field", name, nullptr));
}

int ascii_read_batch(ascii_import_ctx& ctx, ascii_line_buffers& buffers) {
  ascii_batch_entry entry{};
  std::memset(&entry, ' ', offsetof(ascii_batch_entry, end));
  ctx.batch_given = ctx.pallet_given = ctx.lot_given = ctx.quantity_given = 0;
  const bool accepted = ascii_read_fields(ctx, [&](const char* name, const char* value) {
    return ascii_batch_field(ctx, buffers, entry, name, value);
  });
  if (!accepted) return 0;
  // This test also vouches for the line number in the key below, since that is filled in when a
  // code is accepted, not when the quantity is.
  if (!ctx.batch_given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("miss_batch_field", "batch_number", nullptr));
  if (!ctx.quantity_given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("miss_batch_field", "despatched_qty", nullptr));
  char key[15];
  // The first 14 bytes of the entry are the line number (4) and the batch (10). A batch given as 5
  // and then as 3 for the same line ends as one entry of 8.
  std::memcpy(key, &entry, 14);
  key[14] = '\0';
  ascii_batch_entry listed{};
  if (list_read(&ctx.batches, "D", 0, key, &listed) == -1) {
    // The same batch again: its quantity grows, its pallet and lot stay.
    listed.despatched_qty += entry.despatched_qty;
    list_rewrite(&ctx.batches, &listed);
  } else {
    list_write(&ctx.batches, &entry);
  }
  return -1;
}

// Follows the serial parser's order of checks, but without a lookup in the list.
int ascii_component_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_component_entry& entry,
                          const char* name, const char* value) {
  if (std::strcmp(name, "component_number") != 0)
    return ascii_traced_blocks_refuse(ctx, buffers, fmsg("bad_component_field", name, nullptr));
  if (ctx.component_given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("dup_component_field", name, nullptr));
  char number[11];
  std::snprintf(number, sizeof number, "%-*.*s", 10, 10, value);
  if (blank(number)) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("blank_component_numb", nullptr));
  std::snprintf(entry.line_no, sizeof entry.line_no, "%-4.4s", buffers.line.lineno);
  // Eleven bytes are copied, the ten characters and their zero, so this field is terminated text,
  // unlike the batch codes.
  std::memcpy(entry.component_no, number, sizeof number);
  ctx.component_given = 1;
  return -1;
}

int ascii_read_component(ascii_import_ctx& ctx, ascii_line_buffers& buffers) {
  // No blank fill is needed: an accepted component_number writes both texts, padded, and without
  // one the entry is not listed.
  ascii_component_entry entry{};
  ctx.component_given = 0;
  const bool accepted = ascii_read_fields(ctx, [&](const char* name, const char* value) {
    return ascii_component_field(ctx, buffers, entry, name, value);
  });
  if (!accepted) return 0;
  if (!ctx.component_given) return ascii_traced_blocks_refuse(ctx, buffers, fmsg("miss_component_field", "component_number", nullptr));
  list_write(&ctx.components, &entry);
  return -1;
}
