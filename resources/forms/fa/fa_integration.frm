# The pages of the fixed-asset template entry.
form fa_fat1
  text   3 2 "Template"
  field  tempno 3 12 8
  field  status 3 30 12
  text   4 2 "Asset"
  field  key 4 12 10
  field  add_on 4 24 4
  field  addon_stat 4 30 10
  text   5 2 "Descr."
  field  description 5 12 20
  text   5 40 "Short name"
  field  alpha 5 52 8
  text   6 2 "Date"
  field  tdat 6 12 8
  text   6 40 "First period"
  field  tper 6 54 5
  text   7 2 "Dep. code"
  field  code 7 12 3
  text   7 40 "Category"
  field  nlcat 7 52 4
  field  nldesc 7 58 20
  text   8 2 "Capital"
  field  cap 8 12 20
  text   9 2 "Reval."
  field  rval 9 12 20
  field  life 9 40 38
  text   10 2 "Insured"
  field  insure 10 12 20
  text   11 2 "Post to NL"
  field  nlpost_yes_no 11 14 1 init "Y"
  array  anal_title 12 2 12 9
  array  anal 12 16 10 9
  array  memo 12 30 38 5
  field  message 21 2 60
  field  fkeys 22 2 76
end

form fa_fat2
  text   3 2 "Template"
  field  tempno 3 12 8
  field  status 3 30 12
  text   4 2 "Asset"
  field  key 4 12 10
  field  add_on 4 24 4
  array  anal_title 6 2 12 9
  array  anal 6 16 10 9
  array  memo 6 30 38 5
  field  message 21 2 60
  field  fkeys 22 2 76
end

form fa_disposal
  field  status 3 2 12
  text   3 20 "Template"
  field  fa_tempno 3 30 8
  text   4 2 "Asset"
  field  key 4 12 10
  field  add_on 4 24 4
  field  description 5 12 20
  text   6 2 "Dep. code"
  field  depn_code 6 12 3
  text   7 2 "Disposed"
  field  disposal_date 7 12 8
  text   8 2 "Proceeds"
  field  proceeds 8 12 20
  text   9 2 "Profit"
  field  profit_loss 9 12 20
  text   4 40 "Capital"
  field  capital_value 4 56 20
  text   5 40 "Period depn."
  field  period_depn 5 56 20
  text   6 40 "Year depn."
  field  year_depn 6 56 20
  text   7 40 "Cumulative"
  field  cum_depn 7 56 20
  text   8 40 "WDV adj. year"
  field  wdv_adjust_year 8 56 20
  text   9 40 "WDV adj. total"
  field  wdv_adjust_cum 9 56 20
  text   10 2 "Periods"
  field  depdisp 10 12 6
  text   10 40 "Life left"
  field  life 10 56 6
  array  memo 11 2 38 5
  field  message 21 2 60
  field  fkeys 22 2 76
end

# The asset look-ups of the template entry.
form fa_asset_browse
  text   8 25 "Look up assets by"
  array  option 10 27 30 4
  option 10 25 " "
  option 11 25 " "
  option 12 25 " "
  option 13 25 " "
end
