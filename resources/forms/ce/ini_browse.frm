# The transaction short names of the transfer settings.
form inibrowse
  text   3 20 "Transfer short names"
  text   5 20 "Name  Description"
  array  shortname 6 20 3 10
  array  description 6 26 30 10
end
