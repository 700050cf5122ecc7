// The nominal ledger the journal posting tests post to.
#pragma once

// The nominal ledger of cost centre 10 and the sales ledger's default
// control record: control account 10-6000-20, journal account 10-4000-20.
inline constexpr const char* journal_nominal_ledger_fixture = R"(
system NL_INSTAL "YES"
system SLNLPOST "YES"
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system SLCURRTYPE "01"
system BASECURR "GBP"
system NLROUNDACC "10-9999-00"
system NLROUNDTOL "0.05"
system NLPERIOD "03"
system NLYEAR "25"
system SLPERIOD "03"
system SLYEAR "25"
system NLADJOPEN "NO"
system WORKDD ""
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system NLGROUPNO "0000000000"
system NLPDETBAL "YES"
system NLYDETBAL "YES"
system NLADETBAL "YES"
system NLADJPRINT "YES"
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
system OP_INSTAL "NO"
system LEGALPAPER "NO"
system BA_INSTAL "NO"
system WP_INSTAL "NO"
system CK_INSTAL "NO"
system SLCONTPOST "DETAIL"
system SLCONTMETH "0"
table cencur.m
row
  0 "     GBP  "
  79 2
row
  0 "        01"
  77 "Y"
table nltran.m
table nlcost.m
row
code "10"
currency "GBP"
table nlmast.m
row
code "10"
row
code "10-4000"
row
code "10-4000-20"
row
code "10-6000"
row
code "10-6000-20"
row
code "10-9999"
row
code "10-9999-00"
table nlacc.m
row
code "4000"
row
code "4000-20"
row
code "6000"
row
code "6000-20"
row
code "9999"
row
code "9999-00"
table nlcode.m
table cecont.m
row
  control_key "R         "
  control_account "10-6000-20"
  journal_account "10-4000-20"
)";

