// One level of the trial kitting enquiry: the assembly's components with
// their figures, a page at a time, the largest quantity that can be made,
// and the keys that walk into a sub-assembly, page, show a row's details
// and a component's place in the structure.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/bm_find_alternatives.h"
#include "src/mrp/offline_roll/offline_roll.h"
#include "src/mrp/trial_kit_run.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/allocation_totals.h"

namespace {

constexpr const char* head_form = trial_kit_head_form;
constexpr const char* list_form = trial_kit_list_form;
// The columns that clear_rows blanks before a page is filled. A column missing here would keep its
// old contents on rows the new page does not reach.
constexpr const char* row_arrays[] = {"seq_number", "ref_number", "warehouse_code", "product_code", "quantity",
                                      "line_units", "line_desc", "stage", "scrap", "expiry_date", "reqd_qty",
                                      "phy_qty", "all_qty", "free_qty", "short_qty", "percentage", "line_mark",
                                      "order_date", "order_qty", "st_rev", "st_issno"};

std::string level_prefix(int level) {
  char text[4];
  // Two digits with a leading zero, as the work rows store it: 3 gives "03".
  std::snprintf(text, sizeof text, "%02d", level);
  return text;
}

}  // namespace

// Reads from the first key that begins with the level's two digits until the level changes. The
// rows are copied out, so a caller can read the work file again while it goes through them.
// Without rows the result is empty.
std::vector<trial_kit_work_rec> trial_kit_level_rows(const trial_kit_run& run) {
  std::vector<trial_kit_work_rec> rows;
  const std::string prefix = level_prefix(run.level);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  trial_kit_work_rec row{};
  bool more = ARead(run.work, readmode::exact, key, 1, lockflag::none, &row, sizeof row) >= 0 ||
              ARead(run.work, readmode::next, key, 1, lockflag::none, &row, sizeof row) >= 0;
  while (more && std::memcmp(row.level, prefix.data(), 2) == 0) {
    rows.push_back(row);
    more = ARead(run.work, readmode::next, key, 1, lockflag::none, &row, sizeof row) >= 0;
  }
  return rows;
}

bool trial_kit_row_counts(const trial_kit_run& run, const trial_kit_work_rec& row, double quantity) {
  // With shortages_only set, a row counts when its free stock lies below the need: at 2 per
  // assembly and a quantity of 5, 9 free is shown and 10 is not. level_totals and fill_page both
  // ask here, so the number of pages agrees with the rows shown.
  return run.shortages_only != 'y' || trial_kit_row_figures(run, row, quantity).free < row.qty_per_assembly * quantity;
}

