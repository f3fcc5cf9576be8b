/*
 * Runs a local stand-alone server with two HTTP fronts, one plain and one with TLS for encrypted
 * reports, and an NTP responder beside them. The constructor opens the store, loads the
 * certificate and registers the routes; Bind takes the ports and seeds the documents; Start gives
 * each listener a thread, and Stop or the destructor ends them. Bind must come before Start,
 * because the seeded documents and the origin check use the ports really bound. Handlers turn a
 * request into checked values with the readers of Requests.h, work on the one shared store and
 * answer mostly in JSON.
 */
#include "Service.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>

#include "Dashboard.h"
#include "Requests.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/json/Json.h"

namespace services {

using records::Json;

namespace fs = std::filesystem;

namespace {

// The collectors that /collect/{collector} accepts. The name is checked before the body is read as
// a batch, and a name not listed here gets a 404.
const char* const kCollectors[] = {"app-analytics", "game-analytics", "social"};

void SendJson(httplib::Response& res, int status, const Json& json) {
    res.status = status;
    res.set_content(Dump(json), "application/json");
}
// Errors go out as {"error": message}. The report route is the exception: it answers a refusal in
// plain text.
void SendError(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status, Json{{"error", message}});
}

// Answers a body that was refused.
void SendRefusal(httplib::Response& res, const Refusal& refusal) { SendError(res, refusal.status, refusal.message); }

// A whole-number query parameter: `fallback` when it is absent; nothing, after a 400, when it
// is not a decimal whole number from `lo` to `hi`. `clamp` brings numbers outside into the
// range instead (page sizes).
std::optional<std::int64_t> QueryInt(const httplib::Request& req, httplib::Response& res, const char* name,
                                     std::int64_t fallback, std::int64_t lo, std::int64_t hi, bool clamp = false) {
    // Only a missing parameter gives the fallback. One that is present but empty fails the test
    // below and gets the 400.
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so `end` must reach the end of the
    // text: "12a" is refused. A number too large for 64 bits still counts as whole here, so that
    // clamping can deal with it.
    bool whole = !text.empty() && ec != std::errc::invalid_argument && end == text.data() + text.size();
    // On overflow from_chars leaves `value` untouched, so the sign chooses the extreme. With a
    // range of 1 to 1000 and `clamp`, a number of thirty nines becomes INT64_MAX and then 1000.
    if (whole && ec == std::errc::result_out_of_range) value = text.front() == '-' ? INT64_MIN : INT64_MAX;
    // Without `clamp` an overflowed number is refused even if `hi` is INT64_MAX, because `ec` is
    // still set.
    if (whole && (clamp || (ec == std::errc() && value >= lo && value <= hi))) return std::clamp(value, lo, hi);
    SendError(res, 400, std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " +
                            std::to_string(hi));
    // The 400 is already in `res`, so a caller that gets nothing must return without writing
    // another answer.
    return std::nullopt;
}

// The stored value is text; the type of the rule's fallback decides what comes back. An integer
// fallback gives a number, any other leaves the text a string, and a setting never stored gives
// the fallback itself.
Json SettingValue(Store& store, const SettingRule& rule) {
    auto text = store.Setting(rule.name);
    if (!text) return rule.fallback;
    if (rule.fallback.is_number_integer()) {
        try {
            return std::stoll(*text);
        } catch (const std::exception&) {
            // stoll throws on text that does not start with a number or does not fit; the default
            // then stands in, so one bad stored value does not fail the request.
            return rule.fallback;
        }
    }
    return *text;
}

Json SettingValue(Store& store, std::string_view name) {
    for (const auto& rule : SettingRules())
        if (name == rule.name) return SettingValue(store, rule);
    // Callers pass names written in the code, so a miss means that a name here and the rules
    // disagree. Inside a handler the exception becomes a 500.
    throw std::logic_error("no setting " + std::string(name));
}

// Walks the rules and not the store: settings never changed appear with their defaults, and a
// stored key without a rule does not appear.
Json SettingsJson(Store& store) {
    Json out = Json::object();
    for (const auto& rule : SettingRules()) out[rule.name] = SettingValue(store, rule);
    return out;
}

// A Host header or the part of an Origin after its scheme: a name or an address ("[v6]" in
// brackets) and an optional port of digits; nothing when the text is not of that form.
std::optional<std::pair<std::string, std::string>> SplitHostPort(const std::string& text) {
    std::string host, rest;
    if (!text.empty() && text.front() == '[') {
        // An IPv6 address holds colons of its own, so the port can only be looked for after the
        // closing bracket. The brackets stay part of the host.
        size_t close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = text.substr(0, close + 1), rest = text.substr(close + 1);
    } else {
        size_t colon = text.find(':');
        // "localhost:8470" splits into "localhost" and ":8470". Without a colon, substr with npos
        // takes the whole text as the host.
        host = text.substr(0, colon), rest = colon == std::string::npos ? "" : text.substr(colon);
    }
    // What follows the host must be nothing, or a colon with at least one digit. "localhost:" and
    // "localhost:80x" are refused, and so is "::1" without brackets, since its host part is empty.
    if (host.empty() || (!rest.empty() && (rest.front() != ':' || rest.size() == 1 ||
                                           rest.find_first_not_of("0123456789", 1) != std::string::npos)))
        return std::nullopt;
    // The port is returned as text without its colon, and as "" when none was given.
    return std::make_pair(host, rest.empty() ? "" : rest.substr(1));
}

// The dashboard and its API answer only requests addressed to a loopback name, and take
// changes only from pages of their own origin: a web page elsewhere can neither read them
// through a rebound name nor post to them. A repeated Host or Origin is refused: which one
// counts would differ between this check and whatever reads the request next.
bool FromOwnOrigin(const httplib::Request& req, int port) {
    if (req.get_header_value_count("Host") != 1 || req.get_header_value_count("Origin") > 1) return false;
    auto host = SplitHostPort(req.get_header_value("Host"));
    if (!host) return false;
    const std::string& name = host->first;
    // rfind with position 0 is a prefix test. It needs the address check beside it, because a host
    // name can begin with "127." too.
    bool loopbackName = name == "localhost" || name == "[::1]" || (IsAddressLiteral(name) && name.rfind("127.", 0) == 0);
    if (!loopbackName) return false;
    // Browsers leave Origin out of ordinary same-origin GET requests, so its absence must not
    // refuse the dashboard's own reads.
    if (!req.has_header("Origin")) return true;
    std::string origin = req.get_header_value("Origin");
    const std::string scheme = "http://";
    if (origin.rfind(scheme, 0) != 0) return false;
    auto from = SplitHostPort(origin.substr(scheme.size()));
    // The name must match the Host exactly, so a page opened through localhost cannot make changes
    // through the numeric address. The port is compared as text with the bound HTTP port.
    return from && from->first == name && from->second == std::to_string(port);
}

constexpr int kExportLimit = 10000;  // the most events one export holds
// Bounds the filter texts and the id of /api/device. The error messages of both spell out 256, so
// they must change with it.
constexpr size_t kFilterTextLimit = 256;

// The filter of the dashboard's event list from the query; 400 for a text over its bound or a
// time that is not a whole number of milliseconds.
std::optional<EventFilter> ReadEventFilter(const httplib::Request& req, httplib::Response& res) {
    EventFilter f;
    // The pointers lead into `f`, so the loop fills its fields in place. A parameter that is
    // absent reads as "".
    const std::pair<const char*, std::string*> texts[] = {
        {"service", &f.service}, {"device", &f.device}, {"name", &f.name}, {"q", &f.search}};
    for (const auto& [key, into] : texts) {
        *into = req.get_param_value(key);
        if (into->size() > kFilterTextLimit) {
            SendError(res, 400, std::string(key) + " is longer than 256 bytes");
            return std::nullopt;
        }
    }
    auto from = QueryInt(req, res, "from", 0, 0, INT64_MAX);
    // `to` is read only when `from` was good, so a second error cannot overwrite the first answer.
    // A `to` that holds a value therefore means `from` holds one too. The same chain is used
    // wherever several numbers are read.
    auto to = from ? QueryInt(req, res, "to", INT64_MAX, 0, INT64_MAX) : std::nullopt;
    if (!to) return std::nullopt;
    f.fromMs = *from, f.toMs = *to;
    return f;
}

// Parameters are stored as text and parsed here, so they nest as JSON in the answer. Text that
// does not parse goes out as an empty object and does not fail the whole list.
Json EventsJson(const std::vector<EventRow>& rows) {
    Json out = Json::array();
    for (const auto& e : rows)
        out.push_back(Json{{"id", e.id},
                           {"receivedMs", e.receivedMs},
                           {"service", e.service},
                           {"device", e.device},
                           {"name", e.name},
                           {"parameters", records::TryParseJson(e.parameters).value_or(Json::object())},
                           {"sequence", e.sequence}});
    return out;
}

Json ReportJson(const ReportRow& r) {
    // The report is null both when no plain text was kept and when the text does not parse; the
    // other fields go out either way.
    Json report = r.plain.empty() ? Json(nullptr) : records::TryParseJson(r.plain).value_or(Json(nullptr));
    return Json{{"id", r.id},           {"receivedMs", r.receivedMs}, {"accepted", r.accepted},
                {"reason", r.reason},   {"eventType", r.eventType},   {"eventValue", r.eventValue},
                {"revenue", r.revenue}, {"userKeyId", r.userKeyId},   {"deviceKeyId", r.deviceKeyId},
                {"country", r.country}, {"isVpn", r.isVpn},           {"isCheat", r.isCheat},
                {"report", report}};
}

// One CSV cell: quoted when it holds a separator, quote or line break, and when a spreadsheet
// would read it as a formula (a leading = + - @, tab or carriage return), which also gets a
// leading apostrophe so it stays text.
std::string CsvCell(const std::string& text) {
    bool formula = !text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos;
    std::string cell = formula ? "'" + text : text;
    // A formula cell is quoted even without a separator: =1+1 becomes "'=1+1". A negative number
    // held as text also counts as a formula, so -5 becomes "'-5".
    if (!formula && cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string out = "\"";
    // A quote inside a quoted cell is written twice: a"b becomes "a""b".
    for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The header and the rows must keep the same column order. The numbers are written as they are,
// while the texts go through CsvCell; the parameters stay raw JSON text, so their quotes come out
// doubled.
std::string EventsCsv(const std::vector<EventRow>& rows) {
    std::string out = "id,receivedMs,service,device,sequence,name,parameters\r\n";
    for (const auto& e : rows)
        out += std::to_string(e.id) + "," + std::to_string(e.receivedMs) + "," + CsvCell(e.service) + "," +
               CsvCell(e.device) + "," + std::to_string(e.sequence) + "," + CsvCell(e.name) + "," +
               CsvCell(e.parameters) + "\r\n";
    return out;
}

// An exception_ptr gives up its message only by being rethrown. The second catch takes objects not
// derived from std::exception, which have no message to log.
void LogFailedReport(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("chroma-services: POST /v1/encEvent failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("chroma-services: POST /v1/encEvent failed");
    }
}

// A file that gives no text reads as empty instead of throwing. For the certificate or key this
// ends in the constructor's TLS error.
std::string ReadFile(const fs::path& path) { return engine::Files::ReadAllText(path).value_or(""); }

// Slow or idle clients wait in the front's event loop, not in a worker: reports keep their
// answer times while thousands of connections sit open.
FrontLimits Limits(size_t bodyLimit, int loops) {
    FrontLimits limits;
    limits.bodyLimit = bodyLimit;
    limits.loops = loops;
    rlimit files{};
    // 128 descriptors are held back from the connections and the rest is halved: a limit of 1024
    // gives (1024 - 128) / 2 = 448 for each front. If the limit is infinite or cannot be read, the
    // default of FrontLimits stays.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        limits.connectionLimit = std::max<size_t>(64, (files.rlim_cur - 128) / 2);  // two ports share them
    return limits;
}

// Sets up what both route tables share. The body limit is the same one that the table's front gets
// through Limits, so the two must be changed together.
void Configure(RouteTable& server, size_t bodyLimit) {
    server.set_payload_max_length(bodyLimit);
    server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
        // This text stays when the thrown object is not a std::exception, as the second catch
        // leaves it alone.
        std::string what = "unknown error";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        engine::Log::Error("chroma-services: " + req.method + " " + req.path + " failed: " + what);
        SendError(res, 500, "the server could not answer: " + what);
    });
    // Answered on both ports and outside the dashboard's origin check, so a probe may use any Host
    // header.
    server.Get("/api/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Post("/api/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
}

// On success *bound gets the port the front really holds, which later code uses in place of the
// wanted one. On failure *bound is left as it was and *error tells the reason.
bool BindFront(HttpFront& front, const std::string& host, int wanted, int* bound, const char* what,
               std::string* error) {
    // Cleared so that an old value is not reported as the reason. If it is still 0 after a
    // failure, the message says "bind failed".
    errno = 0;
    if (!front.Bind(host, wanted)) {
        // Taken at once, because building the message may itself change errno.
        int code = errno;
        *error = std::string("cannot listen on ") + host + ":" + std::to_string(wanted) + " for " + what + " (" +
                 (code == EADDRINUSE ? "the port is in use: is another chroma-services running?"
                                     : code ? std::strerror(code) : "bind failed") +
                 ")";
        return false;
    }
    *bound = front.Port();
    return true;
}

// The report port's TLS: its certificate and key, TLS 1.2 at least, no renegotiation.
SSL_CTX* ReportTls(const std::string& cert, const std::string& key) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return nullptr;
    // A memory BIO reads straight from the given string without copying, so `cert` and `key` must
    // live until the BIOs are freed below.
    BIO* certBio = BIO_new_mem_buf(cert.data(), static_cast<int>(cert.size()));
    BIO* keyBio = BIO_new_mem_buf(key.data(), static_cast<int>(key.size()));
    X509* x509 = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* pkey = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    // The chain stops at the first failure, so a certificate or key that could not be parsed never
    // reaches the context. SSL_CTX_check_private_key makes sure that the two belong together.
    bool ok = x509 && pkey && SSL_CTX_use_certificate(ctx, x509) == 1 && SSL_CTX_use_PrivateKey(ctx, pkey) == 1 &&
              SSL_CTX_check_private_key(ctx) == 1 && SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1;
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    // By default OpenSSL wants a write that could not finish repeated with the same buffer. These
    // modes let it take part of the data and accept the rest from another place in memory.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // The context holds its own references to the certificate and key, so these are freed on
    // success too. The free functions accept null, which covers a failed parse.
    X509_free(x509);
    EVP_PKEY_free(pkey);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ok) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    // The caller owns the context; Service frees it in its destructor.
    return ctx;
}

}  // namespace

