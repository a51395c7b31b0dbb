cmake_policy(SET CMP0057 NEW)

# Writes SITE_DIR/precache.js: every file of the site, and a version that changes with
# any of their contents, so that the service worker replaces its copies when one changed.
# A page file that the sources no longer have (renamed or split) is removed first: copying
# never deletes, and the offline cache would keep serving it.
file(GLOB_RECURSE files RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
file(GLOB_RECURSE page_files RELATIVE "${PAGE_DIR}" "${PAGE_DIR}/*")
foreach(file IN LISTS files)
    if(NOT file IN_LIST page_files AND NOT file MATCHES "^(data/|karvelin\\.|precache\\.js)")
        file(REMOVE "${SITE_DIR}/${file}")
    endif()
endforeach()
file(GLOB_RECURSE files RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
list(REMOVE_ITEM files precache.js sw.js)
list(SORT files)
set(hashes "")
set(entries "    './',\n")
foreach(file IN LISTS files)
    file(SHA256 "${SITE_DIR}/${file}" hash)
    string(APPEND hashes "${file}:${hash}\n")
    string(APPEND entries "    './${file}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)
file(WRITE "${SITE_DIR}/precache.js.new"
    "self.PRECACHE_VERSION = '${version}';\nself.PRECACHE_FILES = [\n${entries}];\n")
file(COPY_FILE "${SITE_DIR}/precache.js.new" "${SITE_DIR}/precache.js" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE_DIR}/precache.js.new")
