// The key converters of the resource-ledger tables: one pack/unpack pair per
// key, by the widths of its parts (left-justified, blank-padded, no
// separator). A part holding a number or several codes is written by the
// caller before packing: the 40-character part of the transaction and
// period-total keys holds the resource group, type, resource and unit, 10
// characters each. The period totals (rlrp.m ... rlcs.m) end in a calendar
// period of 5 or a financial period of 6 characters.
#pragma once

#include "src/tables/key_converters.h"

// Layouts of the four analysis tables, which nothing reads by key.
KEY_CONVERTERS(rlkey01, 10)
KEY_CONVERTERS(rlkey02, 10)
KEY_CONVERTERS(rlkey03, 10)
KEY_CONVERTERS(rlkey04, 10)
KEY_CONVERTERS(rlkey05, 10, 2)
KEY_CONVERTERS(rlkey06, 3)
KEY_CONVERTERS(rlkey07, 10, 2, 40)
KEY_CONVERTERS(rlkey08, 3, 40)

KEY_CONVERTERS(rlcl_key1, 10, 5)              // calendar, calendar period
KEY_CONVERTERS(rlcl_key2, 10, 6)              // calendar, period number
KEY_CONVERTERS(rlcp_key1, 10, 5, 3)
KEY_CONVERTERS(rldp_key1, 10)
KEY_CONVERTERS(rlfq_key1, 10, 3)
KEY_CONVERTERS(rlfp_key1, 4)
KEY_CONVERTERS(rlid_key1, 4, 1, 20, 20)       // integration code, kind digit, two codes
KEY_CONVERTERS(rlig_key1, 4)                  // integration code
KEY_CONVERTERS(rlrr_key1, 4, 50, 10, 10, 6, 3)
KEY_CONVERTERS(rlrs_key1, 10)                 // resource
KEY_CONVERTERS(rlrs_key2, 20)
KEY_CONVERTERS(rlrs_key3, 10)
KEY_CONVERTERS(rlrg_key1, 10)                 // resource group
KEY_CONVERTERS(rlrt_key1, 10)                 // resource type
KEY_CONVERTERS(rlrt_key2, 20)
KEY_CONVERTERS(rltd_key1, 10, 5)
KEY_CONVERTERS(rlth_key1, 10)
KEY_CONVERTERS(rlta_key1, 20, 10, 20, 10, 40, 5, 10) // project, expense group, expense code, calendar, the four resource codes, period, sequence
KEY_CONVERTERS(rlta_key2, 10, 10)             // reference, sequence
KEY_CONVERTERS(rlar_key1, 20, 10, 20, 10, 40, 5, 10)
KEY_CONVERTERS(rlar_key2, 10, 10)
KEY_CONVERTERS(rlun_key1, 10)                 // unit
KEY_CONVERTERS(rlrp_key1, 20, 10, 10, 10, 10, 10, 5) // project, calendar, group, type, resource, unit, calendar period
KEY_CONVERTERS(rlrp_key2, 20, 10, 10, 10, 10, 5) // key 1 without the group
KEY_CONVERTERS(rlrp_key3, 20, 10, 10, 10, 10, 5) // project, calendar, resource, group, unit, calendar period
KEY_CONVERTERS(rlpp_key1, 20, 10, 10, 10, 10, 6) // project, group, type, resource, unit, financial period
KEY_CONVERTERS(rlpp_key2, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlpp_key3, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlgr_key1, 20, 10, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlgr_key2, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlgr_key3, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlgr_key4, 10, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlgr_key5, 10, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlgr_key6, 10, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlgp_key1, 20, 10, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlgp_key2, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlgp_key3, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlgp_key4, 10, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlgp_key5, 10, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlgp_key6, 10, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rltr_key1, 20, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rltr_key2, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rltr_key3, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rltr_key4, 20, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rltr_key5, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rltr_key6, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rltp_key1, 20, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rltp_key2, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rltp_key3, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rltp_key4, 20, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rltp_key5, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rltp_key6, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlcr_key1, 20, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlcr_key2, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlcr_key3, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlcr_key4, 20, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlcr_key5, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlcr_key6, 20, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlcs_key1, 20, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlcs_key2, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlcs_key3, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlcs_key4, 20, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlcs_key5, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlcs_key6, 20, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlbj_key1, 4, 20, 40, 6)
KEY_CONVERTERS(rlbj_key2, 4, 20, 30, 6)
KEY_CONVERTERS(rlbj_key3, 4, 20, 30, 6)
KEY_CONVERTERS(rlbj_key4, 20, 4, 40, 6)
KEY_CONVERTERS(rlbg_key1, 4, 20, 10, 40, 6)
KEY_CONVERTERS(rlbg_key2, 4, 20, 10, 30, 6)
KEY_CONVERTERS(rlbg_key3, 4, 20, 10, 30, 6)
KEY_CONVERTERS(rlbg_key4, 4, 10, 20, 40, 6)
KEY_CONVERTERS(rlbg_key5, 4, 10, 20, 30, 6)
KEY_CONVERTERS(rlbg_key6, 4, 10, 20, 30, 6)
KEY_CONVERTERS(rlbt_key1, 4, 20, 20, 40, 6)
KEY_CONVERTERS(rlbt_key2, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlbt_key3, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlbt_key4, 4, 20, 20, 40, 6)
KEY_CONVERTERS(rlbt_key5, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlbt_key6, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlbc_key1, 4, 20, 20, 40, 6)
KEY_CONVERTERS(rlbc_key2, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlbc_key3, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlbc_key4, 4, 20, 20, 40, 6)
KEY_CONVERTERS(rlbc_key5, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlbc_key6, 4, 20, 20, 30, 6)
KEY_CONVERTERS(rlsm_key1, 3)
KEY_CONVERTERS(rlup_key1, 3, 20, 40, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlup_key2, 3, 20, 40, 10, 10, 10, 6)
KEY_CONVERTERS(rlup_key3, 3, 20, 40, 10, 10, 10, 6)
KEY_CONVERTERS(rlup_key4, 3, 40, 20, 10, 10, 10, 10, 6)
KEY_CONVERTERS(rlup_key5, 3, 40, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlup_key6, 3, 40, 20, 10, 10, 10, 6)
KEY_CONVERTERS(rlur_key1, 3, 20, 40, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlur_key2, 3, 20, 40, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlur_key3, 3, 20, 40, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlur_key4, 3, 40, 20, 10, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlur_key5, 3, 40, 20, 10, 10, 10, 10, 5)
KEY_CONVERTERS(rlur_key6, 3, 40, 20, 10, 10, 10, 10, 5)

// Two further layouts that nothing reads by key.
KEY_CONVERTERS(rlkey09, 10, 20, 10, 40, 5, 10)
KEY_CONVERTERS(rlkey10, 20, 10, 40, 5, 10)

// Journal cross-references: journal number 10, "/" 1, page 3 and line 4
// (the caller leaves "/" and page empty for page 0). Pack only.
inline int rljx_key1_pack(char* key, const void* fields) {
  static constexpr int widths[] = {10, 1, 3, 4};
  return key_pack(key, fields, widths);
}