// Accepts numeric addresses only. A name such as localhost is refused here, since nothing is
// looked up.
bool IsLoopbackLiteral(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    // s_addr is in network byte order, so ntohl must come before the shift that leaves the first
    // byte. The whole range starting with 127 passes; for IPv6 only ::1 does.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

Service::Service(ServiceOptions options) : options_(std::move(options)) {
    // Checked before anything else, so a refused host leaves the data directory untouched.
    if (!IsLoopbackLiteral(options_.host))
        throw std::runtime_error("--host must be a loopback address (127.0.0.1 or ::1), not " + options_.host);
    cipher_ = ReportCipher::FromSettings();
    keys_ = EnsureReportKey(options_.dataDir);
    store_ = std::make_unique<Store>(options_.dataDir / "chroma-services.db");

    http_ = std::make_unique<RouteTable>();
    https_ = std::make_unique<RouteTable>();
    tls_ = ReportTls(ReadFile(keys_.certificate), ReadFile(keys_.key));
    if (!tls_) throw std::runtime_error("cannot set up TLS with " + keys_.certificate.string());
    // Both tables are filled completely before the fronts are built on them. No port is open yet,
    // so handlers must read ports_ when they run, not when they are registered.
    Configure(*http_, kHttpBodyLimit);
    Configure(*https_, kReportBodyLimit);
    Routes();
    ReportRoutes();
    // Without a TLS context this front speaks plain HTTP.
    httpFront_ = std::make_unique<HttpFront>(*http_, nullptr, Limits(kHttpBodyLimit, 4));
    // Reports wait on their group commit: more loops make larger groups.
    httpsFront_ = std::make_unique<HttpFront>(*https_, tls_, Limits(kReportBodyLimit, 16));
}

Service::~Service() {
    // The order matters: Stop joins the threads that run the fronts, then the fronts go, and only
    // then the TLS context that the second one was given.
    Stop();
    httpFront_.reset();
    httpsFront_.reset();
    SSL_CTX_free(tls_);
}

namespace {
// A seed with "{httpPort}" and "{httpsPort}" replaced by the ports.
std::string Rendered(std::string text, const Ports& ports) {
    // After each replacement the search goes on from the inserted port. That holds only digits, so
    // it cannot form a new mark and the loop ends.
    for (const auto& [mark, port] : {std::pair<std::string, int>{"{httpPort}", ports.http}, {"{httpsPort}", ports.https}})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), std::to_string(port));
    return text;
}

