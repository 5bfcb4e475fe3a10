list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/random/creation_record.cpp
  ${CMAKE_SOURCE_DIR}/random/fatal_quit_rep.cpp
  ${CMAKE_SOURCE_DIR}/random/front_ends.cpp
  ${CMAKE_SOURCE_DIR}/random/hand_over.cpp
  ${CMAKE_SOURCE_DIR}/random/isaac.cpp
  ${CMAKE_SOURCE_DIR}/random/rep_file.cpp
)
