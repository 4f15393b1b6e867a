// The network kit's texts on any input: the kept outbox and the score service's answers,
// read by the kit's JSON helpers. Whatever the input, no crash, and:
//   - a text is JSON exactly when nlohmann-json takes it as JSON, and then reads to the same
//     value (the texts on devices were written and read by nlohmann-json before);
//   - what the helpers write again reads back to the same and writes the same;
//   - an outbox read from the input writes a text that reads back to the same items;
//   - the answers' readers give nothing or what the text holds, never more.
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/JsonText.h"
#include "platform/network_kit/Outbox.h"
#include "platform/network_kit/ServiceProtocol.h"

namespace {

using namespace corvanta;

[[noreturn]] void fail(const char* what, const std::string& input) {
    std::fprintf(stderr, "kit text invariant broken: %s\ninput: %s\n", what, input.c_str());
    std::abort();
}

// The same value, names and order included.
bool sameValue(const nlohmann::json& a, const nlohmann::json& b) {
    // nlohmann-json reads "-0" as a signed integer, its "0" written back as an unsigned one.
    if (a.is_number_integer() && b.is_number_integer()) return a == b;
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) return std::memcmp(&a.get_ref<const double&>(), &b.get_ref<const double&>(), sizeof(double)) == 0;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key() || !sameValue(*i, *j)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i])) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    json::Document doc;
    const bool parsed = doc.parse(text);
    const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false);
    if (parsed == theirs.is_discarded()) fail("JSON taken where nlohmann-json did not, or the other way", text);
    if (parsed) {
        const std::string written = json::Writer().value(doc.root()).take();
        if (!sameValue(nlohmann::json::parse(written, nullptr, false), theirs)) fail("a value read differently", text);
        json::Document again;
        if (!again.parse(written) || json::Writer().value(again.root()).take() != written) {
            fail("a written value does not write the same again", text);
        }
    }

    std::deque<network_kit::OutboxItem> items;
    network_kit::Outbox::decode(text, items);
    std::deque<network_kit::OutboxItem> back;
    const std::string kept = network_kit::Outbox::encode(items);
    if (!network_kit::Outbox::decode(kept, back)) fail("a written outbox does not read back whole", text);
    if (network_kit::Outbox::encode(back) != kept) fail("an outbox reads back different", text);

    namespace protocol = network_kit::protocol;
    const network_kit::HttpResponse ok{200, text, -1, ""};
    if (const auto board = protocol::readBoard(ok); board && !parsed) fail("a board read from no JSON", text);
    if (const auto result = protocol::readResult(ok); result && (result->score < 0 || result->rank < 0)) {
        fail("a negative count in a result", text);
    }
    if (const auto signUp = protocol::readSignUp(ok); signUp && signUp->token.empty()) fail("an empty token", text);
    if (const auto player = protocol::readPlayerText(text)) {
        if (player->id <= 0) fail("a player number that is not positive", text);
        if (protocol::readPlayerText(protocol::playerText(*player)) != player) fail("a player reads back different", text);
    }
    if (!protocol::errorCode(ok).empty() && !parsed) fail("an error code read from no JSON", text);
    return 0;
}
