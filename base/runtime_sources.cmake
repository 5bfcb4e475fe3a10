list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/base/float_check.cpp
  ${CMAKE_SOURCE_DIR}/base/run_state.cpp
  ${CMAKE_SOURCE_DIR}/base/screens.cpp
)
