// EDI despatch header and detail records of despatch and ship notes.
#include "src/despatch/notes/note_edi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/orderentry/serials/order_lines_walk.h"

namespace {

constexpr int partner_row_size = 2000;
// Position of the active flag in a partner row, counted from 0.
constexpr int partner_active_at = 748;
constexpr int partner_key_length = 9;
// The last double starts at 451 and takes 8 bytes, which ends the record at 459. A day file that
// exists already keeps the length it was made with.
constexpr int header_size = 459;
// The last value put in ends at 136; the remaining bytes stay zero.
constexpr int detail_size = 144;
// The supplier header fills the supplier at 12 and the account header the account at 22, both
// within the key, so an order can have one of each.
constexpr int header_key_length = 30;  // order number, supplier and account
constexpr int detail_key_length = 18;  // the order line key

template <std::size_t N>
std::string note_edi_text(const char (&field)[N]) {
  // Only trailing blanks are cut, so a field of blanks becomes an empty text.
  std::string value(row_text(field));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// A text of at most width characters and its zero byte at offset.
void put_text(char* record, int offset, const std::string& value, int width) {
  // Takes up width + 1 bytes, and the next field must start after them. A shorter value is not
  // padded; the rest keeps the zeros the record started with.
  std::snprintf(record + offset, static_cast<std::size_t>(width) + 1, "%s", value.c_str());
}

// Copied as bytes because offsets such as 443 are not aligned for a double.
void put_double(char* record, int offset, double value) { std::memcpy(record + offset, &value, sizeof value); }

std::string note_edi_in_directory(const std::string& directory, const char* name) {
  char path[512];
  evalpath(path, directory.c_str(), name);
  return path;
}

int open_path(const std::string& path, int mode) {
  int handle = -1;
  return AOpen(path.c_str(), nullptr, mode, &handle, 0, 0) < 0 ? -1 : handle;
}

// Sets the caller's handle to -1, so closing it again does nothing.
void close_handle(int& handle) {
  if (handle >= 0) dbi_close(handle, 0);
  handle = -1;
}

// The day's file of the prefix, made with its record length and key when
// it is not there yet.
int day_file(const note_edi& edi, const char* prefix, int size, int key_length) {
  // The date is refreshed first, so the name follows the day on which the file is opened; the run
  // then keeps that file.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const char* date = Getsysdate();  // dd/mm/yy
  char name[32];
  // Takes day, month and year from around the slashes: 05/03/24 with "dh" gives "dh050324.".
  std::snprintf(name, sizeof name, "%s%.2s%.2s%.2s.", prefix, date, date + 3, date + 6);
  const std::string path = note_edi_in_directory(edi.directory, name);
  int handle = open_path(path, 2);
  // Created only when opening failed, so records already written that day are kept. If creating
  // fails too, the result stays below 0.
  if (handle < 0 && dbi_create(path.c_str(), 1, size, 0, 0, 0, key_length, 0, 0) >= 0) handle = open_path(path, 2);
  return handle;
}

// Opens and closes the table itself on each call. A table that cannot be opened or a missing row
// counts as not active.
bool partner_active(const std::string& directory, const char* table, const std::string& code) {
  const int handle = open_path(note_edi_in_directory(directory, table), 0);
  if (handle < 0) return false;
  char key[121];
  // The code is padded with blanks to the full key length for the exact read.
  std::snprintf(key, sizeof key, "%-*.*s", partner_key_length, partner_key_length, code.c_str());
  std::string row(partner_row_size, '\0');
  const bool found = ARead(handle, readmode::exact, key, 1, lockflag::none, row.data(), partner_row_size) >= 0;
  dbi_close(handle, 0);
  // Any character other than a blank or a zero byte counts as active.
  return found && row[partner_active_at] != '\0' && row[partner_active_at] != ' ';
}

// The supplier of the despatch point: "EOOPDESP" + code holds the
// identifier, a comma and the reference.
void find_supplier(note_edi& edi) {
  // Cleared first, so that each early return below leaves the order without a supplier.
  edi.supplier_id.clear();
  edi.supplier_ref.clear();
  const std::string key = ("EOOPDESP" + edi.despatch_point).substr(0, 31);
  const char* value = GetSysKeyQuiet(key.c_str());
  if (!value) return;
  int i = 0;
  while (i < 32 && value[i] != '\0' && value[i] != ',' && value[i] != ' ') ++i;
  // "SUP01,REF7" stops at the comma with i = 5 and gives "SUP01" and "REF7". A blank or the end
  // before a comma, or no comma in the first 32 characters, gives no supplier.
  if (i >= 32 || value[i] != ',') return;
  edi.supplier_id = std::string(value, static_cast<std::size_t>(i)).substr(0, 11);
  edi.supplier_ref = std::string(value + i + 1).substr(0, 17);
}

// The warehouse of the order's first product line; none without one.
std::string first_product_warehouse(const note_run& run) {
  std::string warehouse;
  if (!each_order_line_on(run.line_handle, run.order_no.c_str(), [&](const opdet_rec& line) {
        // Returning true goes on to the next line; false ends the walk at the first product line.
        if (line.line_type[0] != 'P') return true;
        warehouse = note_edi_text(line.warehouse).substr(0, 3);
        return false;
      }))
    note_storage_failed(*Geterrcode());
  return warehouse;
}

// Other statuses write no records, although edi_line still adds their lines to the totals.
bool writes_records(const ophead_rec& header) { return header.status[0] >= '1' && header.status[0] <= '6'; }

// A record whose key the file holds already is not written again; the
// refusal goes to the run log.
void write_record(int handle, const char* record, int size, const std::string& key) {
  if (AWrite(handle, record, size, 0) >= 0) return;
  printlog(fmsg("edi_record_refused", key.c_str(), 0), nullptr);
}

std::string account_of(const ophead_rec& header, const std::string& account_ref) {
  if (account_ref == "INVOICE") return note_edi_text(header.customer_inv);
  if (account_ref == "GROUP") return note_edi_text(header.customer_grp);
  return note_edi_text(header.customer_stat);
}

void write_header(note_run& run) {
  note_edi& edi = run.edi;
  const ophead_rec& h = run.header;
  char record[header_size] = {};
  // The supplier still being set decides which of the two headers this is.
  const bool supplier_form = !edi.supplier_id.empty();
  put_text(record, 0, note_edi_text(h.order_no), 11);
  if (supplier_form) {
    put_text(record, 12, edi.supplier_id, 9);
    put_text(record, 42, edi.supplier_ref, 17);
  } else {
    put_text(record, 22, account_of(h, edi.account_ref), 9);
  }
  put_text(record, 32, note_edi_text(h.customer), 9);
  // Each address line takes 33 characters and a zero byte, hence the step of 34.
  for (int i = 0; i < 5; ++i) put_text(record, 60 + 34 * i, note_edi_text(h.address[i]), 33);
  put_text(record, 276, note_edi_text(h.date_entered), 11);
  put_text(record, 288, note_edi_text(h.customer_order), 21);
  put_text(record, 310, note_edi_text(h.date_required), 11);
  put_text(record, 322, note_edi_text(h.date_despatched), 9);
  put_text(record, 332, note_edi_text(h.carrier_code), 10);
  put_double(record, 443, edi.total_weight);
  put_double(record, 451, edi.total_ordered);
  if (writes_records(h)) write_record(edi.headers, record, header_size, note_edi_text(h.order_no));
  // Makes a second call for the same order write the account header.
  edi.supplier_id.clear();
}

}  // namespace

int EDIAccountActive(const ophead_rec& header, const std::string& directory, const std::string& account_ref) {
  return partner_active(directory, "eostatic.m", account_of(header, account_ref)) ? -1 : 0;
}

int EDISupplierActive(const std::string& supplier_id, const std::string& directory) {
  return partner_active(directory, "eostat2.m", supplier_id) ? -1 : 0;
}

void open_edi_files(note_run& run) {
  note_edi& edi = run.edi;
  edi.on = std::strcmp(SysKeyValue("EO_INSTAL", "10"), "YES") == 0;
  if (!edi.on) return;
  edi.directory = std::string(SysKeyValue("EOFILESDD", "10")).substr(0, 31);
  // In CUSTORD mode the two characters from the ninth on are the start position: "CUSTORD,05"
  // gives 5. A shorter value gives 0, which leaves the mode off.
  const std::string mode = SysKeyValue("EOOPSUPPID", "10");
  if (mode.compare(0, 7, "CUSTORD") == 0)
    edi.customer_order_at = mode.size() > 8 ? std::atoi(mode.substr(8, 2).c_str()) : 0;
  else if (mode.compare(0, 9, "WAREHOUSE") == 0)
    edi.warehouse_mode = true;
  if (edi.warehouse_mode) edi.same_warehouse = std::strcmp(SysKeyValue("OPSAMEWH", "10"), "SAME") == 0;
  edi.account_ref = SysKeyValue("EOOPINVREF", "10");
  // The two table handles show that the tables can be opened; the partner lookups open their own.
  edi.partners = open_path(note_edi_in_directory(edi.directory, "eostatic.m"), 0);
  edi.suppliers = open_path(note_edi_in_directory(edi.directory, "eostat2.m"), 0);
  if (edi.partners < 0 || edi.suppliers < 0) {
    edi.on = false;
    return;
  }
  edi.headers = day_file(edi, "dh", header_size, header_key_length);
  edi.details = edi.headers < 0 ? -1 : day_file(edi, "dd", detail_size, detail_key_length);
  // Files opened before a failure stay open until close_edi_files.
  if (edi.headers < 0 || edi.details < 0) edi.on = false;
}

// Does not look at edi.on, since a failed start can leave some handles open with EDI off.
void close_edi_files(note_run& run) {
  note_edi& edi = run.edi;
  close_handle(edi.partners);
  close_handle(edi.suppliers);
  close_handle(edi.headers);
  close_handle(edi.details);
  edi.on = false;
}

void edi_order_start(note_run& run) {
  note_edi& edi = run.edi;
  // Cleared even with EDI off, so no header is due from an earlier order.
  edi.supplier_header = edi.account_header = false;
  if (!edi.on) return;
  edi.supplier_id.clear();
  edi.supplier_ref.clear();
  edi.despatch_point.clear();
  if (edi.customer_order_at > 0) {
    const std::string reference = note_edi_text(run.header.customer_order);
    // The setting counts from 1 and the text from 0: position 5 in "PO12AB99" takes "AB". A
    // position past the end gives an empty code.
    const std::size_t at = static_cast<std::size_t>(edi.customer_order_at - 1);
    edi.despatch_point = at < reference.size() ? reference.substr(at, 2) : "";
    find_supplier(edi);
  } else if (edi.warehouse_mode) {
    edi.despatch_point =
        edi.same_warehouse ? note_edi_text(run.header.warehouse).substr(0, 3) : first_product_warehouse(run);
    if (!edi.despatch_point.empty()) find_supplier(edi);
  }
  // Without a supplier the table is not read.
  edi.supplier_header = !edi.supplier_id.empty() && EDISupplierActive(edi.supplier_id, edi.directory);
  edi.account_header = EDIAccountActive(run.header, edi.directory, edi.account_ref) != 0;
}

void edi_line(note_run& run) {
  note_edi& edi = run.edi;
  if (!edi.on || !(edi.supplier_header || edi.account_header)) return;
  const opdet_rec& l = run.line;
  char record[detail_size] = {};
  char key[24];
  // Order number padded to 10 and line number to 4 make 14 characters, which the next step pads to
  // the 18 of the key.
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", l.order_no, l.lineno);
  std::snprintf(record, 19, "%-18.18s", key);
  put_text(record, 20, note_edi_text(l.warehouse), 3);
  put_text(record, 24, note_edi_text(l.product), 21);
  put_text(record, 46, note_edi_text(l.unit), 11);
  // The second description takes the place of the first whenever it is not blank.
  put_text(record, 58, note_edi_text(l.description2).empty() ? note_edi_text(l.description) : note_edi_text(l.description2), 41);
  put_text(record, 100, note_edi_text(run.header.date_required), 11);
  put_double(record, 112, l.qty_allocated);
  put_double(record, 120, l.list_price);
  put_double(record, 128, l.net_price);
  // A comment line gets its record but adds nothing. Otherwise a weight of 2.5 with 4 allocated
  // adds 10 to the weight, while the other total takes the ordered quantity.
  if (l.line_type[0] != 'C') {
    edi.total_weight += l.weight * l.qty_allocated;
    edi.total_ordered += l.qty_ordered;
  }
  if (writes_records(run.header)) write_record(edi.details, record, detail_size, key);
}

void edi_order_lines(note_run& run) {
  if (!each_order_line_on(run.line_handle, run.order_no.c_str(), [&](const opdet_rec& line) {
        // edi_line reads the line from the run, so each one is put there first; the last one stays
        // there afterwards.
        run.line = line;
        edi_line(run);
        return true;
      }))
    note_storage_failed(*Geterrcode());
}

void edi_order_end(note_run& run) {
  note_edi& edi = run.edi;
  if (edi.on) {
    // The supplier header must come first, while the supplier is still set.
    if (edi.supplier_header) write_header(run);
    // Needed when a supplier was found but is not active: no supplier header was written to clear
    // it, and the account header would otherwise take the supplier form.
    edi.supplier_id.clear();
    if (edi.account_header) write_header(run);
  }
  // Reset only after both headers, which carry the same totals.
  edi.total_weight = edi.total_ordered = 0;
}
