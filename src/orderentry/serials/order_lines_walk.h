// The lines of one order read in key order through an instance of opdet.m.
#pragma once

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/row_walk.h"

// Visits the lines of the order through an open opdet.m handle; the visitor
// answers false to stop. A read that fails ends the walk: false then, the
// status in the status code (true when every line was seen or the visitor
// stopped).
template <class Visit>
bool each_order_line_on(int handle, const char* order_no, Visit visit) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  if (!walk_placed(handle, key)) return false;
  opdet_rec line{};
  int status;
  while ((status = ARead(handle, 2, key, 1, 0, &line, sizeof line)) >= 0 &&
         std::strncmp(line.order_no, order, 10) == 0)
    if (!visit(static_cast<const opdet_rec&>(line))) return true;
  if (status >= 0 || dbstatus::no_row(status)) return true;
  *Geterrcode() = status;
  return false;
}

// The same through an instance of opdet.m.
template <class Visit>
bool each_order_line(int instance, const char* order_no, Visit visit) {
  return each_order_line_on(FileHandle(opdet_file, instance), order_no, visit);
}
