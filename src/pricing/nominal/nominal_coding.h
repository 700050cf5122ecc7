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
// The same for another company: its sysdir.m is open on sysdir_handle and its
// code tables are opened in its directories.
int nl_open_codes_company(const char* company, int sysdir_handle, nl_coding* context, int mode);
// Closes the tables nl_open_codes opened.
void nl_close_codes(nl_coding* context);

// Validates a nominal code against the coding context: 0 when valid, else
// the failure number (1 invalid structure, 2 no master and no creation, 3
// creation refused, 4 no direct posting, 5 cost centre missing, 6 account
// missing, 7 cost centre suspended, 8 account suspended, 9 code suspended,
// 11 access denied, 12 the user fails the security check, 13 project
// required, 14 project not allowed), whose message goes into the context
// (nl_code_message). A code that fits the structure is rewritten with its
// hyphens (the buffer holds 17 bytes). The 1192-byte master row receives the
// code's row, the row built for a code to be created, or a posting code's
// description. The project rules apply under DA0567 when project is given.
int nl_validate_code(char* code, void* master, nl_coding* context, const char* project);
// The message of a failure number, with the code (the cost centre for 5 and
// 7, the account for 6 and 8; the user and the code for 12), into the
// context's message text and, with the context's pop-up flag, a pop-up.
void nl_code_message(const char* code, nl_coding* context, int number);
// Checks the code's cost centre and account: 0, or failure 5 to 8. When the
// code was marked created, builds its master row from them.
int nl_check_centre_account(const char* code, nl_coding* context, void* master, int created);
// The master row of a code to be created, from its account row: cleared,
// then the account's indicators, texts, suspended flag and access code.
void nl_master_from_account(const void* account, void* master);
// The length of a code made of the first entries segments of the list with
// a separator between each: the non-zero lengths plus one each, less one,
// never below 0.
int code_segments_length(const std::int32_t* lengths, int entries);
