// The charge scheme maintenance program and its header screen.
#include "src/charges/maintenance/charge_scheme_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_session.h"
#include "platform/core/run/run.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_screen_frame.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/schemes/scheme_header.h"
#include "src/charges/maintenance/schemes/scheme_header_hold.h"
#include "src/charges/maintenance/schemes/scheme_printing.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_rule_screens.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "platform/globals/status.h"
#include "src/pricing/nominal/narratives.h"
#include "src/tax/nominal_code_pick.h"

namespace {

constexpr const char* version_text = "1.40.1.3";

// The browse hands scheme_filter nothing but a row, so the filter of the window reaches it through
// this static. charge_scheme_browse sets it before each window opens; a value left from an earlier
// window would otherwise still apply.
int& browse_filter() {
  static int filter = 0;
  return filter;
}

// Returns 1 for a row the window may show and 0 for one it leaves out. Filter 0, like a value
// without a case of its own, takes every row.
int scheme_filter(char* row) {
  const auto* header = reinterpret_cast<const cgchgsch_rec*>(row);
  const std::string priority = field_text(header->priority), level = field_text(header->level);
  switch (browse_filter()) {
    case 1: return priority == "M" && level == "O";
    case 2: return priority == "X";
    case 3: return priority == "M" && level == "L";
    default: return 1;
  }
}

// Pads or cuts the code to exactly four characters: "AB" gives "AB" and two blanks, "ABCDE" gives
// "ABCD". The padding matters because rule and charge keys put their number right behind these
// four places.
std::string scheme_key(const char* scheme_code) {
  char key[8];
  std::snprintf(key, sizeof key, "%-4.4s", scheme_code);
  return key;
}

// The G/L code the scheme's charges hold (the first one's).
std::string stored_gl_code(const char* scheme_code) {
  // A result other than 1 gives an empty code, which the header screen then shows as a blank
  // field.
  cgchcode_rec charge{};
  return cg_table_read_first(cgchcode_file, scheme_key(scheme_code).c_str(), &charge) == 1 ? field_text(charge.gl_code)
                                                                                           : "";
}

// The single simple charge of a manual scheme, in one transaction.
void manual_scheme_charge(cgchgsch_rec* header, const char* gl_code) {
  // The charge number is fixed at 0001, so scheme "AB" gets charge code "AB  0001", and entering
  // the same scheme again works on the same charge.
  cgchcode_rec charge{};
  std::snprintf(charge.charge_code, sizeof charge.charge_code, "%-4.4s0001", header->scheme_code);
  std::snprintf(charge.gl_code, sizeof charge.gl_code, "%s", gl_code);
  const std::string code(charge.charge_code, 8);
  // The charge screen gets the header through a pointer that lets it change the row. The marker is
  // kept here and put back before the header is registered.
  const std::string marker = field_text(header->new_scheme);
  // Begun by the screen once its input is accepted.
  ChargeDocument together;
  // Leaving here without a commit is enough: the destructor of the document rolls back whatever is
  // still open, and does nothing when no transaction was begun.
  if (charge_simple_screen(code.c_str(), &charge, header, charge_mode_maintain) != -1) return;
  bool stored = true;
  cgsrule_rec rule{};
  char key[121];
  std::snprintf(key, sizeof key, "%s0001", scheme_key(header->scheme_code).c_str());
  // 1 means the rule is already there and stays as it is, 0 that it has to be added, and a
  // negative value that the read failed.
  const int found = cg_table_read(cgsrule_file, "D", key, &rule);
  if (found == 0) {
    cg_set_row_key(&rule, key);
    std::snprintf(rule.criteria_id, sizeof rule.criteria_id, "0001");
    std::snprintf(rule.charge_code, sizeof rule.charge_code, "%s", code.c_str());
    std::snprintf(rule.calculation_type, sizeof rule.calculation_type, "S");
    stored = cg_row_put(cgsrule_file, &rule);
  }
  std::snprintf(header->new_scheme, sizeof header->new_scheme, "%s", marker.c_str());
  // The header is registered only when the rule is known to stand. A failed rule write or a
  // negative read result skips it, and the charge written by the screen is then rolled back as
  // well.
  stored = stored && found >= 0 && scheme_header_register(header) == -1;
  if (stored && together.commit()) return;
  // The rollback comes before the message, so that no transaction stays open while the operator
  // reads it.
  together.fail("the scheme's charge was not saved");
  fpopmsg("charge_not_saved", code.c_str(), 0);
}

// Saves the fields of an existing header the screen may change alone.
void header_fields_save(const cgchgsch_rec& header) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", scheme_key(header.scheme_code).c_str());
  cgchgsch_rec stored{};
  TransactionScope together;
  // The read is inside the transaction, so the row written back is built from what the same
  // transaction saw. Without a stored row nothing is written.
  if (cg_table_read(cgchgsch_file, "D", key, &stored) != 1) return;
  std::memcpy(stored.priority, header.priority, sizeof stored.priority);
  std::memcpy(stored.alpha_code, header.alpha_code, sizeof stored.alpha_code);
  std::memcpy(stored.description, header.description, sizeof stored.description);
  if (cg_row_put(cgchgsch_file, &stored) && together.commit()) return;
  together.fail("the scheme's header was not saved");
  fpopmsg("scheme_not_saved", field_text(header.scheme_code).c_str(), 0);
}

}  // namespace

