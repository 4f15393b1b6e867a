# The score service's PostgreSQL store (libpqxx), included by server/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)

add_library(corvanta_scores_postgres STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/store/PostgresStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/store/postgres/ConnectionPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/store/postgres/CounterBatches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/store/postgres/Schema.cpp)
target_include_directories(corvanta_scores_postgres PUBLIC ${CMAKE_CURRENT_LIST_DIR}/src)
target_compile_options(corvanta_scores_postgres PRIVATE ${CORVANTA_WARNINGS})
target_link_libraries(corvanta_scores_postgres PUBLIC PkgConfig::PQXX corvanta_scores_database_url Threads::Threads)
