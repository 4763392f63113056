# What the build checks that compile with the front end alone share (tools/CheckCompilesAlone.cmake,
# tools/CheckGccWarnings.cmake): the command line of each unit the build compiles, and a run of ninja that compiles
# named files with -fsyntax-only and reports each that fails.

set(SONDERA_SYNTAX_ONLY_TREE "${CMAKE_CURRENT_LIST_DIR}/..")

# sondera_syntax_only_arguments(): the arguments both checks take, made whole: SOURCE_DIR (default: the tree these
# tools are in) and BUILD_DIR absolute, the build folder checked for its compile_commands.json, JOBS (default: the
# machine's cores) and NINJA (default: the one on the path).
macro(sondera_syntax_only_arguments)
  if(NOT SOURCE_DIR)
    set(SOURCE_DIR "${SONDERA_SYNTAX_ONLY_TREE}")
  endif()
  get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
  get_filename_component(BUILD_DIR "${BUILD_DIR}" ABSOLUTE)
  if(NOT BUILD_DIR OR NOT EXISTS "${BUILD_DIR}/compile_commands.json")
    message(FATAL_ERROR "BUILD_DIR must name a build folder with a compile_commands.json")
  endif()
  if(NOT JOBS)
    cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  if(NOT NINJA)
    find_program(NINJA NAMES ninja ninja-build REQUIRED)
  endif()
endmacro()

# sondera_read_compile_database(<build folder>): for each unit of <build>/compile_commands.json, in its order,
# appends its file (absolute) to `units` and sets `flags_<file>` (its command without the output and the input) and
# `directory_<file>` in the caller's scope.
function(sondera_read_compile_database build)
  file(READ "${build}/compile_commands.json" database)
  string(JSON count LENGTH "${database}")
  set(units "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON unit GET "${database}" ${index} file)
      string(JSON directory GET "${database}" ${index} directory)
      string(JSON command GET "${database}" ${index} command)
      string(REGEX REPLACE " -o [^ ]+ -c [^ ]+$" "" flags "${command}")
      if(flags STREQUAL command)
        message(FATAL_ERROR "cannot take the output and the unit out of: ${command}")
      endif()
      list(APPEND units "${unit}")
      set(flags_${unit} "${flags}" PARENT_SCOPE)
      set(directory_${unit} "${directory}" PARENT_SCOPE)
    endforeach()
  endif()
  set(units "${units}" PARENT_SCOPE)
endfunction()

# sondera_compile_syntax_only(WORK <folder> VERDICT <text> SUMMARY <text> JOBS <n> NINJA <ninja> NAMES <name>...
# TARGETS <name>...): one ninja edge per name, compiling `input_<name>` in `directory_<name>` with `flags_<name>` and -fsyntax-only (variables of
# the caller's scope); then ninja compiles the TARGETS (some or all of the NAMES) and keeps going past failures. The
# work folder keeps what it compiled and the headers each file read, so a later run compiles only what changed
# since. Each failing file's compiler output is printed, then "<name>: <verdict>", and the script fails with the
# summary.
function(sondera_compile_syntax_only)
  cmake_parse_arguments(arg "" "WORK;VERDICT;SUMMARY;JOBS;NINJA" "NAMES;TARGETS" ${ARGN})
  set(work "${arg_WORK}")
  set(rules "rule syntax\n  command = cd $dir && $flags -fsyntax-only -MD -MF $out.d -MT $out $in && touch $out\n")
  string(APPEND rules "  depfile = $out.d\n  deps = gcc\n  description = $in\n")
  foreach(name ${arg_NAMES})
    string(REPLACE "$" "$$" flags "${flags_${name}}")
    string(REGEX REPLACE "([ :$])" "$\\1" stamp "${work}/${name}.ok")
    string(REGEX REPLACE "([ :$])" "$\\1" input "${input_${name}}")
    string(APPEND rules "build ${stamp}: syntax ${input}\n  flags = ${flags}\n  dir = ${directory_${name}}\n")
  endforeach()
  set(targets ${arg_TARGETS})
  list(TRANSFORM targets PREPEND "${work}/")
  list(TRANSFORM targets APPEND ".ok")
  file(MAKE_DIRECTORY "${work}")
  file(WRITE "${work}/build.ninja" "${rules}")
  execute_process(COMMAND "${arg_NINJA}" -C "${work}" -k 0 -j ${arg_JOBS} ${targets}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(NOTICE "${output}")
    # Ninja names each failing file in a line "FAILED: <stamp>" before the compiler's output.
    string(REGEX MATCHALL "FAILED: [^\n]+" failures "${output}")
    foreach(failure ${failures})
      string(REGEX REPLACE "^FAILED: (.*)\\.ok.*$" "\\1" file "${failure}")
      string(REPLACE "$:" ":" file "${file}")
      file(RELATIVE_PATH file "${work}" "${file}")
      message(NOTICE "${file}: ${arg_VERDICT}")
    endforeach()
    message(FATAL_ERROR "${arg_SUMMARY}")
  endif()
endfunction()
