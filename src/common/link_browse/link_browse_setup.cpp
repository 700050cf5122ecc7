// Setting up a paging browse window: its context, columns, key, order,
// filter, page mode, form and key routines, and closing it.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/link_browse/link_browse.h"

namespace {

// Readies a LinkBrowse for use and winds it up again. linkbrow_init has to run first, since it
// zeroes the whole structure before it opens the form, fills the routine slots and creates the
// column list; columns, filter, page mode and replacement routines set earlier would be lost. The
// setters then change single parts of that state. linkbrow_close gives up the current form and the
// column list, while the caller's own list and record are left alone.
constexpr int NAME_LENGTH = LINKBROW_NAME_SIZE - 1;
// Form pages are looked for only under names that leave room for "_02" ...
constexpr std::size_t FORM_PAGES_NAME_LIMIT = 18;

void copy_name(char* target, const char* name) { std::snprintf(target, LINKBROW_NAME_SIZE, "%.20s", name); }

// Opens a form as the window's form: its cursor field gives the lines of a
// page, and its variants "<form>_02", "_03" ... the form pages.
void open_window_form(LinkBrowse* b, const char* name) {
  copy_name(b->form, name);
  copy_name(b->current_form, b->form);
  *Geterrcode() = openform(b->form);
  int low = 0, high = 0;
  arraylim(b->form, b->cursor_field, &low, &high);
  if (low != 1) {
    closform(b->form);
    aborterr(fmsg("browse_start_not_1", b->form, b->cursor_field, 0));
  }
  // Both ends count: subscripts 1 to 15 give 15 lines.
  b->lines = high - low + 1;
  b->form_page = 1;
  b->form_pages = 1;
  // A name of 17 characters plus the three of "_02" makes 20, the most that copy_name keeps.
  if (std::strlen(name) >= FORM_PAGES_NAME_LIMIT) return;
  // The opens below are only trials, so the status of opening the main form is kept and put back
  // for the caller.
  const int status = *Geterrcode();
  for (int k = 2; k <= 99; ++k) {
    char variant[LINKBROW_NAME_SIZE + 4];
    std::snprintf(variant, sizeof variant, "%s_%02d", b->form, k % 100);
    // Counting stops at the first gap: with "_02" and "_04" but no "_03", form_pages ends at 2.
    if (openform(variant) < 0) break;
    closform(variant);
    ++b->form_pages;
  }
  *Geterrcode() = status;
}

}  // namespace

int linkbrow_init(LinkBrowse* browse, LinkedList* list, void* record, const char* form, const char* cursor_field) {
  std::memset(static_cast<void*>(browse), 0, sizeof *browse);
  browse->list = list;
  browse->record = record;
  linkbrow_set_form(browse, form, cursor_field, 1);
  linkbrow_set_key(browse, 0, 'A');
  const struct {
    int slot;
    LinkBrowseHandler routine;
  } defaults[] = {
      {0, linkbrow_read_key},       {1, linkbrow_no_action},        {2, linkbrow_search},
      {3, linkbrow_top},            {6, linkbrow_next_page},        {7, linkbrow_prev_page},
      {9, linkbrow_accept},         {10, linkbrow_print_list},      {31, linkbrow_line_down},
      {33, linkbrow_line_prev_form}, {34, linkbrow_line_next_form}, {35, linkbrow_line_up},
      {36, linkbrow_line_down},
  };
  for (const auto& d : defaults) linkbrow_set_handler(browse, d.slot, d.routine, nullptr);
  LinkedList& columns = browse->columns;
  columns.data_size = sizeof(LinkBrowseColumn);
  columns.mode = 'U';
  columns.key_count = 1;
  // The key is read from the start of each column entry, so the name has to stay at offset 0.
  columns.key_offset[0] = 0;
  columns.key_length[0] = NAME_LENGTH;
  return list_create(&columns);
}

int linkbrow_add_column(LinkBrowse* browse, void* data, const char* field) {
  return linkbrow_add_column_fmt(browse, data, field, nullptr, nullptr);
}

int linkbrow_add_column_fmt(LinkBrowse* browse, void* data, const char* field, LinkBrowseFormat format,
                            void* format_data) {
  LinkBrowseColumn column{};
  copy_name(column.name, field);
  column.name_text = field;
  // Only the address is kept, so the variable must outlive the browse.
  column.data = data;
  column.format = format;
  column.format_data = format_data;
  // A non-zero answer means the column went in as new; otherwise the entry of that name is read
  // and rewritten below.
  if (list_try_write(&browse->columns, &column)) return -1;
  // The later definition of a field wins.
  char key[LINKBROW_NAME_SIZE];
  std::memcpy(key, column.name, sizeof key);
  LinkBrowseColumn existing{};
  if (!list_read(&browse->columns, "D", 0, key, &existing)) return 0;
  return list_rewrite(&browse->columns, &column);
}

void linkbrow_set_key(LinkBrowse* browse, int key_no, char order) {
  // -1 leaves the key and 0 leaves the order, so either can be changed alone.
  if (key_no != -1) browse->key_no = key_no;
  if (order != 0) browse->order = order;
}

void linkbrow_set_filter(LinkBrowse* browse, LinkBrowseFilter filter, void* filter_data) {
  // Filter and page mode exclude each other, and the filter wins in both orders: here paging is
  // switched off, while linkbrow_set_page_mode refuses.
  if (browse->paging) {
    fpopmsg("paging_and_select", 0);
    browse->paging = 0;
  }
  browse->filter = filter;
  browse->filter_data = filter_data;
}

void linkbrow_set_page_mode(LinkBrowse* browse) {
  if (browse->filter) {
    fpopmsg("paging_and_select", 0);
    return;
  }
  browse->paging = -1;
}

void linkbrow_set_form(LinkBrowse* browse, const char* form, const char* cursor_field, int attribute) {
  // This must precede opening the form, because open_window_form measures the page by the stored
  // cursor field.
  if (cursor_field) copy_name(browse->cursor_field, cursor_field);
  if (attribute != -1) browse->attribute = attribute;
  if (form) open_window_form(browse, form);
}

int linkbrow_set_handler(LinkBrowse* browse, int slot, LinkBrowseHandler routine, void* data) {
  if (slot < 0 || slot >= LINKBROW_SLOTS) return slot;
  // Slot 0 can be replaced but not emptied, so clearing it leaves the old routine.
  if (slot == 0 && !routine) return slot;
  browse->handler[slot] = routine;
  browse->handler_data[slot] = data;
  return slot;
}

void linkbrow_clear_handler(LinkBrowse* browse, int slot) { linkbrow_set_handler(browse, slot, nullptr, nullptr); }

void linkbrow_close(LinkBrowse* browse) {
  closform(browse->current_form);
  list_free(&browse->columns);
}
