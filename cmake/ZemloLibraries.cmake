# The two kinds of library the code is made of.
#
#   zemlo_rules_library(<name> <sources>...)
#       rules without widgets: state, checks, SQL, numbers, printing to
#       files. It may link Qt Core, Gui, Sql and Network, never Qt Widgets
#       (nor Qt PrintSupport, which brings Widgets with it), directly or
#       through another library: zemlo_check_rules_libraries() refuses the
#       configuration.
#   zemlo_screens_library(<name> <sources>...)
#       the screens over the rules: widgets, dialogs, printers.
#
# Both are static libraries with their folder as a public include
# directory, our warnings and precompiled Qt headers.

# Warnings as errors for our own code only. Builds with other
# instrumentation (scripts/sanitize) turn ZEMLO_WERROR off: the sanitizers
# change what the optimiser sees and bring warnings of their own.
option(ZEMLO_WERROR "Treat compiler warnings as errors" ON)
function(zemlo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZEMLO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers: the Qt headers nearly every file of a library reads.
# Widgets libraries get the widget headers too.
function(zemlo_pch target)
  cmake_parse_arguments(P "WIDGETS" "" "" ${ARGN})
  set(headers <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QHash>
      <QMap> <QVector> <QSqlQuery> <QSqlDatabase> <QObject> <memory> <vector>
      <functional> <optional>)
  if(P_WIDGETS)
    list(APPEND headers <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton>
         <QComboBox> <QTableWidget> <QLayout> <QKeyEvent> <QPainter>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

set_property(GLOBAL PROPERTY ZEMLO_RULES_LIBRARIES "")

function(zemlo_rules_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  zemlo_warnings(${name})
  zemlo_pch(${name})
  set_property(GLOBAL APPEND PROPERTY ZEMLO_RULES_LIBRARIES ${name})
endfunction()

function(zemlo_screens_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  zemlo_warnings(${name})
  zemlo_pch(${name} WIDGETS)
endfunction()

# Libraries that bring widgets with them.
set(ZEMLO_WIDGET_LIBRARIES Qt6::Widgets Qt::Widgets Qt6::PrintSupport Qt::PrintSupport
    Qt6::Test Qt::Test)

# Collects into `out` every library `target` links, directly or not.
function(_zemlo_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    set(links "")
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:X> and similar wrappers: keep the name inside.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      if(link AND NOT link MATCHES "^\\$<")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Call once, after every library is defined.
function(zemlo_check_rules_libraries)
  get_property(rules GLOBAL PROPERTY ZEMLO_RULES_LIBRARIES)
  foreach(lib IN LISTS rules)
    _zemlo_link_closure(${lib} closure)
    foreach(widget IN LISTS ZEMLO_WIDGET_LIBRARIES)
      if(widget IN_LIST closure)
        message(FATAL_ERROR
          "${lib} is a rules library but links ${widget}: rules never use widgets. "
          "Move the widget code into a screens library.")
      endif()
    endforeach()
  endforeach()
endfunction()
