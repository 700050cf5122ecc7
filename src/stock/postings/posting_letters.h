// Which movements post, and under which posting letter; the "STMOVPOST"
// flag that tells the posting run postings are waiting.
#pragma once

// The posting letter of a movement letter from the module (a receipt with
// issue 0, an issue with 1), or 0 when the movement is not posted.
char PostingLetter(char movement, const char* module, int issue);

// -1 when the movement's posting letter is listed in "STNLMOVTYP" (for
// module "sc" with DA0553, "SCNLMOVTYP"), else 0. A movement without a
// posting letter is shown ("movement") and answers 0.
int ProcessThisType(char movement, const char* module, int issue);

// Sets "STMOVPOST" to "YES" when it exists and says otherwise.
void MarkStockPostingDue();
