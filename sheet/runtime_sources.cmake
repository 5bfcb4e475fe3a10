list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/sheet/pending_sheet.cpp
)
