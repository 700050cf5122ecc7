// The pages of the online stock roll: which entries show, how each line is
// laid out, the running balance and the fence lines.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/popups.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/mrp/roll/roll_entry_detail.h"
#include "src/mrp/roll/roll_stock_fields.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/mrp/roll/stock_roll_online.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Walks a product's entries in the work table in turn and makes each shown one a screen line,
// carrying a running stock balance along. pages_open comes first: it sets the opening balance,
// forgets the fences and places the handle, and each pages_next then fills one page from where the
// last stopped. mr_roll_next_entry picks the entries, and mr_roll_line_fields lays them out and
// moves the balance; the print calls both, so paper and screen agree. There is no paging back:
// place, balance and fences build up from the start, so an earlier page is reached by opening
// again and running forward.
constexpr const char* pages_form = "details";
// The columns pages_next clears before a page is filled. pages_put leaves a cell alone when its
// text is empty, so a column missing from this list would keep the text of the page before.
constexpr const char* pages_arrays[] = {"order",    "date",     "cdate",         "so_qty",        "so_real_qty",
                                        "po_qty",   "purchase_type", "used_qty", "used_real_qty", "prod_qty",
                                        "prod_real_qty", "gflag", "mflag",       "bflag",         "rflag",
                                        "dflag",    "free_qty", "time_fence"};

std::string pages_quantity(double value) {
  const mr_settings* s = mr_get_settings(0);
  char text[40];
  std::snprintf(text, sizeof text, s->quantity_format, value);
  return text;
}

// An empty text is skipped, not written as blanks, which relies on the columns having been cleared
// for the page.
void pages_put(const char* field, int line, const std::string& text) {
  if (!text.empty()) putarray(pages_form, field, line, text.c_str(), 0);
}

// Where the roll starts: the opening balance, the uninspected quantity, the
// fences not yet shown and the position before the product's first entry.
struct pages_run {
  std::string prefix;
  // Stock after the last entry shown, carried from page to page. It is right only while the
  // entries are taken in order, once each.
  double balance = 0;
  int page_number = 0;
  bool ended = false;
};

// Puts the view back to before the first entry, so it also serves to start again after F3 or a
// print. It shows no entry itself: pages_next must follow.
void pages_open(mr_roll_view& view, pages_run& run) {
  const mr_settings s = *mr_get_settings(0);
  const stock_rec& stock = view.stock;
  const std::string key = trimmed_right(stock_key(stock.warehouse, stock.product));
  putfield(pages_form, "stock_text", fmsg("stock_text", key.c_str(), 0), 0);
  const double on_hand = roll_stock::number(stock, roll_stock::on_hand);
  const double uninspected = roll_stock::number(stock, roll_stock::uninspected);
  const double percentage = roll_stock::number(stock, roll_stock::inspection_percentage);
  run.balance = on_hand;
  // The uninspected stock counts only at its pass percentage. With 100 on hand, 40 uninspected and
  // 90 percent, 10 / 100 * 40 = 4 is taken off and the roll opens at 96. A percentage of 0 or of
  // 100 and over leaves the stock on hand as it is. roll_print_opening holds the same rule and
  // must change with it.
  if (s.inspection && uninspected > 0 && percentage > 0 && percentage < 100)
    run.balance = on_hand - (100 - percentage) / 100 * uninspected;
  putfield(pages_form, "opening_unins", pages_quantity(uninspected).c_str(), 0);
  putfield(pages_form, "unins_msg", fmsg("initial_uninspected", 0), 0);
  // A fence line is shown once in a run, and a number other than 0 means it was shown. Without
  // this reset a restarted roll would have no fence lines.
  for (int& line : view.options.fence_line) line = 0;
  run.prefix = stock_roll_prefix(s, stock.warehouse, stock.product);
  // Until an entry has been shown the prefix stands in for the last key, so a page filled by
  // fences alone can still go back to the start.
  std::snprintf(view.options.last_key, sizeof view.options.last_key, "%s", run.prefix.c_str());
  // The read asks for no data and its status is dropped: it serves to place the handle, from which
  // mr_roll_next_entry reads on.
  char position[121] = {};
  std::memcpy(position, run.prefix.data(), run.prefix.size());
  (void)dbi_read(view.work_handle, 1, position, 1, 0, nullptr, 0);
  run.page_number = 0;
  run.ended = false;
}

