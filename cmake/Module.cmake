# hr_module(NAME [DEPS ...]) builds the library of the current folder from its sources.
# One library a folder, so an include that points the wrong way fails to link.
function(hr_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY HR_MODULES ${name})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${HR_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    target_compile_definitions(${name} PUBLIC GLM_ENABLE_EXPERIMENTAL)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

set(HR_TEST_SHUFFLE_SEED 0 CACHE STRING "Seed of the shuffled whole-suite test runs (0: from the clock)")

# hr_test(NAME LIBS ...) makes one test executable from the .cpp files of the current folder: each
# test case a CTest test of its own, and the whole suite once shuffled (NAME.shuffled).
function(hr_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${HR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} hr_test_common GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE HR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
    ENVIRONMENT "HR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # The whole suite once more in one process, shuffled: state that one test leaves behind fails
  # another. Seed 0 takes one from the clock; gtest prints it ("Randomizing tests' orders with a
  # seed of N"), and -DHR_TEST_SHUFFLE_SEED=N replays that order.
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle --gtest_random_seed=${HR_TEST_SHUFFLE_SEED})
  set_tests_properties(${name}.shuffled PROPERTIES TIMEOUT 900 ENVIRONMENT "HR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
