/*
 * Runs HTTP requests off the main thread and posts each result back to the world that sent it. A
 * request is screened on the caller's thread, then goes either to a worker thread driving libcurl
 * transfers through one multi handle, or to the loopback code, which answers plain requests itself
 * and passes back a connected socket for TLS. A list under a mutex and a wake-up call carry jobs
 * to the worker, whose thread alone then drives them. Both routes end in one settling step that
 * posts the result and lowers the in-flight count.
 */
#include "platform/net/HttpClient.h"

// The calls go through a table filled at load time, not the type-checking macros.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/DynamicLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Loopback.h"

namespace net {

namespace {

// The casts matter: tolower is undefined for negative values, which a plain char above 0x7F can
// be.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// libcurl (with libssl and the rest it links) is loaded for the first request that needs it: one
// to another machine, or a TLS handshake on this one.
#define CHROMA_CURL_CALLS(X)                                                                                     \
    X(global_init) X(global_cleanup) X(multi_init) X(multi_cleanup) X(multi_wakeup) X(multi_perform)              \
    X(multi_info_read) X(multi_poll) X(multi_add_handle) X(multi_remove_handle) X(easy_init) X(easy_cleanup)      \
    X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(slist_append) X(slist_free_all) X(version_info)

// The members take their types from the headers through decltype, so calls are type-checked at
// compile time although the addresses are found at run time.
struct CurlCalls {
#define CHROMA_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
    CHROMA_CURL_CALLS(CHROMA_CURL_MEMBER)
#undef CHROMA_CURL_MEMBER
    // From libssl and the libcrypto under it, for the certificate check.
#define CHROMA_TLS_CALLS(X) \
    X(SSL_CTX_set_verify) X(SSL_CTX_set_cert_verify_callback) X(X509_STORE_CTX_get0_cert) X(i2d_X509) \
    X(X509_STORE_CTX_set_error) X(CRYPTO_free)
#define CHROMA_TLS_MEMBER(name) decltype(&::name) name = nullptr;
    CHROMA_TLS_CALLS(CHROMA_TLS_MEMBER)
#undef CHROMA_TLS_MEMBER
};

// The calls, or nothing (with the reason) when libcurl cannot be loaded. Any thread.
const CurlCalls* LoadCurl(std::string& why) {
    // The static locals make the load happen once, with other threads waiting for it. A failure is
    // remembered too, so later callers get the same reason without a new attempt.
    static CurlCalls calls;
    static std::string failure;
#define CHROMA_CURL_ENTRY(name) {"curl_" #name, reinterpret_cast<void**>(&calls.name)},
#define CHROMA_TLS_ENTRY(name) {#name, reinterpret_cast<void**>(&calls.name)},
    static const bool loaded =
        engine::DynamicLibrary::Load("libcurl.so.4", {CHROMA_CURL_CALLS(CHROMA_CURL_ENTRY)}, failure) &&
        engine::DynamicLibrary::Load("libssl.so.3", {CHROMA_TLS_CALLS(CHROMA_TLS_ENTRY)}, failure);
#undef CHROMA_TLS_ENTRY
#undef CHROMA_CURL_ENTRY
    if (!loaded) why = "Cannot load libcurl: " + failure;
    return loaded ? &calls : nullptr;
}

// Stays null when the load fails; the worker then has no thread, and its jobs fail as they are
// added.
const CurlCalls* curl = nullptr;  // set before the TLS worker starts

// Where a result goes, and the request's count in the background work.
struct Pending {
    std::shared_ptr<HttpOperation> op;
    HttpClient::Callback onDone;
    std::weak_ptr<engine::MainThreadQueue> mainThread;  // gone with its world
};

// Counts requests that passed the screening in Send and are not settled yet. Refused ones never
// enter.
std::atomic<size_t> inFlight{0};

void Deliver(const std::shared_ptr<engine::MainThreadQueue>& queue, std::shared_ptr<HttpOperation> op,
             HttpClient::Callback onDone, HttpResult result);

// Must run once for each count taken in Send. The result is posted before the count drops, so at
// zero no result is still waiting to be posted. If the world is gone, lock() gives null and the
// operation and callback are released on this thread.
void Settle(Pending& pending, HttpResult result) {
    Deliver(pending.mainThread.lock(), std::move(pending.op), std::move(pending.onDone), std::move(result));
    --inFlight;
    engine::BackgroundWork::End();
}

// What one transfer needs, at a fixed heap address: libcurl holds raw pointers to the job, its
// body and its error buffer until the easy handle is cleaned up. Pass the unique_ptr around, never
// the Job itself.
struct Job {
    HttpRequest request;
    Pending pending;
    int socket = -1;  // a connection opened beforehand, given to libcurl
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    bool replyTooLong = false;
    bool refused = false;
    bool checked = false;  // the certificate check ran in this request's handshake
    char errorText[CURL_ERROR_SIZE] = {};
};

// Hands the socket over once. The field drops to -1, so Release does not close what libcurl now
// owns, and a second call returns -1, which libcurl takes as a failed open.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr*) {
    return std::exchange(static_cast<Job*>(user)->socket, -1);
}

// Makes libcurl skip its own connect step for the socket handed over.
int AlreadyConnected(void*, curl_socket_t, curlsocktype) { return CURL_SOCKOPT_ALREADY_CONNECTED; }

size_t WriteReply(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so the buffer never passes the limit. With a limit of 10 and 8
    // bytes held, 2 more are taken and 3 stop the transfer.
    if (job->reply.size() + bytes > job->request.maxReplyBytes) {
        job->replyTooLong = true;
        return 0;  // makes libcurl stop with a write error
    }
    job->reply.append(data, bytes);
    return bytes;
}

// OpenSSL's verification step, replaced: the request's check decides on the leaf certificate.
int VerifyLeaf(X509_STORE_CTX* store, void* user) {
    auto* job = static_cast<Job*>(user);
    // Set even when the check goes on to refuse: Finish needs to tell a handshake that ran the
    // check from one that did not.
    job->checked = true;
    X509* leaf = curl->X509_STORE_CTX_get0_cert(store);
    // Starts as a refusal, so a missing certificate, a failed encoding or a check that throws all
    // end the handshake.
    bool accepted = false;
    if (leaf) {
        unsigned char* der = nullptr;
        const int length = curl->i2d_X509(leaf, &der);
        if (length > 0) {
            // An exception must not unwind through the C frames of OpenSSL and libcurl.
            try {
                accepted = job->request.certificateCheck(
                    std::span<const std::uint8_t>(der, static_cast<size_t>(length)));
            } catch (...) {
                accepted = false;
            }
        }
        // i2d_X509 allocated the buffer because it was given a null pointer. OPENSSL_free is a
        // macro over this function, so the table has to hold the function itself.
        curl->CRYPTO_free(der, OPENSSL_FILE, OPENSSL_LINE);
    }
    if (!accepted) {
        job->refused = true;
        curl->X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    }
    return accepted ? 1 : 0;
}

// libcurl calls this with the context of the coming handshake; `user` is the Job, passed on to
// VerifyLeaf.
CURLcode PrepareTls(CURL*, void* sslContext, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    // Start turns libcurl's own verification off, and with peer verification off in the context a
    // 0 from VerifyLeaf would not stop the handshake.
    curl->SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    curl->SSL_CTX_set_cert_verify_callback(ctx, VerifyLeaf, user);
    return CURLE_OK;
}

// Owns the multi handle and the thread that drives it. Add may be called from any thread; Start
// and Finish run on the worker thread. Other threads touch the multi handle just to wake it, until
// the destructor has joined the thread.
class Worker {
public:
    Worker() {
        curl = LoadCurl(loadFailure_);
        if (!curl) return;
        curl->global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl->multi_init();
        // Started last and in the constructor body: Run uses the multi handle at once, and also
        // stop_, mutex_ and the lists, which are declared after thread_.
        thread_ = std::thread([this] { Run(); });
    }
    ~Worker() {
        if (!curl) return;
        // Set before the wake-up, so the loop sees it when the poll returns. Without the wake-up
        // the join could wait out the poll's full second.
        stop_ = true;
        curl->multi_wakeup(multi_);
        thread_.join();
        // Easy handles have to go before the multi handle they belong to, and both before
        // global_cleanup. These transfers are dropped without a result.
        for (auto& job : active_) Release(*job);
        curl->multi_cleanup(multi_);
        curl->global_cleanup();
    }

    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    void Add(std::unique_ptr<Job> job) {
        // With no library there is no worker thread, so the job fails on the caller's thread.
        if (!curl) {
            Fail(std::move(job), loadFailure_);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        // Comes after the push, so the woken worker finds the job, and outside the lock, so it
        // does not wake into a held mutex.
        curl->multi_wakeup(multi_);
    }

private:
    void Run() {
        std::vector<std::unique_ptr<Job>> arrived;
        while (!stop_) {
            {
                std::lock_guard lock(mutex_);
                // The swap takes the whole batch at once, so callers of Add are not held up while
                // Start runs.
                arrived.swap(incoming_);
            }
            for (auto& job : arrived) Start(std::move(job));
            arrived.clear();
            int running = 0;
            curl->multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl->multi_info_read(multi_, &left)) {
                // The handle and code are passed by value because removing the handle in Finish
                // invalidates msg.
                if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
            }
            // Returns early on socket activity, a libcurl timer or a wake-up. A wake-up sent
            // before the poll begins still counts, so a job added since the swap does not wait out
            // the second.
            curl->multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    void Start(std::unique_ptr<Job> job) {
        // Send leaves this test out for loopback addresses, so it is made here. A socket handed
        // over is still in the job, and Fail closes it.
        if (auto problem = job->request.certificateCheck ? PinningProblem(TlsBackend()) : std::nullopt) {
            Fail(std::move(job), "Refused " + job->request.url + ": " + *problem);
            return;
        }
        CURL* easy = curl->easy_init();
        if (!easy) {
            Fail(std::move(job), "Cannot start the request");
            return;
        }
        // Stored at once, so that from here on Fail also releases the handle.
        job->easy = easy;
        const HttpRequest& r = job->request;
        curl->easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // A 3xx reply therefore comes back as a result with an empty error.
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for timeouts, which does not suit a process with
        // several threads.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");  // loopback never leaves the machine
        // libcurl reads 0 as no timeout, so zero, negative and sub-millisecond values become 1 ms.
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, r.timeoutSeconds * 1000)));
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorText);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteReply);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl->easy_setopt(easy, CURLOPT_PRIVATE, job.get());
        if (r.method == "POST") {
            curl->easy_setopt(easy, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying, so the body must stay unchanged in the
            // job. The explicit size lets it hold zero bytes.
            curl->easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
            curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        } else {
            curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        for (const auto& [name, value] : r.headers)
            job->headers = curl->slist_append(job->headers, (name + ": " + value).c_str());
        // A name with nothing after the colon removes the header libcurl would add by itself.
        job->headers = curl->slist_append(job->headers, "Expect:");  // no 100-continue pause
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
        if (job->socket >= 0) {
            curl->easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
            curl->easy_setopt(easy, CURLOPT_OPENSOCKETDATA, job.get());
            curl->easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, AlreadyConnected);
        }
        if (r.certificateCheck) {
            // The check stands in for chain and host-name verification, and a pinned request
            // never rides on, resumes or leaves behind a connection another request could use.
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
            curl->easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
            curl->easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            curl->easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
            // Only some TLS back ends offer the hook; without it every server would be taken.
            if (curl->easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, PrepareTls) != CURLE_OK ||
                curl->easy_setopt(easy, CURLOPT_SSL_CTX_DATA, job.get()) != CURLE_OK) {
                // `r` is still valid while the message is built: moving `job` passes the pointer
                // on, not the Job.
                Fail(std::move(job), "Refused " + r.url + ": this libcurl cannot run the certificate check");
                return;
            }
        }
        if (curl->multi_add_handle(multi_, easy) != CURLM_OK) {
            Fail(std::move(job), "Cannot start the request");
            return;
        }
        // A job enters the list only after joining the multi handle, so Finish can find it by its
        // easy handle.
        active_.push_back(std::move(job));
    }

    void Finish(CURL* easy, CURLcode code) {
        auto it = std::find_if(active_.begin(), active_.end(), [easy](const auto& j) { return j->easy == easy; });
        if (it == active_.end()) return;
        // The job leaves its slot first, then the last entry fills the gap, as the order carries
        // no meaning. If it was the last entry itself, an already empty pointer moves onto itself.
        std::unique_ptr<Job> job = std::move(*it);
        *it = std::move(active_.back());
        active_.pop_back();
        curl->multi_remove_handle(multi_, easy);

        HttpResult result;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.certificateRefused = job->refused;
        // The order of these cases picks the message: a refusal also shows up as a failed
        // handshake, and an overlong reply as a write error, so the precise causes come before
        // libcurl's code.
        if (job->refused) {
            result.status = 0;
            result.error = "The server's certificate was refused by the certificate check";
        } else if (job->request.certificateCheck && !job->checked && code == CURLE_OK) {
            // No handshake ran the check (a reused connection or session): nothing was verified.
            result.status = 0;
            result.certificateRefused = true;
            result.error = "The server's certificate was not checked; the reply is not taken";
        } else if (job->replyTooLong) {
            result.error = "The reply is longer than " + std::to_string(job->request.maxReplyBytes) + " bytes";
        } else if (code != CURLE_OK) {
            // The buffer stays empty when libcurl has no detail to give; the general text for the
            // code then serves.
            result.error = job->errorText[0] ? job->errorText : curl->easy_strerror(code);
        }
        // Has to follow the cases above, since it fills the error only where none is set.
        detail::MarkErrorStatus(result);
        result.body = std::move(job->reply);
        // Released before settling, so the libcurl handle is gone when the in-flight count drops.
        Release(*job);
        Settle(job->pending, std::move(result));
    }

    // For jobs not in active_. The status stays 0, as no reply came.
    void Fail(std::unique_ptr<Job> job, std::string error) {
        Release(*job);
        HttpResult result;
        result.error = std::move(error);
        Settle(job->pending, std::move(result));
    }

    // Can run twice on a job, since each resource is reset as it is given up. Without libcurl only
    // the socket can exist.
    void Release(Job& job) {
        if (job.socket >= 0) close(std::exchange(job.socket, -1));  // not taken by libcurl
        if (!curl) return;
        if (job.easy) {
            curl->multi_remove_handle(multi_, job.easy);
            curl->easy_cleanup(job.easy);
            job.easy = nullptr;
        }
        // Freed after the easy handle, which refers to the list without copying it.
        curl->slist_free_all(job.headers);
        job.headers = nullptr;
    }

    std::string loadFailure_;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> incoming_;
    std::vector<std::unique_ptr<Job>> active_;  // worker thread only
};

