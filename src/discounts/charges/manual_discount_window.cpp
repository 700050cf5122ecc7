// The manual discount window of an order, an order line or a discount
// enquiry.
#include "src/discounts/charges/manual_discount_window.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/engine_memory.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/charges/line_discount_calc.h"
#include "src/discounts/charges/manual_disc_schemes.h"
#include "src/discounts/charges/disc_recalc.h"
#include "src/discounts/charges/discount_window_turns.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

constexpr const char* manual_discount_window_form = "manual_discount";

// One shown row: the discount's scheme, its text and the price after it,
// the row's key 1 and its place (from 1) among the list's rows.
struct shown_row {
  std::string scheme, discount, new_price, key;
  int position = 0;
};

struct window_lists {
  LinkedList* classes = CGCreateClassList();
  LinkedList* schemes = CGCreateSchemeList();
  window_lists() { CGAddClass(classes, "DISC"); }
  ~window_lists() {
    CGFreeClassList(classes);
    CGFreeSchemeList(schemes);
  }
  window_lists(const window_lists&) = delete;
  window_lists& operator=(const window_lists&) = delete;
};

// An entity of the calculation: its table, key and row as the window was
// opened on it.
struct entity_row {
  std::string table, key, row;
};
using entity_rows = std::shared_ptr<const std::vector<entity_row>>;

// The engine's entity list of the rows, freed with it.
struct entity_list {
  LinkedList* list = CGCreateEntityList();
  explicit entity_list(const std::vector<entity_row>& rows) {
    for (const entity_row& e : rows) {
      cg_entity_rec entry{};
      CGEntityEntry(&entry, e.table.c_str(), e.key.c_str());
      entry.row = static_cast<char*>(CGAlloc(static_cast<int>(e.row.size()), 1));
      std::memcpy(entry.row, e.row.data(), e.row.size());
      CGAddEntity(list, &entry);
    }
  }
  ~entity_list() { CGFreeEntityList(list); }
  entity_list(const entity_list&) = delete;
  entity_list& operator=(const entity_list&) = delete;
};

// One calculation of the window, whole, so that it can be worked out again
// in a transaction begun again: the charge engine's arguments, the window's
// entities and the scheme entries.
struct window_calculation {
  std::string option, entity_name, entity_key, order_no, date, customer, currency, period, currency_type, base;
  char level[2] = {};
  char year[5] = {};
  bool enquiry = false;
  entity_rows entities;
  std::vector<std::string> schemes;
};

// The calculation worked out into the list (the entity's stored discounts
// when a table failed on the way).
void work_out(const window_calculation& c, LinkedList* repository) {
  window_lists lists;
  const entity_list entities(*c.entities);
  for (const std::string& entry : c.schemes) CGAddScheme(lists.schemes, entry.data());
  if (CGChargeCalculation(c.option.c_str(), c.entity_name.c_str(), "OPORD", entities.list, lists.classes,
                          lists.schemes, repository, c.date.c_str(), c.year, c.period.c_str(), c.currency_type.c_str(),
                          c.enquiry ? 1 : 0, c.customer.c_str(), c.order_no.c_str(), c.entity_key.c_str(), c.level,
                          c.base.c_str(), c.currency.c_str()) == cg_calculation_failed)
    (void)keep_stored_discounts(repository, lists.classes, c.entity_key.c_str());  // a short list fails the document
}

// What the window works on: its entity, the order's header and line, and
// the figures of the calculation.
struct window_state {
  ophead_rec* header = nullptr;
  const opdet_rec* line = nullptr;
  LinkedList* repository = nullptr;
  std::uint32_t flags = 0;
  double goods_value = 0;
  char level[2] = {};    // "O" or "L" as the charge engine takes it
  bool enquiry = false;
  std::string entity_name, entity_key, order_no;
  slcust_rec customer{};
  char year[5] = {};
  window_lists lists;
  entity_rows entities;
  discount_window_turns* turns = nullptr;
};

bool list_has_rows(LinkedList* repository) {
  bool any = false;
  CGRepListEach(repository, 0, "", [&](const cgrepos_rec&) { return any = true, false; });
  return any;
}

