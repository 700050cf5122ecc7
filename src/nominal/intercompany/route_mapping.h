// The inter-company settings of a transaction short name ("trans.ini" and
// the company-pair rows), and the mappings that apply between two
// companies, directly or through a clearing company. Pseudo companies act
// as wildcards in every company-pair look-up.
#pragma once

#include <cstddef>

inline constexpr int iectcs_file = 422;
inline constexpr int iectcc_file = 423;
inline constexpr int iectctsn_file = 593;

#pragma pack(push, 1)
// The settings of a short name (78 bytes, zero-filled before reading).
struct ie_tsn_settings_rec {
  char unused[4];
  char description[31];
  char trans_type[4];
  char auto_post[2];
  char target_project[2];   // "y": a target project is wanted
  char bulk[2];
  char journal[2];
  char journal_amend[2];    // "n": target journals may not be amended
  char authoriser[9];
  char source_window[4];    // days
  char target_window[4];
  char source_cutoff[6];    // hh:mm on the last day
  char target_cutoff[6];
};
// A company pair: from and to company (3 characters each) as key.
struct iectcs_rec {
  char key[7];
  char further_company[4];
  char mapping_co[4];
  char period_map[3];
  char account_map[5];
  char expense_map[5];
};
// A company pair through a clearing company.
struct iectcc_rec {
  char key[10];             // from, to, clearing company
  char mapping_co[4];
  char period_map[3];
  char account_map[5];
  char clearing_short_name[4];
  char expense_map[5];
};
// A company pair for one short name.
struct iectctsn_rec {
  char key[10];             // from, to, short name
  char auto_post[2];
  char target_project[2];
  char bulk[2];
  char account_map[5];
  char expense_map[5];
};
#pragma pack(pop)
static_assert(sizeof(ie_tsn_settings_rec) == 78);
static_assert(offsetof(ie_tsn_settings_rec, trans_type) == 35);
static_assert(offsetof(ie_tsn_settings_rec, authoriser) == 49);
static_assert(offsetof(ie_tsn_settings_rec, target_cutoff) == 72);
static_assert(sizeof(iectcs_rec) == 28);
static_assert(offsetof(iectcs_rec, mapping_co) == 11);
static_assert(offsetof(iectcs_rec, expense_map) == 23);
static_assert(sizeof(iectcc_rec) == 31);
static_assert(offsetof(iectcc_rec, clearing_short_name) == 22);
static_assert(offsetof(iectctsn_rec, auto_post) == 10);
static_assert(offsetof(iectctsn_rec, expense_map) == 21);

// Fills the record (cleared first) from the short name's section of
// "trans.ini" (directory "CEFILESDD"); the keys after the description and
// transaction type count only with DA0582. A key line without a double
// quote gives an empty value. 0 read; -1 when the file cannot be opened
// (also the status code), the record then empty.
int trans_ini_section_read(ie_tsn_settings_rec* settings, const char* short_name);

// trans_ini_section_read, then the first short-name pair row of (source,
// target), (source, target's pseudo), (source's pseudo, target), (source's
// pseudo, target's pseudo) overrides automatic posting, target project and
// bulk.
int ie_tsn_settings(ie_tsn_settings_rec* settings, const char* short_name, const char* source, const char* target);

// The mappings between the companies of a route: the pair part and, with a
// clearing company, the clearing part. -1 found (pseudo codes in the
// company fields replaced by the real companies), 0 when a company or a
// needed row is missing.
int ie_company_pair_map(const char* from, const char* to, const char* clearing, iectcs_rec* pair,
                        iectcc_rec* clearing_part, int company_instance, int pair_instance);
// The same with DA0582: each field from the first row that offers a value,
// the short name's pair rows first.
int ie_pair_settings_map(const char* short_name, const char* from, const char* to, const char* clearing,
                         iectcs_rec* pair, iectcc_rec* clearing_part);

// The mapping company, account, period and expense mapping and clearing
// short name that apply to a journal of the status ("S" and "C" map from
// source to target, "T" and "R" back). -1 found, 0 not (or a blank status);
// the outputs are 4, 5, 3, 5 and 4 bytes. A company or pair table that is
// there but cannot be opened or read ends the run naming it, as do the
// look-ups above.
int ie_route_mapping(char status, const char* short_name, const char* source, const char* target,
                     const char* clearing, char* mapping_co, char* account_map, char* period_map, char* expense_map,
                     char* clearing_short_name, int company_instance, int pair_instance);

// A mapping kind: its letter and name (33 bytes: letter and NUL, name of
// 30 and NUL). True with the entry completed when its letter or its name is
// one of "C" "IEPostingCodeMapping", "P" "IEPeriodMapping", "E"
// "IEExpenseMapping".
bool ie_mapping_kind_lookup(char* entry);
// The same test on a copy of a text read to its end: a kind letter alone
// ("P"), or an entry written out as text (letter, one character, name).
bool ie_mapping_kind_valid(const char* text);
