// The window over the usage history of one covered item and usage type.
#include "src/contracts/usage/usage_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/coverage_readers.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/datafile/list/linked_list.h"

namespace w = keywidth;

namespace {

// The number of leading key bytes by which the list tells its records apart; it takes in the
// sequence, which starts at byte 63, so readings that differ only there stay separate.
constexpr int history_key_length = 69;
// The sequence given to a proposed reading, by which sequence_text recognises it.
constexpr double proposed_sequence = 999999;

// The usage type of the running window, for its figures.
std::string shown_type;

const rbuhist_rec& reading(void* record) { return *static_cast<const rbuhist_rec*>(record); }

// Keeps a text alive after its string is gone, as the column functions return plain pointers. The
// sequence and usage type columns share this buffer, so each text must be used before the next is
// asked for.
const char* lasting_text(const std::string& value) {
  static char text[64];
  std::snprintf(text, sizeof text, "%s", value.c_str());
  return text;
}

// Shows the stored sequence as it stands in the key, but for a proposed reading the first six
// characters of the "new_hist" message.
const char* sequence_text(void* record, void*) {
  const std::string sequence(reading(record).key + 63, w::usage_sequence);
  // Comparing doubles for equality is sound here, because whole numbers of this size are held
  // exactly.
  if (std::atof(sequence.c_str()) == proposed_sequence)
    return lasting_text(std::string(fmsg("new_hist", 0)).substr(0, 6));
  return lasting_text(sequence);
}

// Both date columns share this buffer of eight characters and the end, so one date must be used
// before the next is formatted.
const char* date_cell(int day) {
  static char text[9];
  return datconv(text, day);
}
const char* effective_text(void* record, void*) { return date_cell(reading(record).effective_date); }
const char* reading_date_text(void* record, void*) { return date_cell(reading(record).reading_date); }

// Formats every figure with the decimals of shown_type, which usage_history_browse must set before
// the window runs. The three figure columns share the buffer.
const char* usage_history_figure(double value) {
  static char text[32];
  std::snprintf(text, sizeof text, UsageFormat(shown_type.c_str()), value);
  return text;
}
const char* reading_value_text(void* record, void*) { return usage_history_figure(reading(record).reading_value); }
const char* quantity_used_text(void* record, void*) { return usage_history_figure(reading(record).quantity_used); }
const char* free_quantity_text(void* record, void*) { return usage_history_figure(reading(record).free_quantity); }
const char* type_text(void* record, void*) {
  // The usage type starts at byte 53 of the key and has no end character of its own, so its width
  // is given.
  return lasting_text(std::string(reading(record).key + 53, w::usage_type));
}

// The key reader of a window that may ask for posting: F8 ends it.
int posting_key(LinkBrowse* b) {
  // The legend and the allowed keys below must agree: F8 for posting is in both.
  const std::string legend = join_msgs("1", "f3_f6_f7_a", "f8_post", "f9_confirm", "10");
  fkeys(legend.c_str(), 0);
  allowkey(1, 3, 6, 7, 8, 9, 10, fkey::up, fkey::down, fkey::confirm, 0);
  WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
  getkey(1);
  int key = *Getgotkey();
  if (key == fkey::f8) {
    *static_cast<bool*>(b->handler_data[0]) = true;
    // F8 is passed on as an abandon so that the window closes. The flag set just before is what
    // later tells posting from a real abandon.
    key = fkey::abandon;
  }
  // Only keys 1 to 14 are recorded as function keys; after another key the previous value stays.
  if (key >= 1 && key <= 14) *Getfnkey() = key;
  return key;
}

// Copies the readings that LastListedReading delivers into the list, in the order they come. The
// reader keeps its place through row and first, so both must live across the whole loop.
void fill_list(LinkedList* list, const char* contract, const char* customer, const char* group,
               const char* system, const char* component, const char* usage_type) {
  rbuhist_rec row{};
  int first = 1;
  while (LastListedReading(contract, customer, group, system, component, usage_type, &row, &first, 1))
    list_try_write(list, &row);
}

}  // namespace

