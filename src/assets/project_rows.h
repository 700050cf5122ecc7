// The expense and revenue types of the project ledger (prer.m, file 335):
// the row the access family and the project checks read.
#pragma once

#include <cstddef>

inline constexpr int prer_file = 335;

#pragma pack(push, 1)
struct prer_rec {
  char code[21];                 // key 1: expense or revenue type
  char group[11];                // key 2: expense group
  char kind[2];                  // "E" expense, "R" revenue
  char description[41];
  char active_periods[10];
  char chargeable[2];
  char integration_codes[2][11]; // the first is the group integration code (narrative type "049")
  char wip_ria_journal[2];       // extension prerj.m
};
#pragma pack(pop)
static_assert(sizeof(prer_rec) == 111);
static_assert(offsetof(prer_rec, group) == 21);
static_assert(offsetof(prer_rec, kind) == 32);
static_assert(offsetof(prer_rec, description) == 34);
static_assert(offsetof(prer_rec, integration_codes) == 87);
static_assert(offsetof(prer_rec, wip_ria_journal) == 109);