namespace {

// A shown row of the page: its BOM line key and its component.
struct page_row {
  std::string line_key;
  std::string component;
};

// Each running trial_kit_level has its own copy, so the texts of a level are still there when the
// operator comes back from a sub-assembly.
struct level_screen {
  std::string assembly;
  double quantity = 0;
  long run_day = 0;
  int decimals = 0;
  std::string quantity_text, date_text, maximum_text;
  // The rows that pass trial_kit_row_counts, which may be fewer than the level has.
  int count = 0;
};

std::string quantity_text(double value, int decimals) {
  char text[40];
  // Left-justified and padded to 20 characters, so a shorter number covers a longer one shown
  // before it. Callers that put it into a sentence trim it.
  std::snprintf(text, sizeof text, "%-20.*f", decimals, value);
  return text;
}

// Counts the rows shown and works out the largest quantity the free stock allows.
void level_totals(const trial_kit_run& run, level_screen& s) {
  // Every row of the level limits the maximum, also one that shortages_only hides. 10 free at 2
  // each allows 5 and 9 free at 4 each allows 2.25, so the maximum is 2.25, or 2 for an assembly
  // without decimals.
  const std::vector<trial_kit_work_rec> rows = trial_kit_level_rows(run);
  double maximum = 0;
  bool first = true;
  s.count = 0;
  for (const trial_kit_work_rec& row : rows) {
    const double free = trial_kit_row_figures(run, row, s.quantity).free;
    // A row with a quantity of 0 gets the ratio 0 in place of a division by zero.
    const double ratio = row.qty_per_assembly != 0 ? free / row.qty_per_assembly : 0;
    // The first row sets the starting value; starting from 0 would hide every positive ratio.
    if (first || ratio < maximum) maximum = ratio;
    first = false;
    if (trial_kit_row_counts(run, row, s.quantity)) ++s.count;
  }
  // A negative free quantity gives a negative ratio, which is shown as 0.
  s.maximum_text = quantity_text(trial_kit_truncate(std::max(maximum, 0.0), s.decimals), s.decimals);
}

void show_totals(const level_screen& s) {
  putfield(head_form, "assy_quantity", s.quantity_text.c_str(), "runtime_date", s.date_text.c_str(),
           "max_production", fmsg("max_production", 0), "prod_no", s.maximum_text.c_str(), 0);
}

void clear_rows() {
  for (const char* name : row_arrays) clearsub(list_form, name);
}

std::vector<page_row> fill_page(trial_kit_run& run, const level_screen& s, int page) {
  clear_rows();
  // Both limits are screen rows that belong to the list, hence the 1.
  const int per_page = run.last_row - run.first_row + 1;
  std::vector<page_row> shown;
  int index = 0;
  for (const trial_kit_work_rec& row : trial_kit_level_rows(run)) {
    if (!trial_kit_row_counts(run, row, s.quantity)) continue;
    // Pages count from 1 and index from 0, over the counted rows only. With 10 rows a page, index
    // 12 gives 1 and so falls on page 2.
    if (index++ / per_page != page - 1) continue;
    page_row kept{trial_kit_text(row.line_key, 33), std::string(row.component, 22)};
    // The number of rows kept so far is the offset on the screen. So element i of the result
    // stands on row first_row + i, and trial_kit_level turns the cursor row back into an index
    // that way.
    trial_kit_row_show(run, list_form, kept.line_key, run.first_row + static_cast<int>(shown.size()), s.quantity);
    shown.push_back(kept);
  }
  popdown();
  return shown;
}

void leave_level(trial_kit_run& run) {
  clearsub(head_form, "main_description");
  clear_rows();
  // Erased while run.level still names this level. Rows left behind would mix with the next
  // sub-assembly walked into at the same level.
  trial_kit_level_erase(run);
  --run.level;
}

bool read_line(const trial_kit_run& run, const std::string& key, bmassd_rec* line) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  // Moves the position in the BOM lines. A failed read of any kind gives false, and the callers
  // answer with the bell.
  return ARead(run.lines, readmode::exact, buffer, 1, lockflag::none, line, sizeof *line) >= 0;
}

// This level's quantity per parent unit of the component: its row's
// quantity per assembly, else the line's quantity.
double per_parent(const trial_kit_run& run, const bmassd_rec& line, trial_kit_work_rec* row, bool* has_row) {
  *has_row = trial_kit_work_read(run, run.level, trial_kit_text(line.component, 22), row);
  // The row can differ from the line: it adds up all lines of the component on this level,
  // including those that came in through a phantom.
  return *has_row ? double{row->qty_per_assembly} : double{line.qty_per_bundle};
}

// An alternative chosen with F4: its component, and its BOM line's key
// (blank for a stock alternative: the row's own line stays in hand).
struct alternative_choice {
  std::string component;
  std::string line_key;
};

