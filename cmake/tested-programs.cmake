# The programs the tests start. On Apple builds sync-helper and ax-capture
# talk to the real desktop: a test that started them would ask the developer's
# Mac for the Accessibility permission and press Synchronize in the project
# open in Premiere. So there the tests start the same sources built over the
# simulated desktop, under names of their own; elsewhere the programs people
# build are already simulated and the tests start them.
if(APPLE)
  set(VELLORAN_TESTED_SYNC_HELPER sync-helper-sim)
  set(VELLORAN_TESTED_AX_CAPTURE ax-capture-sim)
else()
  set(VELLORAN_TESTED_SYNC_HELPER sync-helper)
  set(VELLORAN_TESTED_AX_CAPTURE ax-capture)
endif()

# The one list of programs whose paths the test programs get: each path's
# definition, then its target. cmake/test-programs.cmake turns it into
# definitions; velloran_check_tested_programs() keeps it safe.
set(VELLORAN_PROGRAMS_UNDER_TEST
  SYNC_HELPER_PATH ${VELLORAN_TESTED_SYNC_HELPER}
  SYNC_HELPER_MACOS_SIM_PATH sync-helper-macos-sim
  AX_CAPTURE_PATH ${VELLORAN_TESTED_AX_CAPTURE}
  AX_CAPTURE_MACOS_SIM_PATH ax-capture-macos-sim
  AX_EXPLAIN_PATH ax-explain
  AX_REDACT_PATH ax-redact
  LAUNCHER_PATH launcher)

# Marks TARGET as reaching the real desktop (Accessibility, keyboard events,
# running applications): no program that a test starts may link it.
function(velloran_reaches_real_desktop target)
  set_property(TARGET ${target} PROPERTY VELLORAN_REAL_DESKTOP ON)
endfunction()

# Every target that TARGET links, directly or through others, and the object
# libraries whose objects it takes.
function(_velloran_linked_targets target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(items "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES SOURCES)
      if(type STREQUAL "INTERFACE_LIBRARY" AND NOT property STREQUAL "INTERFACE_LINK_LIBRARIES")
        continue()
      endif()
      get_target_property(values ${current} ${property})
      if(values)
        list(APPEND items ${values})
      endif()
    endforeach()
    foreach(item ${items})
      # $<TARGET_OBJECTS:name> and $<LINK_ONLY:name> name targets too.
      string(REGEX REPLACE "^\\$<(TARGET_OBJECTS|LINK_ONLY):([^>]+)>$" "\\2" item "${item}")
      if(TARGET ${item})
        list(APPEND pending ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a program whose path a test gets links a
# target that reaches the real desktop.
function(velloran_check_tested_programs)
  set(list ${VELLORAN_PROGRAMS_UNDER_TEST})
  while(list)
    list(POP_FRONT list definition program)
    if(NOT TARGET ${program})
      continue()
    endif()
    _velloran_linked_targets(${program} linked)
    foreach(target ${linked})
      get_target_property(real ${target} VELLORAN_REAL_DESKTOP)
      if(real)
        message(FATAL_ERROR "${definition} would give the tests ${program}, which links ${target} and so "
                            "drives the real desktop; the tests may only start programs over the "
                            "simulated desktop")
      endif()
    endforeach()
  endwhile()
endfunction()
