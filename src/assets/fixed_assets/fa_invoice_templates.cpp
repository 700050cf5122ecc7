// The templates of invoice lines: masks, deletion, holding.
#include "src/assets/fixed_assets/fa_invoice_templates.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_nominal_categories.h"
#include "src/assets/fixed_assets/fa_held_row_wait.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// The category's row of its first characters from the open table (the key
// blank-padded to 4); the read's status.
int fa_invoice_category_read(int handle, const char* category, int characters, fanlcat_rec* row) {
  *row = fanlcat_rec{};
  char key[121];
  // The precision selects the category or its parent: for "ABCD", 4 characters give "ABCD" and 2
  // give "AB" with two blanks.
  std::snprintf(key, sizeof key, "%-4.*s", characters, category);
  return ARead(handle, 1, key, 1, 0, row, sizeof *row);
}

// The template table of directory for update, closed when the scope ends.
struct fa_invoice_template_table {
  // Meant as a local object: a copy would close the same handle a second time.
  int handle = -1;
  bool open = false;
  // The open shows its own message on failure, so users of the table only test open and return.
  explicit fa_invoice_template_table(const char* directory) { open = open_fa_template(&handle, 1, directory, 1) == 1; }
  ~fa_invoice_template_table() {
    if (open) fa_close_template(&handle);
  }
};

void fa_hold_key(char* key, const char* template_no) {
  // Hold and unhold must build the same key, which is why both come here: "T1" gives "tempT1" and
  // six blanks, 12 characters in all. key must have room for 121 bytes.
  std::snprintf(key, 121, "%-4s%-8.8s", "temp", template_no);
}

}  // namespace

int fa_mask_match(const char* text, const char* mask) {
  const std::size_t mask_length = std::strlen(mask);
  // The text sets the length, so a longer mask still fits: "4012" and "40" both fit "40xx", while
  // "4112" fails at its second character. An empty text fits every mask.
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    if (i >= mask_length) return -1;
    if (mask[i] != 'x' && mask[i] != text[i]) return -1;
  }
  return 0;
}

int fa_nlcat_additions_code(const char* directory, const char* category, char* code, int complain) {
  ScopedApp app("fa", "fa_integration");
  int handle = -1;
  const std::string path = std::string(directory ? directory : "") + "fanlcat.m";
  int found = 0;
  if (AOpen(path.c_str(), nullptr, 0, &handle, 1, 0) >= 0 && handle >= 0) {
    fanlcat_rec row{};
    if (fa_invoice_category_read(handle, category, 4, &row) >= 0) {
      if (blank(row.additions_mask, 16)) {
        // A failed parent read clears the row, so nothing left by it reaches the test below.
        if (fa_invoice_category_read(handle, category, 2, &row) < 0) row = fanlcat_rec{};
      }
      if (!blank(row.additions_mask, 16)) {
        // code is written only when a mask was found, so the caller must look at the result before
        // using it.
        std::snprintf(code, 18, "%.17s", row.additions_mask);
        found = 1;
      }
    }
    dbi_close(handle, 0);
  }
  if (!found && complain == 1) fpopmsg("can't_find_additions", category, 0);
  return found;
}

void fa_mask_fill_department(const char* template_no, char* mask) {
  ScopedApp app("fa", "fa_integration");
  // The fallback of 10 lies above the range of 1 to 9, so mask is left alone when it applies.
  const int department = SysKeyInt("FADEPTNO", "10");
  if (department < 1 || department > fa_analysis_codes) return;
  char directory[32] = {};
  SysKeyCopy("FAFILESDD", directory);
  fa_invoice_template_table table(directory);
  if (!table.open) return;
  fatemp_rec row{};
  // Read without a message, as a missing template simply leaves the mask unchanged. Another user's
  // hold is still waited for.
  if (!fa_template_read(table.handle, template_no, &row, 0)) return;
  const char* code = row.anal[department - 1];
  std::size_t next = 0;
  // next moves on only when a character is used, and the loop ends after ten. With the analysis
  // code "AB" the mask "40xxx" becomes "40AB" and a blank, because the third 'x' finds the code at
  // its end.
  for (char* at = mask; *at != '\0' && next < 10; ++at)
    if (*at == 'x') *at = code[next] ? code[next++] : ' ';
}

