# The key asked for by the search of a paging browse window.
form search
  text  11 10 "Search for"
  field search_key 12 1 78
end
