// What a failed read of the data layer means.
#include "src/orderlines/row_status.h"

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/table_absent.h"

bool no_row_of(int file, int instance) { return dbstatus::no_row(*Geterrcode()) || table_absent(file, instance); }
