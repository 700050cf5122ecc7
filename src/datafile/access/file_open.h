// Opening and closing tables by file number on instances 0 to 4, with their
// extension tables, in another company's directories, and by path.
#pragma once

// The handle of the instance, opening the table on first use; -1 for
// "cencur.m" (66) when the currency-code tables replace it.
int FileHandle(int file, int instance);
// Action 1 opens (the handle or a negative status), action 2 closes (the
// close's status); file -1 with action 2 closes every handle of every table.
// A bad file number, action or instance ends the run with "invalid_call_file".
int FileOpenClose(int file, int instance, int action, int cform_style);
// Opens the instance; with a non-zero message flag a failure pops up
// "file_not_available".
int FileOpenInstance(int file, int instance, int message_flag);
int FileCloseInstance(int file, int instance);
int FileCloseAll();
// Opens the table and its live extension tables (on instance 2, or all on
// instance 0 for FileOpenInstanceZero); when one fails, what was opened is
// closed again. The status (0 or more on success).
int FileOpen(int file, int instance, int message_flag);
int FileOpenInstanceZero(int file, int message_flag);
// Closes the instance and every instance of each live extension table.
int FileClose(int file, int instance);
// FileOpen / FileOpenInstanceZero of the table in another company's
// directories; the handle stays in the directory until closed.
int CompanyFileOpen(const char* company, int file, int instance, int message_flag);
int CompanyFileOpenZero(const char* company, int file, int message_flag);

// Set while a table of another company is being opened: handles opened then
// are marked foreign and never audited.
void ForeignCompanyOn();
void ForeignCompanyOff();
int ForeignCompany();
// The company whose directories FilePrefix gives while CompanyFileOpen opens
// a table; "" otherwise.
const char* CompanySelectedForOpening();
// 1 when the company code is not blank and not the current company.
int IsOtherCompany(const char* company);
// For another company: selects its directories for what opens next and sets
// the foreign-company flag; 1 then, 0 (nothing selected) otherwise.
int SelectCompanyForOpening(const char* company);
// Selects the current company again and clears the foreign-company flag.
void EndCompanyForOpening();

// Opens a table by path (with a dictionary table name, a described open);
// the handle goes into *handle and the status code and is returned. With the
// c-form flag and a handle already in *handle, only repositions it (the
// failure of its table is returned then, the handle left open). A table
// of the directory is tracked as its file number; a base name held twice in
// the directory ends the run.
int AOpen(const char* path, const char* table_name, int mode, int* handle, int flag, int cform);
// Has *variable set to -1 when the handle in it closes; 1 on success. A
// failure with a routine name ends the run with "setonclose_failed".
int WatchHandleClose(int* variable, const char* routine);
// A work table by path: step "C" recreates it empty, "D" drops it (the
// variable becomes -2), any other step opens it when not open. The variable.
int WorkTableOpen(const char* path, int* handle, const char* step);

// Releases the directory's caches at the end of the run.
void FileFinish();
// Registers FileFinish with onfinish, once per run.
void RegisterFileFinish();
