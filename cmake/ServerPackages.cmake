# What the score service (server/) needs from the system: Boost.Beast for HTTP, nlohmann's
# JSON, OpenSSL for tokens and their hashes, ICU for the name rules and SQLite for the
# default store (CLI11 and threads come with the desktop's packages).
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(nlohmann_json 3.10 CONFIG REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
