// The inter-company companies (iecodet.m) and machines (iemcdet.m), and the
// texts of a journal's inter-company status.
#pragma once

#include <cstddef>

inline constexpr int iemcdet_file = 420;
inline constexpr int iecodet_file = 421;

#pragma pack(push, 1)
struct iecodet_rec {
  char company_code[4];  // key 1
  char description[41];
  char pseudo_co_ind[2];  // "Y": a pseudo company, standing for a group
  char pseudo_co[4];      // the pseudo company this one belongs to, or blank
  char wd_co[9];          // the system's own company whose data it is; key 2
  char machine_code[4];
  char auto_post_ind[2];
  char account_type[4];
};
struct iemcdet_rec {
  char machine_code[4];  // key 1
  char description[41];
};
#pragma pack(pop)
static_assert(sizeof(iecodet_rec) == 70);
static_assert(offsetof(iecodet_rec, pseudo_co_ind) == 45);
static_assert(offsetof(iecodet_rec, wd_co) == 51);
static_assert(offsetof(iecodet_rec, account_type) == 66);
static_assert(sizeof(iemcdet_rec) == 45);

// The text of message "ie_status_<letter>" of module "ie", cut to 30
// characters; it lives until the next call.
const char* ie_status_text(char status);
// 1 when the company is in iecodet.m (opened as the instance) and marked a
// pseudo company, else 0.
int ie_company_is_pseudo(int instance, const char* company);
// -1 with the company's pseudo company (4 bytes) when the company exists, 0
// when it does not.
int ie_company_pseudo(const char* company, char* pseudo, int instance);
// 1 and the company's row when iecodet.m holds it, else 0.
int ie_company_row(int instance, const char* company, iecodet_rec* row);
// 1 when iecodet.m holds the company, else 0.
int ie_company_exists(int instance, const char* company);
// 0 only when iemcdet.m reports the machine missing; a row that is held or
// cannot be read counts as there (1).
int ie_machine_exists(int instance, const char* machine);
