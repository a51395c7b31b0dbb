# Runs karvelin-cli built for another system (through EMULATOR, such as Wine) and the
# Linux build (NATIVE) on the demo data and fails on any difference in standard
# output, standard error or exit status, down to the line ends. The commands take
# Chinese arguments, print Chinese text, JSON, tables, warnings and an error; observe's
# report names the data version, which must not depend on the system either.
#   cmake -DPROGRAM=... -DEMULATOR=... -DNATIVE=... -DDATA=... -DWORK=... -P sameoutput.cmake
if(NOT EXISTS "${NATIVE}")
    message(FATAL_ERROR "No Linux karvelin-cli at ${NATIVE}: build the Linux tree first.")
endif()

set(commands
    "--json|series"
    "series"
    "pets|0"
    "--json|pets|3"
    "record|岚尾狐"
    "--seed|7|fuse|岚尾狐|赤甲龟"
    "--json|odds|岚尾狐|赤甲龟"
    "search|lan"
    "--json|egg|--main|20,15,12,9|--sub1|18,14,10,8"
    "check"
    "record|没有这只"
    "pets|x"
    "pets|青岚系"
    "odds|岳鸣凤|岚尾狐"
    "candidates|--help"
    "observe|--main|岚尾狐|--sub1|赤甲龟:35,9,5,15:低|--got|澜鸣凤|--egg|20,10,20,26"
    "--json|observe|--main|岚尾狐|--sub1|赤甲龟|--got|岳鸣凤|--egg|28,7,21,28"
    "data|id"
    "share|encode|--main|岚尾狐:1,2,3,4:低|--sub1|赤甲龟:5,6,7,8"
    "bogus")

file(MAKE_DIRECTORY "${WORK}")
set(failures 0)
foreach(command IN LISTS commands)
    string(REPLACE "|" ";" arguments "${command}")
    string(MAKE_C_IDENTIFIER "${command}" name)
    foreach(side IN ITEMS cross native)
        if(side STREQUAL "cross")
            set(run ${EMULATOR} "${PROGRAM}")
        else()
            set(run "${NATIVE}")
        endif()
        # Files, not variables: execute_process would drop the "\r" of "\r\n".
        execute_process(COMMAND ${run} --data "${DATA}" ${arguments}
            OUTPUT_FILE "${WORK}/${name}.${side}.out" ERROR_FILE "${WORK}/${name}.${side}.err"
            RESULT_VARIABLE status)
        file(READ "${WORK}/${name}.${side}.out" out HEX)
        file(READ "${WORK}/${name}.${side}.err" err HEX)
        set(${side}_bytes "${status} ${out} ${err}")
    endforeach()
    if(NOT cross_bytes STREQUAL native_bytes)
        math(EXPR failures "${failures} + 1")
        message(SEND_ERROR "karvelin-cli ${arguments}: output differs, see ${WORK}/${name}.*")
    endif()
endforeach()
list(LENGTH commands total)
message(STATUS "${total} commands, ${failures} with different output")
