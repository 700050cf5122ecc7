// Project reservations of stock: the table definitions and the totals.
#include "src/stock/queues/project_reservations.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"

namespace {

const dictionary::Registration stresrv_definition({
    stresrv_file, "stresrv", stresrv_table, "STFILESDD", "Project reservations of stock", 'S',
    sizeof(stresrv_rec),
    {{"queue_key", 1, offsetof(stresrv_rec, queue_key), 28},
     {"project_code", 1, offsetof(stresrv_rec, project_code), 20},
     {"reserved_qty", 5, offsetof(stresrv_rec, reserved_qty), 8},
     {"change_day", 3, offsetof(stresrv_rec, change_day), 4},
     {"change_time", 1, offsetof(stresrv_rec, change_time), 10}},
    {{"stresrv_key", {"queue_key", "project_code"}, true},
     {"stresrv_project", {"project_code"}, false}},
    {}});

const dictionary::Registration strsvaud_definition({
    strsvaud_file, "strsvaud", "strsvaud.m", "STFILESDD", "Changes of project reservations", 'S',
    sizeof(strsvaud_rec),
    {{"audit_key", 1, offsetof(strsvaud_rec, audit_key), 64},
     {"batch", 1, offsetof(strsvaud_rec, batch), 12},
     {"new_qty", 5, offsetof(strsvaud_rec, new_qty), 8},
     {"previous_qty", 5, offsetof(strsvaud_rec, previous_qty), 8},
     {"user_name", 1, offsetof(strsvaud_rec, user), 10},
     {"reference1", 1, offsetof(strsvaud_rec, reference1), 16},
     {"reference2", 1, offsetof(strsvaud_rec, reference2), 16},
     {"reference3", 1, offsetof(strsvaud_rec, reference3), 22},
     {"program", 1, offsetof(strsvaud_rec, program), 52},
     {"spare", 3, offsetof(strsvaud_rec, spare), 4}},
    {{"strsvaud_key", {"audit_key"}, true}},
    {}});

}  // namespace

double project_reserved_qty(const char* stock_key, const char* project_code, int* flag) {
  *flag = 0;
  const int handle = FileHandle(stresrv_file, 1);
  if (handle < 0) return 0;
  char stock[23], project[21];
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  std::snprintf(project, sizeof project, "%-20.20s", project_code);
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock);
  double total = 0;
  ARead(handle, 1, key, 1, 0, nullptr, 0);
  stresrv_rec row{};
  while (ARead(handle, 2, key, 1, 0, &row, sizeof row) >= 0 &&
         std::strncmp(row.queue_key, stock, 22) == 0) {
    if (std::strncmp(row.project_code, project, 20) == 0) total += row.reserved_qty;
  }
  return total;
}

double BatchProjectReserved(const char* project_code, const char* queue_key, int* status) {
  if (status) *status = 0;
  const int handle = FileHandle(stresrv_file, 1);
  if (handle < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s%-20.20s", queue_key, project_code);
  stresrv_rec row{};
  return ARead(handle, 1, key, 1, 0, &row, sizeof row) >= 0 ? row.reserved_qty : 0;
}
