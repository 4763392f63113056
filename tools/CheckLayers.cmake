# Fails when a file of one layer includes a header of a layer above it (or of a family's panel code from its model
# code, or of another family from a family, or the platform's test doubles outside the tests). Run by the test suite:
#   cmake -DSOURCE_DIR=<tree> -P tools/CheckLayers.cmake
# SOURCE_DIR defaults to the folder above this script. Each wrong-way include is printed as
#   <file>: <layer> may not include "<header>" (<layer>)
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/SonderaLayers.cmake")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/platform/*" "${SOURCE_DIR}/foundation/*" "${SOURCE_DIR}/core/*" "${SOURCE_DIR}/comm/*"
     "${SOURCE_DIR}/controls/*"
     "${SOURCE_DIR}/panels/*" "${SOURCE_DIR}/devices/*" "${SOURCE_DIR}/app/*")
list(FILTER files INCLUDE REGEX "\\.(h|cpp)$")

set(failures 0)
foreach(file ${files})
  sondera_layer_of("${file}" layer)
  if(NOT layer)
    continue()
  endif()
  set(allowed ${SONDERA_LAYER_USES_${layer}})
  string(REGEX MATCH "^devices/[^/]+/" own_family "${file}")
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    sondera_layer_of("${header}" target)
    if(NOT target)
      continue()
    endif()
    # A family reaches the model only through its host (core/IFamilyHost.h), never the whole model.
    if(file MATCHES "^devices/" AND header STREQUAL "core/CCore.h")
      set(target "the whole model")
    endif()
    # A family uses devices/shared, never another family: its model and panel code are for itself and the shell.
    if((layer STREQUAL "family" OR layer STREQUAL "familypanel") AND NOT header MATCHES "^${own_family}")
      if(target STREQUAL "family")
        set(target "another family")
      elseif(target STREQUAL "familypanel")
        set(target "another family's panel")
      endif()
    endif()
    list(FIND allowed "${target}" found)
    if(found EQUAL -1)
      message("${file}: ${layer} may not include \"${header}\" (${target})")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} wrong-way include(s) in ${count} files")
endif()
message("Layers: ${count} files, every include goes down")