// Gathers the readings in a memory list, the proposed one first, and runs a window over it whose
// columns depend on whether the usage type is metered. Only the list is written to, so a proposed
// reading is shown but not stored by this function.
int usage_history_browse(long reading_date, long effective_date, const char* value_type, const char* value_status,
                         double reading_value, double free_quantity, double quantity_used, const char* contract,
                         const char* customer, const char* group, const char* system, const char* component,
                         const char* usage_type, int add_proposed, int posting) {
  rbutype_rec type{};
  // The check is silent and its answer is not used: an unknown usage type leaves the row empty,
  // which counts as not metered and selects the "consumeables" form.
  usage_type_check(usage_type, 1, &type);
  const bool metered = upper_text(type.metered) == "Y";
  const char* form = metered ? "browse" : "consumeables";
  // Must be set before the window runs, because the figure columns take their decimals from it.
  shown_type = fit_text(usage_type, w::usage_type);
  LinkedList list{};
  list_create_unique(&list, sizeof(rbuhist_rec), history_key_length);
  if (add_proposed) {
    rbuhist_rec proposed{};
    // The proposed reading gets an ordinary usage key with the sequence 999999, so the columns can
    // cut it up like a stored one.
    std::snprintf(proposed.key, sizeof proposed.key, "%s",
                  UsageKey(contract, customer, group, system, component, usage_type, proposed_sequence));
    proposed.reading_date = static_cast<int>(reading_date);
    proposed.effective_date = static_cast<int>(effective_date);
    std::snprintf(proposed.value_type, sizeof proposed.value_type, "%.1s", value_type);
    std::snprintf(proposed.value_status, sizeof proposed.value_status, "%.1s", value_status);
    proposed.reading_value = reading_value;
    proposed.free_quantity = free_quantity;
    proposed.quantity_used = quantity_used;
    // Written before the stored readings, which puts it at the head of the list.
    list_try_write(&list, &proposed);
  }
  fill_list(&list, contract, customer, group, system, component, usage_type);
  rbuhist_rec record{};
  char key[LINKBROW_KEY_SIZE] = "";
  list_read(&list, "L", 0, key, &record);
  LinkBrowse b{};
  // The window works on this local record, and the plain columns below point straight into its
  // fields, so it must stay in place until the run is over.
  linkbrow_init(&b, &list, &record, form, "record");
  linkbrow_add_column_fmt(&b, nullptr, "record", sequence_text, nullptr);
  linkbrow_add_column_fmt(&b, nullptr, "effective_date", effective_text, nullptr);
  // The columns must suit the form chosen above: a metered type shows meter readings, another type
  // the product, service and order behind the usage.
  if (metered) {
    linkbrow_add_column_fmt(&b, nullptr, "reading_date", reading_date_text, nullptr);
    linkbrow_add_column_fmt(&b, nullptr, "reading_value", reading_value_text, nullptr);
    linkbrow_add_column_fmt(&b, nullptr, "quantity_used", quantity_used_text, nullptr);
    linkbrow_add_column_fmt(&b, nullptr, "free_quantity", free_quantity_text, nullptr);
    linkbrow_add_column(&b, record.value_type, "value_type");
  } else {
    linkbrow_add_column_fmt(&b, nullptr, "quantity_used", quantity_used_text, nullptr);
    linkbrow_add_column(&b, record.unit_code_tran, "unit_code_tran");
    linkbrow_add_column(&b, record.product, "product");
    linkbrow_add_column(&b, record.service, "service");
    linkbrow_add_column(&b, record.order_no, "order_no");
    linkbrow_add_column(&b, record.order_line_no, "order_line_no");
    linkbrow_add_column(&b, record.price_category, "price_category");
  }
  linkbrow_add_column(&b, record.value_status, "value_status");
  linkbrow_add_column_fmt(&b, nullptr, "usage_type", type_text, nullptr);
  linkbrow_set_key(&b, 0, 'D');
  linkbrow_clear_handler(&b, fkey::lookup);
  linkbrow_clear_handler(&b, fkey::up);
  linkbrow_clear_handler(&b, fkey::down);
  bool posting_asked = false;
  // The handler receives the address of a local flag, which holds because the window has ended
  // before this function returns.
  if (posting) linkbrow_set_handler(&b, 0, posting_key, &posting_asked);
  const int last = linkbrow_run(&b);
  // The list is freed only after the run, as the window reads its records from it.
  list_free(&list);
  // The window reported an abandon for F8, so the key is put back to F8 both in got-key and in the
  // result.
  if (posting_asked) {
    *Getgotkey() = fkey::f8;
    return fkey::f8;
  }
  return last;
}
