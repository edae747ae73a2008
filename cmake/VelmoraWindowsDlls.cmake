# Included by the install script of the Windows build (cmake/VelmoraWindowsDeploy.cmake):
#
#   velmora_install_dlls(DESTINATION OBJDUMP STRIP "FOLDER;…" "PROGRAM-OR-PLUGIN;…")
#
# installs into DESTINATION every DLL the given files import, and the DLLs those import, that
# lies in one of the FOLDERs, without their debugging symbols (STRIP, when not empty: MinGW's
# libstdc++ is 24 MB with them, 2 MB without); the rest are Windows' own. Windows matches DLL names without
# regard to case (Qt5Core.dll is imported as QT5CORE.dll by some), so they are matched so here;
# CMake's file(GET_RUNTIME_DEPENDENCIES) cannot, on a Linux file system. One that looks like a
# library of ours (Qt, lib…, zlib) and is in no FOLDER stops the install.
function(velmora_install_dlls destination objdump strip folders files)
  foreach(folder IN LISTS folders)
    file(GLOB dlls "${folder}/*.dll")
    foreach(dll IN LISTS dlls)
      get_filename_component(name "${dll}" NAME)
      string(TOLOWER "${name}" key)
      if(NOT DEFINED "dll_${key}")
        set("dll_${key}" "${dll}")
      endif()
    endforeach()
  endforeach()
  set(queue ${files})
  set(seen)
  while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND "${objdump}" -p "${file}" OUTPUT_VARIABLE headers
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${objdump} cannot read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    foreach(import IN LISTS imports)
      string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
      string(STRIP "${name}" name)
      string(TOLOWER "${name}" key)
      list(FIND seen "${key}" at)
      if(at GREATER -1)
        continue()
      endif()
      list(APPEND seen "${key}")
      if(DEFINED "dll_${key}")
        file(INSTALL "${dll_${key}}" DESTINATION "${destination}")
        get_filename_component(installed "${dll_${key}}" NAME)
        if(strip)
          execute_process(COMMAND "${strip}" --strip-unneeded "${destination}/${installed}"
                          COMMAND_ERROR_IS_FATAL ANY)
        endif()
        list(APPEND queue "${dll_${key}}")
      elseif(key MATCHES "^(qt5|lib|zlib)")
        message(FATAL_ERROR "${file} imports ${name}, which is in none of ${folders}")
      endif()
    endforeach()
  endwhile()
endfunction()
