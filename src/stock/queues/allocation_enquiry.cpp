// The allocation enquiry of an order or an order line.
#include "src/stock/queues/allocation_enquiry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// One row of the scope: the queue record, the line it serves and its quantity.
struct EnquiryRow {
  std::string queue_key;  // 28 characters
  std::string line_no;    // 4 characters
  double quantity = 0;
};

// Gives exactly width characters: the text up to its NUL, cut or filled with spaces, so "AB" at
// width 4 becomes "AB" and two spaces. Null gives all spaces.
std::string fixed(const char* text, std::size_t width) {
  std::string s(text ? text : "", 0, width);
  const std::size_t end = std::min(s.find('\0'), s.size());
  s.resize(end);
  s.resize(width, ' ');
  return s;
}

// Characters compare equal when both are the end or a space.
bool same_text(const char* a, const std::string& b) {
  // The length of b sets how many characters are compared, so a must be a field at least that
  // long, and an empty b matches anything.
  for (std::size_t i = 0; i < b.size(); ++i) {
    const char x = a[i] == '\0' ? ' ' : a[i];
    const char y = b[i] == '\0' ? ' ' : b[i];
    if (x != y) return false;
  }
  return true;
}

// The rows of the scope in key-2 order, from the allocation or memo table.
std::vector<EnquiryRow> scope_rows(char mode, const std::string& order, const std::string& line) {
  // Positions on the first key of the scope and reads on until a row falls outside it. An empty
  // result can mean no rows or a table that did not open.
  std::vector<EnquiryRow> rows;
  const bool allocations = mode == allocation_enquiry_mode::allocated;
  // A planned allocation shows the rows of its plan.
  const bool planned = allocations && AllocationTablesPlanned();
  const int handle = planned       ? AllocationRowTable(-1)
                     : allocations ? dbi_open(buildpath("STFILESDD", "stalloc.m"), 0, 0, 0)
                                   : dbi_open(buildpath("OPFILESDD", "opmem.m"), 0, 0, 0);
  // What could not be read is told: the screen shows what was.
  if (handle < 0) {
    StockReadFailed(handle);
    return rows;
  }
  // Order and line arrive padded to 10 and 4 characters. Order "A100" with line "0001" gives "S",
  // "A100", six spaces and "0001"; memo keys have no leading "S".
  const std::string prefix = (allocations ? "S" : "") + order + line;
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  // Skips the "S" of an allocation reference, so that the order is found at 1 and the line at 11;
  // in a memo reference they are at 0 and 10.
  const std::size_t order_at = allocations ? 1 : 0;
  stalloc_rec allocation{};
  stmem_rec memo{};
  void* buffer = allocations ? static_cast<void*>(&allocation) : static_cast<void*>(&memo);
  const int length = allocations ? sizeof allocation : sizeof memo;
  // Positioned before the first row of the scope unless a row has exactly its key.
  int status = dbi_read(handle, 1, key, 2, 0, buffer, length);
  // A whole order gives a key with no line number, so an exact match may not exist; the next read
  // then lands on the first key after it.
  if (status == -2) status = dbi_read(handle, 2, key, 2, 0, buffer, length);
  for (; status >= 0; status = dbi_read(handle, 2, key, 2, 0, buffer, length)) {
    const char* reference = allocations ? allocation.alloc_ref : memo.reference;
    // Rows come in key order, so the first one of another order or line ends the scope. Without a
    // line number the order alone is compared.
    if ((allocations && reference[0] != 'S') || !same_text(reference + order_at, order) ||
        (!line.empty() && !same_text(reference + order_at + 10, line)))
      break;
    rows.push_back({fixed(allocations ? allocation.queue_key : memo.queue_key, 28),
                    fixed(reference + order_at + 10, 4), allocations ? allocation.qty_allocated : memo.quantity});
  }
  // After a break the status is that of a good read; it is negative here when reading itself
  // stopped the loop.
  StockReadFailed(status);
  // The plan's table is borrowed from whoever made the plan and must stay open for it; the others
  // were opened above.
  if (!planned) dbi_close(handle, 0);
  return rows;
}

