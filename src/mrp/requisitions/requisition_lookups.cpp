// Look-ups of the rows that requisition fields name.
#include "src/mrp/requisitions/requisition_lookups.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/purchasing/purchase_service_table.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The file layer's numbers for the tables read here; lookup_path turns one into the path to open.
constexpr int poserv_file_no = 22;
constexpr int po_stock_file_no = 8;
constexpr int stkwh_file_no = 15;
constexpr int posinf_file_no = 28;
constexpr int pocomm_file_no = 24;
constexpr int poreq_file_no = 70;
constexpr int pohead_file_no = 48;

// -1 means not open. lookup_kept fills the two handles on first use and leaves them open for later
// calls.
int poserv_handle = -1;
int po_stock_handle = -1;

std::string lookup_path(int file) { return std::string(FilePrefix(file)) + FileName(file); }

// Reads the row of the key into a work buffer and copies it when wanted.
int lookup_on(int handle, const char* key, char* destination, int size) {
  // The read gets a writable copy of the key, cut to 120 characters; a null key becomes an empty
  // one.
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key ? key : "");
  // Reading into a buffer of its own keeps the destination unchanged when the row is not found.
  // The destination must have room for the full size, as the whole row is copied.
  std::vector<char> row(static_cast<std::size_t>(size));
  // Any negative result counts as not found. A caller that must tell a missing row from a failed
  // read looks at the status code afterwards.
  if (ARead(handle, 1, read_key, 1, 0, row.data(), size) < 0) return 0;
  if (destination) std::memcpy(destination, row.data(), row.size());
  return 1;
}

int lookup_kept(int* handle, int file, const char* key, char* destination, int size) {
  // A failed open puts the handle back to -1, so the next call tries again instead of reading
  // through a bad handle.
  if (*handle < 0 && AOpen(lookup_path(file).c_str(), nullptr, 0, handle, 0, 0) < 0) {
    *handle = -1;
    return 0;
  }
  return lookup_on(*handle, key, destination, size);
}

int lookup_once(int file, const char* key, char* destination, int size) {
  int handle = -1;
  if (AOpen(lookup_path(file).c_str(), nullptr, 0, &handle, 0, 0) < 0) return 0;
  const int found = lookup_on(handle, key, destination, size);
  // Closing the table may change the status code, so the read's status is kept across it.
  // pq_number_fault depends on this to tell a free number from an unreadable table.
  const int status = *Geterrcode();
  dbi_close(handle, 0);
  *Geterrcode() = status;
  return found;
}

}  // namespace

int poserv_read(const char* key, char* destination) {
  return lookup_kept(&poserv_handle, poserv_file_no, key, destination, poserv_row_size);
}

int po_stock_read(const char* warehouse, const char* product, char* destination) {
  char key[64];
  // Both parts are padded to fixed widths, 2 and 20, so a short warehouse code cannot shift the
  // product within the key.
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", warehouse ? warehouse : "", product ? product : "");
  return lookup_kept(&po_stock_handle, po_stock_file_no, key, destination, po_stock_row_size);
}

// lookup_kept opens a table only when its handle is negative; without this reset it would go on
// reading through handles that are already closed.
void preq_forget_handles() { poserv_handle = po_stock_handle = -1; }

int posinf_read(const char* supplier, const char* warehouse, const char* product, char* destination) {
  // The table keeps its 30-character key blank-padded: without a warehouse
  // the product follows the supplier at once.
  char key[64];
  // Null, empty and two blanks all count as no warehouse.
  const bool by_warehouse = warehouse && warehouse[0] != '\0' && std::strcmp(warehouse, "  ") != 0;
  if (by_warehouse)
    std::snprintf(key, sizeof key, "%-8.8s%-2.2s%-20.20s", supplier ? supplier : "", warehouse,
                  product ? product : "");
  else
    std::snprintf(key, sizeof key, "%-8.8s%-22.22s", supplier ? supplier : "", product ? product : "");
  // Both layouts come to 30 characters, 8+2+20 or 8+22. The product starts at position 10 with a
  // warehouse and at position 8 without one.
  return lookup_once(posinf_file_no, key, destination, posinf_row_size);
}

int pocomm_read(const char* key, char* destination) {
  return lookup_once(pocomm_file_no, key, destination, pocomm_row_size);
}

int po_stkwh_read(const char* key, char* destination) {
  return lookup_once(stkwh_file_no, key, destination, stkwh_row_size);
}

int po_pohead_read(const char* key, char* destination) {
  return lookup_once(pohead_file_no, key, destination, pohead_row_size);
}

int poreq_read(const char* key, int status, char* destination) {
  // Read locally first, so the destination is filled only when the status matches too.
  char row[poreq_row_size];
  if (!lookup_once(poreq_file_no, key, row, poreq_row_size)) return 0;
  // Gives 0 although the row exists, so the status code does not say "no row" in this case.
  if (status != -1 && row[0] != static_cast<char>(status)) return 0;
  if (destination) std::memcpy(destination, row, sizeof row);
  return 1;
}

int poserv_ext_read(const char* key, poserv_rec* record, poserv_xstruct* extension) {
  *extension = poserv_xstruct{};
  // A writable copy of the key, with null taken as empty, as in lookup_on.
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key ? key : "");
  FXSelect(poserv_file, -1);
  return FileReadx(poserv_file, 1, -1, "D", 1, read_key, 0, record, extension, 0, 0, sizeof *extension);
}

int stock_ext_read(const char* warehouse, const char* product, stock_rec* record, stock_xstruct* extension) {
  *extension = stock_xstruct{};
  char read_key[121];
  // Builds the same 22-character key as po_stock_read.
  std::snprintf(read_key, sizeof read_key, "%-2.2s%-20.20s", warehouse ? warehouse : "", product ? product : "");
  FXSelect(po_stock_file_no, -1);
  return FileReadx(po_stock_file_no, 1, -1, "D", 1, read_key, 0, record, extension, 0, 0, sizeof *extension);
}
