// The operation trace: with "POP_FILE" exactly "1" every table operation of
// the data file layer is shown in a window before the program goes on.
#pragma once

// Shows the window of one operation (letters as FileTracePopup's) when the
// trace is on, then acts on the key: F4 switches the trace off for the rest
// of the run, F5 ends the run. The caller's status code, function-key and
// got-key values are kept.
void FileTrace(char operation, int file, int handle, const char* mode, int key_no, const char* key,
               int lock, const void* row);
// 1 when the trace is on ("POP_FILE" read on the first call); a flag of 0
// switches it off for the rest of the run.
int FileTraceOn(int flag);
// Sets the trace switch to a value of 0 or more; the switch.
int FileTraceSwitch(int value);
// The window of one operation: A write, B row dropped by a clear-down, C
// rewrite, D delete, E end of clear-down, F find key, G begin clear-down,
// I clear, K keep, L close, O open, R read, U unlock. The status shown is the
// status code. The key that closed it (F9 continue, F4 trace off, F5 stop).
int FileTracePopup(char operation, int file, int handle, const char* mode, int key_no,
                   const char* key, int lock, const void* row);
