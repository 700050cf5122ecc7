// Readers of the actual and proposed charges of contracts.
#include "src/contracts/charges/actual_readers.h"

#include <algorithm>
#include <string>

#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/keys/row_scan.h"

namespace w = keywidth;

namespace {

// Reads and counts actual charge rows by any mix of contract, customer, group, charge, system and
// component. The plain readers scan forwards or backwards from a built key and filter on the parts
// given. SReadNextActualCharge adds category, reversal and no-system tests, and visits the
// authorised users one by one when a group is given without a customer. Its position is kept in
// one shared variable, so a pass must end before another begins. The counts, the existence tests
// and the latest-date search all run through it. The offsets add up the key's parts: 15 + 8 = 23,
// then steps of ten up to 63.
constexpr int offset_customer = 15, offset_group = 23, offset_charge = 33, offset_system = 43;
constexpr int offset_equipment = 53, offset_component = 63;
// Used as the number part of the key when reading backwards, so that the start lies after the rows
// wanted.
constexpr double highest_actual = 99999;
constexpr int charge_temp_file = 270;  // the work file of a charge run

// A given part, or the empty text that matches any row.
const char* given(const char* part, int width) { return blank_text(part, width) ? "" : part; }

// Key parts run together without terminators, so exactly width characters are cut out before
// padding.
std::string field(const rbacchg_rec& row, int offset, int width) { return fit_text(std::string(row.key + offset, width).c_str(), width); }

// A blank part places no condition on the row. Otherwise both sides are padded to the same width,
// so "C1" matches a key part of "C1" and eight blanks.
bool equal_or_any(const char* part, int width, const rbacchg_rec& row, int offset) {
  return blank_text(part, width) || fit_text(part, width) == field(row, offset, width);
}

// For backward reading a blank part must sort last, not first, or the scan would begin before the
// rows it should return.
std::string high_if_blank(const char* part, int width) {
  return blank_text(part, width) ? HighChar(width) : fit_text(part, width);
}

// Where a pass of SReadNextActualCharge stands between calls.
struct ChargePass {
  // Stays empty in a pass that is not taken user by user.
  std::string user;  // the authorised user searched, for a group without a customer
  // Belongs to the inner scan and is separate from the caller's first flag: it is set again for
  // each new user while the caller's pass goes on.
  int reader_first = 1;
};
// Shared by all callers. Starting a second pass inside the loop of a first replaces the first
// one's user and scan state.
ChargePass pass;

// The got-key is put back after the window, so the key that dismissed the message does not replace
// the one the caller may still test.
void parameter_message(const char* text) {
  const int key = *Getgotkey();
  poplist(text, nullptr);
  *Getgotkey() = key;
}

// The first authorised user of the contract after the user (or, with
// from_user, the user itself when authorised), or empty.
std::string user_after(const char* contract, const std::string& user, bool from_user = false) {
  rbcontu_rec row{};
  int first = 1;
  const std::string after = fit_text(user.c_str(), w::user);
  while (AuthUserNext(3, contract, &row, &first)) {
    const std::string candidate = fit_text(std::string(row.key + 15, w::user).c_str(), w::user);
    if (candidate > after || (from_user && candidate == after)) {
      first = 1;
      return candidate;
    }
  }
  return "";
}

// The next row of the contract's rows from the user's rows of the group.
int group_row_next(int instance, const char* contract, const char* group, rbacchg_rec* row, int file) {
  // The user and group set where the scan starts, but only the contract limits it. The row
  // returned can therefore belong to another group or user, and the caller must check both.
  return ScanNext({file, instance}, ActualChargeKey(contract, pass.user.c_str(), group, "", "", "", "", 0),
                  {{0, w::contract, contract}}, row, &pass.reader_first);
}

bool row_matches(const rbacchg_rec& row, const char* charge, const char* system, const char* equipment_component,
                 const char* component, int include_reversed, int no_system) {
  if (!equal_or_any(charge, w::charge, row, offset_charge)) return false;
  // With no_system set, only rows with a blank system pass; otherwise a blank system argument
  // accepts any system.
  if (no_system ? !blank_text(row.key + offset_system, w::system) : !equal_or_any(system, w::system, row, offset_system))
    return false;
  if (!equal_or_any(equipment_component, w::component, row, offset_equipment)) return false;
  if (!equal_or_any(component, w::component, row, offset_component)) return false;
  return include_reversed || !ChargeReversed(row);
}

// One step of a pass from the start key over the rows that carry every
// non-blank part given.
int read_by_parts(const RowScan& scan, const std::string& start, const char* contract, const char* customer,
                  const char* group, const char* charge, const char* system, const char* equipment_component,
                  const char* component, rbacchg_rec* row, int* first) {
  // The start key decides where the scan begins, and this list decides which rows it returns. The
  // two must describe the same parts in the same order.
  return ScanNext(scan, start,
                  {{0, w::contract, given(contract, w::contract), true},
                   {offset_customer, w::user, given(customer, w::user), true},
                   {offset_group, w::group, given(group, w::group), true},
                   {offset_charge, w::charge, given(charge, w::charge), true},
                   {offset_system, w::system, given(system, w::system), true},
                   {offset_equipment, w::component, given(equipment_component, w::component), true},
                   {offset_component, w::component, given(component, w::component), true}},
                  row, first);
}

}  // namespace

