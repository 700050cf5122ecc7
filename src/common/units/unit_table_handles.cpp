// The unit tables' handles and the stock programs' exit hooks.
#include "src/common/units/unit_table_handles.h"

#include "src/common/units/unit_tables.h"
#include "src/datafile/access/file_open.h"

int unit_table_handle() { return FileHandle(stunitd_file, 1); }
int conversion_table_handle() { return FileHandle(stunitc_file, 1); }

void ustuff_exit_hook1() {}
void ustuff_exit_hook2() {}
