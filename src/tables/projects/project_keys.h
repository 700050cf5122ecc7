// The key converters of the project tables and the two ledger link tables:
// one pack/unpack pair per key, by the widths of its parts. Tables that share
// a row layout share the pairs: those of prpj.m serve the global project
// table, those of prco.m, prse.m, prsg.m, prsj.m and prst.m serve prcog.m,
// prseg.m, prsgg.m, prsjg.m and prstg.m.
#pragma once

#include "src/tables/key_converters.h"

KEY_CONVERTERS(preg_key1, 10)           // expense group
KEY_CONVERTERS(prer_key1, 20)           // expense or revenue type
KEY_CONVERTERS(prer_key2, 10)           // expense group (the row's key 2 column at 21)
KEY_CONVERTERS(prpj_key1, 20)           // project
KEY_CONVERTERS(prpj_key2, 20, 20)       // parent project (blank at the top), project
KEY_CONVERTERS(prpj_key3, 20)
KEY_CONVERTERS(prpj_key4, 10)
KEY_CONVERTERS(prpt_key1, 10)
KEY_CONVERTERS(prid_key1, 4, 1, 20, 20)  // integration code, step digit, two values
KEY_CONVERTERS(prig_key1, 4)
KEY_CONVERTERS(prsh_key1, 20)
KEY_CONVERTERS(prvt_key1, 20, 1, 20)     // project, kind digit, expense or revenue code
// Journal number, "/" and the number as three digits (both blank for none).
KEY_CONVERTERS(prjx_key1, 10, 1, 3)
KEY_CONVERTERS(prsx_key1, 10, 1, 3)
KEY_CONVERTERS(prja_key1, 10, 1, 3)
KEY_CONVERTERS(prpi_key1, 6, 8, 10, 1, 3)
KEY_CONVERTERS(prih_key1, 6, 8, 10, 1, 3)
KEY_CONVERTERS(prsi_key1, 6, 8, 10, 1, 3)
KEY_CONVERTERS(prcb_key1, 8, 10, 8, 6)
KEY_CONVERTERS(prtr_key1, 20, 10, 20, 6, 10)
KEY_CONVERTERS(prtr_key2, 10, 10)
KEY_CONVERTERS(prtr_key3, 10)
KEY_CONVERTERS(prtr_key4, 10)
KEY_CONVERTERS(prar_key1, 20, 10, 20, 6, 10)
KEY_CONVERTERS(prar_key2, 10, 10)
KEY_CONVERTERS(prar_key3, 10)
KEY_CONVERTERS(prar_key4, 10)
KEY_CONVERTERS(prsj_key1, 20, 6)          // project, period
KEY_CONVERTERS(prsg_key1, 20, 10, 6)      // project, expense group, period
KEY_CONVERTERS(prsg_key2, 10, 20, 6)      // expense group, project, period
KEY_CONVERTERS(prst_key1, 20, 20, 6)      // project, expense or revenue type, period
KEY_CONVERTERS(prst_key2, 20, 20, 6)      // the first two parts swapped
KEY_CONVERTERS(prse_key1, 20, 20, 6)
KEY_CONVERTERS(prse_key2, 20, 20, 6)
KEY_CONVERTERS(prbj_key1, 4, 20, 6)
KEY_CONVERTERS(prbj_key2, 20, 4, 6)
KEY_CONVERTERS(prbg_key1, 4, 20, 10, 6)
KEY_CONVERTERS(prbg_key2, 4, 10, 20, 6)
KEY_CONVERTERS(prbg_key3, 20, 4, 10, 6)
KEY_CONVERTERS(prbs_key1, 4, 20, 20, 6)
KEY_CONVERTERS(prbs_key2, 4, 20, 20, 6)
KEY_CONVERTERS(prbs_key3, 20, 4, 20, 6)
KEY_CONVERTERS(prbe_key1, 4, 20, 20, 6)
KEY_CONVERTERS(prbe_key2, 4, 20, 20, 6)
KEY_CONVERTERS(prbe_key3, 20, 4, 20, 6)
KEY_CONVERTERS(prbo_key1, 4)
KEY_CONVERTERS(prco_key1, 20, 20, 6, 1, 10, 4, 6)
KEY_CONVERTERS(prco_key2, 20, 20, 6, 1, 10, 4, 6)
KEY_CONVERTERS(prco_key3, 10, 4, 6)       // parts 5 to 7 of key 2
KEY_CONVERTERS(prco_key4, 10, 4, 6)
KEY_CONVERTERS(prus_key1, 8)              // user
KEY_CONVERTERS(prgp_key1, 10)             // group
KEY_CONVERTERS(prgpa_key1, 10, 10)
KEY_CONVERTERS(prusg_key1, 8, 10)         // user, group
KEY_CONVERTERS(prusp_key1, 8, 20)         // user, project
KEY_CONVERTERS(pruspa_key1, 8, 20, 10)
KEY_CONVERTERS(prpja_key1, 20, 10)
KEY_CONVERTERS(prcpj_key1, 8, 20)         // customer, project
KEY_CONVERTERS(prspj_key1, 8, 20)
KEY_CONVERTERS(plsuppu_key1, 8)           // supplier
KEY_CONVERTERS(slcustz_key1, 8)           // customer; also positions prcpj.m on a customer

// Further pairs of keys that nothing reads by key, in the order the family
// holds them.
KEY_CONVERTERS(prkey01, 10)
KEY_CONVERTERS(prkey02, 10)
KEY_CONVERTERS(prkey03, 10)
KEY_CONVERTERS(prkey04, 10, 1, 20)
KEY_CONVERTERS(prkey05, 10)
KEY_CONVERTERS(prkey06, 20, 4)
KEY_CONVERTERS(prkey07, 4)
KEY_CONVERTERS(prkey08, 4)
KEY_CONVERTERS(prkey09, 4, 6)
KEY_CONVERTERS(prkey10, 4, 4, 110)
KEY_CONVERTERS(prkey11, 20)
KEY_CONVERTERS(prkey12, 10)
KEY_CONVERTERS(prkey13, 20)
KEY_CONVERTERS(prkey14, 10)
KEY_CONVERTERS(prkey15, 10)
KEY_CONVERTERS(prkey16, 4)
KEY_CONVERTERS(prkey17, 4, 2)
KEY_CONVERTERS(prkey18, 10, 2)
KEY_CONVERTERS(prkey19, 3)
KEY_CONVERTERS(prkey20, 10, 2, 40)
KEY_CONVERTERS(prkey21, 3, 40)