// The rows are read once, at the start of run, and paging moves first_ over that list. Queue,
// stock and pallet details are read again whenever a row is drawn, so the quantities are those of
// the start while the details are current. Each scope has two forms, called banks, which show
// different columns of the same rows.
class Enquiry {
 public:
  // The stock row is copied, so the caller's need not outlive the call; null gives an empty row
  // and no serial layout.
  Enquiry(const std::string& order, char mode, const std::string& line, const stock_rec* stock)
      : order_(order), mode_(mode), line_(line), stock_(stock ? *stock : stock_rec{}),
        serial_(stock && stock->serial_flag[0] == 'S'),
        pallets_(UsingDA0405() && SysKeyYes("STPALINFO", "00")) {
    // Serial numbers change the first bank of a line only; the second bank is the same form either
    // way.
    forms_[0] = line_.empty() ? "order_bank1" : serial_ ? "line_serial_bank1" : "line_bank1";
    forms_[1] = line_.empty() ? "order_bank2" : "line_bank2";
    queue_ = TableHandle(dbi_open(buildpath("STFILESDD", "stque.m"), 0, 0, 0));
    // Needed for a whole order, whose rows can be of different products. A line uses the stock row
    // it was given.
    if (line_.empty()) stocks_ = TableHandle(dbi_open(buildpath("STFILESDD", "stock.m"), 0, 0, 0));
  }

  int run();

 private:
  // Giving back and allocating the rest make sense for one line's allocations, so this decides
  // both the keys offered and the keys that end the screen.
  bool line_allocations() const { return !line_.empty() && mode_ == allocation_enquiry_mode::allocated; }
  void open_bank();
  void show_header();
  void clear_page();
  void show_page();
  void show_row(int element, const EnquiryRow& row);
  stock_rec stock_of(const std::string& stock_key);
  void close_forms() {
    closform(forms_[0]);
    closform(forms_[1]);
  }

  std::string order_;
  char mode_;
  std::string line_;
  stock_rec stock_;
  bool serial_;
  bool pallets_;
  const char* forms_[2];
  int bank_ = 0;
  // Stays at least 1, and keeps its former value when a form does not tell its number of elements,
  // so paging always moves.
  int page_size_ = 1;
  std::size_t first_ = 0;  // the first row of the page shown
  std::vector<EnquiryRow> rows_;
  TableHandle queue_;
  TableHandle stocks_;
};

void Enquiry::open_bank() {
  const char* form = forms_[bank_];
  openform(form);
  useform(form);
  int elements = 0;
  // Names an array used to count the rows of the form, chosen by the same conditions as the forms
  // themselves.
  const char* array = line_.empty() ? "product" : serial_ ? "serial_number" : "allocated";
  if (fieldenq(form, nullptr, array, nullptr, nullptr, nullptr, &elements, nullptr, nullptr, nullptr) &&
      elements > 0)
    page_size_ = elements;
  show_header();
}

// Drawn again with each bank, since the other form has its own copy of the heading fields.
void Enquiry::show_header() {
  const char* form = forms_[bank_];
  char head[11];
  std::snprintf(head, sizeof head, "%.10s",
                fmsg(mode_ == allocation_enquiry_mode::allocated ? "Allocated" : "Despatched", 0));
  putfield(form, "head1", head, "head2", head, "order_number", order_.c_str(), "line_number", line_.c_str(), 0);
  if (!line_.empty())
    putfield(form, "h_warehouse", fixed(stock_.warehouse, 2).c_str(), "h_product",
             fixed(stock_.product, 20).c_str(), "h_unit_code", fixed(stock_.unit, 6).c_str(), 0);
  if (pallets_) putfield(form, "pallet_msg", fmsg("pallet_msg", 0), 0);
}

