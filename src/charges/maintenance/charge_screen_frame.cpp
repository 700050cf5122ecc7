// What every charge screen does around its input.
#include "src/charges/maintenance/charge_screen_frame.h"

#include <optional>

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/datafile/access/transaction_scope.h"

// The caller's application is saved before setapp replaces it; in the other order the destructor
// would give back this program's own settings.
charge_screen_frame::charge_screen_frame(const char* form) : form_(form) {
  saveapp(saved_);
  setapp("op", "charge_scheme_entry", 0);
  openform(form_);
}

charge_screen_frame::~charge_screen_frame() {
  fkeys(0);
  closform(form_);
  screen_show();
  restapp(saved_);
}

bool charge_load_refused(const char* charge_code, int mode, int failed_before) {
  if (mode != charge_mode_maintain || cg_failed_read_count() == failed_before) return false;
  fpopmsg("charge_not_read", charge_code, 0);
  return true;
}

void charge_display_wait() {
  fkeys(fmsg("display_keys", 0), 0);
  allowkey(fkey::accept, 0);
  getkey(1);
}

namespace {

struct ChargeTransaction {
  bool armed = false;
  std::optional<TransactionScope> scope;
};
// One state for the whole program lets the screens find the caller's transaction without a
// parameter. It has room for one armed document at a time.
ChargeTransaction& charge_transaction() {
  static ChargeTransaction state;
  return state;
}

}  // namespace

ChargeDocument::ChargeDocument() { charge_transaction().armed = true; }

// After a commit or an earlier fail the scope is empty, so this fail does nothing.
ChargeDocument::~ChargeDocument() {
  fail("a charge and its scheme's rows were left half written");
  charge_transaction().armed = false;
}

bool ChargeDocument::commit() {
  ChargeTransaction& t = charge_transaction();
  if (!t.scope) return true;
  const bool committed = t.scope->commit();
  // Dropped whether or not the commit worked, so a later fail finds nothing to end.
  t.scope.reset();
  return committed;
}

void ChargeDocument::fail(const char* why) {
  ChargeTransaction& t = charge_transaction();
  if (!t.scope) return;
  t.scope->fail(why);
  t.scope.reset();
}

void charge_write_begins() {
  ChargeTransaction& t = charge_transaction();
  // A repeated call keeps the transaction already open, and without an armed document none is
  // begun.
  if (t.armed && !t.scope) t.scope.emplace();
}

int charge_save_finish(bool written, const cgchgsch_rec& header, cgchcode_rec* charge, const char* charge_code,
                       const std::string& split_discount, const std::string& threshold_kind) {
  // On success the transaction stays open, because the caller still has its own rows to write
  // before it commits.
  if (written && charge_save_step(header, charge, split_discount, threshold_kind) == -1) return -1;
  // Nothing of the charge stands: the armed transaction ends before the
  // operator is told.
  ChargeTransaction& t = charge_transaction();
  if (t.scope) {
    t.scope->fail("the charge could not be saved");
    t.scope.reset();
  }
  fpopmsg("charge_not_saved", charge_code, 0);
  return 0;
}
