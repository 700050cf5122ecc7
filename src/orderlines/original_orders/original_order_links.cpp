// The cross-reference table oporigx.m: its dictionary definition and the
// switched row routines.
#include "src/orderlines/original_orders/original_order_links.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_wait.h"
#include "src/orderlines/sections/order_sections_status.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Registers the cross-reference table with the dictionary and wraps its rows in routines that
// share a file handle and the global status code. Plain reads, writes and deletes pass straight to
// the handle; orig_link_write builds or re-keys a row and then hands its section key to
// section_follow_link. The delete call takes no key, so a row must first be read, under lock, on
// the same handle. The two look-ups of an original order and section differ only in the key number
// they pass to link_text.
constexpr int kOriginalOrderLinksLineKey = 14;

// The width leaves out the last byte of the field, which holds the terminator: 14 for a 15-byte
// key, 20 for the 21-byte section key.
dictionary::ColumnDef original_order_links_text_column(const char* name, std::size_t offset, int width) {
  return {name, 1, static_cast<int>(offset), width};
}

}  // namespace

// The indexes stand in the order of the key numbers 1, 2 and 3 that the reads pass, so they cannot
// be reordered alone. Several parts can share one original line, so only by_line can identify a
// single row.
const dictionary::TableDefinition oporigx_definition{
    oporigx_file,
    "sop_orig_order_xref",
    oporigx_table,
    "OPFILESDD",
    "Sales Order Lines and their Original Orders",
    'S',
    static_cast<int>(sizeof(oporigx_rec)),
    {original_order_links_text_column("line_key", offsetof(oporigx_rec, line_key), kOriginalOrderLinksLineKey),
     original_order_links_text_column("original_line", offsetof(oporigx_rec, original_line), kOriginalOrderLinksLineKey),
     original_order_links_text_column("original_section", offsetof(oporigx_rec, original_section), 20)},
    {{"by_line", {"line_key"}, true},
     {"by_original_line", {"original_line"}, false},
     {"by_original_section", {"original_section"}, false}},
    {}};

// Constructed during static initialisation; it must stay below the definition, since objects of
// one source file are constructed in the order they are written.
static const dictionary::Registration oporigx_registration(oporigx_definition);

bool origx_in_use() {
  // Saved because the switch test may itself change the status; it is put back only when the
  // answer is false.
  const int entry_status = *Geterrcode();
  if (UsingDA0282()) return true;
  *Geterrcode() = entry_status;
  return false;
}

int origx_read(int read_type, int key_no, int handle, char* key, oporigx_rec* row) {
  if (!origx_in_use()) return 0;
  static const char* const modes = "DNP";
  int mode = -1;
  // Types 1 to 3 override the caller's key number with 1, while 6 to 8 keep it: type 2 reads N by
  // key 1, type 7 reads N by the key given. Types 4 and 5 match neither range and give 0 without a
  // read.
  if (read_type >= origx_type::exact && read_type <= origx_type::previous) {
    mode = read_type - origx_type::exact;
    key_no = 1;
  } else if (read_type >= origx_type::exact_by && read_type <= origx_type::previous_by) {
    mode = read_type - origx_type::exact_by;
  }
  if (mode < 0) return 0;
  const char mode_text[2] = {modes[mode], '\0'};
  const bool read = HandleFileRead(oporigx_file, handle, mode_text, key_no, key, lockflag::none, row, 0);
  // Both tests must hold: a read that reports success with a status other than ok still counts as
  // no row.
  return read && *Geterrcode() == dbstatus::ok ? -1 : 0;
}

int origx_write(int handle, const oporigx_rec* row) {
  if (!origx_in_use()) return 0;
  return HandleFileWrite(oporigx_file, handle, row, 0) ? -1 : 0;
}

