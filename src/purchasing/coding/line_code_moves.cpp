// Moving, copying, keeping and restoring the codings of a purchase line.
#include "src/purchasing/coding/line_code_moves.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "platform/core/storage/dbi.h"

namespace {

using po_coding::coding_instance;

// Carries a purchase line's codings, with their project rows and legal-paper records, over to
// another line by moving or copying, and can also set codings aside in memory and put them back.
// This list is shared by saving, restoring and forgetting. It may hold codings of several lines at
// once, and a restore leaves it filled until it is forgotten. The routines return nothing; writes
// and deletes that fail are reported through dbi_failx.
LinkedList saved{};

}  // namespace

void po_nl_codes_move(const char* old_reference, const char* new_reference, char type) {
  const std::string from = po_coding::line_prefix(old_reference, type);
  const std::string to = po_coding::line_prefix(new_reference, type);
  // With equal prefixes each moved coding would be found again under the old one, and the loop
  // below would not end.
  if (from == to) return;
  const bool projects = po_coding::projects_installed();
  const bool legal_paper = LegalPaperMode() != 0;
  std::string last_moved;
  ponlcode_rec row{};
  // Each pass takes the first coding left under the old prefix, so the walk advances by deleting
  // the coding it found.
  while (po_coding::first_with_prefix(from, from, &row)) {
    const std::string key = po_coding::row_key(row);
    ponlcode_xstruct extension{};
    if (!po_coding::read_locked(key, &row, &extension)) break;
    // The project row and legal-paper record are read before delete_coding, which removes them
    // along with the coding.
    ponlext_rec link{};
    const bool linked = projects && po_coding::read_project_row(key, &link);
    ponlcol_rec legal{};
    const bool has_legal = legal_paper && po_coding::read_legal_row(key, &legal);
    po_coding::delete_coding(key, projects);
    FileUnlock(ponlcode_file, coding_instance);
    // The sequence is kept: coding 000002 of the old line becomes 000002 of the new one.
    const std::string new_key = to + key.substr(po_coding::line_prefix_length);
    std::memcpy(row.type, new_key.data(), ponlcode_key_length);
    ponlcode_rec present{};
    ponlcode_xstruct present_extension{};
    // A coding already under the new key is overwritten by the moved one instead of being added
    // to.
    const bool exists = po_coding::read_locked(new_key, &present, &present_extension);
    const bool written = po_coding::write_row(&row, &extension, exists);
    FileUnlock(ponlcode_file, coding_instance);
    // A coding that cannot follow has failed the caller's document.
    if (!written || (has_legal && !po_coding::write_legal_record(new_key, legal, false))) return;
    if (linked && !po_coding::put_project_row(new_key, link.project, link.exprev, link.period)) return;
    last_moved = new_key;
  }
  // When nothing was moved, the codings of the new line stay as they are.
  if (last_moved.empty()) return;
  // Removes what the new line had beyond the moved codings: after moving 000000 and 000001, its
  // old 000002 goes. The start key stays the same, as each pass deletes the coding it finds.
  while (po_coding::next_with_prefix(last_moved, to, &row)) {
    const std::string key = po_coding::row_key(row);
    ponlcode_xstruct extension{};
    if (!po_coding::read_locked(key, &row, &extension)) break;
    po_coding::delete_coding(key, projects);
    FileUnlock(ponlcode_file, coding_instance);
  }
}

