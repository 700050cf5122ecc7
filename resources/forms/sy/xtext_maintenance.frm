# The extended-text editor and its search.
form xtext_main
  text   2 2 "Extended text"
  text   2 60 "Page"
  field  page 2 65 3
  text   2 69 "of"
  field  pages 2 72 3
  field  statement 3 2 40
  text   4 2 "Pr"
  text   4 6 "Text"
  array  prin 5 2 2 10
  array  text 5 6 70 10
end
form search
  text   20 2 "Search for"
  field  string 20 14 40
end
