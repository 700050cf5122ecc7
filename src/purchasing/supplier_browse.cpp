// The supplier look-up window over plsupp.m.
#include "src/purchasing/supplier_browse.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/address_column.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/supplier_table.h"
#include "src/tax/ec/details/ec_party_details.h"
#include "src/stock/upper_calls.h"

namespace {

namespace order {
// Lets the operator pick a supplier from a window and returns 1 with the code filled in, or 0.
// supplier_browse_tagged settles the table handle first, then the order, then the starting text,
// and shows the window again for as long as F8 leaves it. The numbers here serve as key numbers of
// the table and also steer order_field and columns, so that index, starting text and leading
// column agree. The caller's record is the shared buffer for all of these steps.
constexpr int code = 1, alpha = 2, bank = 3, address4 = 4, address5 = 5, postcode = 6, name = 7;
}
constexpr int supplier_browse_key_length = 10;
// With this mode PLSUPPBROW is not read, even under DA0389. The mode below it offers the F8 change
// of order where DA0389 is off.
constexpr int mode_without_setting = 99;
constexpr int mode_with_sequence_key = -1;

// The browse hands over raw row bytes, so the record type is restored here before the five address
// lines of 34 bytes are joined.
void address_text(char* text, char* row) {
  const auto* supplier = reinterpret_cast<const plsupp_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", address_column(supplier->address[0], 5, 34).c_str());
}

int show_ec_details(char* key) {
  ec_cust_supp_details(key, 1, 2, "");
  return 0;
}

// The order from "PLSUPPBROW": 1 to 7, -1 for the operator's choice, 0 refused.
int sequence_setting() {
  const std::string value = SysKeyValue("PLSUPPBROW", "10");
  if (value == "SELECT") return -1;
  if (value == "CODE") return order::code;
  if (value == "ALPHA") return order::alpha;
  // Without DA1000 these five names are not recognised and end in the refusal message below.
  if (UsingDA1000()) {
    const struct {
      const char* value;
      int sequence;
    } further[] = {{"BANKACCT", order::bank}, {"ADDRESS4", order::address4}, {"ADDRESS5", order::address5},
                   {"POSTCODE", order::postcode}, {"NAME", order::name}};
    for (const auto& f : further)
      if (value == f.value) return f.sequence;
  }
  fpopmsg("invalid_browse_key", "PLSUPPBROW", 0);
  return 0;
}

// The operator's choice among the captions: the order (from 1), or 0 when
// left without choosing (then abandoned, function key 1).
int chosen_order(const std::vector<const char*>& captions) {
  // The texts are all stored before pointers to them are taken; a vector that grew afterwards
  // could move them and leave the pointers dangling.
  std::vector<std::string> texts;
  for (const char* caption : captions) texts.emplace_back(fmsg(caption, 0));
  std::vector<const char*> options;
  for (const std::string& text : texts) options.push_back(text.c_str());
  const int answer = pcselbrw_list(options);
  // Choices are answered from 2 upwards, so answer 4 is the third caption and gives order 3, the
  // bank account. Captions must therefore be passed in the sequence of the order numbers.
  if (answer >= 2 && answer < 2 + static_cast<int>(options.size())) return answer - 1;
  *Getfnkey() = *Getgotkey() = fkey::abandon;
  return 0;
}

// The field of the record that a sequence orders by.
char* order_field(plsupp_rec* r, int sequence) {
  switch (sequence) {
    case order::alpha: return r->alpha;
    case order::bank: return r->bank_account;
    // The order names count address lines from 1, the array from 0.
    case order::address4: return r->address[3];
    case order::address5: return r->address[4];
    case order::postcode: return r->postcode;
    case order::name: return r->name;
    default: return r->supplier;
  }
}

int columns(plsupp_rec* r, int sequence, bool extended) {
  int at = 1;
  const struct {
    int sequence;
    const char* caption;
    int width;
  } leading[] = {{order::bank, "bank_account", 21},   {order::address4, "supplier_addr4", 33},
                 {order::address5, "supplier_addr5", 33}, {order::postcode, "post_code", 32},
                 {order::name, "name", 33}};
  // The field that the list is ordered by comes first; the tests further down leave it out, so
  // that it is not shown twice.
  for (const auto& l : leading)
    if (sequence == l.sequence) at = browse_column(at, l.caption, l.width, order_field(r, sequence));
  if (sequence == order::alpha) {
    at = browse_column(at, "alpha", 9, r->alpha);
    at = browse_column(at, "code", 9, r->supplier);
  } else {
    at = browse_column(at, "code", 9, r->supplier);
    at = browse_column(at, "alpha", 9, r->alpha);
  }
  if (sequence != order::name) at = browse_column(at, "name", 33, r->name);
  if (UsingDA1000()) {
    if (sequence != order::bank) at = browse_column(at, "bank_account", 21, r->bank_account);
    at = browse_column(at, "c_currency_code", 3, r->currency);
    at = browse_column(at, "pay_type", 1, r->pay_type);
  }
  if (UsingDA0388() || extended) {
    if (sequence != order::postcode) at = browse_column(at, "post_code", 32, r->postcode);
    at = browse_column_fmt(at, "address", 61, address_text);
  }
  // The position started at 1, so one less is the number of columns: alpha, code and name end at 4
  // and give 3.
  return at - 1;
}

}  // namespace