// Fills the next page from the handle's place and the balance in run, so nothing else may move the
// handle between two calls unless pages_open is called again.
void pages_next(mr_roll_view& view, pages_run& run, mr_roll_page& page, int* lines) {
  for (const char* field : pages_arrays) clearsub(pages_form, field);
  if (run.page_number > 0) putfield(pages_form, "unins_msg", "", 0);
  char number[12];
  std::snprintf(number, sizeof number, "%d", ++run.page_number);
  putfield(pages_form, "page_number", fmsg("page_number", number, 0), 0);
  run.ended = mr_roll_fill_page(view.work_handle, page, lines, run.prefix.c_str(), view.stock, &run.balance,
                                view.options) != 0;
  std::snprintf(view.page_key, sizeof view.page_key, "%s", page.texts[1]);
}

}  // namespace

// The digit is the fence's index in mr_roll_fence_due plus one: '1' and '2' are the group fences,
// '3' and '4' the MPS ones.
const char* mr_roll_fence_text(char fence_digit) {
  switch (fence_digit) {
    case '1': return fmsg("grp_demand_fence", 0);
    case '2': return fmsg("grp_plan_fence", 0);
    case '3': return fmsg("mps_demand_fence", 0);
    case '4': return fmsg("mps_plan_fence", 0);
    default: return "";
  }
}

// Component lines (source 'R') don't use these marks; mr_roll_line_fields chooses their own, where
// 'N' gives "-" and not "m".
const char* mr_roll_action_mark(char flag) {
  switch (flag) {
    case 'N': return "m";
    case 'U': return "+";
    case 'C':
    case 'D': return "-";
    case 'X': return ">";
    case 'Y': return "<";
    default: return "";
  }
}

// Reads on from the handle's own place, passing over entries the options hide, and gives 1 with
// the entry or 0 at the end. It knows nothing of products: the caller must compare the key with
// its prefix, or the walk runs on into the next product.
int mr_roll_next_entry(int work_handle, mr_roll_entry& entry, const mr_roll_options& o) {
  char key[121] = {};
  int status = 0;
  while ((status = dbi_read(work_handle, 2, key, 1, 0, &entry, sizeof entry)) >= 0) {
    // Without the MRP option, an entry that a proposal has changed (a flag other than 'N') is
    // hidden, except where a source below has a rule of its own.
    const bool mrp_or_plain = o.include_mrp || entry.flag == 'N';
    bool shown;
    switch (entry.source) {
      case 'S':
      // An entry with nothing left still shows if groups are included and something was used. With
      // quantity 0 and used 40 it appears with the groups on and is skipped with them off.
      case 'J': shown = (entry.quantity != 0 || (o.include_groups && entry.used > 0)) && mrp_or_plain; break;
      case 'F': shown = (entry.quantity != 0 || (o.include_mps && entry.used > 0)) && mrp_or_plain; break;
      case 'X':
      case 'Y': shown = o.include_groups != 0; break;
      case 'M': shown = o.include_mps != 0; break;
      case 'P':
      case 'Q':
      case 'R':
      case 'W': shown = o.include_mrp != 0; break;
      default: shown = mrp_or_plain; break;
    }
    if (shown) return 1;
  }
  // A roll cut short by a read that failed is told, not shown as the whole.
  if (!dbstatus::no_row(status)) roll_walk_failed(status);
  return 0;
}

