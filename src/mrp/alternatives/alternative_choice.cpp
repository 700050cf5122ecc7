// The BOM and route choice forms and the route decision of a works order.
#include "src/mrp/alternatives/alternative_choice.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/alternatives/alternative_search.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/works_orders/route_tables.h"

namespace {

// What tells the BOM form from the route form.
struct choice_family {
  bool bom;
  int master_file, alternative_file, xref_file;
  std::size_t xref_size, header_size, active_offset;
  const char* no_master;
  const char* no_alternative;
  int not_both_field;      // 0: the same field
  int no_cross_ref_field;  // 0: the same field
};

constexpr choice_family choice_bom{true, bmassh_file, bmalth_file, bmaltx_file, sizeof(bom_alt_xref_rec),
                                   sizeof(bmassh_rec), offsetof(bom_alt_xref_rec, active), "no_master_assembly",
                                   "no_alternative", 0, 0};
// When both keys were entered the cursor goes to field 1, the master warehouse; when the cross
// reference is missing it goes to field 3, the alternative's name. The BOM form stays in the field
// the user was in.
constexpr choice_family choice_route{false, wsrouth_file, wsaltrh_file, wsaltrx_file, sizeof(route_alt_xref_rec),
                                     sizeof(wsrouth_rec), offsetof(route_alt_xref_rec, active), "no_master_route",
                                     "no_alt_route", 1, 3};

// Texts of the four entry fields, each one byte longer than its screen width. The field numbers
// follow the getfield call: 1 and 2 are the master, 3 and 4 the alternative.
struct choice_entry {
  char master_warehouse[3] = "";
  char master_product[21] = "";
  char alt_name[21] = "";
  char alt_variant[3] = "";
};

// Builds the fixed 22-character key by padding both parts with blanks: "01" and "WIDGET" give
// 01WIDGET followed by 14 blanks. Two empty parts give 22 blanks, which choice_run takes as
// nothing entered.
std::string choice_key(const char* two, const char* twenty) {
  char key[23];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", two, twenty);
  return key;
}

// Splits a key the other way. At most 22 bytes are read, so the key may be the unterminated start
// of a record; two must hold 3 bytes and twenty 21.
void choice_fill(char* two, char* twenty, const char* key) {
  std::snprintf(two, 3, "%.2s", key);
  std::snprintf(twenty, 21, "%s", trimmed_right(std::string(key + 2, strnlen(key + 2, 20))).c_str());
}

bool choice_read(int file, const std::string& key_text, void* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  return FileRead(file, 1, "D", 1, key, 0, row, 0) != 0;
}

// The look-up of the field: true when a row was chosen, its key in the
// entry's fields.
bool choice_lookup(const choice_family& family, choice_entry& e, int field, const char* finished_key, bool xref_mode,
                   std::vector<char>& row) {
  if (field >= 3 && xref_mode) {
    std::vector<char> xref(family.xref_size);
    const int chosen =
        family.bom ? bom_alt_xref_br(FileHandle(family.xref_file, 1), xref.data(), finished_key, 1, 0, 1)
                   : route_alt_xref_br(FileHandle(family.xref_file, 1), xref.data(), finished_key, 1, 0, 1);
    // The BOM record's offset serves both families, so alternative_key must stand at the same
    // place in both cross-reference records. Only the key is kept here; choice_run reads the cross
    // reference itself when it checks the entry.
    if (chosen) choice_fill(e.alt_variant, e.alt_name, xref.data() + offsetof(bom_alt_xref_rec, alternative_key));
    return chosen != 0;
  }
  const bool alternative = field >= 3;
  const std::string start = alternative ? choice_key(e.alt_variant, e.alt_name)
                                        : choice_key(e.master_warehouse, e.master_product);
  const int file = alternative ? family.alternative_file : family.master_file;
  const int chosen = family.bom ? bom_header_browse(FileHandle(file, 1), row.data(), start.c_str(), alternative)
                                : route_header_browse(FileHandle(file, 1), row.data(), start.c_str(), alternative);
  if (!chosen) return false;
  if (alternative)
    choice_fill(e.alt_variant, e.alt_name, row.data());
  else
    choice_fill(e.master_warehouse, e.master_product, row.data());
  return true;
}

// The form's loop: the kind, the chosen key, is-master and the header row
// read; 0 when abandoned.
char choice_run(const choice_family& family, const char* finished_key, const char* initial_key, void* xref,
                const char* superseding, const char* default_route, int same_key_check, std::string* chosen,
                int* is_master, std::vector<char>& row) {
  *is_master = 0;
  // Without a cross-reference buffer an alternative needs only a header row to be accepted; with
  // one it must also be tied to the product.
  const bool xref_mode = xref != nullptr;
  if (xref_mode) std::memset(xref, 0, family.xref_size);
  choice_entry e;
  char initial[23];
  alternative_key_text(initial, initial_key);
  // The initial key goes into the alternative's fields, so accepting a filled form unchanged names
  // an alternative, not a master.
  choice_fill(e.alt_variant, e.alt_name, initial);
  openform("main");
  char finished_text[23];
  alternative_key_text(finished_text, finished_key);
  const std::string finished = finished_text;
  putfield("main", "finished_wh", finished.substr(0, 2).c_str(), "finished_product", finished.substr(2).c_str(), 0);
  if (!blank(superseding, 22)) {
    char super_text[23];
    alternative_key_text(super_text, superseding);
    const std::string super = super_text;
    putfield("main", "super_variant", super.substr(0, 2).c_str(), "super_name", super.substr(2).c_str(), 0);
  }
  int field = 1;
  char kind = 0;
  for (;;) {
    // On the route form a blank entry does not set is_master. Without this reset a refused master
    // (1) followed by a blank entry would return the default route marked as a master. The BOM
    // branch sets the flag itself.
    if (!family.bom) *is_master = 0;
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    fkeys(fmsg("list_129", 0), 0);
    WRecordSourceLocation("GETFIELD", __FILE__, __LINE__);
    getfield("main", field, 1, "master_warehouse", e.master_warehouse, "S2", "master_product", e.master_product, "S20",
             "alt_name", e.alt_name, "S20", "alt_variant", e.alt_variant, "S2", 0);
    fkeys("", 0);
    field = *Getfieldnum() > 0 ? *Getfieldnum() : field;
    int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      if (!choice_lookup(family, e, field, finished_key, xref_mode, row)) continue;
      // A row picked in the look-up passes the same checks as a typed key, so text left in the
      // other pair of fields still brings the not_both message.
      key = fkey::accept;
    }
    if (key != fkey::accept) continue;
    const std::string master = choice_key(e.master_warehouse, e.master_product);
    const std::string alternative = choice_key(e.alt_variant, e.alt_name);
    if (blank(master) && blank(alternative)) {
      if (family.bom) {
        const bool superseded = !blank(superseding, 22);
        kind = superseded ? 'S' : 'N';
        char super_text[23];
        alternative_key_text(super_text, superseding);
        *chosen = superseded ? std::string(super_text) : finished;
        *is_master = superseded ? 0 : 1;
      } else {
        char route[23];
        // The resolver fills in the route and supplies the kind in one call; is_master is still 0
        // from the top of the loop.
        kind = route_default_resolve(route, superseding, default_route, finished_key);
        *chosen = route;
      }
      // No header is read for a blank entry: the row is the chosen key followed by zeros, so its
      // other fields must not be taken as stored values.
      std::memset(row.data(), 0, row.size());
      std::memcpy(row.data(), chosen->c_str(), chosen->size());
      break;
    }
    *is_master = blank(master) ? 0 : 1;
    if (!blank(master) && !blank(alternative)) {
      fpopmsg("not_both", 0);
      if (family.not_both_field) field = family.not_both_field;
      continue;
    }
    if (!blank(master)) {
      if (family.bom && same_key_check && master == finished) {
        fpopmsg("same_alt_assembly", 0);
        field = 1;
        continue;
      }
      if (!choice_read(family.master_file, master, row.data())) {
        fpopmsg(family.no_master, 0);
        field = 1;
        continue;
      }
      // An earlier round may have read a cross reference and then failed on a later check, so it
      // is cleared here: a master is returned without one.
      if (xref_mode) std::memset(xref, 0, family.xref_size);
      kind = 'M';
      *chosen = master;
      break;
    }
    if (xref_mode) {
      char* x = static_cast<char*>(xref);
      // The key is the product, the padded alternative and two blanks, so an alternative that
      // exists but is not tied to this product is refused at this step.
      if (!choice_read(family.xref_file, finished + alternative + "  ", x)) {
        fpopmsg("no_cross_ref", 0);
        if (family.no_cross_ref_field) field = family.no_cross_ref_field;
        continue;
      }
      const char active = x[family.active_offset];
      // Only a row with start day 999999 may be chosen: one with 250120, say, is refused as
      // superseding before its active flag is looked at. start_day is taken at the BOM record's
      // offset, so both records must keep it at the same place, while the active flag has an
      // offset for each family.
      const char* fault = std::memcmp(x + offsetof(bom_alt_xref_rec, start_day), "999999", 6) != 0 ? "super_not_allowed"
                          : (active == 'n' || active == 'N')                                   ? "alt_not_active"
                                                                                               : nullptr;
      if (fault) {
        fpopmsg(fault, 0);
        field = 3;
        continue;
      }
    }
    if (!choice_read(family.alternative_file, alternative, row.data())) {
      fpopmsg(family.no_alternative, 0);
      field = 3;
      continue;
    }
    kind = 'A';
    *chosen = alternative;
    break;
  }
  closform("main");
  return kind;
}

}  // namespace

