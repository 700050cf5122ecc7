// The pages of a paging browse window: positioning at a key, drawing a page
// from the list, reading it again, and the key loop.
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/common/link_browse/link_browse.h"

namespace {

// The window's key of the record in the record buffer, whole.
void record_key(const LinkBrowse* b, char* key) {
  const int length = b->list->key_length[b->key_no];
  std::memcpy(key, static_cast<const char*>(b->record) + b->list->key_offset[b->key_no],
              static_cast<std::size_t>(length));
  key[length] = '\0';
}

int page_count(const LinkBrowse* b) {
  const int count = b->list->record_count;
  return count == 0 || b->lines < 1 ? 1 : (count - 1) / b->lines + 1;
}

const char* column_text(LinkBrowse* b, const LinkBrowseColumn& c) {
  if (!c.format) return c.data ? static_cast<const char*>(c.data) : "";
  const char* text = c.format(c.data ? c.data : b->record, c.format_data);
  return text ? text : "";
}

// Draws line n with the record in the record buffer, or blank; highlighted
// when asked.
void draw_line(LinkBrowse* b, int n, bool blank, bool highlighted) {
  putarray(b->current_form, "end_of_file", n, "", 0);
  LinkBrowseColumn c{};
  for (int found = list_read(&b->columns, "F", 0, nullptr, &c); found;
       found = list_read(&b->columns, "N", 0, nullptr, &c)) {
    const bool cursor_column = highlighted && std::strcmp(c.name, b->cursor_field) == 0;
    const int kept = cursor_column ? chattr(b->current_form, b->cursor_field, -1, b->attribute) : 0;
    putarray(b->current_form, c.name, n, blank ? "" : column_text(b, c), 0);
    if (cursor_column) chattr(b->current_form, b->cursor_field, -1, kept);
  }
}

}  // namespace

void linkbrow_draw(LinkBrowse* b) {
  if (b->paging) {
    char lines[16], page[16], pages[16];
    std::snprintf(lines, sizeof lines, "%d", b->list->record_count);
    std::snprintf(page, sizeof page, "%d", b->page);
    std::snprintf(pages, sizeof pages, "%d", page_count(b));
    putfield(b->current_form, "lines", lines, "page", page, "pages", pages, 0);
  }
  int shown = 0;
  while (shown < b->lines && linkbrow_read(b, 'N', nullptr)) {
    ++shown;
    if (shown == 1) record_key(b, b->first_key);
    draw_line(b, shown, false, shown == b->cursor);
  }
  b->shown = shown;
  for (int n = shown + 1; n <= b->lines; ++n) draw_line(b, n, true, false);
  if (shown < b->lines) {
    if (!b->paging) putarray(b->current_form, "end_of_file", shown + 1, fmsg("end_of_file", 0), 0);
    linkbrow_read(b, 'P', nullptr);  // back on the last line drawn
  }
  if (shown == 0) std::memset(b->record, 0, static_cast<std::size_t>(b->list->data_size));
  if (shown > 0 && shown < b->cursor) {
    b->cursor = shown;
    draw_line(b, shown, false, true);
  }
}

void linkbrow_reread(LinkBrowse* b) {
  if (b->paging) {
    if (b->page > page_count(b)) {
      b->page = page_count(b);
      b->cursor = b->lines;
    }
    linkbrow_read(b, 'F', nullptr);
    linkbrow_read(b, 'P', nullptr);
    linkbrow_steps(b, 'N', (b->page - 1) * b->lines);
  } else {
    if (linkbrow_read(b, 'D', b->first_key)) linkbrow_read(b, 'P', nullptr);
    if (linkbrow_read(b, 'N', nullptr)) {
      linkbrow_read(b, 'P', nullptr);  // the page starts at the old first record or the one after its key
    } else {
      // Nothing at or after the old first key: the last records of the list.
      linkbrow_steps(b, 'P', b->lines + 1);
      b->cursor = b->lines;
    }
  }
  linkbrow_draw(b);
}

void linkbrow_start_at(LinkBrowse* b, const char* key, int line) {
  char wanted[LINKBROW_KEY_SIZE];
  if (key)
    std::snprintf(wanted, sizeof wanted, "%.200s", key);
  else
    record_key(b, wanted);
  linkbrow_read(b, 'D', wanted);
  if (b->paging) {
    const int before = linkbrow_steps(b, 'P', b->list->record_count + 1);
    b->page = before / b->lines + 1;
    b->cursor = before - (b->page - 1) * b->lines + 1;
    linkbrow_steps(b, 'N', (b->page - 1) * b->lines);
  } else {
    if (line == 0) line = (b->lines + 1) / 2;
    const int done = linkbrow_steps(b, 'P', line);
    b->cursor = done == line ? done : done + 1;
  }
  linkbrow_draw(b);
}

void linkbrow_refresh(LinkBrowse* b) { linkbrow_reread(b); }

int linkbrow_dispatch(LinkBrowse* b) {
  const int key = b->handler[0](b);
  b->last_key = key;
  if (key >= 1 && key < LINKBROW_SLOTS && b->handler[key])
    b->handler[key](b);
  else
    bell();
  return key;
}

int linkbrow_run(LinkBrowse* b) {
  linkbrow_start_at(b, nullptr, 0);
  int key = 0;
  do key = linkbrow_dispatch(b);
  while (key != 1 && !(key == 9 && b->shown != 0));
  linkbrow_close(b);
  return key;
}
