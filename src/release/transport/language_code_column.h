// The language-code column of the browse of a product's foreign-language
// descriptions.
#pragma once

// Browse column routine (brfmtfld): the 10-character language code that
// begins at position 23 of the description row's key ("%-2s%-20s%-10s" of
// warehouse, product and language) into the column text. Shorter codes show
// blank-filled; the column is always 10 characters wide.
void language_code_column(char* column_text, char* row);
