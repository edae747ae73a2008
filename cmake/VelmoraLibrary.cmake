# A library of the project: the static target velmora_<name>, known to others as
# velmora::<name>. Other targets see its public/ folder only; its own sources see the whole
# folder. Each library then links what it needs itself.
function(velmora_library name)
  add_library(velmora_${name} STATIC ${ARGN})
  add_library(velmora::${name} ALIAS velmora_${name})
  target_include_directories(velmora_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/public
                                             PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(velmora_${name} PRIVATE velmora_options)
endfunction()

# velmora::<name>_internals: the library with its private headers, for the tests that check its
# parts one by one; the further arguments are what those headers need. Every target that links
# it reaches into the library's internals.
function(velmora_library_internals name)
  add_library(velmora_${name}_internals INTERFACE)
  add_library(velmora::${name}_internals ALIAS velmora_${name}_internals)
  target_include_directories(velmora_${name}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(velmora_${name}_internals INTERFACE velmora_${name} ${ARGN})
endfunction()
