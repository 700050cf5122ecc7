// The asset look-ups of a credited line's component entry: the fixed-asset
// links of installed components (famastc.m) by asset, model and serial,
// contract, system or component number.
#pragma once

// A pick list of the five orders, then the window over the links: with a
// contract entered only its links (and, with a system entered, that
// system's). F9 copies contract (16 bytes), system and component (11 each)
// of the chosen link into the entry fields: 1. Otherwise 0, the fields as
// they were.
int asset_browse_choose(char* contract, char* system, char* component);
