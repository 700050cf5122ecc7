// The MRP tag enquiry: loading a planned record's tag lines once per run,
// the pages of form "tag_details", and the keys that follow a tag.
#include "src/mrp/roll/tag_enquiry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/roll/roll_entry_detail.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/mrp/roll/tag_tables.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Reads a planned record, turns its tags into display lines and lets the operator page through
// them, going down into a tagged planned record, an order's detail or the stock roll. Control runs
// from the entry functions to tag_enquiry, which opens tables and form, and on to
// mr_tag_enquiry_level, whose key loop may call tag_enquiry again for the next level. The levels
// share one tag_state: its lines, table handles and the count levels_open, which keeps form and
// tables open until the outermost level ends. A result of 1 goes back one level; 0 leaves them
// all.
constexpr const char* tag_form = "tag_details";

// One line of a record's tags, as the enquiry shows it.
struct mr_tag_line {
  std::string key;  // "%-6.6s%06d": record number and sequence (1: the record's own tag)
  std::string type;
  std::string order_number;
  std::string reference;  // line number, date or the field as it stands
  // For types P, Q, R and W the key of the tagged planned record, which mr_tag_line_action hands
  // to the next level.
  std::string text;
  std::string quantity;
};

// What the enquiry keeps for the run.
struct tag_state {
  // Grows by whole records and is emptied only in mr_tag_reset, so the lines of one record lie
  // together and an index into it stays good while deeper levels append.
  std::vector<mr_tag_line> lines;
  TableHandle tags, records, stock;
  int page_size = 0;
  int low = 1;
  int levels_open = 0;
  bool hook_registered = false;
  mr_planned_record origin{};
};

tag_state& tag_run() {
  static tag_state state;
  return state;
}

// Runs at the end of the run, through onfinish; clearing hook_registered lets a later run register
// it again.
void mr_tag_reset() {
  tag_state& s = tag_run();
  s.lines.clear();
  s.lines.shrink_to_fit();
  s.tags = TableHandle();
  s.records = TableHandle();
  s.stock = TableHandle();
  s.levels_open = 0;
  s.hook_registered = false;
}

bool mr_tag_open_tables() {
  tag_state& s = tag_run();
  if (s.levels_open > 0 && s.tags.handle() >= 0 && s.records.handle() >= 0) return true;
  const mr_settings settings = *mr_get_settings(0);
  if (s.records.handle() < 0 && !roll_open_table(mrmrpr_file, s.records)) {
    roll_cannot_open("cannot_open_mr", settings.mr_directory, mrmrpr_file);
    return false;
  }
  if (s.tags.handle() < 0 && !roll_open_table(mrtags_file, s.tags)) {
    roll_cannot_open("cannot_open_mr", settings.mr_directory, mrtags_file);
    return false;
  }
  if (s.stock.handle() < 0 && !roll_open_table(stock_file, s.stock)) {
    roll_cannot_open("cannot_open_st", settings.st_directory, stock_file);
    return false;
  }
  return true;
}

void mr_tag_close_tables() {
  tag_state& s = tag_run();
  if (s.levels_open > 0) return;
  s.tags = TableHandle();
  s.records = TableHandle();
  s.stock = TableHandle();
}

// 1 read, 0 missing or empty key, -1 a storage fault (said).
int mr_tag_read_mrp_record(const char* record_key, mr_planned_record& record) {
  if (record_key == nullptr || blank(record_key)) return 0;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-35.35s", record_key);
  const int status = dbi_read(tag_run().records.handle(), 1, key, 1, 0, &record, sizeof record);
  if (status >= 0) return 1;
  // -2 means no such row and is left to the caller, which rings; other negative statuses are shown
  // here, so the caller stays silent on -1.
  if (status == -2) return 0;
  char code[12];
  std::snprintf(code, sizeof code, "%d", status);
  fpopmsg("record_unreadable", trimmed_right(key).c_str(), code, 0);
  return -1;
}

std::string tag_record_number(const mr_planned_record& record) {
  return field_text(record.record_number, sizeof record.record_number);
}

std::string tag_record_name(const mr_planned_record& record) {
  char name[16];
  std::snprintf(name, sizeof name, "MRP-%6.6d", std::atoi(tag_record_number(record).c_str()));
  return name;
}

