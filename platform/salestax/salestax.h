// The sales-tax library's order-tax call. The real engine works out the tax
// of an order line by jurisdiction; this layer stands in for it with a rate
// table read from the company when a run connects (or set by a test).
#pragma once

#include <string>

// Works out the tax of one order line. The header and its extension are
// the 1059-byte order header and 522-byte header extension, the line and its
// extension the order line row (899 bytes) and its 413-byte extension record;
// output receives four 65-character texts (260 bytes). The mode is 1 for an
// order line being entered, 2 for an invoice line and 3 for a credit-note
// line; the last argument is the document number of modes 2 and 3. Non-zero
// on success, 0 when the line's tax cannot be worked out.
int CalculateOrderTax(void* header, void* header_extension, void* line, void* line_extension,
                      char* output, int call_mode, void* reserved);
inline constexpr int salestax_output_text = 65;
inline constexpr int salestax_output_size = 4 * salestax_output_text;

// The state, county and city of a tax charge, by the jurisdiction code
// that the tax charge row carries: the code to print (the code itself,
// without trailing blanks) and its description (empty when the code is not
// in the jurisdiction table). The texts live until the next call of the same
// routine.
const char* GetChgStateCode(const char* code);
const char* GetChgCountyCode(const char* code);
const char* GetChgCityCode(const char* code);
const char* GetChgStateDesc(const char* code);
const char* GetChgCountyDesc(const char* code);
const char* GetChgCityDesc(const char* code);

namespace salestax {

// The jurisdiction table the descriptions come from.
enum class Jurisdiction { state, county, city };
void set_jurisdiction(Jurisdiction kind, const std::string& code, const std::string& description);
void clear_jurisdictions();

// The rate (percent) the engine applies to lines of a VAT code; codes
// without a rate cannot be taxed.
void set_rate(const std::string& vat_code, double rate);
void clear_rates();

}  // namespace salestax

// The library's connections, made once at the start of the runs that tax
// order lines and released before every end of those runs: connecting reads
// the company's rate table (rate_table.h) in place of the rates held,
// disconnecting drops them.
void ConnectTAXHandles();
void DisconnectTAXHandles();

// Address validation. The postcode of an address line by the "POSTCODE"
// setting (its first letter "O": the line is the postcode; otherwise its
// last word), split at a "-" into the code (10 characters at most, 11
// bytes) and its extension (4 characters at most, 5 bytes). 1 when the line
// holds a postcode, else 0 with both parts empty.
int SetPostCode(const char* line, const char* postcode_setting, char* postcode, char* extension);
// Checks an address (its street lines and postcode parts) against the
// library's address table and writes its tax code (11 characters, 12 bytes):
// 1 when the postcode is known and a street line is given, else 0 with the
// code empty. The option is the library's pop-up flag (-1 none: this layer
// never pops up); the work buffer (at least 65 bytes) receives the
// description of the code found, empty otherwise.
int ValidAddress(const char* line2, const char* line3, const char* line4, const char* postcode,
                 const char* extension, char* tax_code, int option, char* work);

namespace salestax {

// The address table: the tax code and description of a postcode.
void set_address_code(const std::string& postcode, const std::string& tax_code, const std::string& description);
void clear_address_codes();

}  // namespace salestax

// Addresses in the tax form of their country. The country indicator of an
// account: 0 (no tax form) unless one was set for it.
int GetCountryInd(const char* account);
// The tax form of an address of five lines of 34 characters, as one printed
// line (96 characters at most, 97 bytes): its lines that are not blank,
// trailing blanks cut, joined by ", "; empty for indicator 0.
inline constexpr int tax_address_line = 34;
inline constexpr int tax_address_size = 97;
void TaxFormatAddress(char* output, int indicator, const char (*lines)[tax_address_line]);

namespace salestax {

void set_country_indicator(const std::string& account, int indicator);
void clear_country_indicators();

}  // namespace salestax
