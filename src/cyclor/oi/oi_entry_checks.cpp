// Settings checked when order or invoice entry starts, and the policy for an
// order without a postcode.
#include "src/cyclor/oi/oi_entry_checks.h"

#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"

namespace {

constexpr std::size_t document_number_width = 6;

// Reads the key into the shared system row; its value without trailing
// blanks, or nothing when the key is missing.
bool read_last_number(int sysdir_handle, const char* key, std::string& value) {
  char text[sizeof(sysdir_rec::value)] = "";
  if (t_rdsys(sysdir_handle, key, text, 0, syskey_quiet) < 0) return false;
  sysdir_rec* shared = reinterpret_cast<sysdir_rec*>(Getsyrec());
  std::memset(shared, 0, sizeof *shared);
  std::strncpy(shared->key_name, key, sizeof shared->key_name - 1);
  std::memcpy(shared->value, text, sizeof shared->value);
  value = text;
  value.erase(value.find_last_not_of(' ') + 1);
  return true;
}

}  // namespace

void oi_check_last_numbers(int sysdir_handle) {
  std::string credit_note;
  if (!read_last_number(sysdir_handle, "OPLASTCRN", credit_note) || credit_note == "INVOICE") return;
  if (credit_note.size() > document_number_width) aborterr(fmsg("lastcrn_too_big", 0));
  std::string invoice;
  if (read_last_number(sysdir_handle, "OPLASTINV", invoice) && invoice.size() > document_number_width)
    aborterr(fmsg("lastinv_too_big", 0));
}

int oi_postcode_check(const char*) {
  const std::string policy = SysKeyValue("POSTCODWRN", "10");
  if (policy == "MANDATORY") {
    fpopmsg("error_postcode_empty", 0);
    return 0;
  }
  if (policy == "WARN") {
    allowkey(fkey::abandon, fkey::accept, 0);
    const int key = poplist(fmsg("warning_postcode_empty", 0), fmsg("f9_override", 0), nullptr);
    return key == fkey::abandon ? 0 : -1;
  }
  return -1;
}
