# The browser build (emscripten): compile and link options, the libraries built
# by web/deps.sh, and the site: the page, the game's code and one packed
# download of the assets and the font. Included by the top-level CMakeLists.txt
# before the libraries are looked up.
#
#   emcmake cmake -S . -B build-web/game -DCMAKE_PREFIX_PATH=<deps prefix> ...
#   cmake --build build-web/game --target site     -> build-web/site/

set(BRISKO_WEB_SITE "${PROJECT_SOURCE_DIR}/build-web/site" CACHE PATH "Where the page is assembled")
set(BRISKO_WEB_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH
  "The font with Chinese glyphs that the page packs (subset to the game's texts)")

# The toolchain's JavaScript steps need Debian's node modules, whichever node runs them.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The libraries' headers come before the compiler's own copies of old SDL headers.
foreach(dir IN LISTS CMAKE_PREFIX_PATH)
  include_directories(BEFORE SYSTEM "${dir}/include/SDL2" "${dir}/include")
endforeach()

# What the compiler's standard library lacks: <coroutine> (it has only
# std::experimental's), the floating-point to_chars and std::atomic of a
# shared_ptr.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++20")
check_cxx_source_compiles("#include <coroutine>\nint main() { return 0; }" BRISKO_HAVE_COROUTINE)
check_cxx_source_compiles("#include <atomic>\n#include <memory>
int main() { std::atomic<std::shared_ptr<int>> p; return p.load() != nullptr; }"
  BRISKO_HAVE_ATOMIC_SHARED_PTR)
check_cxx_source_compiles("#include <charconv>
int main() { char b[32]; return std::to_chars(b, b + 32, 1.5f, std::chars_format::fixed).ptr == b; }"
  BRISKO_HAVE_FLOAT_TO_CHARS)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT BRISKO_HAVE_COROUTINE)
  include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat/coroutine")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
endif()
if(NOT BRISKO_HAVE_ATOMIC_SHARED_PTR)
  add_compile_options("SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${PROJECT_SOURCE_DIR}/web/compat/forced/atomic_shared_ptr.h>")
endif()
if(NOT BRISKO_HAVE_FLOAT_TO_CHARS)
  include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat/charconv")
endif()

# The game throws and catches; native WebAssembly exceptions keep that cheap.
# Awaiting one task from another hands over by a tail call.
add_compile_options(-fwasm-exceptions -mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)
# The warnings the desktop compiler gives and no more: clang's -Wconversion also
# checks signedness, and clang warns of unused private fields and lambda captures
# and of std::filesystem::u8path, where gcc does not.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-sign-conversion>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-unused-private-field>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-declarations>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-unused-lambda-capture>)

# Static builds of the SDL libraries export only their -static targets.
find_package(SDL2 REQUIRED CONFIG)
foreach(lib SDL2 SDL2_ttf SDL2_image SDL2_mixer)
  find_package(${lib} REQUIRED CONFIG)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
set(OPENSSL_USE_STATIC_LIBS ON)

