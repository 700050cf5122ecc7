// The offline roll's pages on form "details", the order pop-ups of F9 and
// the printed roll of F10.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/mrp/offline_roll/offline_roll.h"
#include "src/mrp/roll/roll_entry_detail.h"
#include "src/mrp/roll/roll_stock_fields.h"
#include "src/mrp/roll/stock_roll_online.h"

namespace {

// Shows one product's work file entries page by page with a running balance, and prints the same
// entries on request. offline_show_roll runs the key loop, offline_first_page finds the start and
// sets the opening balance, offline_fill puts out a page, and offline_line makes an entry's texts
// for both screen and paper. They share the read position of the work file: paging goes on from
// where the last read stopped, with one entry held ready in offline_pages. The balance is right
// only when the entries are taken in key order from the product's first one.
constexpr const char* offline_form = "details";

// How an entry of a letter changes the balance and where it shows.
struct offline_effect {
  // Matches the source letter that offline_write stores in the entry.
  char letter;
  int sign;
  const char* column;
  const char* flag_field;
  const char* flag;
};
// The rows come in pairs that share a column and a sign, and the flag tells the second of a pair
// from the first: a 'B' entry shows in po_qty like a 'P' entry, but with "m" in bflag.
constexpr offline_effect offline_effects[] = {
    {'S', -1, "so_qty", "gflag", ""},   {'G', -1, "so_qty", "gflag", "g"},   {'P', 1, "po_qty", "bflag", ""},
    {'B', 1, "po_qty", "bflag", "m"},   {'U', -1, "used_qty", "rflag", ""},  {'R', -1, "used_qty", "rflag", "m"},
    {'F', 1, "prod_qty", "mflag", ""},  {'M', 1, "prod_qty", "mflag", "m"}};

const offline_effect* offline_effect_of(char letter) {
  for (const offline_effect& effect : offline_effects)
    if (effect.letter == letter) return &effect;
  return nullptr;
}

std::string offline_quantity(double value) {
  char text[40];
  // The format comes from the settings and must take exactly one double. A longer result is cut to
  // 39 characters.
  std::snprintf(text, sizeof text, mr_get_settings(0)->quantity_format, value);
  return text;
}

// The next entry the options show; false at the end of the file.
bool offline_next_visible(const offline_run& run, mr_offline_roll_entry& entry) {
  char key[121] = {};
  // Mode 2 carries on from the file's current position, so offline_position must have run before
  // the first call.
  while (dbi_read(run.work, 2, key, 1, 0, &entry, sizeof entry) >= 0) {
    const bool mrp = entry.source == 'M' || entry.source == 'B' || entry.source == 'R';
    // The work file holds these entries whatever the options say. Skipping them here lets the user
    // change an option without a new load, and keeps hidden entries out of the balance.
    if ((entry.source == 'G' && !run.group_option) || (mrp && !run.mrp_option)) continue;
    return true;
  }
  return false;
}

bool offline_of_product(const offline_run& run, const mr_offline_roll_entry& entry) {
  return std::memcmp(entry.key, offline_prefix(run).data(), offline_prefix_length) == 0;
}

void offline_position(const offline_run& run) {
  char key[121] = {};
  const std::string prefix = offline_prefix(run);
  // The prefix is shorter than an entry's key, as day, direction and sequence follow it, so this
  // read only sets the place from which the mode 2 reads go on. Its status says nothing useful and
  // is dropped.
  std::memcpy(key, prefix.data(), prefix.size());
  (void)dbi_read(run.work, 1, key, 1, 0, nullptr, 0);
}

// The texts of one entry's line by field, the balance carried on past it.
std::vector<std::pair<std::string, std::string>> offline_line(const offline_run& run,
                                                              const mr_offline_roll_entry& entry, double* balance) {
  std::vector<std::pair<std::string, std::string>> fields;
  char digits[7] = {};
  // The day is kept only in the key, as six digits right after the prefix: "012345" gives day
  // 12345.
  std::memcpy(digits, entry.key + offline_prefix_length, 6);
  const int day = std::atoi(digits);
  char date[9] = {};
  if (day != 0) datconv(date, day);
  const offline_effect* effect = offline_effect_of(entry.source);
  if (effect == nullptr) {
    const char letter[2] = {entry.source, '\0'};
    // An unknown letter leaves the balance unchanged, but the line still gets its order, date and
    // balance.
    fpopmsg("bad_tp_type", letter, 0);
  } else {
    *balance += effect->sign * entry.quantity;
    fields.emplace_back(effect->column, offline_quantity(entry.quantity));
    fields.emplace_back(effect->flag_field, effect->flag);
  }
  // Marks a shortage that falls inside the lead time, judged on the balance after this entry. With
  // today 1000 and a lead time of 10, a negative balance on day 1009 is marked and one on day 1010
  // is not.
  const bool warned = day < run.settings.today + static_cast<int>(roll_stock::number(run.stock, roll_stock::lead_time)) &&
                      *balance < 0.0;
  fields.emplace_back("order", field_text(entry.reference, 11));
  fields.emplace_back("date", date);
  fields.emplace_back("free_qty", offline_quantity(*balance));
  fields.emplace_back("dflag", warned ? "*" : "");
  return fields;
}

// The screen's paging state.
struct offline_pages {
  int size = 0;
  // The balance after the last entry shown, which is also the opening balance of the next page.
  double balance = 0;
  int page_number = 0;
  // Counts entries since the first page, so that offline_fill can tell the end of a roll from an
  // empty one.
  int shown = 0;
  bool ended = false;
  int filled = 0;
  // Both arrays are indexed by screen line from 1, hence the extra element; element 0 is not used.
  char letters[mr_roll_page_lines + 1] = {};
  char references[mr_roll_page_lines + 1][12] = {};
  // The entry read ahead but not yet shown. It becomes the first line of the next page when the
  // present page is full.
  mr_offline_roll_entry current{};
  bool have_current = false;
};

// Puts out the next page from p.current onwards. All lines are cleared first, because a short last
// page would otherwise keep texts of the page before.
void offline_fill(const offline_run& run, offline_pages& p) {
  static const char* const columns[] = {"order", "so_qty", "po_qty", "used_qty", "prod_qty", "date",
                                        "free_qty", "mflag", "bflag", "gflag", "rflag", "dflag"};
  for (int line = 1; line <= p.size; ++line) {
    for (const char* column : columns) putarray(offline_form, column, line, "", 0);
    p.letters[line] = ' ';
    p.references[line][0] = '\0';
  }
  char number[12];
  std::snprintf(number, sizeof number, "%d", ++p.page_number);
  putfield(offline_form, "page_number", fmsg("page_number", number, 0), 0);
  p.filled = 0;
  for (int line = 1; line <= p.size; ++line) {
    if (!p.have_current || !offline_of_product(run, p.current)) {
      // The end text takes the first free line. An empty roll gets its text on the second line
      // instead, if there is one. When the entries exactly fill a page, ended stays false, and the
      // next F6 brings a page with nothing but the end text.
      if (p.shown > 0) putarray(offline_form, "order", line, fmsg("end", 0), 0);
      else if (line + 1 <= p.size) putarray(offline_form, "order", line + 1, fmsg("none", 0), 0);
      p.ended = true;
      return;
    }
    std::snprintf(p.references[line], sizeof p.references[line], "%.11s", p.current.reference);
    p.letters[line] = p.current.source;
    p.filled = line;
    ++p.shown;
    for (const auto& [field, text] : offline_line(run, p.current, &p.balance))
      if (!text.empty()) putarray(offline_form, field.c_str(), line, text.c_str(), 0);
    // Reading ahead after each line is what lets the next pass, or the next page, see whether the
    // product goes on.
    p.have_current = offline_next_visible(run, p.current);
  }
}

// Also serves F3, so it resets everything that paging has changed. The file must be positioned
// before the first read, and the balance set before offline_fill adds to it.
void offline_first_page(const offline_run& run, offline_pages& p) {
  offline_position(run);
  p.have_current = offline_next_visible(run, p.current);
  p.balance = offline_opening(run);
  putfield(offline_form, "opening_bal", offline_quantity(p.balance).c_str(), 0);
  putfield(offline_form, "opening_unins",
           offline_quantity(roll_stock::number(run.stock, roll_stock::uninspected)).c_str(), 0);
  putfield(offline_form, "unins_msg", fmsg("initial_uninspected", 0), 0);
  p.page_number = 0;
  p.shown = 0;
  p.ended = false;
  offline_fill(run, p);
}

void offline_detail(char letter, const char* reference) {
  // A reference can be 11 characters long, but the order pop-ups are called with the first 10.
  const std::string number = field_text(reference, 10);
  switch (letter) {
    case 'S': mr_roll_so_header(number.c_str(), "", nullptr); break;
    case 'P': mr_roll_po_header(number.c_str(), "", nullptr); break;
    case 'F':
    case 'U': mr_roll_wo_header(number.c_str()); break;
    case 'G': mr_roll_grp_header(number.c_str()); break;
    case 'B':
    case 'M':
    case 'R': break;  // a planned record has no order to show
    default: bell(); break;
  }
}

// The whole roll on paper, from the on-hand stock.
void offline_print(const offline_run& run) {
  OpenSpool spool;
  if (!mr_roll_print_open(spool)) return;
  // The printed balance starts from the plain on-hand stock and not from offline_opening, so with
  // the inspection setting on it can differ from the screen.
  double balance = roll_stock::number(run.stock, roll_stock::on_hand);
  const std::string opening = offline_quantity(balance);
  mr_roll_print_header(run.stock, opening);
  print_block("opening", {{"opening_stock", 0, opening.c_str()}});
  offline_position(run);
  mr_offline_roll_entry entry;
  // The file may hold other products after this one, so the loop also stops at the first entry
  // with another prefix.
  while (offline_next_visible(run, entry) && offline_of_product(run, entry)) {
    const auto fields = offline_line(run, entry, &balance);
    std::vector<PrintValue> values;
    // The values point into the strings of fields, which therefore has to outlive print_block.
    for (const auto& [field, text] : fields) values.push_back({field.c_str(), 0, text.c_str()});
    print_block("detail", values);
  }
  mr_roll_print_close(spool);
}

}  // namespace

