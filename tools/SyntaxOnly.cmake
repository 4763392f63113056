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
# appends its file (absolute) to `units` and sets `flags_<file>` (its command without the output and the input),
# `directory_<file>` and `object_<file>` (its output, relative to the build folder) in the caller's scope. A
# precompiled header the build hands a unit (the clang test build's system headers, cmake/SonderaTargets.cmake) is
# left out, and so is the unit that makes it: it includes headers the unit's files may not, and GCC cannot read clang's.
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
      if(unit MATCHES "/cmake_pch\\.hxx\\.cxx$")
        continue()
      endif()
      string(REGEX REPLACE " -o [^ ]+ -c [^ ]+$" "" flags "${command}")
      if(flags STREQUAL command)
        message(FATAL_ERROR "cannot take the output and the unit out of: ${command}")
      endif()
      string(REGEX REPLACE " -Winvalid-pch| -Xclang -fno-pch-timestamp| -Xclang -include-pch -Xclang [^ ]+| -Xclang -include -Xclang [^ ]+cmake_pch\\.hxx"
                           "" flags "${flags}")
      string(REGEX REPLACE "^.* -o ([^ ]+) -c [^ ]+$" "\\1" object "${command}")
      get_filename_component(object "${object}" ABSOLUTE BASE_DIR "${directory}")
      file(RELATIVE_PATH object "${build}" "${object}")
      list(APPEND units "${unit}")
      set(flags_${unit} "${flags}" PARENT_SCOPE)
      set(directory_${unit} "${directory}" PARENT_SCOPE)
      set(object_${unit} "${object}" PARENT_SCOPE)
    endforeach()
  endif()
  set(units "${units}" PARENT_SCOPE)
endfunction()

# sondera_compile_syntax_only(WORK <folder> VERDICT <text> SUMMARY <text> WHAT <text> JOBS <n> NINJA <ninja>
# NAMES <name>... TARGETS <name>...): one ninja edge per name, compiling `input_<name>` in `directory_<name>` with
# `flags_<name>` and -fsyntax-only (variables of the caller's scope); then ninja compiles the TARGETS (some or all of
# the NAMES, "Compiling <targets> of the <names> <what>") and keeps going past failures. With LIST_ONLY set in the
# caller's scope it only lists the TARGETS. The work folder keeps what it compiled and the headers each file read, so
# a later run compiles only what changed since. Each failing file's compiler output is printed, then
# "<name>: <verdict>", and the script fails with the summary.
function(sondera_compile_syntax_only)
  cmake_parse_arguments(arg "" "WORK;VERDICT;SUMMARY;WHAT;JOBS;NINJA" "NAMES;TARGETS" ${ARGN})
  if(LIST_ONLY)
    string(REPLACE ";" "\n" listing "${arg_TARGETS}")
    message(NOTICE "${listing}")
    return()
  endif()
  list(LENGTH arg_NAMES total)
  list(LENGTH arg_TARGETS chosen)
  message(STATUS "Compiling ${chosen} of the ${total} ${arg_WHAT}")
  if(chosen EQUAL 0)
    return()
  endif()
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

# sondera_changes_since(<base>): what changed since <base> in SOURCE_DIR (the work tree against it, and the files git
# does not know yet), for the checks that compile only what a submission's changes reach. <base> is a git revision,
# ALL (every file), or SUBMISSION: the newest commit of the main line (first parents) whose committer date is more
# than 3 hours before HEAD's. A session lasts at most 3 hours, every commit it makes is made within it, and CI checks
# what it submitted at once, so that commit was checked by the CI run before and every commit since is the
# submission's; the choice depends on HEAD alone. A longer window would also check the end of the submission before,
# which its own run checked.
# Sets in the caller's scope `changes_base` (the revision compared against; empty when every file counts: BASE=ALL,
# no git, a revision git cannot find, or a history that holds no commit that old, as a clone of depth 1), `changed`
# (the changed files, relative to SOURCE_DIR) and `changed_folders` (the folders where a .cpp file was added or
# removed).
set(SONDERA_SUBMISSION_HOURS 3)
function(sondera_changes_since base)
  set(changes_base "" PARENT_SCOPE)
  set(changed "" PARENT_SCOPE)
  set(changed_folders "" PARENT_SCOPE)
  if(base STREQUAL "ALL")
    return()
  endif()
  find_program(GIT git)
  if(NOT GIT)
    message(STATUS "No git to tell what changed in ${SOURCE_DIR}: every file is checked")
    return()
  endif()
  if(base STREQUAL "SUBMISSION")
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ct HEAD
                    RESULT_VARIABLE failed OUTPUT_VARIABLE head_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(base "")
    if(NOT failed)
      math(EXPR before "${head_time} - ${SONDERA_SUBMISSION_HOURS} * 3600 - 1")
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-list -1 --first-parent --min-age=${before} HEAD
                      OUTPUT_VARIABLE base OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT base)
      message(STATUS "No commit of ${SOURCE_DIR}'s main line is ${SONDERA_SUBMISSION_HOURS} hours older than HEAD: "
                     "every file is checked")
      return()
    endif()
  endif()
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" diff --name-only --no-renames "${base}" --
                  RESULT_VARIABLE failed OUTPUT_VARIABLE changed_text ERROR_QUIET)
  if(failed)
    message(STATUS "git cannot tell what changed since ${base} in ${SOURCE_DIR}: every file is checked")
    return()
  endif()
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" diff --name-only --no-renames --diff-filter=AD "${base}" --
                  OUTPUT_VARIABLE moved_text ERROR_QUIET)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" ls-files --others --exclude-standard
                  OUTPUT_VARIABLE new_text ERROR_QUIET)
  string(REGEX MATCHALL "[^\n]+" files "${changed_text}\n${new_text}")
  string(REGEX MATCHALL "[^\n]+" moved "${moved_text}\n${new_text}")
  list(FILTER moved INCLUDE REGEX "/[^/]*\\.cpp$")
  list(TRANSFORM moved REPLACE "/[^/]*$" "")
  list(REMOVE_DUPLICATES moved)
  list(LENGTH files count)
  message(STATUS "${count} files changed since ${base}")
  set(changes_base "${base}" PARENT_SCOPE)
  set(changed "${files}" PARENT_SCOPE)
  set(changed_folders "${moved}" PARENT_SCOPE)
endfunction()

# sondera_read_includers(): who includes each of the program's files, read from their quoted includes (all of them,
# whatever #if they stand under), each resolved beside the including file first and then from the top of the tree, as
# the compiler does with the tree on its include path. Sets `includers_<file>` in the caller's scope for each file
# included, relative to SOURCE_DIR.
macro(sondera_read_includers)
  set(includes_globs "")
  foreach(includes_folder platform foundation comm core controls panels devices app tests bench)
    list(APPEND includes_globs "${SOURCE_DIR}/${includes_folder}/*.h" "${SOURCE_DIR}/${includes_folder}/*.cpp")
  endforeach()
  file(GLOB_RECURSE includes_tree RELATIVE "${SOURCE_DIR}" ${includes_globs})
  foreach(includes_file ${includes_tree})
    file(STRINGS "${SOURCE_DIR}/${includes_file}" includes_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(includes_folder "${includes_file}" DIRECTORY)
    foreach(includes_line ${includes_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" includes_included "${includes_line}")
      if(includes_folder AND EXISTS "${SOURCE_DIR}/${includes_folder}/${includes_included}")
        set(includes_included "${includes_folder}/${includes_included}")
      endif()
      list(APPEND includers_${includes_included} "${includes_file}")
    endforeach()
  endforeach()
endmacro()