int fa_template_row_delete(const char* template_no, int handle, int confirm) {
  ScopedApp app("fa", "fa_integration");
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", template_no);
  fatemp_rec row{};
  LockWait wait(std::string("template ") + template_no);
  for (;;) {
    // The read locks the row and also makes it the current one, which AErase below deletes without
    // being given a key.
    const int status = ARead(handle, 1, key, 1, lockflag::lock, &row, sizeof row);
    if (status >= 0) break;
    // Only a lock held by someone else is worth another try; any other failure is told and ends
    // the deletion.
    if (status != dbstatus::locked) {
      tell_after_transaction_list("read_err_temp");
      return 0;
    }
    // At a terminal outside a transaction the operator may give up with F1;
    // any other key tries again.
    if (run_attended() && !dbi_in_transaction()) {
      const std::string message = fmsg("template_locked", template_no, 0);
      allowkey(fkey::abandon, fkey::confirm, 0);
      if (poplist(message.c_str(), nullptr) == fkey::abandon) return 0;
      continue;
    }
    // Reached only unattended or inside a transaction, so this call takes the bounded wait and
    // does not ask the operator.
    if (!fa_held_row_wait(wait, "template_locked", template_no)) return 0;
  }
  // Only -1 asks; other values delete at once. A refusal must release the lock taken by the read.
  if (confirm == -1 && !AConfDel(handle, 0, nullptr)) {
    dbi_unlock(handle, 0);
    return 0;
  }
  int deleted;
  if (UsingDA0476()) {
    // Pairs the template file with its extension before the delete, so that FileDeletex handles
    // both.
    FXSelect(fatemp_file, fatempa_file);
    deleted = FileDeletex(fatemp_file, -1, handle, key, -1);
  } else {
    deleted = AErase(handle) >= 0 ? 1 : 0;
  }
  // Released whether or not the delete succeeded.
  dbi_unlock(handle, 0);
  return deleted ? 1 : 0;
}

int fa_template_delete_by_number(const char* template_no, const char* directory, int confirm) {
  ScopedApp app("fa", "fa_integration");
  // The null test comes first because blank would otherwise be given the null pointer.
  if (template_no == nullptr || blank(template_no, fa_template_no_length)) {
    fpopmsg("fa_no_delete", 0);
    return 0;
  }
  fa_invoice_template_table table(directory);
  if (!table.open) return 0;
  return fa_template_row_delete(template_no, table.handle, confirm);
}

int fa_template_hold(const char* directory, const char* template_no, int hold) {
  ScopedApp app("fa", "fa_integration");
  fa_invoice_template_table table(directory);
  if (!table.open) return 0;
  // Zeroed because the key copied in below is shorter than its 34-byte field and brings no
  // terminator.
  fa_template_hold_rec held{};
  if (!fa_template_read(table.handle, template_no, &held.row, 1)) return 0;
  char key[121];
  fa_hold_key(key, template_no);
  // Asks only whether the key exists: no row buffer is given and no lock is taken.
  const int status = ARead(hold, 1, key, 1, 0, nullptr, 0);
  if (status >= 0) return 1;  // the first copy held stays
  // Only a definite "no row" leads to a write; after any other failure it is not known whether a
  // copy is held.
  if (!dbstatus::no_row(status)) return 0;
  std::memcpy(held.key, key, std::strlen(key));
  return AWrite(hold, &held, sizeof held, 0) >= 0 ? 1 : 0;
}

int fa_template_unhold(const char* directory, const char* template_no, int hold) {
  ScopedApp app("fa", "fa_integration");
  char key[121];
  fa_hold_key(key, template_no);
  fa_template_hold_rec held{};
  // The held copy is looked up before the template table is opened, so "nothing held" returns 0
  // without touching that table. The held row itself stays in the hold table.
  const int found = ARead(hold, 1, key, 1, 0, &held, sizeof held);
  if (found < 0) return dbstatus::no_row(found) ? 0 : -1;
  fa_invoice_template_table table(directory);
  if (!table.open) return -1;
  // Another user's hold is waited for.
  fatemp_rec current{};
  int written;
  // This read is for the lock and the position that ARewrite needs; the contents of current are
  // not used. When it fails, the status it left decides: an absent template is written as a new
  // row, while anything else, such as a hold that outlasted the wait, is passed on and ends in -1.
  if (fa_template_read(table.handle, template_no, &current, 0))
    written = ARewrite(table.handle, &held.row, sizeof held.row, 1);
  else if (dbstatus::no_row(*Geterrcode()))
    written = AWrite(table.handle, &held.row, sizeof held.row, 0);
  else
    written = *Geterrcode();
  dbi_unlock(table.handle, 0);
  return written >= 0 ? 1 : -1;
}
