# Writes PAGE/sw-version.js for the page's service worker (frontends/web-page/static/sw.js): the
# build's version, a hash of every file's name and bytes, and the files it keeps for visits with
# no network, as addresses relative to the page. Left out are the worker and this file
# themselves, and the precompressed copies (FILE.gz), which the server sends in place of FILE.
#
#   cmake -DPAGE=build-web/page -P cmake/web/ServiceWorkerVersion.cmake
if(NOT PAGE OR NOT IS_DIRECTORY "${PAGE}")
  message(FATAL_ERROR " ServiceWorkerVersion.cmake: PAGE=\"${PAGE}\" is not a folder")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${PAGE}" "${PAGE}/*")
list(FILTER files EXCLUDE REGEX "(^|/)(sw\\.js|sw-version\\.js)$")
list(FILTER files EXCLUDE REGEX "\\.gz$")
list(SORT files)
set(listing "")
set(entries "")
foreach(name ${files})
  file(SHA256 "${PAGE}/${name}" sha256)
  string(APPEND listing "${name} ${sha256}\n")
  string(APPEND entries "    \"${name}\",\n")
endforeach()
# The worker is part of the build too: a new worker with the same files is a new version.
if(EXISTS "${PAGE}/sw.js")
  file(SHA256 "${PAGE}/sw.js" sha256)
  string(APPEND listing "sw.js ${sha256}\n")
endif()
string(SHA256 version "${listing}")
string(SUBSTRING "${version}" 0 16 version)
set(text "// Written by the build (cmake/web/ServiceWorkerVersion.cmake); read by sw.js.\n")
string(APPEND text "self.saudeBuild = {\n  version: \"${version}\",\n  files: [\n${entries}  ],\n};\n")
# Rewritten only when it changes, so that an unchanged build is not a new version to the browser.
set(out "${PAGE}/sw-version.js")
if(EXISTS "${out}")
  file(READ "${out}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${out}" "${text}")
endif()
