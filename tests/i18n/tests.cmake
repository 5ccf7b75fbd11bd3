# The catalogue tool: writes the translation template and checks every catalogue with the
# game's own reader and font.
add_executable(hh_catalogues ${CMAKE_CURRENT_LIST_DIR}/CatalogueTool.cpp)
target_link_libraries(hh_catalogues PRIVATE hh_platform)

# The translation catalogues: msgfmt --check on every one, then the game's own reader over all of
# them, reporting what each language still lacks and failing on what is wrong in form (see
# CatalogueTool.cpp beside this file, which tools/refresh-translations.sh also runs). With
# HH_REQUIRE_COMPLETE_TRANSLATIONS (on by default) a missing or untranslated text fails too, named
# with its language, so a new English text cannot land without its translations.
add_test(NAME i18n_msgfmt_check COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/i18n/msgfmt-check.sh ${CMAKE_SOURCE_DIR}/content/lang)
set(HH_CATALOGUE_CHECK_FLAGS "")
if(HH_REQUIRE_COMPLETE_TRANSLATIONS)
  set(HH_CATALOGUE_CHECK_FLAGS --require-complete)
endif()
add_test(NAME i18n_catalogues COMMAND $<TARGET_FILE:hh_catalogues> check ${CMAKE_SOURCE_DIR} ${HH_CATALOGUE_CHECK_FLAGS})
set_tests_properties(i18n_catalogues PROPERTIES TIMEOUT 120)

# The languages as a player meets them, through the real executable.
add_test(NAME i18n_language_flow
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/i18n/language-flow.sh $<TARGET_FILE:hopheist> ${CMAKE_BINARY_DIR}/content
                 ${CMAKE_CURRENT_BINARY_DIR}/language-flow)
set_tests_properties(i18n_language_flow PROPERTIES TIMEOUT 300)

# The check itself, on a small tree of its own with one fault at a time.
add_test(NAME i18n_catalogue_check_faults
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/i18n/catalogue-check.sh $<TARGET_FILE:hh_catalogues>
                 ${CMAKE_CURRENT_BINARY_DIR}/catalogue-check)
set_tests_properties(i18n_catalogue_check_faults PROPERTIES TIMEOUT 120)

# Every screen in every language, driven by input scripts, with every shown text measured in its
# box (text-fit.sh beside this file): one test a language and text size, failing on a text that
# runs past its box or loses lines, or on any other error line of the tours. The sizes are factors
# on the texts' own sizes; 1 is the game as it ships.
# Every language at 100 % and 150 %; the in-between size for the languages whose texts run
# longest, where it would show first, to keep a two-core CI run short.
set(HH_TEXT_FIT_SIZES "1;1.5" CACHE STRING "Text sizes the text-fit tours measure every language at (a list: 1;1.25;1.5)")
set(HH_TEXT_FIT_LONGEST "ru;pt_BR" CACHE STRING "Languages the text-fit tours also measure at 125 %")
foreach(lang en de fr es pt_BR it pl ru)
  set(sizes ${HH_TEXT_FIT_SIZES})
  if(lang IN_LIST HH_TEXT_FIT_LONGEST AND NOT "1.25" IN_LIST sizes)
    list(APPEND sizes 1.25)
  endif()
  foreach(size IN LISTS sizes)
    string(REPLACE "." "_" size_name "${size}")
    set(name i18n_text_fit_${lang})
    if(NOT size STREQUAL "1")
      set(name ${name}_at_${size_name})
    endif()
    add_test(NAME ${name}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/i18n/text-fit.sh $<TARGET_FILE:hopheist>
                     ${CMAKE_CURRENT_BINARY_DIR}/text-fit-${lang}-${size_name} ${lang} ${size})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endforeach()
endforeach()
