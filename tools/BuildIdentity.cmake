# Writes OUTPUT, a source file that defines the build's identity: the commit the sources were taken from, with
# "-modified" when the work tree differed from it, or "unknown" outside a git checkout. Run at every build; the
# file is rewritten only when the identity changed, so an unchanged tree rebuilds nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
if(failed OR commit STREQUAL "")
  set(identity "unknown")
else()
  set(identity "${commit}")
  execute_process(COMMAND git -C "${SOURCE_DIR}" diff-index --quiet HEAD -- RESULT_VARIABLE dirty ERROR_QUIET)
  if(dirty)
    string(APPEND identity "-modified")
  endif()
endif()
set(text "// Made by the build; do not edit.\nconst char* BuildIdentity() { return \"${identity}\"; }\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
