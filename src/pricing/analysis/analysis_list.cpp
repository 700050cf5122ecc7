// The analysis lines of a document while they are edited, and their save.
#include "src/pricing/analysis/analysis_list.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/pricing/analysis/analysis_file.h"

namespace {

// Keeps an edited document's analysis lines in memory as key-ordered list nodes and writes back
// what changed. analysis_nodes_get fills the list from the file, taking each row under its lock
// and keeping a stored and a working copy; screens edit the working copy. analysis_list_save
// compares the two copies to choose between delete, rewrite, insert or nothing for each line. The
// exists flag links the two steps, since a single unread line stops the whole save. Saving ends by
// freeing the list, so the lines must be fetched again before further editing.
analysis_node_data* data_of(ListNode* node) { return static_cast<analysis_node_data*>(node->data); }

void prepare(ListHead* list) {
  if (!list->compare) list->compare = analysis_node_compare;
}

std::string analysis_list_key_of(const analysis_row& row) { return std::string(row.first_part, analysis_key_length); }

ListNode* first_unread(ListHead* list) {
  for (ListNode* node = list->first; node; node = node->next)
    if (data_of(node)->exists == analysis_row_unread) return node;
  return nullptr;
}

bool same_code(const char* a, const char* b) {
  return fit_text(a, analysis_code_size - 1) == fit_text(b, analysis_code_size - 1);
}

}  // namespace

int analysis_first_line(int document_line) {
  const bool purchase_order = std::strcmp(Get_module(), "po") == 0 && PLABCAnalysis();
  return (document_line - 1) * (purchase_order ? 8 : analysis_lines_a_document_line);
}

int analysis_node_compare(const void* a, const void* b) {
  return std::memcmp(static_cast<const analysis_node_data*>(a)->working.first_part,
                     static_cast<const analysis_node_data*>(b)->working.first_part, analysis_key_length);
}

ListNode* analysis_node_find(ListHead* list, const char* key) {
  prepare(list);
  analysis_node_data probe{};
  // The key must be at least 24 characters long, as analysis_key makes it; the codes of the probe
  // stay zero and play no part in the search.
  std::memcpy(probe.working.first_part, key, analysis_key_length);
  return list_find(list, &probe);
}

ListNode* analysis_nodes_get(ListHead* list, const char* first_part, const char* second_part, int document_line,
                             int count) {
  prepare(list);
  ListNode* first = nullptr;
  const int from = analysis_first_line(document_line);
  for (int number = from; number < from + count; ++number) {
    // Copied into a string because the next analysis_key call overwrites the returned text.
    const std::string key = analysis_key(first_part, second_part, number);
    // A line already in the list is used as it is, so a second call neither reads its row again
    // nor loses its edits.
    ListNode* node = analysis_node_find(list, key.c_str());
    if (!node) {
      auto* data = new analysis_node_data{};
      // The key is set before the read, so a line without a row can still be found, named in
      // messages and inserted.
      std::memcpy(data->working.first_part, key.c_str(), analysis_key_length);
      const int status = analysis_row_take(key.c_str(), &data->stored);
      if (status >= 0) {
        // Both copies start equal, so a later difference can only come from an edit.
        data->working = data->stored;
        data->exists = 1;
      } else {
        // Clears whatever the failed read left; a missing row then simply stays at exists 0, a new
        // line.
        data->stored = analysis_row{};
        if (!dbstatus::no_row(status)) {
          data->exists = analysis_row_unread;
          if (status == dbstatus::locked)
            fpopmsg("anal_line_held", key.c_str(), 0);
          else
            fpopmsg("anal_line_not_read", key.c_str(), std::to_string(status).c_str(), 0);
        }
      }
      node = list_merge(list, new ListNode{nullptr, nullptr, data});
    }
    if (!first) first = node;
  }
  return first;
}

void analysis_lines_clear(ListHead* list, const char* first_part, const char* second_part, int lines_in_use,
                          int document_line) {
  ListNode* node = analysis_nodes_get(list, first_part, second_part, document_line, analysis_lines_a_document_line);
  // With 3 lines in use, indexes 0 to 2 keep their codes and 3 to 9 are blanked.
  for (int line = 0; node && line < analysis_lines_a_document_line; ++line, node = node->next)
    if (line >= lines_in_use) std::memset(data_of(node)->working.code, 0, sizeof data_of(node)->working.code);
}

bool analysis_codes_blank(const analysis_row* working) {
  for (const auto& code : working->code)
    if (!blank_text(code, analysis_code_size - 1)) return false;
  return true;
}

bool analysis_codes_changed(const analysis_node_data* node) {
  for (int c = 0; c < 3; ++c)
    if (!same_code(node->working.code[c], node->stored.code[c])) return true;
  return false;
}

bool analysis_list_save(ListHead* list) {
  if (ListNode* unread = first_unread(list)) {
    fpopmsg("anal_lines_not_saved", analysis_list_key_of(data_of(unread)->working).c_str(), 0);
    // Freed only after the message, which takes its key from the node.
    analysis_list_free(list);
    return false;
  }
  TransactionScope together;
  bool stored = true;
  for (ListNode* node = list->first; node && stored; node = node->next) {
    analysis_node_data* data = data_of(node);
    const bool blank = analysis_codes_blank(&data->working);
    if (data->exists) {
      const std::string key = analysis_list_key_of(data->working);
      analysis_row current{};
      // Taken again because a rewrite or delete acts on the current row, and filling the list has
      // since moved on to other rows.
      const int status = analysis_row_take(key.c_str(), &current);
      if (dbstatus::no_row(status)) aborterr(fmsg("cannot_find_anal", key.c_str(), 0));
      if (status < 0)
        stored = false;
      else if (blank)
        stored = analysis_row_store(&current, "3");
      else if (analysis_codes_changed(data))
        stored = analysis_row_store(&data->working, "2");
    } else if (!blank) {
      stored = analysis_row_store(&data->working, "1");
    }
  }
  // The commit is attempted only when each store succeeded.
  stored = stored && together.commit();
  analysis_list_free(list);
  return stored;
}

void analysis_list_free(ListHead* list) {
  while (ListNode* node = list->first) {
    list_rem(list, node);
    // The cast matters: data is deleted as the type analysis_nodes_get created.
    delete data_of(node);
    delete node;
  }
  const int handle = analysis_file(nullptr, 0, 0);
  if (handle >= 0) {
    // The status is kept over the unlock, so a caller of a failed save still finds its reason.
    const int status = *Geterrcode();
    dbi_unlock(handle, 0);
    *Geterrcode() = status;
  }
}
