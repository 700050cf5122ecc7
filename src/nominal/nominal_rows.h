// The nominal ledger's code tables (directory "NLFILESDD"): the master rows
// of nominal codes, the cost centres and accounts a code is made of, and the
// posting-code groups. Codes are keyed blank-padded to 16 characters.
#pragma once

#include <cstddef>
#include <cstdio>

inline constexpr int nlcode_file = 241;
inline constexpr int nlmast_file = 244;
inline constexpr int nlacc_file = 245;
inline constexpr int nlcost_file = 246;
inline constexpr int nlprx_file = 628;  // extension of nlmast.m: the project indicator

#pragma pack(push, 1)
struct nlmast_rec {
  char code[18];                // "%-16.16s"; key 1
  char element1[18];            // the code from its first segment on
  char element2[16];            // ... from its second segment on
  char element3[14];
  char element4[12];
  char element5[10];
  char description[32];
  char account_indicator[2];
  char posting_type[2];         // "N" no direct posting, "G" group number series
  char indicator_124[2];
  char indicator_126[2];
  char text_128[12];
  char text_140[12];
  char text_152[32];
  char suspended[2];            // "Y"
  char text_186[3][12];
  char currency[4];             // the cost centre's text when made from one
  char access_code[6];          // security short code
  double amounts[119];
  char tail[8];
};
struct nlcost_rec {
  char code[17];                // "%-16.16s"; key 1
  char filler_17[105];
  char description[32];
  char filler_154[16];
  char suspended[2];            // "Y"
  char currency[4];
  char filler_176[48];
  char auto_create[2];          // "Y": codes may be created from this cost centre
  char rounding_account[18];    // the company's rounding account, or blank
};
struct nlacc_rec {
  char code[17];                // "%-16.16s"; key 1
  char filler_17[105];
  char description[16];         // up to the indicators at 138
  char attribute[4][2];         // the master's four indicators
  char text_146[12];
  char text_158[12];
  char text_170[32];
  char suspended[2];            // "Y"
  char filler_204[938];
  char auto_create[2];          // "Y": codes may be created from this account
  char filler_1144[36];
  char access_code[6];          // security short code
  char currency[4];
};
struct nlcode_rec {
  char key[15];                 // short code (10) and line number ("%4d"); key 1
  char filler_15[1];
  char description[24];         // the group's description (line 1)
  char codes[10][18];           // nominal codes of the group
  double percentages[10];       // each code's share of a posting
  char filler_300[40];
};
#pragma pack(pop)

// Where a master or an account row keeps its balances (doubles): the year's
// and the period's balances in both currencies, and per period p (1 to 18)
// the actual movement, the future movement and their reporting-currency
// amounts at base + 8p; -1 where the row has none.
struct nl_balance_places {
  int opening_year_bal, open_year_bal_rep;
  int current_balance, current_bal_rep;
  int prev_year_adj, prev_adj_rep;
  int open_per_bal, open_per_bal_rep;
  int period_actual, period_actual_rep;
  int future_move, future_rep;
};
inline constexpr nl_balance_places nl_master_balance_places{248, 712, 256, 720, 560, 1168,
                                                            232, 240, 264, 728, 560, 872};
inline constexpr nl_balance_places nl_account_balance_places{204, 668, 212, 676, 660, 1124,
                                                             -1, -1, 220, 684, 364, 828};
static_assert(sizeof(nlmast_rec) == 1192);
static_assert(offsetof(nlmast_rec, element2) == 36);
static_assert(offsetof(nlmast_rec, element5) == 78);
static_assert(offsetof(nlmast_rec, description) == 88);
static_assert(offsetof(nlmast_rec, account_indicator) == 120);
static_assert(offsetof(nlmast_rec, posting_type) == 122);
static_assert(offsetof(nlmast_rec, text_128) == 128);
static_assert(offsetof(nlmast_rec, suspended) == 184);
static_assert(offsetof(nlmast_rec, currency) == 222);
static_assert(offsetof(nlmast_rec, access_code) == 226);
static_assert(offsetof(nlmast_rec, amounts) == 232);
static_assert(sizeof(nlcost_rec) == 244);
static_assert(offsetof(nlcost_rec, description) == 122);
static_assert(offsetof(nlcost_rec, suspended) == 170);
static_assert(offsetof(nlcost_rec, currency) == 172);
static_assert(offsetof(nlcost_rec, auto_create) == 224);
static_assert(offsetof(nlcost_rec, rounding_account) == 226);
static_assert(sizeof(nlacc_rec) == 1190);
static_assert(offsetof(nlacc_rec, description) == 122);
static_assert(offsetof(nlacc_rec, attribute) == 138);
static_assert(offsetof(nlacc_rec, text_146) == 146);
static_assert(offsetof(nlacc_rec, text_170) == 170);
static_assert(offsetof(nlacc_rec, suspended) == 202);
static_assert(offsetof(nlacc_rec, auto_create) == 1142);
static_assert(offsetof(nlacc_rec, access_code) == 1180);
static_assert(offsetof(nlacc_rec, currency) == 1186);
static_assert(sizeof(nlcode_rec) == 340);
static_assert(offsetof(nlcode_rec, description) == 16);
static_assert(offsetof(nlcode_rec, codes) == 40);
static_assert(offsetof(nlcode_rec, percentages) == 220);

// The key of a code in the master, cost-centre and account tables: the code
// blank-padded or cut to 16 characters (17 bytes).
inline void nominal_code_key(char* key, const char* code) { std::snprintf(key, 17, "%-16.16s", code); }

// A posting-code table handle (nlmast.m) with its code structure, as the
// posting-code look-up takes it (posting_code_lookup.h).
struct posting_code_context {
  int handle;
  int structure[5];
};
