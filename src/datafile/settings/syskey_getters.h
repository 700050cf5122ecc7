// Typed getters of per-module settings kept in system keys. A kept getter
// holds its value for the run once the key was found (while the key is
// missing it answers "" or 0 and looks again at the next call); the others
// read at every call.
#pragma once

// Kept.
int SLSeqCustomer();            // SLSEQCUST "YES": 1
int PLSeqSupplier();            // PLSEQSUPP "YES": 1
int LocalDecimals();            // LOCALDEC
const char* CBFilesDir();       // CBFILESDD
const char* SLFilesDir();       // SLFILESDD
const char* PLFilesDir();       // PLFILESDD
const char* OPFilesDir();       // OPFILESDD
const char* NLFilesDir();       // NLFILESDD
const char* WorkDir();          // WORKDD
const char* CEFilesDir();       // CEFILESDD
const char* NFFilesDir();       // NFFILESDD
const char* SLPeriod();         // SLPERIOD
const char* NLYear();           // NLYEAR
const char* NLBaseCurr();       // NLBASECURR
const char* SLCurrType();       // SLCURRTYPE
const char* PLCurrType();       // PLCURRTYPE
const char* PLYear();           // PLYEAR
const char* PLPeriod();         // PLPERIOD
const char* SLYear();           // SLYEAR
const char* BaseCurr();         // BASECURR, else NLBASECURR when BASECURR is empty or missing
int ChequeNoLength();           // CECHEQNUM; 6 when outside 1..10 (computed once)
int SLBalanceForward();         // SLBFORWARD "YES": 1
int SLMultiCompany();           // SLMULTCOMP "YES": 1
int PLMultiCompany();           // PLMULTCOMP "YES": 1
int NLMultiCurrency();          // NLMULTCURR "YES": 1
int AustralianCompany();        // CUCOUNTRY "AUS": 1
int SLTurnover();               // SLTURNOVER "YES": 1
const char* NLNFAAccount();     // NLNFAACC

// Read at every call.
int OPInstalled();              // OP_INSTAL "YES": 1
int EIOrEOInstalled();          // EI_INSTAL or EO_INSTAL "YES" (quiet): 1
const char* NLPeriod();         // NLPERIOD
int CBInstalled();              // CB_INSTAL "YES": 1
int NLInstalled();              // NL_INSTAL "YES": 1
int NLInstalledYes();           // SysKeyYes("NL_INSTAL", "00")
int ChequeLanguage();           // SysKeyYes("CHEQLANG", "00")
int StockFifoLifo();            // STLIFOFIFO "FIFO" or "LIFO": 1
int SerialFifoLifo();           // STPSERIAL "YES" and stock costed FIFO or LIFO: -1; status kept
int PONRVat();                  // SysKeyYes("PONRVAT", "00")
int POBatVat();                 // SysKeyYes("POBATVAT", "00")
int LocalBankFormat();          // BA_INSTAL "YES" and BAFORMAT "LOCAL": 1