// The scheme list of the discounts held (or of the option when none are),
// the discounts worked out again when the switch is off: in the caller's
// transaction, begun again when the window waits without it. False when it
// could not be begun again.
bool refresh(window_state& w) {
  if (list_has_rows(w.repository)) {
    manual_disc_schemes(w.repository, w.lists.schemes);
  } else {
    CGFreeSchemeList(w.lists.schemes);
    w.lists.schemes = CGBuildSchemeList("op_order_entry", w.lists.classes);
    if (!w.lists.schemes) w.lists.schemes = CGCreateSchemeList();
  }
  bool held = true;
  if (!disc_recalc_switch(-1)) {
    window_calculation c;
    c.option = w.enquiry ? "op_disc_enquiry"
               : (w.flags & order_mode::direct_invoice) ? "op_invoice_entry"
                                                        : "op_order_entry";
    c.entity_name = w.entity_name;
    c.entity_key = w.entity_key;
    c.order_no = w.order_no;
    c.date = trimmed_right(row_text(w.header->price_date));
    c.customer = trimmed_right(row_text(w.header->customer));
    c.currency = trimmed_right(row_text(w.customer.currency));
    c.period = SysKeyValue("SLPERIOD", "00");
    c.currency_type = SysKeyValue("SLCURRTYPE", "00");
    c.base = SysKeyValue("BASECURR", "00");
    std::memcpy(c.level, w.level, sizeof c.level);
    std::memcpy(c.year, w.year, sizeof c.year);
    c.enquiry = w.enquiry;
    c.entities = w.entities;
    char key[cg_scheme_key_size + 1], entry[cg_scheme_entry_size];
    for (const char* mode = "F"; CGReadScheme(w.lists.schemes, mode, key, entry); mode = "N")
      c.schemes.emplace_back(entry, sizeof entry);
    CGClearRepList(w.repository);
    const auto work = [c = std::move(c)](LinkedList* repository) { work_out(c, repository); };
    if (w.turns)
      held = w.turns->calculate(w.repository, work);
    else
      work(w.repository);
    if (held) disc_recalc_switch(1);
  }
  CGClearSchemeList(w.lists.schemes);
  return held;
}

int display_decimals(const window_state& w) {
  if (SysKeyYes("OPCURECDEC", "10")) return currency_decimals(trimmed_right(row_text(w.customer.currency)).c_str());
  return SysKeyInt("STVALDEC", "10");
}

// The rows shown, padded with blank rows to whole pages; at order level the
// header's order discount amount becomes minus their total.
std::vector<shown_row> shown_rows(window_state& w, int page_size) {
  const int decimals = display_decimals(w);
  const double quantity = (w.flags & order_mode::direct_invoice) ? w.line->unit_qty_despatched
                                                                 : w.line->unit_qty_ordered;
  std::vector<shown_row> rows;
  double total = 0;
  int position = 0;
  CGRepListEach(w.repository, 0, "", [&](const cgrepos_rec& row) {
    ++position;
    shown_row shown{CGExtractChargeScheme(row.repos_key2, cgrepos_file), "", "",
                    std::string(row.repos_key1, strnlen(row.repos_key1, sizeof row.repos_key1)), position};
    shown.scheme = trimmed_right(shown.scheme);
    const double value = row.trancurrval;
    const bool free_goods = std::strncmp(row.chg_type, "FOC", 3) == 0;
    char text[48];
    if (value != 0) {
      std::snprintf(text, sizeof text, "%10.*f", decimals, value);
      shown.discount = text;
    } else if (free_goods) {
      shown.discount = std::string(fmsg("free_quantity", 0)).substr(0, 4);
    } else if (!shown.scheme.empty()) {
      return true;
    }
    total += vemoround(value, decimals, 0);
    if (value != 0 || free_goods) {
      const double price = w.level[0] == 'L' ? w.line->unit_list_price * quantity - total : w.goods_value - total;
      std::snprintf(text, sizeof text, "%10.*f", decimals, price);
      shown.new_price = text;
    }
    rows.push_back(shown);
    return true;
  });
  while (rows.empty() || rows.size() % static_cast<std::size_t>(page_size) != 0) rows.push_back(shown_row{});
  if (w.level[0] == 'O' && !w.enquiry) w.header->order_discount = -total;
  return rows;
}

// The page from the first row; the number of rows on it that hold a
// discount (the rows the operator moves over).
int show_page(const std::vector<shown_row>& rows, int first, int page_size) {
  int count = 0;
  for (int n = 1; n <= page_size; ++n) {
    const std::size_t at = static_cast<std::size_t>(first + n - 1);
    const bool shown = at < rows.size() && !rows[at].discount.empty();
    putarray(manual_discount_window_form, "disc_code", n, shown ? rows[at].scheme.c_str() : "", "discount", n,
             shown ? rows[at].discount.c_str() : "", "new_price", n, shown ? rows[at].new_price.c_str() : "", 0);
    if (at < rows.size() && !rows[at].key.empty()) count = n;
  }
  return count;
}

void allow_keys(bool enquiry, bool paging) {
  if (enquiry) {
    if (paging) allowkey(fkey::abandon, fkey::accept, fkey::f11, fkey::f3, fkey::f6, fkey::f7, 0);
    else allowkey(fkey::abandon, fkey::accept, fkey::f11, 0);
    fkeys(paging ? join_msgs("3", "6", "7", "man_disc_enq_keys") : fmsg("man_disc_enq_keys", 0), 0);
    return;
  }
  if (paging)
    allowkey(fkey::abandon, fkey::lookup, fkey::f4, fkey::f8, fkey::accept, fkey::f11, fkey::f3, fkey::f6, fkey::f7,
             0);
  else
    allowkey(fkey::abandon, fkey::lookup, fkey::f4, fkey::f8, fkey::accept, fkey::f11, 0);
  fkeys(paging ? join_msgs("3", "6", "7", "man_disc_keys") : fmsg("man_disc_keys", 0), 0);
}