// The free quantity of an alternative component in net-shortage mode: its
// row's allocation on this level (0 without one) and its stock row's figures.
double alternative_free(const trial_kit_run& run, const std::string& component, const trial_kit_work_rec* row) {
  double allocated = row ? row->allocated : 0;
  stock_rec stock{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-22.22s", component.c_str());
  // Without a stock record there is no stock to count, so only the allocation is left, as a
  // negative figure.
  if (ARead(run.stock, readmode::exact, key, 1, lockflag::none, &stock, sizeof stock) < 0) return -allocated;
  allocated += StockAllocatedTotal(&stock);
  // Taken from the stock record by the same option as in add_component, since an alternative may
  // have no work row to take it from.
  const double uninspected = run.exclude_uninspect == 'y' ? stock.inspection_qty : 0;
  return stock.qty_in_stock - allocated - uninspected;
}

// F2 (and F4 with the alternative chosen): the level of the sub-assembly;
// F5 when the operator went back to the top from there.
int walk_into(trial_kit_run& run, const level_screen& s, const page_row& chosen,
              const alternative_choice* alternative = nullptr) {
  const bool own_line = !alternative || alternative->line_key.find_first_not_of(' ') == std::string::npos;
  const std::string line_key = own_line ? chosen.line_key : alternative->line_key;
  bmassd_rec line{};
  // The blank key is tested before the read that would use it, and the level before it is raised
  // below, which keeps run.level within trial_kit_levels.
  if (line_key.find_first_not_of(' ') == std::string::npos || run.level >= trial_kit_levels ||
      !read_line(run, line_key, &line) || line.component_type[0] == 'C') {
    bell();
    // 0 makes the calling level redraw itself, the same as after a normal return from below.
    return 0;
  }
  if (run.multi_unit) trial_kit_line_units(run, &line);
  const std::string component = alternative ? alternative->component : trial_kit_text(line.component, 22);
  trial_kit_work_rec row{};
  const bool has_row = trial_kit_work_read(run, run.level, component, &row);
  // The work row speaks for the component it was built from. For an alternative the quantity comes
  // from the BOM line in hand, even if the alternative has a row of its own.
  const double quantity_per = has_row && !alternative ? row.qty_per_assembly : line.qty_per_bundle;
  // Stored under the level being left: component_path multiplies these steps to get from the top
  // assembly down to a component.
  run.per_parent[run.level] = quantity_per;
  const double required = quantity_per * s.quantity;
  double free = has_row ? trial_kit_row_figures(run, row, s.quantity).free : 0;
  if (alternative && run.shortage_mode == 'S') free = alternative_free(run, component, has_row ? &row : nullptr);
  // Mode 'R' makes the whole need, the others only what free stock does not cover. At 2 each for
  // 10 assemblies with 5 free, that is 20 or 15. With 25 free the result is -5, which
  // trial_kit_level answers with "no_shortages".
  const double quantity = run.shortage_mode == 'R' ? required : required - free;
  // Raised here and lowered again by trial_kit_level on each of its returns, so the caller finds
  // its own level number afterwards.
  ++run.level;
  return trial_kit_level(run, component, quantity, s.run_day);
}

// F4: the alternatives of the chosen component; one chosen is walked into.
int alternatives(trial_kit_run& run, const level_screen& s, const page_row& chosen) {
  bmassd_rec line{};
  if (chosen.line_key.find_first_not_of(' ') == std::string::npos || !read_line(run, chosen.line_key, &line) ||
      line.component_type[0] == 'C') {
    bell();
    // -1 says that no level was entered, so the calling level goes on without a redraw.
    return -1;
  }
  char item[23], line_key[34];
  std::snprintf(item, sizeof item, "%-22.22s", chosen.component.c_str());
  std::snprintf(line_key, sizeof line_key, "%-33.33s", chosen.line_key.c_str());
  // Both buffers are handed over filled with the chosen row and read back as the alternative. Any
  // key but accept means that none was taken.
  if (bm_find_alternatives("trial_kit_enquiry", item, line_key, run.stock, run.lines) != fkey::accept) return -1;
  const alternative_choice alternative{item, line_key};
  return walk_into(run, s, chosen, &alternative);
}

// F7: the path from the top assembly down to the chosen component, with the
// quantity of it that one top assembly takes.
void component_path(trial_kit_run& run, const page_row& chosen) {
  bmassd_rec line{};
  // The level is tested before run.per_parent and run.path are written at that index below.
  if (chosen.line_key.find_first_not_of(' ') == std::string::npos || run.level > 20 ||
      !read_line(run, chosen.line_key, &line)) {
    bell();
    return;
  }
  if (run.multi_unit) trial_kit_line_units(run, &line);
  trial_kit_work_rec row{};
  bool has_row = false;
  run.per_parent[run.level] = per_parent(run, line, &row, &has_row);
  // path holds the assemblies from 0 to level - 1, and the chosen component takes the place after
  // them.
  run.path[run.level] = trimmed_right(trial_kit_text(line.component, 22));
  std::vector<std::string> lines(1);
  double cumulative = 1;
  for (int i = 0; i <= run.level; ++i) {
    // The top assembly at index 0 has no factor. If it takes 2 of a sub-assembly that takes 3 of
    // the component, the result is 6.
    if (i > 0) cumulative *= run.per_parent[i];
    // Fetched anew in each round, because emplace_back may move the strings and leave an older
    // reference dangling.
    std::string& current = lines.back();
    const std::string part = (current.empty() ? "" : " > ") + run.path[i];
    // A new line starts once the current one is over 50 characters or the next part would take it
    // past 80: 45 and 30 stay together, 45 and 38 do not. The separator is left out at the start
    // of a line.
    if (current.size() > 50 || current.size() + part.size() > 80) lines.emplace_back(run.path[i]);
    else current += part;
  }
  // A longer path loses its end on the screen, but the quantity was worked out over all of it.
  if (lines.size() > 4) lines.resize(4);
  const std::string quantity = trimmed_right(quantity_text(cumulative, trial_kit_digit(line.qty_decimals[0])));
  std::vector<std::string> texts{fmsg("path_list", 0)};
  texts.insert(texts.end(), lines.begin(), lines.end());
  texts.push_back(fmsg("component_per", trimmed_right(trial_kit_text(line.unit, 11)).c_str(), quantity.c_str(),
                       run.path[0].c_str(), 0));
  texts.push_back(fmsg("press_return", 0));
  // Collected only when texts is complete, since adding to it could move the strings the pointers
  // refer to.
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  allowkey(0);
  poplist_list(pointers);
}

// F9: the chosen row in the details window until a key.
void row_details(trial_kit_run& run, const level_screen& s, const page_row& chosen) {
  openform("component_details");
  // A negative result means the row could not be shown; the window is closed first so that the
  // message stands over the list.
  if (trial_kit_row_show(run, "component_details", chosen.line_key, 1, s.quantity) < 0) {
    closform("component_details");
    fpopmsg("record_vanished", trimmed_right(chosen.component).c_str(), 0);
    return;
  }
  fkeys(fmsg("press_label", getlabel(fkey::confirm), 0), 0);
  allowkey(0);
  WRecordSourceLocation("GETKEY", "trial_kit_details", run.level);
  getkey(1);
  closform("component_details");
}

// The option "exclude_uninspect" from the initial value of the setup
// window's field: "y" or "n", anything else "n".
void uninspected_default(trial_kit_run& run) {
  constexpr const char* setup_form = "setup_window";
  char initial[8] = "";
  // The form is opened only to read the field's initial value and closed again without any input.
  openform(setup_form);
  getinitval(setup_form, "exclude_uninspect", initial, sizeof initial);
  closform(setup_form);
  const char value = static_cast<char>(std::tolower(static_cast<unsigned char>(initial[0])));
  run.exclude_uninspect = value == 'y' || value == 'n' ? value : 'n';
}

}  // namespace

