# Compiles each source file that the build compiles inside a unity batch alone, with the build's own command line
# and -fsyntax-only, so that what only a batch hides fails here: a file that leans on a header or a helper of the
# files before it in its batch, and a constant or function of a file that nothing uses (the compilers report those
# only in the file they compile, which in a batch is the generated unit, not the file). Run by the test suite:
#   cmake -DBUILD_DIR=<build> [-DSOURCE_DIR=<tree>] [-DBASE=SUBMISSION|<git revision>|ALL] [-DJOBS=<n>]
#         [-DNINJA=<ninja>] [-DLIST_ONLY=ON] -P tools/CheckCompilesAlone.cmake
# Compiling every file alone costs several times the whole unity build, so the check compiles only the files that
# the changes between BASE and the work tree reach (see below). The default, SUBMISSION, is the newest commit of the
# main line more than 3 hours older than HEAD (tools/SyntaxOnly.cmake): everything the last submission brought, in
# whichever of its commits, is checked, and what came before was checked by the run that followed its own
# submission. BASE=ALL compiles every file; a tree that is not a git repository, a BASE git cannot find, or a history
# without a commit that old (a clone of depth 1) falls back to that. LIST_ONLY lists the files it would compile. The
# files are compiled by ninja in <build>/compiles-alone, which keeps what it compiled and the headers each file read,
# so a second run in the same build folder compiles only what changed since. Each failing file's compiler output is
# printed, then
#   <file>: does not compile alone
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/SyntaxOnly.cmake")
sondera_syntax_only_arguments()
if(NOT BASE)
  set(BASE SUBMISSION)
endif()

# The command line of each file in a unity batch: the batch's own, with the file in place of the batch.
sondera_read_compile_database("${BUILD_DIR}")
set(sources "")
foreach(unit ${units})
  if(NOT unit MATCHES "/Unity/unity_[^/]*\\.cxx$")
    continue()
  endif()
  file(STRINGS "${unit}" lines REGEX "^#include \"")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" source "${line}")
    file(RELATIVE_PATH path "${SOURCE_DIR}" "${source}")
    if(DEFINED flags_${path})
      continue()
    endif()
    list(APPEND sources "${path}")
    set(flags_${path} "${flags_${unit}}")
    set(directory_${path} "${directory_${unit}}")
    set(input_${path} "${SOURCE_DIR}/${path}")
  endforeach()
endforeach()
if(NOT sources)
  message(STATUS "No file is compiled in a unity batch in ${BUILD_DIR}: each is compiled alone by the build itself.")
  return()
endif()

# The files to compile: those a change reaches. A changed file is compiled alone itself. A changed header reaches
# the files that include it, directly or through other headers, only where it takes something away: where it lost
# an include, all of them; where it lost a name (a word of its code that begins with a capital, or k and a capital,
# as the program's types, functions, constants and macros do), those that name it and those that include a header
# that names it. What a header only adds cannot make an includer that compiled alone fail alone and still compile
# in its batch, which holds the same header; nor can a name its includers never write.
sondera_changes_since("${BASE}")
if(NOT changes_base)
  set(selected ${sources})
else()
  # The includes and the names of a file's code, comments left out.
  function(parts_of text includes_out names_out)
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
    string(REGEX MATCHALL "#[ \t]*include[ \t]*[<\"][^>\"]*" includes "${text}")
    list(TRANSFORM includes REPLACE "^#[ \t]*include[ \t]*" "")
    string(REGEX REPLACE "#[ \t]*include[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${text}")
    list(FILTER names INCLUDE REGEX "^k?[A-Z]")
    list(REMOVE_DUPLICATES includes)
    list(REMOVE_DUPLICATES names)
    set(${includes_out} "${includes}" PARENT_SCOPE)
    set(${names_out} "${names}" PARENT_SCOPE)
  endfunction()
  set(shrunk "")
  foreach(file ${changed})
    set(reached_${file} TRUE)
    if(NOT file MATCHES "\\.h$" OR NOT EXISTS "${SOURCE_DIR}/${file}")
      continue()
    endif()
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" show "${changes_base}:${file}"
                    RESULT_VARIABLE found OUTPUT_VARIABLE before ERROR_QUIET)
    if(NOT found EQUAL 0)
      continue()
    endif()
    file(READ "${SOURCE_DIR}/${file}" after)
    parts_of("${before}" old_includes old_names)
    parts_of("${after}" new_includes new_names)
    list(REMOVE_ITEM old_includes ${new_includes})
    list(REMOVE_ITEM old_names ${new_names})
    if(old_includes)
      set(lost_${file} ALL)
    elseif(old_names)
      set(lost_${file} ${old_names})
    else()
      continue()
    endif()
    list(APPEND shrunk "${file}")
  endforeach()

  sondera_read_includers()
  # From each header that lost something, up through its includers: a file is reached once it, or a header on
  # its way to the header, names what was lost (every file, for a lost include). Each queued entry is
  # "<reached 0 or 1>:<file>".
  set(walk 0)
  foreach(header ${shrunk})
    math(EXPR walk "${walk} + 1")
    set(flag 0)
    if(lost_${header} STREQUAL "ALL")
      set(flag 1)
    endif()
    set(queue "${flag}:${header}")
    while(queue)
      list(POP_FRONT queue entry)
      string(SUBSTRING "${entry}" 0 1 flag)
      string(SUBSTRING "${entry}" 2 -1 file)
      foreach(includer ${includers_${file}})
        set(next ${flag})
        if(NOT next)
          if(NOT DEFINED names_${includer})
            file(READ "${SOURCE_DIR}/${includer}" text)
            parts_of("${text}" includes names_${includer})
          endif()
          foreach(name ${lost_${header}})
            if(name IN_LIST names_${includer})
              set(next 1)
              break()
            endif()
          endforeach()
        endif()
        # A file is walked once without a lost name and once more when one reaches it.
        if(NOT DEFINED seen_${walk}_${includer} OR (next AND NOT seen_${walk}_${includer}))
          set(seen_${walk}_${includer} ${next})
          list(APPEND queue "${next}:${includer}")
          if(next)
            set(reached_${includer} TRUE)
          endif()
        endif()
      endforeach()
    endwhile()
  endforeach()
  set(selected "")
  foreach(source ${sources})
    if(reached_${source})
      list(APPEND selected "${source}")
    endif()
  endforeach()
  if(shrunk)
    string(REPLACE ";" " " shrunk "${shrunk}")
    message(STATUS "Headers that lost an include or a name since ${changes_base}: ${shrunk}")
  endif()
endif()
# One ninja edge per file, kept in the build folder so that a file compiled alone since its last change is not
# compiled again.
sondera_compile_syntax_only(WORK "${BUILD_DIR}/compiles-alone" VERDICT "does not compile alone"
                            WHAT "files of the unity batches alone"
                            SUMMARY "Files of the unity batches do not compile alone (listed above)"
                            JOBS ${JOBS} NINJA "${NINJA}" NAMES ${sources} TARGETS ${selected})
