# Native build: the logic library with its unit tests under the sanitizers, the
# benchmarks, and the build-time generators of the program's assets.
set(SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
target_compile_options(logic PRIVATE ${SANITIZE})

find_package(GTest REQUIRED)
file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${UNIT_TESTS})
target_compile_options(unit_tests PRIVATE ${SANITIZE})
target_link_options(unit_tests PRIVATE ${SANITIZE})
target_link_libraries(unit_tests PRIVATE logic GTest::gtest_main)
# The default settings files beside the program, which the shipped values must match.
target_compile_definitions(unit_tests PRIVATE HSC_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Generators run without sanitizers against an uninstrumented copy of the logic.
add_library(logic_plain STATIC ${LOGIC_SOURCES})
target_include_directories(logic_plain PUBLIC ${CMAKE_SOURCE_DIR}/src)
file(GLOB TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
foreach(tool IN LISTS TOOL_SOURCES)
  get_filename_component(name ${tool} NAME_WE)
  add_executable(${name} ${tool})
  target_link_libraries(${name} PRIVATE logic_plain)
endforeach()

find_package(benchmark QUIET)
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/*.cpp)
if(benchmark_FOUND AND BENCH_SOURCES)
  add_executable(benchmarks ${BENCH_SOURCES})
  target_compile_options(benchmarks PRIVATE -O2)
  target_link_libraries(benchmarks PRIVATE logic_plain benchmark::benchmark_main)
endif()

# Timing programs that scripts in bench/ drive: each bench/native/programs/NAME.cpp
# becomes NAME, with the test helpers' headers (the AVI writer) at hand.
file(GLOB BENCH_PROGRAMS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/programs/*.cpp)
foreach(program IN LISTS BENCH_PROGRAMS)
  get_filename_component(name ${program} NAME_WE)
  add_executable(${name} ${program})
  target_compile_options(${name} PRIVATE -O2)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit)
  target_link_libraries(${name} PRIVATE logic_plain)
endforeach()
