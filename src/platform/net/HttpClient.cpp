#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace net {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

struct Job {
    HttpRequest request;
    std::shared_ptr<HttpOperation> op;
    HttpClient::Callback onDone;
    std::weak_ptr<engine::MainThreadQueue> mainThread;  // gone with its world
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    bool replyTooLong = false;
    bool refused = false;
    bool checked = false;  // the certificate check ran in this request's handshake
    char errorText[CURL_ERROR_SIZE] = {};
};

size_t WriteReply(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t bytes = size * count;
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
    job->checked = true;
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    bool accepted = false;
    if (leaf) {
        unsigned char* der = nullptr;
        const int length = i2d_X509(leaf, &der);
        if (length > 0) {
            try {
                accepted = job->request.certificateCheck(
                    std::span<const std::uint8_t>(der, static_cast<size_t>(length)));
            } catch (...) {
                accepted = false;
            }
        }
        OPENSSL_free(der);
    }
    if (!accepted) {
        job->refused = true;
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    }
    return accepted ? 1 : 0;
}

CURLcode PrepareTls(CURL*, void* sslContext, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(ctx, VerifyLeaf, user);
    return CURLE_OK;
}

void Deliver(const std::shared_ptr<engine::MainThreadQueue>& queue, std::shared_ptr<HttpOperation> op,
             HttpClient::Callback onDone, HttpResult result);

class Worker {
public:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }
    ~Worker() {
        stop_ = true;
        curl_multi_wakeup(multi_);
        thread_.join();
        for (auto& job : active_) Release(*job);
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    void Add(std::unique_ptr<Job> job) {
        ++inFlight_;
        engine::BackgroundWork::Begin();
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        curl_multi_wakeup(multi_);
    }

    size_t InFlight() const { return inFlight_; }

private:
    void Run() {
        std::vector<std::unique_ptr<Job>> arrived;
        while (!stop_) {
            {
                std::lock_guard lock(mutex_);
                arrived.swap(incoming_);
            }
            for (auto& job : arrived) Start(std::move(job));
            arrived.clear();
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    void Start(std::unique_ptr<Job> job) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            Fail(std::move(job), "Cannot start the request");
            return;
        }
        job->easy = easy;
        const HttpRequest& r = job->request;
        curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");  // loopback never leaves the machine
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, r.timeoutSeconds * 1000)));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteReply);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
        if (r.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        for (const auto& [name, value] : r.headers)
            job->headers = curl_slist_append(job->headers, (name + ": " + value).c_str());
        job->headers = curl_slist_append(job->headers, "Expect:");  // no 100-continue pause
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
        if (r.certificateCheck) {
            // The check stands in for chain and host-name verification, and a pinned request
            // never rides on, resumes or leaves behind a connection another request could use.
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
            curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
            // Only some TLS back ends offer the hook; without it every server would be taken.
            if (curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, PrepareTls) != CURLE_OK ||
                curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, job.get()) != CURLE_OK) {
                Fail(std::move(job), "Refused " + r.url + ": this libcurl cannot run the certificate check");
                return;
            }
        }
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            Fail(std::move(job), "Cannot start the request");
            return;
        }
        active_.push_back(std::move(job));
    }

    void Finish(CURL* easy, CURLcode code) {
        auto it = std::find_if(active_.begin(), active_.end(), [easy](const auto& j) { return j->easy == easy; });
        if (it == active_.end()) return;
        std::unique_ptr<Job> job = std::move(*it);
        *it = std::move(active_.back());
        active_.pop_back();
        curl_multi_remove_handle(multi_, easy);

        HttpResult result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.certificateRefused = job->refused;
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
            result.error = job->errorText[0] ? job->errorText : curl_easy_strerror(code);
        } else if (result.status >= 400) {
            result.error = "HTTP error " + std::to_string(result.status);
        }
        result.body = std::move(job->reply);
        Release(*job);
        Deliver(job->mainThread.lock(), std::move(job->op), std::move(job->onDone), std::move(result));
        --inFlight_;
        engine::BackgroundWork::End();
    }

    void Fail(std::unique_ptr<Job> job, std::string error) {
        Release(*job);
        HttpResult result;
        result.error = std::move(error);
        Deliver(job->mainThread.lock(), std::move(job->op), std::move(job->onDone), std::move(result));
        --inFlight_;
        engine::BackgroundWork::End();
    }

    void Release(Job& job) {
        if (job.easy) {
            curl_multi_remove_handle(multi_, job.easy);
            curl_easy_cleanup(job.easy);
            job.easy = nullptr;
        }
        curl_slist_free_all(job.headers);
        job.headers = nullptr;
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> inFlight_{0};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> incoming_;
    std::vector<std::unique_ptr<Job>> active_;  // worker thread only
};

void Deliver(const std::shared_ptr<engine::MainThreadQueue>& queue, std::shared_ptr<HttpOperation> op,
             HttpClient::Callback onDone, HttpResult result) {
    if (!queue) return;
    queue->Post([op = std::move(op), onDone = std::move(onDone), result = std::move(result)]() mutable {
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

std::string TlsBackend() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version ? info->ssl_version : "";
}

std::optional<std::string> PinningProblem(std::string_view tlsBackend) {
    if (tlsBackend.starts_with("OpenSSL/")) return std::nullopt;
    return "a request with a pinned certificate needs libcurl built with OpenSSL, not " +
           (tlsBackend.empty() ? std::string("one without TLS") : std::string(tlsBackend));
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request, Callback onDone) {
    auto op = std::make_shared<HttpOperation>();
    engine::World* world = engine::World::CurrentOrNull();
    std::shared_ptr<engine::MainThreadQueue> queue = world ? world->MainThread() : nullptr;
    std::string refusal;
    if (!queue) {
        refusal = "No running world to hand the result to";
    } else if (request.method != "GET" && request.method != "POST") {
        refusal = "Unsupported HTTP method " + request.method;
    } else if (auto problem = request.certificateCheck ? PinningProblem(TlsBackend()) : std::nullopt) {
        refusal = "Refused " + request.url + ": " + *problem;
    } else if (request.certificateCheck && !StartsWithNoCase(request.url, "https://")) {
        // A plain address would skip the certificate check altogether.
        refusal = "Refused " + request.url + ": a request with a pinned certificate needs an https:// address";
    } else if (!StartsWithNoCase(request.url, "https://") && !StartsWithNoCase(request.url, "http://")) {
        refusal = "Refused " + request.url + ": only http:// and https:// addresses are allowed";
    }
    if (!refusal.empty()) {
        engine::Log::Error("[HttpClient] " + refusal);
        HttpResult result;
        result.error = std::move(refusal);
        if (queue) {
            Deliver(queue, op, std::move(onDone), std::move(result));
        } else {
            detail::Complete(*op, std::move(result));
        }
        return op;
    }
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->op = op;
    job->onDone = std::move(onDone);
    job->mainThread = queue;
    Worker::Get().Add(std::move(job));
    return op;
}

std::size_t HttpClient::InFlight() { return Worker::Get().InFlight(); }

}  // namespace net
