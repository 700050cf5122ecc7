// Copying a line's fixed-asset template for the rest of its quantity.
#include "src/orderlines/fa_templates/fa_templates_copy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/assets/fixed_assets/fa_template_numbers.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"

namespace {

// One copy of the template row under a new number; false when none could
// be written.
bool write_copy(const char* template_no, const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", template_no);
  fatemp_rec row{};
  fatempa_xstruct ext{};
  if (!fa_template_read_locked(key, &row, &ext)) return false;
  // The source is only read, so its lock can go now; row and ext keep its values as the base of
  // the copy.
  FileUnlock(fatemp_file, fa_update_instance);
  char number[fa_template_no_length + 1] = {};
  char asset[12] = {};
  // Both numbers are drawn before the transaction below is opened. When the asset number fails,
  // the template counter has already been rewritten, and no copy is written.
  if (!next_fa_template_number(number, sizeof number) || !next_fa_asset_number(asset, sizeof asset)) return false;
  char new_key[121];
  std::snprintf(new_key, sizeof new_key, "%-10.8s", number);
  // Copies exactly the field's size from the blank-padded key, so the old number is fully
  // overwritten.
  std::memcpy(row.template_no, new_key, sizeof row.template_no);
  std::snprintf(row.asset_no, sizeof row.asset_no, "%-14.14s", asset);
  // The copy and the line's link to it stand or fall together.
  TransactionScope rows;
  FXSelect(fatemp_file, fatempa_file);
  // The link is tried only once the template is written; if either fails, the transaction is
  // marked failed and neither is kept.
  if (!FileWritex(fatemp_file, fa_update_instance, -1, &row, &ext, 0, 0, sizeof ext) ||
      !fa_link_write(line_key, number)) {
    rows.fail("a copied fixed-asset template was left without its line");
    return false;
  }
  return rows.commit();
}

}  // namespace

int fa_copy_count(int most) {
  constexpr const char* form = "copy_templates";
  openform(form);
  char most_text[16];
  std::snprintf(most_text, sizeof most_text, "%10d", most);
  putfield(form, "num_p", fmsg("num_p", most_text, 0), 0);
  char number[8] = {};
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  getfield(form, 1, 1, "num", number, "N5", 0);
  const int key = *Getfnkey();
  closform(form);
  // Any key but accept gives 0, whatever was typed.
  if (key != fkey::accept) return 0;
  const int asked = std::atoi(number);
  // With most 4, an entry of 7 gives 4, 3 gives 3 and -2 gives 0.
  return asked > most ? most : asked < 0 ? 0 : asked;
}

int fa_templates_copy(const char* template_no, const char* line_key, int most) {
  const int asked = fa_copy_count(most);
  int written = 0;
  while (written < asked && write_copy(template_no, line_key)) ++written;
  // The first failed copy ends the loop. The message then tells the user, and the copies written
  // before it are still counted in the result, which the caller adds to its own count.
  if (written < asked) fpopmsg("system_error", "fatemp.m", 0);
  return written;
}
