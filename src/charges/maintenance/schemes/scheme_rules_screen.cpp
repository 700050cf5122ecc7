// The list of a scheme's rule lines and what is done to whole rules there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/charges/maintenance/charge_line_list.h"
#include "src/charges/maintenance/schemes/rule_hierarchy_order.h"
#include "src/charges/maintenance/schemes/scheme_printing.h"
#include "src/charges/maintenance/schemes/scheme_rule_screens.h"
#include "src/charges/maintenance/schemes/scheme_rules.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// Runs the list screen of a scheme's rules. Each pass of the loop copies the linked list into a
// vector, keeps the selection on a visible page, paints that page and acts on one key. Moving and
// sorting change the list in memory, store it whole through rules_store and then reload it, so the
// screen shows what the tables hold whether or not the store worked. Adding and editing go to
// scheme_rule_entry, and deleting goes to scheme_rule_delete. The count that reload sets decides
// whether the loop may go on, because a negative one ends the screen before anything can be
// stored.
void reload(LinkedList* list, const char* scheme_code, int* count) {
  list_clear(list);
  scheme_rules_from_criteria(list, scheme_code, count);
}

// Writes the rules of the list in one transaction. -1, or 0 rolled back.
[[nodiscard]] int rules_store(LinkedList* list, const char* scheme_code) {
  TransactionScope together;
  // The commit is tried only after a write that answered -1; on any other answer the scope ends
  // uncommitted.
  return scheme_rules_write(list, scheme_code) == -1 && together.commit() ? -1 : 0;
}

// Paints rows 1 to rows of the form from index first of the lines; with first 10, row 3 shows
// lines[12]. The selected line gets attribute 1 in its priority field, the others -1.
void show_page(const char* form, const std::vector<rule_line_rec>& lines, int first, int rows, int selected) {
  for (int row = 1; row <= rows; ++row) {
    const int at = first + row - 1;
    if (at >= static_cast<int>(lines.size())) {
      // Rows past the last line are overwritten with blanks, otherwise text of a fuller page or of
      // deleted rules would stay on the form.
      PutArrayWithAttribute(form, "priority", row, -1, "");
      putarray(form, "description", row, "", "start_date", row, "", "customer", row, "", "warehouse", row, "",
               "cat_type", row, "", "cust_hier", row, "", "product", row, "", "prod_hier", row, "", "end_date", row,
               "", "price_list", row, "", "qty_greaterequal", row, "", "unit_code", row, "", "expressed", row, "", 0);
      continue;
    }
    const rule_line_rec& line = lines[at];
    char quantity[16] = {};
    // A minimum quantity of zero is shown as blank, not as 0.00.
    if (line.minimum_quantity > 0) std::snprintf(quantity, sizeof quantity, "%7.2f", line.minimum_quantity);
    PutArrayWithAttribute(form, "priority", row, at == selected ? 1 : -1, line.rule_number);
    putarray(form, "description", row, line.description, "start_date", row, line.start_date, "customer", row,
             line.customer, "warehouse", row, line.warehouse, "cat_type", row, line.link, "cust_hier", row,
             line.customer_hierarchy, "product", row, line.product, "prod_hier", row, line.product_hierarchy,
             "end_date", row, line.end_date, "price_list", row, line.price_list, "qty_greaterequal", row, quantity,
             "unit_code", row, line.unit, "expressed", row, line.in_sales_unit, 0);
  }
}

// The rule the chosen one moves to: a pick over the list's rules.
int rule_position_pick(const std::vector<rule_line_rec>& lines) {
  // Lines whose link is 'A' or 'O' are not offered as positions. Each text begins with the rule
  // number, which is read back from it after the pick.
  std::vector<std::string> texts;
  for (const rule_line_rec& line : lines)
    if (!flag_is(line.link, 'A') && !flag_is(line.link, 'O'))
      texts.push_back(std::string(line.rule_number) + " " + field_text(line.description) + " " + field_text(line.link));
  // The options point into the strings of texts, so texts must be complete before this loop and
  // must outlive the pick.
  std::vector<const char*> options;
  for (const std::string& text : texts) options.push_back(text.c_str());
  const int choice = pcselbrw_list(options);
  // The options are answered from 2 upwards: choice 2 is texts[0], and atoi stops at the blank, so
  // "0003 ..." gives 3. Lower answers give 0, no position.
  return choice >= 2 ? std::atoi(texts[static_cast<std::size_t>(choice - 2)].c_str()) : 0;
}

}  // namespace

