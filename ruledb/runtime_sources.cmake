list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/ruledb/build_seams.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/classes.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/field_readers.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/lookup.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/money_tables.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/name_lists.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/script_fields.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/source.cpp
  ${CMAKE_SOURCE_DIR}/ruledb/table_reader.cpp
)
