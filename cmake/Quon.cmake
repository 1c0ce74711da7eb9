# quon_precompile(<target> <headers>...)
# Compiles the headers once, ahead of the target's sources, which then start from them.
function(quon_precompile name)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  quon_precompiled_options(${name})
endfunction()

# The options with which the compiler cache takes the compilations of a target that uses a precompiled header.
function(quon_precompiled_options name)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without its time stamp a precompiled header built anew is the same file, and the cache still hits.
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# quon_unity(<target> <sources compiled alone>...)
# The target's sources compiled QUON_UNITY_BATCH at a time as one unit, except the ones named.
function(quon_unity name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUON_UNITY_BATCH})
  set(alone ${ARGN})
  list(TRANSFORM alone PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# quon_library_pch_owner()
# With clang, the precompiled Qt header that every Qt library shares, compiled once with the libraries'
# options (the fuzzer's coverage too): a header a library defines more macros for (its own Qt modules) is
# still taken.
function(quon_library_pch_owner)
  if(NOT QUON_PCH OR NOT QUON_BUILD_GUI OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/libpch.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header's own unit.\n")
  add_library(libpch_qt STATIC ${src})
  target_link_libraries(libpch_qt PRIVATE Qt6::Widgets)
  if(QUON_BUILD_FUZZ)
    target_compile_options(libpch_qt PRIVATE ${QUON_FUZZ_COVERAGE})
  endif()
  quon_precompile(libpch_qt ${QUON_QT_PCH})
endfunction()

# quon_library(<target> [QT] [DEPS <targets>...] [ALONE <sources>...])
# One static library per source folder, made of every .cpp in that folder. Includes are written from the
# project root ("common/number_text.h"). A folder with no .cpp yet gives an interface target.
# With QUON_UNITY_LIBS a few sources are compiled as one unit (CI builds everything once, so the shared
# headers count most there); ALONE names the sources that define a name another one defines too, which
# are compiled on their own.
function(quon_library name)
  cmake_parse_arguments(Q "QT" "" "DEPS;ALONE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Q_DEPS})
    if(QUON_BUILD_FUZZ)
      # The code the fuzz targets reach: its coverage guides the fuzzer.
      target_compile_options(${name} PRIVATE ${QUON_FUZZ_COVERAGE})
    endif()
    if(QUON_UNITY_LIBS AND QUON_UNITY_BATCH GREATER 0)
      quon_unity(${name} ${Q_ALONE})
    endif()
    if(Q_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      # Qt's widget headers are most of what a Qt source compiles; clang compiles them once, ahead, for
      # every Qt library (a fifth of the time per source; quon_library_pch_owner). gcc's precompiled Qt
      # headers are a file of some 370 MB that costs each source more to load than the headers cost to
      # compile.
      if(TARGET libpch_qt)
        quon_reuse_precompiled(${name} libpch_qt)
      endif()
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_DEPS})
  endif()
endfunction()

# quon_test(<target> [QT] [ONE_PROCESS] [OPTIMISED] [PLATFORM <qpa>] [DEPS <targets>...] [ALONE <sources>...])
# One GoogleTest program per test folder, made of every .cpp in it. QT tests get a QApplication
# (offscreen, or the Qt platform PLATFORM names, e.g. offscreen with a screen of its own) before the tests
# run. ctest lists and reports each test by its name; each runs in a process
# of its own, except with ONE_PROCESS: all tests of the program run in one process, once per ctest run as
# the test <target>.results, and each ctest test reports its own result from that run
# (cmake/gtest_one_process.sh). Only for plain
# C++ programs whose tests change no process-wide state (locale, limits, switches of a library). A QT
# program runs so too where ctest's environment holds QUON_QT_ONE_PROCESS=1 (the sanitizer stage of
# scripts/test.sh), and each test alone otherwise (quon_qt_test_runs).
# OPTIMISED: the program's own sources are compiled as the libraries are, even where the other test
# programs' are not (QUON_TEST_OPTIONS): its tests run long loops of their own, such as reference models.
# A few sources are compiled as one unit; ALONE names the sources that define a name another one defines
# too, which are compiled on their own.
# The tests of QT programs carry the ctest label "qt", the others "plain"; the target plain_tests builds
# every plain program (CI builds and runs them with the system's compiler too: ctest -L plain). A QT program
# is also run whole once, as <target>.whole (label "whole", quon_whole_run).
set(QUON_QT_PCH <QtWidgets> <string> <vector> <memory> <functional>)
set(QUON_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory> <functional> <cstdint>)

# quon_test_pch_owners()
# The precompiled headers that the test programs share, one for the plain programs and one for the Qt ones,
# each compiled once with the options those programs' own sources have (QUON_TEST_OPTIONS), instead of once
# a program. The Qt one takes Qt Test's headers but not its definitions: Qt Test defines the folders of each
# program that uses it, and a header compiled with another program's folders would not be taken.
function(quon_test_pch_owners)
  if(NOT QUON_PCH)
    return()
  endif()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/testpch.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header's own unit.\n")
  add_library(testpch_plain STATIC ${src})
  target_link_libraries(testpch_plain PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(testpch_plain PRIVATE ${QUON_TEST_OPTIONS})
  quon_precompile(testpch_plain ${QUON_TEST_PCH})
  if(QUON_BUILD_GUI)
    add_library(testpch_qt STATIC ${src})
    target_link_libraries(testpch_qt PRIVATE GTest::gtest GTest::gmock Qt6::Widgets)
    target_include_directories(testpch_qt PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(testpch_qt PRIVATE QT_TESTLIB_LIB)
    target_compile_options(testpch_qt PRIVATE ${QUON_TEST_OPTIONS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      quon_precompile(testpch_qt ${QUON_TEST_PCH} <QtWidgets> <QTest>)
    else()
      quon_precompile(testpch_qt ${QUON_TEST_PCH})
    endif()
  endif()
endfunction()

# quon_reuse_precompiled(<target> <owner>)
# The target's sources start from the owner's precompiled header, with the options that header needs.
function(quon_reuse_precompiled name owner)
  target_precompile_headers(${name} REUSE_FROM ${owner})
  quon_precompiled_options(${name})
endfunction()

function(quon_test name)
  cmake_parse_arguments(T "QT;ONE_PROCESS;OPTIMISED" "PLATFORM" "DEPS;ALONE" ${ARGN})
  if(NOT T_PLATFORM)
    set(T_PLATFORM offscreen)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  if(T_QT)
    set(label qt)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${T_DEPS} testsupport qttestmain GTest::gtest GTest::gmock Qt6::Test)
  else()
    set(label plain)
    add_dependencies(plain_tests ${name})
    target_link_libraries(${name} PRIVATE ${T_DEPS} testsupport GTest::gtest_main GTest::gmock)
  endif()
  # The tests' own code is compiled unoptimised by default (QUON_TEST_OPTIONS): the libraries do the work,
  # compiled as the program's are.
  if(NOT T_OPTIMISED)
    target_compile_options(${name} PRIVATE ${QUON_TEST_OPTIONS})
  endif()
  # GoogleTest's headers, and with clang Qt's too, are compiled once per program, ahead; a few sources
  # make one unit.
  if(QUON_PCH)
    if(T_OPTIMISED)
      quon_precompile(${name} ${QUON_TEST_PCH})
    elseif(T_QT)
      quon_reuse_precompiled(${name} testpch_qt)
    else()
      quon_reuse_precompiled(${name} testpch_plain)
    endif()
  endif()
  if(QUON_UNITY_BATCH GREATER 0)
    quon_unity(${name} ${T_ALONE})
  endif()
  set(one_process)
  if(T_ONE_PROCESS)
    set(results ${CMAKE_CURRENT_BINARY_DIR}/${name}-results.xml)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/cmake/gtest_one_process.sh;${results}")
    add_test(NAME ${name}.results
             COMMAND "${PROJECT_SOURCE_DIR}/cmake/gtest_one_process.sh" ${results} $<TARGET_FILE:${name}> --all)
    # The whole run may take as long as all of its tests did one by one.
    set_tests_properties(${name}.results PROPERTIES FIXTURES_SETUP ${name}.results TIMEOUT 1800 LABELS ${label})
    quon_whole_run_cost(${name} ${name}.results)
    set(one_process FIXTURES_REQUIRED ${name}.results)
  endif()
  if(T_QT)
    quon_qt_test_runs(${name} "" ${T_PLATFORM})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM}" LABELS ${label} ${one_process}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# quon_qt_test_runs(<target> <suffix> <qpa>)
# The ctest tests of a QT program on the Qt platform <qpa> (a screen of its own), their names ending in
# <suffix>: each test of the program by its name, label "qt", and the program whole as
# <target>.whole<suffix> (quon_whole_run). Each test runs alone, in a process of its own; where ctest's
# environment holds QUON_QT_ONE_PROCESS=1, all of them run in one process instead, once as the test
# <target>.results<suffix>, and each reports its result from that run (cmake/gtest_one_process.sh).
function(quon_qt_test_runs name suffix platform)
  set(emulator "${PROJECT_SOURCE_DIR}/cmake/gtest_one_process.sh;--when-asked;${CMAKE_CURRENT_BINARY_DIR}/${name}-results.xml")
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
  add_test(NAME ${name}.results${suffix} COMMAND ${emulator} $<TARGET_FILE:${name}> --all)
  set_tests_properties(${name}.results${suffix} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}"
                       FIXTURES_SETUP ${name}.results${suffix} TIMEOUT 1800 LABELS qt)
  quon_whole_run_cost(${name} ${name}.results${suffix})
  if(suffix)
    set(suffix_option TEST_SUFFIX ${suffix})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${suffix_option}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" LABELS qt FIXTURES_REQUIRED ${name}.results${suffix}
    DISCOVERY_TIMEOUT 60)
  quon_whole_run(${name} ${name}.whole${suffix} ${platform})
endfunction()

# quon_whole_run(<target> <test name> <qpa>)
# The Qt test program run whole, all its tests in one process in their own order, as the ctest test named,
# label "whole": a test that fails only after another one (a button left pressed, a window left open) fails
# there. CI runs these in the gcc build (ctest -L whole) and each test alone in the sanitizer build.
function(quon_whole_run name test platform)
  add_test(NAME ${test} COMMAND $<TARGET_FILE:${name}> --gtest_brief=1)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" LABELS whole TIMEOUT 1800)
  quon_whole_run_cost(${name} ${test})
endfunction()

# quon_whole_run_cost(<target> <test>)
# A run of the whole program <target> as the ctest test named is started before shorter ones: its number of
# sources stands for how long it runs, so that on few cores the longest run does not begin last and hold up
# the end (ctest knows no times of its own in a fresh build folder).
function(quon_whole_run_cost name test)
  get_target_property(sources ${name} SOURCES)
  list(LENGTH sources count)
  set_tests_properties(${test} PROPERTIES COST ${count})
endfunction()

# quon_bench(<target> SOURCES <files> DEPS <targets>)
function(quon_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchsupport benchmark::benchmark)
  add_dependencies(benches ${name})
endfunction()
