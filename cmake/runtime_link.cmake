# How the Windows runtime is linked and shipped.
#
# - At start the process maps only the DLLs every run needs (kernel32,
#   msvcrt, advapi32). The other system DLLs load at the first call of one of
#   their functions (user32 at the first window or message box, ws2_32 at the
#   first socket operation, ole32 at the first automation object, and so on):
#   cmake/delay_imports.py writes an import slot and a stub for every function
#   the runtime's libraries import from them (src/platform/delayed_imports.h).
#   Loading them all at start made an empty program's start five times an
#   empty C program's under Wine. The check after the link refuses any other
#   DLL in the import table.
# - Every function has its own section, and the functions nothing reaches
#   are dropped.
# - The executable is shipped stripped; what the link wrote of symbols and
#   debugging information is kept beside it in tailrun.debug, which the
#   stripped file names in its debug link (gdb finds it there).

# The system DLLs loaded at their first use: import library name, DLL name.
set(TAILRUN_DELAYED_DLLS
  user32:USER32.dll gdi32:GDI32.dll comctl32:COMCTL32.DLL comdlg32:COMDLG32.DLL ole32:ole32.dll
  oleaut32:OLEAUT32.dll ws2_32:WS2_32.dll winmm:WINMM.DLL winspool:WINSPOOL.DRV shell32:SHELL32.dll)
# The DLLs that the process loads at start.
set(TAILRUN_STARTUP_DLLS KERNEL32.dll msvcrt.dll ADVAPI32.dll)

find_program(TAILRUN_NM NAMES i686-w64-mingw32-nm nm REQUIRED)
find_program(TAILRUN_OBJCOPY NAMES i686-w64-mingw32-objcopy objcopy REQUIRED)

# Links target with the delayed imports of what the libraries given import;
# the ordinary import libraries follow for the data exports, which cannot be
# delayed.
function(tailrun_link_delayed target)
  set(dlls)
  set(plain)
  foreach(entry ${TAILRUN_DELAYED_DLLS})
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 dll)
    find_library(TAILRUN_IMPORT_LIB_${name} NAMES lib${name}.a REQUIRED)
    list(APPEND dlls ${TAILRUN_IMPORT_LIB_${name}}=${dll})
    list(APPEND plain ${name})
  endforeach()
  set(generated ${CMAKE_BINARY_DIR}/delayed/${target}_delayed_imports.cpp)
  set(archives)
  foreach(lib ${ARGN})
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  add_custom_command(OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delayed
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/delay_imports.py ${TAILRUN_NM} ${generated}
            --libs ${archives} --dlls ${dlls}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/delay_imports.py ${ARGN}
    COMMENT "Delayed imports of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${generated})
  target_link_libraries(${target} PRIVATE ${plain})
endfunction()

# After the link: refuses a DLL loaded at start outside the list, keeps the
# symbols and debugging information in tailrun.debug and strips the
# executable.
function(tailrun_ship_stripped target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  set(debug_file $<TARGET_FILE_DIR:${target}>/${target}.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/check_imports.py ${CMAKE_OBJDUMP}
            $<TARGET_FILE:${target}> ${TAILRUN_STARTUP_DLLS}
    COMMAND ${TAILRUN_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${TAILRUN_OBJCOPY} --strip-all --add-gnu-debuglink=${target}.debug $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()

# The window toolkit, the window object families, the Windows services that
# reach windows, OLE, sockets and the printer, and the statement texts of
# the trace are compiled for size: their time goes to the system's calls,
# not to their own code. The interpreter's core, the heap, the console and
# the files keep the build type's optimisation.
function(tailrun_compile_cold_for_size)
  file(GLOB cold CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/toolkit/*.cpp ${CMAKE_SOURCE_DIR}/src/objects/*_win32.cpp)
  foreach(name automation clipboard cursors desktop message_dialog printer sockets delayed_imports)
    list(APPEND cold ${CMAKE_SOURCE_DIR}/src/platform/${name}_win32.cpp)
  endforeach()
  set_property(SOURCE ${cold} ${TAILASM_DECODE_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -Os)
endfunction()
