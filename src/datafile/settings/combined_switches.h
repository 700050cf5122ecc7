// Switches that join feature items, the item routines with a rule of their
// own, the aliases, and the switches that refuse items which cannot work
// together. Switches that read module keys are in module_switches.h.
#pragma once

#include "src/datafile/settings/using_da.h"

// DA0331, kept, and never while the framework's current module is "vl".
int UsingDA0331();
// DA0460 (kept) while DA0417 is not installed; DA0417 is asked at every call.
int UsingDA0460();
// UsingDA0460 and DA0525.
int UsingDA0525();

int UsingDA0262Or0526Or0615();  // kept
int UsingDA0370And0361();
int UsingDA0417And0477();       // kept
int UsingDA0746And0820();
int UsingDA0659And0813();
int UsingDA0659And0814();
int UsingDA0838Or0789();
int UsingDA0938Or0789();
int UsingDA0514And0864();
int UsingDA0403Or0533Or0534();
int UsingDA0403Or0501();

int UsingDA0534Alias();
int UsingDA0512Alias();
int UsingDA0526Alias();
int UsingDA0551Alias();

// Currencies are kept in the currency code and type tables (DA0848).
int CurrencyCodeTables();
int CurrencyCodeTablesFor(const char* company);  // the company is not used

// The master database, or else DA0651 (kept; number series rely on it).
int MasterOrDA0651();
// The master database, or else DA0459 (kept).
int MasterOrDA0459();

int AlwaysOnSwitch();

// Items that cannot be used together. DA0619 with DA0514, and DA0421
// without DA0383, end the run; the others show their message and the switch
// answers 0 (at every call while the combination lasts).
int UsingDA0619();          // kept; ends the run when DA0514 is installed too
int UsingDA0383And0421();   // -1 when both; ends the run when DA0421 is alone
int UsingDA0277();          // -1 with DA0282; DA0277 alone: message, 0
int UsingDA0282();          // -1 without DA0514 and DA0619; else message, 0
