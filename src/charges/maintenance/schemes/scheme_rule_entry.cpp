// The entry of a rule's lines, leading at the last line to its charge.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_screen_frame.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/hierarchy_lookup.h"
#include "src/charges/maintenance/schemes/rule_criteria_text.h"
#include "src/charges/maintenance/schemes/scheme_rule_screens.h"
#include "src/charges/maintenance/schemes/scheme_rules.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/common/browses/customer_browse.h"
#include "src/stock/browses/product_browse.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/pricing/prices/price_list_headers.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/units/unit_browse.h"
#include "src/salesledger/tables/customer_hierarchy_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/product_group_tables.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

// Runs the entry form for one line of a rule and goes on line by line until the rule ends in a
// calculation type. scheme_rule_entry takes the fields, has them checked and puts the line into
// the shared list; a link of A or O makes it call itself for the following line, and other types
// lead to enter_charge. That function runs the charge screen and stores criteria text, rules and
// header in the same transaction. The list must be up to date before this, since the storing steps
// are given the rule through it.
constexpr const char* scheme_rule_entry_form = "charge_scheme_rules";

// Writes the line over its place in the list, or appends it.
void list_put(LinkedList* list, const rule_line_rec& line) {
  // Rule number and line number together identify a line. The list is read out, changed and
  // written back whole, and rule_lines_replace sorts an appended line in behind the other lines of
  // its rule.
  std::vector<rule_line_rec> lines = rule_lines_of(list);
  bool placed = false;
  for (rule_line_rec& each : lines)
    if (std::strncmp(each.rule_number, line.rule_number, 4) == 0 && std::strncmp(each.line_number, line.line_number, 4) == 0)
      each = line, placed = true;
  if (!placed) lines.push_back(line);
  rule_lines_replace(list, lines);
}

// The next line of the rule in the list, made when there is none.
rule_line_rec next_line_of(LinkedList* list, const rule_line_rec& line) {
  const int next = std::atoi(line.line_number) + 1;
  for (const rule_line_rec& each : rule_lines_of(list))
    if (std::strncmp(each.rule_number, line.rule_number, 4) == 0 && std::atoi(each.line_number) == next) return each;
  rule_line_rec added{};
  std::memcpy(added.rule_number, line.rule_number, sizeof added.rule_number);
  // The lines of a rule share one criteria id, from which the charge code is built.
  std::memcpy(added.criteria_id, line.criteria_id, sizeof added.criteria_id);
  sequence_of(next).copy(added.line_number, 4);
  list_put(list, added);
  return added;
}

// Opens the browse that fits the field and puts the chosen code into the line. The customer and
// product browses work on a copy, so leaving them without a choice keeps what the line held; the
// unit, hierarchy and price list lookups are handed the line's own field.
void look_up(const std::string& field, rule_line_rec* line) {
  char code[32] = {};
  if (field == "customer") {
    std::snprintf(code, sizeof code, "%s", line->customer);
    slcust_rec row{};
    FileOpenInstance(slcust_file_no, 1, 0);
    if (customer_browse(FileHandle(slcust_file_no, 1), code, "", 0, 0, "", 0, 0, 0, &row))
      std::snprintf(line->customer, sizeof line->customer, "%s", trimmed_right(code).c_str());
  } else if (field == "unit_type") {
    unit_browse(line->unit, 0);
  } else if (field == "product") {
    std::snprintf(code, sizeof code, "%s", line->product);
    if (products_only_browse(code, 0)) std::snprintf(line->product, sizeof line->product, "%s", trimmed_right(code).c_str());
  } else if (field == "cust_hier" || field == "prod_hier") {
    const int file = field == "cust_hier" ? slcusths_file : sthier_file;
    FileOpenInstance(file, 1, 0);
    HierarchyCodeLookUp(FileHandle(file, 1), field == "cust_hier" ? line->customer_hierarchy : line->product_hierarchy, 0);
  } else if (field == "warehouse") {
    stkwh_rec row{};
    FileOpenInstance(stkwh_file, 1, 0);
    // The row begins with its key, so its first two characters are the warehouse code.
    if (warehouse_browse(FileHandle(stkwh_file, 1), line->warehouse, &row))
      std::snprintf(line->warehouse, sizeof line->warehouse, "%.2s", reinterpret_cast<const char*>(&row));
  } else if (field == "price_list") {
    FileOpenInstance(oplist_file_no, 1, 0);
    price_list_code_pick(line->price_list);
  } else {
    fpopmsg("no_browse", 0);
  }
}

