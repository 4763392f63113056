# The layers of the program, bottom to top, shared by the library definitions and the include check.
#
#   platform < core foundation < comm < core model < controls < panels < families < family panels < app
#
# The core foundation is part of the core/ folder: the parameter address and value, the messages the model and the
# devices post to the shell, the settings image a device hands to a snapshot, and core/types and core/archive. Paths
# are relative to the source folder; one ending in "/" names a folder, any other a file name prefix.
set(SONDERA_FOUNDATION_PATHS
    core/types/ core/archive/ core/CParamAddress. core/CParamValue. core/CObjectProperties.h core/Messages.h
    core/CSnapshotEntry.)

# What each layer may include, itself first. Families may use each other's model code; a family's panel library
# sits above its model code and the system panels. The platform's test doubles are for tests only.
set(SONDERA_LAYER_USES_platform platform)
set(SONDERA_LAYER_USES_foundation foundation platform)
set(SONDERA_LAYER_USES_comm comm foundation platform)
set(SONDERA_LAYER_USES_core core comm foundation platform)
set(SONDERA_LAYER_USES_controls controls core comm foundation platform)
set(SONDERA_LAYER_USES_panels panels controls core comm foundation platform)
set(SONDERA_LAYER_USES_family family core comm foundation platform)
set(SONDERA_LAYER_USES_familypanel familypanel family panels controls core comm foundation platform)
set(SONDERA_LAYER_USES_app app familypanel family panels controls core comm foundation platform)
set(SONDERA_LAYER_USES_testing testing platform)

# sondera_layer_of(<path> <out>): the layer of a path relative to the source folder, empty for code outside the
# layers (tests, benchmarks, tools).
function(sondera_layer_of path out)
  set(layer "")
  if(path MATCHES "^platform/testing/")
    set(layer testing)
  elseif(path MATCHES "^platform/")
    set(layer platform)
  elseif(path MATCHES "^core/")
    set(layer core)
    foreach(prefix ${SONDERA_FOUNDATION_PATHS})
      string(FIND "${path}" "${prefix}" at)
      if(at EQUAL 0)
        set(layer foundation)
      endif()
    endforeach()
  elseif(path MATCHES "^comm/")
    set(layer comm)
  elseif(path MATCHES "^controls/")
    set(layer controls)
  elseif(path MATCHES "^panels/")
    set(layer panels)
  elseif(path MATCHES "^devices/[^/]+/panel/")
    set(layer familypanel)
  elseif(path MATCHES "^devices/")
    set(layer family)
  elseif(path MATCHES "^app/")
    set(layer app)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()
