// Feature switches: whether numbered feature items ("DA" and four digits)
// are installed for the company's database.
#pragma once

// The core library's answer for the item of the code ("DA0848"), nonzero
// when installed; the status code is kept.
int UsingProject(const char* item_code);

// DA0848: currencies are kept in the currency-code tables instead of
// "cencur.m".
int CurrencyCodeTables();