void Enquiry::clear_page() {
  // One list serves the forms of both banks: batch and lot, for instance, are filled on the first,
  // unit and cost on the second. A column added to show_row belongs here too, or its old values
  // stay on a shorter page.
  static const char* const kFields[] = {"lno",         "warehouse",   "product",     "allocated",   "batch",
                                        "lot",         "bin",         "expiry_date", "date_received", "pallet_number",
                                        "sno_start",   "sno_end",     "serial_number", "unit_code", "c_o_c",
                                        "unit_cost",   "batch_type",  "unit_desc"};
  const char* form = forms_[bank_];
  for (int element = 1; element <= page_size_; ++element)
    for (const char* field : kFields) putarray(form, field, element, "", 0);
  if (line_.empty()) putarray(form, "product", 1, "", 0);
}

// Takes the first 22 characters of a queue key. For a line the answer is the row given at the
// start, whatever key is asked.
stock_rec Enquiry::stock_of(const std::string& stock_key) {
  if (!line_.empty()) return stock_;
  stock_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key.c_str());
  // A stock record that is missing shows a blank unit; one that cannot be
  // read is told as well.
  const int status = stocks_.handle() < 0 ? stocks_.handle() : dbi_read(stocks_.handle(), 1, key, 1, 0, &row, sizeof row);
  if (status < 0) {
    StockReadFailed(status);
    row = stock_rec{};
    // An emptied record holds a NUL here; the blank stands for decimals that are not given.
    row.qty_decimals[0] = ' ';
  }
  return row;
}

