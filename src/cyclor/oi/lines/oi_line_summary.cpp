// Line summary and the resets of line entry.
#include "src/cyclor/oi/lines/oi_line_summary.h"

#include <cstdio>
#include <cstring>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_key.h"

namespace {

constexpr int kOrderTypeFile = 1031;  // opordtp.m
// This is the byte count cleared through a plain pointer below, so sizeof cannot check it:
// order_type_row must hold at least this many bytes.
constexpr std::size_t kOrderTypeRow = 145;

// Copies the eight bytes out instead of casting the pointer, because offsets such as 91 and 99 are
// not multiples of eight and a direct double read there could be misaligned.
double double_at(const void* record, std::size_t offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

}  // namespace

void oi_line_to_summary(line_summary* s, const opdet_rec* line, std::uint32_t mode, const line_lp_area* line_lp,
                        const opdet_xstruct* line_ext) {
  const bool order_mode = (mode & 0x0002) != 0;
  s->qty_ordered = line->qty_ordered;
  // The same choice is made for unit_qty_moved below. Both must test the same bit, or the
  // stock-unit and sale-unit figures would describe different movements.
  s->qty_moved = order_mode ? line->qty_allocated : line->qty_despatched;
  s->cost = line->cost;
  s->value = line->value;
  s->vat_amount = line->vat_amount;
  s->svat_amount = line->svat_amount;
  s->list_price = line->list_price;
  s->net_price = line->net_price;
  s->weight = line->weight;
  s->conv_factor = line->conv_factor;
  s->unit_qty_ordered = line->unit_qty_ordered;
  s->unit_qty_moved = order_mode ? line->unit_qty_allocated : line->unit_qty_despatched;
  s->unit_list_price = line->unit_list_price;
  s->unit_net_price = line->unit_net_price;
  s->unit_cost = line->unit_cost;
  s->search_list_price = line->search_list_price;
  s->search_net_price = line->search_net_price;
  s->qty_dec = line->qty_dec[0];
  s->conv_operator = line->conv_operator[0];
  // The precision limits how many characters are read as well as written, so a column filled to
  // its full width without a terminator is not overrun.
  std::snprintf(s->unit, sizeof s->unit, "%.6s", line->unit);
  std::snprintf(s->line_type, sizeof s->line_type, "%.1s", line->line_type);
  std::snprintf(s->line_status, sizeof s->line_status, "%.1s", line->order_line_status);
  set_stock_key(s->stock_key, line->warehouse, line->product);
  // In order mode receipt_ref keeps whatever the caller's summary held, and so do lp_difference
  // and bo_pick_qty when their conditions are false. The pick flag just below is emptied first, so
  // it cannot carry over.
  if (!order_mode) std::snprintf(s->receipt_ref, sizeof s->receipt_ref, "%.10s", line->queue_ref);
  s->bo_pick_flag[0] = '\0';
  if (UsingProject("DA0611") && (mode & (0x0800 | 0x1000)))
    std::snprintf(s->bo_pick_flag, sizeof s->bo_pick_flag, "%.1s", line_ext->update_stk);
  std::snprintf(s->bundle_link, sizeof s->bundle_link, "%.5s", line->bundle_link);
  if (LegalPaperMode()) s->lp_difference = double_at(line_lp, 91) - double_at(line_lp, 99);
  s->lp_india_amount = LegalPaperIndia() ? double_at(line_ext, 154) : 0;
  if (order_mode && UsingProject("DA0609") && std::strcmp(SysKeyValue("OPBACKPICK", "10"), "LINES") == 0) {
    s->bo_pick_qty[0] = double_at(line_ext, 216);
    s->bo_pick_qty[1] = double_at(line_ext, 224);
  }
  unsigned char* order_type = s->order_type_row;
  // Cleared before the switch is tested, so with the switch off the row is all zeros. It is
  // cleared again when FileRead returns zero, so anything left in the buffer by the failed read is
  // not taken for an order type.
  std::memset(order_type, 0, kOrderTypeRow);
  if (UsingDA0746And0820()) {
    std::snprintf(s->ship_date, sizeof s->ship_date, "%.9s", line->crsd);
    s->ext_text[0] = reinterpret_cast<const char*>(line_ext)[409];
    s->ext_text[1] = '\0';
    char key[121];
    std::snprintf(key, sizeof key, "%.14s", line->order_no);
    if (!FileRead(kOrderTypeFile, 1, "D", 1, key, 0, order_type, 0)) std::memset(order_type, 0, kOrderTypeRow);
  }
}

// The value -1 means "set" for these flags: fill_pair, for instance, compares ordered_qty_kept
// with -1 before it shows the ordered quantity in invoice entry.
void oi_line_flags_reset(int* row_flag, int* counter, line_ctx* line) {
  line->demand_updated = line->locked_step = line->ordered_qty_kept = line->demand_ask = -1;
  *row_flag = -1;
  *counter = 0;
}

void oi_clear_row_texts(const char* line_type, int row, const line_summary* summary, int amendment) {
  putarray(oi_line_form(), "description2", row, "", nullptr);
  if (amendment != -1 || line_type[0] == 'C') return;
  // Needs both the new type and the summary's old one: a line changed from P to S loses its
  // serial_ind text, while one that was S already keeps it.
  if (line_type[0] == 'S' && summary->line_type[0] == 'P') putarray(oi_line_form(), "serial_ind", row, "", nullptr);
  if (summary->line_type[0] == 'C') putarray(oi_line_form(), "description2", row, "", nullptr);
}

// Only the first byte of each text becomes a terminator and the bytes behind it stay, so the texts
// are empty for string functions but not for a byte comparison. The record must be at least 665
// bytes long.
void oi_clear_line_texts(void* record) {
  char* bytes = static_cast<char*>(record);
  bytes[634] = '\0';
  bytes[664] = '\0';
}
