// The asset look-up menu of the template entry: assets by model and serial
// number, asset number, system or contract.
#pragma once

#include "src/assets/asset_master_table.h"

// Offers the four look-ups; when one ends with F9 the asset number becomes
// the chosen one ("%-14.14s") and row the asset's row (zeros when it is not
// on file): 1. F1 on the menu or in the window: 0, nothing changed.
int fa_asset_browse_menu(char* asset_no, int size, famast_rec* row);
