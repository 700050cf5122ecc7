// The default key routines of a paging browse window: reading a key, search,
// start, paging, choosing, printing, the cursor and the form pages.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/common/link_browse/browse_print.h"

namespace {

// Carries out the default keys of the browse window by stepping the list relative to the page on
// screen. After a draw the list stands on the record of the last line shown, and the routines
// count back from there with shown and cursor. linkbrow_draw reads forward, so before calling it
// they leave the list just before the record wanted on the first line.
constexpr int SEARCH_WIDTH_LIMIT = 78;
constexpr std::size_t PRINT_FORM_NAME_LIMIT = 17;  // the print forms add three characters

bool has(const LinkBrowse* b, int slot) { return b->handler[slot] != nullptr; }

// Shows form page k (1 is the base form).
void show_form_page(LinkBrowse* b) {
  // Closed first, because current_form is about to be overwritten with the new name.
  closform(b->current_form);
  // Later pages add a suffix, so page 2 of ORDERS is ORDERS_02; cutting the base to 17 characters
  // keeps a two-digit page's name within 20.
  if (b->form_page == 1)
    std::snprintf(b->current_form, LINKBROW_NAME_SIZE, "%s", b->form);
  else
    std::snprintf(b->current_form, LINKBROW_NAME_SIZE, "%.17s_%02d", b->form, b->form_page);
  openform(b->current_form);
  linkbrow_reread(b);
}

}  // namespace

int linkbrow_read_key(LinkBrowse* b) {
  const std::string legend = join_msgs(has(b, 1) ? "1" : "", has(b, 2) ? "f2_search" : "",
                                       has(b, 3) && has(b, 6) && has(b, 7) ? "f3_f6_f7_a" : "",
                                       has(b, 9) ? "f9_accept" : "", has(b, 10) ? "10" : "");
  if (has(b, 35) && has(b, 36)) {
    const bool sideways = has(b, 33) && has(b, 34) && b->form_pages > 1;
    const std::string cursor_legend = fmsg(sideways ? "up_down_left_right" : "up_down", 0);
    fkeys(legend.c_str(), cursor_legend.c_str(), 0);
  } else {
    fkeys(legend.c_str(), 0);
  }
  allowkey(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, fkey::up, fkey::down, fkey::left, fkey::right,
           fkey::confirm, 0);
  WRecordSourceLocation("GETKEY", "linkbrow", 892);
  getkey(1);
  allowkey(0);
  const int key = *Getgotkey();
  // Cursor keys and keys 15 and 16 leave the shared function key as it was.
  if (key >= 1 && key <= 14) *Getfnkey() = key;
  return key;
}

// linkbrow_run itself ends on key 1; this routine only fills the slot so that linkbrow_dispatch
// does not ring the bell.
int linkbrow_no_action(LinkBrowse*) { return -1; }

int linkbrow_search(LinkBrowse* b) {
  int width = b->list->key_length[b->key_no];
  if (width > SEARCH_WIDTH_LIMIT) width = SEARCH_WIDTH_LIMIT;
  // The field starts empty rather than with whatever the buffer held.
  char key[SEARCH_WIDTH_LIMIT + 1] = {};
  char format[16];
  std::snprintf(format, sizeof format, "S%d", width);
  char saved[APPSTATE_SIZE];
  bool switched = false;
  // If the form does not open in the current application, another is set for the search and the
  // saved one is restored afterwards.
  if (openform("search") < 0) {
    saveapp(saved);
    switched = true;
    setapp("ce", "linked_list", 0);
    openform("search");
  }
  fkeys(join_msgs("f1_abandon", "f9_accept"), 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  WRecordSourceLocation("GETFIELD", "linkbrow", 1077);
  getfield("search", 0, 1, "search_key", key, format, 0);
  closform("search");
  if (switched) restapp(saved);
  // Any other key leaves the page and list position alone.
  if (*Getfnkey() == fkey::accept) linkbrow_start_at(b, key, 0);
  return -1;
}

int linkbrow_top(LinkBrowse* b) {
  linkbrow_read(b, 'F', nullptr);
  linkbrow_read(b, 'P', nullptr);
  b->cursor = 1;
  if (b->paging) b->page = 1;
  linkbrow_draw(b);
  return -1;
}

int linkbrow_next_page(LinkBrowse* b) {
  // A trial step shows whether anything follows; either way a step back returns to the last line's
  // record.
  if (!linkbrow_read(b, 'N', nullptr)) {
    fpopmsg("end_of_file", 0);
    linkbrow_read(b, 'P', nullptr);
    return -1;
  }
  linkbrow_read(b, 'P', nullptr);
  if (b->paging) {
    ++b->page;
    b->cursor = 1;
  }
  linkbrow_draw(b);
  return -1;
}

int linkbrow_prev_page(LinkBrowse* b) {
  // With records 11 to 20 shown, nine steps back reach 11 and the next read gives 10. Ten more
  // steps stop before record 1, so the draw shows 1 to 10.
  linkbrow_steps(b, 'P', b->shown - 1);  // onto the first line's record
  if (!linkbrow_read(b, 'P', nullptr)) {
    fpopmsg("file_start", 0);
    linkbrow_steps(b, 'N', b->shown);
    return -1;
  }
  linkbrow_steps(b, 'P', b->lines);
  if (b->paging) {
    --b->page;
    b->cursor = 1;
  }
  linkbrow_draw(b);
  return -1;
}

int linkbrow_accept(LinkBrowse* b) {
  if (b->shown == 0) {
    bell();
    return -1;
  }
  // With 10 lines shown and the cursor on 4, six steps back put the chosen record in the buffer.
  // The list then no longer stands on the last line.
  linkbrow_steps(b, 'P', b->shown - b->cursor);
  return -1;
}

int linkbrow_print_list(LinkBrowse* b) {
  if (std::strlen(b->form) > PRINT_FORM_NAME_LIMIT) {
    bell();
    return -1;
  }
  // Counts the records above the page, since printing loses the position. For a page of 11 to 20,
  // before is 10, and 20 steps from the start return to record 20.
  linkbrow_steps(b, 'P', b->shown - 1);
  int before = 0;
  while (linkbrow_read(b, 'P', nullptr)) ++before;
  print_link_browse(b);
  // Back on the record of the page's last line.
  linkbrow_read(b, 'F', nullptr);
  linkbrow_read(b, 'P', nullptr);
  linkbrow_steps(b, 'N', before + b->shown);
  return -1;
}

int linkbrow_line_up(LinkBrowse* b) {
  if (b->shown == 0) {
    bell();
    return -1;
  }
  b->cursor = b->cursor <= 1 ? b->shown : b->cursor - 1;
  linkbrow_reread(b);
  return -1;
}

int linkbrow_line_down(LinkBrowse* b) {
  if (b->shown == 0) {
    bell();
    return -1;
  }
  b->cursor = b->cursor >= b->shown ? 1 : b->cursor + 1;
  linkbrow_reread(b);
  return -1;
}

int linkbrow_line_prev_form(LinkBrowse* b) {
  if (b->form_pages <= 1) {
    bell();
    return -1;
  }
  b->form_page = b->form_page <= 1 ? b->form_pages : b->form_page - 1;
  show_form_page(b);
  return -1;
}

int linkbrow_line_next_form(LinkBrowse* b) {
  if (b->form_pages <= 1) {
    bell();
    return -1;
  }
  // Wraps to the base form after the last form page.
  b->form_page = b->form_page >= b->form_pages ? 1 : b->form_page + 1;
  show_form_page(b);
  return -1;
}