// Gives the line as pairs of field name and text, and moves *balance by the entry as it does so.
// Calling it twice for one entry would count the quantity twice, and the order of calls is the
// order of the balance.
mr_roll_fields mr_roll_line_fields(const mr_roll_entry& entry, const stock_rec& stock, double* balance) {
  mr_roll_fields out;
  const mr_settings s = *mr_get_settings(0);
  const int day = stock_roll_day(entry);
  char date[9] = {};
  if (day != 0) datconv(date, day);
  const double quantity = entry.quantity;
  // The gross quantity is added in brackets when it differs: a quantity of 60 from a gross 100
  // shows 60 with 100 in brackets.
  const std::string bracket =
      quantity != entry.gross_quantity ? "(" + pages_quantity(entry.gross_quantity) + ")" : std::string();
  const std::string use_bracket = quantity != entry.use_quantity && entry.used > 0
                                      ? "(" + pages_quantity(entry.use_quantity) + ")"
                                      : std::string();
  const std::string purchase_type =
      blank(s.requisition_status) ? std::string()
                                  : fmsg(entry.source == 'V' || entry.source == 'Q' ? "requisition" : "purchase", 0);
  const std::string mark = mr_roll_action_mark(entry.flag);
  const bool moved = entry.flag == 'X' || entry.flag == 'Y';
  switch (entry.source) {
    case 'S':
    case 'J':
      *balance -= quantity;
      out.emplace_back("so_qty", pages_quantity(quantity));
      out.emplace_back("so_real_qty", use_bracket);
      break;
    case 'X':
      *balance -= quantity;
      out.emplace_back("so_qty", pages_quantity(quantity));
      out.emplace_back("gflag", "f");
      out.emplace_back("so_real_qty", bracket);
      break;
    case 'M':
      // The setting decides which side an 'M' entry is on: as demand it lowers the balance in the
      // sales column, otherwise it raises it in the production column.
      if (s.mps_show_demand) {
        *balance -= quantity;
        out.emplace_back("so_qty", pages_quantity(quantity));
        out.emplace_back("gflag", "s");
      } else {
        *balance += quantity;
        out.emplace_back("prod_qty", pages_quantity(quantity));
        out.emplace_back("mflag", "m");
      }
      out.emplace_back("so_real_qty", bracket);
      break;
    case 'Y':
      *balance -= quantity;
      out.emplace_back("used_qty", pages_quantity(quantity));
      out.emplace_back("rflag", "f");
      out.emplace_back("used_real_qty", bracket);
      break;
    case 'C':
      *balance -= quantity;
      out.emplace_back("used_qty", pages_quantity(quantity));
      out.emplace_back("used_real_qty", bracket);
      break;
    case 'F':
      *balance += quantity;
      out.emplace_back("prod_qty", pages_quantity(quantity));
      out.emplace_back("prod_real_qty", use_bracket);
      if (moved) out.emplace_back("mflag", mark);
      break;
    case 'B':
    case 'V':
    case 'Z':
      *balance += quantity;
      out.emplace_back("po_qty", pages_quantity(quantity));
      out.emplace_back("purchase_type", purchase_type);
      if (moved) out.emplace_back("bflag", mark);
      break;
    // Flag 'D' holds the amount to take off as a positive number, so 50 lowers the balance by 50
    // and shows as -50. Under the other flags the quantity is added with the sign it has.
    case 'P':
    case 'Q':
      *balance += entry.flag == 'D' ? -quantity : quantity;
      out.emplace_back("po_qty", pages_quantity(entry.flag == 'D' ? -quantity : quantity));
      out.emplace_back("bflag", mark);
      out.emplace_back("purchase_type", purchase_type);
      break;
    case 'W':
      *balance += entry.flag == 'D' ? -quantity : quantity;
      out.emplace_back("prod_qty", pages_quantity(entry.flag == 'D' ? -quantity : quantity));
      out.emplace_back("mflag", mark);
      break;
    // Components run against the order they belong to: more need ('N', 'U') lowers the balance and
    // less need ('D', 'C') raises it. For 'C' the stored sign doesn't matter to the balance, so
    // -20 and 20 both add 20, though the column shows the number as stored. An unknown flag is
    // told and leaves the balance alone.
    case 'R': {
      const char* component_mark = "";
      switch (entry.flag) {
        case 'U': *balance -= quantity; component_mark = "+"; break;
        case 'N': *balance -= quantity; component_mark = "-"; break;
        case 'D': *balance += quantity; component_mark = "-"; break;
        case 'C': *balance += std::fabs(quantity); component_mark = "+"; break;
        case 'Y': *balance += -quantity; component_mark = "<"; break;
        case 'X': *balance -= quantity; component_mark = ">"; break;
        default: fpopmsg("bad_tpaction", field_text(entry.reference, 11).c_str(), 0); break;
      }
      out.emplace_back("used_qty", pages_quantity(quantity));
      out.emplace_back("rflag", component_mark);
      break;
    }
    // An unknown source is told, and the line still appears with its order, date and unchanged
    // balance.
    default: fpopmsg("bad_tptype", field_text(entry.key, 33).c_str(), 0); break;
  }
  // The star marks a shortage that falls within the lead time. With today as day 100 and a lead
  // time of 14, a balance of -5 is starred on day 113 but not on day 114. The balance tested
  // already includes this entry.
  if (day < s.today + static_cast<int>(roll_stock::number(stock, roll_stock::lead_time)) && *balance < 0)
    out.emplace_back("dflag", "*");
  char order[64];
  const std::string reference = field_text(entry.reference, sizeof entry.reference);
  const std::string order_line = field_text(entry.line, sizeof entry.line);
  std::snprintf(order, sizeof order, s.roll_format, reference.c_str(), order_line.c_str());
  out.emplace_back("order", order);
  out.emplace_back("free_qty", pages_quantity(*balance));
  out.emplace_back("date", date);
  return out;
}

