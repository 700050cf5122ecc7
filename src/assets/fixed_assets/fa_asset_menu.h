// The asset look-up menu of the template entry: assets by model and serial
// number, asset number, system or contract.
#pragma once

#include "src/assets/asset_master_table.h"

// Offers the four look-ups; when one ends with F9 the asset number becomes
// the chosen one ("%-14.14s") and row the asset's row (zeros when it is not
// on file): 1. F1 on the menu or in the window, or a chosen asset that
// could not be read (told): 0, nothing changed.
int fa_asset_browse_menu(char* asset_no, int size, famast_rec* row);

// The look-ups over the assets' installed-base links (famastc.m), starting
// at the given asset's link: by model and serial number, by system, and by
// contract (links with a contract only). On F9 the asset number becomes the
// chosen link's ("%-14.14s"): 1; otherwise 0, the number unchanged.
int fa_asset_browse_model(char* asset_no, int size);
int fa_asset_browse_system(char* asset_no, int size);
int fa_asset_browse_contract(char* asset_no, int size);
