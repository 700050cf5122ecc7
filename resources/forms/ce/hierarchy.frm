# A code of a hierarchy and the code a hierarchy browse is searched for.
form main
  text   10 20 "Code"
  field  code 10 34 10
  text   12 20 "Description"
  field  desc 12 34 20
end
form browse_search
  field  prompt 10 20 40
  text   12 20 "Code"
  field  code 12 34 10
end
