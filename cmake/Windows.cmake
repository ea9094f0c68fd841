# Cross build: the program, the hook library, the Win32 tests and the test helpers.
# HSC_GEN_DIR holds the assets the native build generates (icon, shutter sound).
set(HSC_GEN_DIR "${CMAKE_SOURCE_DIR}/build/gen" CACHE PATH "generated assets")
set(HSC_DIST_DIR "${CMAKE_SOURCE_DIR}/dist" CACHE PATH "program folder to lay out")
set(DIST_DIR "${HSC_DIST_DIR}")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
set(WIN_LIBS comctl32 shell32 shlwapi ole32 oleaut32 uuid gdi32 user32 advapi32 winmm comdlg32)

set(ENTRY_SOURCE ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
set(HOOK_SOURCE ${CMAKE_SOURCE_DIR}/src/hook/CapHook.cpp)
set(APP_SOURCES ${PLATFORM_SOURCES})
list(REMOVE_ITEM APP_SOURCES ${ENTRY_SOURCE} ${HOOK_SOURCE})

# Everything of the program but its entry point, so the Win32 tests can link it.
add_library(platform STATIC ${APP_SOURCES})
target_link_libraries(platform PUBLIC logic ${WIN_LIBS})

add_executable(ScreenCapture WIN32 ${ENTRY_SOURCE} ${CMAKE_SOURCE_DIR}/res/ScreenCapture.rc)
target_link_options(ScreenCapture PRIVATE -municode ${STATIC_RUNTIME})
target_link_libraries(ScreenCapture PRIVATE platform)
set_source_files_properties(${CMAKE_SOURCE_DIR}/res/ScreenCapture.rc PROPERTIES
  OBJECT_DEPENDS "${HSC_GEN_DIR}/app.ico;${CMAKE_SOURCE_DIR}/res/ScreenCapture.manifest")
target_include_directories(ScreenCapture PRIVATE ${HSC_GEN_DIR} ${CMAKE_SOURCE_DIR}/res)

add_library(CapHook SHARED ${HOOK_SOURCE} ${CMAKE_SOURCE_DIR}/src/hook/CapHook.def)
set_target_properties(CapHook PROPERTIES PREFIX "")
target_link_options(CapHook PRIVATE ${STATIC_RUNTIME})
target_link_libraries(CapHook PRIVATE logic user32)

# GoogleTest from Debian's sources, built with this toolchain.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*.cpp)
add_executable(win_tests ${WIN_TESTS})
target_link_options(win_tests PRIVATE ${STATIC_RUNTIME})
target_link_libraries(win_tests PRIVATE platform gtest_main)
# The hook tests load the library from beside the test exe.
add_dependencies(win_tests CapHook)

# Each source file becomes an exe of its own name, linked with the given libraries.
function(add_programs sources)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -municode ${STATIC_RUNTIME})
    target_link_libraries(${name} PRIVATE ${ARGN})
  endforeach()
endfunction()

# Stand-ins and drivers that the end-to-end tests start under Wine.
file(GLOB HELPER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/helpers/*.cpp)
add_programs("${HELPER_SOURCES}" ${WIN_LIBS})
# The driver's command table is driver.cpp; its commands live in tests/helpers/driver/.
file(GLOB DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/helpers/driver/*.cpp)
target_sources(driver PRIVATE ${DRIVER_SOURCES})

file(GLOB DEFAULT_FILES ${CMAKE_SOURCE_DIR}/res/defaults/*)
add_custom_target(dist ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ScreenCapture> $<TARGET_FILE:CapHook> ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${DEFAULT_FILES} ${HSC_GEN_DIR}/Camera.wav ${DIST_DIR}
  DEPENDS ScreenCapture CapHook ${DEFAULT_FILES}
  COMMENT "Laying out dist/")

# Test-only stand-in DLLs: each tests/helpers/dll/NAME.cpp (with NAME.def when there
# is one) becomes NAME.dll beside the test exe. The targets carry a prefix so that
# they never shadow a system library of the same name; the import libraries go aside.
file(GLOB HELPER_DLL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/helpers/dll/*.cpp)
foreach(helper IN LISTS HELPER_DLL_SOURCES)
  get_filename_component(name ${helper} NAME_WE)
  get_filename_component(folder ${helper} DIRECTORY)
  set(sources ${helper})
  if(EXISTS ${folder}/${name}.def)
    list(APPEND sources ${folder}/${name}.def)
  endif()
  add_library(helper_dll_${name} SHARED ${sources})
  set_target_properties(helper_dll_${name} PROPERTIES OUTPUT_NAME ${name} PREFIX ""
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/helper_dll_imports)
  target_link_options(helper_dll_${name} PRIVATE ${STATIC_RUNTIME})
  target_link_libraries(helper_dll_${name} PRIVATE ${WIN_LIBS})
  add_dependencies(win_tests helper_dll_${name})
endforeach()
# The output-action tests install a printer and start the fake Paint.
target_link_libraries(install_printer PRIVATE winspool)
target_link_libraries(win_tests PRIVATE winspool)
# The stand-in browser window hands out its document through the accessibility library.
target_link_libraries(browser_target PRIVATE oleacc)
add_dependencies(win_tests mspaint)

# Timing programs of the benchmarks under Wine: each bench/win/NAME.cpp becomes
# NAME.exe, linked with the program's own code (see bench/README.md).
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/win/*.cpp)
add_programs("${BENCH_SOURCES}" platform)
