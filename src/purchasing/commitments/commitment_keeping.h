// Which purchase commitment tables the settings keep.
#pragma once

// The currency table nlcohis.m: always without DA0585, else with
// "NLCOMMCURR" "YES".
bool currency_commitments_kept();
// The gross table nlcohisg.m: with DA0585 and "NLCOMMGRS" "YES".
bool gross_commitments_kept();
// Invoice commitments are held back for the deferred invoice posting: with
// DA0585 while "POPLPOST" is not "DIRECT".
bool invoice_postings_deferred();
