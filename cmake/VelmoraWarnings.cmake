# Warnings and sanitizers as INTERFACE targets, linked PRIVATE by every target of the project.
add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
                                 -Wunused -Woverloaded-virtual -Wnull-dereference
                                 -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough>
  $<$<CXX_COMPILER_ID:MSVC>:/W4 /permissive->)
if(VELMORA_WERROR)
  target_compile_options(velmora_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>
                                                    $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()

add_library(velmora_sanitizers INTERFACE)
if(VELMORA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(velmora_sanitizers INTERFACE ${_san})
  target_link_options(velmora_sanitizers INTERFACE ${_san})
endif()

# ThreadSanitizer cannot share a process with AddressSanitizer: a build of its own (test.sh's
# build/tsan), of the threaded tests' targets only.
if(VELMORA_SANITIZE_THREAD)
  if(VELMORA_SANITIZE)
    message(FATAL_ERROR "VELMORA_SANITIZE_THREAD and VELMORA_SANITIZE exclude each other")
  endif()
  target_compile_options(velmora_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(velmora_sanitizers INTERFACE -fsanitize=thread)
endif()

add_library(velmora_options INTERFACE)
target_link_libraries(velmora_options INTERFACE velmora_warnings velmora_sanitizers)
# Every source file is UTF-8; Chinese texts live in string literals. Microsoft's compiler would
# read them in the system's code page without /utf-8.
target_compile_definitions(velmora_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                                     QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_compile_options(velmora_options INTERFACE $<$<CXX_COMPILER_ID:MSVC>:/utf-8>)
