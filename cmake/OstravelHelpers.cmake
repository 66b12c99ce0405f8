# Shared build helpers.

# A folder's logic library: every .cpp directly in the folder. Logic links Qt Core and
# Gui only, never Widgets; windows live in the folder's windows/ subfolder.
function(ov_logic_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(srcs)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder whose logic has not come yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY OV_LOGIC_LIBRARIES ${name})
endfunction()

# One library for the windows of all folders (<folder>/windows/*.cpp).
function(ov_windows_library)
  file(GLOB srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/*/windows/*.cpp ${PROJECT_SOURCE_DIR}/*/windows/*.h)
  list(FILTER srcs EXCLUDE REGEX "/(updater|tests|build[^/]*)/")
  get_property(logic GLOBAL PROPERTY OV_LOGIC_LIBRARIES)
  if(srcs)
    add_library(ov_windows STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(ov_windows INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(ov_windows ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(ov_windows ${scope} ${logic} ov_platform_widgets Qt6::Widgets Qt6::PrintSupport)
endfunction()

# A test executable from every .cpp of a tests/ subfolder, with the shared test main.
function(ov_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ov_test_support ${ARG_DEPS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS ${name})
endfunction()
