# The alternatives of a stock item: those of its stock row (entries 1-9)
# and, with a BOM line, the alternative lines of its position (10-18).
form alternatives
  text 3 1 "                                                                                "
  text 4 1 "                                                                                "
  text 5 1 "                                                                                "
  text 6 1 "                                                                                "
  text 7 1 "                                                                                "
  text 8 1 "                                                                                "
  text 9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text 14 1 "                                                                                "
  text 15 1 "                                                                                "
  text 16 1 "                                                                                "
  text 17 1 "                                                                                "
  text 18 1 "                                                                                "
  text 19 1 "                                                                                "
  text 20 1 "                                                                                "
  text 21 1 "                                                                                "
  text 22 1 "                                                                                "
  text   3 2 "Alternatives of"
  field  stock_code 3 30 22
  array  alt_stock 5 2 22 18
  array  alt_stock_desc 5 26 45 18
end
form full_alternatives
  text 3 1 "                                                                                "
  text 4 1 "                                                                                "
  text 5 1 "                                                                                "
  text 6 1 "                                                                                "
  text 7 1 "                                                                                "
  text 8 1 "                                                                                "
  text 9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text 14 1 "                                                                                "
  text 15 1 "                                                                                "
  text 16 1 "                                                                                "
  text 17 1 "                                                                                "
  text 18 1 "                                                                                "
  text 19 1 "                                                                                "
  text 20 1 "                                                                                "
  text 21 1 "                                                                                "
  text 22 1 "                                                                                "
  text   3 2 "Alternatives of"
  field  stock_code 3 30 22
  text   4 2 "BOM line"
  field  ass_code 4 30 33
  array  alt_stock 5 2 22 18
  array  alt_stock_desc 5 26 45 18
end
