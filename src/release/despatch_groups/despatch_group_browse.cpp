// The browse of a despatch group's entries: the list, its window and the
// deletion of an entry.
#include "src/release/despatch_groups/despatch_group_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/release/despatch_groups/despatch_group_status.h"

namespace {

// Lists a despatch group's entries in a window where one can be chosen, added or deleted.
// despatch_group_browse fills the list and sets up the window, and must run before
// despatch_group_lines, which runs the window, frees the list and reads the chosen row. The view
// is shared by them and by the key handlers, which reach it through the browse's handler data. A
// list line carries the table key of its entry, so a choice or a deletion goes back to the table
// by key.
constexpr const char* kDespatchGroupBrowseForm = "details";
// Ten characters of order, ten of section or line and one of type, without the closing zero byte
// of the item's key.
constexpr int kItemKey = 21;

despatch_group_view* view_of(LinkBrowse* browse) {
  // despatch_group_browse stores the view in slot 0 as an untyped pointer; the slot must hold that
  // type before a handler runs.
  return static_cast<despatch_group_view*>(browse->handler_data[0]);
}

int add_entries(LinkBrowse* browse) {
  // The list's form is closed before the entry screen takes over.
  closform(browse->current_form);
  despatch_detail_entry(view_of(browse));
  return -1;
}

}  // namespace

despatch_entry_item despatch_entry_item_of(const opdespd_rec& entry) {
  despatch_entry_item item{};
  // The precisions stop each copy at ten characters, so the table's fields need no closing zero
  // byte.
  std::snprintf(item.key, sizeof item.key, "%.10s%.10s%c", entry.order_no, entry.section_or_line,
                entry.entry_type[0]);
  // The same key with the group number in front: 31 characters and the closing zero fill the field
  // of 32.
  std::snprintf(item.entry_key, sizeof item.entry_key, "%.10s%.10s%.10s%c", entry.despatch_no, entry.order_no,
                entry.section_or_line, entry.entry_type[0]);
  std::snprintf(item.order, sizeof item.order, "%.10s", entry.order_no);
  std::snprintf(item.line, sizeof item.line, "%.10s", entry.section_or_line);
  std::snprintf(item.type, sizeof item.type, "%c", entry.entry_type[0]);
  // A value of 12.5 becomes 12.50 behind five blanks, and a weight of 12.5 becomes 12.500 behind
  // four, so the figures line up on the right.
  std::snprintf(item.value, sizeof item.value, "%10.*f", 2, entry.value);
  std::snprintf(item.weight, sizeof item.weight, "%10.*f", 3, entry.weight);
  despatch_line_status(entry, item.status);
  return item;
}

int despatch_group_browse(despatch_group_view* view) {
  // The list is made before the switch is tested, so despatch_group_lines has a valid list to free
  // even when despatch groups are off.
  view->list = LinkedList{};
  list_create_unique(&view->list, sizeof(despatch_entry_item), kItemKey);
  if (!UsingDA0282()) return 0;
  for_each_group_entry(view->opdespd, view->despatch_no, [&](const opdespd_rec& entry) {
    const despatch_entry_item item = despatch_entry_item_of(entry);
    list_try_write(&view->list, &item);
  });
  LinkBrowse* browse = &view->browse;
  linkbrow_init(browse, &view->list, &view->item, kDespatchGroupBrowseForm, "order");
  // The columns point into view->item, the window's record buffer, so the view must stay in place
  // while the window is in use.
  linkbrow_add_column(browse, view->item.order, "order");
  linkbrow_add_column(browse, view->item.line, "line");
  linkbrow_add_column(browse, view->item.type, "type");
  linkbrow_add_column(browse, view->item.status, "lstatus");
  linkbrow_add_column(browse, view->item.value, "value");
  linkbrow_add_column(browse, view->item.weight, "weight");
  browse->handler_data[0] = view;
  if (view->edit == -1) {
    linkbrow_set_handler(browse, fkey::f4, add_entries, view);
    linkbrow_set_handler(browse, fkey::f5, despatch_entry_delete, view);
  }
  // The count is taken from the list itself, so an entry the list did not take is not counted.
  return view->list.record_count;
}

int despatch_group_lines(despatch_group_view* view) {
  // With despatch groups off the window was not set up, so the list is freed and nothing is run.
  if (!UsingDA0282()) {
    list_free(&view->list);
    return 0;
  }
  // Cleared so that a choice from an earlier run cannot be taken for this one.
  view->item = despatch_entry_item{};
  const int last = linkbrow_run(&view->browse);
  const despatch_entry_item chosen = view->item;
  list_free(&view->list);
  // Leaving with another key than accept chooses nothing, and view->row keeps its old content.
  if (last != fkey::accept) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", chosen.entry_key);
  return opdespd_read(despatch_read::exact, 1, view->opdespd, key, &view->row);
}

int despatch_entry_delete(LinkBrowse* browse) {
  despatch_group_view* view = view_of(browse);
  // The accept comes before view->item is used for the key of the highlighted entry.
  linkbrow_accept(browse);
  char key[121];
  std::snprintf(key, sizeof key, "%s", view->item.entry_key);
  opdespd_rec entry{};
  // The row is read again by its key so that the handle stands on it: AConfDel is given the handle
  // and no key.
  if (opdespd_read(despatch_read::exact, 1, view->opdespd, key, &entry) != -1) return -1;
  // The table row goes first. When it is not erased the list is left alone, so the window does not
  // lose an entry the group still has.
  if (!AConfDel(view->opdespd, 1, fmsg("curr_erase", 0))) return -1;
  char list_key[LINKBROW_KEY_SIZE];
  std::snprintf(list_key, sizeof list_key, "%s", view->item.key);
  despatch_entry_item found{};
  // The read places the list on the line that list_erase then removes. It fills a separate item,
  // so view->item is not overwritten.
  if (list_read(&view->list, "D", 0, list_key, &found)) list_erase(&view->list);
  linkbrow_refresh(browse);
  return -1;
}
