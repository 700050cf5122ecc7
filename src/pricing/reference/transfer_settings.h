// Transfer settings: the transaction short names of the inter-company
// transfer, one section "[ABC]" each in the text file "trans.ini" of the
// common-entities directory, with keyword lines such as DESCRIPTION="...".
#pragma once

// -1 when the short name is blank or has a section, else 0 (with the
// pop-up "shortname_not_found" when asked). The ledger code ("SL", "IE")
// names the caller.
int trans_ini_method(const char* short_name, const char* ledger, int popup);
// The value of the keyword in the short name's section, else the default;
// the text lives until the next call.
const char* trans_ini_value(const char* short_name, const char* keyword, const char* default_value);
// Lets the operator choose a short name (3 characters, 4 bytes, in and
// out) among the sections with a description: 1 when one was chosen (F9),
// else 0; the ending key is the function-key value.
int ini_browse(char* short_name);