void po_nl_codes_copy(char from_type, const char* from_reference, char to_type, const char* to_reference) {
  const std::string from = po_coding::line_prefix(from_reference, from_type);
  const std::string to = po_coding::line_prefix(to_reference, to_type);
  const bool projects = po_coding::projects_installed();
  const bool legal_paper = LegalPaperMode() != 0;
  // An invoice line copied from an order line starts with both VAT amounts at zero.
  const bool clear_vat = from_type == 'O' && to_type == 'I' && UsingDA0370And0361();
  char period[5] = "";
  if (projects) commitment_period(load_po_settings(), period);
  int sequence = 0;
  ponlcode_rec row{};
  std::string key = from;
  *Geterrcode() = dbstatus::ok;
  // The walk continues from the source key kept in key, because row is given the target's key
  // before it is written.
  for (bool found = po_coding::first_with_prefix(from, from, &row); found;
       found = po_coding::next_with_prefix(key, from, &row)) {
    key = po_coding::row_key(row);
    ponlcode_xstruct extension{};
    char text[121];
    std::snprintf(text, sizeof text, "%s", key.c_str());
    FXSelect(ponlcode_file, ponlcodg_file);
    FXSelect(ponlcode_file, ponlcodrx_file);
    if (!FileReadx(ponlcode_file, coding_instance, -1, "D", 1, text, 0, &row, &extension, 0, unsigned(ponlcode_size),
                   unsigned(ponlcode_xstruct_size)))
      dbi_failx("a coding line to move could not be read");
    // Numbers are given afresh, unlike in a move: sources 000000 and 000003 become 000000 and
    // 000001.
    const std::string new_key = po_coding::coding_key(to, sequence++);
    std::memcpy(row.type, new_key.data(), ponlcode_key_length);
    if (clear_vat) extension.non_recov_vat = extension.recovvat = 0;
    // Written as new each time, so the target line is expected to have no codings under these
    // numbers.
    if (!po_coding::write_row(&row, &extension, false)) return;
    ponlcol_rec legal{};
    if (legal_paper && po_coding::read_legal_row(key, &legal) && !po_coding::write_legal_record(new_key, legal, false))
      return;
    ponlext_rec link{};
    // The copied link takes the current commitment period, where a move keeps the period stored.
    if (projects && po_coding::read_project_row(key, &link) &&
        !po_coding::put_project_row(new_key, link.project, link.exprev, period))
      return;
  }
  // A coding that cannot be read is no end of the line's codings: a copy
  // short of it fails the caller's document.
  (void)row_read(*Geterrcode(), ("the codings of " + from).c_str());
}

void po_nl_codes_save(const char* reference, char type) {
  if (!list_created(&saved)) list_create_unique(&saved, int(ponlcode_size), ponlcode_key_length);
  const std::string prefix = po_coding::line_prefix(reference, type);
  ponlcode_rec row{};
  std::string key = prefix;
  for (bool found = po_coding::first_with_prefix(prefix, prefix, &row); found;
       found = po_coding::next_with_prefix(key, prefix, &row)) {
    key = po_coding::row_key(row);
    // The list is unique by coding key, so the write is refused for a coding kept earlier; that
    // copy is then read to position on it and replaced by the row now on file.
    if (list_try_write(&saved, &row)) continue;
    char text[ponlcode_key_length + 1];
    std::snprintf(text, sizeof text, "%s", key.c_str());
    ponlcode_rec kept{};
    if (list_read(&saved, "D", 0, text, &kept)) list_rewrite(&saved, &row);
  }
}

void po_nl_codes_restore(const char* reference, char type) {
  // Without a list the codings on file are left alone. Once there is one, the line's codings are
  // deleted even if the list holds none for it.
  if (!list_created(&saved)) return;
  const std::string prefix = po_coding::line_prefix(reference, type);
  ponlcode_rec row{};
  while (po_coding::first_with_prefix(prefix, prefix, &row)) {
    const std::string key = po_coding::row_key(row);
    ponlcode_xstruct extension{};
    if (!po_coding::read_locked(key, &row, &extension)) break;
    // Deletes the coding directly and not through delete_coding, so its project row stays on file
    // under the same key for the coding put back.
    const bool deleted = FileDeletex(ponlcode_file, coding_instance, -1, key.c_str(), 1) != 0;
    const bool legal_deleted = deleted && po_coding::delete_legal_row(key);
    FileUnlock(ponlcode_file, coding_instance);
    if (!deleted) dbi_failx("a coding line could not be removed");
    // Also true when the coding itself was not deleted; going on would find the same coding again.
    if (!legal_deleted) break;
  }
  // The whole list is walked and compared with the prefix, as it may hold codings of other lines.
  for (int found = list_read(&saved, "F", 0, nullptr, &row); found; found = list_read(&saved, "N", 0, nullptr, &row))
    if (po_coding::row_key(row).compare(0, prefix.size(), prefix) == 0 && !FileWrite(ponlcode_file, coding_instance, &row, 1))
      dbi_failx("a coding line could not be put back");
}

// Drops the codings kept for all lines at once, not those of a single line.
void po_nl_codes_forget() {
  if (list_created(&saved)) list_free(&saved);
}