// Takes off the part of the uninspected stock that is expected to fail. With 100 on hand, 20
// uninspected and a percentage of 90, the opening is 100 - 20 * 10 / 100 = 98. A percentage of
// zero or less, or of 100 or more, leaves the on-hand stock as it is.
double offline_opening(const offline_run& run) {
  using namespace roll_stock;
  const double on_hand = number(run.stock, roll_stock::on_hand), uninspected = number(run.stock, roll_stock::uninspected),
               percentage = number(run.stock, inspection_percentage);
  if (run.settings.inspection && uninspected > 0 && percentage > 0 && percentage < 100)
    return on_hand - uninspected * (100 - percentage) / 100;
  return on_hand;
}

void offline_show_roll(offline_run& run) {
  offline_pages p;
  int low = 0, high = 0;
  arraylim(offline_form, "order", &low, &high);
  // The form may have more lines than the letters and references arrays can hold, so the page is
  // capped at their size.
  p.size = high - low + 1 > mr_roll_page_lines ? mr_roll_page_lines : high - low + 1;
  offline_first_page(run, p);
  int chosen = 1;
  for (;;) {
    fkeys(fmsg("list_13690", 0), 0);
    allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::accept, fkey::f10, 0);
    // A refilled page can be shorter than the line chosen before.
    if (chosen > p.filled) chosen = 1;
    WRecordSourceLocation("GETKEY", "mr_stock_roll_offline", p.page_number);
    // With no entry on the page there is nothing to choose from, so only a key is awaited.
    const int key = p.filled > 0 ? choose(offline_form, "order", 1, p.filled, &chosen) : getkey(1);
    allowkey(0);
    if (key == fkey::abandon) break;
    if (key == fkey::f10) {
      // Printing moves the shared read position past the product's entries, so paging could not go
      // on from p.current; the roll is closed afterwards.
      offline_print(run);
      break;
    }
    switch (key) {
      case fkey::f6:
        if (p.ended) {
          bell();
          break;
        }
        // The new page opens with the balance carried from the last one. The uninspected figure
        // belongs to the opening stock and is cleared.
        putfield(offline_form, "opening_bal", offline_quantity(p.balance).c_str(), 0);
        putfield(offline_form, "opening_unins", "", "unins_msg", "", 0);
        offline_fill(run, p);
        chosen = 1;
        break;
      case fkey::accept:
      case fkey::confirm:
        if (p.filled > 0) offline_detail(p.letters[chosen], p.references[chosen]);
        break;
      case fkey::f3:
        offline_first_page(run, p);
        chosen = 1;
        break;
      default: bell(); break;
    }
  }
  fkeys(0);
  clearsub(offline_form, "order");
}