// Either mark is enough: a reversal date, or the number of a reversing actual.
bool ChargeReversed(const rbacchg_rec& row) {
  return row.date_reversed != 0 || !blank_text(row.rev_actual_number, 5);
}

int ActualChargeReadNext(int instance, const char* contract, const char* customer, const char* group,
                         const char* charge, const char* system, const char* equipment_component,
                         const char* component, rbacchg_rec* row, int* first, int file) {
  // Blank parts and the number 0 give the lowest key for the parts given, so the forward scan
  // begins ahead of the first match.
  return read_by_parts({file, instance},
                       ActualChargeKey(contract, customer, group, charge, system, equipment_component, component, 0),
                       contract, customer, group, charge, system, equipment_component, component, row, first);
}

int ActualChargeReadPrev(int instance, const char* contract, const char* customer, const char* group,
                         const char* charge, const char* system, const char* equipment_component,
                         const char* component, rbacchg_rec* row, int* first, int file) {
  // Given parts are kept and blank ones filled with high characters, followed by the number part
  // from position 73 of a key built with the highest number. With only a contract given, the start
  // is its 15 characters, 58 high ones and that number.
  const std::string high_key =
      high_if_blank(contract, w::contract) + high_if_blank(customer, w::user) + high_if_blank(group, w::group) +
      high_if_blank(charge, w::charge) + high_if_blank(system, w::system) +
      high_if_blank(equipment_component, w::component) + high_if_blank(component, w::component) +
      std::string(ActualChargeKey("", "", "", "", "", "", "", highest_actual) + 73);
  return read_by_parts({file, instance, 1, "P"}, high_key, contract, customer, group, charge, system,
                       equipment_component, component, row, first);
}

