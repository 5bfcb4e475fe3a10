list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/frontend/zuvmain.cpp
)
