// Reading a row with lock where another user's hold is waited out without a
// message: the number rows of registers and the VAT register rows.
#pragma once

// FileRead by exact key with lock, read again after a short pause while the
// status is -8. The result of the last read, the status in the status code.
int FileReadLockedRetrying(int file, int instance, int key_no, char* key, void* record);
