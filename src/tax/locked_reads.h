// Reading a row with lock where another user's hold is waited out without a
// message: the number rows of registers, the VAT register rows and the tax
// report headers.
#pragma once

// FileRead by exact key with lock, read again after short pauses while the
// status is -8, up to the run's lock-wait bound. The result of the last
// read, the status in the status code.
[[nodiscard]] int FileReadLockedRetrying(int file, int instance, int key_no, char* key, void* record);
// The same with the row's extension rows (every active one) into xstruct, of
// x_size bytes. A row found whose extension cannot be read answers 0 with
// the row still held: the caller unlocks it.
[[nodiscard]] int FileReadxLockedRetrying(int file, int instance, int key_no, char* key, void* record, void* xstruct,
                                          unsigned x_size);
