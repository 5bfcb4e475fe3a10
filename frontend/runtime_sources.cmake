list(APPEND ZUV_RUNTIME_SOURCES
  ${CMAKE_SOURCE_DIR}/frontend/consistency.cpp
  ${CMAKE_SOURCE_DIR}/frontend/result_menu.cpp
  ${CMAKE_SOURCE_DIR}/frontend/run_control.cpp
  ${CMAKE_SOURCE_DIR}/frontend/threads.cpp
  ${CMAKE_SOURCE_DIR}/frontend/zuvmain.cpp
)