// The caller's key and header are written only after a choice and keep their contents when the
// form is abandoned. is_master and a given xref are changed in either case.
char bom_alternatives(const char* finished_key, char* alternative_key, int* is_master, void* header, void* xref,
                      const char* superseding_key, int same_key_check) {
  ScopedApp app("bm", "bom_alternatives");
  std::vector<char> row(choice_bom.header_size);
  std::string chosen;
  const char kind = choice_run(choice_bom, finished_key, alternative_key, xref, superseding_key, "", same_key_check,
                               &chosen, is_master, row);
  if (kind == 0) return 0;
  std::snprintf(alternative_key, 23, "%s", chosen.c_str());
  std::memcpy(header, row.data(), row.size());
  return kind;
}

// The header row serves only to check an entered key and is dropped at the end; the caller gets
// the key and the kind.
char route_alternatives(const char* product_key, char* route_key, int* is_master, void* xref,
                        const char* superseding_route, const char* default_route) {
  ScopedApp app("wr", "route_alternatives");
  std::vector<char> row(choice_route.header_size);
  std::string chosen;
  const char kind = choice_run(choice_route, product_key, route_key, xref, superseding_route, default_route, 0,
                               &chosen, is_master, row);
  if (kind != 0) std::snprintf(route_key, 23, "%s", chosen.c_str());
  return kind;
}

