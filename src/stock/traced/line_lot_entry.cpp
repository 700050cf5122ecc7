// Order-line lot entry.
#include "src/stock/traced/line_lot_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/queues/line_lots.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/traced/line_lot_checks.h"

namespace {

// Lets the operator edit an order line's lots in a linked list and writes them back as a whole.
// LineLotEntry loads the rows into the list, then repeats one cycle: show_page copies ten entries
// into text buffers, the form edits these, and store_page puts them back before the key is acted
// on. The list is therefore the one true state, and the buffers last for one pass. Changing page
// or accepting goes through CheckLotPage first, and accepting ends in SaveLineLots. The expiry
// setting and the product's days decide whether a line has three or four input fields, on which
// all field numbers depend.
constexpr const char* kLineLotEntryForm = "main";
constexpr int kStockexFile = 1000;

bool expire_on() {
  // Read once and kept for the life of the process, so a change of the setting shows only after a
  // restart.
  static const bool on = SysKeyYes("OPEXPIRE", "10") != 0;
  return on;
}

// Both parts must be missing. An entry with just one of them is half filled, which CheckLotPage
// reports. A quantity such as 0.000004 rounds to zero and counts as none.
bool entry_empty(const lot_entry& e) {
  return field_text(e.lot_number, 14).empty() && vemoround(e.quantity, 5, 0) == 0;
}

void line_lot_entry_create_list(LinkedList* list) {
  *list = LinkedList{};
  list->data_size = sizeof(lot_entry);
  list->mode = 'D';
  list->key_count = 0;
  list_create(list);
}

lot_entry entry_at(LinkedList* list, int position) {
  lot_entry e{};
  list_read_nth_seq(list, position, &e);
  return e;
}

void put_entry(LinkedList* list, int position, const lot_entry& e) {
  lot_entry current{};
  // list_rewrite takes no position: it replaces the entry that the read before it has just
  // reached, so the two calls belong together.
  if (list_read_nth_seq(list, position, &current)) list_rewrite(list, &e);
  else list_write_at_or_end(list, position, &e);
}

// The entry's quantity as the field shows it: blank for none.
void line_lot_entry_quantity_text(char* text, std::size_t size, double quantity) {
  if (quantity == 0) text[0] = '\0';
  else std::snprintf(text, size, "%.5f", quantity);
}

// The ten lines of a page as the form takes them.
struct PageLines {
  char lot[kLotLinesPerPage][13];
  char quantity[kLotLinesPerPage][24];
  char calc[kLotLinesPerPage][9];
  char expiry[kLotLinesPerPage][9];
};

// Positions count from 1: page 1 starts at 10 - 9 = 1, page 3 at 30 - 9 = 21.
int first_position(int page) { return kLotLinesPerPage * page - (kLotLinesPerPage - 1); }

// Binds the page's lines, appending empty entries with the context's dates
// for positions beyond the list.
void show_page(const lot_entry_ctx* ctx, LinkedList* list, int page, PageLines& lines) {
  for (int line = 0; line < kLotLinesPerPage; ++line) {
    const int position = first_position(page) + line;
    lot_entry e{};
    // Each pass appends one entry, so the list grows in step with the lines shown. The last page
    // would end at position 1000, beyond the 999 allowed; that line is shown blank and gets no
    // entry.
    if (position <= kLotEntriesMax && position > list->record_count) {
      std::snprintf(e.calc_date, sizeof e.calc_date, "%s", ctx->date);
      std::snprintf(e.expiry_date, sizeof e.expiry_date, "%s", ctx->expiry_date);
      list_write_at_or_end(list, list->record_count + 1, &e);
    } else if (position <= kLotEntriesMax) {
      e = entry_at(list, position);
    }
    std::snprintf(lines.lot[line], sizeof lines.lot[line], "%.12s", e.lot_number);
    line_lot_entry_quantity_text(lines.quantity[line], sizeof lines.quantity[line], e.quantity);
    std::snprintf(lines.calc[line], sizeof lines.calc[line], "%.8s", e.calc_date);
    std::snprintf(lines.expiry[line], sizeof lines.expiry[line], "%.8s", e.expiry_date);
  }
  char shown[12], count[12];
  std::snprintf(shown, sizeof shown, "%3d", page);
  // Taking one off before dividing keeps full pages exact: 10 entries give 9 / 10 + 1 = 1 page, 11
  // give 10 / 10 + 1 = 2.
  const int pages = list->record_count == 0 ? 1 : (list->record_count - 1) / kLotLinesPerPage + 1;
  std::snprintf(count, sizeof count, "%3d", pages);
  putfield(kLineLotEntryForm, "page", shown, "pages", count, 0);
}

void store_page(LinkedList* list, int page, const PageLines& lines) {
  for (int line = 0; line < kLotLinesPerPage; ++line) {
    const int position = first_position(page) + line;
    // Only entries that show_page has already put in the list are updated, so a line beyond the
    // limit is dropped here.
    if (position > kLotEntriesMax || position > list->record_count) break;
    lot_entry e = entry_at(list, position);
    std::snprintf(e.lot_number, sizeof e.lot_number, "%s", trimmed_right(lines.lot[line]).c_str());
    double quantity = 0;
    numchk(lines.quantity[line], &quantity, 5);
    e.quantity = quantity;
    std::snprintf(e.calc_date, sizeof e.calc_date, "%s", trimmed_right(lines.calc[line]).c_str());
    std::snprintf(e.expiry_date, sizeof e.expiry_date, "%s", trimmed_right(lines.expiry[line]).c_str());
    put_entry(list, position, e);
  }
}

// The expiry date is typed unless it can be worked out, which needs both the setting and a product
// with expiry days.
bool expiry_is_input(const lot_entry_ctx* ctx) { return !(expire_on() && ctx->expiry_days > 0); }

// The form's field numbering and the cursor positions CheckLotPage returns both rest on this
// count, so they must change together.
int fields_per_line(const lot_entry_ctx* ctx) { return expiry_is_input(ctx) ? 4 : 3; }

void legend() {
  std::string text = std::string(fmsg("f4_insert", 0)) + "  " + fmsg("f5_delete_line", 0);
  if (expire_on()) text += std::string("  ") + fmsg("f8_calc", 0);
  const std::string captions = std::string(fmsg("f1_leave", 0)) + "  " + fmsg("f3_first", 0) + "  " +
                               fmsg("f6_next", 0) + "  " + fmsg("f7_previous", 0) + "  " + fmsg("f9_accept", 0);
  fkeys(text.c_str(), captions.c_str(), 0);
}

}  // namespace

