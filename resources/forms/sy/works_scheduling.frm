# The detail text lists of routes, works orders and bills: extra
# descriptions (50 characters a line) and circuit references (20).
form extra_description
  text   2 2 "Extra description"
  field  page_number 2 60 18
  array  description 4 2 50 12
end
form circuit_references
  text   2 2 "Circuit references"
  field  page_number 2 60 18
  array  description 4 2 20 12
end
