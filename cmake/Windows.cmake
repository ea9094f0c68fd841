# Windows build, with MinGW-w64 (the cross build of scripts/build.sh) or with
# MSVC on Windows: the program, the hook library, the Win32 tests and the test helpers.
#
# HSC_GEN_DIR holds the assets the native build generates (icon, shutter sound, toolbar pictures).
# Left empty, the generator is built here and run on this machine (or through
# the toolchain's emulator).
set(HSC_GEN_DIR "" CACHE PATH "generated assets (app.ico, Camera.wav, icons.bin); empty: generate them here")
set(HSC_DIST_DIR "${CMAKE_SOURCE_DIR}/dist" CACHE PATH "program folder to lay out")
# GoogleTest is built from its sources with this toolchain when this names them
# (Debian's googletest package puts them there); otherwise find_package(GTest)
# finds one built for this toolchain (vcpkg's gtest, for one).
set(HSC_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "GoogleTest source folder to build with this toolchain; empty or missing: find_package(GTest)")
set(DIST_DIR "${HSC_DIST_DIR}")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
include(${CMAKE_CURRENT_LIST_DIR}/DelayLoad.cmake)
set(WIN_LIBS comctl32 shlwapi oleaut32 uuid gdi32 user32 advapi32 ${DELAY_LOADED_LIBS})
if(MINGW)
  # The C and C++ runtimes go into every module (MSVC: CMAKE_MSVC_RUNTIME_LIBRARY).
  set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
  # wmain and wWinMain entry points.
  set(UNICODE_ENTRY -municode)
else()
  set(STATIC_RUNTIME)
  set(UNICODE_ENTRY)
endif()

if(NOT HSC_GEN_DIR)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "Set HSC_GEN_DIR to the folder make_assets wrote (scripts/build.sh does), "
                        "or give the toolchain an emulator that runs its programs")
  endif()
  set(HSC_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
  add_executable(make_assets ${CMAKE_SOURCE_DIR}/tools/make_assets.cpp)
  target_link_libraries(make_assets PRIVATE logic)
  target_link_options(make_assets PRIVATE ${STATIC_RUNTIME})
  add_custom_command(OUTPUT ${HSC_GEN_DIR}/app.ico ${HSC_GEN_DIR}/Camera.wav ${HSC_GEN_DIR}/icons.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HSC_GEN_DIR}
    COMMAND make_assets ${HSC_GEN_DIR}
    DEPENDS make_assets
    COMMENT "Generating the icon and the shutter sound")
  add_custom_target(assets DEPENDS ${HSC_GEN_DIR}/app.ico ${HSC_GEN_DIR}/Camera.wav ${HSC_GEN_DIR}/icons.bin)
endif()

set(ENTRY_SOURCE ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
set(HOOK_SOURCE ${CMAKE_SOURCE_DIR}/src/hook/CapHook.cpp)
set(APP_SOURCES ${PLATFORM_SOURCES})
list(REMOVE_ITEM APP_SOURCES ${ENTRY_SOURCE} ${HOOK_SOURCE})

# Everything of the program but its entry point, so the Win32 tests can link it.
add_library(platform STATIC ${APP_SOURCES})
target_link_libraries(platform PUBLIC logic ${WIN_LIBS})

# A WIN32 executable: MSVC's linker finds wWinMain by itself.
add_executable(ScreenCapture WIN32 ${ENTRY_SOURCE} ${CMAKE_SOURCE_DIR}/res/ScreenCapture.rc)
target_link_options(ScreenCapture PRIVATE ${UNICODE_ENTRY} ${STATIC_RUNTIME} ${DELAY_LOAD_OPTIONS})
if(MSVC)
  # The resource script embeds the manifest; a second one from the linker
  # would collide with it (CVT1100 duplicate resource).
  target_link_options(ScreenCapture PRIVATE /MANIFEST:NO)
endif()
if(TARGET assets)
  add_dependencies(ScreenCapture assets)
endif()
target_link_libraries(ScreenCapture PRIVATE platform)
set_source_files_properties(${CMAKE_SOURCE_DIR}/res/ScreenCapture.rc PROPERTIES
  OBJECT_DEPENDS "${HSC_GEN_DIR}/app.ico;${HSC_GEN_DIR}/icons.bin;${CMAKE_SOURCE_DIR}/res/ScreenCapture.manifest;${CMAKE_SOURCE_DIR}/res/VersionInfo.rci")
target_include_directories(ScreenCapture PRIVATE ${HSC_GEN_DIR} ${CMAKE_SOURCE_DIR}/res
                           ${CMAKE_BINARY_DIR}/generated)

add_library(CapHook SHARED ${HOOK_SOURCE} ${CMAKE_SOURCE_DIR}/src/hook/CapHook.def
            ${CMAKE_SOURCE_DIR}/res/CapHook.rc)
target_include_directories(CapHook PRIVATE ${CMAKE_SOURCE_DIR}/res ${CMAKE_BINARY_DIR}/generated)
set_target_properties(CapHook PROPERTIES PREFIX "")
target_link_options(CapHook PRIVATE ${STATIC_RUNTIME})
target_link_libraries(CapHook PRIVATE logic user32)

if(HSC_GOOGLETEST_SOURCE_DIR AND EXISTS ${HSC_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HSC_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(GTEST_MAIN gtest_main)
else()
  find_package(GTest REQUIRED)
  set(GTEST_MAIN GTest::gtest_main)
endif()

file(GLOB WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*.cpp)
add_executable(win_tests ${WIN_TESTS})
target_link_options(win_tests PRIVATE ${STATIC_RUNTIME})
target_link_libraries(win_tests PRIVATE platform ${GTEST_MAIN} version)
# The hook tests load the library from beside the test exe.
add_dependencies(win_tests CapHook)

# Each source file becomes an exe of its own name, linked with the given libraries.
# They are console programs, also those whose entry is wWinMain: MinGW's
# -municode start-up calls whichever is there; MSVC's is named.
function(add_programs sources)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE ${UNICODE_ENTRY} ${STATIC_RUNTIME})
    file(STRINGS ${source} winMain REGEX "wWinMain\\(")
    if(MSVC AND winMain)
      target_link_options(${name} PRIVATE /ENTRY:wWinMainCRTStartup)
    endif()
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
if(TARGET assets)
  add_dependencies(dist assets)
endif()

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
