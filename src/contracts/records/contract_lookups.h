// One-line look-ups of a description or code from a row related to a
// contract screen's field, and small facts read from contract rows. Each
// look-up reads the row exactly on instance 1 without lock, reports a missing
// row by the missing mode (as FileGetRow does) and answers the field, or an
// empty text (0) when the row is missing, in a run-wide buffer of its own.
#pragma once

const char* CustomerName(const char* customer, int missing_mode);
const char* CustomerCurrency(const char* customer, int missing_mode);
const char* ContractCurrency(const char* contract, int missing_mode);
const char* ContractStatus(const char* contract, int missing_mode);
const char* ContractBillTo(const char* contract, int missing_mode);
const char* ContractDescription(const char* contract, int missing_mode);
const char* CoverageGroupCurrency(const char* coverage_contract, const char* group, int missing_mode);
const char* CoverageGroupDescription(const char* coverage_contract, const char* group, int missing_mode);
// By the product key of stock.m (key 2).
const char* ProductDescription(const char* product, int missing_mode);
// The model number of the product's stockr.m extension.
const char* ProductExtensionText(const char* product);
const char* ServiceDescription(const char* service, int missing_mode);

// The system date as a day number.
long SystemDayNumber();
// The invoice date of an invoice of the contract invoice history, 0 when none.
long InvoiceDate(const char* invoice);
long ContractEffectiveFrom(const char* contract);
long ContractCoverageFrom(const char* contract, const char* group);
// 1 when the group exists and today lies within its availability dates (those
// above 0); else 0, with "not_available" under mode -1.
int CoverageGroupAvailable(const char* coverage_contract, const char* group, int mode);
// 1 when the stock queue holds the serial of the product (key 2); a serial
// beginning with a blank passes with the blank-allowed option (2).
int SerialInStock(const char* product, const char* serial, int missing_mode, int options);
// 1 with the number of the first contract that takes the group as a shared
// group (blank coverage contract) written to contract (16 bytes); 0 when none.
int SharedGroupUser(const char* group, char* contract);
// 1 with the first other charge of the group that credits the credited
// charge written to charge (11 bytes); 0 when none.
int credited_by_charge(const char* coverage_contract, const char* group, const char* charge,
                       const char* credited_charge, char* credited_by);