int origx_delete(int handle, const char* line_key) {
  if (!origx_in_use()) return 0;
  // With a null or blank key this step is skipped, and the delete below acts on whatever row the
  // handle already stands on.
  if (line_key && !blank_text(line_key, kOriginalOrderLinksLineKey)) {
    char key[kOriginalOrderLinksLineKey + 1] = {};
    std::strncpy(key, line_key, kOriginalOrderLinksLineKey);
    // Taken with lock, waiting while another user holds it: a row held is
    // never left behind as if deleted.
    const int found = read_while_held({"record_locked", key, std::string("cross reference ") + key, true}, [&] {
      // The read may put the key it found into its buffer, so each attempt starts from a fresh
      // copy of the key.
      char wanted[kOriginalOrderLinksLineKey + 1];
      std::snprintf(wanted, sizeof wanted, "%s", key);
      oporigx_rec row{};
      (void)HandleFileRead(oporigx_file, handle, "D", 1, wanted, lockflag::lock, &row, 0);  // the status code tells
      return *Geterrcode();
    });
    // Stops before the delete, which would otherwise hit the handle's current row instead of the
    // one asked for.
    if (found < 0) return 0;
  }
  return HandleFileDelete(oporigx_file, handle) ? -1 : 0;
}

namespace {

void original_order_links_set_text(char* field, std::size_t size, const char* format, const char* a, const char* b) {
  std::snprintf(field, size, format, a, b);
}

// The original order and section of the row read by the key, into out.
int link_text(int handle, int key_no, const char* key_text, char* out) {
  char key[kOriginalOrderLinksLineKey + 1] = {};
  std::snprintf(key, sizeof key, "%.14s", key_text);
  oporigx_rec row{};
  // Blanked before the read, so a caller that ignores the result still gets 20 spaces and never
  // stale text.
  std::snprintf(out, sizeof row.original_section, "%-20s", "");
  if (!HandleFileRead(oporigx_file, handle, "D", key_no, key, lockflag::none, &row, 0)) return 0;
  std::snprintf(out, sizeof row.original_section, "%-20.20s", row.original_section);
  // Only the section half decides the result: a row with an order but no section gives 0, yet out
  // still carries the order in its first ten characters.
  return blank_text(out + 10, 10) ? 0 : -1;
}

// The result of a row write; a row that names a section brings the section along.
int link_written(int handle, int opsect_handle, const oporigx_rec& row, int status_flag) {
  // This tests the status left by the caller's last write or delete, so nothing that changes the
  // status may come between.
  if (*Geterrcode() != dbstatus::ok) return 0;
  section_follow_link(handle, opsect_handle, row.original_section, status_flag);
  return -1;
}

}  // namespace