void Deliver(const std::shared_ptr<engine::MainThreadQueue>& queue, std::shared_ptr<HttpOperation> op,
             HttpClient::Callback onDone, HttpResult result) {
    // No world is left to tell: the callback is released without running, and the operation never
    // reads as done.
    if (!queue) return;
    queue->Post([op = std::move(op), onDone = std::move(onDone), result = std::move(result)]() mutable {
        // Completed before the callback runs, so the operation already reads as done inside it.
        // The captured op keeps the result alive during the call.
        detail::Complete(*op, std::move(result));
        if (onDone) onDone(op->Result());
    });
}

}  // namespace

void detail::Complete(HttpOperation& op, HttpResult result) {
    op.result_ = std::move(result);
    op.done_ = true;
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::Post(std::string url, std::string body, HttpHeaders headers) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

// Loads libcurl if that has not happened yet. Empty when the load fails or the library has no TLS.
std::string TlsBackend() {
    std::string why;
    const CurlCalls* calls = LoadCurl(why);
    const curl_version_info_data* info = calls ? calls->version_info(CURLVERSION_NOW) : nullptr;
    return info && info->ssl_version ? info->ssl_version : "";
}

// Goes by the start of the name: "OpenSSL/3.0.13" passes, while a name starting with "GnuTLS/" is
// refused.
std::optional<std::string> PinningProblem(std::string_view tlsBackend) {
    if (tlsBackend.starts_with("OpenSSL/")) return std::nullopt;
    return "a request with a pinned certificate needs libcurl built with OpenSSL, not " +
           (tlsBackend.empty() ? std::string("one without TLS") : std::string(tlsBackend));
}

bool IsLoopbackUrl(std::string_view url) { return detail::ParseLoopback(url).has_value(); }

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request, Callback onDone) {
    auto op = std::make_shared<HttpOperation>();
    engine::World* world = engine::World::CurrentOrNull();
    std::shared_ptr<engine::MainThreadQueue> queue = world ? world->MainThread() : nullptr;
    std::optional<detail::LoopbackAddress> loopback = detail::ParseLoopback(request.url);
    // The first rule broken gives the reason, and an empty string lets the request through. The
    // back-end test comes last because it may load libcurl, which a plain loopback request does
    // without.
    std::string refusal;
    if (!queue) {
        refusal = "No running world to hand the result to";
    } else if (request.method != "GET" && request.method != "POST") {
        refusal = "Unsupported HTTP method " + request.method;
    } else if (request.certificateCheck && !StartsWithNoCase(request.url, "https://")) {
        // A plain address would skip the certificate check altogether.
        refusal = "Refused " + request.url + ": a request with a pinned certificate needs an https:// address";
    } else if (!StartsWithNoCase(request.url, "https://") && !StartsWithNoCase(request.url, "http://")) {
        refusal = "Refused " + request.url + ": only http:// and https:// addresses are allowed";
    } else if (auto problem = request.certificateCheck && !loopback ? PinningProblem(TlsBackend()) : std::nullopt) {
        // Checked here for other machines; on this one once a connection is open (Worker::Start).
        refusal = "Refused " + request.url + ": " + *problem;
    }
    if (!refusal.empty()) {
        engine::Log::Error("[HttpClient] " + refusal);
        HttpResult result;
        result.error = std::move(refusal);
        // Goes through the queue so the callback never runs inside Send. With no queue the
        // operation completes at once and the callback is not run.
        if (queue) {
            Deliver(queue, op, std::move(onDone), std::move(result));
        } else {
            detail::Complete(*op, std::move(result));
        }
        return op;
    }
    // Counted before the job is handed on, because it can be settled before Send returns and would
    // otherwise take the unsigned count below zero.
    ++inFlight;
    engine::BackgroundWork::Begin();
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->pending = {op, std::move(onDone), queue};
    if (!loopback) {
        Worker::Get().Add(std::move(job));
        return op;
    }
    // The loopback worker answers plain requests itself and hands a TLS one's open connection on.
    detail::LoopbackTask task;
    // Copied rather than moved: a TLS request still needs the job's own copy when libcurl takes
    // over.
    task.request = job->request;
    task.where = std::move(*loopback);
    // The shared_ptr lets both closures refer to one job and stay copyable. The loopback code
    // calls one or the other, not both.
    auto shared = std::make_shared<std::unique_ptr<Job>>(std::move(job));
    task.done = [shared](HttpResult result) { Settle((*shared)->pending, std::move(result)); };
    task.connected = [shared](int socket, double secondsLeft) {
        std::unique_ptr<Job> handed = std::move(*shared);
        handed->socket = socket;
        // Time spent connecting counts against the request: after 0.5 s of a 30 s limit, libcurl
        // gets 29.5 s.
        handed->request.timeoutSeconds = secondsLeft;
        Worker::Get().Add(std::move(handed));
    };
    detail::SendLoopback(std::move(task));
    return op;
}

std::size_t HttpClient::InFlight() { return inFlight; }

}  // namespace net