// The record's warehouse: the stock key's, else the one used in its place.
std::string tag_warehouse(const mr_planned_record& record) {
  if (!blank(record.warehouse, 2)) return field_text(record.warehouse, 2);
  return field_text(record.alternative_warehouse, 2);
}

std::string mr_tag_stock_key(const mr_planned_record& record) {
  char key[24];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", tag_warehouse(record).c_str(),
                field_text(record.product, 20).c_str());
  return key;
}

// Builds a printf format rather than a text, so one stock read serves all tags of the record.
// Decimals "2" give "%-20.2f"; the stock row's digit replaces the default from the settings only
// when the row is read and the digit is not blank.
std::string tag_quantity_format(const mr_planned_record& record) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", mr_tag_stock_key(record).c_str());
  stock_rec stock;
  std::string decimals = mr_get_settings(0)->quantity_decimals_text;
  if (dbi_read(tag_run().stock.handle(), 1, key, 1, 0, &stock, sizeof stock) >= 0 && !blank(stock.qty_decimals, 1))
    decimals = std::string(stock.qty_decimals, 1);
  char format[16];
  std::snprintf(format, sizeof format, "%%-20.%df", std::atoi(decimals.c_str()));
  return format;
}

mr_tag_line mr_tag_line_new(const std::string& number, int sequence, const char* type, const char* order,
                          const char* line_or_date, const char* text, double quantity, const std::string& format) {
  mr_tag_line line;
  char key[24];
  // The number is padded to six characters so that the first six of the key identify the record,
  // as mr_tag_list_load and tag_record_end expect: "000042" with sequence 3 gives "000042000003".
  std::snprintf(key, sizeof key, "%-6.6s%06d", number.c_str(), sequence);
  line.key = key;
  line.type = field_text(type, 1);
  line.order_number = field_text(order, 10);
  line.reference = mr_tag_line_ref_text(type, line_or_date);
  line.text = field_text(text, 35);
  char shown[40];
  std::snprintf(shown, sizeof shown, format.c_str(), quantity);
  line.quantity = trimmed_right(shown);
  return line;
}

// The index of the record's first line, its lines loaded once per run.
std::size_t mr_tag_list_load(const mr_planned_record& record) {
  tag_state& s = tag_run();
  const std::string number = field_text(record.record_number, 6);
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%-6.6s", number.c_str());
  // A record seen before in this run is served from memory, so going down to it twice neither
  // reads its tags again nor doubles its lines.
  for (std::size_t n = 0; n < s.lines.size(); ++n)
    if (s.lines[n].key.compare(0, 6, prefix) == 0) return n;
  const std::string format = tag_quantity_format(record);
  const std::size_t first = s.lines.size();
  // The record carries one tag itself: ten characters of order number, then the line or date from
  // offset 10 of the same field.
  s.lines.push_back(mr_tag_line_new(number, 1, record.tag_type, record.tag_reference, record.tag_reference + 10,
                                  record.tag_text, record.tag_quantity, format));
  // With a count of 1 the record's own tag is the whole list and the tag table is not read; rows
  // from the table are numbered from 2.
  if (record.tag_count > 1) {
    mrtags_rec tag;
    int sequence = 1;
    roll_each_row(s.tags.handle(), 1, prefix, 0, tag, [&] {
      s.lines.push_back(mr_tag_line_new(number, ++sequence, tag.tag_type, tag.order_number, tag.line_or_date, tag.text,
                                      tag.quantity, format));
    });
  }
  return first;
}

// The lines of one record: [first, end).
std::size_t tag_record_end(std::size_t first) {
  const std::vector<mr_tag_line>& lines = tag_run().lines;
  std::size_t end = first;
  while (end < lines.size() && lines[end].key.compare(0, 6, lines[first].key, 0, 6) == 0) ++end;
  return end;
}

void tag_put(const char* field, const std::string& text) { putfield(tag_form, field, text.c_str(), 0); }

std::string tag_date(int day) {
  char date[9] = {};
  if (day != 0) datconv(date, day);
  return date;
}

