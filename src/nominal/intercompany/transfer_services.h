// What the inter-company transfer programs share: the place and names of
// transfer files ("*.IUF"), small code checks, and the run of the
// inter-company error report.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The longest transfer file name.
inline constexpr std::size_t ie_transfer_name_limit = 17;

// Whether the first length characters, trailing blanks removed, are exactly
// three characters without a blank.
bool is_three_char_code(const char* text, int length);
// 1 when the first character is "Y" or "N" in either case, else 0.
int yes_no_valid(const char* text);

// -1 when the name is a transfer file name: a base name (no "/", not "."
// or "..") of at most 17 characters with a suffix "IUF" or "iuf" after a dot
// that is not its first character; else 0, the reason shown with the show
// flag ("ie_ascii_format_err", "ie_ascii_suffix_err").
int ie_transfer_name_valid(const char* name, int show);

// The full name of a transfer file in the company's transfer directory
// (system key "IEINDD", the company code, "/", the name, each without
// blanks); empty when the company is not a code of three letters or digits
// or the name
// is not a transfer file name, so that no name reaches another directory.
std::string ie_transfer_path(const char* company, const char* name);

// The transfer files ("*.IUF") of the company's transfer directory, sorted;
// names longer than 17 characters are left out. Empty for an invalid company.
std::vector<std::string> ie_transfer_files(const char* company);

// Runs the report "ie_error_report" through the report language ("qel",
// module "<home>/master/rw/rwieencm" of "VIVARUZIV", else "PALINDRIX")
// over a range of transactions and dates (blank dates: 31/12/1899 to
// 31/12/2199). The program is run without a shell, and only checked input
// reaches its arguments: a report type of letters and digits, transaction
// numbers of digits (or blank), valid dates and a background flag "Y" or "N". 1 when
// the report ran, 0 when the input was refused or the run failed.
int ie_run_error_report(const char* report_type, const char* first_transaction, const char* last_transaction,
                        const char* first_date, const char* last_date, const char* background);
