// The look-up windows over the inter-company companies, machines and
// transaction types. Each shows its rows from the code given and writes the
// chosen code back into it (4 bytes) on F9.
#pragma once

inline constexpr int iecmtyp_file = 417;

#pragma pack(push, 1)
struct iecmtyp_rec {
  char trans_type[4];  // key 1
  char description[41];
  char unused[4];
};
#pragma pack(pop)
static_assert(sizeof(iecmtyp_rec) == 49);

// The real companies ("company_browse"); the browse's key.
int ie_real_company_browse(char* code);
// The pseudo companies ("ie_pseudo_browse"); the browse's key.
int ie_pseudo_company_browse(int instance, char* code);
// Every company ("ie_comp_code_browse"); the browse's key.
int ie_company_code_browse(int instance, char* code);
// The companies of a company identifier (the current one when blank; "ALL"
// every company), titled "ie_co_c2_code_br" with it; the browse's key.
int ie_company_browse_by_wd(int instance, char* code, const char* identifier);
// The machines ("machine_code_browse"); the browse's key.
int ie_machine_browse(int instance, char* code);
// The transaction types ("trans_type_browse"): 1 when one was chosen, else 0.
int ie_trans_type_browse(int instance, char* code);