int SReadNextActualCharge(int instance, const char* contract, const char* customer, const char* group,
                          const char* charge, const char* category, const char* system,
                          const char* equipment_component, const char* component, int file, int include_reversed,
                          int no_system, rbacchg_rec* row, int* first) {
  // The customer stands before the group in the key, so one group's rows are scattered over the
  // users. With no customer given, each authorised user's rows of the group are sought in turn.
  const bool per_user = !blank_text(group, w::group) && blank_text(customer, w::user);
  if (*first) {
    // Asking for rows without a system while naming one contradicts itself. The call ends with
    // first still set, so no pass has been started.
    if (no_system && !blank_text(system, w::system)) {
      parameter_message("HowManyActualCharges - parameters mismatch!");
      return 0;
    }
    if (file == charge_temp_file) {
      parameter_message("SReadNextActualCharge - won't handle RBCA");
      return 0;
    }
    *first = 0;
    // Clears the user and scan state left by an earlier pass, including one its caller left before
    // the end.
    pass = ChargePass{};
    if (per_user) {
      // The search starts after a blank user, which gives the contract's first authorised user.
      // With none, there are no rows and first is set again.
      pass.user = user_after(contract, "");
      if (pass.user.empty()) {
        *first = 1;
        return 0;
      }
    }
  }
  for (;;) {
    // In the plain case the group is passed only with a customer; a blank customer here means the
    // group is blank too. Charge, system and components are left open for row_matches to test.
    const int found = per_user ? group_row_next(instance, contract, group, row, file)
                               : ActualChargeReadNext(instance, contract, customer,
                                                      blank_text(customer, w::user) ? "" : group, "", "", "", "",
                                                      row, &pass.reader_first, file);
    if (!found) break;
    if (per_user) {
      const std::string row_user = field(*row, offset_customer, w::user);
      const bool in_group = field(*row, offset_group, w::group) == fit_text(group, w::group);
      if (row_user != fit_text(pass.user.c_str(), w::user)) {
        // Read past the user's rows onto another user's: that user's rows of
        // the group (or the next authorised user's) are still to be read.
        pass.user = user_after(contract, row_user, true);
        if (pass.user.empty()) break;
        // Say A's rows of the group are finished and the scan lands on C. If C is authorised and
        // the row is in the group, the row is used at once; if not, the scan restarts at the
        // group's rows of the user found.
        if (pass.user != row_user || !in_group) {
          pass.reader_first = 1;
          continue;
        }
      } else if (!in_group) {
        // The scan started at this user's group, so a row of the same user in another group lies
        // beyond it. The search moves to the next user, not back to this one.
        pass.user = user_after(contract, row_user);
        if (pass.user.empty()) break;
        pass.reader_first = 1;
        continue;
      }
    }
    // A row of another category is skipped without touching reader_first, so the scan carries on
    // from it.
    if (!blank_text(category, w::category) && fit_text(category, w::category) != fit_text(row->price_category, w::category))
      continue;
    if (row_matches(*row, charge, system, equipment_component, component, include_reversed, no_system)) return 1;
  }
  // Both flags are set again at the end, so the caller can begin a new pass with the same
  // variable.
  pass.reader_first = 1;
  *first = 1;
  return 0;
}

// The count runs a whole pass through the shared state, so it must not be called inside a loop
// over SReadNextActualCharge.
int HowManyActualCharges(const char* mode, const char* contract, const char* customer, const char* group,
                         const char* charge, const char* category, const char* system,
                         const char* equipment_component, const char* component, int file, int include_reversed,
                         int no_system) {
  rbacchg_rec row{};
  return CountRows(mode, [&](int* first) {
    return SReadNextActualCharge(3, contract, customer, group, charge, category, system, equipment_component,
                                 component, file, include_reversed, no_system, &row, first);
  });
}

bool ActualChargesExist(const char* contract, const char* customer, const char* group, const char* charge,
                        const char* category, const char* system, const char* equipment_component,
                        int include_reversed, int no_system) {
  // The component is left blank and matches any row; the last one tested is the equipment
  // component.
  return HowManyActualCharges("N", contract, customer, group, charge, category, system, equipment_component, "",
                              rbacchg_file, include_reversed, no_system) > 0;
}

long latest_charged_to(const char* contract, const char* customer, const char* group, const char* system,
                       const char* component) {
  rbacchg_rec row{};
  int first = 1;
  long latest = 0;
  // Rows come in key order, not date order, so all of them are read: to-dates 100, 300 and 200
  // give 300. Reversed charges are left out, and 0 means none was found.
  while (SReadNextActualCharge(3, contract, customer, group, "", "", system, component, "", rbacchg_file, 0, 0,
                               &row, &first))
    latest = std::max<long>(latest, row.to_date);
  return latest;
}

bool item_charges_exist(const char* contract, const char* customer, const char* group, const char* system,
                        const char* component) {
  // The component given is tested as the equipment component, in line with latest_charged_to, and
  // reversed charges do not count.
  return ActualChargesExist(contract, customer, group, "", "", system, component, 0, 0);
}
