// What the vote-ledger period posting run dispatches to: the purchase- and
// sales-ledger postings, the cash-book batches and nominal journals, and
// the apportionment of a payment over an invoice's vote lines.
#pragma once

#include <string>

// Purchase and sales ledger (the run's side chooses the tables).
void vl_post_matched_invoices(const std::string& batch, const std::string& type, bool job_vote);
void vl_post_cash_batch(const std::string& batch, const std::string& bank, const std::string& type, bool job_vote);
// The vote code of the account's control account: the code enters as the
// filler text and becomes the control account when one is found; the
// result is its mapped vote code.
std::string vl_control_vote_code(const std::string& type, std::string& code, const std::string& account,
                                 const std::string& control_key);
inline constexpr const char* vl_no_control_account = "#@%^&!*()~:/><?=";

// Cash book and nominal journals.
void vl_post_cb_batch(const std::string& batch, const std::string& bank, char type_second);
void vl_post_journal(const std::string& journal_number);

// Spreads a settled amount over the invoice's vote lines and posts them
// (batch pool and basis are consumed invoice by invoice).
void vl_apportion_payment(const std::string& reference, double amount, double discount, const std::string& account,
                          const std::string& batch, const std::string& date, const std::string& type, bool job_vote,
                          double& pool, double& pool_basis, const std::string& second_date);
// Whether the job or expense code is in the job-costing tables (jcmast.m,
// jcexps.m in the vote ledger's "JCFILESDD").
bool jc_job_exists(const char* job);
bool jc_expense_exists(const char* expense);

// True when an invoice row of the account has the reference; with add, the
// goods and other line totals of its rows are summed.
bool vl_invoice_found(const std::string& account, const std::string& reference, double& goods, double& other,
                      bool add);
