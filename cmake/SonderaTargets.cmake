# Helpers shared by the program, tests and benchmarks.
include("${CMAKE_CURRENT_LIST_DIR}/SonderaLayers.cmake")

# Whether the path relative to the source folder falls under one of the prefixes (see SonderaLayers.cmake).
function(sondera_path_in path out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(prefix ${ARGN})
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# sondera_add_folder_library(<target> <folder> [ONLY <path>...] [EXCEPT <path>...] [USES <library>...]):
# a static library of every .cpp below <folder> (or only of those under the ONLY paths, or all but those under the
# EXCEPT paths), excluding the program's entry point and the test doubles under a testing/ folder. USES names the
# libraries of the layers below that it calls; nothing else is linked, so a call the wrong way fails to link. A
# folder with no sources yet makes no target.
function(sondera_add_folder_library target folder)
  cmake_parse_arguments(arg "" "" "ONLY;EXCEPT;USES" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  set(sources "")
  foreach(source ${found})
    file(RELATIVE_PATH path "${CMAKE_SOURCE_DIR}" "${source}")
    sondera_path_in("${path}" excluded "${folder}/testing/" app/main.cpp ${arg_EXCEPT})
    if(excluded)
      continue()
    endif()
    if(arg_ONLY)
      sondera_path_in("${path}" wanted ${arg_ONLY})
      if(NOT wanted)
        continue()
      endif()
    endif()
    list(APPEND sources "${source}")
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${arg_USES} Boost::headers Threads::Threads)
  target_compile_definitions(${target} PUBLIC BOOST_ASIO_NO_DEPRECATED)
  sondera_build_cheaply(${target})
  # The platform library alone is compiled with Qt's definitions, which a shared precompiled header must not differ by.
  if(NOT target STREQUAL "sondera_platform")
    sondera_share_system_headers(${target} sondera_system_headers "${CMAKE_SOURCE_DIR}/cmake/SystemHeaders.h")
  endif()
  sondera_add_link_check(${target})
endfunction()

# The sanitized build compiled by clang parses the system headers that nearly every unit includes (the standard
# library and Boost.Asio: most of a library unit's lines; the tests add GoogleTest) once, as a precompiled header
# that each target takes from a donor compiled with the same options: the libraries from sondera_system_headers
# (cmake/SystemHeaders.h), the tests from their support library. GCC gains nothing from it (CMakeLists.txt, build
# cost), and the checks that compile the build's units again leave it out (tools/SyntaxOnly.cmake), so that a file
# that uses a header it does not include still fails there as it would in a build without it. ccache takes such
# units only when the header keeps no time stamp and ccache is told to compare the header's macros and times itself.
# sondera_share_system_headers(<target> <donor> <header>): the target's units start from the donor's precompiled
# <header>; the donor itself compiles it.
function(sondera_share_system_headers target donor header)
  if(NOT (SONDERA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    return()
  endif()
  if(target STREQUAL donor)
    target_precompile_headers(${target} PRIVATE "${header}")
  else()
    if(NOT TARGET ${donor} AND donor STREQUAL "sondera_system_headers")
      # Compiled with what every folder library is compiled with, so that each can take its header.
      add_library(sondera_system_headers OBJECT "${CMAKE_SOURCE_DIR}/cmake/SystemHeaders.cpp")
      target_link_libraries(sondera_system_headers PUBLIC Boost::headers Threads::Threads)
      target_compile_definitions(sondera_system_headers PUBLIC BOOST_ASIO_NO_DEPRECATED)
      sondera_share_system_headers(sondera_system_headers sondera_system_headers "${header}")
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
  target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  if(CCACHE_PROGRAM)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 "${CMAKE_COMMAND}" -E env CCACHE_SLOPPINESS=pch_defines,time_macros "${CCACHE_PROGRAM}")
  endif()
endfunction()

# sondera_add_link_check(<library>): a program that links every object of the library, used or not, with only the
# libraries it names, so that a call into a layer above (or into a library it does not name) fails the build even
# where nothing happens to use the object that makes it. The program is never run, so its link leaves out the debug
# information (the bulk of what the linker would otherwise read and write).
function(sondera_add_link_check library)
  add_executable(${library}_linkcheck "${CMAKE_SOURCE_DIR}/cmake/LinkCheck.cpp")
  target_link_libraries(${library}_linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  target_link_options(${library}_linkcheck PRIVATE LINKER:--strip-debug)
endfunction()

# A fixture class in a file's anonymous namespace is right in a .cpp file; GCC warns about it only because in a unity
# batch the file is included rather than compiled itself. What GCC is given for a unity batch, here and in the check
# that compiles the clang build with GCC (tools/CheckGccWarnings.cmake).
set(SONDERA_GCC_UNITY_OPTIONS -Wno-subobject-linkage)

# sondera_build_cheaply(<target>): compiles the target's files a few at a time as one unit (SONDERA_UNITY), so the
# headers and templates they share are parsed, instantiated and generated once per batch instead of once per file.
# The libraries and the test programs are built this way: a helper that two files of one target both need is
# written once in a header, and a file's own helpers take names of their own.
function(sondera_build_cheaply target)
  if(SONDERA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SONDERA_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE ${SONDERA_GCC_UNITY_OPTIONS})
    endif()
  endif()
endfunction()

# sondera_link_all(<target>): links the whole program (the shell and, through it, every layer below), for test,
# fuzz and benchmark programs.
function(sondera_link_all target)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE sondera_app Boost::headers Threads::Threads)
endfunction()
