# One library per source folder: every .cpp in the folder is compiled, so adding a file
# needs no edit here. A folder without sources yet becomes an interface library.
function(ozn_library name folder)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_definitions(${name} PUBLIC
      OZN_MAJOR_VERSION=${OZN_MAJOR_VERSION} OZN_MINOR_VERSION=${OZN_MINOR_VERSION})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# A delivered program, built straight into the staged program folder and installed into
# the installed program folder beside the staged files.
function(ozn_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OZN_STAGE_DIR})
  install(TARGETS ${name} RUNTIME DESTINATION ${OZN_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY OZN_PROGRAMS ${name})
endfunction()

# The tests of one folder: every .cpp in tests/<folder>, one GoogleTest executable.
# Tests run headless and never touch the real user's folders.
function(ozn_tests name folder)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock ozn_testsupport)
  target_compile_definitions(${name} PRIVATE
    OZN_STAGE_DIR="${OZN_STAGE_DIR}" OZN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
