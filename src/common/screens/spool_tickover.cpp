// The print progress window of the printing programs.
#include "src/common/screens/spool_tickover.h"

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"

namespace {

// Keeps the operator informed in one named form: opening it comes first and fills the action text,
// each count overwrites the records text, and both flush the screen at once.
constexpr const char* tickover_form = "spool_tickover";

}  // namespace

void open_spool_tickover(const char* message_key) {
  openform(tickover_form);
  putfield(tickover_form, "action", fmsg(message_key, nullptr), 0);
  scrflush(1);
}

void close_spool_tickover() { closform(tickover_form); }

void spool_tickover_count(const char* text) {
  putfield(tickover_form, "records_spooled", text, 0);
  scrflush(1);
}
