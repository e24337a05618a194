# Makes the package's changelog and the AppStream metadata's releases from CHANGELOG.md.
# Run as a script: cmake -DCHANGELOG=... -DVERSION=... -DMAINTAINER=... -DMETAINFO_IN=...
#   -DMETAINFO=... -DAPPSTREAM_ID=... -DHOMEPAGE=... -DSCREENSHOT=... -DOUT=... [-DGZIP=...] -P
# OUT receives `changelog`, in the form of a Debian changelog (one entry per version, newest
# first, each signed by MAINTAINER at noon of its day), and with GZIP also `changelog.gz`,
# compressed as Debian wants it: -9, and no name or time in the header. METAINFO is written
# from METAINFO_IN with every version as a release.
#
# CHANGELOG.md: text before the first version is an introduction; each version is a line
# `## VERSION (YEAR-MONTH-DAY)`, newest first, followed by its items, each a line `- TEXT`
# continued on lines that start with two blanks.
cmake_minimum_required(VERSION 3.22)

foreach(required CHANGELOG VERSION MAINTAINER METAINFO_IN METAINFO APPSTREAM_ID HOMEPAGE
                 SCREENSHOT OUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "make_changelog.cmake needs -D${required}=...")
    endif()
endforeach()

# The Debian changelog's lines may be 80 characters long; an item's lines gain two.
set(longest_line 78)

# Sakamoto's rule: the day of the week of a date, 0 for Sunday.
function(Day_Of_Week out year month day)
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    if(month LESS 3)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR weekday
        "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
    set(${out} ${weekday} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/list_characters.cmake)

function(Xml_Text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${CHANGELOG}" text)
Hide_List_Characters(text "${text}")
string(REPLACE "`" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(version_line
    "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")

# versions: the list of versions; for each, date_<v>, weekday_<v>, items_<v> (a count) and
# item_<v>_<n> (its lines).
set(versions "")
set(current "")
set(item 0)
set(line_number 0)
foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    Restore_List_Characters(shown "${line}")
    string(LENGTH "${shown}" length)
    if(line MATCHES "${version_line}")
        set(version "${CMAKE_MATCH_1}")
        set(year "${CMAKE_MATCH_2}")
        math(EXPR month "${CMAKE_MATCH_3}")
        math(EXPR day "${CMAKE_MATCH_4}")
        if(version IN_LIST versions)
            message(FATAL_ERROR "${CHANGELOG}:${line_number}: ${version} is listed twice")
        endif()
        if(NOT current STREQUAL "" AND NOT current VERSION_GREATER version)
            message(FATAL_ERROR "${CHANGELOG}:${line_number}: ${version} follows ${current}, "
                                "but the newest version comes first")
        endif()
        if(NOT current STREQUAL "" AND item EQUAL 0)
            message(FATAL_ERROR "${CHANGELOG}: ${current} has no items")
        endif()
        if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
            message(FATAL_ERROR "${CHANGELOG}:${line_number}: no such date")
        endif()
        set(current "${version}")
        list(APPEND versions "${version}")
        set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
        set(day_names Sun Mon Tue Wed Thu Fri Sat)
        math(EXPR month_index "${month} - 1")
        list(GET month_names ${month_index} month_name)
        Day_Of_Week(weekday ${year} ${month} ${day})
        list(GET day_names ${weekday} day_name)
        set(signed_${version} "${day_name}, ${CMAKE_MATCH_4} ${month_name} ${year} 12:00:00 +0000")
        set(date_${version} "${year}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
        set(item 0)
    elseif(line MATCHES "^[ \t]*$")
        continue()
    elseif(current STREQUAL "")
        if(line MATCHES "^##")
            message(FATAL_ERROR "${CHANGELOG}:${line_number}: not a version line "
                                "(## VERSION (YEAR-MONTH-DAY)): ${line}")
        endif()
        continue()
    elseif(line MATCHES "^- (.*[^ \t])[ \t]*$")
        math(EXPR item "${item} + 1")
        set(items_${current} ${item})
        set(item_${current}_${item} "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ \t].*[^ \t]|[^ \t])[ \t]*$" AND item GREATER 0)
        list(APPEND item_${current}_${item} "${CMAKE_MATCH_1}")
    else()
        message(FATAL_ERROR "${CHANGELOG}:${line_number}: neither an item (- TEXT) nor its "
                            "continuation (two blanks, then TEXT): ${line}")
    endif()
    if(length GREATER longest_line)
        message(FATAL_ERROR "${CHANGELOG}:${line_number}: longer than ${longest_line} "
                            "characters")
    endif()
endforeach()
if(versions STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: no version")
endif()
if(item EQUAL 0)
    message(FATAL_ERROR "${CHANGELOG}: ${current} has no items")
endif()
list(GET versions 0 newest)
if(NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "${CHANGELOG}: the newest version is ${newest}, but this is ${VERSION}")
endif()

set(changelog "")
set(releases "")
foreach(version IN LISTS versions)
    string(APPEND changelog "tavimo (${version}) unstable; urgency=medium\n\n")
    string(APPEND releases "    <release version=\"${version}\" date=\"${date_${version}}\">\n"
                           "      <description>\n        <ul>\n")
    foreach(n RANGE 1 ${items_${version}})
        set(prefix "  * ")
        set(joined "")
        foreach(part IN LISTS item_${version}_${n})
            Restore_List_Characters(part "${part}")
            string(APPEND changelog "${prefix}${part}\n")
            set(prefix "    ")
            if(joined STREQUAL "")
                set(joined "${part}")
            else()
                string(APPEND joined " ${part}")
            endif()
        endforeach()
        Xml_Text(joined "${joined}")
        string(APPEND releases "          <li>${joined}</li>\n")
    endforeach()
    string(APPEND changelog "\n -- ${MAINTAINER}  ${signed_${version}}\n\n")
    string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
string(REGEX REPLACE "\n$" "" releases "${releases}")
file(WRITE "${OUT}/changelog" "${changelog}")
set(TAVIMO_RELEASES "${releases}")
set(TAVIMO_APPSTREAM_ID "${APPSTREAM_ID}")
Xml_Text(TAVIMO_HOMEPAGE "${HOMEPAGE}")
Xml_Text(TAVIMO_SCREENSHOT "${SCREENSHOT}")
configure_file("${METAINFO_IN}" "${METAINFO}" @ONLY)
# configure_file leaves an unchanged file alone; the build wants its outputs newer than the
# sources.
file(TOUCH "${METAINFO}")

if(GZIP)
    execute_process(COMMAND "${GZIP}" -9 -n -c "${OUT}/changelog"
        OUTPUT_FILE "${OUT}/changelog.gz" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${OUT}/changelog: ${status}")
    endif()
endif()
