// The extension record of a journal page (nljrn.m): the columns of its
// extension tables nljrng.m, nljrnie.m, nljrnauth.m, nljrne.m and nljrngv.m
// in one 2522-byte record, read and written with the page through the
// nljrn_AReadx / nljrn_AWritex / nljrn_ARewritex forms. Columns of a table
// whose feature is off stay as the page's reader left them (zeros).
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/tables/nominal/journal_layout.h"

#pragma pack(push, 1)
struct nljrn_ext_rec {
  char vat_register[4];        // nljrng.m
  // nljrnie.m (inter-company journals, "IE_INSTAL" "YES")
  char ie_status[2];           // "S" source, "T" target, "C" clearing, "R" reverse-mapped
  char short_name[4];
  char orig_target_co[4];
  char orig_source_co[4];
  char iec_co[4];              // clearing company, blank for a direct route
  char mapping_co[4];
  char account_type[4];
  char iec_short_name[4];
  char period_map[3];
  char account_map[5];
  char source_journal[11];
  char original_journal[11];
  char orig_trans_seqno[11];
  char to_trans_seqno[11];
  char from_trans_seqno[11];
  char ie_indicator[31][2];    // per line: blank entered, "B", "C" or "D" a control line
  char src_create_per[3];
  char src_post_per[3];
  char approval_ind[2];        // the phantom indicator "Y" or "N"
  std::int32_t approval_days;
  char approver[11];           // the phantom company
  // nljrnauth.m (feature DA0594, or inter-company journals of DA0582)
  char authoriser[9];
  char authoriser_name[31];
  char creator[9];
  char creator_name[31];
  char modifier[9];
  char modifier_name[31];
  char authorised_by[9];
  char authorised_name[31];
  char poster[9];
  char poster_name[31];
  char create_date[9];
  char modify_date[9];
  char auth_date[9];
  char post_date[9];
  char error_flag[31][2];      // per line
  char def_post_code[17];
  char def_expense[21];
  char def_project[21];
  char def_target_project[21];
  char target_project[31][21]; // per line: project in the target company
  char expense_map[5];
  char target_tsn[4];          // short name in the target company, blank for the same
  // nljrne.m (feature DA0659): per line transaction and reporting rates
  double txn_rate1[31];
  double txn_rate2[31];
  char txn_op1[31][2];
  char txn_op2[31][2];
  double rep_rate1[31];
  double rep_rate2[31];
  char rep_op1[31][2];
  char rep_op2[31][2];
  // nljrngv.m ("NLVATLINES"): per line "V" for a VAT line
  char gorv[31][2];
};
#pragma pack(pop)
static_assert(sizeof(nljrn_ext_rec) == nljrn_x_size);
static_assert(offsetof(nljrn_ext_rec, ie_status) == 4);
static_assert(offsetof(nljrn_ext_rec, ie_indicator) == 97);
static_assert(offsetof(nljrn_ext_rec, approval_days) == 167);
static_assert(offsetof(nljrn_ext_rec, authoriser) == 182);
static_assert(offsetof(nljrn_ext_rec, authorised_by) == 302);
static_assert(offsetof(nljrn_ext_rec, auth_date) == 400);
static_assert(offsetof(nljrn_ext_rec, error_flag) == 418);
static_assert(offsetof(nljrn_ext_rec, target_project) == 560);
static_assert(offsetof(nljrn_ext_rec, expense_map) == 1211);
static_assert(offsetof(nljrn_ext_rec, target_tsn) == 1216);
static_assert(offsetof(nljrn_ext_rec, txn_rate1) == 1220);
static_assert(offsetof(nljrn_ext_rec, txn_op1) == 1716);
static_assert(offsetof(nljrn_ext_rec, rep_rate1) == 1840);
static_assert(offsetof(nljrn_ext_rec, rep_op2) == 2398);
static_assert(offsetof(nljrn_ext_rec, gorv) == 2460);
