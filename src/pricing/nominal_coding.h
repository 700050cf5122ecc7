// The nominal coding context: the nominal ledger's data directory, its check
// switches, the handles of its code tables and the company's code
// structures, opened once by a caller that validates nominal codes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct nl_coding {
  char directory[32];                   // "NLFILESDD"
  std::int32_t posting_lookup;          // 32: look codes up in nlcode.m first
  std::int32_t direct_posting_check;    // 36
  std::int32_t no_creation;             // 40
  std::int32_t popup;                   // 44
  std::int32_t master_handle;           // 48: nlmast.m, -2 when its open failed
  std::int32_t cost_centre_handle;      // 52: nlcost.m
  std::int32_t account_handle;          // 56: nlacc.m
  std::int32_t posting_code_handle;     // 60: nlcode.m
  std::int32_t code_structure[5];       // 64: "NLCODESTR"
  std::int32_t cost_centre_structure[5];  // 84: "NLCCSTR"
  std::int32_t account_structure[5];    // 104: "NLACSTR"
  std::int32_t cost_centre_length;      // 124: 0 without cost centres
  std::int32_t account_length;          // 128
  char message[100];                    // 132: the last failure message
};
#pragma pack(pop)
static_assert(sizeof(nl_coding) == 232);
static_assert(offsetof(nl_coding, posting_lookup) == 32);
static_assert(offsetof(nl_coding, cost_centre_length) == 124);
static_assert(offsetof(nl_coding, message) == 132);

// Clears the context and fills it from the system keys of the sysdir.m open
// on sysdir_handle; opens the code tables for update (the cost-centre and
// account tables only when "NLCCSTR" is not blank). Mode 1 does not test the
// opens; any other mode marks a failed open with handle -2 and returns -2.
// 0 otherwise.
int nl_open_codes(int sysdir_handle, nl_coding* context, int mode);
// Closes the tables nl_open_codes opened.
void nl_close_codes(nl_coding* context);
// The length of a code made of the first four segments with a separator
// between each: the non-zero lengths plus one each, less one, never below 0.
int code_segments_length(const std::int32_t lengths[5]);
