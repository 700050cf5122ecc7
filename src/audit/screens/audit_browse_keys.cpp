// Key reading, legends and page sizes of the audit screens' browses.
#include "src/audit/screens/audit_browse_keys.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/directory/primary_key.h"

namespace {

// Gives the audit browses a key reader whose legend is built from the handlers set in the browse.
// The handler slots are the shared state: a slot cleared by OfferLineKeys is missing from the
// legend at the next read. The list must therefore be filled and the handlers set before
// OfferLineKeys is called, and that before RunUntilAbandoned enters the loop. The page size is
// carried by the prefix of the form's name, which TogglePageSize swaps.
constexpr int kBigFormParts = 4;
constexpr const char* kBigPrefix = "Abig_";

bool has(const LinkBrowse* b, int slot) { return b->handler[slot] != nullptr; }
const char* when(bool offered, const char* key) { return offered ? key : ""; }

}  // namespace

std::string AuditBrowseForm(const DbTable* table, const char* name) {
  int parts = 0;
  PrimaryKeyProperties(table, nullptr, nullptr, &parts);
  return std::string(parts <= kBigFormParts ? kBigPrefix : "A") + name;
}

int AuditBrowseKey(LinkBrowse* b) {
  const char* f11 = static_cast<const char*>(b->handler_data[0]);
  const std::string first = join_msgs(when(has(b, 1), "1"), when(has(b, 2), "f2_search"),
                                      when(has(b, 3) && has(b, 6) && has(b, 7), "f3_f6_f7_a"),
                                      when(has(b, 8), "f8_join"), when(has(b, 9), "f9_accept"),
                                      when(has(b, 10), "10"));
  const bool cursor = has(b, fkey::up) && has(b, fkey::down);
  const char* cursor_key = b->form_pages > 1 ? "up_down_left_right" : "up_down";
  const std::string second =
      join_msgs(when(cursor, cursor_key), when(has(b, 4), "f4_audit_notes"), when(has(b, 5), "f5_show_all"),
                when(has(b, 11) && f11, f11), when(has(b, 12), "f12_toggle_page_size"),
                when(has(b, 14), "f14_notes"));
  fkeys(first.c_str(), second.c_str(), 0);
  // These keys are let through whether or not they have a handler; the legend alone tells the
  // operator which ones do.
  allowkey(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, fkey::confirm, fkey::left, fkey::right, fkey::up,
           fkey::down, 0);
  WRecordSourceLocation("GETKEY", "aubrowse", 1);
  getkey(1);
  allowkey(0);
  const int key = *Getgotkey();
  // The confirm and cursor keys lie outside 1 to 14 and leave the stored function key as it was.
  if (key >= 1 && key <= 14) *Getfnkey() = key;
  return key;
}

// The big prefix is replaced by "A", or the leading "A" by the big prefix. "Ax" becomes "Abig_x",
// four characters longer, which the 8 spare bytes hold.
int TogglePageSize(LinkBrowse* b) {
  char form[LINKBROW_NAME_SIZE + 8];
  if (std::strncmp(b->form, kBigPrefix, std::strlen(kBigPrefix)) == 0)
    std::snprintf(form, sizeof form, "A%s", b->form + std::strlen(kBigPrefix));
  else
    std::snprintf(form, sizeof form, "%s%s", kBigPrefix, b->form + 1);
  closform(b->current_form);
  linkbrow_set_form(b, form, nullptr, -1);
  linkbrow_refresh(b);
  return -1;
}

void OfferLineKeys(LinkBrowse* b) {
  if (b->list->record_count > 0) return;
  // Nothing here sets the handlers again, so lines added to the list later do not bring these keys
  // back.
  for (int slot : {2, 3, 6, 7, 9, 12, fkey::confirm, fkey::left, fkey::right, fkey::up, fkey::down})
    linkbrow_clear_handler(b, slot);
}

void ContinueOnF9(const char* form, int source_line) {
  fkeys(join_msgs("f9_continue"), 0);
  allowkey(fkey::accept, 0);
  WRecordSourceLocation("GETKEY", "aubrowse", source_line);
  getkey(1);
  allowkey(0);
  closform(form);
}

void RunUntilAbandoned(LinkBrowse* b) {
  linkbrow_start_at(b, nullptr, 0);
  while (linkbrow_dispatch(b) != fkey::abandon) {
  }
}
