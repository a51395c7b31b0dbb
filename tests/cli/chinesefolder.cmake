# Installs karvelin-cli with the demo data into a folder named in Chinese and runs it
# without --data, so that it finds the data beside itself: the executable's folder
# and the data path survive characters outside any legacy code page.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DDATA=... -DWORK=... -P chinesefolder.cmake
set(folder "${WORK}/宠物计算器")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}")
file(COPY "${PROGRAM}" "${DATA}" DESTINATION "${folder}")
get_filename_component(program "${PROGRAM}" NAME)
execute_process(COMMAND ${EMULATOR} "${folder}/${program}" record 岚尾狐
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "岚尾狐")
    message(FATAL_ERROR "status ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
