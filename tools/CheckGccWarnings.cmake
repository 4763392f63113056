# Compiles the units a build compiles (each unity batch and each file compiled alone: the libraries, the test
# programs, the emulator, the fuzz targets and the benchmarks, which the test build holds unbuilt) with GCC's front end
# (-fsyntax-only) on the build's own command line, -Werror included, so that what GCC warns of and the build's own
# compiler does not fails here: the sanitized test build is compiled with clang, while the program and the emulator
# (make run, make emulator), the ThreadSanitizer build and the benchmarks are compiled with GCC. What GCC reports only
# while it optimises is not seen here. Run by the test suite:
#   cmake -DBUILD_DIR=<build> -DGXX=<g++> [-DBASE=SUBMISSION|<git revision>|ALL] [-DSOURCE_DIR=<tree>]
#         [-DUNITY_FLAGS=<flags>] [-DJOBS=<n>] [-DNINJA=<ninja>] [-DLIST_ONLY=ON] -P tools/CheckGccWarnings.cmake
# Compiling every unit costs GCC over a thousand CPU seconds, so the check compiles only the units that the changes
# between BASE and the work tree reach: a unit whose file, one of the files of its unity batch, or a header any of
# them includes (directly or through other headers) changed, and a unity batch of a folder where a .cpp file was
# added or removed, or one above or below it (which moves files from one batch to the next). A change to how the
# build compiles every unit (the top CMakeLists.txt, cmake/, the Makefile that configures the build) reaches every
# unit; a change to a folder's own CMakeLists.txt (tests/, bench/) reaches the units of the targets it and the
# folders below it define. A build file whose comments and blank lines alone changed reaches nothing. A change to
# this check's own scripts reaches nothing either: they do not make the units or their command lines, and their
# self-test (tools/CheckGccWarningsTest.cmake) runs them on a build made for it in every run. The units the build generates (Qt's meta-object code, the build identity, the
# fuzz replay's list) are always compiled. BASE is found as the compile-alone check finds it (tools/SyntaxOnly.cmake;
# default SUBMISSION: the newest commit of the main line more than 3 hours older than HEAD); BASE=ALL, a tree without
# git, or a history without a commit that old compiles every unit. LIST_ONLY lists the units it would compile. UNITY_FLAGS are what the build gives GCC for a unity batch only (cmake/SonderaTargets.cmake). The
# units are compiled by ninja in <build>/gcc-warnings, which keeps what it compiled and the headers each unit read, so
# a second run in the same build folder compiles only what changed since. Each failing unit's compiler output is
# printed, then
#   <unit>: warns with GCC
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/SyntaxOnly.cmake")
sondera_syntax_only_arguments()
if(NOT GXX)
  message(FATAL_ERROR "GXX must name GCC's C++ compiler")
endif()
if(NOT BASE)
  set(BASE SUBMISSION)
endif()

