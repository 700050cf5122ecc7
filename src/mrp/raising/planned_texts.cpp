// Planned texts carried to orders, raise messages and order types.
#include "src/mrp/raising/planned_texts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/requisition_settings.h"

namespace {

// Moves a planned record's text to the order raised from it, announces the result of a raise and
// looks up purchase order type codes. The three text tables share one row layout, so one builder
// defines them and one routine does the moving; the copy to a purchase order and the copy to a
// works order differ in the target table and in how its key is built. The move runs in the order
// locked read, write, erase, so a text that cannot be stored under its new key stays under the old
// one.
dictionary::TableDefinition planned_text_definition(int file, const char* name, const char* file_name,
                                                    const char* title) {
  return {file, name, file_name, "MRFILESDD", title, 'S', sizeof(mr_text_rec),
          {DICTIONARY_FIELD_CHARS("key", 1, mr_text_rec, key), DICTIONARY_FIELD("line_1", 1, mr_text_rec, lines[0]),
           DICTIONARY_FIELD("short_text", 1, mr_text_rec, short_text),
           DICTIONARY_FIELD("number", 3, mr_text_rec, number)},
          {{std::string(name) + "_key", {"key"}, true}},
          {}};
}

const dictionary::Registration mrmrtext_definition(
    planned_text_definition(mrmrtext_file, "mrmrtext", "mrmrtext.m", "Planned order texts"));
const dictionary::Registration mrpotext_definition(
    planned_text_definition(mrpotext_file, "mrpotext", "mrpotext.m", "Purchase order line texts from MRP"));
const dictionary::Registration mrwotext_definition(
    planned_text_definition(mrwotext_file, "mrwotext", "mrwotext.m", "Works order texts from MRP"));

constexpr int planned_text_instance = 2;  // opened for update

// Moves the text to the target key: the planned text is read under lock
// (waiting, bounded, while another user holds it), the target row written,
// and only then the planned text erased.
bool planned_text_move(const void* planned_record, int target_file, const char* target_key) {
  TransactionScope transaction;
  char key[121];
  // The key is the first 35 characters of the planned record, taken by width, so the record needs
  // no terminator after them.
  std::snprintf(key, sizeof key, "%-35.35s", static_cast<const char*>(planned_record));
  mr_text_rec planned;
  LockWait wait("planned text " + trimmed_right(key));
  int status;
  // A successful read gives status 0. The loop repeats while the row is locked and the wait still
  // allows another try; any other status goes on to the test below.
  while ((status = FileRead(mrmrtext_file, planned_text_instance, "D", 1, key, 1, &planned, 0) ? 0 : *Geterrcode()) ==
             dbstatus::locked &&
         wait.again()) {
  }
  // Nothing has been written at this point, so the scope is closed by a commit. A missing text
  // counts as success, any other negative status as failure.
  if (status < 0) {
    transaction.commit();
    return dbstatus::no_row(status);
  }
  mr_text_rec copy;
  // Filling the row with blanks gives the bytes that are not copied below, such as unused_352, a
  // defined content.
  std::memset(&copy, ' ', sizeof copy);
  std::snprintf(copy.key, sizeof copy.key, "%-35.35s", target_key);
  std::memcpy(copy.lines, planned.lines, sizeof copy.lines);
  std::memcpy(copy.short_text, planned.short_text, sizeof copy.short_text);
  copy.number = planned.number;
  if (!FileWrite(target_file, planned_text_instance, &copy, 0)) {
    // A text already stored under the key: the planned text stays.
    const bool duplicate = *Geterrcode() == dbstatus::duplicate;
    // The erase further down is not reached on this path, so the lock taken by the read is
    // released here.
    FileUnlock(mrmrtext_file, planned_text_instance);
    if (!duplicate) {
      transaction.fail("the planned text could not be carried over");
      return false;
    }
    return transaction.commit();
  }
  // No key is passed: the erase acts on the row that this instance read under lock above.
  if (!FileDelete(mrmrtext_file, planned_text_instance)) {
    transaction.fail("the planned text could not be erased");
    return false;
  }
  FileUnlock(target_file, planned_text_instance);
  return transaction.commit();
}

}  // namespace

bool mr_copy_text_to_po(const void* planned_record, const void* order_line) {
  char line_key[37];
  // The order line row begins with the order number (10) and the line number (4). Cutting at 14
  // keeps the fields that follow out of the key.
  std::snprintf(line_key, sizeof line_key, "%.14s", static_cast<const char*>(order_line));
  return planned_text_move(planned_record, mrpotext_file, line_key);
}

bool mr_copy_text_to_wo(const void* planned_record, const char* works_order_number) {
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", works_order_number);
  return planned_text_move(planned_record, mrwotext_file, number);
}

void mr_raise_message(int result, const char* raised) {
  // Results other than 1 and 2 mean that nothing was raised, so no message is due.
  if (!raised || (result != 1 && result != 2)) return;
  ScopedApp app("mr", "mr_mrp_orders");  // the raising run's texts
  // The number is read for at most 10 characters and loses its padding: "P4711      " with result
  // 2 pops up "order_created" for 4711.
  const std::string number = trimmed_right(std::string(raised + 1, strnlen(raised + 1, 10)));
  switch (raised[0]) {
    case 'P':
    case 'W': fpopmsg(result == 1 ? "order_amended" : "order_created", number.c_str(), 0); break;
    case 'Q': fpopmsg(result == 1 ? "pq_amended" : "pq_created", number.c_str(), 0); break;
    default: break;
  }
}

int mr_po_type_lookup(const char* type_code, char* description) {
  char code[11];
  std::snprintf(code, sizeof code, "%.10s", type_code ? type_code : "");
  // The result is turned round: a non-zero answer from pq_type_description becomes -1, zero stays
  // 0.
  return pq_type_description(code, description) ? -1 : 0;
}
