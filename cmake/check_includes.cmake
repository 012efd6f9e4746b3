# Fails, naming each line, when a source or header of the tree includes a
# path that climbs with "../": the compiler finds such a file relative to the
# including one, past the include folders that keep each library to the
# layers below it. Usage: cmake -DROOT=<source folder> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(folders runtime bitmap output effects script player tools web tests bench)
set(found)
foreach(folder ${folders})
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\./")
    foreach(line ${lines})
      file(RELATIVE_PATH rel ${ROOT} ${file})
      list(APPEND found "${rel}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" report)
  message(FATAL_ERROR "includes that climb out of their folder:\n${report}")
endif()