# Called once the game's targets exist.
function(brisko_web_site)
  set(site "${BRISKO_WEB_SITE}")
  set(pack "${CMAKE_CURRENT_BINARY_DIR}/pack")
  set(web "${PROJECT_SOURCE_DIR}/web")

  # SDL's audio resumes the browser's audio context on the first tap through these.
  set(funcs "${CMAKE_CURRENT_BINARY_DIR}/library-funcs.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  target_link_options(brisko PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -lidbfs.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS,ccall
    "--pre-js=${web}/storage.js" "--js-library=${web}/pixel_ratio.js")
  set_property(TARGET brisko APPEND PROPERTY LINK_DEPENDS "${web}/storage.js;${web}/pixel_ratio.js")
  set_target_properties(brisko PROPERTIES SUFFIX ".js")

  # The player's own pictures become levels in the page as well: the game
  # compiles the file the page hands it (picked or dropped), and the page asks
  # the compiler for the largest file it takes.
  target_link_libraries(gameplay PUBLIC levelc_compiler)
  target_link_libraries(brisko PRIVATE levelc_compiler)
  target_sources(brisko PRIVATE "${web}/PictureBound.cpp")

  # The font, cut down to the characters the game's texts use.
  find_program(BRISKO_PYFTSUBSET pyftsubset REQUIRED)
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/assets/_Configs/*" "${PROJECT_SOURCE_DIR}/assets/_UI/*"
    "${PROJECT_SOURCE_DIR}/assets/scenes/*")
  add_custom_command(OUTPUT "${pack}/fonts/cjk.ttf" "${pack}/fonts/chars.txt"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${pack}/fonts"
    COMMAND python3 "${web}/font_chars.py" "${pack}/fonts/chars.txt"
            "${PROJECT_SOURCE_DIR}/assets" "${PROJECT_SOURCE_DIR}/src"
    COMMAND "${BRISKO_PYFTSUBSET}" "${BRISKO_WEB_FONT}" --font-number=0
            "--text-file=${pack}/fonts/chars.txt" "--output-file=${pack}/fonts/cjk.ttf"
            --layout-features=* --drop-tables+=FFTM
    DEPENDS "${web}/font_chars.py" ${text_sources}
    COMMENT "Cutting the font down to the game's characters")

  # One download: the assets the game reads at run time, and the font.
  set(packer "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py")
  if(NOT EXISTS "${packer}")
    get_filename_component(emroot "${CMAKE_C_COMPILER}" DIRECTORY)
    set(packer "${emroot}/tools/file_packager.py")
  endif()
  if(NOT EXISTS "${packer}")
    set(packer "/usr/share/emscripten/tools/file_packager.py")
  endif()
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
  add_custom_command(OUTPUT "${pack}/brisko.data" "${pack}/brisko-data.js"
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            python3 "${packer}" "${pack}/brisko.data"
            "--preload" "${PROJECT_SOURCE_DIR}/assets@/assets" "${pack}/fonts/cjk.ttf@/fonts/cjk.ttf"
            "--exclude" "*/art/*" "--js-output=${pack}/brisko-data.js" --no-node
    DEPENDS ${asset_files} "${pack}/fonts/cjk.ttf"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Packing the assets")

  # The icons, drawn from the home screen's emblem.
  find_program(BRISKO_CONVERT NAMES convert-im6.q16 convert REQUIRED)
  set(home "${PROJECT_SOURCE_DIR}/assets/_UI/主界面.json")
  set(icons "${CMAKE_CURRENT_BINARY_DIR}/icons")
  add_custom_command(OUTPUT "${icons}/icon-512.png" "${icons}/icon-192.png" "${icons}/favicon.ico"
                            "${icons}/icon-maskable-512.png" "${icons}/apple-touch-icon.png"
    COMMAND python3 "${web}/icons.py" "${home}" "${icons}" "${BRISKO_CONVERT}"
    DEPENDS "${web}/icons.py" "${home}"
    COMMENT "Drawing the page's icons")

  # The site: content-hashed names, the page that names them, the worker that
  # keeps them, compressed copies.
  set(page_files index.html page.css page.js sw.js)
  list(TRANSFORM page_files PREPEND "${web}/page/")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/site.stamp")
  set(strings "${PROJECT_SOURCE_DIR}/assets/_Configs/StringLocalizationConfig.json")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:brisko>" "${pack}/brisko.js"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE_DIR:brisko>/brisko.wasm" "${pack}/brisko.wasm"
    COMMAND python3 "${web}/site.py" "${site}" "${web}/page" "${icons}" "${strings}"
            "${pack}/brisko.js" "${pack}/brisko.wasm" "${pack}/brisko.data" "${pack}/brisko-data.js"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS brisko "${web}/site.py" ${page_files} "${strings}" "${pack}/brisko.data"
            "${pack}/brisko-data.js" "${icons}/icon-512.png"
    COMMENT "Assembling the site")
  add_custom_target(site ALL DEPENDS "${stamp}")
endfunction()