void mr_roll_show_line(const mr_roll_entry& entry, int line, const stock_rec& stock, double* balance,
                       mr_roll_page& page) {
  for (const auto& [field, text] : mr_roll_line_fields(entry, stock, balance)) {
    // The screen shows the date of a purchase line's ship date in its own column.
    const bool ship_date = field == "date" && entry.source == 'Z';
    pages_put(ship_date ? "cdate" : field.c_str(), line, text);
    // The date is kept for sources 'Z' and 'J' and emptied for the others; pages_detail hands it
    // on to the view.
    if (field == "date")
      std::snprintf(page.ship_dates[line], sizeof page.ship_dates[line], "%s",
                    entry.source == 'Z' || entry.source == 'J' ? text.c_str() : "");
  }
}

// True when the fence must be shown before an entry of this day. With today as day 1000 and a
// fence of 30 days, the first entry on day 1030 or later brings it up; 0 days turns the fence off.
// Nothing is recorded here: the caller must set fence_line, or the fence would come again before
// every later entry.
bool mr_roll_fence_due(int fence, int day, const mr_roll_options& o, const stock_rec& stock, int* fence_day) {
  const mr_settings* s = mr_get_settings(0);
  const int fence_days[4] = {s->group_demand_fence, s->group_plan_fence, s->mps_demand_fence, s->mps_plan_fence};
  const bool wanted = fence == 0   ? o.include_groups != 0
                      : fence == 2 ? o.include_mps != 0 && roll_stock::letter(stock, roll_stock::mrp_flag) == 'M'
                                   : true;
  *fence_day = s->today + fence_days[fence];
  return fence_days[fence] > 0 && s->context != 0 && o.fence_line[fence] == 0 && day >= *fence_day && wanted;
}

