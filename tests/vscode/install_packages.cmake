# npm ci in FOLDER, unless the packages of that same lock file are already
# there: code-server builds native modules as it installs, which takes a while.
#   cmake -DNPM=npm -DFOLDER=... -P install_packages.cmake
set(installed ${FOLDER}/node_modules/.installed-package-lock.json)
if(EXISTS ${installed})
    file(SHA256 ${installed} had)
    file(SHA256 ${FOLDER}/package-lock.json wanted)
    if(had STREQUAL wanted)
        message(STATUS "The test's packages are installed")
        return()
    endif()
endif()
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
                WORKING_DIRECTORY ${FOLDER} INPUT_FILE /dev/null RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${FOLDER}")
endif()
file(COPY_FILE ${FOLDER}/package-lock.json ${installed})
