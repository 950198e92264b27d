# The user guide: docs/guide/<lang>.md built into <build>/guide/<lang>/index.html with its
# images (cmake/BuildGuide.py, python3-markdown). The program shows it on F1; the packages
# install the folder. The build fails when an image the guide names is missing or an
# internal link has no target.

# Debian's interpreter first: its python3-markdown is the one scripts/setup installs.
find_program(TAVRIN_PYTHON3 python3 HINTS /usr/bin REQUIRED)
execute_process(COMMAND ${TAVRIN_PYTHON3} -c "import markdown"
                RESULT_VARIABLE _markdown_missing OUTPUT_QUIET ERROR_QUIET)
if(_markdown_missing)
  message(FATAL_ERROR "${TAVRIN_PYTHON3} has no markdown module: install python3-markdown (scripts/setup)")
endif()

set(TAVRIN_GUIDE_DIR ${CMAKE_BINARY_DIR}/guide)
set(_guide_script ${PROJECT_SOURCE_DIR}/cmake/BuildGuide.py)
set(_guide_pages)
foreach(lang en de cs)
  set(_source ${PROJECT_SOURCE_DIR}/docs/guide/${lang}.md)
  set(_images ${PROJECT_SOURCE_DIR}/docs/guide/images/${lang})
  file(GLOB _image_files CONFIGURE_DEPENDS ${_images}/*)
  set(_settings_args)
  set(_settings_deps)
  # The per-setting sections come from the program's own table of help texts, through a
  # program of this build machine.
  if(TARGET tavrin-settings-chapter AND NOT CMAKE_CROSSCOMPILING)
    set(_chapter ${CMAKE_BINARY_DIR}/guide-sources/settings-${lang}.md)
    add_custom_command(OUTPUT ${_chapter}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/guide-sources
      COMMAND tavrin-settings-chapter ${lang} ${_chapter}
      DEPENDS tavrin-settings-chapter
      COMMENT "Settings chapter of the guide (${lang})" VERBATIM)
    set(_settings_args --settings-chapter ${_chapter})
    set(_settings_deps ${_chapter})
  endif()
  add_custom_command(OUTPUT ${TAVRIN_GUIDE_DIR}/${lang}/index.html
    COMMAND ${TAVRIN_PYTHON3} ${_guide_script} --lang ${lang} --source ${_source} --images ${_images}
            --out ${TAVRIN_GUIDE_DIR}/${lang} ${_settings_args}
    DEPENDS ${_guide_script} ${_source} ${_image_files} ${_settings_deps}
    COMMENT "User guide (${lang})" VERBATIM)
  list(APPEND _guide_pages ${TAVRIN_GUIDE_DIR}/${lang}/index.html)
endforeach()
add_custom_target(tavrin-guide ALL DEPENDS ${_guide_pages})
# The program is never built without the guide it shows.
if(TARGET tavrin)
  add_dependencies(tavrin tavrin-guide)
endif()