// The superseding route is settled first, and its key then goes on to the form or to
// route_default_resolve. Only a superseding route accepted at the question ends the decision
// before that.
char route_alternative_choose(const char* product_key, char* route_key, int mode, int day, int supersession,
                              char* superseding_route, const char* default_route) {
  if (mode != 8 && mode != 9) return 0;
  ScopedApp app("wr", "route_alternatives");
  superseding_route[0] = '\0';
  char kind = 0;
  wsrouth_rec header;
  route_alt_xref_rec xref;
  if (supersession != 0 && route_superseding_find(product_key, &header, &xref, day)) {
    alternative_key_text(superseding_route, xref.alternative_key);
    if (supersession == 1) {
      const std::string name = field_text(xref.alternative_key + 2, 20), variant = field_text(xref.alternative_key, 2);
      allowkey(fkey::abandon, fkey::accept, 0);
      const int key = poplist(fmsg("route_superseded", trimmed_right(product_key).c_str(), name.c_str(),
                                   variant.c_str(), 0),
                              fmsg("list_19", 0), 0);
      allowkey(0);
      if (key == fkey::accept) {
        kind = 'S';
        alternative_key_text(route_key, superseding_route);
      } else {
        // A refusal empties the key, so neither the form nor route_default_resolve is offered the
        // superseding route again.
        superseding_route[0] = '\0';
      }
    }
  }
  if (kind == 'S') return kind;
  if (mode == 8) {
    int is_master = 0;
    // Passing a buffer turns the cross-reference check on, so the form accepts only alternatives
    // tied to the product; the row itself is not used afterwards.
    route_alt_xref_rec local;
    return route_alternatives(product_key, route_key, &is_master, &local, superseding_route, default_route);
  }
  return route_default_resolve(route_key, superseding_route, default_route, product_key);
}
