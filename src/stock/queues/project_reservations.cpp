// Project reservations of stock: the table definitions and the totals.
#include "src/stock/queues/project_reservations.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/file_open.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/allocation_tables.h"

namespace {

// Defines the reservation table and its audit table for the dictionary, and adds up reserved and
// allocated quantities. The totals pad their key text to full width and hand it to SumRows, which
// reads the rows whose key begins with it; BatchProjectReserved knows the whole key and needs a
// single read. This works because key 1 starts with the queue key, whose first 22 characters are
// the stock key. Reservation reads go through read_handle, so they all see a standing plan's table
// alike.
const dictionary::Registration stresrv_definition({
    stresrv_file, "stresrv", stresrv_table, "STFILESDD", "Project reservations of stock", 'S',
    sizeof(stresrv_rec),
    {DICTIONARY_FIELD("queue_key", 1, stresrv_rec, queue_key),
     DICTIONARY_FIELD_CHARS("project_code", 1, stresrv_rec, project_code),
     DICTIONARY_FIELD("reserved_qty", 5, stresrv_rec, reserved_qty),
     DICTIONARY_FIELD("change_day", 3, stresrv_rec, change_day),
     DICTIONARY_FIELD("change_time", 1, stresrv_rec, change_time)},
    {{"stresrv_key", {"queue_key", "project_code"}, true},
     {"stresrv_project", {"project_code"}, false}},
    {}});

// The dictionary name user_name stands for the struct member user; the two differ only here.
const dictionary::Registration strsvaud_definition({
    strsvaud_file, "strsvaud", "strsvaud.m", "STFILESDD", "Changes of project reservations", 'S',
    sizeof(strsvaud_rec),
    {DICTIONARY_FIELD_CHARS("audit_key", 1, strsvaud_rec, audit_key),
     DICTIONARY_FIELD("batch", 1, strsvaud_rec, batch),
     DICTIONARY_FIELD("new_qty", 5, strsvaud_rec, new_qty),
     DICTIONARY_FIELD("previous_qty", 5, strsvaud_rec, previous_qty),
     DICTIONARY_FIELD("user_name", 1, strsvaud_rec, user),
     DICTIONARY_FIELD("reference1", 1, strsvaud_rec, reference1),
     DICTIONARY_FIELD("reference2", 1, strsvaud_rec, reference2),
     DICTIONARY_FIELD("reference3", 1, strsvaud_rec, reference3),
     DICTIONARY_FIELD("program", 1, strsvaud_rec, program),
     DICTIONARY_FIELD("spare", 3, strsvaud_rec, spare)},
    {{"strsvaud_key", {"audit_key"}, true}},
    {}});

}  // namespace

namespace {

constexpr int stalloc_file = 283;

// The sum of the quantities of the rows (read by key 1 from the key on
// while they begin with it) that the filter accepts. A table that cannot
// be opened or read sets the status to the code given.
// The table the totals read: the reservations of a plan while one stands
// (allocation_tables.h), else the run's own.
int read_handle(int file) {
  // Only the reservation table is swapped for a plan's. Allocation rows go through FileHandle
  // whether or not a plan stands.
  const int planned = file == stresrv_file ? PlannedReservationTable() : -1;
  return planned >= 0 ? planned : FileHandle(file, 1);
}

// The accept function returns the amount to add, 0 to leave a row out. With a null status a
// failure cannot be told from a true total, so callers that must know have to pass one.
template <class Row, class Accept>
double SumRows(int file, const char* start, std::size_t length, int failure, int* status, Accept accept) {
  if (status) *status = 0;
  const int handle = read_handle(file);
  if (handle < 0) {
    if (status) *status = failure;
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(length), start);
  double total = 0;
  Row row{};
  int read = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  // The first read normally misses, as the key is only a prefix; the continue then runs the read
  // in the loop header, which moves to the first row. A row the exact read does find is counted
  // too.
  for (int mode = readmode::next;; read = ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row)) {
    if (read < 0) {
      // Missing and end of file are ordinary answers; any other negative status is a failure and
      // ends the sum.
      if (read != dbstatus::missing && read != dbstatus::end_of_file && status) *status = failure;
      if (read != dbstatus::missing) break;
      continue;  // positioned before the first row of the key
    }
    // Compares from the row's first byte, so a row type used here must begin with its key.
    if (std::strncmp(reinterpret_cast<const char*>(&row), start, length) != 0) break;
    total += accept(row);
  }
  return total;
}

// Null gives all blanks. Without the padding, strncmp would meet the zero byte of a short key
// where the row holds a blank, and no row would match. The width must stay below 64.
std::string Padded(const char* text, int width) {
  char padded[64];
  std::snprintf(padded, sizeof padded, "%-*.*s", width, width, text ? text : "");
  return padded;
}

}  // namespace

// The project comes second in key 1, so all the item's rows are read and filtered. With 5 for P1
// and 3 for P2 on one queue record and 2 for P1 on another, P1 gets 7.
double StockProjectReserved(const char* stock_key, const char* project_code, int* status) {
  const std::string stock = Padded(stock_key, 22), project = Padded(project_code, 20);
  return SumRows<stresrv_rec>(stresrv_file, stock.c_str(), 22, 103, status, [&](const stresrv_rec& row) {
    return std::strncmp(row.project_code, project.c_str(), 20) == 0 ? row.reserved_qty : 0;
  });
}

// All 28 characters of the queue key are fixed, so the rows added differ only in project.
double BatchReservedTotal(const char* queue_key, int* status) {
  const std::string queue = Padded(queue_key, 28);
  return SumRows<stresrv_rec>(stresrv_file, queue.c_str(), 28, 103, status,
                              [](const stresrv_rec& row) { return row.reserved_qty; });
}

// The shorter prefix of 22 characters takes in every queue record of the item.
double StockReservedTotal(const char* stock_key, int* status) {
  const std::string stock = Padded(stock_key, 22);
  return SumRows<stresrv_rec>(stresrv_file, stock.c_str(), 22, 103, status,
                              [](const stresrv_rec& row) { return row.reserved_qty; });
}

double BatchAllocatedQty(const char* queue_key, int* status) {
  const std::string queue = Padded(queue_key, 28);
  return SumRows<stalloc_rec>(stalloc_file, queue.c_str(), 28, 101, status,
                              [](const stalloc_rec& row) { return row.qty_allocated; });
}

double StockAllocatedQty(const char* stock_key, int* status) {
  const std::string stock = Padded(stock_key, 22);
  return SumRows<stalloc_rec>(stalloc_file, stock.c_str(), 22, 101, status,
                              [](const stalloc_rec& row) { return row.qty_allocated; });
}

// The project comes first here but second in StockProjectReserved; both are plain text, so the
// compiler will not notice a swap. Neither may be null.
double BatchProjectReserved(const char* project_code, const char* queue_key, int* status) {
  if (status) *status = 0;
  const int handle = read_handle(stresrv_file);
  if (handle < 0) {
    if (status) *status = 103;
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s%-20.20s", queue_key, project_code);
  stresrv_rec row{};
  const int read = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (read >= 0) return row.reserved_qty;
  // No row means nothing is reserved and leaves the status at 0.
  if (read != dbstatus::missing && status) *status = 103;
  return 0;
}
