// Report spools and the spool queue: a report's pages go to a spool file of
// the layer (spoolopn) through a handle that counts them; once closed, the
// spool is listed in the queue table of the spool directory ("spoolq.m", or
// "spool.q" when the framework runs multi-company) with its paper type,
// title, pages and copies: released for printing (a run without an
// operator) or held for the operator. There is no queue manager process:
// the row is the job. The page and row layouts are in docs/printing.md.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A report spool: its file (written through as the report prints), its
// number in this run, which is also its job id, and its pages.
struct sp_handle {
  std::FILE* file = nullptr;
  int number = 0;
  std::string paper;
  std::string title;
  int pages = 0;
};

#pragma pack(push, 1)
// The control block of a spool, filled by sp_init and taken by sp_close.
struct sp_control {
  std::uint8_t kind;
  std::uint8_t flags;        // bit 0: released for printing
  std::int16_t copies;
  std::int16_t page_length;  // lines a page
  std::uint8_t reserved[6];
};
#pragma pack(pop)
static_assert(sizeof(sp_control) == 12);
constexpr std::uint8_t sp_released = 1;

// Opens a spool for the paper type and title; null when no spool file can
// be made.
sp_handle* sp_open(const char* paper, const char* title);
// Clears the control block: held, no copies, no page length.
void sp_init(sp_handle* spool, sp_control& control);
// n empty lines; a new page (a form feed, counted).
void printblk(sp_handle* spool, int lines);
void printpg(sp_handle* spool);
// Closes the spool file and frees the handle; the spool waits for
// awakensp to list it. 0, or a negative status.
int sp_close(sp_handle* spool, const sp_control& control);
// The spool queue table's file in the spool directory: "spool.q" when the
// framework runs multi-company, else "spoolq.m".
const char* Get_sqfname();
// Wakes the spooler: every spool closed since lists in the queue named
// (which must be Get_sqfname's), released or held as its control block
// says. 0, or a negative status (the spools not listed stay waiting).
int awakensp(int, const char* queue_file, int);

// The name (without directory) of the run's spool file number n; "" when
// there is none.
std::string sp_getname(int number);

// Takes the spool of that name off the queue and deletes its file: the row
// is read and locked, erased and unlocked, then the file the row names is
// deleted, only when that is a plain name of the spool directory (no "/",
// not "." or ".."). 0, or a negative status (-1 for a name refused).
int spool_discard(const char* name);
