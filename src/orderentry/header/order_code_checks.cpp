// The checks of single fields of an order's header codes.
#include "src/orderentry/header/order_code_checks.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/tax/registers/tax_register_rows.h"
#include "src/tax/registers/tax_registers.h"

// Checks single codes of the order header and returns a message key, or null when the value
// passes, leaving it to the caller to show the message and go back to the field. accept_changes
// differs: it asks the operator and answers true or false. Two of them write to their arguments:
// partial_release_refusal leaves the flag upper-cased even when it refuses it, and accept_changes
// puts the former texts back on refusal.
const char* vat_register_refusal(const char* code) {
  if (blank(code)) return nullptr;
  ceregs_rec row{};
  if (!tax_register_check(code, &row, -1, "NCP")) return "invalid_vat_reg";
  // A register of type N is its own normal register, so the second look-up is for P and C.
  if (row.type[0] == 'P' || row.type[0] == 'C') {
    ceregs_rec normal{};
    if (!tax_register_check(row.normal_reg, &normal, 0, "N")) return "invalid_normal_reg";
  }
  return nullptr;
}

const char* partial_release_refusal(char (&flag)[2], bool delivery_allowed) {
  flag[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(flag[0])));
  if (flag[0] == 'Y' || flag[0] == 'N' || (delivery_allowed && flag[0] == 'D')) return nullptr;
  return delivery_allowed ? "bad_part_rel_flag2" : "bad_part_rel_flag";
}

const char* planning_level_refusal(char level, bool ship_dates) {
  if (level != '0' && level != '1' && level != '2') return "invalid_planning_level";
  if (ship_dates && level == '0') return "invalid_plan_level_sd";
  return nullptr;
}

bool accept_changes(char (&order_type)[12], const char* order_type_before, char (&channel)[12],
                    const char* channel_before) {
  allowkey(fkey::abandon, fkey::accept, 0);
  if (poplist(fmsg("accept_changes", 0), nullptr) == fkey::accept) return true;
  std::snprintf(order_type, sizeof order_type, "%s", order_type_before);
  std::snprintf(channel, sizeof channel, "%s", channel_before);
  return false;
}

