# Foreign descriptions of an item: the language, its narrative description,
# and the item's short and long description in that language.
form language_maint
  text   4 3 "Foreign descriptions"
  text   6 3 "Language"
  field  language 6 24 10
  field  description 6 36 40
  text   8 3 "Short description"
  field  short_desc 8 24 20
  text   9 3 "Long description"
  field  long_desc 9 24 40
end
