// The function-key prompt lines of line entry.
#include "src/cyclor/oi/lines/oi_line_prompts.h"

#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "src/datafile/allowed_keys.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Bounds on the prompt text only: joined cuts a longer list from its end, so the order of the
// push_back calls decides which entries are seen, while the keys already allowed stay allowed.
constexpr std::size_t left_shown = 5;
// The right list holds at most six entries (abandon, EC details, tax, transport, section
// amendment, accept), so f9_accept, pushed last, is still shown. A seventh entry would push it off
// unless this grows too.
constexpr std::size_t right_shown = 6;

std::string oi_line_prompts_text(const char* key) { return fmsg(key, 0); }

// The legend of up to max message keys, joined as every legend is.
std::string joined(const std::vector<const char*>& keys, std::size_t max) {
  std::vector<const char*> shown(keys.begin(), keys.begin() + std::min(keys.size(), max));
  return join_msgs_list(shown);
}

// The texts and mode of the last oi_line_keys_prompt call, kept so that callers can fetch them
// through the three functions at the end. oi_line_fkeys leaves them alone.
struct KeysPrompt {
  std::string left, right;
  unsigned mode = 0;
};
KeysPrompt kept_prompt;

}  // namespace

// Each condition adds a legend and allows its key in the same block, which keeps the text and the
// accepted keys in step. The allowed set starts again from abandon, grows block by block and is
// put into force by keys_apply before the prompt is shown.
void oi_line_fkeys(unsigned mode, unsigned mode2, const module_switches* modules, int unit_mode, int condition1,
                   int condition2, int condition3, int condition4, int suppress_ec, int contract, int unit_details,
                   const char* status_text) {
  std::vector<const char*> left, right;
  keys_allow_only(fkey::abandon, 0);
  right.push_back("f1_abandon");
  const bool contracts = RBInstalled() && contract;
  if (contracts) {
    left.push_back("f6_contract");
    keys_allow_more(fkey::f6, 0);
  }
  // A contract line gets the look-up key as well as F6, whatever the unit mode.
  if (unit_mode > 0 || condition4 || contracts) {
    left.push_back("f2_browse");
    keys_allow_more(fkey::lookup, 0);
  }
  // False for a null modules pointer, which is what lets the block below read modules->bom without
  // a test of its own.
  const bool stock = modules && modules->stock;
  if ((mode & order_mode::sales_order) && (mode2 & order_mode::sales_order) && stock) {
    if (modules->bom) {
      left.push_back("f4_trial_kit");
      keys_allow_more(fkey::f4, 0);
    }
    left.push_back("f8_future_stock");
    keys_allow_more(fkey::f8, 0);
  }
  const bool entry_mode = mode & (order_mode::sales_order | order_mode::direct_invoice);
  // unit_details is needed on every route. A positive unit_mode counts with condition1, a negative
  // one with condition3 in an entry mode, and with unit_mode 0 only condition2 can offer the key.
  if (((condition1 && unit_mode > 0) || (entry_mode && unit_mode < 0 && condition3) || condition2) && unit_details) {
    left.push_back("f7_unit_details");
    keys_allow_more(fkey::f7, 0);
  }
  if (!suppress_ec && !(mode & order_mode::pick_confirm) && ec_trade_active()) {
    right.push_back("f14_ec_dets");
    keys_allow_more(fkey::f14, 0);
  }
  // One legend stands for two keys, F11 and F12.
  if (UsingDA0263()) {
    right.push_back("tax_fnkey_msg");
    keys_allow_more(fkey::f11, fkey::f12, 0);
  }
  if (UsingDA0746() && UsingDA0820() && (mode & order_mode::sales_order) && status_text && status_text[0] == '1') {
    right.push_back("f13_transport");
    keys_allow_more(fkey::f13, 0);
  }
  if (UsingDA0277()) {
    left.push_back("f3_next_section_no");
    right.push_back("f10_amend_section");
    keys_allow_more(fkey::f3, fkey::f10, 0);
  }
  right.push_back("f9_accept");
  keys_allow_more(fkey::accept, 0);
  keys_apply();
  const std::string left_line = joined(left, left_shown);
  const std::string right_line = joined(right, right_shown);
  fkeys(left_line.c_str(), right_line.c_str(), 0);
}

