// Bin maintenance: the key entry of a bin and the entry of its details.
#include "src/stock/choices/bin_maintenance.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/choices/bin_browse.h"
#include "src/stock/choices/bin_checks.h"
#include "src/stock/choices/bin_rows.h"

namespace {

// The publication flag of the bin ("OU_INSTAL"): whether a publication row
// names it, and whether the operator may change that.
struct Publication {
  // While this is false the other two flags stay false, and no publication row is read or written.
  bool installed = false;
  bool published = false;
  bool editable = false;
};

// The bin takes 12 characters here although a bin code has 10. An empty bin gives the key of the
// warehouse's marker row: the warehouse and 12 blanks.
std::string publication_key(const char* warehouse, const char* bin) {
  char key[16];
  std::snprintf(key, sizeof key, "%-2.2s%-12.12s", warehouse, bin);
  return key;
}

// The first publication row at or after the warehouse's marker decides.
Publication publication_of(const stkbin_rec& row) {
  Publication p;
  p.installed = OutboundInstalled() != 0;
  if (!p.installed) return p;
  char key[121];
  std::snprintf(key, sizeof key, "%s", publication_key(row.warehouse, "").c_str());
  oupwhb_rec first{};
  // The exact read looks for the marker row; without one, the next row in key order is taken,
  // which may belong to another warehouse.
  const bool found = FileRead(oupwhb_file, 1, "D", 1, key, 0, &first, 0) ||
                     FileRead(oupwhb_file, 1, "N", 1, key, 0, &first, 0);
  const bool of_warehouse = found && std::memcmp(first.warehouse, row.warehouse, 2) == 0;
  p.published = of_warehouse && fit_text(first.bin, 12) == fit_text(row.bin, 12) && !blank_text(first.bin, 12);
  // The flag is closed when the first row names a different bin. If warehouse 01 publishes A1,
  // opening A1 gives published and editable, while B2 gives neither. With a marker row or no row,
  // any bin may be published.
  p.editable = !(of_warehouse && !blank_text(first.bin, 12) && !p.published);
  return p;
}

bool write_publication(const char* warehouse, const char* bin) {
  oupwhb_rec row{};
  // The 14 characters of the key are laid over the start of the row, so warehouse and bin must be
  // its first fields, next to each other.
  std::memcpy(&row, publication_key(warehouse, bin).c_str(), 14);
  return row_changed(file_status(FileWrite(oupwhb_file, 2, &row, 0)), "bin publication row");
}

// A row already gone is as good as deleted.
bool delete_publication(const char* warehouse, const char* bin) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", publication_key(warehouse, bin).c_str());
  oupwhb_rec row{};
  // The row is read first because the delete names no key and acts on the row just read.
  if (FileRead(oupwhb_file, 2, "D", 1, key, 1, &row, 0))
    return row_changed(file_status(FileDelete(oupwhb_file, 2)), "bin publication row");
  // A missing row counts as success, while a read that failed for another reason does not.
  return !read_failed(*Geterrcode());
}

// The publication rows follow the flag: a published bin replaces the
// warehouse's marker row, the last one withdrawn puts it back. False when
// a row could not be changed.
bool store_publication(const stkbin_rec& row, const Publication& before, char flag) {
  // Publishing A1 in 01 writes the row for A1 and then deletes the marker. The two changes belong
  // together, so callers run this inside a transaction.
  if (flag == 'Y' && !before.published)
    return write_publication(row.warehouse, row.bin) && delete_publication(row.warehouse, "");
  if (flag != 'Y' && before.published)
    return delete_publication(row.warehouse, row.bin) && write_publication(row.warehouse, "");
  // An unchanged flag touches no rows.
  return true;
}

// The detail values of the form as text buffers.
struct Details {
  // Each buffer is one longer than its text for the end character, and the sizes must keep up with
  // the entry formats in detail_entry.
  char description[21], alpha_code[11], volume[16], volume_unit[5], priority[5], analysis[3][11], zone[7],
      flag[2], status[10];
};

// The zone and the publication flag are passed in because they are kept outside the bin row.
Details details_of(const stkbin_rec& row, const std::string& zone, bool published) {
  Details d{};
  std::snprintf(d.description, sizeof d.description, "%.20s", row.description);
  std::snprintf(d.alpha_code, sizeof d.alpha_code, "%.10s", row.alpha_code);
  std::snprintf(d.volume, sizeof d.volume, "%.3f", row.volume);
  std::snprintf(d.volume_unit, sizeof d.volume_unit, "%.4s", row.volume_unit);
  std::snprintf(d.priority, sizeof d.priority, "%.4s", row.priority);
  std::snprintf(d.analysis[0], 11, "%.10s", row.analysis_a);
  std::snprintf(d.analysis[1], 11, "%.10s", row.analysis_b);
  std::snprintf(d.analysis[2], 11, "%.10s", row.analysis_c);
  std::snprintf(d.zone, sizeof d.zone, "%.6s", zone.c_str());
  d.flag[0] = published ? 'Y' : 'N';
  BinStatusText(d.status, &row);
  return d;
}