// Elements count from 1. A row whose queue record is missing is still shown, with the line and
// quantity it carries itself.
void Enquiry::show_row(int element, const EnquiryRow& row) {
  const char* form = forms_[bank_];
  stque_rec queue{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", row.queue_key.c_str());
  // A queue record that is missing shows blank queue fields; one that cannot
  // be read is told as well.
  const int status = queue_.handle() < 0 ? queue_.handle() : dbi_read(queue_.handle(), 1, key, 1, 0, &queue, sizeof queue);
  if (status < 0) {
    StockReadFailed(status);
    queue = stque_rec{};
  }
  const stock_rec stock = stock_of(row.queue_key.substr(0, 22));
  char format[16], quantity[32], cost[32];
  // The number of decimals is written into the format first: 2 gives "%-20.2f", which prints 12.5
  // as "12.50" filled with spaces on the right. The cost below is set to the right instead.
  std::snprintf(format, sizeof format, "%%-20.%df", StockQtyDecimals(&stock));
  std::snprintf(quantity, sizeof quantity, format, row.quantity);
  std::snprintf(format, sizeof format, "%%20.%df", stock_settings.value_dec);
  std::snprintf(cost, sizeof cost, format, queue.unit_cost);
  std::string pallet;
  if (pallets_) {
    stquea_rec attributes{};
    // Without an attribute row the pallet stays an empty text, and the field is shown blank.
    if (ReadAttributeRow(row.queue_key.c_str(), &attributes, 1) == 1) pallet = fixed(attributes.pallet_number, 20);
  }
  // The queue key is split by position: 2 characters of warehouse, 20 of product, and the rest,
  // its sequence, is not shown.
  putarray(form, "lno", element, row.line_no.c_str(), "warehouse", element, row.queue_key.substr(0, 2).c_str(),
           "product", element, row.queue_key.substr(2, 20).c_str(), "allocated", element, quantity,
           "pallet_number", element, pallet.c_str(), 0);
  if (bank_ == 0) {
    putarray(form, "batch", element, fixed(queue.batch, 10).c_str(), "lot", element,
             fixed(queue.lot_no, 10).c_str(), "bin", element, fixed(queue.bin, 10).c_str(), "expiry_date",
             element, fixed(queue.expiry_date, 8).c_str(), "date_received", element,
             fixed(queue.date_received, 8).c_str(), 0);
    if (serial_)
      putarray(form, "sno_start", element, fmsg("serial_start", 0), "sno_end", element, fmsg("serial_end", 0),
               "serial_number", element, fixed(queue.serial_no, 20).c_str(), 0);
  } else {
    putarray(form, "unit_code", element, fixed(stock.unit, 6).c_str(), "c_o_c", element,
             fixed(queue.certificate, 20).c_str(), "unit_cost", element, cost, 0);
  }
}

void Enquiry::show_page() {
  // Cleared first because the last page may be short: with 23 rows and 10 to a page, first_ 20
  // fills three elements and the other seven must not keep the page before.
  clear_page();
  for (int i = 0; i < page_size_ && first_ + i < rows_.size(); ++i) show_row(i + 1, rows_[first_ + i]);
}

// Draws the first page, then waits for keys until one ends the screen. That key is handed over
// through Getgotkey, not through the return value, which is 0.
int Enquiry::run() {
  rows_ = scope_rows(mode_, order_, line_);
  open_bank();
  show_page();
  int key = fkey::abandon;
  for (;;) {
    if (line_allocations()) {
      fkeys(fmsg("list_1367", 0), fmsg("list_89", 0), 0);
      allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::f7, fkey::left, fkey::right, fkey::f8, fkey::accept, 0);
    } else {
      fkeys(fmsg("list_1367", 0), 0);
      allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::f7, fkey::left, fkey::right, 0);
    }
    WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
    key = getkey(1);
    // Tested apart from the switch, because a break inside the switch would leave just the switch
    // and not the loop.
    if (key == fkey::abandon || (line_allocations() && (key == fkey::f8 || key == fkey::accept))) break;
    const std::size_t page = static_cast<std::size_t>(page_size_);
    switch (key) {
      case fkey::f3:
        first_ = 0;
        break;
      case fkey::f6:
        // Moves on only when a row lies beyond this page: with 20 rows and 10 to a page, first_ 10
        // is the last, as 20 is not below 20. An empty list gives no message.
        if (first_ + page < rows_.size())
          first_ += page;
        else if (!rows_.empty())
          fpopmsg("no_pages", 0);
        break;
      case fkey::f7:
        if (first_ == 0)
          fpopmsg("first_page", 0);
        else
          first_ = first_ >= page ? first_ - page : 0;
        // The two banks may have different page sizes, so first_ need not be a multiple of this
        // one: 8 less a page of 10 would wrap round, being unsigned, and becomes 0 instead.
        break;
      case fkey::left:
      case fkey::right:
        // With no rows there is nothing more to see on the other bank, so the form stays.
        if (first_ < rows_.size()) {
          clear_page();
          closform(forms_[bank_]);
          // Done after the old form is closed and before the new one is opened, since both steps
          // take the form from bank_. The first row stays the same.
          bank_ = 1 - bank_;
          open_bank();
        }
        break;
      default:
        fpopmsg("invalid_key", 0);
        break;
    }
    show_page();
  }
  fkeys(0);
  // On F8 or accept the forms stay open for the caller, which goes on with the line.
  if (key == fkey::abandon) close_forms();
  *Getgotkey() = key;
  return 0;
}

}  // namespace

int AllocationEnquiry(const char* order_no, char mode, const char* line_no, const stock_rec* stock) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("st", "allocation_enquiry", 0);
  // A null or blank line number becomes an empty text, which means the whole order everywhere in
  // Enquiry; another is padded or cut to 4 characters.
  const std::string line = line_no && fixed(line_no, 4) != "    " ? fixed(line_no, 4) : "";
  int key;
  {
    Enquiry enquiry(fixed(order_no, 10), mode, line, stock);
    enquiry.run();
    // Kept aside while the enquiry closes its tables and the application state is restored, then
    // put back, so the caller finds the key that ended the screen.
    key = *Getgotkey();
  }
  restapp(saved);
  *Getgotkey() = key;
  return 0;
}
