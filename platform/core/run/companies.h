// The company directory: one row per company of the installation in
// workdir.m of the master data directory (code, base path, title, module
// list, network node), and the calls that read it.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct workdir_rec {
  char code[10];        // 0: up to 8 characters and NUL; key 1
  char path[33];        // 10: the company's base directory
  char reserved1[11];   // 43
  char title[30];       // 54
  char reserved2[56];   // 84
  char module_list;     // 140: "Y" when the company keeps a module list
  char modules[149];    // 141: two-letter module codes, ended by a blank or NUL code
  char node[30];        // 290: network node of the directory; blank when local
};
#pragma pack(pop)
static_assert(sizeof(workdir_rec) == 320);
static_assert(offsetof(workdir_rec, path) == 10);
static_assert(offsetof(workdir_rec, title) == 54);
static_assert(offsetof(workdir_rec, module_list) == 140);
static_assert(offsetof(workdir_rec, node) == 290);

constexpr int WORKDIR_FILE_NUMBER = 25;
constexpr const char* WORKDIR_TABLE = "workdir.m";
constexpr int COMPANY_MODULES = 74;  // two-letter codes a row can list

// Reads the company's row; 1 when found, else 0 with the status code.
int ReadComp(const char* code, workdir_rec* row);
// The company's base path (its node, when not blank, before it and ":")
// into base_path (at least 4096 bytes); 1, or 0 when the company is unknown.
int CompanyDetails(const char* code, char* base_path);
// The row's module codes in lower case, each 2 letters and NUL, ended by an
// empty code; the number of codes.
int GetModules(const workdir_rec* row, char (*codes)[3], int capacity);
// The row's title without trailing blanks; the library's text.
const char* gwdtitle(const workdir_rec* row);
// The path of workdir.m.
const char* workdir_path();

// getco(area, 0, 1): the start-up of a run of the area's programs (such as
// "OE", order entry and despatch) in the run's company, the one the command
// line or the environment named. 1 when no company is named (the master
// directory is the company) or the company directory knows it; else 0 with
// the status code.
int getco(const char* area, int, int);
