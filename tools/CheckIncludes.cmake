# Fails when a file names one of the program's classes or free functions without including, itself or through the
# program's headers it includes, a header that declares it. The libraries and test programs are compiled a few
# files at a time as one unit, where a file also sees what the files before it included; a file that leans on that
# compiles until a file added to its folder moves it into another batch. Compiling every file alone would catch the
# same, at about the cost of a whole build; this reads the files instead. Run by the test suite:
#   cmake -DSOURCE_DIR=<tree> -P tools/CheckIncludes.cmake
# SOURCE_DIR defaults to the folder above this script. Each miss is printed as
#   <file>: names <name> without including "<header>"
# What the check knows of a header is what the format puts in its first column: a class, struct or enum defined
# there, and a function declared there, at namespace scope. A source file needs the header that defines a class it
# names (a pointer to an incomplete class converts to no base); a header may do with a declaration.
cmake_policy(VERSION 3.25)
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(folders platform foundation comm core controls panels devices app tests bench)
set(globs "")
foreach(folder ${folders})
  list(APPEND globs "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${globs})
set(headers ${files})
list(FILTER headers INCLUDE REGEX "\\.h$")

set(name "[A-Za-z_][A-Za-z0-9_]*")
set(kind "(class|struct|enum class|enum struct|enum)")
# The text of a file without its comments and string literals, so that words in them name nothing.
function(code_of file out)
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "R\"[a-z]*\\(([^)]|\\)[a-z]*[^\"a-z])*\\)[a-z]*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "\"([^\"\\\\\n]|\\\\.)*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "'([^'\\\\\n]|\\\\.)*'" "''" text "${text}")
  # Nor the characters that a list of CMake would take for its own.
  string(REGEX REPLACE "[][]" " " text "${text}")
  string(REPLACE ";" "@" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The capitalised names of functions that the code declares or defines, a type before each name, its lines
# starting with `start` ("\n" for the first column, "\n[ \t]*" for any).
function(declarations_of code start out)
  string(REGEX MATCHALL "${start}[A-Za-z_][^\n(=@{}]*[A-Za-z0-9_>*&][ *&]+[A-Z][A-Za-z0-9_]*\\(" matches "\n${code}")
  set(names "")
  foreach(match ${matches})
    if(match MATCHES "^\n[ \t]*(return|else|throw|delete|new|case|co_return|co_await|co_yield|using|typedef) ")
      continue()
    endif()
    string(REGEX REPLACE ".*[ *&]([A-Z][A-Za-z0-9_]*)\\($" "\\1" function "${match}")
    list(APPEND names "${function}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# What each header includes of the program's headers, and what it defines and declares.
foreach(file ${files})
  code_of("${file}" code)
  set(code_${file} "${code}")
  declarations_of("${code}" "\n[ \t]*" declared)
  # Classes, enums and namespaces of that name, declared or defined (also in an elaborated type or a template's
  # parameters), enumerators and template parameters that are not types.
  string(REGEX MATCHALL "(${kind}|namespace|typename) +${name}[ :{\n@*&>,]" types "${code}")
  string(REGEX MATCHALL "[ \t{]${name} *(=[^,\n@]*)?,[ \t]*\n" enumerators "${code}")
  string(REGEX MATCHALL "[a-z_][a-z0-9_:]* +${name} *[,>=]" values "${code}")
  list(TRANSFORM enumerators REPLACE "^.(${name}).*$" "\\1")
  list(TRANSFORM values REPLACE "^.* (${name}) *[,>=]$" "\\1")
  list(APPEND types ${enumerators} ${values})
  string(REGEX MATCHALL "using +${name} *=" aliases "${code}")
  list(TRANSFORM types REPLACE "^.* (${name})[ :{\n@*&>,]$" "\\1")
  list(TRANSFORM aliases REPLACE "using +(${name}) *=$" "\\1")
  list(APPEND declared ${types} ${aliases})
  list(REMOVE_DUPLICATES declared)
  foreach(declaration ${declared})
    list(APPEND anywhere_${declaration} "${file}")
  endforeach()

  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(includes_${file} "")
  foreach(line ${lines})
    string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" included "${line}")
    get_filename_component(folder "${file}" DIRECTORY)
    if(EXISTS "${SOURCE_DIR}/${folder}/${included}")
      list(APPEND includes_${file} "${folder}/${included}")
    elseif(EXISTS "${SOURCE_DIR}/${included}")
      list(APPEND includes_${file} "${included}")
    endif()
  endforeach()
endforeach()
# A name becomes the program's when a header defines a class, struct or enum of that name, or declares a function,
# in its first column (at namespace scope); a file answers for it with any declaration of the name it reaches.
foreach(header ${headers})
  string(REGEX MATCHALL "\n${kind} +${name}( +final)? *[:{\n]" defined "\n${code_${header}}")
  foreach(match ${defined})
    string(REGEX REPLACE "^\n${kind} +(${name}).*$" "\\2" type "${match}")
    list(APPEND types_${type} "${header}")
  endforeach()
endforeach()

set(failures 0)
foreach(file ${files})
  # Every program header the file reaches through its includes.
  set(reached "${file}")
  set(queue ${includes_${file}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST reached)
      list(APPEND reached "${next}")
      list(APPEND queue ${includes_${next}})
    endif()
  endwhile()
  # The names it uses unqualified (not after ".", "->" or "::"), each once.
  string(REGEX MATCHALL "[^.>:A-Za-z0-9_]${name}" words "\n${code_${file}}")
  list(TRANSFORM words REPLACE "^.(.*)$" "\\1")
  list(REMOVE_DUPLICATES words)
  foreach(word ${words})
    if(NOT DEFINED types_${word})
      continue()
    endif()
    set(enough ${anywhere_${word}})
    set(found FALSE)
    foreach(header ${enough})
      if(header IN_LIST reached)
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      list(GET types_${word} 0 wanted)
      message("${file}: names ${word} without including \"${wanted}\"")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} name(s) used without their header in ${count} files")
endif()
message("Includes: ${count} files, each includes what it names")