// The date becomes a day number, the days are added and the result is turned back, so month ends
// need no special care: 20/01/24 and 14 days give 03/02/24. The two buffers must not be the same,
// as expiry is cleared before calc_date is read.
void ExpiryFromCalcDate(char* expiry, const char* calc_date, int days) {
  expiry[0] = '\0';
  const long day = datchk(calc_date);
  // A blank or invalid calculation date gives no expiry date.
  if (day < kFirstDay) return;
  datconv(expiry, day + days);
}

int LineExpiryDays(lot_entry_ctx* ctx) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", ctx->stock_key);
  stock_rec stock{};
  stock_xstruct extension{};
  // The extension table is chosen before the read that fills the stock row and its extension
  // together.
  FXSelect(stock_file, kStockexFile);
  const bool found = FileReadx(stock_file, 1, -1, "D", 1, key, 0, &stock, &extension, 0, sizeof stock,
                               sizeof extension) != 0;
  // A product that cannot be read has no known expiry days: none is no answer.
  if (!found && read_failed(*Geterrcode())) return -1;
  // A product that is merely missing gets here as well and counts as having no expiry days.
  ctx->expiry_days = found ? static_cast<int>(extension.exp_days) : 0;
  // This date becomes the default that show_page gives to appended entries.
  if (expire_on()) ExpiryFromCalcDate(ctx->expiry_date, ctx->date, ctx->expiry_days);
  return ctx->expiry_days;
}

void lot_maintenance(lot_entry_ctx* ctx, const char* line_key) {
  ScopedApp app("op", "lot_maintenance");
  // With expiry dates worked out from the product's days, days that cannot
  // be read would give every lot its calculation date as expiry date.
  if (LineExpiryDays(ctx) < 0 && expire_on()) {
    const std::string status = std::to_string(*Geterrcode());
    fpopmsg("product_unread", field_text(ctx->stock_key, 22).c_str(), status.c_str(), 0);
    return;
  }
  // With the setting off, a failed product read also comes this far, since no expiry date is then
  // worked out from the days.
  if (ctx->expiry_days == 0 && expire_on()) fpopmsg("no_expire", 0);
  openform(kLineLotEntryForm);
  LineLotEntry(ctx, line_key);
  fkeys(0);
  closform(kLineLotEntryForm);
}