// Zone and flag are left out here; store_bin writes them to their own rows. The volume must have
// passed volume_valid, since atof reports no error.
void store_details(stkbin_rec& row, const Details& d) {
  std::snprintf(row.description, sizeof row.description, "%-20.20s", d.description);
  std::snprintf(row.alpha_code, sizeof row.alpha_code, "%-10.10s", d.alpha_code);
  row.volume = std::atof(d.volume);
  std::snprintf(row.volume_unit, sizeof row.volume_unit, "%-4.4s", d.volume_unit);
  std::snprintf(row.analysis_a, sizeof row.analysis_a, "%-10.10s", d.analysis[0]);
  std::snprintf(row.analysis_b, sizeof row.analysis_b, "%-10.10s", d.analysis[1]);
  std::snprintf(row.analysis_c, sizeof row.analysis_c, "%-10.10s", d.analysis[2]);
  char status_priority[6];
  // Status and priority are adjacent and copied as one piece of 5 characters. The priority is set
  // to the right: status A with priority "5" gives "A", three blanks and "5".
  std::snprintf(status_priority, sizeof status_priority, "%-1.1s%4.4s", row.status, d.priority);
  std::memcpy(row.status, status_priority, 5);
}

// Whether the volume is a number of at most 3 decimals, not below 0.
bool volume_valid(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (end && *end == ' ') ++end;
  // An empty or blank text passes as 0, because nothing is left after the blanks; "12x" is refused
  // for what follows the number.
  if (!end || *end != '\0' || value < 0) return false;
  const char* point = std::strchr(text, '.');
  // Counts the digits after the point: "1.250" passes with three, "1.2505" is refused with four.
  return !point || std::strspn(point + 1, "0123456789") <= 3;
}

void print_bin(const stkbin_rec& row) {
  popup(fmsg("print_in_progress", 0), nullptr);
  FILE* spool = nullptr;
  int number = 0;
  // The form is put in use before the bin is printed, as PrintBinDetails writes to the form in
  // use. If the spool cannot be opened nothing prints, but the progress pop-up is still taken
  // down.
  if (spoolopn(2, getprog(), &spool, &number, "") == 0) {
    useprint("print_form", spool);
    PrintBinDetails("bin_details", &row);
    endprint("print_form");
    spoolcl(spool, number);
  }
  popdown();
}

// The bin's rows as entered, in one transaction: the bin row, its
// publication rows and its index row. The failure is told once the
// transaction has ended; false then, with nothing stored.
bool store_bin(int handle, const stkbin_rec& row, const Publication& publication, const Details& d, bool zones) {
  std::string failure;
  {
    TransactionScope together;
    // The first failure skips the writes after it and the commit too, and its text is kept before
    // the scope ends.
    const bool stored = row_changed(file_status(HandleFileRewrite(stkbin_file, handle, &row)), "bin row") &&
                        (!publication.installed || store_publication(row, publication, d.flag[0])) &&
                        (!zones || WriteBinExtension(row, d.zone));
    if (!stored || !together.commit()) failure = dbi_error_text();
  }
  if (failure.empty()) return true;
  fpopmsg("bin_not_stored", failure.c_str(), 0);
  return false;
}

// Deletes the bin's rows and withdraws its publication, in one transaction;
// the failure is told once it has ended.
bool delete_bin(int handle, const stkbin_rec& row, const Publication& publication) {
  std::string failure;
  {
    TransactionScope together;
    // The publication is withdrawn only if this bin was published, which also puts the marker row
    // back.
    const bool deleted = DeleteBinRows(handle, row) &&
                         (!publication.published || store_publication(row, publication, 'N'));
    if (!deleted || !together.commit()) failure = dbi_error_text();
  }
  if (failure.empty()) return true;
  fpopmsg("bin_not_stored", failure.c_str(), 0);
  return false;
}

