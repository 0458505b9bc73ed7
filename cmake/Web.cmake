# The browser build's libraries, under the names the desktop build finds them by. scripts/web
# builds Bullet and SQLite for the browser and passes their folders; GLFW, WebGL 2 and OpenAL
# come with emscripten.
foreach(dir DEVRIYE_WEB_BULLET DEVRIYE_WEB_SQLITE DEVRIYE_WEB_INCLUDE DEVRIYE_WEB_SOUNDS)
  if(NOT IS_DIRECTORY "${${dir}}")
    message(FATAL_ERROR "${dir} is not a folder (build for the browser through scripts/web)")
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${DEVRIYE_WEB_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${DEVRIYE_WEB_INCLUDE})

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${DEVRIYE_WEB_SQLITE}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${DEVRIYE_WEB_SQLITE}/include)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${DEVRIYE_WEB_BULLET}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${DEVRIYE_WEB_BULLET}/lib/libBulletDynamics.a
  ${DEVRIYE_WEB_BULLET}/lib/libBulletCollision.a ${DEVRIYE_WEB_BULLET}/lib/libLinearMath.a)

add_library(PkgConfig::GLFW INTERFACE IMPORTED)
target_link_options(PkgConfig::GLFW INTERFACE -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE openal)
add_library(Threads::Threads INTERFACE IMPORTED)

set(DEVRIYE_SOUND_DIR_WEB ${DEVRIYE_WEB_SOUNDS})

# The engine catches its own errors (a damaged scene or saved file, a failing scenario step) and
# goes on; emscripten's default would end the page at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