void LineLotEntry(lot_entry_ctx* ctx, const char* line_key) {
  LinkedList list{};
  line_lot_entry_create_list(&list);
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  const std::string wanted(key, 14);
  oplott_rec row{};
  bool read = FileReadFrom(oplott_file, 2, 1, key, &row);
  // Entries take their list position from the order of reading, not from the number in the row's
  // key. Rows numbered 1 and 3 load as positions 1 and 2, and are stored as 1 and 2 at the next
  // save.
  for (; read && std::memcmp(row.lot_key, wanted.data(), 14) == 0; read = FileRead(oplott_file, 2, "N", 1, key, 0, &row, 0)) {
    lot_entry e{};
    std::snprintf(e.lot_number, sizeof e.lot_number, "%.13s", row.lot_number);
    std::snprintf(e.expiry_date, sizeof e.expiry_date, "%.9s", row.expiry_date);
    e.quantity = row.lot_quantity;
    std::snprintf(e.calc_date, sizeof e.calc_date, "%.9s", row.calc_date);
    list_write(&list, &e);
  }
  // Lots that could not all be read are not offered: saved, the part shown
  // would replace every lot the line has.
  if (!read && read_failed(*Geterrcode())) {
    const std::string status = std::to_string(*Geterrcode());
    fpopmsg("lots_unread", wanted.c_str(), status.c_str(), 0);
    list_free(&list);
    return;
  }
  // Can be fixed before the loop because nothing in the entry changes the context's expiry days.
  const int per_line = fields_per_line(ctx);
  int page = 1, field = 1;
  PageLines lines{};
  for (;;) {
    legend();
    setkeys(fkey::abandon, 1, fkey::f3, 1, fkey::f4, 1, fkey::f5, 1, fkey::f6, 1, fkey::f7, 1, fkey::f8, 1,
            fkey::accept, 1, 0);
    // Refreshes the buffers on each pass, so that inserted, deleted or recalculated entries
    // appear.
    show_page(ctx, &list, page, lines);
    std::vector<screen_detail::Arg> args;
    for (int line = 0; line < kLotLinesPerPage; ++line) {
      const int element = line + 1;
      for (auto [name, buffer, format] : {std::tuple<const char*, char*, const char*>{"lot_num", lines.lot[line], "S12"},
                                          {"lot_unit", lines.quantity[line], "N10.5"},
                                          {"calc_date", lines.calc[line], "D8"},
                                          {"exp_date", lines.expiry[line], "D8"}}) {
        // A worked-out expiry date is only displayed. Kept out of the argument list, it takes no
        // field number, which leaves three per line.
        if (per_line == 3 && std::strcmp(name, "exp_date") == 0) {
          putarray(kLineLotEntryForm, name, element, buffer, 0);
          continue;
        }
        args.push_back(screen_detail::to_arg(name));
        args.push_back(screen_detail::to_arg(element));
        args.push_back(screen_detail::to_arg(buffer));
        args.push_back(screen_detail::to_arg(format));
      }
    }
    WRecordSourceLocation("GETARRAY", "lot_maintenance", 1);
    getarray_list(kLineLotEntryForm, 1, field, args);
    const int key_pressed = *Getfnkey();
    // Must come before the key is handled: the checks, inserting, deleting and saving all work on
    // the list and would miss what was just typed.
    store_page(&list, page, lines);
    if (key_pressed == fkey::abandon) break;
    const int current = *Getfieldnum() > 0 ? *Getfieldnum() : field;
    // Turns the field number into a list position. On page 2 with four fields a line, field 9
    // gives 20 + 8 / 4 + 1 - 10 = 13, the third line of that page.
    const int position = kLotLinesPerPage * page + (current - 1) / per_line + 1 - kLotLinesPerPage;
    if (key_pressed == fkey::f3 || key_pressed == fkey::f6 || key_pressed == fkey::f7 ||
        key_pressed == fkey::accept) {
      // Only keys that leave the page or save are checked; inserting, deleting and F8 work on
      // half-filled lines too.
      const int go_to = CheckLotPage(ctx, &list, page, key_pressed == fkey::accept);
      if (go_to != 0) {
        // The page stays as it is and the cursor goes to the field at fault.
        field = go_to;
        continue;
      }
    }
    // Keeps the cursor where it was for the keys that stay on the page; the page keys set it to 1
    // afterwards.
    field = current;
    switch (key_pressed) {
      case fkey::f3:
        page = field = 1;
        break;
      case fkey::f4:
        if (list.record_count >= kLotEntriesMax) {
          fpopmsg("too_many_lines", 0);
        } else {
          lot_entry empty{};
          list_write_at_or_end(&list, position, &empty);
        }
        break;
      case fkey::f5:
        // The read makes the entry current for list_erase, so nothing is removed when there is no
        // entry at that position.
        if (lot_entry removed{}; list_read_nth_seq(&list, position, &removed)) list_erase(&list);
        break;
      case fkey::f6:
        if (page >= kLotPagesMax) {
          fpopmsg("no_further_pages", 0);
        } else {
          ++page;
          field = 1;
        }
        break;
      case fkey::f7:
        if (page == 1) {
          fpopmsg("first_page", 0);
        } else {
          --page;
          field = 1;
        }
        break;
      case fkey::f8:
        CalcLotExpiry(ctx, &list);
        break;
      case fkey::accept:
        // Calculation dates may have been changed since F8 was last used, so expiry dates are
        // worked out again before saving.
        CalcLotExpiry(ctx, &list);
        // Lots not saved stay on the screen: F9 tries again, F1 leaves
        // the line's rows as they were.
        if (!SaveLineLots(line_key, &list)) {
          fpopmsg("lots_not_saved", 0);
          break;
        }
        list_free(&list);
        return;
      default:
        break;
    }
  }
  list_free(&list);
}