sondera_read_compile_database("${BUILD_DIR}")
# Each unit is named by its path in the build folder, or in the tree for a file of the tree compiled alone. A file
# that several targets compile (cmake/LinkCheck.cpp) is compiled once, on the first one's command line.
set(names "")
foreach(unit ${units})
  string(FIND "${unit}" "${BUILD_DIR}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH name "${BUILD_DIR}" "${unit}")
  else()
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${unit}")
  endif()
  if(DEFINED input_${name})
    continue()
  endif()
  list(APPEND names "${name}")
  # The build's compiler (the first word) gives way to GCC.
  string(REGEX REPLACE "^[^ ]+" "${GXX}" flags_${name} "${flags_${unit}}")
  if(unit MATCHES "/Unity/unity_[^/]*\\.cxx$" AND UNITY_FLAGS)
    string(REPLACE ";" " " unity "${UNITY_FLAGS}")
    string(APPEND flags_${name} " ${unity}")
  endif()
  set(directory_${name} "${directory_${unit}}")
  set(input_${name} "${unit}")
  set(object_${name} "${object_${unit}}")
endforeach()

# Whether the build file <file> changed since the base otherwise than in its comments (whole lines beginning with #)
# and blank lines, as the build reads it; a file new or gone has changed.
function(sondera_build_file_changed file out)
  set(${out} TRUE PARENT_SCOPE)
  if(NOT EXISTS "${SOURCE_DIR}/${file}")
    return()
  endif()
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" show "${changes_base}:${file}"
                  RESULT_VARIABLE missing OUTPUT_VARIABLE before ERROR_QUIET)
  if(missing)
    return()
  endif()
  file(READ "${SOURCE_DIR}/${file}" after)
  foreach(text before after)
    string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" ${text} "\n${${text}}")
    string(REGEX REPLACE "[ \t]*\n[ \t\n]*" "\n" ${text} "${${text}}")
  endforeach()
  if(before STREQUAL after)
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The units to compile: those a change reaches.
sondera_changes_since("${BASE}")
set(everything TRUE)
set(rebuilt_folders "")
if(changes_base)
  set(everything FALSE)
  foreach(file ${changed})
    if(NOT file MATCHES "^(CMakeLists\\.txt|Makefile|cmake/.*|(.+)/CMakeLists\\.txt)$")
      continue()
    endif()
    set(folder "${CMAKE_MATCH_2}")
    sondera_build_file_changed("${file}" code_changed)
    if(NOT code_changed)
      message(STATUS "${file} changed since ${changes_base} in its comments only")
    elseif(folder)
      list(APPEND rebuilt_folders "${folder}")
    else()
      message(STATUS "${file} changed since ${changes_base}: every unit is compiled")
      set(everything TRUE)
      break()
    endif()
  endforeach()
endif()
if(everything)
  set(selected ${names})
else()
  # From each changed file up through its includers.
  sondera_read_includers()
  set(queue ${changed})
  while(queue)
    list(POP_FRONT queue file)
    if(reached_${file})
      continue()
    endif()
    set(reached_${file} TRUE)
    list(APPEND queue ${includers_${file}})
  endwhile()
  set(selected "")
  foreach(name ${names})
    set(unit "${input_${name}}")
    string(FIND "${unit}" "${BUILD_DIR}/" generated)
    file(RELATIVE_PATH path "${SOURCE_DIR}" "${unit}")
    if(unit MATCHES "/Unity/unity_[^/]*\\.cxx$")
      file(STRINGS "${unit}" lines REGEX "^#include \"")
      foreach(line ${lines})
        string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" source "${line}")
        file(RELATIVE_PATH source "${SOURCE_DIR}" "${source}")
        # A file added or removed in the folder of a member, or in a folder above or below it, may move the member
        # into another batch.
        set(moved FALSE)
        foreach(folder ${changed_folders})
          string(FIND "${source}" "${folder}/" below)
          get_filename_component(own "${source}" DIRECTORY)
          string(FIND "${folder}/" "${own}/" above)
          if(below EQUAL 0 OR above EQUAL 0)
            set(moved TRUE)
          endif()
        endforeach()
        if(reached_${source} OR moved)
          list(APPEND selected "${name}")
          break()
        endif()
      endforeach()
    elseif(generated EQUAL 0 OR reached_${path})
      list(APPEND selected "${name}")
    endif()
  endforeach()
  # A folder's CMakeLists.txt sets up the targets of that folder and of the folders below it, whose objects the build
  # keeps in the same folder of the build folder; no other unit's command line depends on it.
  foreach(folder ${rebuilt_folders})
    message(STATUS "${folder}/CMakeLists.txt changed since ${changes_base}: every unit of its targets is compiled")
    foreach(name ${names})
      string(FIND "${object_${name}}" "${folder}/" at)
      if(at EQUAL 0)
        list(APPEND selected "${name}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES selected)
endif()
sondera_compile_syntax_only(WORK "${BUILD_DIR}/gcc-warnings" VERDICT "warns with GCC"
                            SUMMARY "Units of the build warn, or fail, with GCC (listed above)"
                            WHAT "units of ${BUILD_DIR} with ${GXX}"
                            JOBS ${JOBS} NINJA "${NINJA}" NAMES ${names} TARGETS ${selected})
