// The contract fields of an order line: the default contracted flag, the
// flag against the one last accepted, the contract number and the
// main-component flag.
#pragma once

struct line_ctx;

// The customer's usable contracts (authorised user of an active contract):
// how many, and the contract into contract (16 bytes) when exactly one,
// else blank.
int customer_contracts(const char* customer, char* contract);

// The default contracted flag of a new product or service line: "N", or
// (except on an invoice) the contracted text of the product's contract
// model, blank for "V"; a blank flag opens the contract entry.
void contracted_default(line_ctx* line, const char* product, unsigned mode);

// -1 when the flag may follow the one last accepted (which it then
// becomes); 0 with "invalid_contracted", "invalid_contracted_E",
// "invalid_contracted_C" or "invalid_amend", the flag put back.
int contracted_flag_check(line_ctx* line);

// The contract number of an equipment or consumable line: -1 valid; 0 with
// a message, or after a new contract (one not on file) was entered through
// the contract header program; a contract table that cannot be read is
// told and is no new contract. Other flags but "S" lose their contract.
int contract_number_check(line_ctx* line, const char* customer);

// The main-component flag: required ("blank_main") on equipment and
// service lines, refused ("main_comp_invalid") elsewhere. -1 valid, 0 not.
int main_component_check(line_ctx* line);

// -1 when covered equipment of the line's contract, the customer, the
// coverage group and the temporary system exists (rbcoveq.m), else 0.
int system_covered(const line_ctx* line, const char* customer);

// The temporary system number: required ("blank_system") on equipment and
// service lines, whose system keeps one main component; refused
// ("system_equip_only") elsewhere. A service line under a contract asks
// "confirm_system" for a system not yet covered (F1 takes its contract and
// coverage group away and refuses). -1 valid, 0 not.
int system_number_check(line_ctx* line, unsigned mode, const char* customer);
