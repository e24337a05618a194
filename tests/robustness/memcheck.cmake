# Runs the built converter under valgrind's memory checker over copies of pictures, all in one
# process: any use of a value no one wrote, any read or write outside a block, fails the test.
# A picture may be refused; only the checker's findings count.
#
#   cmake -DVALGRIND=... -DCONVERTER=... -DWORK=folder -DPICTURES="a;b;..." -P memcheck.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# Numbered copies: the sprite files land beside them, one for each even where names repeat.
set(copies "")
set(number 0)
foreach(picture IN LISTS PICTURES)
    math(EXPR number "${number} + 1")
    get_filename_component(name "${picture}" NAME)
    set(copy "${WORK}/${number}-${name}")
    configure_file("${picture}" "${copy}" COPYONLY)
    list(APPEND copies "${copy}")
endforeach()
list(LENGTH copies count)
if(count EQUAL 0)
    message(FATAL_ERROR "no pictures to check")
endif()

execute_process(
    COMMAND "${VALGRIND}" --tool=memcheck --error-exitcode=99 --track-origins=yes
            --read-var-info=no --show-error-list=yes "${CONVERTER}" ${copies}
    RESULT_VARIABLE result
    OUTPUT_QUIET
    ERROR_VARIABLE errors)
if(result EQUAL 99)
    message(FATAL_ERROR "the memory checker found faults:\n${errors}")
elseif(NOT result MATCHES "^[01]$")
    message(FATAL_ERROR "the converter ended with ${result}:\n${errors}")
endif()
message(STATUS "${count} pictures converted or refused, no fault found")
file(REMOVE_RECURSE "${WORK}")
