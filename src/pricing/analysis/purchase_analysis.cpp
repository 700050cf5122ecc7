// Analysis codes of purchase documents: defaults, and the codes kept on the
// purchase invoice lines.
#include "src/pricing/analysis/purchase_analysis.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/pricing/analysis/analysis_list.h"
#include "src/purchasing/purchase_invoice_lines.h"

namespace {

// Moves analysis codes between the edited list of analysis lines and the extension records of
// purchase invoice lines. Defaults fill only blank lines, trying one source after another, while
// loading replaces the working codes with those of each invoice line found. Both work on the
// list's working copies and write no rows; purchase_analysis_save later puts those copies into the
// extension records in one transaction. Nodes and keys are matched by position, so the key arrays
// must follow the list's order.
constexpr int order_line_size = 640;
constexpr int order_line_type = 16;
// The codes lie eleven bytes apart, room for ten characters and an end byte, as in analysis_row;
// the default codes below are spaced the same way.
constexpr int order_line_codes[3] = {431, 442, 453};
constexpr int default_code_offsets[3] = {23, 34, 45};

// Returns a reference into the node, so changes reach the list directly.
analysis_row& working(ListNode* node) { return static_cast<analysis_node_data*>(node->data)->working; }

void take_codes(analysis_row& row, const char* const codes[3]) {
  // Reads at most ten characters of each source, so a field without an end byte does not run into
  // the next one.
  for (int c = 0; c < 3; ++c) std::snprintf(row.code[c], analysis_code_size, "%.10s", codes[c]);
}

// The invoice line of the key with its extension record: through the handle,
// or the data layer's own when the handle is negative.
bool read_detail(int handle, const char* detail_key, int lock, poinvd_rec* row, poinvd_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", detail_key);
  FXSelect(poinvd_file, poinvdx1_file);
  if (handle < 0) {
    // A table not open in the instance answers without a status of its own:
    // it reads as none, not as what an earlier call left.
    *Geterrcode() = dbstatus::error;
    return FileReadx(poinvd_file, 2, -1, "D", 1, key, lock, row, extension, 0, 0, sizeof *extension) != 0;
  }
  return readx(poinvd_file, handle, "D", 1, key, lock, row, extension, 0, 0, sizeof *extension) != 0;
}

}  // namespace

void purchase_analysis_defaults(ListHead* list, const char* first_part, const char* second_part, int document_line,
                                int count, int line_handle, const char* const* line_keys,
                                const char* const* detail_keys, const char* default_codes, void* extension) {
  // Without the switch the list is left untouched and no row is read or locked.
  if (!PLABCAnalysis()) return;
  ListNode* node = analysis_nodes_get(list, first_part, second_part, document_line, count);
  for (int i = 0; node && i < count; ++i, node = node->next) {
    analysis_row& row = working(node);
    // Codes already on the line, stored or typed, win over every default.
    if (!analysis_codes_blank(&row)) continue;
    char line[order_line_size] = {};
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_keys[i]);
    const bool line_found = row_or_stop(ARead(line_handle, 1, key, 1, 0, line, sizeof line), "purchase order lines");
    if (line_found && line[order_line_type] == 'C') {
      // The mark makes the line count as having codes, so a later call leaves it alone.
      std::snprintf(row.code[0], analysis_code_size, "%s", analysis_not_applicable);
      continue;
    }
    poinvd_rec detail{};
    poinvd_xstruct detail_extension{};
    if (file_row_or_stop(read_detail(-1, detail_keys[i], 0, &detail, &detail_extension), "poinvd.m")) {
      const char* codes[3] = {detail_extension.analysis[0], detail_extension.analysis[1],
                              detail_extension.analysis[2]};
      take_codes(row, codes);
      // The buffer must hold a whole poinvd_xstruct; when several invoice lines are found, the
      // last one read remains in it.
      if (extension) std::memcpy(extension, &detail_extension, sizeof detail_extension);
    }
    // Tested again because an invoice line may exist with blank codes, and the order line is then
    // the next source.
    if (analysis_codes_blank(&row) && line_found) {
      const char* codes[3] = {line + order_line_codes[0], line + order_line_codes[1], line + order_line_codes[2]};
      take_codes(row, codes);
    }
    // The defaults may be null; otherwise they are read as far as byte 54, the tenth character
    // from offset 45.
    if (analysis_codes_blank(&row) && default_codes) {
      const char* codes[3] = {default_codes + default_code_offsets[0], default_codes + default_code_offsets[1],
                              default_codes + default_code_offsets[2]};
      take_codes(row, codes);
    }
  }
}

void purchase_analysis_load(ListHead* list, const char* first_part, const char* second_part, int document_line,
                            int count, int detail_handle, const char* const* detail_keys) {
  ListNode* node = analysis_nodes_get(list, first_part, second_part, document_line, count);
  for (int i = 0; node && i < count; ++i, node = node->next) {
    poinvd_rec detail{};
    poinvd_xstruct extension{};
    // Skipping a missing invoice line still advances both node and index, so the later keys stay
    // matched.
    if (!file_row_or_stop(read_detail(detail_handle, detail_keys[i], 0, &detail, &extension), "poinvd.m")) continue;
    const char* codes[3] = {extension.analysis[0], extension.analysis[1], extension.analysis[2]};
    // Blank codes are taken too, unlike in the defaults: a line with a stored row would then be
    // deleted by analysis_list_save.
    take_codes(working(node), codes);
  }
}

bool purchase_analysis_save(ListHead* list, int detail_handle, const char* const* detail_keys) {
  TransactionScope together;
  ListNode* node = list->first;
  // Ends at the shorter of list and keys, so the key array needs its closing null when the list is
  // longer.
  for (int i = 0; node && detail_keys[i]; ++i, node = node->next) {
    poinvd_rec detail{};
    poinvd_xstruct extension{};
    LockWait wait(std::string("purchase invoice line ") + detail_keys[i]);
    // Only a lock held by another user is waited for; a missing line or any other error returns at
    // once, before the commit.
    while (!read_detail(detail_handle, detail_keys[i], 1, &detail, &extension))
      if (*Geterrcode() != dbstatus::locked || !wait.again()) return false;
    // Only the three codes change in the record just read under lock, so its other fields go back
    // as they were.
    for (int c = 0; c < 3; ++c) std::snprintf(extension.analysis[c], analysis_code_size, "%.10s", working(node).code[c]);
    FXSelect(poinvd_file, poinvdx1_file);
    const bool rewritten = detail_handle < 0
                               ? FileRewritex(poinvd_file, 2, -1, &detail, &extension, nullptr, 0, sizeof extension)
                               : rewritex(poinvd_file, detail_handle, &detail, &extension, nullptr, 0, sizeof extension);
    // Saved before the unlock, so that after a failed rewrite the caller sees the rewrite's status
    // and not the unlock's.
    const int status = *Geterrcode();
    if (detail_handle < 0)
      FileUnlock(poinvd_file, 2);
    else
      dbi_unlock(detail_handle, 0);
    *Geterrcode() = status;
    // Checked only after the unlock, so a failed rewrite does not leave the line locked.
    if (!rewritten) return false;
  }
  return together.commit();
}
