# The search key of the row browse of any table, under the calling program.
form Asearch_key
  text  11 2 "Search for"
  field search_key 12 2 78
end