// The detail entry of the bin locked in row on form "main": -1 saved, 0 not;
// a new bin left with F1 is deleted again.
int detail_entry(int handle, stkbin_rec& row, bool is_new) {
  // Read once, so that the zone field, its check and its storing all follow the same setting.
  const bool zones = UsingDA0771();
  // The state before the entry; store_publication compares the flag with it to see what has
  // changed.
  const Publication publication = publication_of(row);
  Details d = details_of(row, zones ? BinZone(row) : "", publication.published);
  char flag_format[4];
  std::snprintf(flag_format, sizeof flag_format, "%s", publication.editable ? "U1" : "-U1");
  // The number of the field where the entry begins; a refused value sets it so that the cursor
  // returns to that field.
  int start = 1;
  for (;;) {
    BinStatusText(d.status, &row);
    putfield("main", "status", d.status, 0);
    const bool empty = row.status[0] == 'E';
    fkeys(fmsg(is_new ? "list_149" : empty ? "list_14590" : "list_1490", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f4, 1, fkey::f5, 1, fkey::accept, 1, 10, 1, 0);
    std::vector<screen_detail::Arg> fields = screen_detail::arg_list(
        "description", d.description, "S20", "alpha_code", d.alpha_code, "S10", "volume", d.volume, "N12.3",
        "volume_unit", d.volume_unit, "S4", "priority", d.priority, "S4", "analysis_a", d.analysis[0], "S10",
        "analysis_b", d.analysis[1], "S10", "analysis_c", d.analysis[2], "S10");
    // The zone goes in before the publication flag, which makes it field 9, the number used when
    // the zone is refused.
    if (zones) fields.insert(fields.end(), {screen_detail::to_arg("zone"), screen_detail::to_arg(d.zone),
                                            screen_detail::to_arg("S6")});
    if (publication.installed)
      fields.insert(fields.end(), {screen_detail::to_arg("oup_interface"), screen_detail::to_arg(d.flag),
                                   screen_detail::to_arg(flag_format)});
    // The zero ends the field list and has to come after the optional fields.
    fields.push_back(screen_detail::to_arg(0));
    WRecordSourceLocation("GETFIELD", "bin_maintenance", __LINE__);
    getfield_list("main", start, 1, fields);
    setkeys(0);
    const int key = *Getfnkey();
    start = 1;
    if (key == fkey::f4) {
      // Steps from A to E to F and back to A; any other status becomes A. The change stays in
      // memory until the details are accepted.
      row.status[0] = row.status[0] == 'A' ? 'E' : row.status[0] == 'E' ? 'F' : 'A';
      continue;
    }
    if (key == fkey::f5) {
      // A bin can be deleted only when it already existed and its status is E.
      if (is_new || !empty) {
        bell();
        continue;
      }
      allowkey(fkey::abandon, fkey::f5, 0);
      // F5 has to be pressed a second time to confirm.
      if (poplist(fmsg("confirm", 0), nullptr) != fkey::f5) continue;
      if (!delete_bin(handle, row, publication)) continue;
      return 0;
    }
    if (key == 10 && !is_new) {
      // Prints from the row, which takes over the typed details on accept and so does not yet show
      // newer entries.
      print_bin(row);
      continue;
    }
    if (key == fkey::abandon) {
      // The row was written just to hold the key, so it is removed again. The empty Publication
      // keeps the delete away from the publication rows, which this entry has not changed.
      if (is_new) delete_bin(handle, row, Publication{});
      dbi_unlock(handle, 0);
      return 0;
    }
    if (key != fkey::accept) {
      bell();
      continue;
    }
    // Zone and volume are checked before store_details, so a refused entry leaves the row as it
    // was.
    if (zones && !BinZoneValid(d.zone)) {
      start = 9;
      continue;
    }
    if (!volume_valid(d.volume)) {
      fpopmsg("bad_volume", 0);
      start = 3;
      continue;
    }
    store_details(row, d);
    // After a failed store the entry goes on with the typed values still in the form, so the
    // operator can try again or leave.
    if (!store_bin(handle, row, publication, d, zones)) continue;
    dbi_unlock(handle, 0);
    return -1;
  }
}

// After a bin read that found no row: true when the row is missing; the
// hold of another user ("record_locked") or the failure told otherwise.
bool bin_missing_else_told() {
  // The status is that of the last file call, so this must be called directly after the failed
  // read.
  const int status = *Geterrcode();
  if (status == dbstatus::locked)
    fpopmsg("record_locked", 0);
  else if (status != dbstatus::missing)
    fpopmsg("rows_not_read", dbi_error_text(), 0);
  return status == dbstatus::missing;
}

// Reads the bin with its lock, writing a key-only row first when it is
// missing. 1 read (new or not), 0 locked or gone ("record_locked",
// "too_late").
int lock_bin(int handle, const char* warehouse, const char* bin, stkbin_rec* row, bool* is_new) {
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", warehouse, bin);
  *is_new = false;
  if (HandleFileRead(stkbin_file, handle, "D", 1, key, 1, row, 0)) {
    // With the setting on, a bin must have its extension row before its details are entered; if
    // that fails, the lock is given up again.
    if (UsingDA0771() && !EnsureBinExtension(*row)) {
      fpopmsg("bin_not_stored", dbi_error_text(), 0);
      dbi_unlock(handle, 0);
      return 0;
    }
    return 1;
  }
  // Only a missing row leads to a new bin; a locked or unreadable one has been told and ends here.
  if (!bin_missing_else_told()) return 0;
  if (!WriteNewBin(handle, warehouse, bin, row)) {
    fpopmsg("too_late", 0);
    return 0;
  }
  *is_new = true;
  return 1;
}

// Handles one bin after another until F1, and returns -1 as soon as at least one was saved. The
// key is kept between rounds as the place from which an empty entry steps on.
int interactive(int handle, const char* warehouse) {
  int result = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", warehouse);
  stkbin_rec row{};
  // Positioned before the warehouse's first bin.
  if (!HandleFileRead(stkbin_file, handle, "D", 1, key, 0, &row, 0) && read_failed(*Geterrcode())) {
    fpopmsg("rows_not_read", dbi_error_text(), 0);
    return 0;
  }
  openform("main");
  char code[11] = "";
  for (int first = 1;; first = 0) {
    fkeys(fmsg("list_129", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", "bin_maintenance", __LINE__);
    getfield("main", 1, first, "bin_number", code, "S10", 0);
    setkeys(0);
    const int entered = *Getfnkey();
    if (entered == fkey::abandon) break;
    if (entered == fkey::lookup) {
      // A browsed bin comes from an existing row, so it goes on without the check of the bin
      // format.
      if (BinBrowse(handle, warehouse, code, &row) != 1) continue;
    } else if (entered != fkey::accept) {
      continue;
    } else if (!blank_text(code, 10)) {
      if (!BinCodeValid(code, 1)) continue;
    } else {
      // An empty entry steps to the warehouse's next bin.
      const bool read = HandleFileRead(stkbin_file, handle, "N", 1, key, 0, &row, 0);
      if (!read && read_failed(*Geterrcode())) {
        fpopmsg("rows_not_read", dbi_error_text(), 0);
        break;
      }
      // No further row and a row of the next warehouse both mean that this warehouse's bins are at
      // an end.
      if (!read || std::memcmp(row.warehouse, warehouse, 2) != 0) {
        fpopmsg("end_file", 0);
        // Back before the warehouse's first bin for the next empty entry.
        std::snprintf(key, sizeof key, "%-2.2s", warehouse);
        if (!HandleFileRead(stkbin_file, handle, "D", 1, key, 0, &row, 0) && read_failed(*Geterrcode())) {
          fpopmsg("rows_not_read", dbi_error_text(), 0);
          break;
        }
        continue;
      }
      std::snprintf(code, sizeof code, "%.10s", row.bin);
    }
    putfield("main", "bin_number", code, 0);
    bool is_new = false;
    if (!lock_bin(handle, warehouse, code, &row, &is_new)) continue;
    if (detail_entry(handle, row, is_new)) result = -1;
    // The next empty entry continues from the bin just handled: after A1 in 01 it reads the bin
    // that follows A1. The code is cleared as well, or accept would open the same bin again.
    std::snprintf(key, sizeof key, "%-2.2s%-10.10s", warehouse, code);
    code[0] = '\0';
  }
  closform("main");
  return result;
}

// Creates one given bin without the key entry. A bin that already exists is not opened for change:
// it gets its extension row if the setting asks for one, is unlocked, and 0 is returned.
int create(int handle, const char* warehouse, const char* bin) {
  char code[11];
  std::snprintf(code, sizeof code, "%.10s", bin);
  if (!BinCodeValid(code, 1)) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", warehouse, code);
  stkbin_rec row{};
  if (HandleFileRead(stkbin_file, handle, "D", 1, key, 1, &row, 0)) {
    if (UsingDA0771() && !EnsureBinExtension(row)) fpopmsg("bin_not_stored", dbi_error_text(), 0);
    dbi_unlock(handle, 0);
    return 0;
  }
  if (!bin_missing_else_told()) return 0;
  if (!WriteNewBin(handle, warehouse, code, &row)) {
    fpopmsg("too_late", 0);
    *Getgotkey() = fkey::abandon;
    return 0;
  }
  openform("main");
  putfield("main", "bin_number", code, 0);
  // The row exists and is marked as new, so leaving the details with F1 deletes it.
  const int result = detail_entry(handle, row, true);
  closform("main");
  return result;
}

}  // namespace

// A handle of -1 makes this open the bin file itself and close it at the end; a caller's own
// handle is left open. The create flag selects the entry of the one given bin, otherwise bins are
// keyed in turn and the bin argument is unused. Returns -1 when a bin was saved, and 0 when none
// was or the file could not be opened.
int BinMaintenance(const char* warehouse, int handle, int create_flag, const char* bin) {
  ScopedApp app("st", "st_bin_maintenance");
  const bool own = handle == -1;
  if (own) handle = dbi_open(buildpath("STFILESDD", "stkbin.m"), 1, 0, 0);
  if (handle < 0) return 0;
  const int result = create_flag ? create(handle, warehouse, bin) : interactive(handle, warehouse);
  if (own) dbi_close(handle, 0);
  return result;
}
