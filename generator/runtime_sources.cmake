list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/generator/attributes.cpp
  ${CMAKE_SOURCE_DIR}/generator/context.cpp
  ${CMAKE_SOURCE_DIR}/generator/feats.cpp
  ${CMAKE_SOURCE_DIR}/generator/skills.cpp
  ${CMAKE_SOURCE_DIR}/generator/weapons.cpp
)
