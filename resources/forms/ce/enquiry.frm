# The choice between the two cross-reference enquiries of a selection field.
form choose_browse
  text  8 20 "Look up by"
  array name 10 20 40 2
end