int mr_roll_fill_page(int work_handle, mr_roll_page& page, int* lines_filled, const char* roll_prefix,
                      const stock_rec& stock, double* balance, mr_roll_options& o) {
  putfield(pages_form, "opening_bal", pages_quantity(*balance).c_str(), 0);
  std::memset(&page, 0, sizeof page);
  const int last_line = mr_roll_limit_lines();
  bool ended = false;
  int line = 1;
  *lines_filled = 0;
  while (line <= last_line) {
    mr_roll_entry entry;
    if (!mr_roll_next_entry(work_handle, entry, o) ||
        std::memcmp(entry.key, roll_prefix, stock_roll_prefix_length) != 0) {
      ended = true;
      break;
    }
    const int day = stock_roll_day(entry);
    bool page_full = false;
    // One entry may cross several fences, and each takes a line above it. If the page fills on the
    // way, the fences left still have fence_line 0 and come up on the next page.
    for (int f = 0; f < 4 && !page_full; ++f) {
      int fence_day = 0;
      if (!mr_roll_fence_due(f, day, o, stock, &fence_day)) continue;
      o.fence_line[f] = line;
      // A digit in place of a source letter tells the line keys that there is no entry behind this
      // line.
      page.letters[line] = static_cast<char>('1' + f);
      char date[9] = {};
      datconv(date, fence_day);
      pages_put("date", line, date);
      pages_put("time_fence", line, mr_roll_fence_text(static_cast<char>('1' + f)));
      *lines_filled = line;
      if (++line > last_line) page_full = true;
    }
    if (page_full) {
      // The entry that crossed the fence begins the next page.
      char position[121] = {};
      std::memcpy(position, o.last_key, std::strlen(o.last_key));
      (void)dbi_read(work_handle, 1, position, 1, 0, nullptr, 0);
      break;
    }
    // Set once the entry is sure of its line, so that going back to this key makes the next read
    // return the entry after it.
    std::snprintf(o.last_key, sizeof o.last_key, "%.33s", entry.key);
    std::memcpy(page.texts[line], entry.text, sizeof page.texts[line] - 1);
    std::memcpy(page.keys[line], entry.key, stock_roll_key_length);
    std::memcpy(page.references[line], entry.reference, sizeof page.references[line] - 1);
    page.letters[line] = entry.source;
    // The balance moves here and not before the page-full check, so an entry put off to the next
    // page is counted once.
    mr_roll_show_line(entry, line, stock, balance, page);
    *lines_filled = line;
    ++line;
  }
  if (ended && *lines_filled < last_line)
    putarray(pages_form, "order", *lines_filled + 1, fmsg(*lines_filled > 0 ? "end" : "none", 0), 0);
  return ended ? 1 : 0;
}

// Brings back the page named by view.page_key by running from the first page, since balance and
// fences can't be worked out from the middle. It ends at the last page if no page matches.
void mr_roll_show_details(mr_roll_view& view) {
  char warehouse[3], product[21];
  mr_roll_set_product(view.stock, warehouse, product);
  pages_run run;
  pages_open(view, run);
  mr_roll_page page;
  int lines = 0;
  char wanted[36];
  // A copy is needed because pages_next overwrites view.page_key with each page it passes.
  std::snprintf(wanted, sizeof wanted, "%s", view.page_key);
  do pages_next(view, run, page, &lines);
  while (!run.ended && std::strcmp(page.texts[1], wanted) != 0);
  if (view.line >= 1 && view.line <= lines) {
    chattr(pages_form, "order", view.line, 1);
    putarray(pages_form, "order", view.line, page.references[view.line], 0);
    chattr(pages_form, "order", view.line, 0);
  }
}

namespace {

// The keys a page accepts and its legend.
const char* pages_keys(const mr_roll_view& view, int lines, int page_number, int caller_line) {
  // An empty roll can only be left. An empty later page keeps the full set of keys, so F3 can lead
  // back to the start.
  if (lines == 0 && page_number == 1) {
    allowkey(fkey::abandon, 0);
    return "f1";
  }
  // F11 is offered only with tagging on and proposals included, and F5 only to a caller that
  // passed a line. Keys and legend must be changed together.
  if (mr_get_settings(0)->tagging == 'Y' && view.options.include_mrp) {
    if (caller_line != 0) {
      allowkey(fkey::abandon, fkey::f3, fkey::f5, fkey::f6, fkey::accept, fkey::f10, fkey::f11, 0);
      return "list_13569011";
    }
    allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::accept, fkey::f10, fkey::f11, 0);
    return "list_1369011";
  }
  allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::accept, fkey::f10, 0);
  return "list_13690";
}

