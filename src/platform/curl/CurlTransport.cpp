#include "platform/curl/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/platform/Platform.h"

namespace corvanta::curl {
namespace {

using network_kit::HttpRequest;
using network_kit::HttpResponse;

constexpr int kDefaultTimeoutMs = 10000;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// What a request must not carry to the wire: a method that is not one word of capitals, a
// path that does not start with '/' or holds a space or control character, a header with
// a line break (it would smuggle in headers of its own). Empty when the request is fine.
std::string requestProblem(const HttpRequest& request) {
    if (request.method.empty() || request.method.size() > 16 ||
        !std::all_of(request.method.begin(), request.method.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return "unsupported method";
    }
    if (request.path.empty() || request.path.front() != '/' ||
        std::any_of(request.path.begin(), request.path.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; })) {
        return "bad request path";
    }
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || name.find(':') != std::string::npos || hasLineBreakOrNul(name) ||
            hasLineBreakOrNul(value)) {
            return "bad request header";
        }
    }
    return {};
}

// Retry-After as seconds from now: a number of seconds, or an HTTP date. -1 when absent or
// unreadable.
int parseRetryAfter(const std::string& value) {
    if (value.empty()) return -1;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (value.size() > 9) return 1'000'000'000;
        return std::atoi(value.c_str());
    }
    time_t when = curl_getdate(value.c_str(), nullptr);
    if (when < 0) return -1;
    time_t now = std::time(nullptr);
    return when <= now ? 0 : static_cast<int>(std::min<time_t>(when - now, 1'000'000'000));
}

std::string trimmed(const char* data, std::size_t size) {
    std::size_t begin = 0, end = size;
    while (begin < end && (data[begin] == ' ' || data[begin] == '\t')) ++begin;
    while (end > begin && (data[end - 1] == ' ' || data[end - 1] == '\t' || data[end - 1] == '\r' ||
                           data[end - 1] == '\n')) {
        --end;
    }
    return std::string(data + begin, end - begin);
}

bool startsWithNoCase(const char* data, std::size_t size, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != 0; ++i) {
        if (i >= size) return false;
        char c = data[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// What one transfer collects from libcurl's callbacks.
struct Transfer {
    std::string body;
    std::string retryAfter;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (startsWithNoCase(data, bytes, "http/")) {
        transfer->retryAfter.clear();  // a new answer (after a 100 Continue): its own headers
    } else if (startsWithNoCase(data, bytes, "retry-after:")) {
        constexpr std::size_t kName = sizeof("retry-after:") - 1;
        transfer->retryAfter = trimmed(data + kName, bytes - kName);
    }
    return bytes;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool append(Slist& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    list.release();
    list.reset(grown);
    return true;
}

HttpResponse failure(std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    return response;
}

}  // namespace

struct CurlTransport::Worker {
    struct Job {
        HttpRequest request;
        Done done;
    };
    struct Answer {
        Done done;
        HttpResponse response;
    };

    std::string baseUrl;
    Limits limits;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;        // waiting to be sent, in order
    std::deque<Answer> answers;   // come in, waiting for poll()
    std::atomic<bool> stopping{false};
    std::thread thread;
    bool running = false;         // the thread was started; otherwise every request fails

    Worker(std::string url, Limits l) : baseUrl(std::move(url)), limits(l) {
        while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
        initCurlOnce();
        multi = curl_multi_init();
        easy = curl_easy_init();
        if (multi == nullptr || easy == nullptr) return;
        try {
            thread = std::thread([this] { run(); });
            running = true;
        } catch (const std::exception&) {
            running = false;
        }
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (multi != nullptr) curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (multi != nullptr) curl_multi_cleanup(multi);
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping.load() || !queue.empty(); });
                if (stopping) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            std::optional<HttpResponse> response = perform(job.request);
            if (!response) return;  // abandoned: the transport is going away
            std::lock_guard lock(mutex);
            answers.push_back(Answer{std::move(job.done), std::move(*response)});
        }
    }

    // One request on the reused handle (its connection stays open for the next one).
    // Nothing when the transport stopped before the answer came.
    std::optional<HttpResponse> perform(const HttpRequest& request) {
        if (std::string problem = requestProblem(request); !problem.empty()) return failure(problem);

        curl_easy_reset(easy);  // keeps the open connection, forgets the last request's options
        Transfer transfer;
        transfer.maxBytes = limits.maxAnswerBytes;
        char errorText[CURL_ERROR_SIZE] = {};
        const std::string url = baseUrl + request.path;
        const long timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : kDefaultTimeoutMs;

        Slist headers;
        bool listed = append(headers, "Content-Type: application/json") && append(headers, "Accept: application/json") &&
                      append(headers, "Expect:");  // no 100-continue round trip for larger bodies
        for (const auto& [name, value] : request.headers) listed = listed && append(headers, name + ": " + value);
        if (!listed) return failure("out of memory");

        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // An abandoned transfer does not wait for a name lookup still running in curl's
        // resolver thread (a dead DNS server would hold the destructor for seconds).
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min<long>(limits.connectTimeoutMs, timeoutMs));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "corvanta");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            // POST with the body; any other method is the same with its own name.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
            if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }

        std::optional<CURLcode> result = transferUntilDone();
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
        if (!result) return std::nullopt;

        if (*result != CURLE_OK) {
            if (transfer.tooLarge) {
                return failure("the answer is longer than " + std::to_string(limits.maxAnswerBytes) + " bytes");
            }
            return failure(errorText[0] != 0 ? std::string(errorText) : std::string(curl_easy_strerror(*result)));
        }
        HttpResponse response;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.body = std::move(transfer.body);
        response.retryAfterSeconds = parseRetryAfter(transfer.retryAfter);
        if (response.status == 0) response.error = "no HTTP status in the answer";
        return response;
    }

    // Drives the transfer through the multi handle, so that the destructor's wake-up ends
    // the wait at once, whatever state the connection is in.
    std::optional<CURLcode> transferUntilDone() {
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
        std::optional<CURLcode> result;
        while (!stopping) {
            int active = 0;
            if (curl_multi_perform(multi, &active) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
            }
            if (result) break;
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        curl_multi_remove_handle(multi, easy);
        if (stopping) return std::nullopt;
        return result;
    }
};

CurlTransport::CurlTransport(std::string baseUrl) : CurlTransport(std::move(baseUrl), Limits{}) {}

CurlTransport::CurlTransport(std::string baseUrl, Limits limits)
    : worker_(std::make_unique<Worker>(std::move(baseUrl), limits)) {}

CurlTransport::~CurlTransport() = default;

void CurlTransport::send(network_kit::HttpRequest request, Done done) {
    try {
        std::lock_guard lock(worker_->mutex);
        if (worker_->running) {
            worker_->queue.push_back(Worker::Job{std::move(request), std::move(done)});
        } else {
            worker_->answers.push_back(Worker::Answer{std::move(done), failure("the network is not available")});
        }
    } catch (const std::exception&) {
        return;  // out of memory: the request is dropped
    }
    worker_->wake.notify_one();
}

void CurlTransport::poll() {
    std::deque<Worker::Answer> ready;
    {
        std::lock_guard lock(worker_->mutex);
        ready.swap(worker_->answers);
    }
    // A callback may send again; the lock is not held while they run.
    for (Worker::Answer& answer : ready) {
        if (!answer.done) continue;
        try {
            answer.done(answer.response);
        } catch (const std::exception& e) {
            engine::log("scores: an answer's handler failed: %s", e.what());
        }
    }
}

}  // namespace corvanta::curl