// Both texts are built and kept whatever the kind, so kind 0 or 1 still refreshes the text it does
// not show. Later assignments to left replace earlier ones: the pick confirmation text overrides
// the stock choice, and the contract text overrides both.
void oi_line_keys_prompt(int stock_installed, unsigned mode, int kind, int, int bundle_line, int second_detail,
                         int contract, int attached_lines, int bundle_header) {
  // With RB installed, contract survives only in direct invoice entry, so the contract text
  // further down can appear in no other mode.
  if (RBInstalled() && !(mode & order_mode::direct_invoice)) contract = 0;
  const bool pick = mode & order_mode::pick_confirm;
  const bool with_attached_514 = UsingDA0514() && attached_lines;
  const bool with_attached_619 = UsingDA0619() && attached_lines;
  std::string left;
  if (!stock_installed || bundle_line)
    left = oi_line_prompts_text(with_attached_514 ? "f3_f6_f7" : with_attached_619 ? "f2_f4" : "f2_f3_f5_f6_f7");
  else
    left = oi_line_prompts_text(with_attached_514 ? "f3_f4_f6_f7" : with_attached_619 ? "f2_f4" : "f2_f3_f4_f5_f6_f7");

  std::string right;
  if (!UsingDA0431() || pick) {
    // The first match wins. With DA0619 and DA0620 on, DA0720 off and a bundle header, attached
    // lines give "f1_f9", because that test comes first; without attached lines the last branch
    // gives "f1_f8_f9_f13_f14".
    const bool da619 = UsingDA0619(), da620 = UsingDA0620(), da720 = UsingDA0720();
    const char* key = "f1_f9";
    if (da620 && !da619 && !da720)
      key = "f1_f9_f13_f14";
    else if (da619 && attached_lines)
      key = "f1_f9";
    else if (da619 && !da620 && bundle_header)
      key = "f1_f8_f9";
    else if (da619 && da620 && !da720)
      key = bundle_header ? "f1_f8_f9_f13_f14" : "f1_f9_f13_f14";
    right = oi_line_prompts_text(key);
    if (UsingDA0730() && !pick) right += ", " + oi_line_prompts_text("ord_fnkey_line4");
  } else {
    right = oi_line_prompts_text(!UsingDA0620() || UsingDA0720() ? "f1_f8analysis_f9" : "f1_f8analysis_f9_prv");
  }
  if (UsingDA0282()) right += ", " + oi_line_prompts_text("f10_goto_line");
  kept_prompt.mode = mode;

  if (pick) left = oi_line_prompts_text(second_detail ? "f2_f3_f6_f7" : "f3_f6_f7");
  if (RBInstalled() && contract) left = oi_line_prompts_text("f3_f6_f7");
  if (UsingDA0723() && (mode & order_mode::sales_order) && !pick) right += " ," + oi_line_prompts_text("f11_header");
  if (UsingDA0720() || UsingDA0740()) {
    // F13 gets one legend at most. DA0740 decides it in pick confirmation and invoice modes;
    // elsewhere DA0720 alone brings the notes legend, and DA0740 by itself adds nothing.
    if (UsingDA0740() && (pick || (mode & order_mode::invoice)))
      right += ", " + oi_line_prompts_text(UsingDA0720() ? "f13_men" : "f13_Lot");
    else if (UsingDA0720())
      right += ", " + oi_line_prompts_text("f13_Notes");
  }
  right += oi_line_prompts_text("f6_move");
  kept_prompt.left = left;
  kept_prompt.right = right;

  switch (kind) {
    case 0: fkeys(right.c_str(), 0); break;
    case 1: fkeys(left.c_str(), "", 0); break;
    case 2: {
      // A copy, so the currency toggle legend is shown but does not enter the kept right text.
      std::string second = right;
      if (UsingDA0659()) second += ", " + oi_line_prompts_text("f14_currtoggle");
      fkeys(left.c_str(), second.c_str(), 0);
      break;
    }
    default: break;
  }
}

// The pointer leads into kept_prompt, so the next oi_line_keys_prompt call may change or
// invalidate it; copy the text to keep it longer.
const char* oi_line_keys_left() { return kept_prompt.left.c_str(); }
const char* oi_line_keys_right() { return kept_prompt.right.c_str(); }
unsigned oi_line_keys_mode() { return kept_prompt.mode; }
