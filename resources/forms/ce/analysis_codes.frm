# The analysis codes of a document line's ten analysis lines.
form main
  text   4 10 "Analysis 1"
  text   4 24 "Analysis 2"
  text   4 38 "Analysis 3"
  array  analysis1 5 10 10 10
  array  analysis2 5 24 10 10
  array  analysis3 5 38 10 10
end
