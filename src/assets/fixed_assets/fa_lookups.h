// The look-ups of the template entry: assets by number, nominal categories
// and depreciation codes. Each starts at the key given and, when a row is
// chosen with F9, writes its key back: 1; otherwise 0, the key unchanged.
#pragma once

// famast.m by asset number; the number becomes "%-14.14s" of the chosen.
int fa_asset_browse_number(char* asset_no, int size);
// fanlcat.m, categories of more than 2 characters; "%-4.4s" of the chosen.
int fa_nlcat_browse(char* category, int size);
// fadep.m; "%-3.3s" of the chosen code.
int fa_depcode_browse(char* code, int size);
