#include "StoreKinds.h"

#include <cstdlib>
#include <stdexcept>

#include <pqxx/pqxx>

#include "store/PostgresStore.h"

namespace corvanta::scores::testing {
namespace {

// The database of with-postgres.sh. Without it the PostgreSQL cases fail: they are never
// skipped, so that a run that silently lost its database cannot pass.
std::string postgresUrl() {
    const char* url = std::getenv("CORVANTA_TEST_POSTGRES_URL");
    if (!url || !*url) {
        throw std::runtime_error("CORVANTA_TEST_POSTGRES_URL is not set: run under tests/server/postgres/with-postgres.sh");
    }
    return url;
}

StoreKind postgresKind() {
    return StoreKind{
        "PostgreSQL",
        [] {
            pqxx::connection c(postgresUrl());
            pqxx::nontransaction t(c);
            t.exec("DROP SCHEMA public CASCADE");
            t.exec("CREATE SCHEMA public");
        },
        [](int connections) { return openPostgresStore(postgresUrl(), connections); },
        [] {
            pqxx::connection c(postgresUrl());
            pqxx::nontransaction t(c);
            return t.exec1("SELECT count(*) FROM schema_version")[0].as<long long>();
        },
    };
}

}  // namespace

std::vector<StoreKind> storeKinds() {
    return {postgresKind()};
}

}  // namespace corvanta::scores::testing
