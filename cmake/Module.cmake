# The project's libraries and the programs made of them.
#
# A type registered for content files (HR_REFLECT) registers itself from a static object in its
# .cpp. A plain static link drops an object file that no code refers to, so a component that only a
# scene file names would be "unknown". Every program therefore takes the object files of every
# module it links, directly or through other modules (hr_link_modules), and a registration cannot
# be lost. The static libraries are still linked, for the order of the rest; nothing is pulled from
# them twice, because their objects are already in.
set(HR_MODULE_PATTERN "^(engine|toolkit|services|game|testlib)_")

# hr_module(NAME [DEPS ...] [PRIVATE_DEPS ...]) builds the library of the current folder from its
# sources. One library a folder, so an include that points the wrong way fails to link. A module of
# the game (NAME starting with game_) is part of hooprun as soon as it exists: the program links
# every module (hr_all).
function(hr_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT name MATCHES "${HR_MODULE_PATTERN}")
    message(FATAL_ERROR "hr_module ${name}: a module's name starts with engine_, toolkit_, services_, game_ or testlib_")
  endif()
  if(NOT name MATCHES "^testlib_")
    set_property(GLOBAL APPEND PROPERTY HR_MODULES ${name})
  endif()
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
  set_property(TARGET ${name} PROPERTY HR_MODULE_DEPS ${M_DEPS} ${M_PRIVATE_DEPS})
endfunction()

# The modules `lib` stands for: itself when it is one, and every module it depends on (an
# interface target such as hr_all lists them as its HR_MODULE_DEPS too).
function(hr_module_closure out)
  set(seen)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    get_target_property(deps ${lib} HR_MODULE_DEPS)
    if(NOT lib MATCHES "${HR_MODULE_PATTERN}" AND NOT deps)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# hr_link_modules(TARGET LIBS...): links a program with LIBS and puts the object files of every
# module they reach into it, so each module's content registrations run. The objects are added once
# every folder has been read, so a module defined after the program (a test's own) counts too.
function(hr_link_modules target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  # A deferred call reads its variables when it runs: the arguments are spelt out now.
  set(args "[[${target}]]")
  foreach(lib ${ARGN})
    string(APPEND args " [[${lib}]]")
  endforeach()
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL hr_add_module_objects ${args})")
endfunction()

function(hr_add_module_objects target)
  hr_module_closure(modules ${ARGN})
  foreach(m ${modules})
    get_target_property(kind ${m} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${m}>)
    endif()
  endforeach()
endfunction()

set(HR_TEST_SHUFFLE_SEED 0 CACHE STRING "Seed of the shuffled whole-suite test runs (0: from the clock)")

# hr_test(NAME LIBS ...) makes one test executable from the .cpp files of the current folder: each
# test case a CTest test of its own, and the whole suite once shuffled (NAME.shuffled).
function(hr_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${HR_WARNINGS})
  hr_link_modules(${name} ${T_LIBS})
  target_link_libraries(${name} PRIVATE hr_test_common GTest::gtest GTest::gmock)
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
