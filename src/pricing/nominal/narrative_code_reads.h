// Reads of the code tables whose codes are narrative codes of one type: the
// code is checked against its narrative type and its description delivered.
// The resource ledger reads its codes of type "051" the same way.
#pragma once

// With the arguments of a table read; only the record and the key count. A
// valid code of the type puts its description (60 characters and an end
// byte) into the record at byte 11, after the 10-character code and its end
// byte, and answers -1; otherwise status -2 and 0.
int nacode048_read(void* record, int lock, int instance, char mode, int key_no, char* key);  // type "048"
int nacode049_read(void* record, int lock, int instance, char mode, int key_no, char* key);  // type "049"
int nacode050_read(void* record, int lock, int instance, char mode, int key_no, char* key);  // type "050"
int rl_narrative_051_read(void* record, int lock, int instance, char mode, int key_no, char* key);  // "051"
