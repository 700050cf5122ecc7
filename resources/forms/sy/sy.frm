# Forms every program shares.
# The results of a run: lines filled by the caller, shown until F1.
form results
  text  2 3 "Results"
  array result 4 3 76 18
end
