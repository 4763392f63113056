# The layers of the program, bottom to top, shared by the library definitions and the include check.
#
#   platform < foundation < comm < core < controls < panels < shared < families < shared panel < family panels < app
#
# Each layer is one folder and one library. The foundation holds the parameter address and value, the messages the
# model and the devices post to the shell, the settings image a device hands to a snapshot, the basic types and the
# archive. Paths are relative to the source folder.

# What each layer may include, itself first. The platform's test doubles are for tests only.
#
# The families: devices/shared/ holds what several families share (records one family reads from another,
# clipboards, lock layouts, the DSP helpers only families use) and its panel part devices/shared/panel/ what their
# panels share. A family uses devices/shared, never another family (the include check names that "another family");
# the shared code names no family folder. A family's panel code sits above its model code, the shared panel code and
# the system panels. Only the shell (app/) names every family.
set(SONDERA_LAYER_USES_platform platform)
set(SONDERA_LAYER_USES_foundation foundation platform)
set(SONDERA_LAYER_USES_comm comm foundation platform)
set(SONDERA_LAYER_USES_core core comm foundation platform)
set(SONDERA_LAYER_USES_controls controls core comm foundation platform)
set(SONDERA_LAYER_USES_panels panels controls core comm foundation platform)
set(SONDERA_LAYER_USES_shared shared core comm foundation platform)
set(SONDERA_LAYER_USES_family family shared core comm foundation platform)
set(SONDERA_LAYER_USES_sharedpanel sharedpanel shared panels controls core comm foundation platform)
set(SONDERA_LAYER_USES_familypanel familypanel sharedpanel family shared panels controls core comm foundation platform)
set(SONDERA_LAYER_USES_app app familypanel sharedpanel family shared panels controls core comm foundation platform)
set(SONDERA_LAYER_USES_testing testing platform)

# sondera_layer_of(<path> <out>): the layer of a path relative to the source folder, empty for code outside the
# layers (tests, benchmarks, tools).
function(sondera_layer_of path out)
  set(layer "")
  if(path MATCHES "^platform/testing/")
    set(layer testing)
  elseif(path MATCHES "^platform/")
    set(layer platform)
  elseif(path MATCHES "^foundation/")
    set(layer foundation)
  elseif(path MATCHES "^core/")
    set(layer core)
  elseif(path MATCHES "^comm/")
    set(layer comm)
  elseif(path MATCHES "^controls/")
    set(layer controls)
  elseif(path MATCHES "^panels/")
    set(layer panels)
  elseif(path MATCHES "^devices/shared/panel/")
    set(layer sharedpanel)
  elseif(path MATCHES "^devices/shared/")
    set(layer shared)
  elseif(path MATCHES "^devices/[^/]+/panel/")
    set(layer familypanel)
  elseif(path MATCHES "^devices/")
    set(layer family)
  elseif(path MATCHES "^app/")
    set(layer app)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()
