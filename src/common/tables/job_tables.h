// The job-costing jobs (jcmast.m) and their expense and revenue codes
// (jcexps.m), as the job look-ups and the line coding read them.
#pragma once

#include <cstddef>

inline constexpr int jcmast_file = 705;
inline constexpr int jcexps_file = 708;

#pragma pack(push, 1)
struct jcmast_rec {
  char code[11];            // key 1 "%-10.10s"
  char unused_11[1];
  char alpha[9];            // key 2 "%-8.8s"
  char unused_21[63];
  char description[31];
  char unused_115[121];
  char completed[11];       // not blank: the job is complete
  char unused_247[19];
  char year_transactions[2];  // "Y" (either case): the job keeps year transactions
  char unused_268[90];
};
struct jcexps_rec {
  char code[11];            // key 1 "%-10.10s"
  char unused_11[1];
  char description[21];
  char unused_33[13];
  char type[2];             // "E" expense, "R" revenue; the summaries' kind
  double percentage;        // the share of an amount the transactions also carry
};
#pragma pack(pop)
static_assert(sizeof(jcmast_rec) == 358);
static_assert(offsetof(jcmast_rec, alpha) == 12);
static_assert(offsetof(jcmast_rec, description) == 84);
static_assert(offsetof(jcmast_rec, completed) == 236);
static_assert(offsetof(jcmast_rec, year_transactions) == 266);
static_assert(sizeof(jcexps_rec) == 56);
static_assert(offsetof(jcexps_rec, description) == 12);
static_assert(offsetof(jcexps_rec, type) == 46);
static_assert(offsetof(jcexps_rec, percentage) == 48);
