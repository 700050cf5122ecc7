// The transfer file look-up.
#include "src/nominal/intercompany/transfer_file_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/list/linked_list.h"
#include "src/nominal/intercompany/transfer_services.h"

namespace {

// Gathers a company's transfer file names into a linked list and lets the user pick one on a form.
// The browse fills its list through the list function and frees it on both ways out; a caller that
// uses the list function directly keeps the filled list and frees it itself.
constexpr int transfer_file_entry_size = ie_transfer_name_limit + 1;

}  // namespace

int ie_transfer_file_list(LinkedList* list, const char* company) {
  list_create_unique(list, transfer_file_entry_size, ie_transfer_name_limit);
  popup(fmsg("run_in_progress", 0), nullptr);
  for (const std::string& file : ie_transfer_files(company)) {
    char entry[transfer_file_entry_size];
    // The key has a fixed width, so "A1.IUF" is stored with 11 blanks after it.
    std::snprintf(entry, sizeof entry, "%-17.17s", file.c_str());
    list_try_write(list, entry);
  }
  popdown();
  return list->record_count;
}

int ie_transfer_file_browse(char* name, const char* company) {
  const ScopedApp look_up("ie", "ascii_file_browse");
  LinkedList list{};
  const int count = ie_transfer_file_list(&list, company);
  if (count == 0) {
    fpopmsg("no_files_found", 0);
    list_free(&list);
    return 0;
  }
  char current[transfer_file_entry_size];
  std::snprintf(current, sizeof current, "%-17.17s", name ? name : "");
  LinkBrowse browse{};
  linkbrow_init(&browse, &list, current, "ascii_file_br_form", "name");
  linkbrow_add_column(&browse, current, "name");
  const int last = linkbrow_run(&browse);
  // With another key the caller's name stays as it was, though the count is still returned.
  if (last == fkey::accept && name)
    std::snprintf(name, transfer_file_entry_size, "%s", trimmed_right(field_text(current, ie_transfer_name_limit)).c_str());
  list_free(&list);
  return count;
}
