// Installed components moved to another number of their system.
#include "src/contracts/installed/component_renumber.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/assets/asset_links.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/installed/component_history.h"
#include "src/contracts/installed/component_numbers.h"
#include "src/contracts/installed/row_move.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"

namespace w = keywidth;

namespace {

// The main component is known by its number alone, not by a flag. Making another component the
// main one therefore means changing the keys of two components and of the rows that follow them.
constexpr const char* main_number = "00001";

// Numbers are compared only after both sides went through fit_text at the same width, so a short
// "00001" and the key's ten-byte part can match.
std::string number_of(const rbincom_rec& row) { return fit_text(row.key + w::system, w::component); }

// The asset link of the row's asset, when there is one, pointed at the
// component's system and number.
bool asset_relink(const rbincom_rec& row) {
  // A component without an asset has no link to follow it, which counts as success.
  if (blank_text(row.asset_no, 14)) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%s", AssetLinkKey(row.asset_no));
  famastc_rec link{};
  // A missing link row is also success. Any other read failure, such as a held row, returns false
  // and so makes the caller give up the renumbering.
  if (!FileRead(famastc_file, 2, "D", 1, key, 1, &link, 0)) return *Geterrcode() == dbstatus::missing;
  std::snprintf(link.system, sizeof link.system, "%s", fit_text(row.key, w::system).c_str());
  std::snprintf(link.component, sizeof link.component, "%s", number_of(row).c_str());
  const bool written = FileRewrite(famastc_file, 2, &link) != 0;
  // The result of the rewrite is kept first so that the lock is released on failure as well.
  FileUnlock(famastc_file, 2);
  return written;
}

// The renumbering of a component: the component under the new number with
// the status given, its own history rows and asset link with it (and no
// other component's); inside the caller's transaction.
bool move_component(const rbincom_rec& row, const char* new_number, const char* status) {
  // Works on a copy, so that row still gives the old key after moved has the new one. Only the
  // first 20 key bytes change, ten of system and ten of component; a null status leaves the
  // component its own.
  const std::string system = fit_text(row.key, w::system), old_number = number_of(row);
  rbincom_rec moved = row;
  std::memcpy(moved.key, SystemComponentKey(system.c_str(), new_number), 20);
  if (status) std::snprintf(moved.component_status, sizeof moved.component_status, "%s", status);
  // The steps stop at the first failure, leaving earlier ones done; only the caller's rollback
  // undoes them. The asset link is taken from moved, so it receives the new number.
  return MoveRow(rbincom_file, std::string(row.key, 20), &moved, sizeof moved) &&
         component_history_move(system.c_str(), old_number.c_str(), new_number) && asset_relink(moved);
}

// The covered rows of the old number moved to the new one.
bool covered_rows_follow(const char* old_number, const char* new_number, const char* system) {
  // The matching rows are collected before the first one moves, because moving them changes the
  // keys that the scan is reading along.
  std::vector<rbcoveq_rec> covered;
  rbcoveq_rec row{};
  int first = 1;
  while (EquipmentBySystemNext(3, system, &row, &first))
    if (fit_text(row.key + 43, w::component) == fit_text(old_number, w::component)) covered.push_back(row);
  for (const rbcoveq_rec& item : covered)
    if (!covered_component_renumber(new_number, old_number, system, &item)) return false;
  return true;
}

// Reads on instance 2, the instance the rewrites and unlocks here use. With lock set, the caller
// has to unlock the row after a successful read.
bool read_component(const char* system, const char* number, rbincom_rec* row, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", SystemComponentKey(system, number));
  return FileRead(rbincom_file, 2, "D", 1, key, lock, row, 0) != 0;
}

// Records a number as deleted because its component has left it, even when another component now
// stands under that number.
void log_moved(const char* system, const char* old_number) {
  ContractDeletionLog("component_deleted", {{"system_number", system}, {"component_number", old_number}});
}

// Whether the component may become the new main component.
const char* chooser_system = "";
// The browse passes its filter nothing but the row, so the system comes through chooser_system,
// which main_component_choose must set before it opens the browse.
int other_live_component(char* raw) {
  const rbincom_rec& row = *reinterpret_cast<const rbincom_rec*>(raw);
  return fit_text(row.key, w::system) == fit_text(chooser_system, w::system) &&
         number_of(row) != fit_text(main_number, w::component) && row.component_status[0] != 'T';
}

// Old main to a free number, the chosen one to "00001", each with the
// status given (null: its own), their covered rows first; one transaction.
bool exchange_main(const char* system, const rbincom_rec& old_main, const rbincom_rec& chosen,
                   const char* old_main_status, const char* chosen_status) {
  // The free number is found before the transaction opens, so failing to find one needs no
  // rollback.
  char free_number[11];
  if (!free_component_number(system, free_number)) return false;
  const std::string chosen_number = number_of(chosen);
  TransactionScope rows;
  // With "00007" chosen and 99999 free, "00001" goes to 99999 first and "00007" to "00001" second.
  // The other order would put the chosen component on a number still in use and mix its covered
  // rows with those of the old main.
  const bool moved = covered_rows_follow(main_number, free_number, system) &&
                     move_component(old_main, free_number, old_main_status) &&
                     covered_rows_follow(chosen_number.c_str(), main_number, system) &&
                     move_component(chosen, main_number, chosen_status);
  // The commit is tried only when each move succeeded; a failed commit takes the same way out as a
  // failed move.
  if (!moved || !rows.commit()) {
    rows.fail("the main component could not be exchanged");
    fpopmsg("component_not_renumbered", system, main_number, 0);
    return false;
  }
  // Logged only after the commit, so an exchange that was rolled back leaves no deletion entries.
  log_moved(system, main_number);
  log_moved(system, chosen_number.c_str());
  return true;
}

// The message's first three characters as the service's result code.
int component_renumber_refused(const char* message, const char* code_key, const char* subject, char* code) {
  // Shows one message to the operator and takes the code from another, code_key. It returns 0 so
  // that a service can refuse in a single return statement.
  fpopmsg(message, subject, 0);
  std::snprintf(code, 4, "%.3s", fmsg(code_key, 0));
  return 0;
}

// The component read with lock for a service; 0 with the code when missing
// or held.
int service_read(const char* system, const char* number, rbincom_rec* row, char* code) {
  // On -1 the row is still locked on instance 2, and the calling service must release it.
  if (read_component(system, number, row, 1)) return -1;
  if (*Geterrcode() == dbstatus::locked) return component_renumber_refused("record_locked", "component_locked", number, code);
  return component_renumber_refused("record_not_found", "component_not_found", number, code);
}

}  // namespace