// The form kept under "seedPorts", such as "8470,8471", which PortsOf reads back. The NTP port is
// left out because no mark in a seed stands for it.
std::string PortsText(const Ports& ports) { return std::to_string(ports.http) + "," + std::to_string(ports.https); }

// The ports of an earlier seeding; the default ones for a database seeded before they were kept.
Ports PortsOf(const std::optional<std::string>& text) {
    Ports ports{8470, 8471, 0};
    // sscanf may have filled the first port before failing on the second: "9000" alone sets http
    // to 9000 and returns 1. Both are therefore reset together.
    if (text && std::sscanf(text->c_str(), "%d,%d", &ports.http, &ports.https) != 2) ports = {8470, 8471, 0};
    return ports;
}
}  // namespace

// Needs the bound ports in ports_. The seed directory is read on every start, because the
// unrendered seeds are needed to tell which documents are still as they were seeded.
void Service::SeedDocuments() {
    std::map<std::string, std::string> seeds;
    std::error_code ec;
    // With the error_code overloads, a directory that is missing or cannot be opened means no
    // seeds instead of an exception.
    if (!options_.seedDir.empty() && fs::is_directory(options_.seedDir, ec)) {
        for (const auto& entry : fs::directory_iterator(options_.seedDir, ec)) {
            if (entry.path().extension() != ".json") continue;
            // The file name without its extension becomes the document's name: levels.json seeds
            // "levels".
            std::string name = entry.path().stem().string(), error;
            std::string text = ReadFile(entry.path());
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
            if (!IsSafeName(name) || !records::TryParseJson(text, &error, {kDocumentLimit, 32})) {
                // A bad name ends the test before the parse, so `error` is still empty and the
                // other message is chosen. A bad seed is only skipped; the start goes on.
                engine::Log::Warning("chroma-services: skipped the seed " + entry.path().string() + ": " +
                                     (error.empty() ? "not a parameter name" : error));
                continue;
            }
            seeds[name] = text;
        }
    }
    // Documents name this instance's own ports. Seeded documents left as they were seeded follow
    // the ports of a later start; edited ones are kept.
    std::map<std::string, std::string> rendered;
    for (const auto& [name, text] : seeds) rendered[name] = Rendered(text, ports_);
    const std::string now = PortsText(ports_);
    if (!store_->SeedDocumentsOnce(rendered)) {
        const std::optional<std::string> before = store_->Setting("seedPorts");
        // With unchanged ports each seed would render to the same text as before, so there is
        // nothing to move.
        if (before == now) return;
        const Ports old = PortsOf(before);
        const auto documents = store_->Documents();
        for (const auto& [name, text] : seeds) {
            auto held = documents.find(name);
            // The held text is compared with the seed rendered for the old ports. If "{httpPort}"
            // was seeded as 8470 and the port is now 9000, a document still saying 8470 is
            // rewritten. An edited one differs and stays, and so does one whose seed file has
            // changed since.
            if (held != documents.end() && held->second == Rendered(text, old)) store_->PutDocument(name, rendered[name]);
        }
    }
    // Written after the documents: if a start is cut short before this, the next one still
    // compares with the old ports and moves those that are left.
    store_->PutSetting("seedPorts", now);
}