int CheckLotPage(const lot_entry_ctx* ctx, LinkedList* list, int page, bool accepting) {
  const int per_line = fields_per_line(ctx);
  int marked = 0;
  for (int line = 0; line < kLotLinesPerPage; ++line) {
    const int position = first_position(page) + line;
    if (position > list->record_count) break;
    const lot_entry e = entry_at(list, position);
    if (entry_empty(e)) continue;
    const int lot_field = line * per_line + 1;
    const bool no_lot = field_text(e.lot_number, 14).empty();
    if (no_lot || vemoround(e.quantity, 5, 0) == 0) {
      fpopmsg("no_lotts", 0);
      return no_lot ? lot_field : lot_field + 1;
    }
    // Missing dates do not refuse the page at once. The last one found is remembered, and the
    // operator is asked about it after the other checks have passed.
    if (field_text(e.calc_date, 10).empty()) marked = lot_field + 2;
    // With three fields a line the expiry date cannot be entered, so the cursor goes to the
    // calculation date it comes from.
    if (field_text(e.expiry_date, 10).empty()) marked = per_line == 4 ? lot_field + 3 : lot_field + 2;
  }
  // Accepting checks the whole list, not only the page shown, so that lots
  // that do not make up the quantity are never saved.
  if (accepting) {
    double total = 0;
    bool any = false;
    for (int position = 1; position <= list->record_count; ++position) {
      const lot_entry e = entry_at(list, position);
      if (entry_empty(e)) continue;
      any = true;
      total += e.quantity;
    }
    // A list of nothing but empty entries passes, which lets the operator remove all lots of a
    // line.
    if (any && !LotQuantitiesMatch(total, ctx->quantity)) {
      fpopmsg("lot_nomatch", 0);
      return 1;
    }
  }
  if (marked != 0 && !AcceptWithoutLots()) return marked;
  return 0;
}

void CalcLotExpiry(const lot_entry_ctx* ctx, LinkedList* list) {
  if (!expire_on()) return;
  for (int position = 1; position <= list->record_count; ++position) {
    lot_entry e = entry_at(list, position);
    // An entry without a valid calculation date ends up with a blank expiry date.
    ExpiryFromCalcDate(e.expiry_date, e.calc_date, ctx->expiry_days);
    put_entry(list, position, e);
  }
}

bool SaveLineLots(const char* line_key, LinkedList* list) {
  TransactionScope together;
  // The old rows go first, because the new ones can have the same keys. The transaction holds both
  // steps together.
  bool written = line_lots_delete(line_key);
  // The first write that fails ends the loop, and the commit below is then not attempted.
  for (int position = 1; position <= list->record_count && written; ++position) {
    const lot_entry e = entry_at(list, position);
    if (field_text(e.lot_number, 14).empty() || vemoround(e.quantity, 5, 0) == 0) continue;
    oplott_rec row{};
    // The position is right-aligned in three characters, so 7 is stored as two blanks and a 7 and
    // sorts before 10. Three digits are enough for the 999 entries allowed.
    fill_fixed_field(row.lot_key, sizeof row.lot_key, "%-14.14s%3d", line_key, position);
    std::snprintf(row.lot_number, sizeof row.lot_number, "%.13s", e.lot_number);
    std::snprintf(row.expiry_date, sizeof row.expiry_date, "%.9s", e.expiry_date);
    row.lot_quantity = e.quantity;
    std::snprintf(row.calc_date, sizeof row.calc_date, "%.9s", e.calc_date);
    written = row_changed(file_status(FileWrite(oplott_file, 2, &row, 0)), "lot of the order line");
  }
  return written && together.commit();
}
