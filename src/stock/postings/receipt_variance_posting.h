// The contra posting of purchase receipts and returns: the price and
// exchange variances of the receipt's variance row go to their own
// accounts, the rest to the purchase contra account.
#pragma once

#include <string>

struct povhst_rec;
struct stnlmov_rec;
struct stock_rec;
struct stock_settings_rec;

// Posts the contra record of a movement from module "po" (letter M,
// posting letter L) to stgltr.m, split by the variance row of the receipt
// when there is one; ppv and pev are the resolved variance accounts (null
// for movements other than G and B).
void PostPurchaseContra(const stnlmov_rec* posting, stock_settings_rec* settings, const stock_rec* stock,
                        char movement, char letter, const char* ppv_account, const char* pev_account);

// The "REC" row of the order line of the settings whose receipt reference
// is the movement's, read again under its lock; false when there is none.
bool FindReceiptVarianceRow(const char* reference, const stock_settings_rec* settings, povhst_rec* row);

// The share of a return in the variances of the line's receipts: all
// receipts, or only the batch's when a batch is named.
void ReturnVarianceShare(double contra, double* price_variance, double* exchange_variance, double* rest,
                         povhst_rec* row, const std::string& batch);

// Writes the variance rows and the rest of the contra for the variance row
// and rewrites the row.
void PostReceiptVariances(const stnlmov_rec* posting, const stock_settings_rec* settings, const stock_rec* stock,
                          povhst_rec* row, char movement, char letter, const char* ppv_account,
                          const char* pev_account);
