list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/script/builtins.cpp
  ${CMAKE_SOURCE_DIR}/script/compiler.cpp
  ${CMAKE_SOURCE_DIR}/script/handlers.cpp
  ${CMAKE_SOURCE_DIR}/script/interpreter.cpp
  ${CMAKE_SOURCE_DIR}/script/symbols.cpp
  ${CMAKE_SOURCE_DIR}/script/variables.cpp
)
