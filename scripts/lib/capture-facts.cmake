# Reads what scripts/field-check needs from a capture that ax-capture wrote:
#
#   cmake -DCAPTURE=FILE -DFACTS=OUT.json -DLINES=OUT.txt -P capture-facts.cmake
#
# FACTS gets the capture's "about" (which holds no user name and no path) with
# "language" added: Premiere's interface language, told by the title of its
# Edit menu, which differs in each of its ten languages; "" when the title is
# none of theirs. LINES gets the facts the script shows and names files by,
# one "key=value" a line, each value reduced to letters, digits, ".", "_" and
# "-" so that it can stand in a file name: premiere (its version), macos,
# postEvents, language (a tag such as "en") and languageName ("English").
# Everything unknown is empty. CMake is what the build needs already, and its
# JSON functions read the file as the programs would.

# The Edit menu's title in each language, with the language's tag and name.
set(edit_titles Edit Bearbeiten "Édition" Modifica "Edición" Editar
    "Редактирование" "編集" "편집" "编辑")
set(tags en de fr it es pt-BR ru ja ko zh-Hans)
set(names English German French Italian Spanish "Portuguese (Brazil)" Russian
    Japanese Korean "Chinese (Simplified)")

function(file_name_safe value out)
  string(REGEX REPLACE "[^A-Za-z0-9._-]" "-" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A member's value, or "" when it or the text is missing or not JSON.
function(member json out)
  string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
  if(error)
    set(value "")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

file(READ "${CAPTURE}" capture)
string(JSON type ERROR_VARIABLE error TYPE "${capture}" about)
if(error OR NOT type STREQUAL "OBJECT")
  set(about "{}")
else()
  string(JSON about GET "${capture}" about)
endif()
member("${about}" premiere premiere)
member("${about}" macos macos)
member("${about}" post_events postEvents)
member("${about}" bundle bundle)

# The captured application's menu bar: the one whose bundle "about" names.
set(bar "")
string(JSON apps ERROR_VARIABLE error LENGTH "${capture}" apps)
if(NOT error AND apps GREATER 0)
  math(EXPR last "${apps} - 1")
  foreach(i RANGE ${last})
    member("${capture}" app_bundle apps ${i} bundle)
    if(app_bundle STREQUAL bundle)
      # Only the menu bar: it is small beside the windows, and every GET
      # parses its text anew.
      member("${capture}" bar apps ${i} ui AXMenuBar)
      break()
    endif()
  endforeach()
endif()

set(language "")
set(language_name "")
if(NOT bar STREQUAL "")
  string(JSON items ERROR_VARIABLE error LENGTH "${bar}" AXChildren)
  if(NOT error AND items GREATER 0)
    math(EXPR last "${items} - 1")
    foreach(i RANGE ${last})
      member("${bar}" title AXChildren ${i} AXTitle)
      list(FIND edit_titles "${title}" index)
      if(index GREATER -1)
        list(GET tags ${index} language)
        list(GET names ${index} language_name)
        break()
      endif()
    endforeach()
  endif()
endif()

string(JSON about SET "${about}" language "\"${language}\"")
file(WRITE "${FACTS}" "${about}\n")

file_name_safe("${premiere}" premiere)
file_name_safe("${macos}" macos)
# CMake reads JSON's true and false as ON and OFF.
if(post_events STREQUAL "ON")
  set(post_events true)
elseif(post_events STREQUAL "OFF")
  set(post_events false)
else()
  set(post_events "")
endif()
file(WRITE "${LINES}"
  "premiere=${premiere}\nmacos=${macos}\npostEvents=${post_events}\n"
  "language=${language}\nlanguageName=${language_name}\n")
