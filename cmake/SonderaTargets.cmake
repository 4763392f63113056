# Helpers shared by the program, tests and benchmarks.

set_property(GLOBAL PROPERTY SONDERA_LIBRARIES "")

# sondera_add_folder_library(<target> <folder>): a static library of every .cpp below <folder>, excluding the program's
# entry point and the test doubles under a testing/ folder. A folder with no sources yet makes no target.
function(sondera_add_folder_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
  file(GLOB_RECURSE doubles CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/testing/*")
  if(doubles)
    list(REMOVE_ITEM sources ${doubles})
  endif()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC Boost::headers Threads::Threads)
  target_compile_definitions(${target} PUBLIC BOOST_ASIO_NO_DEPRECATED)
  set_property(GLOBAL APPEND PROPERTY SONDERA_LIBRARIES ${target})
endfunction()

# sondera_link_all(<target>): links every folder library as one group, so that folders may use each other
# in both directions (the model constructs panels, panels call the model).
function(sondera_link_all target)
  get_property(libs GLOBAL PROPERTY SONDERA_LIBRARIES)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE Boost::headers Threads::Threads)
  if(libs)
    list(JOIN libs "," joined)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>")
  endif()
endfunction()
