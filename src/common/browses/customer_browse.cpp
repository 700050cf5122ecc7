// The customer look-up window over slcust.m.
#include "src/common/browses/customer_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/address_column.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/common/upper_calls.h"

namespace {

// Settles which customer table to read and in which sequence, places the start text in the
// caller's record, then shows the window in a loop. The record is start position, window buffer
// and result at once. The change-sequence key goes round the loop again with the other key field
// leading; another key ends it, and only accept returns 1.
constexpr int by_code = 1;
constexpr int by_alpha = 2;
constexpr int key_length = 10;
constexpr int mode_without_setting = 99;
constexpr int mode_with_sequence_key = -1;

// The window passes the raw row; its address is four lines of 34 bytes, joined into one text.
void address_text(char* text, char* row) {
  const auto* customer = reinterpret_cast<const slcust_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", address_column(customer->address[0], 4, 34).c_str());
}

int show_ec_details(char* key) {
  common_upper_calls().ec_party_details(key, 0, 2, "");
  return 0;
}

// The sequence from "SLCUSTBROW" (0 when its value is refused), or -1 for
// the operator's choice.
int sequence_setting() {
  // "10" is no valid sequence, so if it comes back as the value, the operator gets the pop-up and
  // customer_browse returns 0.
  const std::string value = SysKeyValue("SLCUSTBROW", "10");
  if (value == "SELECT") return -1;
  if (value == "CODE") return by_code;
  if (value == "ALPHA") return by_alpha;
  fpopmsg("invalid_browse_key", "SLCUSTBROW", 0);
  return 0;
}

}  // namespace

int customer_browse(int handle, char* code, const char* title, int sequence_choice, int mode,
                    const char* company, int other_company, int f5, int maximum_tags, slcust_rec* record) {
  ScopedApp app("sy", "system");
  PathTable other;  // another company's customers, closed when the window ends
  if (other_company) {
    other.adopt(OpenSLTableOfCompany(company, "slcust.m", -1));
    // The caller's handle is not tried instead, as it would show the wrong company's customers.
    if (other.handle() < 0) return 0;
    handle = other.handle();
  }
  const bool extended = UsingDA0389() != 0;
  // This choice stands unless the system key, the operator or a typed prefix replaces it below.
  int sequence = sequence_choice == 1 ? by_alpha : by_code;
  bool choose = !extended && sequence_choice == 0;
  if (extended && mode != mode_without_setting) {
    const int setting = sequence_setting();
    if (setting == 0) return 0;
    // -1 means ask the operator, so the sequence is then set from the answer and not from the
    // setting.
    choose = setting < 0;
    if (setting > 0) sequence = setting;
  }
  if (choose) {
    const std::string code_caption = fmsg("customer_code", 0), alpha_caption = fmsg("alpha", 0);
    const int answer = pcselbrw(code_caption.c_str(), alpha_caption.c_str(), 0);
    // The first option answers 2 and the second 3; another answer leaves before the record is
    // touched.
    if (answer != 2 && answer != 3) return 0;
    sequence = answer == 2 ? by_code : by_alpha;
  }

  // The record is cleared before code is read, so code must not point into it. A cancelled window
  // therefore does not bring back the old contents.
  std::memset(record, 0, sizeof *record);
  char start[12];
  std::snprintf(start, sizeof start, "%.11s", code ? code : "");
  // The start text goes into both key fields, so it serves whichever sequence is used first.
  std::snprintf(record->customer, sizeof record->customer, "%-8.8s", start);
  std::snprintf(record->alpha, sizeof record->alpha, "%-8.8s", start);
  // "a/SMITHSON" starts the alpha sequence at "SMITH" padded to eight characters; "c/" does the
  // same for the customer code. Another letter before the slash leaves the text as typed.
  if (!extended && sequence_choice != 0 && (start[1] == '/')) {
    const char prefix = start[0];
    if (prefix == 'a' || prefix == 'A') {
      std::snprintf(record->alpha, sizeof record->alpha, "%-8.5s", start + 2);
      sequence = by_alpha;
    } else if (prefix == 'c' || prefix == 'C') {
      std::snprintf(record->customer, sizeof record->customer, "%-8.5s", start + 2);
      sequence = by_code;
    }
  }

  const bool change_key = extended || mode == mode_with_sequence_key;
  const std::string title_text = title && *title ? title : extended ? fmsg("customers", 0) : "";
  for (;;) {
    // Taken afresh in each round: after a change of sequence the window starts from the other key
    // field as the record then holds it.
    char* start_field = sequence == by_code ? record->customer : record->alpha;
    char key[121];
    std::snprintf(key, sizeof key, "%s", start_field);
    if (read_failed(ARead(handle, 1, key, sequence, 0, nullptr, 0))) {
      fpopmsg("rows_not_read", dbi_error_text(), 0);
      return 0;
    }
    int at = 1;
    // The field of the current sequence comes first, so the leading column is the one the rows are
    // ordered by.
    if (sequence == by_code) {
      at = browse_column(at, "code", 9, record->customer);
      at = browse_column(at, "alpha", 9, record->alpha);
    } else {
      at = browse_column(at, "alpha", 9, record->alpha);
      at = browse_column(at, "code", 9, record->customer);
    }
    at = browse_column(at, "name", 33, record->name);
    if (other_company) at = browse_column(at, "currency", 3, record->currency);
    if (UsingDA0388() || extended) {
      at = browse_column(at, "post_code", 33, record->postcode);
      at = browse_column_fmt(at, "address", 61, address_text);
    }
    if (f5) {
      brmsg(1, fmsg("f5_ec", 0));
      brfunc(5, show_ec_details);
    }
    if (change_key) {
      // brhold is set on F8 so that the key ends browse and reaches the test after it.
      brmsg(2, fmsg("f8_change_seq", 0));
      brfunc(8, brhold);
    }
    if (!title_text.empty()) BrTitle(title_text.c_str());
    if (maximum_tags > 0) BrSelect(0, maximum_tags, 0, 0);
    browse(at - 1, handle, start_field, key_length, sequence, reinterpret_cast<char*>(record),
           static_cast<int>(sizeof *record));
    if (*Getfnkey() != fkey::f8) break;
    sequence = sequence == by_code ? by_alpha : by_code;
  }
  if (*Getfnkey() != fkey::accept) return 0;
  // code needs 9 bytes. When tagging is on it stays as passed in.
  if (maximum_tags <= 0 && code) std::snprintf(code, 9, "%-8.8s", record->customer);
  return 1;
}
