// The look-ups for the nominal code of a purchase line.
#include "src/purchasing/coding/code_picks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/nominal/posting_code_lookup.h"
#include "src/datafile/settings/module_switches.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/short_code_browse.h"
#include "src/purchasing/coding/budget_browse.h"
#include "src/purchasing/coding/coding_context.h"

namespace {

// Lets the operator choose a kind of look-up for a purchase line's nominal code, runs it and
// writes the result back. Both entry points share the menu and the pick helpers; one fills a
// single code, the other can fill several consecutive rows. An empty result means nothing was
// chosen and leaves the codes unchanged. These values are compared with the menu's answer, so they
// must keep step with the order of its texts.
constexpr int posting_codes = 2;
constexpr int short_codes = 3;
constexpr int budget_totals = 4;

int choose_look_up() {
  const std::string posting = fmsg("posting_codes", 0);
  const std::string short_text = fmsg("short_codes", 0);
  const std::string budget = fmsg("budget_totals", 0);
  // The budget entry comes last, so leaving it out does not shift the numbers of the other two.
  if (POBudgetCommitments()) return pcselbrw(posting.c_str(), short_text.c_str(), budget.c_str(), nullptr);
  return pcselbrw(posting.c_str(), short_text.c_str(), nullptr);
}

// The codes chosen in the posting-code look-up from code: the one chosen,
// or with tags allowed those tagged in order. None when left without F9.
std::vector<std::string> pick_posting_codes(const char* code, int tags) {
  nl_coding& codes = po_nl_context_of_run().codes;
  nlmast_rec master{};
  std::snprintf(master.code, sizeof master.code, "%.17s", code);
  std::vector<std::string> chosen;
  if (posting_code_browse_typed(codes.master_handle, &master, codes.code_structure, tags, "D", "", "", "") != 9)
    return chosen;
  // Tagged codes are collected until brselkey returns null; with tags at 0 this is skipped.
  for (int n = 0; tags > 0 && brselkey(n); ++n) chosen.push_back(std::string(brselkey(n)).substr(0, 16));
  // With nothing tagged, the row the browse ended on is the choice. strnlen bounds the copy
  // because the field may fill all 16 characters without a terminator.
  if (chosen.empty()) chosen.push_back(std::string(master.code, strnlen(master.code, 16)));
  return chosen;
}

// The single code of the short-code or budget look-up; empty when none.
std::string pick_one(int choice, const char* code) {
  nl_coding& codes = po_nl_context_of_run().codes;
  if (choice == short_codes) {
    char start[16];
    std::snprintf(start, sizeof start, "%.10s", code);
    if (short_code_browse(codes.posting_code_handle, start) != 9) return "";
    return std::string(start, strnlen(start, 10));
  }
  char chosen[17];
  std::snprintf(chosen, sizeof chosen, "%s", code);
  // The budget browse answers 1 when its sources are refused, which also counts as nothing chosen.
  if (po_budget_browse(&codes, chosen) != 9) return "";
  return std::string(chosen, strnlen(chosen, 16));
}

}  // namespace

// The buffer needs 17 bytes: 16 characters and the terminator.
void po_posting_code_pick(char* code) {
  const int choice = choose_look_up();
  std::string chosen;
  if (choice == posting_codes) {
    const std::vector<std::string> codes = pick_posting_codes(code, 0);
    if (!codes.empty()) chosen = codes.front();
  } else if (choice == short_codes || choice == budget_totals) {
    chosen = pick_one(choice, code);
  }
  if (!chosen.empty()) std::snprintf(code, 17, "%s", trimmed_right(chosen).c_str());
  *Getgotkey() = 0;
}

// Rows count from 1 at page_start. If the list ends before the row, no window opens and nothing
// changes.
void po_nl_rows_pick(po_nl_row* page_start, int row) {
  po_nl_row* node = page_start;
  for (int n = 1; n < row && node; ++n) node = node->next;
  if (!node) return;
  const int choice = choose_look_up();
  std::vector<std::string> chosen;
  if (choice == posting_codes) {
    // Tags are limited to the rows left on the page: with 10 rows per page, starting at row 8
    // allows 3.
    chosen = pick_posting_codes(node->nominal_code, po_nl_screen_of_run().rows_per_page - row + 1);
  } else if (choice == short_codes || choice == budget_totals) {
    const std::string one = pick_one(choice, node->nominal_code);
    if (!one.empty()) chosen.push_back(one);
  }
  // Codes go into consecutive existing rows, replacing what they held. No rows are added, so codes
  // beyond the end of the list are dropped.
  for (std::size_t n = 0; n < chosen.size() && node; ++n, node = node->next)
    std::snprintf(node->nominal_code, sizeof node->nominal_code, "%s", trimmed_right(chosen[n]).c_str());
  *Getgotkey() = 0;
}
