// Switches read from system keys: installed modules ("RB_INSTAL" ...), a few
// option keys, and the feature items that also need their module. Missing
// keys read as off.
#pragma once

int RBInstalled();                  // "RB_INSTAL" is "YES"
int UsingRBOrDA0512Or0514Or0690();  // RBInstalled, or DA0512, DA0514 or DA0690
int LegalPaperIndia();              // "LEGALPAPER" is "INDIA"
// Kept: 1 when "LEGALPAPER" is "INVOICE", 2 when "COMMERCIAL", else 0.
int LegalPaperMode();
// Kept: 2 when "CHEQLAYOUT" is "YES", 0 when it holds anything else, 1
// when the key is missing.
int ChequeLayoutMode();
int ChequeLayoutYes();              // ChequeLayoutMode is 2
int OPPartRelease();
// -1 when narrative type "079" exists and "cenacode.m" holds a code of that
// type (customers' direct-debit details in use); the status code is the
// close's.
int NarrativeType079InUse();                // "OP_INSTAL" and "OPPARTREL" are "YES"
// Kept: DA0246 and either the nominal ledger with both commitment keys set,
// or "POUSERBUDG".
int POBudgetCommitments();
int UsingDA0582();                  // "IE_INSTAL" and DA0582
int UsingDA0550();                  // kept: "PR_INSTAL" and DA0550
int BMProjectPosting();             // kept: UsingDA0550, "BM_INSTAL", "BMPRPOST"
int WSProjectPosting();             // kept: BMProjectPosting, "WS_INSTAL", "WSPRPOST"
int WSResourcePosting();            // kept: WSProjectPosting and "WSRLPOST"
int UsingDA0554();                  // kept: "PR_INSTAL" and DA0554
int UsingDA0554Alias();
int UsingDA0554Alias2();
int UsingDA0558();                  // kept: "PR_INSTAL" and DA0558
int ISUK2001();                     // "ISUK2001" is "YES"
int PLABCAnalysis();                // "PLABCANAL" is "YES"
int CBTransactionHistory();         // "CBTRHIST" is "YES"