void mr_tag_show_heading(const mr_planned_record& record, std::size_t count, int level) {
  tag_state& s = tag_run();
  // The first level's record is remembered here, so the heading must be shown at level 1 before a
  // deeper level uses it.
  if (level == 1) s.origin = record;
  const mr_planned_record& origin = s.origin;
  tag_put("orig_mrrec_tag", tag_record_name(origin));
  tag_put("orig_product", field_text(origin.product, 20));
  tag_put("orig_warehouse", tag_warehouse(origin));
  tag_put("orig_move_date", tag_date(origin.day));
  tag_put("orig_wh_prod", mr_tag_stock_key(origin));
  char number[16];
  // Rounds up: with 12 lines a page, 12 lines make (12 - 1) / 12 + 1 = 1 page and 13 make 2. The
  // count is at least 1, as the record's own tag is loaded in every case.
  std::snprintf(number, sizeof number, "%d", static_cast<int>((count - 1) / s.page_size + 1));
  tag_put("tot_page_no", number);
  std::snprintf(number, sizeof number, "%02d", level);
  tag_put("mr_tag", tag_record_name(record));
  tag_put("mr_move_date", tag_date(record.day));
  tag_put("mr_wh_prod", mr_tag_stock_key(record));
  tag_put("mr_product", field_text(record.product, 20));
  tag_put("mr_warehouse", tag_warehouse(record));
  tag_put("mr_level", number);
  putarray(tag_form, "hist_move_date", 1, tag_date(record.day).c_str(), 0);
  putarray(tag_form, "hist_ordno", 1, tag_record_name(record).c_str(), 0);
  putarray(tag_form, "hist_wh_prod", 1, mr_tag_stock_key(record).c_str(), 0);
  putarray(tag_form, "hist_warehouse", 1, tag_warehouse(record).c_str(), 0);
  putarray(tag_form, "hist_product", 1, field_text(record.product, 20).c_str(), 0);
  putarray(tag_form, "hist_level", 1, number, 0);
}

// A page: the index of its first line and how many lines it shows.
struct tag_page {
  std::size_t first = 0;
  int filled = 0;
};

void tag_show_page(std::size_t from, std::size_t end, tag_page& page) {
  tag_state& s = tag_run();
  page.first = from;
  page.filled = 0;
  for (int n = 0; n < s.page_size; ++n) {
    const int element = s.low + n;
    const bool shown = from + n < end;
    const mr_tag_line blank_line;
    const mr_tag_line& line = shown ? s.lines[from + n] : blank_line;
    putarray(tag_form, "order_no", element, line.order_number.c_str(), 0);
    putarray(tag_form, "tagtype", element, line.type.c_str(), 0);
    putarray(tag_form, "tag", element, line.key.c_str(), 0);
    putarray(tag_form, "line_no", element, line.reference.c_str(), 0);
    putarray(tag_form, "tag_quantity", element, line.quantity.c_str(), 0);
    if (shown) page.filled = n + 1;
  }
}

enum class tag_mode { first, current, next, previous };

void mr_tag_page_fill(std::size_t record_first, std::size_t record_end, tag_page& page, tag_mode mode) {
  const std::size_t size = static_cast<std::size_t>(tag_run().page_size);
  switch (mode) {
    case tag_mode::first: tag_show_page(record_first, record_end, page); break;
    case tag_mode::current: tag_show_page(page.first, record_end, page); break;
    case tag_mode::next:
      if (page.first + size >= record_end) fpopmsg("last_page", 0);
      else tag_show_page(page.first + size, record_end, page);
      break;
    case tag_mode::previous:
      if (page.first <= record_first) fpopmsg("first_page", 0);
      else tag_show_page(page.first - record_first >= size ? page.first - size : record_first, record_end, page);
      break;
  }
}