// Stops at the first port that cannot be taken and says which in *error. Documents are seeded only
// when all three are bound.
bool Service::Bind(std::string* error) {
    const std::string& host = options_.host;
    if (!BindFront(*httpFront_, host, options_.httpPort, &ports_.http, "HTTP", error)) return false;
    if (!BindFront(*httpsFront_, host, options_.httpsPort, &ports_.https, "HTTPS", error)) return false;
    std::string why;
    if (!ntp_.Bind(host, options_.ntpPort, &why)) {
        *error = "cannot listen on " + host + ":" + std::to_string(options_.ntpPort) + " for NTP (UDP) (" +
                 (why == std::strerror(EADDRINUSE) ? "the port is in use: is another chroma-services running?" : why) +
                 ")";
        return false;
    }
    ports_.ntp = ntp_.Port();
    // Comes last because the seeds carry the ports just bound, and before Start, so that requests
    // are answered from documents that already name them.
    SeedDocuments();
    return true;
}

// Returns once both fronts report that they are running. The NTP thread is started too but not
// waited for.
void Service::Start() {
    threads_.emplace_back([this] { httpFront_->Run(); });
    threads_.emplace_back([this] { httpsFront_->Run(); });
    threads_.emplace_back([this] { ntp_.Run(); });
    while (!httpFront_->Running() || !httpsFront_->Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Service::Stop() {
    // Does nothing before Start or on a second call, so the destructor can call it after an
    // explicit Stop.
    if (threads_.empty()) return;
    httpFront_->Stop();
    httpsFront_->Stop();
    ntp_.Stop();
    // All listeners are told to stop before the first join, so they wind down together. Stop must
    // not be called from one of these threads, since a thread cannot join itself.
    for (auto& t : threads_) t.join();
    threads_.clear();
}

void Service::ReportRoutes() {
    https_->Post("/v1/encEvent", [this](const httplib::Request& req, httplib::Response& res) {
        // A rejected report is stored as well, with its reason, so the dashboard can show it. Only
        // the answer differs.
        ReportRow row = ReadReport(req.body, cipher_);
        if (row.accepted) {
            res.set_content("ok", "text/plain");
        } else {
            engine::Log::Warning("chroma-services: rejected a report: " + row.reason);
            res.status = 400;
            res.set_content(row.reason, "text/plain");
        }
        // The answer goes out once the report is committed; the loop answers others meanwhile.
        auto release = HttpFront::HoldAnswer();
        // Without a release function the answer cannot be held, so the report is stored within the
        // handler. A failure then becomes a 500 through the exception handler.
        if (!release) {
            store_->AddReport(row);
            return;
        }
        try {
            // The callback may run after this handler has returned. It therefore holds its own
            // copy of `release` and must not touch `req` or `res`.
            store_->AddReportThen(std::move(row), [release](std::int64_t, bool, std::exception_ptr error) {
                if (error) LogFailedReport(error);
                release(!error);
            });
        } catch (...) {
            // A held answer must be released on this path too, or the client would be left
            // waiting; the error then goes on to the exception handler.
            release(false);
            throw;
        }
    });
}

// The handlers capture `this`, so the Service must outlive the fronts that call them. The routes
// before the dashboard part answer under any Host header; those wrapped in `guarded` do not.
void Service::Routes() {
    auto& http = *http_;

    http.Get("/ip", [this](const httplib::Request& req, httplib::Response& res) {
        std::string ip = SettingValue(*store_, "publicIp").get<std::string>();
        // With no address set, the caller gets the one it connected from, which is a loopback
        // address because the fronts listen only there.
        res.set_content(ip.empty() ? req.remote_addr : ip, "text/plain");
    });

    http.Get(R"(/geo/([^/]+)/json/?)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string ip = req.matches[1];
        // The address is only checked and repeated in the answer. The country comes from the
        // settings, whatever the address.
        if (!IsAddressLiteral(ip)) return SendError(res, 400, "not an IP address: " + ip);
        SendJson(res, 200,
                 Json{{"ip", ip},
                      {"country_name", SettingValue(*store_, "geoCountryName")},
                      {"country_code", SettingValue(*store_, "geoCountryCode")}});
    });

    http.Post("/remote-config/fetch", [this](const httplib::Request& req, httplib::Response& res) {
        Refusal refusal;
        auto instance = ReadFetchRequest(req.body, &refusal);
        if (!instance) return SendRefusal(res, refusal);
        std::int64_t now = NowMs();
        std::int64_t throttle = SettingValue(*store_, "fetchThrottleSeconds").get<std::int64_t>() * 1000;
        // A throttle of 0 turns the limit off, and an instance not seen before is let through.
        // Callers that name no instance share the entry "", so they throttle one another.
        if (auto last = store_->LastFetchMs(*instance); throttle > 0 && last && now < *last + throttle) {
            std::int64_t until = *last + throttle;
            // Rounded up to whole seconds, so a client that waits as told is not early: 1500 ms
            // left gives (1500 + 999) / 1000 = 2.
            res.set_header("Retry-After", std::to_string((until - now + 999) / 1000));
            return SendJson(res, 429, Json{{"status", "throttled"}, {"throttledUntilMs", until}, {"fetchTimeMs", now}});
        }
        // Only an answered fetch is recorded. A throttled one returned above, so repeated tries do
        // not push the waiting time further out.
        store_->RecordFetch(*instance, now);
        Json parameters = Json::object();
        // A cleared document is left out, so the client sees no such parameter instead of an empty
        // one. The values go out as strings that hold JSON text.
        for (const auto& [name, value] : store_->Documents())
            if (!value.empty()) parameters[name] = value;
        SendJson(res, 200, Json{{"status", "success"}, {"fetchTimeMs", now}, {"parameters", parameters}});
    });

    http.Post(R"(/collect/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string service = req.matches[1];
        if (std::find(std::begin(kCollectors), std::end(kCollectors), service) == std::end(kCollectors))
            return SendError(res, 404, "no collector named " + service);
        Refusal refusal;
        Json refused;
        auto rows = ReadEventBatch(service, req.body, &refusal, &refused);
        if (!rows) return SendRefusal(res, refusal);
        auto result = store_->AddEvents(*rows);
        // The answer is 200 even if some events were left out, so a client must look at `refused`
        // to learn of them.
        SendJson(res, 200, Json{{"stored", result.stored}, {"repeated", result.repeated}, {"refused", refused}});
    });

    http.Get(R"(/push/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string device = req.matches[1];
        if (!IsSafeName(device)) return SendError(res, 400, "not a device name: " + device);
        auto after = QueryInt(req, res, "after", 0, 0, INT64_MAX);
        if (!after) return;
        Json messages = Json::array();
        // At most 100 messages go out in one answer. A device asks again with the last id it has
        // seen as `after`.
        for (const auto& p : store_->PushAfter(device, *after, 100))
            messages.push_back(Json{{"id", p.id},
                                    {"sentMs", p.createdMs},
                                    {"title", p.title},
                                    {"body", p.body},
                                    {"data", records::TryParseJson(p.data).value_or(Json::object())}});
        SendJson(res, 200, Json{{"messages", messages}});
    });

    http.Get("/privacy-policy/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(PolicyPage("Privacy Policy",
                                   "Chroma Climb - Color Bounce keeps your progress on your device. With your consent, "
                                   "anonymous usage and advertising data are shared with our analytics and advertising "
                                   "partners to improve the game and show ads. Companion rewards players also share "
                                   "their companion identity and play events with the rewards service."),
                        "text/html; charset=utf-8");
    });
    http.Get("/terms-of-use/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(PolicyPage("Terms of Use",
                                   "Chroma Climb - Color Bounce is offered as it is, for personal entertainment. Stars "
                                   "and skins have no value outside the game. Rewards earned through the companion app "
                                   "follow that app's own terms."),
                        "text/html; charset=utf-8");
    });

    http.Get(R"(/store/([^/]+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(PolicyPage("Store page", "The store page of " + std::string(req.matches[1]) +
                                                     " stands here in place of the real store."),
                        "text/html; charset=utf-8");
    });

    // The dashboard and its API.
    auto guarded = [this](auto handler) {
        // `handler` is captured by value because the returned function outlives the call to
        // `guarded`.
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            // The port is read on each request: the routes are registered in the constructor,
            // before Bind has set it.
            if (!FromOwnOrigin(req, ports_.http)) return SendError(res, 403, "the dashboard answers only its own pages");
            handler(req, res);
        };
    };

    http.Get("/", guarded([this](const httplib::Request&, httplib::Response& res) {
        DashboardView view;
        view.httpPort = ports_.http, view.httpsPort = ports_.https, view.ntpPort = ports_.ntp;
        view.dataDir = options_.dataDir.string();
        view.pin = keys_.pinText;
        view.reports = store_->LastReports(50);
        view.events = store_->LastEvents(50);
        for (const auto& doc : store_->Documents()) view.documents.push_back(doc);
        // Kept in a variable because items() only refers to its object; looping over a temporary
        // would leave it dangling.
        Json settings = SettingsJson(*store_);
        // Dump writes each value as JSON, so the page gets strings with their quotes and numbers
        // without.
        for (const auto& [name, value] : settings.items()) view.settings.emplace_back(name, Dump(value));
        res.set_content(DashboardPage(view), "text/html; charset=utf-8");
    }));

    http.Get("/api/reports", guarded([this](const httplib::Request& req, httplib::Response& res) {
        // Clamped, not refused: limit=5000 gives 1000 and limit=0 gives 1.
        auto limit = QueryInt(req, res, "limit", 50, 1, 1000, true);
        if (!limit) return;
        Json out = Json::array();
        for (const auto& r : store_->LastReports(static_cast<int>(*limit))) out.push_back(ReportJson(r));
        SendJson(res, 200, out);
    }));

    http.Get("/api/events", guarded([this](const httplib::Request& req, httplib::Response& res) {
        auto after = QueryInt(req, res, "after", 0, 0, INT64_MAX);
        auto limit = after ? QueryInt(req, res, "limit", 500, 1, 10000, true) : std::nullopt;
        if (!limit) return;
        SendJson(res, 200, EventsJson(store_->EventsAfter(*after, static_cast<int>(*limit))));
    }));

    // The event list: newest first, narrowed by the filter, paged with `before` (the last id seen).
    http.Get("/api/events/find", guarded([this](const httplib::Request& req, httplib::Response& res) {
        auto filter = ReadEventFilter(req, res);
        auto before = filter ? QueryInt(req, res, "before", INT64_MAX, 1, INT64_MAX) : std::nullopt;
        auto limit = before ? QueryInt(req, res, "limit", 50, 1, 1000, true) : std::nullopt;
        if (!limit) return;
        // One row more than the page is asked for, to learn whether another page exists without
        // counting. For a limit of 50, a 51st row sets `more` and is then dropped.
        auto rows = store_->FindEvents(*filter, *before, static_cast<int>(*limit) + 1);
        bool more = rows.size() > static_cast<size_t>(*limit);
        // The rows run newest first, so this drops the oldest, which the next page starts with.
        if (more) rows.pop_back();
        SendJson(res, 200, Json{{"events", EventsJson(rows)}, {"more", more}});
    }));

    // What the filter shows, whole (up to the export bound), as CSV or JSON.
    http.Get("/api/events/export", guarded([this](const httplib::Request& req, httplib::Response& res) {
        std::string format = req.has_param("format") ? req.get_param_value("format") : "json";
        // Checked before the search, and before `format` becomes part of the file name in the
        // header.
        if (format != "json" && format != "csv") return SendError(res, 400, "format must be csv or json");
        auto filter = ReadEventFilter(req, res);
        if (!filter) return;
        // INT64_MAX as the `before` id starts from the newest event, so when more events match
        // than the bound allows, the oldest are left out.
        auto rows = store_->FindEvents(*filter, INT64_MAX, kExportLimit);
        res.set_header("Content-Disposition", "attachment; filename=\"events." + format + "\"");
        if (format == "json") return SendJson(res, 200, EventsJson(rows));
        res.set_content(EventsCsv(rows), "text/csv; charset=utf-8");
    }));

    // Per minute over the last hour: the filter's events and the reported revenue.
    http.Get("/api/stats", guarded([this](const httplib::Request& req, httplib::Response& res) {
        auto filter = ReadEventFilter(req, res);
        if (!filter) return;
        // Cut to the start of a minute and taken 59 minutes back, which makes 60 minutes with the
        // current one: at 12:34:56 the span starts at 11:35:00.
        std::int64_t since = (NowMs() / 60000 - 59) * 60000;
        auto minutes = [](const std::vector<MinuteTotal>& rows) {
            Json out = Json::array();
            for (const auto& m : rows) out.push_back(Json::array({m.minute, m.value}));
            return out;
        };
        // Events follow the whole filter, but revenue is narrowed by the device alone. Both lists
        // hold [minute, value] pairs.
        SendJson(res, 200, Json{{"sinceMinute", since / 60000},
                                {"events", minutes(store_->EventsPerMinute(*filter, since))},
                                {"revenue", minutes(store_->RevenuePerMinute(filter->device, since))}});
    }));

    // One device: the companion identities its reports carry, its reports, events and push messages.
    http.Get("/api/device", guarded([this](const httplib::Request& req, httplib::Response& res) {
        std::string device = req.get_param_value("id");
        // A missing id reads as empty and is refused, so the lists below are not asked for without
        // a device.
        if (device.empty() || device.size() > kFilterTextLimit)
            return SendError(res, 400, "id must name a device (1 to 256 bytes)");
        Json identities = Json::array(), reports = Json::array(), push = Json::array();
        std::set<std::pair<std::string, std::string>> seen;
        for (const auto& r : store_->DeviceReports(device, 200)) {
            // insert tells whether the pair is new, so each identity is listed once, in the order
            // in which the reports first show it.
            if (seen.insert({r.userKeyId, r.deviceKeyId}).second)
                identities.push_back(Json{{"userKeyId", r.userKeyId}, {"deviceKeyId", r.deviceKeyId}});
            reports.push_back(ReportJson(r));
        }
        for (const auto& p : store_->PushAfter(device, 0, 100))
            push.push_back(Json{{"id", p.id}, {"sentMs", p.createdMs}, {"title", p.title}, {"body", p.body},
                                {"data", records::TryParseJson(p.data).value_or(Json::object())}});
        // Only the device is set. The time range keeps the defaults of EventFilter, whereas
        // ReadEventFilter sets both ends itself.
        EventFilter filter;
        filter.device = device;
        SendJson(res, 200, Json{{"device", device}, {"identities", identities}, {"reports", reports},
                                {"events", EventsJson(store_->FindEvents(filter, INT64_MAX, 200))}, {"push", push}});
    }));

    http.Get("/api/documents", guarded([this](const httplib::Request&, httplib::Response& res) {
        Json out = Json::object();
        // Cleared documents are included here, unlike in the remote-config answer, so the
        // dashboard can still show and refill them.
        for (const auto& [name, value] : store_->Documents()) out[name] = value;
        SendJson(res, 200, out);
    }));

    http.Put(R"(/api/documents/([^/]+))", guarded([this](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        if (!IsSafeName(name)) return SendError(res, 400, "not a parameter name: " + name);
        Refusal refusal;
        auto text = ReadDocument(req.body, &refusal);
        if (!text) return SendError(res, refusal.status, name + " was not stored: " + refusal.message);
        // The next fetch that is let through serves this text. Once it differs from the rendered
        // seed, later starts no longer move it to new ports.
        store_->PutDocument(name, *text);
        SendJson(res, 200, Json{{"stored", name}});
    }));

    http.Get("/api/settings", guarded([this](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, SettingsJson(*store_));
    }));

    http.Put("/api/settings", guarded([this](const httplib::Request& req, httplib::Response& res) {
        Refusal refusal;
        auto changes = ReadSettingsChange(req.body, &refusal);
        if (!changes) return SendRefusal(res, refusal);
        // The whole change was checked before this loop, so one bad value refuses the request with
        // nothing stored.
        for (const auto& [key, text] : *changes) store_->PutSetting(key, text);
        SendJson(res, 200, SettingsJson(*store_));
    }));

    http.Post("/api/push", guarded([this](const httplib::Request& req, httplib::Response& res) {
        Refusal refusal;
        auto push = ReadPushMessage(req.body, &refusal);
        if (!push) return SendRefusal(res, refusal);
        // The id returned is the one the device later sees on /push/{device} and passes back as
        // `after`.
        SendJson(res, 200, Json{{"id", store_->AddPush(*push)}});
    }));
}

}  // namespace services