int charge_scheme_browse(char* scheme_code, int filter) {
  browse_filter() = filter;
  const int handle = FileHandle(cgchgsch_file, 1);
  cgchgsch_rec row{};
  const std::string code = fmsg("scheme_code", 0), description = fmsg("description", 0),
                    priority = fmsg("priority", 0), level = fmsg("OrderLine", 0);
  // The columns point into the local row, which the browse fills. It must therefore outlive the
  // browse call, and afterwards it holds the row that was chosen.
  BrFormat(1, code.c_str(), 'S', 4, 0, row.scheme_code, 0);
  BrFormat(2, description.c_str(), 'S', 30, 0, row.description, 0);
  BrFormat(3, priority.c_str(), 'S', 4, 0, row.priority, 0);
  BrFormat(4, level.c_str(), 'S', 1, 0, row.level, 0);
  BrSelrec(scheme_filter, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", scheme_key(scheme_code).c_str());
  browse(4, handle, key, 4, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != fkey::accept) return 0;
  // Writes up to four characters and the terminator, so the caller's buffer needs five bytes. With
  // a key other than accept the buffer keeps its old value.
  std::snprintf(scheme_code, 5, "%s", field_text(row.scheme_code).c_str());
  return -1;
}

// Holds the scheme, reads its header or creates a provisional one marked "NEWREC", and edits it
// until the operator leaves or a check passes. The rules or the single charge follow, and a row
// still marked at the end is removed.
void scheme_header_screen(const char* scheme_code) {
  constexpr const char* form = "header_details";
  const std::string key = scheme_key(scheme_code);
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  cgchgsch_rec header{};
  // The header stays held until the screen closes: a header another user
  // holds is not opened.
  SchemeHeaderHold hold(key);
  const auto refused = [&](int status) {
    if (status == dbstatus::locked) fpopmsg("record_locked", scheme_code, 0);
    else if (status < 0) cg_report_failed_read(cgchgsch_file);
    return status < 0;
  };
  // A new scheme has no row to hold yet, so a missing row is no refusal here. The hold is taken
  // again once the row has been written.
  int held = hold.take();
  if (held != dbstatus::missing && refused(held)) return;
  const int read = cg_table_read(cgchgsch_file, "D", buffer, &header);
  if (read < 0) return;
  const bool existed = read == 1;
  // The provisional row is written before input starts, so that a new code can be held like an
  // existing one. "NEWREC" marks it until the scheme is registered.
  if (!existed) {
    std::snprintf(header.scheme_code, sizeof header.scheme_code, "%-4.4s", scheme_code);
    std::snprintf(header.include_services, sizeof header.include_services, "N");
    std::snprintf(header.free_of_charge, sizeof header.free_of_charge, "N");
    std::snprintf(header.new_scheme, sizeof header.new_scheme, "NEWREC");
    std::snprintf(header.charge_class, sizeof header.charge_class, "DISC");
    if (!cg_row_put(cgchgsch_file, &header)) return;
  }
  if (held != dbstatus::ok && refused(held = hold.take())) return;
  // Taken before input, because getfield edits the header in place and the check needs the
  // priority from before the change.
  const std::string priority_as_read = field_text(header.priority);
  // False for a row created just now and also for a stored row that still carries "NEWREC".
  const bool was_saved = existed && field_text(header.new_scheme) != "NEWREC";
  char gl_code[17] = {};
  if (field_text(header.new_scheme) != "NEWREC")
    std::snprintf(gl_code, sizeof gl_code, "%s", stored_gl_code(scheme_code).c_str());
  openform(form);
  putfield(form, "charge_scheme_code", header.scheme_code, 0);
  int start = 1;
  for (;;) {
    fkeys(fmsg("header_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f5, 1, fkey::accept, 1, fkey::f10, 1, 0);
    // The order of the fields fixes their numbers, which the look-up below relies on:
    // after_discount is 6, printing_group 9 and gl_code 10. Moving a field means changing those
    // numbers too.
    getfield(form, start, 1, "priority", header.priority, "S2", "header_description", header.description, "S20",
             "order_line", header.level, "U1", "FOC", header.free_of_charge, "U1", "calculation",
             header.calculation_code, "U1", "after_discount", header.after_discount_scheme, "S4", "include_services",
             header.include_services, "U1", "alpha_code", header.alpha_code, "S10", "printing_group",
             header.printing_group, "S4", "gl_code", gl_code, "S16", 0);
    const int key_pressed = *Getgotkey();
    if (key_pressed == fkey::abandon) break;
    start = *Getfieldnum();
    if (key_pressed == fkey::lookup) {
      if (start == 6) {
        charge_scheme_browse(header.after_discount_scheme, 0);
      } else if (start == 9) {
        // The picked code may have ten characters, but only the first four are kept for the
        // printing group.
        char code[11] = {};
        if (narrative_pick("066", code, nullptr)) std::snprintf(header.printing_group, sizeof header.printing_group, "%.4s", code);
      } else if (start == 10) {
        nominal_code_pick(gl_code);
      } else {
        fpopmsg("no_browse", 0);
      }
      continue;
    }
    // Only a confirmed removal that returns -1 closes the screen; otherwise the operator is back
    // at the fields.
    if (key_pressed == fkey::f5) {
      allowkey(fkey::abandon, fkey::accept, 0);
      if (poplist(fmsg("remove_all", 0), fmsg("f1_f9confirm", 0), nullptr) == fkey::accept &&
          scheme_rows_remove(scheme_code) == -1)
        break;
      continue;
    }
    // Prints the values as they stand on the screen, including changes not saved yet.
    if (key_pressed == fkey::f10) {
      scheme_header_print(header, gl_code);
      continue;
    }
    if (key_pressed != fkey::accept) continue;
    // A failed check gives its message and the number of the field where input resumes.
    const auto [message, field] = scheme_header_check(&header, priority_as_read, was_saved, gl_code);
    if (message[0]) {
      fpopmsg(message, 0);
      start = field;
      continue;
    }
    if (field_text(header.free_of_charge).empty())
      std::snprintf(header.free_of_charge, sizeof header.free_of_charge, "N");
    // A header still marked "NEWREC" is not saved here; its fields are passed on in memory to the
    // rule or charge screens.
    if (field_text(header.new_scheme) != "NEWREC") header_fields_save(header);
    closform(form);
    // A manual priority leads to one simple charge. Other schemes go to the rules screen, which is
    // shown again for as long as it returns 0.
    if (!manual_priority(field_text(header.priority))) {
      while (scheme_rules_screen(&header, gl_code) == 0) {
      }
    } else {
      manual_scheme_charge(&header, gl_code);
    }
    // Opened again only so that the closform at the end, shared with the other ways out of the
    // loop, has a form to close.
    openform(form);
    break;
  }
  // The stored row decides, not the header in memory. If it still says "NEWREC" the scheme was
  // never registered, whether the operator abandoned it or a later save failed, and the
  // provisional row goes.
  cgchgsch_rec stored{};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  if (cg_table_read(cgchgsch_file, "D", buffer, &stored) == 1 && field_text(stored.new_scheme) == "NEWREC")
    cg_row_remove(cgchgsch_file, key);
  fkeys(0);
  closform(form);
}

void charge_scheme_entry() {
  setapp("op", "charge_scheme_entry", 0);
  blkscn();
  if (!UsingProject("DA0514")) aborterr(fmsg("proj_not_installed", "DA0514", 0));
  constexpr const char* form = "scheme_entry";
  openform(form);
  header(version_text, Get_wdname(), "", "");
  char code[5] = {};
  for (;;) {
    fkeys(fmsg("entry_code_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "charge_scheme_code", code, "U4", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      charge_scheme_browse(code, 0);
      continue;
    }
    if (key != fkey::accept) continue;
    const std::string entered = trimmed_right(code);
    if (entered.empty()) {
      fpopmsg("blank_scheme", 0);
      continue;
    }
    // Checked before the code reaches the header screen, where it becomes part of table keys.
    if (!cg_quoted_value_safe(entered)) {
      fpopmsg("invalid_scheme", 0);
      continue;
    }
    closform(form);
    scheme_header_screen(entered.c_str());
    openform(form);
    // Clears the code so that the next scheme starts from an empty field.
    std::memset(code, 0, sizeof code);
  }
  fkeys(0);
  closform(form);
  finish(0);
}