int supplier_browse_tagged(int handle, char* code, const char* title, int sequence_choice, int mode,
                           const char* company, int other_company, int f5, plsupp_rec* record, int maximum_tags) {
  ScopedApp app("sy", "system");
  // Another company's suppliers, or those of the purchase ledger's own
  // directory, closed when the window ends.
  std::unique_ptr<PathTable> other;
  if (other_company) {
    if (SysKeyYes("POPLMULTI", "10")) {
      other = std::make_unique<PathTable>();
      int opened = -1;
      if (CompanyAOpen(company, nullptr, "plsupp.m", 0, &opened, 0, 0) < 0 || opened < 0) {
        fpopmsg("file_missing_from_co", company, "plsupp.m", 0);
        return 0;
      }
      other->adopt(opened);
    } else {
      other = std::make_unique<PathTable>(system_directory("PLFILESDD") + "/plsupp.m", 0);
    }
    // Only the local handle changes. The table belongs to other, which must stay in scope until
    // the last browse has returned.
    handle = other->handle();
  }
  const bool extended = UsingDA0389() != 0;
  // This is only a default: PLSUPPBROW, the operator's choice or a typed prefix can replace it
  // below.
  int sequence = sequence_choice == 1 ? order::alpha : order::code;
  bool select = false;
  if (extended && mode != mode_without_setting) {
    const int setting = sequence_setting();
    if (setting == 0) return 0;
    select = setting < 0;
    if (setting > 0) sequence = setting;
  }
  // SELECT offers seven orders with DA1000 and two without it. Where DA0389 is off, a sequence
  // choice of 0 asks between the same two.
  if (select && UsingDA1000()) {
    sequence = chosen_order({"supplier_code", "alpha", "bank_account", "supplier_addr4", "supplier_addr5",
                             "post_code", "name"});
    if (sequence == 0) return 0;
  } else if (select || (!extended && sequence_choice == 0)) {
    sequence = chosen_order({"supplier_code", "alpha"});
    if (sequence == 0) return 0;
  }

  // The record is cleared before code is read, so code must not point into the record.
  std::memset(record, 0, sizeof *record);
  char start[12];
  std::snprintf(start, sizeof start, "%.11s", code ? code : "");
  std::snprintf(record->supplier, sizeof record->supplier, "%-8.8s", start);
  std::snprintf(record->alpha, sizeof record->alpha, "%-8.8s", start);
  // A typed prefix overrides the caller's order: a/SMITHSON starts the alpha order at SMITH, cut
  // to five characters and padded to eight, and c/100 starts the code order at 100.
  if (!extended && sequence_choice != 0 && start[1] == '/') {
    if (start[0] == 'a' || start[0] == 'A') {
      std::snprintf(record->supplier, sizeof record->supplier, "%-8.5s", start + 2);
      std::snprintf(record->alpha, sizeof record->alpha, "%-8.5s", start + 2);
      sequence = order::alpha;
    } else if (start[0] == 'c' || start[0] == 'C') {
      std::snprintf(record->supplier, sizeof record->supplier, "%-8.5s", start + 2);
      sequence = order::code;
    }
  }

  const bool change_key = extended || mode == mode_with_sequence_key;
  // The caller's title wins; without one, DA0389 supplies a general title and otherwise none is
  // set.
  const std::string title_text = title && *title ? title : extended ? fmsg("suppliers", 0) : "";
  for (;;) {
    if (sequence <= order::alpha) {
      char key[121];
      std::snprintf(key, sizeof key, "%s", order_field(record, sequence));
      // Places the browse at the record's key; a key of no row places it
      // before the next one, and a failed table shows an empty list.
      if (const int placed = ARead(handle, 1, key, sequence, 0, nullptr, 0); placed < 0 && placed != -2 && placed != -4)
        return 0;
    } else {
      // The other orders take the starting text straight into their own field, with no read to
      // place them. This happens in the first round only, as F8 leads to code or alpha.
      std::snprintf(order_field(record, sequence), 21, "%s", record->supplier);
    }
    // Columns, hints and title are set again in each round, because the leading column changes
    // with the order.
    const int count = columns(record, sequence, extended);
    if (f5) {
      brmsg(1, fmsg("f5_ec", 0));
      brfunc(5, show_ec_details);
    }
    if (change_key) {
      brmsg(2, fmsg("f8_change_seq", 0));
      brfunc(8, brhold);
    }
    if (!title_text.empty()) BrTitle(title_text.c_str());
    if (maximum_tags > 0) BrSelect(0, maximum_tags, 0, 0);
    browse(count, handle, record->supplier, supplier_browse_key_length, sequence, reinterpret_cast<char*>(record),
           static_cast<int>(sizeof *record));
    if (*Getfnkey() != fkey::f8) break;
    // From any order but code, F8 goes to code, and from there it alternates with alpha. A window
    // opened by postcode cannot return to that order.
    sequence = sequence == order::code ? order::alpha : order::code;
  }
  // Leaving by any key but accept keeps the caller's code as it was, though the record has been
  // overwritten.
  if (*Getfnkey() != fkey::accept) return 0;
  // The caller's buffer needs 9 bytes: the code padded to eight characters and a terminator.
  if (code) std::snprintf(code, 9, "%-8.8s", record->supplier);
  return 1;
}

// A tag maximum of 0 leaves multiple selection off, and this shorter parameter list is the one
// handed to stock below.
int supplier_browse(int handle, char* code, const char* title, int sequence_choice, int mode, const char* company,
                    int other_company, int f5, plsupp_rec* record) {
  return supplier_browse_tagged(handle, code, title, sequence_choice, mode, company, other_company, f5, record, 0);
}

namespace {
// Provided to stock: the supplier look-up window.
[[maybe_unused]] const bool supplier_browse_provided_to_stock =
    stock_upper_calls().supplier_browse.provide(supplier_browse);
}  // namespace
