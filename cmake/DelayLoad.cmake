# Libraries the program needs only for some commands (drawing, sound and video,
# file and print dialogs, the shell and COM) are loaded at their first call
# instead of before the toolbar can show. DELAY_LOADED_LIBS is what to link in
# their place.
set(DELAY_LOADED_DLLS gdiplus winmm msvfw32 avifil32 comdlg32 shell32 ole32)

if(MINGW)
  # MinGW links delay-load import libraries that dlltool makes from a list of the
  # exports, here taken from the toolchain's ordinary import library.
  set(delay_dir ${CMAKE_BINARY_DIR}/delay-load)
  file(MAKE_DIRECTORY ${delay_dir})
  set(DELAY_LOADED_LIBS)
  foreach(dll IN LISTS DELAY_LOADED_DLLS)
    find_library(HSC_IMPORT_${dll} NAMES lib${dll}.a REQUIRED)
    set(delay_lib ${delay_dir}/lib${dll}_delay.a)
    if(NOT EXISTS ${delay_lib} OR ${HSC_IMPORT_${dll}} IS_NEWER_THAN ${delay_lib})
      execute_process(COMMAND ${CMAKE_NM} --defined-only -g ${HSC_IMPORT_${dll}}
                      OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
      # A function's thunk is a text symbol of its own name.
      string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z_][A-Za-z0-9_@]*" thunks "${symbols}")
      set(exports)
      foreach(thunk IN LISTS thunks)
        string(REGEX REPLACE ".* T " "" name "${thunk}")
        list(APPEND exports "${name}")
      endforeach()
      list(REMOVE_DUPLICATES exports)
      list(JOIN exports "\n" export_lines)
      file(WRITE ${delay_dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${export_lines}\n")
      execute_process(COMMAND ${CMAKE_DLLTOOL} --def ${delay_dir}/${dll}.def --dllname ${dll}.dll
                              --output-delaylib ${delay_lib} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    list(APPEND DELAY_LOADED_LIBS ${delay_lib})
  endforeach()
  list(APPEND DELAY_LOADED_LIBS delayimp)
  set(DELAY_LOAD_OPTIONS)
else()
  set(DELAY_LOADED_LIBS ${DELAY_LOADED_DLLS} delayimp)
  set(DELAY_LOAD_OPTIONS)
  foreach(dll IN LISTS DELAY_LOADED_DLLS)
    list(APPEND DELAY_LOAD_OPTIONS /DELAYLOAD:${dll}.dll)
  endforeach()
endif()
