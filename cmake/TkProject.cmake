# Project-wide compile options and the helpers that keep each folder's CMakeLists.txt short.

add_library(tk_project_options INTERFACE)
target_compile_features(tk_project_options INTERFACE cxx_std_17)
target_compile_options(tk_project_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wfloat-conversion
  -Wimplicit-fallthrough -Wformat=2)
target_compile_definitions(tk_project_options INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  $<$<NOT:$<CONFIG:Release>>:_GLIBCXX_ASSERTIONS>)

if(TK_SANITIZE)
  list(JOIN TK_SANITIZE "," _tk_san)
  set(TK_SANITIZE_FLAGS -fsanitize=${_tk_san} -fno-omit-frame-pointer)
  if("undefined" IN_LIST TK_SANITIZE)
    list(APPEND TK_SANITIZE_FLAGS -fno-sanitize-recover=undefined)
  endif()
  target_compile_options(tk_project_options INTERFACE ${TK_SANITIZE_FLAGS})
  target_link_options(tk_project_options INTERFACE ${TK_SANITIZE_FLAGS})
endif()

# tk_add_library(name SOURCES ... DEPS <tk names> QT <Qt modules> LIBS <other targets>)
# Makes the static library tk_<name> with the alias tk::<name> and records the folder's
# dependencies for the layering check.
function(tk_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;QT;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(tk_${name} STATIC ${L_SOURCES})
  add_library(tk::${name} ALIAS tk_${name})
  target_include_directories(tk_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set(_deps ${L_DEPS})
  list(TRANSFORM _deps PREPEND tk::)
  set(_qt ${L_QT})
  list(TRANSFORM _qt PREPEND Qt6::)
  target_link_libraries(tk_${name} PUBLIC ${_deps} ${_qt} ${L_PUBLIC_LIBS}
                                   PRIVATE ${L_LIBS} tk_project_options)
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # The dependency list is joined with commas: a ';' inside the value would split the entry.
  list(JOIN L_DEPS "," _deps_text)
  set_property(GLOBAL APPEND PROPERTY TK_LAYERS "${_folder}=${_deps_text}")
  set_property(GLOBAL APPEND PROPERTY TK_LAYER_TARGETS "${name}=${_folder}")
endfunction()

# Writes the layer graph (folder=deps, target=folder) for the layering check.
function(tk_write_layers)
  get_property(_layers GLOBAL PROPERTY TK_LAYERS)
  get_property(_targets GLOBAL PROPERTY TK_LAYER_TARGETS)
  set(_text "")
  foreach(_l IN LISTS _layers)
    string(APPEND _text "layer ${_l}\n")
  endforeach()
  foreach(_t IN LISTS _targets)
    string(APPEND _text "target ${_t}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/tk_layers.txt "${_text}")
endfunction()

# tk_add_test(name SOURCES ... LIBS ... LABELS ... [TIMEOUT s] [ENV K=V ...])
# One Qt Test executable, one CTest test with a time-out, offscreen Qt and the data folder.
function(tk_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  # A window test gets a temporary folder of its own: the local buses its main windows join
  # (sockets in the temporary folder, such as the window grid's) never meet those of a test
  # running beside it.
  if("gui" IN_LIST T_LABELS)
    string(MD5 tmp_hash "${CMAKE_BINARY_DIR}")
    string(SUBSTRING "${tmp_hash}" 0 8 tmp_hash)
    set(tmp_dir "/tmp/tk-${tmp_hash}-${name}")
    file(MAKE_DIRECTORY "${tmp_dir}")
    list(PREPEND T_ENV "TMPDIR=${tmp_dir}")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tk::testsupport Qt6::Test tk_project_options)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TK_UPDATE_SERVER=https://127.0.0.1:9/;TK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;${T_ENV}")
endfunction()

# The test program TARGET run again inside a small virtual machine that has the ALSA sequencer
# (tools/vm/run-in-vm.sh): the MIDI paths need /dev/snd/seq, which containers lack. Inside, a
# missing sequencer fails the test instead of skipping it.
function(tk_add_vm_test name)
  cmake_parse_arguments(T "" "TARGET;TIMEOUT" "ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/vm/run-in-vm.sh $<TARGET_FILE:${T_TARGET}>)
  math(EXPR inner "${T_TIMEOUT} - 30")
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "vm"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TK_UPDATE_SERVER=https://127.0.0.1:9/;TK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;TK_VM_TIMEOUT=${inner};${T_ENV}")
endfunction()

# Images drawn at build time by a small host program of the folder (one file a name, written
# into the folder's build tree) and compiled into target as the resource set RESOURCE under "/".
function(tk_add_drawn_images target)
  cmake_parse_arguments(D "" "PROGRAM;SOURCE;RESOURCE;COMMENT" "IMAGES" ${ARGN})
  add_executable(${D_PROGRAM} ${D_SOURCE})
  target_link_libraries(${D_PROGRAM} PRIVATE Qt6::Gui tk_project_options)
  target_include_directories(${D_PROGRAM} PRIVATE ${PROJECT_SOURCE_DIR})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/images)
  list(TRANSFORM D_IMAGES PREPEND ${dir}/ OUTPUT_VARIABLE files)
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:${D_PROGRAM}> ${dir}
    DEPENDS ${D_PROGRAM}
    COMMENT "${D_COMMENT}"
    VERBATIM)
  qt_add_resources(${target} ${D_RESOURCE} PREFIX / BASE ${dir} FILES ${files})
endfunction()
