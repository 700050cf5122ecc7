// The seven access routines of the customer table slcust.m by instance
// (the shared handle of the payment-letter routines is slcust_file). They
// return 1 on success and 0 on failure, the detail in the status code.
#pragma once

// Kind 3: the handle of instance 0..4, opened on first use; any other kind -1.
int slcust_table_handle(int kind, int instance);
// Deletes the row last read.
[[nodiscard]] int slcust_delete(int instance);
// Positions the instance at the key without reading a row.
[[nodiscard]] int slcust_findkey(char* key, int instance, char mode, int key_no);
// Reads a row (1 found, 0 not: -2 missing, -8 locked in the status code).
[[nodiscard]] int slcust_read(void* record, int lock, int instance, char mode, int key_no, char* key);
[[nodiscard]] int slcust_rewrite(const void* record, int instance);
// Releases the instance's row lock: 1 when its status is not negative.
int slcust_unlock(int instance);
// Writes a new row (0 and -3 in the status code for a duplicate key).
[[nodiscard]] int slcust_write(const void* record, int instance, int write_flag);
