// The copy of a configuration under a new code, and the deletion of one.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/discounts/configurations/config_lines.h"
#include "src/discounts/configurations/config_program.h"
#include "src/orderlines/line_checks/despatch_doc_code.h"

namespace {

// Copies a configuration, header and lines, to a code the operator enters, and deletes a whole
// configuration. The copy form checks the entry and passes a padded header to copy_rows, which
// walks the source's lines by the code in the context. Copying and deleting each run in a
// TransactionScope that is committed only after the last row has succeeded, and a line walk that
// ends is checked for a failed read before that commit.
constexpr const char* config_copy_form = "copy_config";
constexpr const char* source = "configuration_maint";

// The copy's header and every line of the source under the new code, the
// line numbers kept, in one transaction. False when a write failed (told
// once the transaction is over): nothing of the copy is then left.
bool copy_rows(const config_ctx& ctx, const ophdcon_rec& target) {
  // Every return before the commit leaves the scope uncommitted, which is what undoes the header
  // and any lines already written.
  TransactionScope together;
  ophdcon_rec header = target;
  if (!FileWrite(ophdcon_file, config_header_instance, &header, 0)) {
    // The form looked for the code before this transaction began, so another user may have added
    // it since; that case gets the same message as the form's own check.
    if (*Geterrcode() == dbstatus::duplicate)
      tell_after_transaction("on_file", 0);
    else
      config_write_failed("ophdcon.m", header.code);
    return false;
  }
  opdtcon_rec row{};
  opdtcon_xstruct ext{};
  for (bool found = config_line_first(config_search_instance, ctx.header.code, &row, &ext); found;
       found = config_line_next(config_search_instance, ctx.header.code, &row, &ext)) {
    opdtcon_rec copy = row;
    opdtcon_xstruct copy_ext = ext;
    // The key is the code padded to 20 characters and then the four characters of the line number:
    // code "AB" gives "AB", 18 blanks and the source line's number.
    std::snprintf(copy.key, sizeof copy.key, "%-20.20s%.4s", target.code, row.key + 20);
    // With the extension in use, FXSelect must come before FileWritex so that the line and its
    // extension are written together; otherwise the plain line is written alone.
    const bool written = UsingDA0431() ? (FXSelect(opdtcon_file, opdtconc_file),
                                          FileWritex(opdtcon_file, config_line_instance, -1, &copy, &copy_ext, 0, 0,
                                                     sizeof copy_ext) != 0)
                                       : FileWrite(opdtcon_file, config_line_instance, &copy, 0) != 0;
    if (!written) {
      config_write_failed("opdtcon.m", copy.key);
      return false;
    }
  }
  // The walk stops in the same way at the last line and at a failed read; without this test a copy
  // lacking lines would be committed.
  if (config_read_failed("opdtcon.m")) return false;
  if (together.commit()) return true;
  config_write_failed("ophdcon.m", header.code);
  return false;
}

}  // namespace

void config_copy(config_ctx* ctx) {
  openform(config_copy_form);
  const ophdcon_rec& from = ctx->header;
  putfield(config_copy_form, "from_code", from.code, "from_desc", from.description, "from_descind", from.description_indicator,
           "from_dp", from.decimals, 0);
  ophdcon_rec target = from;
  // Only the code starts empty; the description, indicator and decimals are offered as the source
  // has them.
  target.code[0] = '\0';
  for (;;) {
    fkeys(fmsg("f1_f9", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", source, __LINE__);
    getfield(config_copy_form, 1, 1, "to_code", target.code, "S20", "to_desc", target.description, "S40", "to_descind",
             target.description_indicator, "S2", "to_dp", target.decimals, "S1", 0);
    setkeys(0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    // Any other key shows the form again with what was typed. A finished copy also comes back
    // here, so several copies can be made until the operator abandons.
    if (key != fkey::accept) continue;
    if (blank_text(target.code, 20)) {
      fpopmsg("blank_code", 0);
      continue;
    }
    if (!blank_text(target.description_indicator, 2) &&
        !is_despatch_doc_code(fit_text(target.description_indicator, 2).c_str())) {
      fpopmsg("invalid_ind", 0);
      continue;
    }
    // One digit from 0 to 6 is required, so a blank is refused too.
    if (!(target.decimals[0] >= '0' && target.decimals[0] <= '6')) {
      fpopmsg("invalid_dp", 0);
      continue;
    }
    char key_text[121];
    std::snprintf(key_text, sizeof key_text, "%-20.20s", target.code);
    ophdcon_rec existing{};
    if (FileRead(ophdcon_file, 1, "D", 1, key_text, 0, &existing, 0)) {
      fpopmsg("on_file", 0);
      continue;
    }
    // Finding no row means the code is free only if the table did not fail; after a failure
    // nothing is copied and the form is offered again.
    if (config_read_failed("ophdcon.m")) continue;
    ophdcon_rec row = target;
    // The padding goes into a separate record, so the form's own fields stay as entered for the
    // next turn.
    std::snprintf(row.code, sizeof row.code, "%-20.20s", target.code);
    if (copy_rows(*ctx, row)) fpopmsg("code_copied", 0);
  }
  closform(config_copy_form);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", ctx->header.code);
  // The code's header read again for the screen; one that cannot be is told.
  if (!FileRead(ophdcon_file, config_header_instance, "D", 1, key, 0, &ctx->header, 0))
    config_read_failed("ophdcon.m");
}

// Deletes the lines first and the header last, in one transaction, so a failure at any step leaves
// the configuration whole. A walk cut short by a failed read also stops before the header, which
// would otherwise go while some of its lines remained.
bool config_delete(config_ctx* ctx) {
  TransactionScope together;
  opdtcon_rec row{};
  opdtcon_xstruct ext{};
  for (bool found = config_line_first(config_search_instance, ctx->header.code, &row, &ext); found;
       found = config_line_next(config_search_instance, ctx->header.code, &row, &ext))
    if (!config_line_delete(row.key)) return false;
  if (config_read_failed("opdtcon.m")) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", ctx->header.code);
  ophdcon_rec header{};
  // The header is read with a hold through the same instance that FileDelete then uses, since the
  // delete acts on the row that instance holds.
  if (!FileRead(ophdcon_file, config_header_instance, "D", 1, key, 1, &header, 0) ||
      !FileDelete(ophdcon_file, config_header_instance)) {
    config_write_failed("ophdcon.m", key);
    return false;
  }
  if (together.commit()) return true;
  config_write_failed("ophdcon.m", key);
  return false;
}
