// The EC trade details of a stock transfer: the header's defaults and the
// rows of its lines.
#include "src/tax/ec/details/ec_transfer_details.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

constexpr const char* header_form = "st_transfer_header";
constexpr const char* lines_form = "st_transfer_details";
// Ten slots because the slot is a single digit, 0 to 9; slot_key could not write a larger one as
// one digit.
constexpr int slots = 10;

// The key of the document's slot: the line key with its 11th character the slot digit.
std::string slot_key(const char* line_key, int slot) {
  // The document is padded to 10 characters so that the digit always lands in the 11th: "T1" with
  // slot 3 gives "T1", eight spaces and "3".
  char key[32];
  std::snprintf(key, sizeof key, "%-10.10s%c", line_key, '0' + slot);
  return key;
}

int slot_of(const char* line_key) {
  const char digit = line_key[10];
  // A character that is no digit counts as slot 0. The cast is needed because isdigit is undefined
  // for negative char values.
  return std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : 0;
}

void show_line(const opdete_rec& row, int element) {
  putarray(lines_form, "stats_ind", element, row.stat_ind, "delivery_terms", element, row.deliv_terms, "notc",
           element, row.nat_of_tranac, "mode_of_transport", element, row.mode_of_transp, 0);
}

// Edits one element of the array in the caller's row and repeats until F1 or a valid F9. On false
// the row may already be changed and must be dropped.
bool edit_line(opdete_rec& row, int element) {
  fkeys(fmsg("ec_msgf1_f9", 0), 0);
  for (;;) {
    ec_input_keys({fkey::abandon, fkey::accept});
    WRecordSourceLocation("GETARRAY", "ec_transfer_details", __LINE__);
    getarray(lines_form, 1, 1, "stats_ind", element, row.stat_ind, "S1", "delivery_terms", element, row.deliv_terms,
             "S3", "notc", element, row.nat_of_tranac, "S2", "mode_of_transport", element, row.mode_of_transp, "S1",
             0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return false;
    if (key != fkey::accept) continue;
    // The first test matters: strchr also finds the terminating zero of "YNES", so an empty
    // indicator would otherwise pass as valid.
    if (row.stat_ind[0] && std::strchr("YNES", row.stat_ind[0])) return true;
    fpopmsg("invalid_stats_ind", 0);
    *Getfnkey() = fkey::none;
  }
}

}  // namespace

int ec_transfer_header_details(ec_transfer_buffer* buffer) {
  if (!ec_in_use()) return 0;
  EcScreen screen(header_form, 2);
  // Each copy has room for the length typed below and its terminating zero: 3, 2 and 1 characters.
  // Working on copies keeps the buffer unchanged unless F9 is pressed.
  char terms[4], notc[3], mode[2];
  ec_set(terms, ec_text(buffer->deliv_terms));
  ec_set(notc, ec_text(buffer->nat_of_tranac));
  ec_set(mode, ec_text(buffer->mode_of_transp));
  fkeys(fmsg("ec_msgf1_f9", 0), 0);
  ec_input_keys({fkey::abandon, fkey::accept});
  WRecordSourceLocation("GETFIELD", "ec_transfer_header_details", __LINE__);
  getfield(header_form, 1, 1, "delivery_terms", terms, "S3", "notc", notc, "S2", "mode_of_transport", mode, "S1", 0);
  // There is no loop and no check here: F9 accepts the values as typed, and another key leaves
  // without them.
  if (*Getfnkey() != fkey::accept) return 0;
  ec_set(buffer->deliv_terms, terms);
  ec_set(buffer->nat_of_tranac, notc);
  ec_set(buffer->mode_of_transp, mode);
  return -1;
}

int ec_transfer_details(ec_transfer_buffer* buffer, int mode, int handle, int handle_given, const char* product_key) {
  if (!ec_in_use()) return 0;
  std::optional<EcScreen> screen;
  if (mode != 1) screen.emplace(lines_form, 2);
  const int table = handle_given ? handle : FileHandle(stkaude_file, 2);
  const std::string line_key = ec_text(buffer->line_key);
  if (mode != 1)
    for (int slot = 0; slot < slots; ++slot) {
      opdete_rec other{};
      // Slots without a row stay blank on the form. The line's own slot is read here too, and its
      // element is filled again below from the row in hand.
      if (ec_transfer_read(slot_key(line_key.c_str(), slot).c_str(), &other, table, 1)) show_line(other, slot + 1);
    }
  opdete_rec row{};
  const bool stored = ec_transfer_read(line_key.c_str(), &row, table, 1) != 0;
  // Without this a line whose read failed would be taken for a new one, and the defaults saved in
  // its place.
  if (!stored && ec_row_unreadable(line_key.c_str())) return 0;
  if (!stored) {
    ec_set(row.line_key, line_key);
    stocke_rec product{};
    // The product is zeroed beforehand, so one without an EC row gives an empty indicator, which
    // edit_line then makes the user fill in.
    ec_item_read(product_key, &product, nullptr, nullptr, ec_kind::stock_product);
    ec_set(row.stat_ind, ec_text(product.stat_ind));
    ec_set(row.deliv_terms, ec_text(buffer->deliv_terms));
    ec_set(row.nat_of_tranac, ec_text(buffer->nat_of_tranac));
    ec_set(row.mode_of_transp, ec_text(buffer->mode_of_transp));
  }
  // Form elements count from 1 and slots from 0: a key ending in 4 is element 5, matching slot + 1
  // in the loop above.
  const int element = slot_of(line_key.c_str()) + 1;
  if (mode == 1) {
    // Only a missing line is written, so the defaults never replace a line already edited. The
    // answer is -1 even if the save failed.
    if (!stored) ec_row_save(ec_kind::transfer_line, &row, false, table, 1);
    return -1;
  }
  if (mode == 2) {
    show_line(row, element);
    fkeys(fmsg("ec_msgf1_f9", 0), 0);
    WRecordSourceLocation("GETKEY", "ec_transfer_details", __LINE__);
    getkey(1);
    return -1;
  }
  if (!edit_line(row, element)) return 0;
  return ec_row_save(ec_kind::transfer_line, &row, stored, table, 1);
}
