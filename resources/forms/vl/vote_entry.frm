# The vote entry of a cash item: its vote date, analysis codes and up to ten
# vote lines of short code and amount.
form main
  text   2  2 "Vote entry"
  text   4  2 "Vote date"
  field vldate 4 20 8
  text   5  2 "Analysis"
  field analysis1 5 20 10
  field analysis2 5 32 10
  field analysis3 5 44 10
  text   7  2 "Vote code"
  text   7 20 "Description"
  text   7 53 "Amount"
  array vlcode 8 2 16 10
  array vldesc 8 20 31 10
  array vlamt 8 53 20 10
  field fnkey 20 2 76
end