// F9: the detail of the highlighted line, its entry read by key through the
// reading handle so that the pages keep their place.
int pages_detail(mr_roll_view& view, const mr_roll_page& page, int line, int caller_line) {
  // Returns 1 when there was no detail to show, which keeps the browse going; otherwise the answer
  // of mr_roll_entry_detail.
  view.line = line;
  std::snprintf(view.ship_date, sizeof view.ship_date, "%s", page.ship_dates[line]);
  mr_roll_entry entry{};
  const char letter = page.letters[line];
  if (letter >= '1' && letter <= '4') {  // a fence line has no entry
    bell();
    return 1;
  }
  char key[121] = {};
  std::memcpy(key, page.keys[line], stock_roll_key_length);
  const int status = dbi_read(mr_roll_files().reading, 1, key, 1, 0, &entry, sizeof entry);
  if (status < 0) {
    char code[12];
    std::snprintf(code, sizeof code, "%d", status);
    fpopmsg("entry_unreadable", field_text(page.keys[line], stock_roll_key_length).c_str(), code, 0);
    return 1;
  }
  const std::string line_number = field_text(entry.line, 4);
  return mr_roll_entry_detail(letter, page.references[line], page.texts[line], caller_line, &view,
                              line_number.c_str());
}

}  // namespace

int mr_roll_browse(mr_roll_view& view, int caller_line) {
  pages_run run;
  mr_roll_page page;
  int lines = 0;
  // Handed back on F1. It turns 0 on F5 or when a detail returns 0, and with a caller's line a 0
  // leaves at once; an order raised by F11 puts its own result here.
  int result = 1;
  pages_open(view, run);
  pages_next(view, run, page, &lines);
  int chosen = 1;
  for (;;) {
    fkeys(fmsg(pages_keys(view, lines, run.page_number, caller_line), 0), 0);
    WRecordSourceLocation("GETKEY", "mr_roll_browse", run.page_number);
    // The next page may be shorter than the one the choice was made on.
    if (chosen > lines) chosen = 1;
    const int key = lines > 0 ? choose(pages_form, "order", 1, lines, &chosen) : getkey(1);
    allowkey(0);
    switch (key) {
      case fkey::abandon:
        fkeys(0);
        clearsub(pages_form, "order");
        return result;
      case fkey::f3:
        pages_open(view, run);
        pages_next(view, run, page, &lines);
        chosen = 1;
        break;
      case fkey::f5:
        result = 0;
        if (caller_line != 0) {
          fkeys(0);
          return result;
        }
        break;
      case fkey::f6:
        if (run.ended) {
          bell();
        } else {
          pages_next(view, run, page, &lines);
          chosen = 1;
        }
        break;
      case fkey::accept:
      case fkey::confirm:
        if (lines > 0 && pages_detail(view, page, chosen, caller_line) == 0) {
          result = 0;
          if (caller_line != 0) {
            fkeys(0);
            return result;
          }
        }
        break;
      case fkey::f10:
        // The print walks the same handle and leaves it elsewhere, so the roll has to be opened
        // again from page 1.
        mr_roll_print(view.work_handle, view.stock, view.options, run.prefix.c_str());
        pages_open(view, run);
        pages_next(view, run, page, &lines);
        chosen = 1;
        break;
      case fkey::f11:
        if (lines > 0) {
          // 0 means no order was raised and keeps the earlier result. After a raise, mr_roll_raise
          // has already drawn the page again.
          const int raised = mr_roll_raise(view, page, chosen);
          if (raised != 0) result = raised;
        }
        break;
      default: bell(); break;
    }
  }
}
