// The project look-up window over the company's projects (prpj.m).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int prpj_file = 339;
// The project row: its own columns, the columns of its extension tables
// (745 to 798) and the project's first and last active periods (899, 904).
inline constexpr std::size_t prpj_size = 909;

#pragma pack(push, 1)
struct prpj_rec {
  char code[21];                // key 1
  char parent[41];              // key 2: parent project and code
  char alpha[21];               // key 3
  char type[11];                // key 4
  char description[41];
  char project_status[11];
  char contract[9];
  char customer[9];
  char cost_centre[17];
  char pl_balance[2];           // the G/L indicator
  char chargeable[2];
  char status_letters[2];       // the posting status
  char start_date[9];
  char end_date[9];
  char integration_analysis[22];
  char integration_codes[5][5];
  char warn_on_code[2];         // the warn level, one digit
  char key_resources[66];
  char analysis[410];
  char project_unit[11];
  std::int32_t level;
  char owning_company[4];       // extension prpjx1.m
  char authoriser[9];
  char wip_journal[2];          // extension prpjj.m
  char ria_journal[2];
  char wip_control_account[18];
  char ria_control_account[18];
  char unused_798[101];
  char first_period[5];         // first active period, YYPP; blank: no limit
  char last_period[5];          // last active period, YYPP; blank: no limit
};
#pragma pack(pop)
static_assert(sizeof(prpj_rec) == prpj_size);
static_assert(offsetof(prpj_rec, type) == 83);
static_assert(offsetof(prpj_rec, description) == 94);
static_assert(offsetof(prpj_rec, project_status) == 135);
static_assert(offsetof(prpj_rec, cost_centre) == 164);
static_assert(offsetof(prpj_rec, pl_balance) == 181);
static_assert(offsetof(prpj_rec, status_letters) == 185);
static_assert(offsetof(prpj_rec, integration_analysis) == 205);
static_assert(offsetof(prpj_rec, integration_codes) == 227);
static_assert(offsetof(prpj_rec, warn_on_code) == 252);
static_assert(offsetof(prpj_rec, level) == 741);
static_assert(offsetof(prpj_rec, owning_company) == 745);
static_assert(offsetof(prpj_rec, wip_journal) == 758);
static_assert(offsetof(prpj_rec, first_period) == 899);
static_assert(offsetof(prpj_rec, last_period) == 904);

// The window starts at the code (21 bytes, in and out); from character 22
// the 42-byte filter may hold status letters: only projects whose status is
// one of them are shown. F4 changes between code and alpha order. 1 with
// the chosen code when F9 chose one, else 0. The global form works on the
// group-wide copy of the project table.
int project_browse(char* code, const char* filter);
int project_global_browse(char* code, const char* filter);
