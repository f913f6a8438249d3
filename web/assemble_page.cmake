# Puts the page together: the style, the module and the worker's bundled
# script, and the page's bundled script go into page.html where its markers
# stand, giving one file that needs nothing beside it.
#
#   cmake -DSOURCE_DIR=web -DMODULE=quillet_module.js -DWORKER=worker_bundle.js \
#         -DSCRIPT=page_bundle.js -DPAGE=quillet.html -P assemble_page.cmake

file(READ ${SOURCE_DIR}/page.html page)
file(READ ${SOURCE_DIR}/page.css style)
file(READ ${MODULE} module)
file(READ ${WORKER} worker)
file(READ ${SCRIPT} script)

# Inside an element the browser reads as raw text, only the closing tag ends
# it; a part that held one would end its element early.
foreach(part IN ITEMS style module worker script)
    string(TOLOWER "${${part}}" lower)
    if(lower MATCHES "</(style|script)" OR lower MATCHES "<!--")
        message(FATAL_ERROR "the ${part} part holds text that would end its element: ${CMAKE_MATCH_0}")
    endif()
endforeach()

foreach(marker IN ITEMS style worker script)
    string(FIND "${page}" "/*quillet:${marker}*/" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "page.html has no marker /*quillet:${marker}*/")
    endif()
endforeach()
string(REPLACE "/*quillet:style*/" "${style}" page "${page}")
string(REPLACE "/*quillet:worker*/" "${module}\n${worker}" page "${page}")
string(REPLACE "/*quillet:script*/" "${script}" page "${page}")
file(WRITE ${PAGE} "${page}")
