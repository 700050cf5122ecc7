// The customer table's access routines, over the row routines by file number.
#include "src/salesledger/tables/slcust_family.h"

#include "src/salesledger/tables/slcust_table.h"
#include "src/tables/table_family.h"

// Forwards each customer-table call to the shared table routines with the customer file number
// filled in, and hands their result back unchanged. The instance picks which open handle is used,
// so a read and the delete, rewrite or unlock that follows it must name the same one.
int slcust_table_handle(int kind, int instance) { return table_family::handle(slcust_file_no, kind, instance); }

int slcust_delete(int instance) { return table_family::remove(slcust_file_no, instance); }

int slcust_findkey(char* key, int instance, char mode, int key_no) {
  return table_family::findkey(slcust_file_no, key, instance, mode, key_no);
}

// Asks for all extensions, so the record buffer must have room for whatever extension columns the
// shared read adds to the row.
int slcust_read(void* record, int lock, int instance, char mode, int key_no, char* key) {
  return table_family::read(slcust_file_no, TableExtensions::all, record, lock, instance, mode, key_no, key);
}

int slcust_rewrite(const void* record, int instance) {
  return table_family::rewrite(slcust_file_no, TableExtensions::all, record, instance);
}

int slcust_unlock(int instance) { return table_family::unlock(slcust_file_no, instance); }

int slcust_write(const void* record, int instance, int write_flag) {
  return table_family::write(slcust_file_no, TableExtensions::all, record, instance, write_flag);
}