// Needs the component to stand under the new number already, since the asset link is rebuilt from
// that row. When no row can be read there, the link is passed over and the covered rows still
// move.
int component_relink(const char* old_number, const char* new_number, const char* system) {
  rbincom_rec row{};
  if (read_component(system, new_number, &row, 0) && !asset_relink(row)) return 0;
  return covered_rows_follow(old_number, new_number, system) ? 1 : 0;
}

int main_component_choose(const char* system) {
  rbincom_rec old_main{};
  // Without a readable main component there is nothing to exchange, and the caller gets the same 1
  // as when the operator leaves.
  if (!read_component(system, main_number, &old_main, 0)) return 1;
  rbincom_rec row{};
  chooser_system = system;
  int at = browse_column(1, "System Number", w::system, row.key);
  at = browse_column(at, "Product Number", 20, row.product);
  BrSelrec(other_live_component, 0);
  char start[121];
  // The empty number makes the browse start ahead of the system's components, and the filter then
  // drops rows of other systems.
  std::snprintf(start, sizeof start, "%s", SystemComponentKey(system, ""));
  browse(at - 1, FileHandle(rbincom_file, 3), start, 20, 1, reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  const int key = *Getgotkey();
  if (key == fkey::abandon) return 1;
  // A key other than accept or abandon changes nothing and gives 0, the same result as a failed
  // exchange.
  if (key != fkey::accept) return 0;
  // The row filled by the browse is used as the chosen component without another read. The old
  // main is terminated and the chosen one gets status "A".
  return exchange_main(system, old_main, row, "T", "A") ? -1 : 0;
}

int reassign_main_component(const char* system, const char* chosen_number) {
  // A nonzero answer means the operator did not confirm, and nothing has been read or changed yet.
  if (WarningF1F9("reassign_main_comp")) return 0;
  rbincom_rec chosen{}, old_main{};
  if (!read_component(system, chosen_number, &chosen, 0)) {
    fpopmsg("record_not_found", chosen_number, 0);
    return 0;
  }
  if (number_of(chosen) == fit_text(main_number, w::component)) {
    fpopmsg("is_main_component", 0);
    return 0;
  }
  if (chosen.component_status[0] == 'T') {
    fpopmsg("is_terminated", chosen_number, 0);
    return 0;
  }
  if (!read_component(system, main_number, &old_main, 0)) {
    fpopmsg("record_not_found", main_number, 0);
    return 0;
  }
  // Null for both statuses lets each component keep its own.
  return exchange_main(system, old_main, chosen, nullptr, nullptr) ? 1 : 0;
}

int component_terminate_service(const char* component, const char* system, char* code) {
  // Three blanks and the terminator fill the four bytes. They remain as the code of a successful
  // call, while a refusal overwrites them.
  std::snprintf(code, 4, "   ");
  rbincom_rec row{};
  if (!service_read(system, component, &row, code)) return 0;
  std::snprintf(row.component_status, sizeof row.component_status, "T");
  // The row stays locked from service_read to the unlock below, so nobody else can change it
  // between the read and the rewrite.
  const bool written = FileRewrite(rbincom_file, 2, &row) != 0;
  FileUnlock(rbincom_file, 2);
  if (!written) return component_renumber_refused("component_not_written", "component_not_found", component, code);
  return -1;
}

int component_make_main_service(const char* component, const char* system, char* code) {
  std::snprintf(code, 4, "   ");
  rbincom_rec chosen{}, old_main{};
  if (!service_read(system, component, &chosen, code)) return 0;
  // The locked read serves to refuse a component held elsewhere. The lock is not kept for the
  // exchange, which works from the copy in chosen.
  FileUnlock(rbincom_file, 2);
  if (chosen.component_status[0] == 'T') return component_renumber_refused("is_terminated", "component_terminated", component, code);
  if (!service_read(system, main_number, &old_main, code)) return 0;
  FileUnlock(rbincom_file, 2);
  char free_number[11];
  if (!free_component_number(system, free_number))
    return component_renumber_refused("component_not_renumbered", "component_not_found", component, code);
  const std::string chosen_number = number_of(chosen);
  TransactionScope rows;
  // Both components move before the relinks, because component_relink reads each under its new
  // number. Among the relinks the old main's covered rows leave "00001" first; otherwise the
  // second relink would add the chosen component's rows to them.
  const bool moved = move_component(old_main, free_number, nullptr) &&
                     move_component(chosen, main_number, nullptr) &&
                     component_relink(main_number, free_number, system) &&
                     component_relink(chosen_number.c_str(), main_number, system);
  if (!moved || !rows.commit()) {
    rows.fail("the main component could not be exchanged");
    return component_renumber_refused("component_not_renumbered", "component_not_found", component, code);
  }
  return -1;
}