// Sets the keys of the page and gives the legend's message name.
std::string mr_tag_keys(int level, bool outside, bool more_pages) {
  std::vector<int> keys{fkey::abandon, fkey::accept};
  // The legend's name gathers the digits of the offered keys in rising order, so keys and name
  // must change together: a single page on the first level from a roll gives "list_19", all keys
  // give "list_1356789".
  std::string legend = "list_1";
  if (more_pages) {
    legend += "3";
    keys.push_back(fkey::f3);
  }
  if (tag_run().levels_open > 1) {
    legend += "5";
    keys.push_back(fkey::f5);
  }
  if (more_pages) {
    legend += "67";
    keys.push_back(fkey::f6);
    keys.push_back(fkey::f7);
  }
  if (level > 1 || outside) {
    legend += "8";
    keys.push_back(fkey::f8);
  }
  legend += "9";
  keys.push_back(0);
  allowkey_list(keys);
  return legend;
}

int tag_enquiry(const char* record_key, int line, int level, mr_roll_view* view, int hops);

int mr_tag_line_action(const mr_tag_line& tag, int line, int level, mr_roll_view* view) {
  switch (tag.type.empty() ? ' ' : tag.type[0]) {
    case 'P':
    case 'Q':
    case 'R':
    case 'W': return tag_enquiry(tag.text.c_str(), line, level, view, 0);
    case 'B':
    case 'C':
    case 'F':
    case 'G':
    case 'M':
    case 'S':
    case 'V':
    case 'X':
    case 'Y': {
      ScopedApp roll_app("st", "mr_stock_roll");
      mr_roll_entry_detail(tag.type[0], tag.order_number.c_str(), tag.text.c_str(), line, nullptr,
                           tag.reference.c_str());
      return 1;
    }
    default: bell(); return 1;
  }
}

// F8: the stock roll of the record's product, then back to this page.
int tag_stock_roll(const mr_planned_record& record, int line, mr_roll_view* view) {
  const int outside = line < 0 ? 1 : 0;
  closform(tag_form);
  const int result = mr_stock_roll_online("mr", "mr_tag_enq", mr_tag_stock_key(record).c_str(), line + 1 + outside,
                                          outside);
  // The calling roll is drawn again before the tag form is reopened, so that the form comes to lie
  // over it; with result 0 it is not redrawn, since the levels are being left.
  if (result != 0 && view != nullptr) {
    setapp(view->application, view->program, 10);
    mr_roll_show_stock(view->stock, view->options, 1);
    mr_roll_show_details(*view);
    setapp("mr", "mr_tag_enq", 10);
  }
  // Reopened for result 0 as well, because mr_tag_form_close closes it once when the last level
  // ends.
  openform(tag_form);
  return result;
}

// The page's number among the record's pages.
void mr_tag_show_page_no(const tag_page& page, std::size_t record_first) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>((page.first - record_first) / tag_run().page_size + 1));
  tag_put("page_no", number);
}

int mr_tag_enquiry_level(const mr_planned_record& record, int line, int level, mr_roll_view* view) {
  const std::size_t first = mr_tag_list_load(record);
  const std::size_t end = tag_record_end(first);
  const std::size_t count = end - first;
  const tag_state& s = tag_run();
  const bool more_pages = count > static_cast<std::size_t>(s.page_size);
  mr_tag_show_heading(record, count, level);
  tag_page page;
  mr_tag_page_fill(first, end, page, tag_mode::first);
  int chosen = 1;
  for (;;) {
    mr_tag_show_page_no(page, first);
    // mr_tag_keys also sets the allowed keys, so it must run before each choose; they are dropped
    // again after it.
    fkeys(fmsg(mr_tag_keys(level, line < 0, more_pages).c_str(), 0), 0);
    // The new page may be shorter: row 9 chosen before a last page of 6 lines falls back to 1.
    if (chosen > page.filled) chosen = 1;
    WRecordSourceLocation("GETKEY", "mr_tag_enq", level);
    const int key = choose(tag_form, "order_no", s.low, s.low + page.filled - 1, &chosen);
    allowkey(0);
    fkeys(0);
    switch (key) {
      case fkey::f3: mr_tag_page_fill(first, end, page, tag_mode::first); break;
      case fkey::f6: mr_tag_page_fill(first, end, page, tag_mode::next); break;
      case fkey::f7: mr_tag_page_fill(first, end, page, tag_mode::previous); break;
      case fkey::accept:
      case fkey::confirm: {
        const std::size_t index = page.first + static_cast<std::size_t>(chosen - s.low);
        if (index >= end) break;
        // A copy, because the action may load another record and the growing vector would leave a
        // reference dangling.
        const mr_tag_line tag = s.lines[index];
        if (mr_tag_line_action(tag, line, level, view) == 0) return 0;
        // A deeper level wrote its own heading and lines on the same form, so both are put back
        // for this record.
        mr_tag_show_heading(record, count, level);
        mr_tag_page_fill(first, end, page, tag_mode::current);
        break;
      }
      case fkey::f8:
        if (tag_stock_roll(record, line, view) == 0) return 0;
        mr_tag_show_heading(record, count, level);
        mr_tag_page_fill(first, end, page, tag_mode::current);
        break;
      case fkey::f5: return 0;
      default: return 1;
    }
  }
}

