// The works-scheduling rows the route load reads and writes: route headers
// (wsrouth.m), route lines (wsroutd.m), works-order operations (wswop.m) and
// the four resource tables whose descriptions an operation copies.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/storage/table_handle.h"

inline constexpr int wsrouth_file = 435;
inline constexpr int wsroutd_file = 436;
inline constexpr int wsmc_file = 463;   // machines
inline constexpr int wsem_file = 464;   // employees
inline constexpr int wswc_file = 465;   // work centres
inline constexpr int wssk_file = 466;   // skills
inline constexpr int wswop_file = 467;

#pragma pack(push, 1)
struct wsrouth_rec {
  char route_key[23];  // key 1: warehouse and product of the item, or an alternative route
  char unused_23[173];
  char spec_revision[5];
  char unused_201[15];
  char spec_number[16];
  double batch_size;
  char unused_240[4];
  char batch_mode[2];
  char unused_246[48];
};
struct wsroutd_rec {
  char route_key[22];  // key 1 with the operation number and suffix
  char operation[3];
  char suffix[1];  // blank: a main operation; a letter: a parallel one
  char key_end[1];
  char rest[233];
};
struct wswop_rec {
  char key[15];  // key 1: "%-10.10s%3.3d%1.1s" works order, operation, suffix
  char unused_15[605];
};
// The project analysis of a route line (its wsroutp.m extension) and of a
// works-order operation (wswoppr.m): five expense codes (0-2 the machine or
// operation's, 3 set-up and 4 run labour) and the three resources posted to.
struct ws_operation_codes {
  char codes[5][22];
  char machine_resource[12];
  char setup_resource[12];
  char run_resource[12];
};
// The resource rows: a code (key) and the rest, the description at an
// offset of each table's own.
struct wsmc_rec {
  char code[11];
  char rest[345];
};
struct wswc_rec {
  char code[11];
  char rest[263];
};
struct wsem_rec {
  char code[11];
  char rest[335];
};
struct wssk_rec {
  char code[11];
  char rest[257];
};
#pragma pack(pop)
static_assert(sizeof(wsrouth_rec) == 294);
static_assert(offsetof(wsrouth_rec, spec_revision) == 196);
static_assert(offsetof(wsrouth_rec, spec_number) == 216);
static_assert(offsetof(wsrouth_rec, batch_size) == 232);
static_assert(offsetof(wsrouth_rec, batch_mode) == 244);
static_assert(sizeof(wsroutd_rec) == 260);
static_assert(sizeof(wswop_rec) == 620);
static_assert(sizeof(ws_operation_codes) == 146);
static_assert(sizeof(wsmc_rec) == 356 && sizeof(wswc_rec) == 274 && sizeof(wsem_rec) == 346 &&
              sizeof(wssk_rec) == 268);

// The resource tables a route load or a costing reads, each opened read-only
// (through its file number's directory) at its first use and held until the
// holder goes, so that a run opens each once however many lines it reads.
class ws_resource_tables {
 public:
  // The handle of the file's table, or the status of its failed open
  // (missing when the table is not there), kept for the later calls.
  int handle(int file);

 private:
  struct held {
    int file;
    TableHandle table;
  };
  std::vector<held> tables_;
};
