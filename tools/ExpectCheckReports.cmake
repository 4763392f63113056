# expect_check_reports(<check script> <fixture folder> <regex of one finding> <what a pass would mean> <finding>...):
# runs a source check on a small tree made for it and fails unless the check fails there and reports exactly the
# findings given, no more and no fewer.
function(expect_check_reports check fixture finding passed)
  set(expected ${ARGN})
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/${fixture}
            -P "${CMAKE_CURRENT_LIST_DIR}/${check}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    message(FATAL_ERROR "the check passed ${passed}:\n${output}")
  endif()
  string(REGEX MATCHALL "${finding}" reported "${output}")
  list(SORT reported)
  list(SORT expected)
  if(NOT reported STREQUAL expected)
    string(REPLACE ";" "\n" got "${reported}")
    string(REPLACE ";" "\n" want "${expected}")
    message(FATAL_ERROR "reported:\n${got}\nexpected:\n${want}")
  endif()
endfunction()

# commit_all(<tree> <time>): commits the whole work tree of the git repository <tree> as made at <time> (seconds since
# 1970, author and committer), for the checks that find their base from the history.
function(commit_all tree time)
  find_program(GIT git REQUIRED)
  foreach(step "add;-A" "-c;user.name=check;-c;user.email=check@localhost;commit;-q;-m;change")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "GIT_AUTHOR_DATE=${time} +0000"
                            "GIT_COMMITTER_DATE=${time} +0000" "${GIT}" -C "${tree}" ${step}
                    RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
      message(FATAL_ERROR "git ${step} failed in ${tree}")
    endif()
  endforeach()
endfunction()