// The lines of a page from the bounds of "order_no" on the form, at most
// the 12 a page holds.
void mr_tag_page_size() {
  tag_state& s = tag_run();
  int low = 0, high = 0;
  arraylim(tag_form, "order_no", &low, &high);
  if (high > mr_roll_page_lines) high = mr_roll_page_lines;
  s.low = low < 1 ? 1 : low;
  // Bounds 1 to 20 are cut to 12 rows; bounds 0 and 0 give low 1 and one row, so the divisions by
  // page_size cannot meet zero.
  s.page_size = high - s.low + 1 > 0 ? high - s.low + 1 : 1;
}

void mr_tag_form_open() {
  tag_state& s = tag_run();
  if (s.levels_open == 0) {
    openform(tag_form);
    mr_tag_page_size();
  }
  ++s.levels_open;
}

void mr_tag_form_close() {
  tag_state& s = tag_run();
  if (--s.levels_open == 0) closform(tag_form);
}

// Each way out restores the application state saved here, closes the tables if no level is open
// and gives 1 unless a deeper result is 0.
int tag_enquiry(const char* record_key, int line, int level, mr_roll_view* view, int hops) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("mr", "mr_tag_enq", 10);
  tag_state& s = tag_run();
  if (!s.hook_registered) {
    onfinish(1, mr_tag_reset);
    s.hook_registered = true;
  }
  int result = 1;
  mr_planned_record record{};
  if (!mr_tag_open_tables()) {
    mr_tag_close_tables();
    restapp(saved);
    return 1;
  }
  const int found = mr_tag_read_mrp_record(record_key, record);
  if (found <= 0) {
    mr_tag_close_tables();
    // A storage fault was already told by the read, so only a missing record or an empty key
    // rings.
    if (found == 0) bell();
  } else if (record.tag_count < 1) {
    // A record without tags of its own stands for the record its tag names;
    // a chain of such records is followed a bounded number of times.
    mr_tag_close_tables();
    const std::string next = field_text(record.tag_text, sizeof record.tag_text);
    // The level stays the same, as no page was shown for this record. Records naming each other in
    // a circle end here: the call with hops 20 rings and gives 1.
    if (hops < mr_tag_hop_limit) result = tag_enquiry(next.c_str(), line, level, view, hops + 1);
    else bell();
  } else {
    mr_tag_form_open();
    result = mr_tag_enquiry_level(record, line, level + 1, view);
    // Must come before mr_tag_close_tables, which leaves the tables open while a level is counted.
    mr_tag_form_close();
    mr_tag_close_tables();
  }
  restapp(saved);
  return result;
}

}  // namespace

std::string mr_tag_line_ref_text(const char* type, const char* line_or_date) {
  const std::string field = field_text(line_or_date, 6);
  switch (type[0]) {
    case 'C':
    case 'F': return field.substr(0, 3);
    case 'G':
    case 'M':
    case 'X':
    case 'Y': {
      const int day = std::atoi(field.c_str());
      return tag_date(day);
    }
    default: return field;
  }
}

int mr_tag_enq(const char* record_key, int line, int level, mr_roll_view* view) {
  return tag_enquiry(record_key, line, level, view, 0);
}

int mr_roll_tag_enquiry(const char* text, int caller_line, mr_roll_view* view) {
  if (mr_get_settings(0)->tagging != 'Y') {
    bell();
    return 1;
  }
  const int result = mr_tag_enq(text, caller_line, 0, view);
  *Getgotkey() = 0;
  return result;
}
