// Look-up windows over the payment methods, the payment-terms sets and the
// payment types.
#include "src/cheques/details/payment_lookups.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/cheques/held_table.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cheques/details/payment_types.h"
#include "src/datafile/settings/using_da.h"

namespace {

// The window lists the rows this accepts. The terms of a set share its set key, so letting through
// term "001" alone shows each set once, and a set without that term does not appear. Three
// characters are compared, so the field needs no terminator here.
int first_term_of_set(char* row) { return std::strncmp(reinterpret_cast<payterms_rec*>(row)->term_no, "001", 3) == 0; }
int first_cm_term_of_set(char* row) {
  return std::strncmp(reinterpret_cast<cm_payterms_rec*>(row)->term_no, "001", 3) == 0;
}

// The ledger and the payment group of a listed type, from its extensions.
void paytype_extension_column(char* text, char* row, bool group) {
  // The window's own row holds the base record without the extension, so the type is read again by
  // its code for each cell. The read clears both records first, so no value of another type can
  // show.
  paytype_rec type{};
  paytype_xstruct extension{};
  char code[5];
  std::snprintf(code, sizeof code, "%.4s", reinterpret_cast<paytype_rec*>(row)->code);
  read_paytype_groups(code, &type, &extension);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.1s", group ? extension.payment_group : extension.ledger);
}
void paytype_ledger_column(char* text, char* row) { paytype_extension_column(text, row, false); }
void paytype_group_column(char* text, char* row) { paytype_extension_column(text, row, true); }

}  // namespace

int paymeth_browse(char* code) {
  // Opens the table unless a caller already holds it; each return below closes only what was
  // opened here and keeps the status code.
  held_table<paycat_handle, 0> table;
  const std::string description = fmsg("description", 0);
  char key[121] = {};
  if (UsingDA0417()) {
    // The categories of the cash-management tables: four-character codes.
    paycat_rec row{};
    const std::string code_heading = fmsg("paycat", 0);
    // The columns point into the row that browse fills, so the row and the heading strings must
    // live until the window has closed.
    BrFormat(1, code_heading.c_str(), 'S', 4, 0, row.code, 0);
    BrFormat(2, description.c_str(), 'S', 20, 0, row.description, 0);
    BrTitle(fmsg("choose_paymeth", 0));
    std::snprintf(key, sizeof key, "%-4.4s", code);
    browse(2, table.handle(), key, 5, 1, reinterpret_cast<char*>(&row), sizeof row);
    // Any key but F9 leaves the caller's code as it was passed in.
    if (*Getfnkey() != fkey::accept) return 0;
    // Writes up to five bytes where the other branch writes three. The setting picks the branch at
    // run time, so the caller's buffer must always have room for five.
    std::snprintf(code, 5, "%.4s", row.code);
    return 1;
  }
  paymeth_rec row{};
  const std::string code_heading = fmsg("paymeth_code", 0);
  BrFormat(1, code_heading.c_str(), 'S', 2, 0, row.code, 0);
  BrFormat(2, description.c_str(), 'S', 21, 0, row.description, 0);
  BrTitle(fmsg("choose_paymeth", 0));
  std::snprintf(key, sizeof key, "%-2.2s", code);
  browse(2, table.handle(), key, 3, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(code, 3, "%.2s", row.code);
  return 1;
}

int payterms_browse(char* method, char* terms_class, char* sales_type) {
  held_table<payterms_handle, 0> table;
  const std::string set_heading = fmsg("pay_term", 0), description = fmsg("description", 0);
  BrTitle(fmsg("choose_payterm", 0));
  char key[121] = {};
  if (UsingDA0417()) {
    // The sets of the cash-management tables: four-character categories.
    cm_payterms_rec row{};
    BrFormat(1, set_heading.c_str(), 'S', cm_payterms_set_key_length, 0, row.set_key, 0);
    BrFormat(2, description.c_str(), 'S', 20, 0, row.description, 0);
    BrSelrec(first_cm_term_of_set, 0);
    // Each part is padded to its full width so that the next starts at its fixed place: "CH", "30"
    // and "A" give "CH  30      A ", with the class at 4 and the sales type at 12.
    std::snprintf(key, sizeof key, "%-4.4s%-8.8s%-2.2s", method, terms_class, sales_type);
    browse(2, table.handle(), key, 18, 1, reinterpret_cast<char*>(&row), sizeof row);
    if (*Getfnkey() != fkey::accept) return 0;
    // The chosen key is cut at the same places, 0, 4 and 12; the buffers need 5, 9 and 3 bytes.
    std::snprintf(method, 5, "%.4s", row.set_key);
    std::snprintf(terms_class, 9, "%.8s", row.set_key + 4);
    std::snprintf(sales_type, 3, "%.2s", row.set_key + 12);
    return 1;
  }
  payterms_rec row{};
  BrFormat(1, set_heading.c_str(), 'S', payterms_set_key_length, 0, row.set_key, 0);
  BrFormat(2, description.c_str(), 'S', 20, 0, row.description, 0);
  BrSelrec(first_term_of_set, 0);
  payterms_set_key(key, method, terms_class, sales_type);
  browse(2, table.handle(), key, 16, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(method, 3, "%.2s", row.set_key);
  // The method takes two characters here, not four, so the class starts at 2 and the sales type at
  // 10.
  std::snprintf(terms_class, 9, "%.8s", row.set_key + 2);
  std::snprintf(sales_type, 3, "%.2s", row.set_key + 10);
  return 1;
}

int paytype_browse(char* code, char* description) {
  held_table<paytype_handle, 0> table;
  paytype_rec row{};
  const std::string type_heading = fmsg("pay_type", 0), description_heading = fmsg("description", 0);
  BrFormat(1, type_heading.c_str(), 'S', 4, 0, row.code, 0);
  BrFormat(2, description_heading.c_str(), 'S', 20, 0, row.description, 0);
  int columns = 2;
  // Declared outside the block below so that the heading texts still exist when browse runs.
  std::string ledger_heading, group_heading;
  if (UsingDA0995()) {
    ledger_heading = fmsg("ledger", 0);
    group_heading = fmsg("payment_group", 0);
    // The ledger and the group are not in the base row, so these columns get no field and take
    // their text from a function.
    BrFormat(3, ledger_heading.c_str(), 'S', 1, 0, nullptr, 0);
    brfmtfld(3, paytype_ledger_column);
    BrFormat(4, group_heading.c_str(), 'S', 1, 0, nullptr, 0);
    brfmtfld(4, paytype_group_column);
    columns = 4;
  }
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-4.4s", code);
  browse(columns, table.handle(), key, 5, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(code, 5, "%-4.4s", row.code);
  // A description shorter than 20 characters is set to the right: "Cheque" comes back behind 14
  // blanks.
  std::snprintf(description, 21, "%20.20s", row.description);
  return 1;
}