long trial_kit_today() {
  // gettime comes first, because datchk turns into a day number the date text that is handed to
  // gettime here.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return datchk(Getsysdate());
}

void trial_kit_level_erase(trial_kit_run& run) {
  const trial_kit_scratch scratch;
  const std::string prefix = level_prefix(run.level);
  // Each round looks for the level's first remaining row afresh, so the loop does not depend on
  // where an erase leaves the handle.
  for (;;) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", prefix.c_str());
    trial_kit_work_rec row{};
    if (ARead(run.work, readmode::exact, key, 1, lockflag::none, &row, sizeof row) < 0 &&
        ARead(run.work, readmode::next, key, 1, lockflag::none, &row, sizeof row) < 0)
      return;
    // AErase has no key and takes the row just read, so the level is compared first to spare the
    // rows of other levels. A failed erase also ends the loop, which would otherwise find the same
    // row for ever.
    if (std::memcmp(row.level, prefix.data(), 2) != 0 || AErase(run.work) < 0) return;
  }
}

// Shows the assembly at run.level, which the caller has set, and stays until the operator leaves.
// Sub-assemblies are entered by a nested call through walk_into. Each return lowers run.level by
// one, and once the level's rows are written they are erased before it returns. The result is
// fkey::f5 when the operator wants the top level, otherwise 0.
int trial_kit_level(trial_kit_run& run, const std::string& assembly, double quantity, long run_day) {
  bmassh_rec header{};
  if (trial_kit_header_show(run, head_form, assembly, run.level, &header) < 0) {
    popdown();
    fpopmsg("ass_not_on_file", trimmed_right(assembly).c_str(), 0);
    --run.level;
    return 0;
  }
  level_screen s;
  s.assembly = assembly;
  s.decimals = trial_kit_digit(header.qty_decimals[0]);
  // Only the top level asks for a missing quantity; the setup can also change the run day.
  if (run.level == 1 && quantity <= 0) {
    popdown();
    if (!trial_kit_setup(run, s.decimals, &quantity, &run_day)) {
      clearsub(head_form, "main_description");
      --run.level;
      *Getfnkey() = 0;
      return 0;
    }
  } else {
    // The setup window is not shown on this way, so its field's initial value supplies the option.
    uninspected_default(run);
    // Below the top this means that free stock covers the need, so nothing has to be made.
    if (quantity <= 0) {
      popdown();
      fpopmsg("no_shortages", 0);
      --run.level;
      return 0;
    }
  }
  s.quantity = quantity;
  s.run_day = run_day;
  s.quantity_text = quantity_text(quantity, s.decimals);
  char date[12] = {};
  if (run_day != 0) datconv(date, run_day);
  s.date_text = date;
  // The assembly of level 1 goes to index 0, where component_path expects the top of the path.
  run.path[run.level - 1] = trimmed_right(assembly);
  popup(fmsg("checking_components", 0), nullptr);
  // Fills the work file for this level, so it must come before the totals and the page, which read
  // only from there.
  trial_kit_explode(run, assembly, quantity, run_day, 0);
  level_totals(run, s);
  show_totals(s);
  if (s.count == 0) {
    popdown();
    fpopmsg(run.shortages_only == 'y' ? "no_shortages" : "no_components", 0);
    clearsub(head_form, "main_description");
    // Needed although nothing is shown: shortages_only may have hidden rows that are in the work
    // file.
    trial_kit_level_erase(run);
    --run.level;
    return 0;
  }
  const int per_page = run.last_row - run.first_row + 1;
  // Rounds up: with 10 rows a page, 20 rows give 2 pages and 21 give 3. The test avoids a division
  // by zero.
  const int pages = per_page > 0 ? (s.count - 1) / per_page + 1 : 0;
  int page = 1;
  std::vector<page_row> shown = fill_page(run, s, page);
  for (;;) {
    fkeys(fmsg("fkeys_2", 0), fmsg("fkeys_3", 0), 0);
    char page_text[12], pages_text[12];
    std::snprintf(page_text, sizeof page_text, "%d", page);
    std::snprintf(pages_text, sizeof pages_text, "%d", pages);
    putfield(list_form, "page_no", fmsg("page_no", page_text, pages_text, 0), 0);
    allowkey(fkey::abandon, fkey::lookup, fkey::f3, fkey::f4, fkey::f5, fkey::f6, fkey::f7, fkey::f8, fkey::accept,
             fkey::f10, 0);
    WRecordSourceLocation("CHOOSE", "trial_kit_level", run.level);
    int chosen = run.first_row;
    const int last = run.first_row + static_cast<int>(shown.size()) - 1;
    int key = choose(list_form, "product_code", run.first_row, last, &chosen);
    allowkey(0);
    if (key == fkey::confirm) key = fkey::accept;
    // The cursor row becomes an index into shown: with first_row 5, row 7 gives 2. A row outside
    // the page is moved to the nearest one on it.
    const std::size_t index = static_cast<std::size_t>(std::clamp(chosen - run.first_row, 0, last - run.first_row));
    switch (key) {
      case fkey::abandon:
        leave_level(run);
        return 0;
      case fkey::lookup:
      case fkey::f4: {
        const int walked = key == fkey::f4 ? alternatives(run, s, shown[index]) : walk_into(run, s, shown[index]);
        // Only alternatives returns a negative value, when nothing was walked into and the screen
        // still stands.
        if (walked < 0) break;
        // F5 is passed up from level to level, each erasing its own rows, until level 1 keeps it
        // and redraws itself.
        if (walked == fkey::f5 && run.level > 1) {
          leave_level(run);
          return fkey::f5;
        }
        // The level below used the same two forms, so header, totals and page are put back. The
        // header record is not needed again, as its decimals are already in s.
        if (trial_kit_header_show(run, head_form, assembly, run.level, nullptr) < 0) {
          fpopmsg("record_vanished", trimmed_right(assembly).c_str(), 0);
          trial_kit_level_erase(run);
          --run.level;
          return 0;
        }
        show_totals(s);
        shown = fill_page(run, s, page);
        break;
      }
      case fkey::f3:
        page = 1;
        shown = fill_page(run, s, page);
        break;
      case fkey::f5:
        if (run.level == 1) {
          // Level 1 is already the top, so there is nowhere to go back to.
          bell();
          break;
        }
        leave_level(run);
        return fkey::f5;
      case fkey::f6:
        // On the last page the key does nothing, so page stays within pages.
        if (page < pages) shown = fill_page(run, s, ++page);
        break;
      case fkey::f7: component_path(run, shown[index]); break;
      case fkey::f8: {
        // The stock roll of the component, over the level's screen.
        if (index >= shown.size() || blank(shown[index].component)) {
          bell();
          break;
        }
        popup(fmsg("searching", 0), nullptr);
        mr_stock_roll_choose("bm", "trial_kit_enquiry", shown[index].component.c_str());
        popdown();
        // The stock roll ran over this screen, so both forms are opened again before they are
        // filled. The totals shown are those worked out when the level was entered.
        openform(head_form);
        openform(list_form);
        if (trial_kit_header_show(run, head_form, assembly, run.level, nullptr) < 0) {
          fpopmsg("record_vanished", trimmed_right(assembly).c_str(), 0);
          trial_kit_level_erase(run);
          --run.level;
          return 0;
        }
        show_totals(s);
        shown = fill_page(run, s, page);
        scrflush(1);
        break;
      }
      case fkey::accept: row_details(run, s, shown[index]); break;
      case fkey::f10: trial_kit_print(run, assembly, s.quantity, s.run_day); break;
      default: break;
    }
  }
}
