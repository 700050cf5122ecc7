// Cost elements of stock movements: the project that receives a movement,
// with its expense heads and nominal accounts.
#pragma once

#include "src/stock/stock_settings.h"

// Empties the receiving project, its four expense heads and four accounts.
void ClearProjectPostingFields(stock_settings_rec* settings);
