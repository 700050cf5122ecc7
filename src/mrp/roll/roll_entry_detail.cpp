// The detail of one stock-roll entry: a pop-up of the order, requisition or
// forecast group behind it, read from its header row.
#include "src/mrp/roll/roll_entry_detail.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/mrp/roll/tag_enquiry.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/release/works_order_header.h"

namespace {

// A text field of a header row: the form field, its offset and width.
struct detail_text {
  // The name of the field on the form. It must exist there, as the row's own column names play no
  // part.
  const char* field;
  // Counted in bytes from the start of the raw row, so a change of the table's layout must be
  // followed in the field lists below.
  std::size_t offset;
  std::size_t width;
};

// One size serves all the pop-ups, and the fields are then cut out by offset, the highest being
// 818 in the works order.
constexpr std::size_t detail_row_size = 2048;  // above every header row read here
using detail_row = std::vector<char>;

// Copies the text out of fmsg, so a putfield call that shows several messages holds each in its
// own string until the call ends.
std::string detail_message(const char* key) { return fmsg(key, 0); }

// One pop-up's header: its table, where it lives and the messages for a
// table that cannot be opened and a number without a header.
struct detail_source {
  // The callers hand the same name to openform once the read has succeeded.
  const char* form;
  int file;
  const char* directory;
  const char* cannot_open;
  // Shown only when the read says that the number is not on file; other failures have their own
  // message.
  const char* no_header;
  // Used by the plain read only. The read with an extension passes no size.
  std::size_t row_size;  // the header row read
};

// Opens the table and reads the header by its number (a blank-padded key of
// the key width); false after the pop-up that says why.
bool detail_read(const detail_source& source, const char* number, std::size_t key_width, TableHandle& table,
                 detail_row& row, void* extension = nullptr) {
  // The table is opened into the caller's handle, so it stays open until the pop-up function
  // returns.
  if (!roll_open_table(source.file, table)) {
    roll_cannot_open(source.cannot_open, source.directory, source.file);
    return false;
  }
  char key[121] = {};
  // The width both pads and cuts: with a width of 10, "A123" becomes "A123" and six blanks, and a
  // longer number loses its tail.
  std::snprintf(key, sizeof key, "%-*.*s", static_cast<int>(key_width), static_cast<int>(key_width), number);
  // Cleared in full before the read, so bytes past the end of a shorter row are zero. The letter
  // fields turn such a zero into a blank.
  row.assign(detail_row_size, '\0');
  int status;
  // Only the purchase order passes an extension. FileReadx reports success as 1, which is turned
  // into 0 here so that both ways of reading share the test for a negative status below.
  if (extension != nullptr) {
    FXSelect(source.file, -1);
    status = FileReadx(source.file, -1, table.handle(), "D", 1, key, 0, row.data(), extension, 0, 0, 0) == 1
                 ? 0
                 : *Geterrcode();
  } else {
    status = dbi_read(table.handle(), 1, key, 1, 0, row.data(), static_cast<int>(source.row_size));
  }
  if (status >= 0) return true;
  const std::string shown = trimmed_right(number);
  // Status -2 means that no header has this number. Other negative codes are shown as they are, so
  // the operator can tell a failed read from a missing order.
  if (status == -2) {
    fpopmsg(source.no_header, shown.c_str(), 0);
  } else {
    char code[12];
    std::snprintf(code, sizeof code, "%d", status);
    fpopmsg("header_unreadable", shown.c_str(), code, 0);
  }
  return false;
}

// Copies fixed-width columns of the raw row to the form, without their trailing blanks. The
// offsets are not checked against the row, so each list must match the layout of the header it is
// used with.
void detail_put_texts(const char* form, const detail_row& row, const std::vector<detail_text>& texts) {
  for (const detail_text& text : texts)
    putfield(form, text.field, trimmed_right(roll_text(row.data(), text.offset, text.width)).c_str(), 0);
}

void detail_put_addresses(const char* form, const detail_row& row, std::size_t first, std::size_t step,
                          std::size_t width) {
  // With first 64, step 34 and width 33 the five lines start at 64, 98, 132, 166 and 200. The step
  // is one more than the width, which passes over the byte between two lines.
  for (int n = 0; n < 5; ++n) {
    char field[12];
    std::snprintf(field, sizeof field, "address%d", n + 1);
    putfield(form, field, trimmed_right(roll_text(row.data(), first + n * step, width)).c_str(), 0);
  }
}

// The status letter, the text of its name (or "invalid_status" with it).
void detail_put_status(const char* form, char letter, const char* status_message) {
  // A zero byte is shown as a blank, so that the field and the "invalid_status" message get a
  // string of one character.
  const char shown[2] = {letter == '\0' ? ' ' : letter, '\0'};
  putfield(form, "status", shown, 0);
  // A null message key means that the letter is not in the caller's table of statuses; the letter
  // itself then goes into the message.
  const std::string text = status_message != nullptr ? detail_message(status_message)
                                                     : std::string(fmsg("invalid_status", shown, 0));
  putfield(form, "status_msg", text.c_str(), 0);
}

// Shows the letter as stored, but gives it a text only for 'H'. Another letter gets an empty text
// and is not reported as invalid.
void detail_put_held(const char* form, char letter) {
  const char shown[2] = {letter == '\0' ? ' ' : letter, '\0'};
  putfield(form, "held", shown, "held_msg", letter == 'H' ? detail_message("held").c_str() : "", 0);
}

// The MRP flags of works orders, purchase orders and requisitions.
void detail_put_mrp(const char* form, const detail_row& row, std::size_t firm_offset, std::size_t flag_offset) {
  // Without MRP neither the prompts nor the flags are filled, so the form shows nothing about MRP.
  if (!mr_get_settings(0)->mr_installed) return;
  const char firm[2] = {row[firm_offset] == '\0' ? ' ' : row[firm_offset], '\0'};
  const char flag[2] = {row[flag_offset] == '\0' ? ' ' : row[flag_offset], '\0'};
  putfield(form, "include_mrp", detail_message("include_mrp").c_str(), "mrp_firm_prompt",
           detail_message("mrp_firm_prompt").c_str(), "mrp_firm_planned", firm, "mrp_flag", flag, 0);
}

// The legend "list_9", one key (F9 or confirm), then the form is closed.
void detail_wait(const char* form) {
  // The order matters: the legend and the permitted keys are set before the key is awaited, and
  // the form is closed only after it. A caller must therefore have filled all its fields before it
  // comes here.
  fkeys(fmsg("list_9", 0), 0);
  allowkey(fkey::accept, fkey::confirm, 0);
  WRecordSourceLocation("GETKEY", form, 0);
  getkey(1);
  fkeys(0);
  closform(form);
}

// Gives the key of a message, not its text; detail_put_status looks the text up. Null for an
// unknown letter makes it show "invalid_status", so a new status needs a case here as well as a
// message.
const char* detail_sales_status(char letter) {
  switch (letter) {
    case '1': return "forward_order";
    case '2': return "credit_stopped";
    case '3': return "credit_stop_border";
    case '4': return "back_order";
    case '5': return "awaiting_despatch";
    case '6': return "despatch_note_sent";
    case '7': return "order_despatched";
    case '8': return "order_invoiced";
    default: return nullptr;
  }
}

// Works like detail_sales_status. A blank letter has no case here and is shown as invalid, unlike
// the blank of a purchase order.
const char* detail_works_status(char letter) {
  switch (letter) {
    case 'A': return "awaiting_issue";
    case 'C': return "completed";
    case 'H': return "held";
    case 'I': return "in_progress";
    case 'T': return "trial_kit";
    default: return nullptr;
  }
}

const char* detail_purchase_status(char letter) {
  switch (letter) {
    // An order not yet printed has no letter, so a blank and a zero byte are both a valid status
    // here.
    case ' ':
    case '\0': return "awaiting_print";
    case 'C': return "completed";
    case 'P': return "printed";
    default: return nullptr;
  }
}

// The row keeps its number of decimals as a digit character: '2' shows 12.5 as "12.50". When the
// byte is not a digit, the number of decimals in the settings is used instead.
std::string detail_quantity(double value, char decimals) {
  const int places = decimals >= '0' && decimals <= '9' ? decimals - '0' : mr_get_settings(0)->quantity_decimals;
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

// The requested ship date of a sales-order line: the page line's text for
// an entry without a line, else the line's own; false when that line is
// missing (neither field is then filled).
bool detail_sales_ship_date(const char* number, const char* line_number, const mr_roll_view* view,
                            std::string& date) {
  // Still true when there is no view, so the caller shows the label with an empty date.
  if (blank(line_number)) {
    date = view != nullptr ? view->ship_date : "";
    return true;
  }
  TableHandle lines;
  // A table that cannot be opened gives no message here, as the header is already on the screen;
  // the caller just leaves the ship date out.
  if (!roll_open_table(opdet_file, lines)) return false;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%10.10s%4s", number, line_number);
  opdet_rec line;
  if (dbi_read(lines.handle(), 1, key, 1, 0, &line, sizeof line) < 0) return false;
  date = trimmed_right(field_text(line.crsd, sizeof line.crsd));
  return true;
}

// The ship date of a purchase-order line, else the page line's text.
std::string detail_purchase_ship_date(const char* number, const char* line_number, const mr_roll_view* view) {
  // Fetched first because both failures below fall back on it. It is empty when there is no view.
  const std::string page_text = view != nullptr ? view->ship_date : "";
  TableHandle lines;
  if (!roll_open_table(podet_file, lines)) return page_text;
  char key[121] = {};
  // The number is filled to ten characters and the line to four, which makes a key of 14. A blank
  // line number is not treated apart: the page's text is used when the table has no row with that
  // key.
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", number, line_number);
  podet_rec line;
  if (dbi_read(lines.handle(), 1, key, 1, 0, &line, sizeof line) < 0) return page_text;
  constexpr std::size_t purchase_line_ship_date = 593;
  return trimmed_right(roll_text(&line, purchase_line_ship_date, 8));
}

// Both kinds of forecast group share one layout.
int detail_group_header(const char* form, const char* number, bool with_type_text) {
  // The source below keeps a pointer to the directory inside this copy, so the copy has to live
  // until detail_read is done.
  const mr_settings s = *mr_get_settings(0);
  const detail_source source{form, mrgrph_file, s.mr_directory, with_type_text ? "cannot_open_gh" : "cannot_open_mpsh",
                             with_type_text ? "no_gr_header" : "no_mps_header", sizeof(mrgrph_rec)};
  TableHandle table;
  detail_row row;
  // The operator has already seen why the read failed, so the result is 1 just as after a pop-up
  // that was shown.
  if (!detail_read(source, number, sizeof mrgrph_rec::group_number, table, row)) return 1;
  // Opened only after a successful read, so a failure leaves no empty form behind.
  openform(form);
  detail_put_texts(form, row,
                   {{"reference", 0, 10}, {"description", 12, 32}, {"customer_code", 44, 10},
                    {"date_entered", 54, 8}, {"type", 236, 1}});
  detail_put_addresses(form, row, 64, 34, 33);
  if (with_type_text) {
    // Only the group form explains the type. A type other than 'P', 'S' or 'X' is shown in the
    // "invalid_type" message, and that includes the 'M' which the forecast loader takes for the
    // master schedule.
    const char type[2] = {row[236] == '\0' ? ' ' : row[236], '\0'};
    const std::string text = type[0] == 'P'   ? detail_message("production_forecast")
                             : type[0] == 'S' ? detail_message("sales_forecast")
                             : type[0] == 'X' ? detail_message("spares_forecast")
                                              : std::string(fmsg("invalid_type", type, 0));
    putfield(form, "type_msg", text.c_str(), 0);
  }
  detail_wait(form);
  return 1;
}

}  // namespace

const char* mr_roll_req_status_text(char letter) {
  char key[12] = "status_";  // a blank status has the bare name
  // The array is filled with zeros after "status_", so a letter put at position 7 is already
  // terminated: 'A' gives "status_A".
  if (letter != '\0' && letter != ' ') key[7] = letter;
  // Hands on the pointer from fmsg; mr_roll_pq_header copies the text into a string before it uses
  // it.
  return fmsg(key, 0);
}

// Shows the sales order's header and, when the settings ask for ship dates, the date of the one
// line the entry stands for. The line number and the view serve only that date.
int mr_roll_so_header(const char* number, const char* line_number, const mr_roll_view* view) {
  const mr_settings s = *mr_get_settings(0);
  constexpr const char* form = "so_header";
  TableHandle table;
  detail_row row;
  if (!detail_read({form, ophead_file, s.op_directory, "cannot_open_so", "no_so_header", sizeof(ophead_rec)}, number, 10, table, row))
    return 1;
  openform(form);
  detail_put_texts(form, row,
                   {{"order_number", offsetof(ophead_rec, order_no), 10},
                    {"customer_order", offsetof(ophead_rec, customer_order), 20},
                    {"customer_code", offsetof(ophead_rec, customer), 8},
                    {"alpha_code", offsetof(ophead_rec, cust_alpha), 10},
                    {"date_entered", offsetof(ophead_rec, date_received), 8},  // the order date
                    {"date_required", offsetof(ophead_rec, date_required), 8}});
  const char status = row[offsetof(ophead_rec, status)];
  detail_put_status(form, status, detail_sales_status(status));
  detail_put_held(form, row[offsetof(ophead_rec, hold_indicator)]);
  detail_put_addresses(form, row, offsetof(ophead_rec, address), 34, 33);
  std::string ship_date;
  // The setting is tested first, so the line table is not opened when ship dates are off. Label
  // and date are filled together or not at all.
  if (s.so_ship_dates && detail_sales_ship_date(number, line_number, view, ship_date))
    putfield(form, "crsd_label", detail_message("crsd_date").c_str(), "crsd_date", ship_date.c_str(), 0);
  detail_wait(form);
  return 1;
}

// Fills the form from the works order header by plain byte offsets, so the numbers here have to
// follow a change of bmwoh_rec.
int mr_roll_wo_header(const char* number) {
  const mr_settings s = *mr_get_settings(0);
  constexpr const char* form = "wo_header";
  TableHandle table;
  detail_row row;
  if (!detail_read({form, bmwoh_file, s.bm_directory, "cannot_open_wo", "no_wo_header", sizeof(bmwoh_rec)}, number,
                   sizeof bmwoh_rec::order_number, table, row))
    return 1;
  openform(form);
  detail_put_texts(form, row,
                   {{"order_number", 0, 10}, {"warehouse", 12, 2}, {"product", 14, 20}, {"description", 60, 40},
                    {"alpha_code", 36, 10}, {"date_entered", 230, 8}, {"date_required", 240, 8},
                    {"customer", 48, 8}, {"sales_order", 362, 10}});
  constexpr std::size_t decimals_offset = 422;
  // Both quantities take their decimals from the same byte of the header, so they are shown alike:
  // with '3' there, 1.5 appears as "1.500".
  putfield(form, "quantity_required", detail_quantity(roll_double(row.data(), 576), row[decimals_offset]).c_str(),
           "quantity_finished", detail_quantity(roll_double(row.data(), 712), row[decimals_offset]).c_str(), 0);
  const char status = row[250];
  detail_put_status(form, status, detail_works_status(status));
  // The four instructions start at 102, 134, 166 and 198. Each takes 31 of its 32 bytes, and the
  // last ends just before the entry date at 230.
  for (int n = 0; n < 4; ++n) {
    char field[16];
    std::snprintf(field, sizeof field, "instruction%d", n + 1);
    putfield(form, field, trimmed_right(roll_text(row.data(), 102 + n * 32, 31)).c_str(), 0);
  }
  // The firm letter's offset goes first, then the flag's; exchanged, the two would appear in each
  // other's field.
  detail_put_mrp(form, row, 818, 492);
  detail_wait(form);
  return 1;
}

int mr_roll_po_header(const char* number, const char* line_number, const mr_roll_view* view) {
  const mr_settings s = *mr_get_settings(0);
  constexpr const char* form = "po_header";
  TableHandle table;
  detail_row row;
  // Passing this record makes detail_read use the extended read. The contract number shown below
  // comes from it and not from the header row.
  pohead_xstruct extension{};
  if (!detail_read({form, pohead_file, s.po_directory, "cannot_open_po", "no_po_header", sizeof(pohead_rec)}, number, 10, table, row,
                   &extension))
    return 1;
  openform(form);
  detail_put_texts(form, row,
                   {{"order_number", offsetof(pohead_rec, order_no), 10},
                    {"supplier_ref", offsetof(pohead_rec, text), 20},
                    {"supplier_code", offsetof(pohead_rec, supplier), 8},
                    {"alpha_code", offsetof(pohead_rec, alpha), 10},
                    {"date_entered", offsetof(pohead_rec, order_date), 8},
                    {"date_required", offsetof(pohead_rec, price_date), 8}});
  const char status = row[offsetof(pohead_rec, status)];
  detail_put_status(form, status, detail_purchase_status(status));
  detail_put_held(form, row[offsetof(pohead_rec, held)]);
  putfield(form, "contract", trimmed_right(field_text(extension.contract_no, 10)).c_str(), 0);
  detail_put_addresses(form, row, offsetof(pohead_rec, address), 34, 33);
  detail_put_mrp(form, row, 679, 282);
  // Unlike the sales order, the label is shown whenever the setting is on, because the ship date
  // falls back on the page's text and has no failure to report.
  if (s.po_ship_dates)
    putfield(form, "ssd_label", detail_message("ssd_date").c_str(), "ssd_date",
             detail_purchase_ship_date(number, line_number, view).c_str(), 0);
  detail_wait(form);
  return 1;
}

int mr_roll_pq_header(const char* number) {
  const mr_settings s = *mr_get_settings(0);
  constexpr const char* form = "pq_header";
  TableHandle table;
  detail_row row;
  if (!detail_read({form, poreq_file, s.po_directory, "cannot_open_pq", "no_pq_header", sizeof(poreq_rec)}, number, 10, table, row))
    return 1;
  openform(form);
  detail_put_texts(form, row,
                   {{"requisition_number", 9, 10}, {"supplier_ref", 106, 20}, {"supplier_code", 88, 8},
                    {"alpha_code", 97, 8}, {"date_required", 362, 8}});
  // This date is kept as a day number and not as text, so it is converted. Zero or less leaves the
  // field empty.
  const int entered = roll_int(row.data(), 526);
  char date[9] = {};
  if (entered > 0) datconv(date, entered);
  putfield(form, "date_entered", date, 0);
  const char status = row[0] == '\0' ? ' ' : row[0];
  const char shown[2] = {status, '\0'};
  // The text is found by the letter itself, without a table of valid letters as for the orders. A
  // blank status uses the message with the bare name "status_".
  putfield(form, "status", shown, "status_msg", std::string(mr_roll_req_status_text(status)).c_str(), 0);
  // The address lines of a requisition lie 33 bytes apart and hold 32, one less than in the order
  // headers: 164, 197, 230, 263 and 296.
  detail_put_addresses(form, row, 164, 33, 32);
  detail_put_mrp(form, row, 593, 591);
  detail_wait(form);
  return 1;
}

// The master schedule and the forecast groups read the same table; the last argument chooses the
// messages and whether the type is explained.
int mr_roll_mps_header(const char* number) { return detail_group_header("mps_header", number, false); }

int mr_roll_grp_header(const char* number) { return detail_group_header("grp_header", number, true); }

int mr_roll_entry_detail(char letter, const char* reference, const char* text, int caller_line, mr_roll_view* view,
                         const char* line_number) {
  // The number is the first ten characters of the reference; what follows them must not get into
  // the key.
  const std::string number = field_text(reference, 10);
  switch (letter) {
    case 'S':
    case 'J': return mr_roll_so_header(number.c_str(), line_number, view);
    case 'C':
    case 'F': return mr_roll_wo_header(number.c_str());
    case 'B':
    case 'Z': return mr_roll_po_header(number.c_str(), line_number, view);
    case 'V': return mr_roll_pq_header(number.c_str());
    case 'M': return mr_roll_mps_header(number.c_str());
    // The forecast loader writes both letters for forecast groups, 'Y' for type 'P' and for the
    // rows of the forecast table, so one header pop-up serves them.
    case 'X':
    case 'Y': return mr_roll_grp_header(number.c_str());
    // These letters are looked up by the entry's text and not by its number, and their result goes
    // back to the caller instead of the fixed 1.
    case 'P':
    case 'Q':
    case 'R':
    case 'W': {
      const int result = mr_roll_tag_enquiry(text, caller_line, view);
      if (result == 0 && caller_line == 0 && view != nullptr) {
        mr_roll_show_stock(view->stock, view->options, 1);
        mr_roll_show_details(*view);
      }
      return result;
    }
    default: bell(); return 1;
  }
}
