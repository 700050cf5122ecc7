// Token solvers: the value of a combined token, a built-in function or a
// scheme used as a token, by the template its parts' kinds spell; and the
// unit and currency conversions the solvers and the calculation share.
#pragma once

#include <string_view>

struct token_list_rec;

// A solver writes the token's value from its parts: -1, or 0 on failure.
using TokenSolver = int (*)(token_list_rec* token);

// The solver of a template (exact match, in the solver table's order), or null.
TokenSolver CGFindTokenSolver(std::string_view template_text);

// Solves a token with parts, of kind SPECIAL or SCHEME, or with a table and
// no column, by its template ("M" for a scheme without parts, "L" for any
// other token without parts): -1 when a solver was found and succeeded.
int CalcValOfCombSpecialOrSchemeToken(token_list_rec* token);

// The summing templates: the first part's value, summed by the caller.
int AJSolver(token_list_rec* token);
int AJISolver(token_list_rec* token);
int ABCJSolver(token_list_rec* token);
int ABCDJSolver(token_list_rec* token);
int ABCJISolver(token_list_rec* token);
int ABCDJISolver(token_list_rec* token);
int ABCNJSolver(token_list_rec* token);
int ABCNDJSolver(token_list_rec* token);
int ABCNJISolver(token_list_rec* token);
int ABCNDJISolver(token_list_rec* token);
int FJSolver(token_list_rec* token);
int FJISolver(token_list_rec* token);
int FGHJSolver(token_list_rec* token);
int FGHJISolver(token_list_rec* token);
// A quantity in one unit converted to another (for a product with N), then
// the part or full units by D.
int ABCSolver(token_list_rec* token);
int ABCDSolver(token_list_rec* token);
int ABCNSolver(token_list_rec* token);
int ABCNDSolver(token_list_rec* token);
// An amount converted between currencies; MGH the scheme's charges.
int FGGSolver(token_list_rec* token);
int FGHSolver(token_list_rec* token);
int MGHSolver(token_list_rec* token);
// A date read as its qualifier says, a built-in function, a scheme's charges.
int NKSolver(token_list_rec* token);
int LSolver(token_list_rec* token);
int MSolver(token_list_rec* token);

// The value converted from one currency to another by the rate of the pair
// (direct), of the reverse pair, or through the base currency: -1 with the
// converted value (6 decimals), 0 when no rate path exists.
int CGGetRateAndConvert(const char* to_currency, const char* year, const char* from_currency,
                        const char* currency_type, const char* period, const char* effective_date,
                        const char* base_currency, double value, double* converted);
// The value divided by the rate for "/" (0 for a rate of 0), else
// multiplied, rounded to the decimals.
double CGApplyRate(double value, double rate, const char* rate_operator, int decimals);
// The value converted from one unit to another, for the product's own
// conversions when one is given: -1 with the value (6 decimals), or 0.
int Templateconvunit(const char* from_unit, const char* to_unit, const char* product, double value,
                     double* converted);
// The fraction ("PART") or the whole units ("FULL") of the value: -1 with
// the result, 0 for any other qualifier.
int CGResolvePartFull(double value, double* result, const char* qualifier);