int orig_link_write(int type, int handle, const char* new_line_key, const char* original_order,
                    const char* old_line_key, int opsect_handle, const char* section, int status_flag) {
  if (!origx_in_use()) return 0;
  const char* no_section = "";
  // Passing a null pointer to a %s format is undefined, so it is replaced before any formatting.
  if (!section) section = no_section;
  oporigx_rec row{};
  if (type == orig_link::new_line) {
    std::snprintf(row.line_key, sizeof row.line_key, "%.14s", new_line_key);
    // The line number starts at the eleventh character; a shorter key has none.
    const char* number = std::strlen(row.line_key) > 10 ? row.line_key + 10 : "";
    // Both halves are padded to fixed width so that keys compare by position: new line "AB12/1
    // 3" of original order "AB12" gets "AB12         3".
    original_order_links_set_text(row.original_line, sizeof row.original_line, "%-10.10s%-4.4s", original_order, number);
    original_order_links_set_text(row.original_section, sizeof row.original_section, "%-10.10s%-10.10s", original_order, section);
    if (!HandleFileWrite(oporigx_file, handle, &row, 0)) return 0;
    return link_written(handle, opsect_handle, row, status_flag);
  }
  const int entry_status = *Geterrcode();
  char key[kOriginalOrderLinksLineKey + 1] = {};
  std::snprintf(key, sizeof key, "%.14s", old_line_key);
  // Used twice: first to load the row, then, after a re-key has written the new row, to bring the
  // handle back to the old one under lock.
  auto read_old = [&](oporigx_rec* into) {
    return read_while_held({"record_locked", key, std::string("cross reference ") + key, true}, [&] {
      char wanted[kOriginalOrderLinksLineKey + 1];
      std::snprintf(wanted, sizeof wanted, "%s", key);
      (void)HandleFileRead(oporigx_file, handle, "D", 1, wanted, lockflag::lock, into, 0);  // the status code tells
      return *Geterrcode();
    });
  };
  const int found = read_old(&row);
  // Tested ahead of other failures because a line without a link is no error here: the saved
  // status is put back.
  if (found == dbstatus::missing) {
    *Geterrcode() = entry_status;
    return 0;
  }
  if (found < 0) return 0;
  // An unchanged key means only the section changes; the original order comes from the stored row,
  // not from the original_order argument.
  if (std::strncmp(key, new_line_key, kOriginalOrderLinksLineKey) == 0) {
    // The order is copied out first because snprintf must not read from the field it is writing.
    char order[11];
    std::snprintf(order, sizeof order, "%.10s", row.original_section);
    original_order_links_set_text(row.original_section, sizeof row.original_section, "%-10.10s%-10.10s", order, section);
    if (!HandleFileRewrite(oporigx_file, handle, &row)) return 0;
  } else {
    // The key changes by writing a second row and deleting the first; keys 2 and 3 travel along,
    // and the section argument is not used.
    std::snprintf(row.line_key, sizeof row.line_key, "%.14s", new_line_key);
    if (!HandleFileWrite(oporigx_file, handle, &row, 0)) return 0;
    // The old row goes, or the line would be linked twice: the open
    // transaction is failed when it cannot.
    oporigx_rec old_row{};
    // Read into a separate record, so that row still holds the moved link for link_written.
    if (read_old(&old_row) < 0 || !HandleFileDelete(oporigx_file, handle)) {
      // Taken before dbi_failx, which could overwrite it; a status that is not negative is
      // reported as dbstatus::error.
      const int status = *Geterrcode();
      const std::string why = std::string("the cross reference of ") + key + " could not be moved";
      dbi_failx(why.c_str());
      *Geterrcode() = status < 0 ? status : dbstatus::error;
      return 0;
    }
  }
  return link_written(handle, opsect_handle, row, status_flag);
}

int origx_order_has_lines(int handle, const char* order_number) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  // Larger than a line key because the read may return the found key in this buffer.
  char key[kOriginalOrderLinksLineKey + 7];
  std::snprintf(key, sizeof key, "%s", order);
  oporigx_rec row{};
  // The bare order is shorter than a line key, so this read mainly places the handle; the next
  // read then gives the first key after it. For "AB1", a following "AB1          1" answers 1, and
  // "AB10         1" answers 0.
  if (!HandleFileRead(oporigx_file, handle, "D", 1, key, lockflag::none, &row, 0)) {
    // Only a missing row may lead on to the next read; another failure must not pass for an empty
    // order.
    if (*Geterrcode() != dbstatus::missing) return -1;
    if (!HandleFileRead(oporigx_file, handle, "N", 1, key, lockflag::none, &row, 0))
      return *Geterrcode() == dbstatus::end_of_file || *Geterrcode() == dbstatus::missing ? 0 : -1;
  }
  return std::strncmp(row.line_key, order, 10) == 0 ? 1 : 0;
}

int orig_link_of_line(int handle, const char* line_key, char* out) { return link_text(handle, 1, line_key, out); }

int orig_link_by_original_line(int handle, const char* original_line_key, char* out) {
  return link_text(handle, 2, original_line_key, out);
}

namespace {
// Provided to the order-input library: the read of an original-order link; the
// original order and section of a line.
[[maybe_unused]] const bool origx_read_provided_to_oi =
    oi_upper_calls().origx_read.provide(origx_read) && oi_upper_calls().orig_link_of_line.provide(orig_link_of_line);
}  // namespace
