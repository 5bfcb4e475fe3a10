list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/sheet/export.cpp
  ${CMAKE_SOURCE_DIR}/sheet/line_writer.cpp
  ${CMAKE_SOURCE_DIR}/sheet/lists.cpp
  ${CMAKE_SOURCE_DIR}/sheet/overview.cpp
  ${CMAKE_SOURCE_DIR}/sheet/sheet.cpp
)
