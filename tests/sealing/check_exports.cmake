# Checks that libbrolt exports exactly its two C functions and carries the
# unversioned soname. Run with -DLIB=<path> -DNM=<nm> -DOBJDUMP=<objdump>.

execute_process(COMMAND ${NM} -D --defined-only ${LIB}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE nmResult)
if(NOT nmResult EQUAL 0)
    message(FATAL_ERROR "nm -D failed on ${LIB}")
endif()

string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* [A-Za-z] " "" name "${line}")
    list(APPEND names "${name}")
endforeach()
list(SORT names)

if(NOT names STREQUAL "brolt_open;brolt_seal")
    message(FATAL_ERROR "libbrolt exports [${names}], expected [brolt_open;brolt_seal]")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${LIB} OUTPUT_VARIABLE headers)
if(NOT headers MATCHES "SONAME +libbrolt\\.so\n")
    message(FATAL_ERROR "libbrolt soname is not libbrolt.so")
endif()
