// Reading a row with lock where another user's hold is waited out without a
// message: the number rows of registers, the VAT register rows and the tax
// report headers.
#pragma once

// FileRead by exact key with lock, read again after short pauses while the
// status is -8, up to the run's lock-wait bound. The result of the last
// read, the status in the status code.
[[nodiscard]] int FileReadLockedRetrying(int file, int instance, int key_no, char* key, void* record);