int scheme_rules_screen(cgchgsch_rec* header, const char* gl_code) {
  LinkedList list{};
  rule_line_list_create(&list);
  int count = 0;
  reload(&list, header->scheme_code, &count);
  const char* form = "static_rules_one";
  openform(form);
  int selected = 0, first = 0;
  for (;;) {
    // Rules that could not all be read are never edited nor stored again.
    if (count < 0) {
      fpopmsg("rules_not_read", field_text(header->scheme_code).c_str(), 0);
      break;
    }
    // The lines are copied afresh on each pass, since the keys below change or rebuild the list.
    const std::vector<rule_line_rec> lines = rule_lines_of(&list);
    const int rows = line_array_rows(form, "priority");
    // A reload can leave fewer lines than before; the selection then falls back to the last one,
    // or to 0 in an empty list.
    if (selected >= static_cast<int>(lines.size())) selected = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    if (selected < first || selected >= first + rows) first = selected / rows * rows;
    show_page(form, lines, first, rows, selected);
    fkeys(fmsg("rules_keys", 0), 0);
    allowkey(fkey::up, fkey::down, fkey::abandon, fkey::f3, fkey::f4, fkey::f5, fkey::f6, fkey::f7, fkey::f8,
             fkey::accept, fkey::f10, fkey::f11, 0);
    const int key = getkey(1);
    if (key == fkey::abandon) break;
    const bool any = !lines.empty();
    // This is a copy, so it stays usable after the list is changed or reloaded below.
    const rule_line_rec chosen = any ? lines[static_cast<std::size_t>(selected)] : rule_line_rec{};
    switch (key) {
      case fkey::up: if (selected > 0) --selected; break;
      case fkey::down: if (selected + 1 < static_cast<int>(lines.size())) ++selected; break;
      case fkey::f3:
        if (const int to = any ? rule_position_pick(lines) : 0; to > 0) {
          rule_move(&list, std::atoi(chosen.rule_number), to);
          // The reload below follows a failed store too, so a move that was not saved disappears
          // from the list again.
          if (rules_store(&list, header->scheme_code) != -1)
            fpopmsg("scheme_not_saved", field_text(header->scheme_code).c_str(), 0);
          reload(&list, header->scheme_code, &count);
        }
        break;
      case fkey::f4: {
        const rule_line_rec added = rule_insert(&list, any ? &chosen : nullptr, &count);
        // The mark tells the entry that the rule is new. If it still stands on return, it is
        // cleared and the selection stays where it was; if it is gone, the new rule is looked up
        // and selected.
        std::snprintf(header->new_scheme, sizeof header->new_scheme, "NEWREC");
        closform(form);
        scheme_rule_entry(header, gl_code, &list, added);
        openform(form);
        if (field_text(header->new_scheme) == "NEWREC") {
          // The mark must not outlive the entry: code that tests this field, as charge_foc_screen
          // does, would take the next charge for a new one and load nothing.
          std::memset(header->new_scheme, 0, sizeof header->new_scheme);
          reload(&list, header->scheme_code, &count);
        } else {
          reload(&list, header->scheme_code, &count);
          // The search reads the reloaded list, because lines still holds the copy from before the
          // insertion. It stops at the first line with the new number.
          for (std::size_t i = 0; i < rule_lines_of(&list).size(); ++i)
            if (std::strncmp(rule_lines_of(&list)[i].rule_number, added.rule_number, 4) == 0) {
              selected = static_cast<int>(i);
              break;
            }
        }
        break;
      }
      case fkey::f5:
        if (!any) {
          fpopmsg("no_rules", 0);
          break;
        }
        // Only these two keys are allowed while the question stands; the top of the loop allows
        // the full set again.
        allowkey(fkey::abandon, fkey::accept, 0);
        if (poplist(fmsg("confirm_delete", chosen.rule_number, 0), fmsg("f1_f9confirm", 0), nullptr) == fkey::accept) {
          // Mode "R" has the delete reload the list and set count itself, so no reload follows
          // here.
          if (scheme_rule_delete(*header, &list, chosen, &count, "R") != -1)
            fpopmsg("rule_not_deleted", chosen.rule_number, 0);
          selected = first = 0;
          if (std::strcmp(form, "static_rules_one") != 0) {
            closform(form);
            form = "static_rules_one";
            openform(form);
          }
        }
        break;
      case fkey::f6:
        if (first + rows < static_cast<int>(lines.size())) selected = first + rows;
        else fpopmsg("last_page", 0);
        break;
      case fkey::f7:
        if (first > 0) selected = first - rows;
        else fpopmsg("first_page", 0);
        break;
      case fkey::f8: {
        const std::string customer = fmsg("cust_hierarchy", 0), product = fmsg("prod_hierarchy", 0);
        // Choice 2 is the customer hierarchy and is passed on as 1, any higher one as 0. Without
        // rules nothing is asked.
        const int kind = any ? pcselbrw(customer.c_str(), product.c_str(), 0) : 0;
        if (kind >= 2) {
          // The list is stored only when the sort succeeded; after either failure the reload
          // brings back the stored order.
          if (!CGSortRulesByHierarchy(kind == 2 ? 1 : 0, &list) || rules_store(&list, header->scheme_code) != -1)
            fpopmsg("scheme_not_saved", field_text(header->scheme_code).c_str(), 0);
          reload(&list, header->scheme_code, &count);
        }
        break;
      }
      case fkey::accept:
        if (!any) break;
        closform(form);
        scheme_rule_entry(header, gl_code, &list, chosen);
        openform(form);
        reload(&list, header->scheme_code, &count);
        break;
      case fkey::f10: scheme_rules_print(&list); break;
      case fkey::f11:
        // The form is closed before its name is switched, since the name is what closform goes by.
        closform(form);
        form = std::strcmp(form, "static_rules_one") == 0 ? "static_rules_two" : "static_rules_one";
        openform(form);
        break;
      default: break;
    }
  }
  fkeys(0);
  closform(form);
  list_free(&list);
  return -1;
}
