// The framework's shared state: one writable block reached through getters,
// as every program and library routine expects (status code, keys, dates,
// scratch texts, the shared system row, application, company and paths).
#pragma once

#include <cstddef>

constexpr std::size_t SCRATCH_TEXT_SIZE = 402;  // Get_str / Get_st2
constexpr std::size_t SYSREC_SIZE = 96;         // sysdir_rec
constexpr std::size_t APPSTATE_SIZE = 164;      // saveapp buffer
constexpr std::size_t PATH_TEXT_SIZE = 4096;    // Get_mdpath / Get_wdpath

int* Geterrcode();   // status of the last framework or table call
int* Getfnkey();     // key that ended the last form input
int* Getgotkey();    // key that ended the last keyboard wait or browse
int* Getfieldnum();  // current field number of the last form input
int* Getprinterr();  // status of the last print call (-1: block did not fit)
int* Get_bkgflag();  // background flag

char* Get_str();     // shared scratch texts, 402 bytes each
char* Get_st2();
char* Getsyrec();    // shared 96-byte system row
char* Getbrsptr();   // key (121 bytes) of the row highlighted in the running browse

char* Getsysdate();  // "dd/mm/yy" of the run, refreshed by gettime
char* Getsystime();  // "hh:mm:ss"
char* Getsyspdate(); // printable date "dd/mm/yyyy"

char* Getc_appid();  // current program (application id), at most 20 characters
char* Get_module();  // current module code
char* Get_useform(); // current form name
char* Get_timfmt();  // time format for numtim
char* Get_datfmt();
char* Get_strfmt();
char* Get_numfmt();
char* Get_language(); // current message language ("" is the default)

char* Get_wdname();  // current company code
char* Get_mdpath();  // master data directory
char* Get_wdpath();  // work data directory
char* Get_ugroup();  // current user group

int Get_testing();
// Whether an operator answers the screen at a terminal. A run driven by a
// keystroke script, or with no screen, has nobody to answer a pop-up: its
// waits for rows another user holds are bounded instead.
bool run_attended();
void set_run_attended(bool attended);
int Get_multico();

extern double D0;
// The key format of the definition rows: two numbers of four digits.
extern const char wkformat[];

// File names of the data dictionary's four tables (tables, columns, keys, joins).
extern const char dbtablename[];
extern const char dbcolumnname[];
extern const char dbkeyname[];
extern const char dbjoinname[];    // holds zero; passed where a routine wants "no amount"

// The offsets of the saved application state (saveapp/restapp buffers).
namespace appstate_offset {
constexpr std::size_t module = 0;      // char[10]
constexpr std::size_t program = 10;    // char[32]
constexpr std::size_t useform = 42;    // char[32]
constexpr std::size_t setapp_n = 74;   // int32
constexpr std::size_t language = 78;   // char[12]
constexpr std::size_t strfmt = 90;     // char[10]
constexpr std::size_t numfmt = 100;    // char[10]
constexpr std::size_t datfmt = 110;    // char[10]
constexpr std::size_t timfmt = 120;    // char[10]
}  // namespace appstate_offset

// Copies of the whole application part of the shared state.
void appstate_save(char* buffer);           // APPSTATE_SIZE bytes
void appstate_restore(const char* buffer);
int* Get_setapp_n();
