// Key functions of the row-key tables: direction 'O' builds the key text at
// the start of the row from the key parts in the extension record and returns
// the row; 'I' splits the key text at the start of the row into the parts.
#pragma once

char* KeysSAD(char* row, char* xstruct, char direction, int key_index);     // opsadet.m
char* KeysCMILT(char* row, char* xstruct, char direction, int key_index);   // cmilett.m
char* KeysCURRTB(char* row, char* xstruct, char direction, int key_index);  // cecurtab.m
char* KeysCURRC(char* row, char* xstruct, char direction, int key_index);   // cecurcol.m
char* KeysCURRJ(char* row, char* xstruct, char direction, int key_index);   // cecurjn.m
char* KeysCURRA(char* row, char* xstruct, char direction, int key_index);   // cecuraud.m
char* KeysCURRF(char* row, char* xstruct, char direction, int key_index);   // cecurfnc.m
char* KeysCURRD(char* row, char* xstruct, char direction, int key_index);   // cecurfnd.m
char* KeysCURRBH(char* row, char* xstruct, char direction, int key_index);  // cecurblh.m
char* KeysCURRBD(char* row, char* xstruct, char direction, int key_index);  // cecurbld.m
char* KeysCUOP(char* row, char* xstruct, char direction, int key_index);    // cecuop.m
char* KeysCUPAI(char* row, char* xstruct, char direction, int key_index);   // cecupai.m