// The operator's key, after moving over the page's rows when it has any;
// the row (from 1 on the page) the key was pressed on, 0 when none.
int row_key(const std::vector<shown_row>& rows, int first, int count, int* on_row) {
  if (count == 0) {
    *on_row = 0;
    return getkey(1);
  }
  for (int n = 1; n <= count; ++n)
    usefield(n, "disc_code", n, rows[static_cast<std::size_t>(first + n - 1)].scheme.c_str(), "S8");
  const int chosen = menu(count, *on_row >= 1 && *on_row <= count ? *on_row : 1, 0);
  if (chosen > 0) *on_row = chosen;
  return *Getgotkey();
}

void set_entity(window_state& w, const char* level) {
  const std::string line_key(w.line ? std::string(w.line->order_no, opdet_key_length) : std::string());
  w.enquiry = level[0] == 'E';
  std::snprintf(w.level, sizeof w.level, "%s", level[0] == 'O' ? "O" : "L");
  w.order_no = trimmed_right(row_text(w.header->order_no));
  std::vector<entity_row> entities;
  if (level[0] == 'O') {
    w.entity_name = "sop_order_header";
    w.entity_key = w.order_no;
  } else {
    w.entity_name = w.enquiry ? "sop_disc_enquiry" : "sop_order_detail";
    w.entity_key = line_key;
    entities.push_back({w.entity_name, line_key, std::string(reinterpret_cast<const char*>(w.line), sizeof *w.line)});
  }
  if (!w.enquiry)
    entities.push_back(
        {"sop_order_header", w.order_no, std::string(reinterpret_cast<const char*>(w.header), sizeof *w.header)});
  w.entities = std::make_shared<const std::vector<entity_row>>(std::move(entities));
}

}  // namespace

int manual_discount_window(ophead_rec* header, const opdet_rec* line, LinkedList* repository,
                           std::uint32_t flags, double goods_value, const char* level, int reload_on_abandon,
                           discount_window_turns* turns) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "order_entry", 0);
  const opdet_rec no_line{};
  window_state w;
  w.header = header;
  w.line = line ? line : &no_line;
  w.repository = repository;
  w.flags = flags;
  w.goods_value = goods_value;
  w.turns = turns;
  const std::size_t kept_on_entry = turns ? turns->kept() : 0;
  discount_year_text(w.year, SysKeyValue("SLYEAR", "00"));
  // A customer that is not there leaves the row blank; a customer table
  // that fails ends the run rather than work the discounts out without one.
  if (!customer_read(header->customer, &w.customer)) (void)file_row_or_stop(0, FileName(slcust_file_no));
  set_entity(w, level);
  openform(manual_discount_window_form);
  int low = 1, high = 1;
  arraylim(manual_discount_window_form, "disc_code", &low, &high);
  const int page_size = high >= low ? high - low + 1 : 1;

  std::vector<shown_row> rows;
  bool again = true;
  int first = 0, on_row = 1, key = fkey::none;
  for (;;) {
    if (again) {
      if (!refresh(w)) {
        key = fkey::abandon;  // the change cannot be stored: nothing is loaded again
        break;
      }
      rows = shown_rows(w, page_size);
      if (first >= static_cast<int>(rows.size())) first = 0;
      again = false;
    }
    const int count = show_page(rows, first, page_size);
    const bool paging = static_cast<int>(rows.size()) > page_size;
    allow_keys(w.enquiry, paging);
    if (turns) turns->release();
    key = row_key(rows, first, count, &on_row);
    const shown_row* current = count > 0 ? &rows[static_cast<std::size_t>(first + on_row - 1)] : nullptr;
    if (key == fkey::abandon || key == fkey::accept) break;
    if (key == fkey::f3) {
      first = 0;
    } else if (key == fkey::f6) {
      first = first + page_size < static_cast<int>(rows.size()) ? first + page_size : 0;
    } else if (key == fkey::f7) {
      if (first >= page_size) first -= page_size;
    } else if (key == fkey::lookup && !w.enquiry) {
      if (current && manual_disc_scheme_pick(repository, current->key.c_str(), w.level)) disc_recalc_switch(0);
      again = true;
    } else if ((key == fkey::f4 || key == fkey::f8) && !w.enquiry) {
      const int position = current ? current->position + (key == fkey::f4 ? 1 : 0) : 1;
      if (manual_disc_insert(repository, position, w.level, w.entity_key.c_str())) {
        disc_recalc_switch(0);
        again = true;
      }
    } else if (key == fkey::f11) {
      if (!current || current->scheme.empty()) {
        fpopmsg("no_charge_scheme", 0);
      } else if (manual_disc_rule_show(repository, w.entity_key.c_str(), current->scheme.c_str())) {
        disc_recalc_switch(0);
        again = true;
      }
    }
  }
  if (key == fkey::abandon && !(turns && turns->failed())) {
    CGClearRepList(repository);
    // A short list fails the document.
    if (reload_on_abandon) (void)keep_stored_discounts(repository, w.lists.classes, w.entity_key.c_str());
    if (turns) turns->abandon_since(kept_on_entry);  // what was worked out here is not stored
  }
  allowkey(0);
  fkeys(0);
  closform(manual_discount_window_form);
  restapp(saved);
  return key;
}
