// F11 on the stock roll: the order an MRP proposal asks for, raised at once
// through the order raising's direct mode. No transaction is open while the
// operator is waited on: the proposal is checked under lock in a short
// transaction of its own, the raise reads it under lock again in its own
// once its form is answered, and the roll's entry changes in a third.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/mrp/raising/planned_texts.h"
#include "src/mrp/roll/stock_roll_online.h"

namespace {

std::string raise_status_text(int status) { return std::to_string(status); }

// The proposal read under lock and checked in a transaction ended before
// anything is shown: true when it is a new order, in record (unlocked).
bool raise_proposal_is_new(int handle, const std::string& key, mr_planned_record& record) {
  for (;;) {
    if (dbi_beginx() < 0) {
      fpopmsg("no_transaction", 0);
      return false;
    }
    char read_key[121] = {};
    std::memcpy(read_key, key.data(), key.size());
    const int status = ARead(handle, readmode::exact, read_key, 1, lockflag::lock, &record, sizeof record);
    const bool is_new = status >= 0 && record.action == 'N';
    dbi_unlock(handle, 0);
    (void)dbi_commitx();  // nothing was written
    const std::string shown = trimmed_right(key);
    if (status == dbstatus::locked) {
      const std::string first = fmsg("result_rec_locked", shown.c_str(), 0);
      const std::string legend = fmsg("list_19a", 0);
      allowkey(fkey::abandon, fkey::accept, 0);
      const int answer = poplist(first.c_str(), legend.c_str(), nullptr);
      allowkey(0);
      if (answer == fkey::accept) continue;
      return false;
    }
    if (status == dbstatus::missing) {
      fpopmsg("result_rec_missing", shown.c_str(), 0);
      return false;
    }
    if (status < 0) {
      fpopmsg("proposal_unreadable", shown.c_str(), raise_status_text(status).c_str(), 0);
      return false;
    }
    if (!is_new) bell();
    return is_new;
  }
}

// The roll's entry of the line now names the order raised.
void raise_entry_rewrite(const char* entry_key, char letter, const char* number) {
  const int work = mr_roll_files().work;
  if (dbi_beginx() < 0) {
    fpopmsg("no_transaction", 0);
    return;
  }
  char key[121] = {};
  std::memcpy(key, entry_key, stock_roll_key_length);
  mr_roll_entry entry{};
  int status = dbi_read(work, 1, key, 1, lockflag::lock, &entry, sizeof entry);
  if (status >= 0) {
    entry.flag = ' ';
    entry.source = letter;
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", number);
    status = dbi_rewrt(work, &entry, sizeof entry, 0);
  }
  dbi_unlock(work, 0);
  if (status < 0) dbi_failx("the roll's entry could not be changed");
  if (dbi_commitx() < 0 || status < 0)
    fpopmsg("entry_not_rewritten", field_text(entry_key, stock_roll_key_length).c_str(),
            raise_status_text(status < 0 ? status : *Geterrcode()).c_str(), 0);
}

}  // namespace

int mr_roll_raise(mr_roll_view& view, mr_roll_page& page, int line) {
  const char letter = page.letters[line];
  if (letter != 'P' && letter != 'W' && letter != 'Q') {
    bell();
    return 0;
  }
  const std::string path = std::string(FilePrefix(mrmrpr_file)) + FileName(mrmrpr_file);
  int opened = -1;
  if (AOpen(path.c_str(), nullptr, 2, &opened, 0, 0) < 0 || opened < 0) {
    fpopmsg("cannot_open_mr", mr_get_settings(0)->mr_directory, FileName(mrmrpr_file), 0);
    return 0;
  }
  const TableHandle proposals(opened);
  const std::string key(page.texts[line], strnlen(page.texts[line], 35));
  mr_planned_record record{};
  if (!raise_proposal_is_new(proposals.handle(), key, record)) return 0;
  char raised[12] = {};
  const int result = mr_mrp_orders("C", &record, proposals.handle(), raised);
  if (result == 0) return 0;
  const char new_letter = raised[0] == 'P' ? 'B' : raised[0] == 'Q' ? 'V' : 'F';
  const std::string number = field_text(raised + 1, 10);
  std::snprintf(page.references[line], sizeof page.references[line], "%-11.10s", number.c_str());
  page.letters[line] = new_letter;
  raise_entry_rewrite(page.keys[line], new_letter, number.c_str());
  mr_raise_message(result, raised);
  view.line = line;
  mr_roll_show_details(view);
  return result;
}