// Runs the charge screen of the rule's type in one transaction and, when the
// charge is saved, stores the rule. -1 saved, 0 not.
int enter_charge(cgchgsch_rec* header, const char* gl_code, LinkedList* list, const rule_line_rec& line) {
  cgchcode_rec charge{};
  // Each part fills four places: scheme AB with criteria id 0003 gives "AB  0003". The id stays
  // with a rule when it is moved, so the charge is still found under a new rule number.
  std::snprintf(charge.charge_code, sizeof charge.charge_code, "%-4.4s%-4.4s", header->scheme_code, line.criteria_id);
  std::snprintf(charge.effective_date, sizeof charge.effective_date, "%s", line.start_date);
  std::snprintf(charge.gl_code, sizeof charge.gl_code, "%s", gl_code);
  const std::string code(charge.charge_code, 8);
  // Begun by the screen once its input is accepted.
  ChargeDocument together;
  // Stays 0 for a type that has no charge screen, and nothing is stored then.
  int saved = 0;
  switch (line.link[0]) {
    case 'S': saved = charge_simple_screen(code.c_str(), &charge, header, charge_mode_maintain); break;
    case 'P': saved = charge_part_full_screen(code.c_str(), &charge, line.unit, header, charge_mode_maintain); break;
    case 'T': saved = charge_threshold_screen(code.c_str(), &charge, header, charge_mode_maintain, line.product_hierarchy); break;
    case 'F': saved = charge_foc_screen(code.c_str(), &charge, header, charge_mode_maintain); break;
    default: break;
  }
  // The chain stops at the first step that fails. The header comes last, so it is registered only
  // after the rule has been written.
  const bool stored = saved == -1 && rule_criteria_text_write(*header, list, line) == -1 &&
                      scheme_rules_write(list, header->scheme_code) == -1 && scheme_header_register(header) == -1;
  if (saved != -1) return 0;  // nothing of the charge stands
  // A charge must not stand without its rule, so a failed step or commit fails the whole
  // transaction and the operator is told.
  if (!stored || !together.commit()) {
    together.fail("the rule's charge was not saved");
    fpopmsg("charge_not_saved", code.c_str(), 0);
    return 0;
  }
  return -1;
}

}  // namespace

int scheme_rule_entry(cgchgsch_rec* header, const char* gl_code, LinkedList* list, rule_line_rec line) {
  // Taken before the defaults and the entry change the line, because the check compares the old
  // link with the new one.
  const rule_line_rec before = line;
  if (field_text(header->new_scheme) == "NEWREC")
    std::snprintf(line.description, sizeof line.description, "%s", header->description);
  if (field_text(line.start_date).empty()) {
    gettime(nullptr, nullptr, Getsysdate());
    std::snprintf(line.start_date, sizeof line.start_date, "%.8s", Getsysdate());
  }
  // The form edits the quantity as text. Zero is shown as a blank, which atof turns back into 0.
  char quantity[16] = {};
  if (line.minimum_quantity > 0) std::snprintf(quantity, sizeof quantity, "%9.2f", line.minimum_quantity);
  openform(scheme_rule_entry_form);
  int result = 0;
  // The field where the cursor enters the form: kept from the last pass, or moved to the refused
  // field after a failed check.
  int start = 1;
  for (;;) {
    fkeys(fmsg("entry_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield(scheme_rule_entry_form, start, 1, "warehouse", line.warehouse, "S2", "customer", line.customer, "S8", "product",
             line.product, "S20", "start_date", line.start_date, "D8", "qty_greaterequal", quantity, "N9.2",
             "cat_type", line.link, "U1", "description", line.description, "S20", "unit_type", line.unit, "S6",
             "end_date", line.end_date, "D8", "cust_hier", line.customer_hierarchy, "S10", "prod_hier",
             line.product_hierarchy, "S10", "price_list", line.price_list, "S3", "unit_exp", line.in_sales_unit,
             "U1", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    start = *Getfieldnum();
    // The names must stand in the same order as the fields given to getfield, since position alone
    // connects them; field numbers count from 1, the array from 0.
    static const char* const names[] = {"warehouse", "customer", "product", "start_date", "qty_greaterequal",
                                        "cat_type", "description", "unit_type", "end_date", "cust_hier",
                                        "prod_hier", "price_list", "unit_exp"};
    if (key == fkey::lookup) {
      if (start >= 1 && start <= 13) look_up(names[start - 1], &line);
      continue;
    }
    if (key != fkey::accept) continue;
    line.minimum_quantity = std::atof(quantity);
    const auto [message, field] = scheme_rule_check(line, before, *header);
    if (message[0]) {
      fpopmsg(message, 0);
      for (int i = 0; i < 13; ++i)
        if (std::strcmp(names[i], field) == 0) start = i + 1;
      continue;
    }
    // Goes into the list before anything else, because next_line_of and the storing of the rule
    // both work from there.
    list_put(list, line);
    if (flag_is(line.link, 'A') || flag_is(line.link, 'O')) {
      const rule_line_rec next = next_line_of(list, line);
      // The nested call opens the same form for the next line, so it is closed here first.
      closform(scheme_rule_entry_form);
      // Each linked line nests one call deeper, and the result of the last line is handed back
      // through them.
      result = scheme_rule_entry(header, gl_code, list, next);
      return result;
    }
    closform(scheme_rule_entry_form);
    return enter_charge(header, gl_code, list, line);
  }
  // Reached only through the abandon key, with the result still 0.
  closform(scheme_rule_entry_form);
  return result;
}
