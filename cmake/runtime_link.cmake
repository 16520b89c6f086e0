# How the Windows runtime is linked and shipped.
#
# - At start the process maps only the DLLs every run needs (kernel32,
#   msvcrt, advapi32). The other system DLLs are reached through delay-import
#   libraries: each loads at the first call of one of its functions (user32
#   at the first window or message box, ws2_32 at the first socket
#   statement, ole32 at the first automation object, and so on). Loading
#   them all at start cost a windowed program's start four times over under
#   Wine. The check after the link refuses any other DLL in the import table.
#   The slots of the delayed functions are ready only once the process's own
#   start code has run: no constructor of a static object may call one.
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

find_program(TAILRUN_DLLTOOL NAMES i686-w64-mingw32-dlltool dlltool REQUIRED)
find_program(TAILRUN_NM NAMES i686-w64-mingw32-nm nm REQUIRED)
find_program(TAILRUN_OBJCOPY NAMES i686-w64-mingw32-objcopy objcopy REQUIRED)

# Makes the delay-import libraries (in the build's delay/ folder) and links
# target through them; the ordinary import libraries follow for the data
# exports, which a delay library cannot offer.
function(tailrun_link_delayed target)
  set(libs)
  set(plain)
  foreach(entry ${TAILRUN_DELAYED_DLLS})
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 dll)
    find_library(TAILRUN_IMPORT_LIB_${name} NAMES lib${name}.a REQUIRED)
    set(out ${CMAKE_BINARY_DIR}/delay/lib${name}_delay.a)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delay
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/delay_import_lib.py ${TAILRUN_NM} ${TAILRUN_DLLTOOL}
              ${TAILRUN_IMPORT_LIB_${name}} ${dll} ${out}
      DEPENDS ${CMAKE_SOURCE_DIR}/cmake/delay_import_lib.py ${TAILRUN_IMPORT_LIB_${name}}
      COMMENT "Delay-import library for ${dll}" VERBATIM)
    list(APPEND libs ${out})
    list(APPEND plain ${name})
  endforeach()
  add_custom_target(${target}_delay_libs DEPENDS ${libs})
  add_dependencies(${target} ${target}_delay_libs)
  target_link_libraries(${target} PRIVATE ${libs} delayimp ${plain})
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

# The window toolkit, the window object families, the Windows platform seam
# and the statement texts of the trace are compiled for size: their time goes
# to the system's window and file calls, not to their own code. The
# interpreter's core keeps the build type's optimisation.
function(tailrun_compile_cold_for_size)
  file(GLOB cold CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/toolkit/*.cpp ${CMAKE_SOURCE_DIR}/src/objects/*_win32.cpp
       ${CMAKE_SOURCE_DIR}/src/platform/*_win32.cpp)
  list(REMOVE_ITEM cold ${CMAKE_SOURCE_DIR}/src/platform/byte_copy_win32.cpp)
  set_property(SOURCE ${cold} ${TAILASM_DECODE_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -Os)
endfunction()
